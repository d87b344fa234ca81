#include "platform/win32/wildcard_arguments.h"

#include <algorithm>
#include <windows.h>

#include "platform/win32/command_line_words.h"
#include "platform/win32/wide_text.h"

namespace tavrik::win32 {

namespace {

// The text as characters, each in upper case: the letter case of a Windows file name does not
// tell two files apart.
std::vector<char32_t> FoldedCharacters(std::wstring_view text)
{
    std::wstring upper(text);
    if (!upper.empty()) ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    std::vector<char32_t> characters;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const wchar_t unit = upper[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < upper.size() && upper[i + 1] >= 0xDC00 &&
            upper[i + 1] <= 0xDFFF) {
            characters.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (upper[i + 1] - 0xDC00));
            ++i;
        } else {
            characters.push_back(unit);
        }
    }
    return characters;
}

bool HasWildcard(std::wstring_view text) { return text.find_first_of(L"*?") != std::wstring_view::npos; }

// Where the last part of a path starts: after its last separator, or after a drive ("C:*.mem").
std::size_t LastPartStart(std::wstring_view path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring_view::npos) return separator + 1;
    if (path.size() >= 2 && path[1] == L':') return 2;
    return 0;
}

// The files of the pattern's folder whose long names match its last part, sorted; none when
// the folder cannot be read. Every entry is looked at: the system's own matching would take
// short names too.
std::vector<std::wstring> MatchingFiles(const std::wstring& argument)
{
    const std::size_t start = LastPartStart(argument);
    const std::wstring folder = argument.substr(0, start);
    const std::wstring_view pattern = std::wstring_view(argument).substr(start);
    std::vector<std::wstring> matches;
    if (HasWildcard(folder)) return matches; // only the last part is a pattern
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        ::FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return matches;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (MatchesWildcardPattern(found.cFileName, pattern)) matches.push_back(folder + found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(matches.begin(), matches.end());
    return matches;
}

} // namespace

bool MatchesWildcardPattern(std::wstring_view name, std::wstring_view pattern)
{
    const std::vector<char32_t> text = FoldedCharacters(name);
    const std::vector<char32_t> wanted = FoldedCharacters(pattern);
    // The last * met and where in the name it stood: on a mismatch it takes one character more.
    std::size_t t = 0, p = 0;
    std::size_t starAt = std::string::npos, starText = 0;
    while (t < text.size()) {
        if (p < wanted.size() && (wanted[p] == U'?' || (wanted[p] != U'*' && wanted[p] == text[t]))) {
            ++t;
            ++p;
        } else if (p < wanted.size() && wanted[p] == U'*') {
            starAt = p++;
            starText = t;
        } else if (starAt != std::string::npos) {
            p = starAt + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < wanted.size() && wanted[p] == U'*') ++p;
    return p == wanted.size();
}

std::vector<std::wstring> ArgumentsWithPatternsExpanded(std::wstring_view commandLine)
{
    std::vector<CommandLineWord> words = SplitCommandLine(commandLine);
    std::vector<std::wstring> arguments;
    for (std::size_t i = 1; i < words.size(); ++i) {
        CommandLineWord& word = words[i];
        std::vector<std::wstring> matches;
        if (!word.quoted && HasWildcard(word.text)) matches = MatchingFiles(word.text);
        if (matches.empty()) {
            arguments.push_back(std::move(word.text));
        } else {
            for (std::wstring& match : matches) arguments.push_back(std::move(match));
        }
    }
    return arguments;
}

std::vector<std::string> ExpandedArgumentsAsUtf8()
{
    std::vector<std::string> arguments;
    for (const std::wstring& argument : ArgumentsWithPatternsExpanded(::GetCommandLineW()))
        arguments.push_back(WideToUtf8(argument));
    return arguments;
}

} // namespace tavrik::win32
