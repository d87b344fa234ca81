/*
 * Stands in for the program's message display: what would be shown is appended to a public list in
 * order of arrival, and the test inspects it afterwards.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/message_sink.h"

namespace tavrik::testing {

struct ShownMessage {
    std::string text;
    std::string caption;
    MessageIcon icon;
    // Lets a test compare text, caption and icon at once, or whole lists of messages.
    bool operator==(const ShownMessage&) const = default;
};

// A message sink that keeps every message it is shown.
class CRecordingSink : public IMessageSink {
public:
    explicit CRecordingSink(std::string appName = "tavrik") : appName(std::move(appName)) {}

    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override
    {
        messages.push_back({text, caption, icon});
    }
    std::string ApplicationName() const override { return appName; }

    std::vector<ShownMessage> messages;

private:
    std::string appName;
};

} // namespace tavrik::testing
