// The GPX reader against gpsbabel on documents declared in Shift_JIS and EUC-JP, made by iconv
// from a UTF-8 text: gpsbabel writes what it read as UTF-8 GPX, which our reader reads as the
// other side; both must find the same names and coordinates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/formats/gpx/gpx_reader.h"
#include "platform/xml/xml_parser.h"
#include "tests/support/command_output.h"
#include "tests/support/iconv_tool.h"

namespace tavrik {
namespace {

struct Name {
    std::string ours;
    std::string gpsbabels; // where gpsbabel's decoding differs on purpose from ours
};

struct EncodedGpx {
    const char* declared;  // the encoding the document declares
    const char* iconvName; // the encoding iconv writes it in
    std::vector<Name> names;
};

std::string GpxText(const char* declared, const std::vector<Name>& names)
{
    std::string gpx = std::string("<?xml version=\"1.0\" encoding=\"") + declared +
                      "\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    for (std::size_t k = 0; k < names.size(); ++k) {
        gpx += "<wpt lat=\"" + std::to_string(35 + k) + ".1234567\" lon=\"13" + std::to_string(k) +
               ".7654321\"><name>" + names[k].ours + "</name></wpt>\n";
    }
    return gpx + "</gpx>\n";
}

TEST(JapaneseGpxOracle, GpsbabelReadsTheSameNamesAndCoordinatesAsOurReader)
{
    for (const char* program : {"gpsbabel", "iconv"})
        if (!testing::HasProgram(program)) GTEST_SKIP() << program << " is not installed (Debian packages gpsbabel, libc-bin)";
    const std::vector<Name> common = {
        {"東京タワー", ""}, {"札幌時計台（北1条）", ""}, {"ｶﾞｿﾘﾝｽﾀﾝﾄﾞ", ""}, {"ＪＲ新宿駅　南口", ""}, {"熙", ""}, {"Ω・αβ", ""}};
    std::vector<Name> cp932 = common;
    // The NEC special characters and the IBM extension kanji, which EUC-JP has not; 〜 is
    // U+FF5E in code page 932, for both readers.
    cp932.insert(cp932.end(), {{"①番出口", ""}, {"宮﨑・髙島屋", ""}, {"東京～大阪", ""}});
    std::vector<Name> eucJp = common;
    // gpsbabel decodes EUC-JP with the code points of code page 932 for 〜 ‖ − ¢ £ ¬; ours keeps
    // those of EUC-JP's own mapping, as iconv does.
    eucJp.insert(eucJp.end(), {{"東京〜大阪", "東京～大阪"}, {"‖−¢£¬", "∥－￠￡￢"}});
    const EncodedGpx documents[] = {
        {"Shift_JIS", "CP932", cp932},
        {"Windows-31J", "CP932", cp932},
        {"EUC-JP", "EUC-JP", eucJp},
    };
    for (const EncodedGpx& d : documents) {
        SCOPED_TRACE(d.declared);
        const std::optional<std::string> bytes = testing::Iconv("UTF-8", d.iconvName, GpxText(d.declared, d.names));
        ASSERT_TRUE(bytes.has_value());
        testing::CScratchFile file(".gpx");
        ASSERT_TRUE(file.Write(*bytes));
        const testing::CommandResult babel =
            testing::RunCommand("gpsbabel -i gpx -f " + testing::ShellQuote(file.Path()) + " -o gpx -F - 2>&1");
        ASSERT_EQ(babel.exitCode, 0) << babel.output;

        const CFixedTimeZone utc(0);
        CXmlParser parser;
        PointList theirs;
        ASSERT_EQ(CGpxReader(parser, utc).Read(babel.output, theirs), std::nullopt) << babel.output;
        PointList ours;
        ASSERT_EQ(CGpxReader(parser, utc).Read(*bytes, ours), std::nullopt);

        ASSERT_EQ(ours.points.size(), d.names.size());
        ASSERT_EQ(theirs.points.size(), d.names.size()) << babel.output;
        for (std::size_t k = 0; k < d.names.size(); ++k) {
            const Name& name = d.names[k];
            SCOPED_TRACE(name.ours);
            EXPECT_EQ(ours.points[k].name, name.ours);
            EXPECT_EQ(theirs.points[k].name, name.gpsbabels.empty() ? name.ours : name.gpsbabels);
            EXPECT_EQ(theirs.points[k].latitude, ours.points[k].latitude);
            EXPECT_EQ(theirs.points[k].longitude, ours.points[k].longitude);
        }
    }
}

} // namespace
} // namespace tavrik
