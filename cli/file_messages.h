#pragma once

#include <string>
#include <string_view>

#include "platform/message_sink.h"

namespace tavrik::cli {

// A message about one file on one line: "PATH: message", the path escaped as every printed
// text is. A message that starts with the path on a line of its own (the core's
// "PATH\n    は認識できないファイルです") gives "PATH: は認識できないファイルです".
std::string MessageAboutFile(std::string_view path, std::string_view message);

// Passes the core's messages on, each as MessageAboutFile of the file being worked on, so that
// a message always says which input or output it is about.
class CFileNamingSink final : public IMessageSink {
public:
    explicit CFileNamingSink(IMessageSink& inner) : inner(inner) {}

    void SetFile(std::string path) { file = std::move(path); }

    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override
    {
        inner.ShowMessage(MessageAboutFile(file, text), caption, icon);
    }
    std::string ApplicationName() const override { return inner.ApplicationName(); }

private:
    IMessageSink& inner;
    std::string file;
};

} // namespace tavrik::cli
