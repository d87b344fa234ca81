/*
 * Runs the command-line program in temporary directories and checks its exit code, output and
 * messages, first for command lines it must refuse and then for voices, help and version. The
 * refusals are a table: each row pairs arguments with the first error line, and one parameterized
 * test runs every row against the same two-file directory. Message constants ending in a colon and
 * a space are completed by the rejected value, so an empty value leaves the constant alone. The
 * remaining tests expect exit code 0 and compare the text in full where it is fixed, or look for
 * required pieces of it in the help. A changed message, option or command therefore has to be
 * changed here as well.
 */
#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Lines;
using testing::RunCli;

// The second and last line on standard error after every refusal, whatever the first line says.
const std::string kHelpHint = "tavrik-cli: 使い方は「tavrik-cli --help」で表示されます。";

// An aggregate, so a table row is written as {arguments, message} in this order. The arguments
// leave out the program's name.
struct UsageCase {
    std::vector<std::string> arguments;
    std::string message; // the first line on standard error, after "tavrik-cli: "
};

// Google Test finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase. The brackets keep empty arguments and spaces visible: an empty icon value prints as
// [convert][--icon][][a.mem].
void PrintTo(const UsageCase& c, std::ostream* os)
{
    for (const std::string& argument : c.arguments) *os << '[' << argument << ']';
}

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

// Every wrong command line is refused before anything is read or written.
TEST_P(UsageErrorTest, ExitsTwoWithItsMessageAndWritesNothing)
{
    // Only a.mem and b.mem exist, while many rows name a.gpx, a.csv or a.PNT. Getting the usage
    // message for those, and not one about a missing file, shows that the command line is judged
    // before the input is opened.
    testing::CTempDir dir;
    const std::vector<std::uint8_t> mem = testing::MakeMemImage(testing::MakeNumberedPoints(3));
    testing::WriteFileBytes(dir.File("a.mem"), mem);
    testing::WriteFileBytes(dir.File("b.mem"), mem);

    const testing::CliResult result = RunCli(GetParam().arguments, dir.Path());

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    // Comparing the whole list of lines also rules out extra messages: there is one reason, then
    // the hint, even when a command line could be faulted twice.
    EXPECT_EQ(Lines(result.err), (std::vector<std::string>{"tavrik-cli: " + GetParam().message, kHelpHint}));
    // The names in the directory must be unchanged, so a row with -o out.gpx fails if that file
    // was created before the refusal.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.mem", "b.mem"}));
}

// The rows try 0 and 181, just outside both ends, then a negative number, trailing letters, an
// empty value and 99999999999, which does not fit in 32 bits. Each is echoed as typed, so the
// number is not clamped or cut at the first letter.
const std::string kIconMessage = "アイコン番号は 1 から 180 までの整数で指定してください: ";
// 17 is one past the last number. Names have to match whole: ファンファー lacks the last letter of
// ファンファーレ, and " 怪獣" has a leading space that is not trimmed.
const std::string kVoiceMessage =
    "音声は 0 から 16 までの番号か、一覧の名前そのままで指定してください (一覧は「tavrik-cli voices」): ";

// The check looks at the last extension, so out.PNT.bak is refused, and so is "-", which means
// convert does not write point data to standard output as list and inspect write their text.
const std::string kExtensionMessage = "-o の出力ファイルの拡張子は \".PNT\" にしてください: ";

// For list and inspect, whose --gpx, --kml, --csv and --geojson need a datum. The text and --json
// forms work without one.
const std::string kNoDatumMessage =
    "--gpx, --kml, --csv, --geojson には座標の測地系を --datum tokyo (日本測地系) か --datum wgs84 (世界測地系) で指定してください";
// For convert, where the need comes from the input's extension and not from an option. The row
// with a.mem and b.GPX shows that one such file among the inputs is enough, and that the extension
// counts in capitals too.
const std::string kConvertNoDatumMessage = "GPX, KML, CSV, TSV, GeoJSON, Overpass JSON, OpenStreetMap の座標は WGS 84 です。機器の測地系を --datum tokyo (日本測地系) か"
                                           " --datum wgs84 (世界測地系) で指定してください";
