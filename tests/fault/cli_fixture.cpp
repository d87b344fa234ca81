#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {

ChildResult CliFaultTest::Cli(const std::vector<std::string>& arguments, const ChildOptions& options)
{
    std::vector<std::string> argv{CliPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildResult result = RunChild(argv, options);
    EXPECT_EQ(FaultReport(result), "");
    EXPECT_EQ(result.termSignal, 0) << result.err;
    return result;
}

bool CliFaultTest::Inspects(const std::string& path)
{
    const ChildResult result = Cli({"inspect", path});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    return result.exitCode == 0;
}

std::string CliFaultTest::WriteMem(const std::string& name, const std::vector<MemPoint>& points)
{
    const std::string path = dir.File(name);
    WriteFileBytes(path, MakeMemImage(points));
    return path;
}

Bytes CliFaultTest::Reference(const std::vector<MemPoint>& points)
{
    CTempDir folder;
    const std::string input = folder.File("reference.mem");
    WriteFileBytes(input, MakeMemImage(points));
    const ChildResult result = Cli({"convert", input});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return ReadFileBytes(folder.File("reference.PNT"));
}

std::string CliFaultTest::CliLine(const std::string& path, const std::string& message)
{
    // The file comes first; a message that starts with it on a line of its own gives it once.
    if (message.starts_with(path + "\n")) return CliLine(path, message.substr(message.find_first_not_of(" \n", path.size())));
    // Each line break with the blanks around it becomes one space.
    std::string line;
    for (std::size_t k = 0; k < message.size(); ++k) {
        if (message[k] != '\n') {
            line += message[k];
            continue;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        while (k + 1 < message.size() && message[k + 1] == ' ') ++k;
        line += ' ';
    }
    return "tavrik-cli: " + path + ": " + line;
}

std::string CliFaultTest::NotConvertedLine(const std::string& input)
{
    return "tavrik-cli: " + input + ": 変換できませんでした";
}

const std::string& CliFaultTest::CliPath()
{
    static const std::string path = TAVRIK_CLI_PATH;
    return path;
}

} // namespace tavrik::testing
