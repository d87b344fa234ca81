/*
 * Checks, with tables of inputs and expected results, the functions that cut a path out of a
 * command line, compare its extension, and build the output path and folder from it. FirstToken
 * works on plain text, while HasExtension, DeriveOutputPath and FolderOf are told a code page, so
 * their rows are split into Windows paths in code page 932 and slash paths in UTF-8. SCOPED_TRACE
 * puts the row's input into a failure, since one loop runs a whole table.
 */
#include "app/path_helpers.h"

#include <gtest/gtest.h>

namespace tavrik {
namespace {

// 表 in code page 932: its second byte has the code of a backslash.
constexpr const char* kOmoteCp932 = "\x95\x5C";

struct TokenCase {
    std::string text;
    std::string token;
};

TEST(FirstTokenTest, TakesTheTextUpToTheFirstDelimiter)
{
    // 1 + 600 + 4 = 605 characters, well past the 260 of MAX_PATH, so a fixed buffer of that size
    // could not pass.
    const std::string longPath = "/" + std::string(600, 'x') + ".mem";
    // Leading delimiters are skipped before the token starts: tab, newline, quote, x, quote, y
    // gives x, and a text of nothing but delimiters gives an empty token.
    const TokenCase cases[] = {
        {"\"C:\\data\\route.mem\"", "C:\\data\\route.mem"},
        {"a,b", "a"},
        {",\"\",\",", ""},
        {"", ""},
        {"  a b  ,c", "  a b  "}, // a space is no delimiter
        {"\t\n\"x\"y", "x"},
        {"/My Data/route.mem", "/My Data/route.mem"},
        {"C:\\a,b\\route.mem", "C:\\a"},
        {"\"" + longPath + "\"", longPath}, // never cut, whatever its length
        {std::string("\"") + kOmoteCp932 + ".mem\"", std::string(kOmoteCp932) + ".mem"},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FirstToken(c.text), c.token);
    }
}

struct ExtensionCase {
    std::string path;
    std::string extension;
    bool has;
};

TEST(HasExtensionTest, ComparesTheLastExtensionInAnyLetterCase)
{
    // The extension asked for is in capitals while the path's varies, so letter case must not
    // count. What follows the last period decides: a.mem.bak ends in .bak and does not match .MEM.
    const ExtensionCase cp932[] = {
        {"C:\\x\\A.Mem", ".MEM", true},
        {"C:\\x\\a.mem", ".MEM", true},
        {"C:\\x.mem\\A", ".MEM", false}, // the period lies in the directory
        {"C:\\x\\A", ".MEM", false},
        {"C:\\x\\a.mem ", ".MEM", false}, // nothing is trimmed
        {"C:\\x\\a.mem.bak", ".MEM", false},
        {"", ".MEM", false},
        {"C:\\b.pnt", ".PNT", true},
        {"C:\\x\\" + std::string(kOmoteCp932) + ".mem", ".MEM", true},
    };
    for (const ExtensionCase& c : cp932) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HasExtension(c.path, c.extension, CodePage::Cp932), c.has);
    }
    const ExtensionCase utf8[] = {
        {"/x/A.Mem", ".MEM", true},
        {"/x.mem/A", ".MEM", false},
        {"/x/A", ".MEM", false},
        {"/x/a.mem ", ".MEM", false},
        {"/x/表.MEM", ".MEM", true},
        {"/x/a.PNT", ".PNT", true},
        {"/x/a.pnt.txt", ".PNT", false},
    };
    for (const ExtensionCase& c : utf8) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HasExtension(c.path, c.extension, CodePage::Utf8), c.has);
    }
}

struct DeriveCase {
    std::string input;
    std::string output;
    std::string folder;
};

TEST(DeriveOutputPathTest, KeepsFolderAndBaseNameOfACodePage932Path)
{
    const std::string omote(kOmoteCp932);
    // The last extension alone is replaced, so a.b.mem becomes a.b.PNT, and a name without one
    // gets .PNT added. A byte-by-byte search for the last backslash would split 表 and move its
    // bytes into the folder.
    const DeriveCase cases[] = {
        {"C:\\data\\route.mem", "C:\\data\\route.PNT", "C:\\data\\"},
        {"route.mem", "route.PNT", ""},
        {"D:\\pts\\a.b.mem", "D:\\pts\\a.b.PNT", "D:\\pts\\"},
        {"C:\\data\\notes.txt", "C:\\data\\notes.PNT", "C:\\data\\"},
        {"C:/data/route.mem", "C:/data/route.PNT", "C:/data/"},
        // The second byte of 表 splits nothing, in the name or in the folder.
        {"C:\\dir\\" + omote + ".mem", "C:\\dir\\" + omote + ".PNT", "C:\\dir\\"},
        {"C:\\dir\\" + omote, "C:\\dir\\" + omote + ".PNT", "C:\\dir\\"},
        {"C:\\" + omote + "\\a.mem", "C:\\" + omote + "\\a.PNT", "C:\\" + omote + "\\"},
    };
    for (const DeriveCase& c : cases) {
        SCOPED_TRACE(c.input);
        const DerivedPaths derived = DeriveOutputPath(c.input, CodePage::Cp932);
        EXPECT_EQ(derived.outputPath, c.output);
        EXPECT_EQ(derived.folder, c.folder);
        // FolderOf has to agree with the folder derived from the same input: the closing separator
        // stays, and a bare file name gives an empty string.
        EXPECT_EQ(FolderOf(c.input, CodePage::Cp932), c.folder);
    }
}

TEST(DeriveOutputPathTest, KeepsFolderAndBaseNameOfAUtf8Path)
{
    const std::string deepFolder = "/" + std::string(300, 'd') + "/" + std::string(300, 'e') + "/";
    const DeriveCase cases[] = {
        {"/home/user/data/route.mem", "/home/user/data/route.PNT", "/home/user/data/"},
        {"route.mem", "route.PNT", ""},
        {"/pts/a.b.mem", "/pts/a.b.PNT", "/pts/"},
        {"/data/notes.txt", "/data/notes.PNT", "/data/"},
        {"/My Data/route.mem", "/My Data/route.PNT", "/My Data/"},
        {"/データ/表.mem", "/データ/表.PNT", "/データ/"},
        {"/x.d/noext", "/x.d/noext.PNT", "/x.d/"},
        {deepFolder + "route.mem", deepFolder + "route.PNT", deepFolder}, // no length limit
    };
    for (const DeriveCase& c : cases) {
        SCOPED_TRACE(c.input);
        const DerivedPaths derived = DeriveOutputPath(c.input, CodePage::Utf8);
        EXPECT_EQ(derived.outputPath, c.output);
        EXPECT_EQ(derived.folder, c.folder);
    }
}

} // namespace
} // namespace tavrik