// The rows use 0 and 251, the nearest integers outside the range.
const std::string kFirstMessage = "--first は 1 から 250 までの整数で指定してください: ";
// Takes no value after it, since the conflict is between options. It holds even when the datum is
// given, as in both rows that use it.
const std::string kOneFormMessage = "--json, --gpx, --kml, --csv, --geojson はどれか 1 つだけ指定できます";
// For a value that does not parse as a place: a name, a space where the comma belongs, or nothing.
// A value that parses but lies out of range, such as 90.5,139, gets a message naming the latitude
// or longitude instead.
const std::string kNearMessage =
    "--near は 緯度,経度 の 10 進の度か度分秒で指定してください (35.6581,139.7414 や 35°39'29.1\"N,139°44'28.8\"E): ";
// Zero is refused along with negative numbers. So are 5km, nan and 1e3, which means plain decimal
// digits are wanted, although a general number parser such as strtod would accept the last two.
const std::string kWithinMessage = "--within は 0 より大きい km の数で指定してください: ";
// Only the two listed words are taken: jgd2000, Bessel, WGS-84 and the empty value are refused, so
// neither other datum names nor other spellings of wgs84 are mapped to one of them.
const std::string kDatumMessage = "--datum には tokyo (日本測地系) か wgs84 (世界測地系) を指定してください: ";

