/*
 * Converts text by running the iconv program on a scratch file. Both public functions use RunIconv
 * and differ in how strict they are: one refuses any failure, the other lets iconv drop characters
 * and then checks that the lines still correspond.
 */
#include "tests/support/iconv_tool.h"

#include "tests/support/command_output.h"

namespace tavrik::testing {

namespace {

CommandResult RunIconv(const std::string& options, const std::string& from, const std::string& to,
                       const std::string& text)
{
    CScratchFile input(".txt");
    // The default result has started false, which both callers turn into nullopt.
    if (!input.Write(text)) return {};
    return RunCommand("iconv " + options + " -f " + ShellQuote(from) + " -t " + ShellQuote(to) + " " +
                      ShellQuote(input.Path()) + " 2>/dev/null");
}

} // namespace

std::optional<std::string> Iconv(const std::string& from, const std::string& to, const std::string& text)
{
    const CommandResult r = RunIconv("", from, to, text);
    if (!r.started || r.exitCode != 0) return std::nullopt;
    return r.output;
}

std::optional<std::vector<std::string>> IconvEachLine(const std::string& from, const std::string& to,
                                                      const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    // iconv -c exits with 1 when it left something out.
    const CommandResult r = RunIconv("-c", from, to, text);
    if (!r.started || (r.exitCode != 0 && r.exitCode != 1)) return std::nullopt;
    std::vector<std::string> converted;
    std::size_t start = 0;
    for (std::size_t end; (end = r.output.find('\n', start)) != std::string::npos; start = end + 1)
        converted.push_back(r.output.substr(start, end - start));
    // Text after the last '\n' or another count of lines means results could be paired with the
    // wrong input. The split looks for single '\n' bytes, so `to` must encode it as one.
    if (start != r.output.size() || converted.size() != lines.size()) return std::nullopt;
    return converted;
}

} // namespace tavrik::testing
