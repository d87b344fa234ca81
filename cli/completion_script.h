#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrik::cli {

// The bash completion of tavrik-cli: `scriptTemplate` (dist/completion/tavrik-cli.in) with
// the words of the command position in place of @TAVRIK_PROGRAM_WORDS@ and one case per
// command in place of @TAVRIK_COMMAND_CASES@, from the declarations of the commands and their
// options. Nothing when the template lacks either.
std::optional<std::string> BashCompletionScript(std::string_view scriptTemplate);

} // namespace tavrik::cli
