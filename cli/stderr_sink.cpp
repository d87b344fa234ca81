#include "cli/stderr_sink.h"

#include "core/text/text_escape.h"

namespace tavrik::cli {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

} // namespace

std::string JoinLines(std::string_view text)
{
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsLineBreak(text[i])) {
            line += text[i++];
            continue;
        }
        while (!line.empty() && IsBlank(line.back())) line.pop_back();
        while (i < text.size() && (IsLineBreak(text[i]) || IsBlank(text[i]))) ++i;
        if (!line.empty() && i < text.size()) line += ' ';
    }
    return line;
}

CStderrSink::CStderrSink(std::string applicationName, CTextOutput& err)
    : applicationName(std::move(applicationName)), err(err)
{
}

void CStderrSink::ShowMessage(const std::string& text, const std::string& /*caption*/, MessageIcon /*icon*/)
{
    // A terminal has no caption or icon: the prefix names the program, as the caption does.
    err << applicationName << ": " << VisibleText(JoinLines(text)) << '\n';
}

} // namespace tavrik::cli
