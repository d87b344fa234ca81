// Inputs built to exhaust memory, under a cap on the address space (ulimit -v): each refused
// with its message within the cap and in a few seconds, and running out of memory anyway is
// reported as such, naming the file, with nothing written.

#include <fstream>
#include <string>

#include "core/text/count_text.h"
#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kInputCap = 64 * kMiB; // the readers' limit on an input
// The bound on memory: twice the largest input plus 32 MiB.
constexpr std::uint64_t kMemoryBound = 2 * kInputCap + 32 * kMiB;
constexpr double kSecondsBound = 5.0;

// The bytes `head`, then `unit` as often as fits below the input cap, then `tail`.
std::string Filled(const std::string& head, const std::string& unit, const std::string& tail)
{
    std::string text = head;
    const std::size_t room = kInputCap - head.size() - tail.size() - 16;
    text.reserve(kInputCap);
    for (std::size_t n = 0; text.size() + unit.size() <= room; ++n) text += unit;
    return text + tail;
}

std::string ManyAttributes()
{
    std::string text = "<gpx><wpt lat=\"1\" lon=\"2\"";
    text.reserve(kInputCap);
    for (unsigned n = 0; text.size() < kInputCap - 64; ++n) text += " a" + std::to_string(n) + "=\"\"";
    return text + "/></gpx>";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true; // its shadow memory needs terabytes of address space
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

class MemoryBoundTest : public CliFaultTest {
protected:
    void SetUp() override
    {
        if (kAddressSanitizer) GTEST_SKIP() << "a program built with AddressSanitizer cannot run under ulimit -v";
    }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir.File(name), std::ios::binary) << bytes;
    }

    // "地点が合わせて N 個あります。…": the refusal of more points than fit, about the output.
    std::string TooManyLine(const std::string& output, std::size_t points)
    {
        return CliLine(dir.File(output), "地点が合わせて " + std::to_string(points) +
                                             " 個あります。ポイントデータファイルには 250 個までしか入りません "
                                             "(先頭だけを入れるには --first 250)");
    }

    // The run under the cap: exit 1 with exactly these lines, nothing written, within the bounds.
    void ExpectRefusedWithin(const std::string& input, const std::vector<std::string>& lines,
                             const std::vector<std::string>& extra = {})
    {
        const auto before = ListTree(dir.Path());
        ChildOptions options;
        options.memoryLimit = kMemoryBound;
        std::vector<std::string> arguments = {"convert", "--datum", "wgs84"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(dir.File(input));
        const ChildResult result = Cli(arguments, options);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(Lines(result.err), lines);
        EXPECT_LT(static_cast<std::uint64_t>(result.peakKilobytes) * 1024, kMemoryBound);
        EXPECT_LT(result.seconds, kSecondsBound);
        EXPECT_EQ(ListTree(dir.Path()), before);
        std::printf("[ figures  ] %s: %.2f s, %ld KiB at most\n", input.c_str(), result.seconds, result.peakKilobytes);
    }
};

TEST_F(MemoryBoundTest, RefusesDocumentsBuiltToFillMemoryWithinTheBounds)
{
    Write("deep.gpx", Filled("<gpx>", "<e>", ""));
    Write("attributes.gpx", ManyAttributes());
    Write("deep.kml", Filled("<kml xmlns=\"http://www.opengis.net/kml/2.2\">", "<Folder>", ""));
    // Archives of tests/support/make_zip_shapes.py: 64 MiB of unclosed elements in some 65 KB,
    // 70 MiB of zeros in 70 KB, 256 MiB of spaces that say they are 1000 bytes.
    for (const char* archive : {"deep.kmz", "huge.kmz", "bomb.kmz"})
        Write(archive, ReadFileText(TAVRIK_ZIP_SHAPES_DIR "/" + std::string(archive)));

    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        {"deep.gpx", "1 行目: 要素の入れ子が 256 段を超えています"},
        {"attributes.gpx", "1 行目: 1 つの要素の属性が 64 個を超えています"},
        {"deep.kml", "1 行目: 要素の入れ子が 256 段を超えています"},
        {"deep.kmz", "1 行目: 要素の入れ子が 256 段を超えています"},
        {"huge.kmz", "KMZ の中の doc.kml が大きすぎます (67108864 バイトまで)"},
        {"bomb.kmz", "KMZ の中の doc.kml が壊れています"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ExpectRefusedWithin(c.input, {CliLine(dir.File(c.input), c.message), NotConvertedLine(dir.File(c.input))});
    }
}

// Millions of waypoints, each a few bytes of GPX but far more in memory: only those that fit
// are kept, the others counted for the refusal, within the bounds.
TEST_F(MemoryBoundTest, CountsMillionsOfWaypointsWithinTheBounds)
{
    const std::string unit = "<wpt lat=\"1\" lon=\"2\"/>";
    const std::string gpx = Filled("<gpx>", unit, "</gpx>");
    const std::size_t count = (gpx.size() - 11) / unit.size();
    Write("points.gpx", gpx);
    const std::string file = dir.File("points.gpx");
    ExpectRefusedWithin("points.gpx",
                        {CliLine(file, "名前のない地点が 250 個あります。「points 1」のように、ファイルの名前と番号を名前にします"),
                         TooManyLine("points.PNT", count), NotConvertedLine(file)});
}

