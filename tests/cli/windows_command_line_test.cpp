// tavrik-cli.exe's command line on Windows: a drive path of Japanese characters reaches it as
// UTF-16 and the files are opened by their UTF-16 names; wildcards are expanded.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <windows.h>

#include "core/formats/pnt/point_data_file.h"
#include "platform/win32/wide_text.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/pnt_expectations.h"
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
// would have, and a pattern that matches nothing stays as it was typed and is said to match
// nothing, in every command.
TEST(WildcardTest, ConvertsEveryFileAPatternMatches)
{
    testing::CTempDir dir;
    for (const char* name : {"a.mem", "b.mem"})
        testing::WriteFileBytes(dir.File(name), testing::MakeMemImage(testing::MakeNumberedPoints(2)));

    const testing::CliResult result = testing::RunCliCommandLine("convert *.mem", dir.Path());

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.PNT", "a.mem", "b.PNT", "b.mem"}));
    for (const char* line : {"convert x*.mem", "convert --datum wgs84 x?.gpx", "list x*.mem", "list --json x*.mem",
                             "inspect x*.PNT", "convert sub*\\a.mem"}) {
        SCOPED_TRACE(line);
        const testing::CliResult none = testing::RunCliCommandLine(line, dir.Path());
        EXPECT_EQ(none.exitCode, 1);
        const std::string pattern = std::string(line).substr(std::string(line).rfind(' ') + 1);
        EXPECT_NE(none.err.find("tavrik-cli: " + pattern + ": 一致するファイルがありません\n"), std::string::npos)
            << none.err;
        EXPECT_EQ(none.err.find("書き込み"), std::string::npos) << none.err;
    }
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.PNT", "a.mem", "b.PNT", "b.mem"}));
}

// The names in a folder in UTF-8, sorted.
std::vector<std::string> NamesInUtf8(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(win32::Utf8ToWide(folder))))
        names.push_back(win32::WideToUtf8(entry.path().filename().wstring()));
    std::sort(names.begin(), names.end());
    return names;
}

// A pattern matches the long names only: Windows also matches "*.mem" against the short name
// ROUTE~1.MEM of route.memo, which the program must not take. Folders are no inputs, and a
// quoted pattern is a name as it stands.
TEST(WildcardTest, MatchesLongNamesOfFilesOnlyAndLeavesAQuotedPatternAlone)
{
    testing::CTempDir dir;
    const std::string japanese = "経路.mem";
    for (const std::string& name : {std::string("route.mem"), std::string("route.memo"), japanese})
        testing::WriteFileBytes(dir.File(name), testing::MakeMemImage(testing::MakeNumberedPoints(2)));
    ASSERT_TRUE(fs::create_directory(fs::path(win32::Utf8ToWide(dir.File("x.mem")))));

    const testing::CliResult result = testing::RunCliCommandLine("convert *.mem", dir.Path());

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(NamesInUtf8(dir.Path()), (std::vector<std::string>{"route.PNT", "route.mem", "route.memo", "x.mem",
                                                                 "経路.PNT", "経路.mem"}));
    for (const char* line : {"convert \"*.mem\"", "convert \"*\".mem", "convert \"*.m\"em"}) {
        SCOPED_TRACE(line);
        const testing::CliResult quoted = testing::RunCliCommandLine(line, dir.Path());
        EXPECT_EQ(quoted.exitCode, 1);
        EXPECT_NE(quoted.err.find("tavrik-cli: *.mem: 一致するファイルがありません"), std::string::npos) << quoted.err;
    }
    // Letters in any case, and ? for one character, a Japanese one included.
    for (const char* line : {"list ROUTE.M?M", "list ?路.MEM"}) {
        SCOPED_TRACE(line);
        const testing::CliResult cased = testing::RunCliCommandLine(line, dir.Path());
        EXPECT_EQ(cased.exitCode, 0) << cased.err;
    }
}

