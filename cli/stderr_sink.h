#pragma once

#include "cli/text_output.h"
#include <string>
#include <string_view>

#include "platform/message_sink.h"

namespace tavrik::cli {

// The command-line tool's message sink: every message is one line on the error stream,
// prefixed with the application's name ("tavrik-cli: ..."), shown escaped (VisibleText).
class CStderrSink final : public IMessageSink {
public:
    CStderrSink(std::string applicationName, CTextOutput& err);

    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    std::string ApplicationName() const override { return applicationName; }

private:
    std::string applicationName;
    CTextOutput& err;
};

// The text on one line: each line break, with the blanks around it, becomes one space
// ("a.mem\n    は認識できないファイルです" -> "a.mem は認識できないファイルです").
std::string JoinLines(std::string_view text);

} // namespace tavrik::cli
