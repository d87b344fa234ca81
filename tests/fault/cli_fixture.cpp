#include "tests/fault/cli_fixture.h"

#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace tavrik::testing {

namespace {

namespace fs = std::filesystem;

// The program as another user can run it. The build may lie where only its owner gets in (a
// clone under /root): a copy of the program then goes into a folder of the system's temporary
// folder open to all, for this test process's life. The program is linked with no library of
// the build's own, so the copy runs as the original does.
const std::string& CliPathForOtherUsers()
{
    static std::unique_ptr<CTempDir> shared;
    static std::string path;
    if (!path.empty()) return path;
    path = TAVRIK_CLI_PATH;
    std::error_code error;
    for (fs::path folder = fs::path(path).parent_path(); !folder.empty() && folder != folder.root_path();
         folder = folder.parent_path()) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) {
            shared = std::make_unique<CTempDir>();
            const std::string copy = shared->File(fs::path(path).filename());
            if (::chmod(shared->Path().c_str(), 0755) == 0 && fs::copy_file(path, copy, error) &&
                ::chmod(copy.c_str(), 0755) == 0)
                path = copy;
            break;
        }
    }
    return path;
}

} // namespace

ChildResult CliFaultTest::Cli(const std::vector<std::string>& arguments, const ChildOptions& options)
{
    std::vector<std::string> argv{options.user ? CliPathForOtherUsers() : CliPath()};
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