// A target that fits the 260 units of a classic Windows path is written although its
// temporary, 25 units longer, does not fit: the temporary and the rename take the long form.
// Wine has no such limit; the form itself is checked in tests/platform/win32_file_test.cpp.
TEST(LongPathTest, ATargetThatFitsIsWrittenAndReplacedThoughItsTemporaryDoesNot)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("in.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(3)));
    // Five folders deep, then a name, 250 units in all.
    std::string folder = dir.Path();
    const std::size_t step = (200 - folder.size()) / 5;
    for (char letter : std::string("abcde")) folder += "\\" + std::string(step - 1, letter);
    ASSERT_TRUE(fs::create_directories(fs::path(win32::Utf8ToWide(folder))));
    const std::string target = folder + "\\" + std::string(250 - folder.size() - 5, 'p') + ".PNT";
    ASSERT_EQ(target.size(), 250u);

    for (const char* pass : {"made", "replaced"}) {
        SCOPED_TRACE(pass);
        const testing::CliResult result = testing::RunCli({"convert", "-o", target, "in.mem"}, dir.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(testing::ReadFileBytes(target).size(), kPntFileSize);
        EXPECT_EQ(NamesInUtf8(folder), std::vector<std::string>{target.substr(folder.size() + 1)});
    }
}

// Names Windows reserves are refused before anything is made, each with the rule it breaks;
// names that only look like them are written.
TEST(ReservedNameTest, RefusesEachNameWindowsReservesNamingTheRule)
{
    const std::string device =
        "Windows の装置名 (CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9) は、拡張子を付けてもファイル名に使えません";
    const std::string colon = "ファイル名に「:」は使えません (ドライブ名の後にだけ書けます)";
    const std::string character = "ファイル名に < > \" | ? * は使えません";
    const std::string trailing = "ファイル名の末尾に「.」や空白は使えません";
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("in.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(2)));
    const struct {
        std::vector<std::string> command;
        std::string message;
    } cases[] = {
        {{"convert", "-o", "sample.PNT:evil.PNT", "in.mem"}, colon},
        {{"convert", "-o", dir.File("a:b.PNT"), "in.mem"}, colon},
        {{"convert", "-o", "a<b.PNT", "in.mem"}, character},
        {{"convert", "-o", "a>b.PNT", "in.mem"}, character},
        {{"convert", "-o", "a\"b.PNT", "in.mem"}, character},
        {{"convert", "-o", "a|b.PNT", "in.mem"}, character},
        {{"convert", "-o", "a?b.PNT", "in.mem"}, character},
        {{"convert", "-o", "a*b.PNT", "in.mem"}, character},
        {{"list", "--csv", "--datum", "wgs84", "-o", "out.csv.", "in.mem"}, trailing},
        {{"list", "--csv", "--datum", "wgs84", "-o", "out.csv ", "in.mem"}, trailing},
        {{"convert", "-o", "sub.\\out.PNT", "in.mem"}, trailing},
        {{"convert", "-o", "sub \\out.PNT", "in.mem"}, trailing},
        {{"convert", "-o", "CON.pnt", "in.mem"}, device},
        {{"convert", "-o", "lpt1.PNT", "in.mem"}, device},
        {{"list", "--csv", "--datum", "wgs84", "-o", "nul", "in.mem"}, device},
        {{"convert", "-o", "Com9.x.PNT", "in.mem"}, device},
        {{"convert", "-o", "aux .PNT", "in.mem"}, device},
        {{"convert", "-o", "COM\u00B9.PNT", "in.mem"}, device},
        {{"convert", "-o", "com\u00B3 .x.PNT", "in.mem"}, device},
        {{"convert", "-o", "LPT\u00B2.PNT", "in.mem"}, device},
        {{"list", "lpt\u00B9.mem"}, device},
        {{"list", "lpt1.mem"}, device},
        {{"inspect", "CON.PNT"}, device},
        {{"list", "in.mem:x.mem"}, colon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command[0] + " " + c.command[c.command.size() - 2]);
        const testing::CliResult result = testing::RunCli(c.command, dir.Path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(dir.List(), std::vector<std::string>{"in.mem"});
    }
    for (const std::string name :
         {"CONSOLE.PNT", "COM0.PNT", "LPT10.PNT", "nul_.PNT", "a.b.PNT", "COM\u2074.PNT", "LPT\u00B9\u00B9.PNT"}) {
        SCOPED_TRACE(name);
        const testing::CliResult result = testing::RunCli({"convert", "-o", name, "in.mem"}, dir.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(fs::exists(fs::path(win32::Utf8ToWide(dir.File(name)))));
    }
}

// The zone CliMapTimesFollowTheSystemZone runs the suite in (tests/cli/CMakeLists.txt).
constexpr wchar_t kZoneOfTheZoneRun[] = L"EST5EDT,M3.2.0,M11.1.0";

// The map formats' times carry the offset of the system's zone setting, daylight saving
// included, and read back to the same file. Wine takes that setting from TZ, which the run
// named above sets; Windows itself has no TZ for its zone.
TEST(SystemZoneTest, MapTimesCarryTheOffsetOfTheZoneSettingAndComeBackTheSame)
{
    wchar_t zone[64] = {};
    ::GetEnvironmentVariableW(L"TZ", zone, 64);
    if (std::wstring(zone) != kZoneOfTheZoneRun) GTEST_SKIP() << "run by CliMapTimesFollowTheSystemZone, in its zone";
    testing::CTempDir dir;
    const testing::WrittenRecord records[] = {
        {"summer", 1, 0x8400, "139.44.43.500", " 35.39.31.004", {2026, 7, 1, 12, 0, 0}},
        {"winter", 1, 0x8400, "139.44.43.500", " 35.39.31.004", {2026, 1, 15, 12, 0, 0}},
    };
    const testing::Bytes original = testing::WritePointData(records);
    testing::WriteFileBytes(dir.File("a.PNT"), original);
    const testing::CliResult gpx = testing::RunCli({"inspect", "--gpx", "--datum", "wgs84", "a.PNT"}, dir.Path());
    ASSERT_EQ(gpx.exitCode, 0) << gpx.err;
    EXPECT_NE(gpx.out.find("<time>2026-07-01T12:00:00-04:00</time>"), std::string::npos) << gpx.out;
    EXPECT_NE(gpx.out.find("<time>2026-01-15T12:00:00-05:00</time>"), std::string::npos) << gpx.out;
    testing::WriteFileBytes(dir.File("a.gpx"), testing::Bytes(gpx.out.begin(), gpx.out.end()));
    const testing::CliResult back = testing::RunCli({"convert", "--datum", "wgs84", "-o", "b.PNT", "a.gpx"}, dir.Path());
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_TRUE(testing::ReadFileBytes(dir.File("b.PNT")) == original);
}

} // namespace
} // namespace tavrik
