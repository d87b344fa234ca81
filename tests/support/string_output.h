#pragma once

#include <string>
#include <string_view>

#include "cli/text_output.h"

namespace tavrik::testing {

// What a command of tavrik-cli prints, collected in a string, for the tests that run one in
// their own process.
class CStringOutput final : public cli::CTextOutput {
public:
    bool Flush() override { return true; }
    const std::string& Text() const { return text; }

private:
    void Write(std::string_view written) override { text.append(written); }

    std::string text;
};

} // namespace tavrik::testing
