// Writes a manual page from its source: the project's version in place of @VERSION@, and for a
// Japanese page the places where a line may break.
//   tavrik-write-page SOURCE OUTPUT VERSION [--japanese]
// A build tool: it runs at build time and is not installed.
//
// Japanese sets no spaces between words, and the formatter breaks a line only at a space or
// where \: allows it. A Japanese page gets \: wherever the help's own line breaking allows a
// break between two characters (MayBreakBetween), and two lines of text where the first ends
// with a Japanese character and the second starts with one, or the first ends with 、 or 。,
// are joined without the space the formatter would put between them (\c at the end of the
// first). Of the requests and macros, only the changes of font (.B, .IR, ...) are treated as
// text, so that a heading never runs into its paragraph, and not the tag of .TP; the line after
// .SH of the NAME section is left as it is, for the programs that read it (whatis, lexgrog).
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text_columns.h"
#include "core/text/utf8.h"

namespace {

constexpr std::string_view kBreak = "\\:";
constexpr std::string_view kJoin = "\\c";

bool IsFontMacro(std::string_view line)
{
    for (const std::string_view macro : {".B ", ".I ", ".BR ", ".RB ", ".IR ", ".RI ", ".BI ", ".IB "})
        if (line.starts_with(macro)) return true;
    return false;
}

bool IsText(std::string_view line) { return !line.empty() && line.front() != '.' && line.front() != '\''; }

// Where the text of a line that carries text starts: a text line's first byte, a font macro's
// first argument (inside its quote).
std::size_t TextStart(std::string_view line)
{
    if (IsText(line)) return 0;
    std::size_t start = line.find(' ') + 1;
    if (start < line.size() && line[start] == '"') ++start;
    return start;
}

// The code point at `k` and its length in bytes; a byte that is not UTF-8 is U+FFFD of one byte.
std::size_t CodePointAt(std::string_view text, std::size_t k, char32_t& c)
{
    const std::size_t length = tavrik::DecodeUtf8At(text, k, c);
    if (length != 0) return length;
    c = U'\uFFFD';
    return 1;
}

char32_t FirstCodePoint(std::string_view text)
{
    char32_t c = 0;
    if (!text.empty()) CodePointAt(text, 0, c);
    return c;
}

char32_t LastCodePoint(std::string_view text)
{
    char32_t last = 0;
    for (std::size_t k = 0; k < text.size();) k += CodePointAt(text, k, last);
    return last;
}

// The line with \: between the characters of its text where a line may break.
std::string WithBreaks(std::string_view line)
{
    const std::size_t start = TextStart(line);
    std::string out(line.substr(0, start));
    char32_t previous = U' ';
    for (std::size_t k = start; k < line.size();) {
        char32_t c = 0;
        const std::size_t length = CodePointAt(line, k, c);
        if (previous != U' ' && c != U' ' && tavrik::IsWideCharacter(previous) && tavrik::MayBreakBetween(previous, c))
            out += kBreak;
        out.append(line.substr(k, length));
        previous = c;
        k += length;
    }
    return out;
}

std::string Japanese(std::string_view page)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < page.size();) {
        std::size_t end = page.find('\n', start);
        if (end == std::string_view::npos) end = page.size();
        lines.emplace_back(page.substr(start, end - start));
        start = end + 1;
    }
    std::vector<bool> carriesText(lines.size(), false);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string_view previous = k == 0 ? std::string_view() : std::string_view(lines[k - 1]);
        const bool keptAsItIs = previous == ".SH NAME" || previous == ".SH 名前" || previous == ".TP";
        if (keptAsItIs || !(IsText(lines[k]) || IsFontMacro(lines[k]))) continue;
        carriesText[k] = true;
        lines[k] = WithBreaks(lines[k]);
    }
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        out += lines[k];
        if (k + 1 < lines.size() && carriesText[k] && carriesText[k + 1]) {
            const char32_t before = LastCodePoint(lines[k]);
            const char32_t after = FirstCodePoint(std::string_view(lines[k + 1]).substr(TextStart(lines[k + 1])));
            const bool punctuation = before == U'、' || before == U'。';
            if (tavrik::IsWideCharacter(before) && (punctuation || tavrik::IsWideCharacter(after))) {
                if (tavrik::MayBreakBetween(before, after)) out += kBreak;
                out += kJoin;
            }
        }
        out += '\n';
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const bool japanese = argc == 5 && std::string_view(argv[4]) == "--japanese";
    if (argc != 4 && !japanese) {
        std::cerr << "usage: tavrik-write-page SOURCE OUTPUT VERSION [--japanese]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::string_view kVersionMark = "@VERSION@";
    for (std::size_t at = page.find(kVersionMark); at != std::string::npos; at = page.find(kVersionMark, at))
        page.replace(at, kVersionMark.size(), argv[3]);
    if (japanese) page = Japanese(page);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page;
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
