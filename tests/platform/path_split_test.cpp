#include "platform/path_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrik {
namespace {

// 表 in code page 932: its second byte has the code of a backslash.
const std::string kHyo = "\x95\x5C";
// あ in UTF-8: under the code-page-932 rule E3 would take 81 along and 82 the byte after it.
const std::string kA = "\xE3\x81\x82";

struct SplitCase {
    std::string path;
    CodePage codePage;
    PathParts expected;
};

std::vector<SplitCase> SplitCases()
{
    const std::string longFolder(300, 'd');
    const std::string longName(300, 'n');
    // The parts keep their punctuation: the colon with the drive, the last separator with the
    // directory, the period with the extension. Only the last period after the last separator
    // counts, so "a.b.mem" gives "a.b" and ".mem", and "C:\x.mem\A" has no extension. A name such
    // as ".profile" is all extension with an empty base name, unlike in ApplicationNameFromPath,
    // which keeps ".hidden" whole.
    return {
        {"C:\\data\\route.mem", CodePage::Cp932, {"C:", "\\data\\", "route", ".mem"}},
        {"C:\\dir\\" + kHyo + ".mem", CodePage::Cp932, {"C:", "\\dir\\", kHyo, ".mem"}},
        {"dir\\" + kHyo, CodePage::Cp932, {"", "dir\\", kHyo, ""}},
        {"route.mem", CodePage::Cp932, {"", "", "route", ".mem"}},
        {"C:\\x.mem\\A", CodePage::Cp932, {"C:", "\\x.mem\\", "A", ""}},
        {"D:\\pts\\a.b.mem", CodePage::Cp932, {"D:", "\\pts\\", "a.b", ".mem"}},
        {"a/b\\c.txt", CodePage::Cp932, {"", "a/b\\", "c", ".txt"}},
        // The byte after a lead byte is never a period.
        {"x\x81.mem", CodePage::Cp932, {"", "", "x\x81.mem", ""}},
        // A lone lead byte at the end is an ordinary last byte.
        {"dir\\a\x81", CodePage::Cp932, {"", "dir\\", "a\x81", ""}},
        {"C:", CodePage::Cp932, {"C:", "", "", ""}},
        {"", CodePage::Cp932, {"", "", "", ""}},
        // The same bytes under the code-page-932 rule: the separator after あ is swallowed.
        {"/d/" + kA + "/x.mem", CodePage::Cp932, {"", "/d/", kA + "/x", ".mem"}},

        {"/d/" + kA + "/x.mem", CodePage::Utf8, {"", "/d/" + kA + "/", "x", ".mem"}},
        {"/home/u/route.mem", CodePage::Utf8, {"", "/home/u/", "route", ".mem"}},
        {"x\x81.mem", CodePage::Utf8, {"", "", "x\x81", ".mem"}},
        {"C:\\data\\route.mem", CodePage::Utf8, {"C:", "\\data\\", "route", ".mem"}},
        {"/home/u/.profile", CodePage::Utf8, {"", "/home/u/", "", ".profile"}},
        {"/pts/" + kA + ".tar.gz", CodePage::Utf8, {"", "/pts/", kA + ".tar", ".gz"}},
        // Parts are never cut, whatever their length.
        {"/" + longFolder + "/" + longName + ".mem", CodePage::Utf8, {"", "/" + longFolder + "/", longName, ".mem"}},
    };
}

const char* Name(CodePage codePage) { return codePage == CodePage::Cp932 ? "cp932" : "utf8"; }

TEST(PathSplitTest, SplitsIntoDriveDirectoryBaseNameAndExtension)
{
    for (const SplitCase& c : SplitCases()) {
        SCOPED_TRACE(std::string(Name(c.codePage)) + " " + c.path);
        const PathParts parts = SplitPath(c.path, c.codePage);
        EXPECT_EQ(parts.drive, c.expected.drive);
        EXPECT_EQ(parts.directory, c.expected.directory);
        EXPECT_EQ(parts.baseName, c.expected.baseName);
        EXPECT_EQ(parts.extension, c.expected.extension);
    }
}

TEST(PathSplitTest, JoiningTheSplitPartsGivesThePathBack)
{
    for (const SplitCase& c : SplitCases()) {
        SCOPED_TRACE(std::string(Name(c.codePage)) + " " + c.path);
        // Holds because no part drops or changes a byte, including swallowed separators and lone
        // lead bytes.
        EXPECT_EQ(MakePath(SplitPath(c.path, c.codePage), c.codePage), c.path);
    }
}

TEST(PathSplitTest, JoinsPartsAddingColonSeparatorAndPeriodWhereMissing)
{
    struct JoinCase {
        PathParts parts;
        CodePage codePage;
        std::string expected;
    };
    // Joining repairs incomplete parts. Of the drive only the first letter is used and a colon
    // follows it, so "CD:" becomes "C:". A directory without a final separator gets a backslash
    // under code page 932 and a slash under UTF-8; one that already ends in either is left alone.
    // An extension without a period gets one, but an empty extension adds nothing. A lone lead
    // byte ending the directory is not a separator, so a backslash still follows it.
    const std::vector<JoinCase> cases = {
        {{"C:", "\\data\\", "route", ".PNT"}, CodePage::Cp932, "C:\\data\\route.PNT"},
        {{"C", "", "a", "PNT"}, CodePage::Cp932, "C:a.PNT"},
        {{"CD:", "x/", "a", ""}, CodePage::Cp932, "C:x/a"},
        {{"", "\\dir", "a", ".x"}, CodePage::Cp932, "\\dir\\a.x"},
        // 表 is one character, not a backslash: the directory still needs its separator.
        {{"C:", "\\dir\\" + kHyo, "a", ".PNT"}, CodePage::Cp932, "C:\\dir\\" + kHyo + "\\a.PNT"},
        {{"", "dir\\\x81", "a", ""}, CodePage::Cp932, "dir\\\x81\\a"},
        {{"", "", "", ""}, CodePage::Cp932, ""},
        {{"", "", "", "."}, CodePage::Cp932, "."},

        {{"", "/home/u", "route", ".PNT"}, CodePage::Utf8, "/home/u/route.PNT"},
        {{"", "/d/" + kA, "x", "mem"}, CodePage::Utf8, "/d/" + kA + "/x.mem"},
        {{"", "dir\\", "a", ""}, CodePage::Utf8, "dir\\a"},
        // Without the lead-byte rule the last byte of 表 is a backslash.
        {{"", "\\dir\\" + kHyo, "a", ""}, CodePage::Utf8, "\\dir\\" + kHyo + "a"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(std::string(Name(c.codePage)) + " " + c.expected);
        EXPECT_EQ(MakePath(c.parts, c.codePage), c.expected);
    }
}

TEST(PathSplitTest, DerivesOutputPathKeepingTheDoubleByteName)
{
    // The usual way to name an output file: split, replace the extension, join. Had the second
    // byte of 表 been taken for a separator, the name would be cut in the middle of the character.
    PathParts parts = SplitPath("C:\\dir\\" + kHyo + ".mem", CodePage::Cp932);
    parts.extension = ".PNT";
    EXPECT_EQ(MakePath(parts, CodePage::Cp932), "C:\\dir\\" + kHyo + ".PNT");
}

TEST(PathSplitTest, LeadBytesAreThoseOfCodePage932Only)
{
    // The values sit on both sides of each edge of the two lead-byte ranges, 81 to 9F and E0 to
    // FC.
    const struct {
        unsigned byte;
        bool lead;
    } cases[] = {{0x00, false}, {0x5C, false}, {0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
                 {0xDF, false}, {0xE0, true},  {0xFC, true},  {0xFD, false}, {0xFF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(IsCp932LeadByte(static_cast<unsigned char>(c.byte)), c.lead);
        EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(c.byte), CodePage::Cp932), c.lead);
    }
    for (unsigned byte = 0; byte < 256; ++byte)
        EXPECT_FALSE(IsLeadByte(static_cast<unsigned char>(byte), CodePage::Utf8)) << byte;
}

// Byte by byte: the letters' neighbours in ASCII stay, and so does every byte from 0x80 on.
TEST(PathSplitTest, FoldsTheCaseOfAsciiLettersOnly)
{
    EXPECT_EQ(AsciiLower("A.Mem"), "a.mem");
    EXPECT_EQ(AsciiLower("@AZ[`az{ 09"), "@az[`az{ 09");
    EXPECT_EQ(AsciiLower(kHyo + "ABC" + kA + "Z\x81\x41"), kHyo + "abc" + kA + "z\x81\x61");
    EXPECT_TRUE(SameIgnoringAsciiCase(".Mem", ".MEM"));
    EXPECT_TRUE(SameIgnoringAsciiCase(kHyo + "a", kHyo + "A"));
    EXPECT_FALSE(SameIgnoringAsciiCase("@", "`")); // 0x40 and 0x60 differ as A and a do
    EXPECT_FALSE(SameIgnoringAsciiCase("[", "{"));
    EXPECT_FALSE(SameIgnoringAsciiCase(".mem", ".me"));
}

} // namespace
} // namespace tavrik
