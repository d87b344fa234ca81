// tavrik-cli.exe on a drive path of Japanese characters: the arguments reach it as UTF-16 and
// the files are opened by their UTF-16 names.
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

} // namespace
} // namespace tavrik
