#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrik::testing {

// The iconv program as an oracle of text encodings: `from` and `to` are its encoding names.

// The whole text converted, or nothing when iconv did not run or any of the text does not
// convert.
std::optional<std::string> Iconv(const std::string& from, const std::string& to, const std::string& text);

// Each line (holding no '\n') converted on its own, in one run of iconv -c, which leaves out
// what it cannot convert: a line it cannot convert at all comes back empty. Nothing when iconv
// did not run or gave back another number of lines.
std::optional<std::vector<std::string>> IconvEachLine(const std::string& from, const std::string& to,
                                                      const std::vector<std::string>& lines);

} // namespace tavrik::testing
