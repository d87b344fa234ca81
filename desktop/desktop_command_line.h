#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tavrik {

// The two command lines the window program answers itself, like any Linux program (`arguments`
// are those after the program's path):
// `tavrik --help` and `tavrik --version` print to `out` and give exit status 0. For any other
// command line (the window's own, where the first token is the input file) nothing is printed
// and the result is empty.
std::optional<int> AnswerInformationRequest(const std::vector<std::string>& arguments, std::ostream& out);

} // namespace tavrik