// Rows with a subtle point: in list --gpx --datum wgs84 -o a.gpx the last word is the value of -o,
// so no input is left and the missing file is reported. An option that takes a value accepts it as
// --icon=-5 or as the next argument, while a flag such as --json or --help refuses one. An option
// given twice is an error even when it is a flag. The rows for x.pnt and a.MEM show that a
// listing's output extension is compared without regard to case.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageErrorTest,
    ::testing::Values(
        UsageCase{{}, "コマンドを指定してください (convert, list, inspect, voices)"},
        UsageCase{{"frobnicate", "a.mem"}, "不明なコマンドです: frobnicate"},
        UsageCase{{"--frobnicate"}, "不明なオプションです: --frobnicate"},
        UsageCase{{"convert", "--icon", "0", "a.mem"}, kIconMessage + "0"},
        UsageCase{{"convert", "--icon", "181", "a.mem"}, kIconMessage + "181"},
        UsageCase{{"convert", "--icon=-5", "a.mem"}, kIconMessage + "-5"},
        UsageCase{{"convert", "--icon", "12a", "a.mem"}, kIconMessage + "12a"},
        UsageCase{{"convert", "--icon", "", "a.mem"}, kIconMessage},
        UsageCase{{"convert", "--icon", "99999999999", "a.mem"}, kIconMessage + "99999999999"},
        UsageCase{{"convert", "--voice", "17", "a.mem"}, kVoiceMessage + "17"},
        UsageCase{{"convert", "--voice", "ファンファー", "a.mem"}, kVoiceMessage + "ファンファー"},
        UsageCase{{"convert", "--voice", " 怪獣", "a.mem"}, kVoiceMessage + " 怪獣"},
        UsageCase{{"convert", "a.mem", "--icon"}, "オプション --icon には値が必要です"},
        UsageCase{{"convert", "--icon", "3", "--icon", "4", "a.mem"}, "オプション --icon が二度指定されています"},
        UsageCase{{"convert", "--colour", "red", "a.mem"}, "不明なオプションです: --colour"},
        UsageCase{{"convert"}, "変換するファイルを指定してください"},
        UsageCase{{"convert", "a.mem", "b.GPX"}, kConvertNoDatumMessage},
        UsageCase{{"convert", "-o", "x.PNT", "a.csv"}, kConvertNoDatumMessage},
        UsageCase{{"convert", "--datum", "wgs84", "--encoding", "euc-jp", "a.csv"},
                  "--encoding は utf-8, cp932, utf-16 のどれかで指定してください: euc-jp"},
        UsageCase{{"convert", "--datum", "wgs84", "--name-field=", "a.csv"},
                  "--name-field には名前の列 (項目) の名前を指定してください"},
        UsageCase{{"convert", "--datum", "tokyo", "--first", "251", "a.gpx"}, kFirstMessage + "251"},
        UsageCase{{"convert", "--datum", "tokyo", "--first", "0", "a.gpx"}, kFirstMessage + "0"},
        UsageCase{{"convert", "--datum", "tokyo", "--time-zone", "+9", "a.gpx"},
                  "--time-zone は +09:00 や -05:00 のように ±時:分 で指定してください: +9"},
        UsageCase{{"convert", "-o", "", "a.mem"}, "-o には出力ファイルの名前を指定してください"},
        // As in the window, point data goes only into a file named for it, in any letter case.
        UsageCase{{"convert", "-o", "b.mem", "a.mem"}, kExtensionMessage + "b.mem"},
        UsageCase{{"convert", "-o", "out.gpx", "a.mem"}, kExtensionMessage + "out.gpx"},
        UsageCase{{"convert", "-o", "out.PNT.bak", "a.mem"}, kExtensionMessage + "out.PNT.bak"},
        UsageCase{{"convert", "-o", "-", "a.mem"}, kExtensionMessage + "-"},
        UsageCase{{"--version", "extra"}, "--version には引数を指定できません: extra"},
        // A valid icon never rescues a bad voice: nothing is converted.
        UsageCase{{"convert", "--icon", "5", "--voice", "99", "a.mem", "b.mem"}, kVoiceMessage + "99"},
        UsageCase{{"list"}, "一覧を表示するメモリーポイントファイルを 1 つ指定してください"},
        UsageCase{{"list", "a.mem", "b.mem"}, "一覧を表示するメモリーポイントファイルを 1 つ指定してください"},
        UsageCase{{"list", "--json=yes", "a.mem"}, "オプション --json には値を指定できません"},
        UsageCase{{"inspect"}, "検査するポイントデータファイルを 1 つ指定してください"},
        UsageCase{{"inspect", "--icon", "3", "a.PNT"}, "不明なオプションです: --icon"},
        UsageCase{{"voices", "extra"}, "voices には引数を指定できません: extra"},
        // The datum is never guessed; the GPX options go only with --gpx.
        UsageCase{{"list", "--gpx", "a.mem"}, kNoDatumMessage},
        UsageCase{{"inspect", "--gpx", "-o", "a.gpx", "a.PNT"}, kNoDatumMessage},
        UsageCase{{"list", "--gpx", "--datum", "jgd2000", "a.mem"}, kDatumMessage + "jgd2000"},
        UsageCase{{"inspect", "--kml", "a.PNT"}, kNoDatumMessage},
        UsageCase{{"list", "--csv", "--datum=Bessel", "a.mem"}, kDatumMessage + "Bessel"},
        UsageCase{{"list", "--gpx", "--datum", "wgs84", "--time-zone", "9", "a.mem"},
                  "--time-zone は +09:00 や -05:00 のように ±時:分 で指定してください: 9"},
        UsageCase{{"inspect", "--gpx", "--datum=WGS-84", "a.PNT"}, kDatumMessage + "WGS-84"},
        UsageCase{{"list", "--gpx", "--datum", "", "a.mem"}, kDatumMessage},
        // A listing never replaces a point file, whatever form it is in.
        UsageCase{{"list", "-o", "b.mem", "a.mem"},
                  "拡張子が \".mem\" のファイルには書き出しません (メモリーポイントファイルをテキストで置き換えないため): b.mem"},
        UsageCase{{"list", "--json", "-o", "x.pnt", "a.mem"},
                  "拡張子が \".PNT\" のファイルには書き出しません (ポイントデータファイルを JSON で置き換えないため): x.pnt"},
        UsageCase{{"inspect", "--kml", "--datum", "wgs84", "-o", "a.MEM", "a.PNT"},
                  "拡張子が \".mem\" のファイルには書き出しません (メモリーポイントファイルを KML で置き換えないため): a.MEM"},
        UsageCase{{"inspect", "--json", "-o", "", "a.PNT"}, "-o には出力ファイルの名前を指定してください"},
        UsageCase{{"convert", "--spread", "a.mem"}, "--spread は --all-points と一緒に指定してください"},
        // A place and a distance: the option and the value named, nothing read.
        UsageCase{{"convert", "--datum", "tokyo", "--near", "東京駅", "a.gpx"}, kNearMessage + "東京駅"},
        UsageCase{{"convert", "--datum", "tokyo", "--near", "35.6581 139.7414", "a.gpx"}, kNearMessage + "35.6581 139.7414"},
        UsageCase{{"convert", "--datum", "tokyo", "--near=", "a.gpx"}, kNearMessage},
        UsageCase{{"convert", "--datum", "tokyo", "--near", "90.5,139", "a.gpx"},
                  "--near の緯度は -90〜90 度で指定してください: 90.5,139"},
        UsageCase{{"convert", "--datum", "tokyo", "--near", "35,180.01", "a.gpx"},
                  "--near の経度は -180〜180 度で指定してください: 35,180.01"},
        UsageCase{{"convert", "--datum", "tokyo", "--near", "南緯91度,東経139度", "a.gpx"},
                  "--near の緯度は -90〜90 度で指定してください: 南緯91度,東経139度"},
        UsageCase{{"convert", "--datum", "tokyo", "--near", "35,139", "--within", "0", "a.gpx"}, kWithinMessage + "0"},
        UsageCase{{"convert", "--datum", "tokyo", "--near", "35,139", "--within", "-5", "a.gpx"}, kWithinMessage + "-5"},
        UsageCase{{"convert", "--datum", "tokyo", "--near", "35,139", "--within", "5km", "a.gpx"}, kWithinMessage + "5km"},
        UsageCase{{"convert", "--datum", "tokyo", "--near", "35,139", "--within", "nan", "a.gpx"}, kWithinMessage + "nan"},
        UsageCase{{"convert", "--datum", "tokyo", "--near", "35,139", "--within", "1e3", "a.gpx"}, kWithinMessage + "1e3"},
        UsageCase{{"convert", "--datum", "tokyo", "--within", "5", "a.gpx"}, "--within は --near と一緒に指定してください"},
        UsageCase{{"convert", "--near", "35,139", "a.mem"},
                  "--near の場所は WGS 84 です。機器の測地系を --datum tokyo (日本測地系) か --datum wgs84 (世界測地系) で指定してください"},
        UsageCase{{"convert", "--datum", "tokyo", "--all-points", "--spread", "--near", "35,139", "a.gpx"},
                  "--near と --spread は一緒に指定できません"},
        UsageCase{{"convert", "--help=all", "a.mem"}, "オプション --help には値を指定できません"},
        UsageCase{{"list", "--json", "--gpx", "--datum", "wgs84", "a.mem"}, kOneFormMessage},
        UsageCase{{"inspect", "--gpx", "--datum", "tokyo", "--kml", "a.PNT"}, kOneFormMessage},
        UsageCase{{"list", "--gpx", "--datum", "wgs84", "-o", "", "a.mem"}, "-o には出力ファイルの名前を指定してください"},
        UsageCase{{"list", "--gpx", "--datum", "wgs84", "-o", "a.gpx"},
                  "一覧を表示するメモリーポイントファイルを 1 つ指定してください"},
        UsageCase{{"inspect", "--gpx", "--gpx", "--datum", "wgs84", "a.PNT"}, "オプション --gpx が二度指定されています"}));

