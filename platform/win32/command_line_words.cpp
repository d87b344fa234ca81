/*
 * Walks the line once with a single index, first over the program's name and then over the
 * arguments, which follow different quoting rules.
 */
#include "platform/win32/command_line_words.h"

namespace tavrik::win32 {

namespace {

bool IsSeparator(wchar_t c) { return c == L' ' || c == L'\t'; }

} // namespace

std::vector<CommandLineWord> SplitCommandLine(std::wstring_view line)
{
    std::vector<CommandLineWord> words;
    std::size_t i = 0;
    // The program's name: no backslash escapes, the marks only group.
    {
        CommandLineWord name;
        bool inQuotes = false;
        for (; i < line.size() && (inQuotes || !IsSeparator(line[i])); ++i) {
            if (line[i] == L'"') {
                inQuotes = !inQuotes;
                name.quoted = true;
            } else {
                name.text += line[i];
            }
        }
        // Added even when empty, so the result has at least one word.
        words.push_back(std::move(name));
    }
    for (;;) {
        while (i < line.size() && IsSeparator(line[i])) ++i;
        if (i >= line.size()) break;
        CommandLineWord word;
        bool inQuotes = false;
        while (i < line.size()) {
            std::size_t backslashes = 0;
            while (i < line.size() && line[i] == L'\\') {
                ++backslashes;
                ++i;
            }
            // Says whether the character at i belongs to the text; only a mark that opens or
            // closes a stretch does not.
            bool literal = true;
            if (i < line.size() && line[i] == L'"') {
                // Three backslashes and a mark give one backslash and a literal mark; two give one
                // backslash, and the mark toggles the stretch.
                if (backslashes % 2 == 0) {
                    if (inQuotes && i + 1 < line.size() && line[i + 1] == L'"') {
                        ++i; // "" in a quoted stretch: one mark, the stretch goes on
                    } else {
                        literal = false;
                        inQuotes = !inQuotes;
                        // Lets a bare "" count as a quoted word with empty text.
                        word.quoted = true;
                    }
                }
                backslashes /= 2;
            }
            word.text.append(backslashes, L'\\');
            // Tested after the backslashes are added, so those ending a word are kept.
            if (i >= line.size() || (!inQuotes && IsSeparator(line[i]))) break;
            if (literal) word.text += line[i];
            ++i;
        }
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace tavrik::win32
