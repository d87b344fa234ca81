// Writes tavrik-cli's bash completion from its template and the program's declarations:
//   tavrik-write-completion TEMPLATE OUTPUT
// A build tool: it runs at build time and is not installed.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "cli/completion_script.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: tavrik-write-completion TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    const std::string scriptTemplate((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<std::string> script = tavrik::cli::BashCompletionScript(scriptTemplate);
    if (!script) {
        std::cerr << argv[1] << ": lacks @TAVRIK_PROGRAM_WORDS@ or the line @TAVRIK_COMMAND_CASES@\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << *script;
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
