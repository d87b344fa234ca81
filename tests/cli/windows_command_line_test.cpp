// tavrik-cli.exe's command line on Windows: a drive path of Japanese characters reaches it as
// UTF-16 and the files are opened by their UTF-16 names; wildcards are expanded.
#include <filesystem>
#include <gtest/gtest.h>

#include "core/point_data_file.h"
#include "platform/win32/wide_text.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

namespace fs = std::filesystem;

TEST(JapanesePathTest, ConvertsAFileInAFolderWithAJapaneseNameBesideIt)
{
    const std::string folder = "C:\\データ";
    const fs::path folderPath(win32::Utf8ToWide(folder));
    std::error_code ignored;
    fs::remove_all(folderPath, ignored);
    ASSERT_TRUE(fs::create_directory(folderPath));
    const std::string input = folder + "\\表.mem";
    testing::WriteFileBytes(input, testing::MakeMemImage(testing::MakeNumberedPoints(3)));

    const testing::CliResult result = testing::RunCli({"convert", input}, "C:\\");

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(fs::exists(folderPath / L"表.PNT"));
    EXPECT_EQ(testing::ReadFileBytes(folder + "\\表.PNT").size(), kPntFileSize);
    const testing::CliResult listed = testing::RunCli({"inspect", folder + "\\表.PNT"}, folder);
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    fs::remove_all(folderPath, ignored);
}

// Windows' shells pass * and ? on to the program; the program expands them as a POSIX shell
// would have, and a pattern that matches nothing stays as it was typed.
TEST(WildcardTest, ConvertsEveryFileAPatternMatches)
{
    testing::CTempDir dir;
    for (const char* name : {"a.mem", "b.mem"})
        testing::WriteFileBytes(dir.File(name), testing::MakeMemImage(testing::MakeNumberedPoints(2)));

    const testing::CliResult result = testing::RunCliCommandLine("convert *.mem", dir.Path());

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.PNT", "a.mem", "b.PNT", "b.mem"}));
    const testing::CliResult none = testing::RunCliCommandLine("convert x*.mem", dir.Path());
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(testing::Lines(none.err).back(), "tavrik-cli: x*.mem を変換できませんでした");
}

} // namespace
} // namespace tavrik