// The full text is compared, so order, spacing and codes are all fixed. Numbers are right-aligned
// to two columns and run from 0 to 16, the range the --voice message states, and the names are the
// ones --voice has to match exactly.
TEST(VoicesCommandTest, ListsTheSeventeenRowsWithTheirCodes)
{
    testing::CTempDir dir;
    const testing::CliResult result = RunCli({"voices"}, dir.Path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, " 0  0x87E0  音声無し\n"
                          " 1  0x8400  ファンファーレ\n"
                          " 2  0x8420  チャイム\n"
                          " 3  0x8040  サイレン\n"
                          " 4  0xC061  アラーム\n"
                          " 5  0x8081  怪獣\n"
                          " 6  0x80A1  まもなく登録地点です\n"
                          " 7  0x80C1  まもなく予定の地点です\n"
                          " 8  0x80E1  まもなく集合地点です\n"
                          " 9  0x8101  まもなく設定ポイントです\n"
                          "10  0x8121  まもなく休憩地点です\n"
                          "11  0x8141  まもなくミステリー地点です\n"
                          "12  0x8161  まもなく秘密の地点です\n"
                          "13  0x8181  まもなく友人宅です\n"
                          "14  0x81A1  まもなく恋人宅です\n"
                          "15  0x81C0  まもなくおすすめ地点です\n"
                          "16  0x81E1  まもなく危険地点です\n");
}

// The help tests loop over this list, so a new command is covered once it is added here. The
// message for an empty command line in the table above spells out the same four names and has to
// follow.
const std::vector<std::string> kCommands = {"convert", "list", "inspect", "voices"};

