// The files a desktop reads of an installed Tavrik, checked with the desktop's own tools:
// the AppStream metadata by appstreamcli, the theme icons by ImageMagick and librsvg; and the
// names they give the two file types, which are the programs' own.
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/formats/format_table.h"
#include "tests/install/install_paths.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

const std::string kMetainfo = kSourceDir + "/dist/metainfo/org.tavrik.tavrik.metainfo.xml";

TEST(AppStreamMetadata, IsValidWithoutWarnings)
{
    ASSERT_TRUE(HasProgram("appstreamcli")) << "appstreamcli is missing; run scripts/install-deps.sh";
    const CommandResult r = RunCommand("appstreamcli validate --no-net --strict " + ShellQuote(kMetainfo) + " 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(AppStreamMetadata, NamesThisReleaseTheDesktopEntryAndBothPrograms)
{
    const std::string text = ReadFileText(kMetainfo);
    std::smatch release;
    ASSERT_TRUE(std::regex_search(text, release, std::regex(R"re(<release version="([^"]*)")re")));
    EXPECT_EQ(release[1], kVersion) << "the newest release in the metadata is not the project's version";
    EXPECT_THAT(text, ::testing::HasSubstr("<launchable type=\"desktop-id\">tavrik.desktop</launchable>"));
    EXPECT_THAT(text, ::testing::HasSubstr("<binary>tavrik</binary>"));
    EXPECT_THAT(text, ::testing::HasSubstr("<binary>tavrik-cli</binary>"));
    EXPECT_THAT(text, ::testing::HasSubstr("<mediatype>application/x-tavrik-mem</mediatype>"));
}

// Every "…ファイル (.mem" or "…ファイル（.PNT" of the text, the name of a file type before its
// extension in brackets: the extension, and the line before the bracket, of which the name is
// the end.
struct NamedType {
    std::string extension;
    std::string before;
};

std::vector<NamedType> NamedTypes(const std::string& text)
{
    std::vector<NamedType> found;
    for (const std::string extension : {".mem", ".PNT"})
        for (const std::string bracket : {"(", "（"})
            for (std::size_t at = text.find(bracket + extension); at != std::string::npos;
                 at = text.find(bracket + extension, at + 1)) {
                std::string before = text.substr(0, at);
                while (!before.empty() && std::isspace(static_cast<unsigned char>(before.back()))) before.pop_back();
                if (before.ends_with("ファイル")) found.push_back({extension, before.substr(before.rfind('\n') + 1)});
            }
    return found;
}

// The desktop entry, the MIME type, the metadata, the window's help, the manual pages and the
// Windows read-me say "メモリーポイントファイル" and "ポイントデータファイル", as tavrik-cli and the
// window do: the names of the format table.
TEST(FileTypeNames, AreTheFormatTablesInEveryTextThatNamesAType)
{
    const std::string memName(FormatRowOf(PointFormat::mem).name);
    const std::string pntName(FormatRowOf(PointFormat::pnt).name);
    const std::string mime = ReadFileText(kSourceDir + "/res/tavrik-mime.xml");
    EXPECT_THAT(mime, ::testing::HasSubstr("<comment xml:lang=\"ja\">" + memName + "</comment>"));

    const CommandResult help = RunCommand(ShellQuote(kTavrikPath) + " --help");
    ASSERT_EQ(help.exitCode, 0);
    struct Text {
        std::string what;
        std::string text;
        bool namesTypes = true; // says what the program converts, with both names
    };
    std::vector<Text> texts = {
        {"res/tavrik.desktop", ReadFileText(kSourceDir + "/res/tavrik.desktop")},
        {"the metadata", ReadFileText(kMetainfo)},
        {"dist/windows/readme.txt.in", ReadFileText(kSourceDir + "/dist/windows/readme.txt.in")},
        {"tavrik --help", help.output},
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceDir + "/dist/man"))
        if (entry.is_regular_file()) texts.push_back({entry.path().string(), ReadFileText(entry.path().string()), false});
    for (const Text& t : texts) {
        const std::vector<NamedType> named = NamedTypes(t.text);
        if (t.namesTypes) {
            EXPECT_FALSE(named.empty()) << t.what << " names no file type";
        }
        for (const NamedType& n : named)
            EXPECT_THAT(n.before, ::testing::EndsWith(n.extension == ".mem" ? memName : pntName))
                << t.what << " names " << n.extension << " otherwise";
    }
}

// The icon file of the theme at `size` pixels (32 is the program's own icon).
std::string ThemeIcon(int size)
{
    if (size == 32) return kSourceDir + "/res/tavrik.png";
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    return kSourceDir + "/res/icons/hicolor/" + folder + "/apps/tavrik.png";
}

const std::string kScalableIcon = kSourceDir + "/res/icons/hicolor/scalable/apps/tavrik.svg";

// The image's pixels as 8-bit RGBA, as ImageMagick decodes them.
std::string Pixels(const std::string& image)
{
    const CommandResult r = RunCommand("convert " + ShellQuote(image) + " -depth 8 rgba:-");
    EXPECT_EQ(r.exitCode, 0) << "ImageMagick cannot read " << image;
    return r.output;
}

class ThemeIconAt : public ::testing::TestWithParam<int> {};

TEST_P(ThemeIconAt, IsAnRgbaPngOfItsSize)
{
    const int size = GetParam();
    const CommandResult r = RunCommand("identify -format '%m %wx%h %[channels]' " + ShellQuote(ThemeIcon(size)));
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "PNG " + std::to_string(size) + "x" + std::to_string(size) + " srgba");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThemeIconAt, ::testing::Values(16, 32, 48, 64, 128, 256));

class ScalableIconAt : public ::testing::TestWithParam<int> {};

// At whole multiples of its 32 pixels the drawing shows exactly the picture of the PNGs.
TEST_P(ScalableIconAt, RendersToThePixelsOfThePng)
{
    ASSERT_TRUE(HasProgram("rsvg-convert")) << "rsvg-convert is missing; run scripts/install-deps.sh";
    const int size = GetParam();
    const CScratchFile rendered(".png");
    const std::string s = std::to_string(size);
    ASSERT_EQ(RunCommand("rsvg-convert -w " + s + " -h " + s + " -o " + ShellQuote(rendered.Path()) + " " +
                         ShellQuote(kScalableIcon))
                  .exitCode,
              0);
    EXPECT_TRUE(Pixels(rendered.Path()) == Pixels(ThemeIcon(size))) << "the SVG differs from the PNG at " << size;
}

INSTANTIATE_TEST_SUITE_P(WholeMultiples, ScalableIconAt, ::testing::Values(32, 64, 128, 256));

// The icons are made by res/make_icon.py and committed; running it again must give the same
// pictures, or the committed ones are stale.
TEST(ThemeIcons, AreWhatTheIconScriptDraws)
{
    const CTempDir out;
    ASSERT_EQ(RunCommand("python3 " + ShellQuote(kSourceDir + "/res/make_icon.py") + " " + ShellQuote(out.Path()))
                  .exitCode,
              0);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string made = size == 32 ? out.File("tavrik.png")
                                            : out.File("icons/hicolor/" + std::to_string(size) + "x" +
                                                       std::to_string(size) + "/apps/tavrik.png");
        EXPECT_TRUE(Pixels(made) == Pixels(ThemeIcon(size))) << size << " px";
    }
    EXPECT_EQ(ReadFileText(out.File("icons/hicolor/scalable/apps/tavrik.svg")), ReadFileText(kScalableIcon));
    EXPECT_EQ(ReadFileText(out.File("tavrik.ico")), ReadFileText(kSourceDir + "/res/tavrik.ico"));
}

} // namespace
} // namespace tavrik::testing