// The map files of many points in every reader that keeps only what fits: placemarks (and
// zipped), a GPX in Shift_JIS, decoded as it is read, and the nodes of an OpenStreetMap export.
TEST_F(MemoryBoundTest, CountsMillionsOfPointsOfEveryXmlFormatWithinTheBounds)
{
    const std::string placemark = "<Placemark><name>p</name><Point><coordinates>139.7,35.6</coordinates></Point></Placemark>\n";
    const std::string kmlHead = "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n";
    const std::string kmlTail = "</Document></kml>\n";
    // <name>東京</name> in code page 932.
    const std::string waypoint = "<wpt lat=\"35.6\" lon=\"139.7\"><name>\x93\x8C\x8B\x9E</name></wpt>\n";
    const std::string gpxHead = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<gpx>\n";
    const std::string nodes = "<node id=\"1\" lat=\"35.6\" lon=\"139.7\"><tag k=\"name\" v=\"p\"/></node>\n"
                              "<node id=\"2\" lat=\"35.7\" lon=\"139.8\"/>\n";
    const std::string osmHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\">\n";
    // Each written and let go, so that the child does not start with it in memory: its units.
    const auto write = [&](const char* name, const std::string& head, const std::string& unit, const std::string& tail) {
        const std::string bytes = Filled(head, unit, tail);
        Write(name, bytes);
        return (bytes.size() - head.size() - tail.size()) / unit.size();
    };
    const std::size_t placemarks = write("placemarks.kml", kmlHead, placemark, kmlTail);
    const std::size_t waypoints = write("shift_jis.gpx", gpxHead, waypoint, "</gpx>\n");
    const std::size_t nodePairs = write("nodes.osm", osmHead, nodes, "</osm>\n");
    // tests/support/make_zip_shapes.py: 600,000 placemarks in some 200 KB.
    Write("placemarks.kmz", ReadFileText(TAVRIK_ZIP_SHAPES_DIR "/placemarks.kmz"));

    const struct {
        const char* input;
        std::vector<std::string> warnings;
        std::size_t points;
    } cases[] = {
        {"placemarks.kml", {}, placemarks},
        {"placemarks.kmz", {}, 600000},
        {"shift_jis.gpx", {}, waypoints},
        {"nodes.osm", {"名前のないノード " + CountText(nodePairs) + " 個は地点ではないため書き込みません"}, nodePairs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string file = dir.File(c.input);
        std::vector<std::string> lines;
        for (const std::string& warning : c.warnings) lines.push_back(CliLine(file, warning));
        const std::string base = std::string(c.input).substr(0, std::string(c.input).find('.'));
        lines.push_back(TooManyLine(base + ".PNT", c.points));
        lines.push_back(NotConvertedLine(file));
        ExpectRefusedWithin(c.input, lines);
    }
}

// One element of megabytes: a line of millions of tuples is counted as its text comes, a
// description of megabytes is not kept whole.
TEST_F(MemoryBoundTest, ReadsAnElementOfMegabytesWithinTheBounds)
{
    const std::string tuple = "139.7,35.6 ";
    const std::string lineHead = "<kml><Placemark><name>log</name><LineString><coordinates>";
    const std::string lineTail = "</coordinates></LineString></Placemark></kml>";
    const std::string line = Filled(lineHead, tuple, lineTail);
    const std::size_t tuples = (line.size() - lineHead.size() - lineTail.size()) / tuple.size();
    Write("line.kml", line);
    Write("description.kml", Filled("<kml><Placemark><name>a</name><description>", "説明 ", "</description></Placemark></kml>"));
    ExpectRefusedWithin("line.kml", {CliLine(dir.File("line.kml"), "線 1 本、" + std::to_string(tuples) +
                                                                       " 点のほかに、書き込む地点がありません (トラックやルートの点を地点にするには --all-points)"),
                                     NotConvertedLine(dir.File("line.kml"))});
    ExpectRefusedWithin("description.kml",
                        {CliLine(dir.File("description.kml"), "書き込む地点がありません"), NotConvertedLine(dir.File("description.kml"))});
}

// Millions of track and line points, all read for --all-points: the reader runs out, which is
// said as such.
TEST_F(MemoryBoundTest, SaysThatMemoryRanOutNamingTheFile)
{
    Write("track.gpx", Filled("<gpx><trk><trkseg>", "<trkpt lat=\"1\" lon=\"2\"/>", "</trkseg></trk></gpx>"));
    Write("line.kml", Filled("<kml><Placemark><LineString><coordinates>", "139.7,35.6 ", "</coordinates></LineString></Placemark></kml>"));
    Write("track.kml", Filled("<kml xmlns:gx=\"http://www.google.com/kml/ext/2.2\"><Placemark><gx:Track>",
                              "<gx:coord>139.7 35.6 0</gx:coord>", "</gx:Track></Placemark></kml>"));
    for (const char* input : {"track.gpx", "line.kml", "track.kml"}) {
        SCOPED_TRACE(input);
        ExpectRefusedWithin(input, {CliLine(dir.File(input), "メモリーが足りません")}, {"--all-points"});
    }
}

} // namespace
} // namespace tavrik::testing
