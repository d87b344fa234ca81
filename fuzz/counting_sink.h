#pragma once

#include <string>

#include "platform/message_sink.h"

namespace tavrik::fuzz {

// A message sink that keeps only the number of messages and the last one.
class CCountingSink : public IMessageSink {
public:
    void ShowMessage(const std::string& text, const std::string&, MessageIcon) override
    {
        ++count;
        last = text;
    }
    std::string ApplicationName() const override { return "tavrik-fuzz"; }

    int count = 0;
    std::string last;
};

} // namespace tavrik::fuzz