// The program's help names every command with its usage; each command's help is its part
// alone, whatever else is on the line.
TEST(HelpTest, ShowsEveryCommandAndEachCommandsPartAlone)
{
    testing::CTempDir dir;
    // The first element is written out as a vector because nested braces alone give the compiler
    // no element type to deduce; the others then convert to it.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"}, {"-h"}, {"help"}}) {
        SCOPED_TRACE(arguments.front());
        const testing::CliResult help = RunCli(arguments, dir.Path());
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind("使い方:\n  tavrik-cli convert [-o 出力.PNT] [--icon 番号]", 0), 0u) << help.out;
        // The newline and indent before the name tie the match to a usage line, so a mention of
        // the command inside a sentence is not enough.
        for (const std::string& command : kCommands)
            EXPECT_NE(help.out.find("\n  tavrik-cli " + command), std::string::npos) << command;
        for (const char* expected : {"tavrik-cli コマンド --help", "tavrik-cli --version", "終了コード: 0 成功"})
            EXPECT_NE(help.out.find(expected), std::string::npos) << expected;
    }
    for (const std::string& command : kCommands) {
        // Help is asked for in four ways: alone, before an input, after another option and through
        // the help command. The a.mem named here does not exist in this empty directory, so help
        // has to win before any file is looked for.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{command, "--help"}, {command, "-h", "a.mem"}, {command, "--json", "-h"}, {"help", command}}) {
            // --json is tried with list and inspect only. convert and voices therefore run three
            // command lines each and the other two run four.
            if (command != "list" && command != "inspect" && arguments[1] == "--json") continue;
            SCOPED_TRACE(arguments[0] + " " + arguments[1]);
            const testing::CliResult help = RunCli(arguments, dir.Path());
            EXPECT_EQ(help.exitCode, 0);
            EXPECT_EQ(help.err, "");
            // The single-command help has the usage on its first line, unlike the program's help,
            // which breaks the line after 使い方: to list all commands.
            EXPECT_EQ(help.out.rfind("使い方: tavrik-cli " + command, 0), 0u) << help.out;
            EXPECT_NE(help.out.find("\n  -h, --help "), std::string::npos);
            // The search covers the whole text, so even a pointer such as "tavrik-cli voices" in
            // the help of convert would fail here.
            for (const std::string& other : kCommands) {
                if (other == command) continue;
                EXPECT_EQ(help.out.find("tavrik-cli " + other), std::string::npos) << other;
            }
        }
    }
    // The directory started empty and has to stay so, since none of the help runs may create a
    // file.
    EXPECT_EQ(dir.List(), std::vector<std::string>{});
}

// What each command's help tells beside its usage: the formats convert reads, with the
// extensions of each, the forms list and inspect write.
TEST(HelpTest, ConvertNamesEveryInputAndTheListingsEveryForm)
{
    testing::CTempDir dir;
    const testing::CliResult convert = RunCli({"convert", "--help"}, dir.Path());
    // Each extension needs its own mention: .json is not found inside .geojson, because the dot is
    // part of the search.
    for (const char* extension : {".mem", ".PNT", ".gpx", ".kml", ".kmz", ".csv", ".tsv", ".txt", ".geojson", ".json"})
        EXPECT_NE(convert.out.find(extension), std::string::npos) << extension;
    // The text is matched with its placeholders and brackets. --spread stands inside the brackets
    // after --all-points because it is refused without that option, as the table above checks.
    for (const char* option : {"-o 出力.PNT", "--icon 番号", "--voice 音声", "--datum 測地系", "--first 個数", "--strict",
                               "--time-zone ±時:分", "--all-points [--spread]", "--skip-outside", "--encoding 文字コード",
                               "--name-field 名前の列"})
        EXPECT_NE(convert.out.find(option), std::string::npos) << option;
    // Both commands must show the same choice of forms. The bars say that one form excludes the
    // others, which is the rule kOneFormMessage reports when two are given.
    for (const char* command : {"list", "inspect"}) {
        const testing::CliResult listing = RunCli({command, "--help"}, dir.Path());
        EXPECT_NE(listing.out.find("[--json | --gpx | --kml | --csv | --geojson]"), std::string::npos) << command;
        // The newline and two spaces look for the option's own line of description. Without them
        // "--json " would already be found in the usage line checked above.
        for (const char* line : {"\n  --json ", "\n  --gpx ", "\n  --kml ", "\n  --csv ", "\n  --geojson ", "\n  -o 出力 "})
            EXPECT_NE(listing.out.find(line), std::string::npos) << command << line;
    }
}

TEST(VersionTest, PrintsTheProjectVersion)
{
    testing::CTempDir dir;
    const testing::CliResult version = RunCli({"--version"}, dir.Path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("tavrik-cli ") + TAVRIK_VERSION +
                               "\nCopyright (c) 2026 The Tavrik authors\nMIT License\n");
}

} // namespace
} // namespace tavrik
