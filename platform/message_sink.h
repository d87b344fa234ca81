#pragma once

#include <string>

namespace tavrik {

enum class MessageIcon { None, Warning };

// Where the core and the shell show their messages: a modal box with a single OK button in
// the window, a line on standard error in the command-line tool, a record in tests.
class IMessageSink {
public:
    virtual ~IMessageSink() = default;

    virtual void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) = 0;

    // The caption of application messages: the executable's file name without its extension.
    virtual std::string ApplicationName() const = 0;
};

// An application message: the application's name as caption, the warning icon.
inline void ShowAppMessage(IMessageSink& sink, const std::string& text)
{
    sink.ShowMessage(text, sink.ApplicationName(), MessageIcon::Warning);
}

// The executable's file name without folder and extension ("/usr/bin/tavrik-cli" -> "tavrik-cli").
std::string ApplicationNameFromPath(const std::string& executablePath);

} // namespace tavrik
