// Text laid out for a terminal: the columns a text takes, and lines broken where Japanese and
// English text may break.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/text_columns.h"

namespace tavrik::testing {
namespace {

TEST(DisplayWidthTest, CountsWideCharactersTwoAndTheRestOne)
{
    const struct {
        std::string text;
        int columns;
    } cases[] = {
        {"--icon 12", 9},
        {"測地系", 6},
        {"ファンファーレ", 14},      // the long vowel mark is wide
        {"「〓」、。", 10},           // brackets, the geta mark, punctuation
        {"ＡＢ１", 6},               // full-width forms
        {"ｱｲｳ", 3},                  // half-width katakana
        {"±90°", 4},                 // ambiguous ones count one, as in a UTF-8 terminal
        {"か\xE3\x82\x99", 2},       // a combining sound mark takes none
        {"\xFF\xFEok", 4},           // bytes that are not UTF-8: one each
        {"\xF0\xA0\x80\x8B", 2},     // beyond the BMP: CJK extension B
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.columns) << c.text;
}

struct WrapCase {
    const char* what;
    std::string text;
    int width;
    std::vector<std::string> lines;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.what; }

class WrapTextTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTextTest, BreaksWhereALineMayBreakAndFillsEachLine)
{
    const WrapCase& c = GetParam();
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(WrapText(c.text, c.width, "", ""), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrapTextTest,
    ::testing::Values(
        WrapCase{"EnglishAtSpacesOnly", "--all-points --spread 250 points", 14, {"--all-points", "--spread 250", "points"}},
        WrapCase{"JapaneseBetweenAnyTwoCharacters", "あいうえおかきくけこ", 8, {"あいうえ", "おかきく", "けこ"}},
        // お does not end a line alone before 、: the comma goes with it to the next line.
        WrapCase{"NoLineStartsWithAComma", "あいうえお、かきくけこ", 10, {"あいうえ", "お、かきく", "けこ"}},
        // デ would fit on the first line, but ー may not start the second.
        WrapCase{"NoLineStartsWithTheLongVowelMark", "ポイントデータ", 10, {"ポイント", "データ"}},
        WrapCase{"NoLineEndsWithAnOpeningBracket", "あいう「えお」", 8, {"あいう", "「えお」"}},
        // English words inside Japanese text stay whole; a break may follow 、 before them.
        WrapCase{"MixedText", "既定値は、GPX と KML の座標", 12, {"既定値は、", "GPX と KML", "の座標"}},
        WrapCase{"APieceWiderThanTheLineStandsAlone", "a --extraordinarily-long b", 10, {"a", "--extraordinarily-long", "b"}},
        WrapCase{"NewLinesStartLinesAndEmptyOnesStayEmpty", "あ\n\nい", 10, {"あ", "", "い"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(WrapTextTest, IndentsTheFirstLineAndTheOthersEachInTheWidth)
{
    EXPECT_EQ(WrapText("aaa bbb ccc ddd", 10, "--x ", "    "), "--x aaa\n    bbb\n    ccc\n    ddd\n");
    EXPECT_EQ(WrapText("aaa bbb ccc", 11, "- ", "  "), "- aaa bbb\n  ccc\n");
}

} // namespace
} // namespace tavrik::testing
