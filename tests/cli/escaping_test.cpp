// Every path and argument that tavrik-cli prints goes through the escaping of point names:
// control bytes and bytes that are not UTF-8 as "\xNN", so that a file name or an argument can
// neither steer the terminal nor forge a line.
#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Lines;
using testing::RunCli;

// A file name that sets the terminal's title, and one with a C1 control sequence introducer.
const std::string kTitleName = "\x1B]0;owned\x07";
const std::string kShownTitleName = "\\x1B]0;owned\\x07";

// Only line feeds end lines; no other control byte reaches the terminal.
bool HasNoControlBytes(const std::string& text)
{
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) return false;
    return text.find("\xC2\x9B") == std::string::npos;
}

struct EscapeCase {
    const char* what;
    std::vector<std::string> arguments;
    std::string out;
    std::string err; // its first line
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.what; }

class EscapingTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapingTest, ShowsThePathOrArgumentEscapedOnItsLine)
{
    testing::CTempDir dir;
    const std::vector<std::uint8_t> mem = testing::MakeMemImage(testing::MakeNumberedPoints(3));
    testing::WriteFileBytes(dir.File(kTitleName + ".mem"), mem);
    testing::WriteFileBytes(dir.File("a.mem"), mem);
    ASSERT_EQ(RunCli({"convert", "-o", kTitleName + ".PNT", "a.mem"}, dir.Path()).exitCode, 0);

    const testing::CliResult result = RunCli(GetParam().arguments, dir.Path());
    EXPECT_TRUE(HasNoControlBytes(result.out)) << result.out;
    EXPECT_TRUE(HasNoControlBytes(result.err)) << result.err;
    if (!GetParam().out.empty()) {
        ASSERT_FALSE(result.out.empty());
        EXPECT_EQ(Lines(result.out).front(), GetParam().out);
    }
    if (!GetParam().err.empty()) {
        ASSERT_FALSE(result.err.empty());
        EXPECT_EQ(Lines(result.err).front(), GetParam().err);
    }
}

const std::string kVoiceMessage =
    "音声は 0 から 16 までの番号か、一覧の名前そのままで指定してください (一覧は「tavrik-cli voices」): ";

INSTANTIATE_TEST_SUITE_P(
    PathsAndArguments, EscapingTest,
    ::testing::Values(
        EscapeCase{"converted file", {"convert", kTitleName + ".mem"}, kShownTitleName + ".PNT に 3 地点を書き込みました", ""},
        EscapeCase{"missing input", {"list", "\x1B[2J.mem"}, "", "tavrik-cli: \\x1B[2J.mem: ファイルが見つかりませんでした。"},
        EscapeCase{"unrecognised input with a line break", {"convert", "x\ny.txt"}, "",
                   "tavrik-cli: x\\x0Ay.txt: は認識できないファイルです"},
        EscapeCase{"C1 control and bytes not UTF-8", {"inspect", "\xC2\x9B" "31m\xFF.PNT"}, "",
                   "tavrik-cli: \\xC2\\x9B31m\\xFF.PNT: ファイルが見つかりませんでした。"},
        EscapeCase{"inspect header", {"inspect", kTitleName + ".PNT"}, kShownTitleName + ".PNT: 64048 バイト、使用中のレコード 3", ""},
        EscapeCase{"GPX output file",
                   {"list", "--gpx", "--datum", "wgs84", "-o", kTitleName + ".gpx", "a.mem"},
                   kShownTitleName + ".gpx に 3 地点を書き出しました", ""},
        EscapeCase{"forged line in a voice", {"convert", "--voice", "1\nfake line", "a.mem"}, "", "tavrik-cli: " + kVoiceMessage + "1\\x0Afake line"},
        EscapeCase{"unknown option", {"list", "--\x1B[31m"}, "", "tavrik-cli: 不明なオプションです: --\\x1B[31m"},
        EscapeCase{"icon not UTF-8", {"convert", "--icon", "\xFF\x1B", "a.mem"}, "",
                   "tavrik-cli: アイコン番号は 1 から 180 までの整数で指定してください: \\xFF\\x1B"}));

} // namespace
} // namespace tavrik
