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

    // The run under the cap, within the bounds: its result.
    ChildResult ConvertWithin(const std::string& input, const std::vector<std::string>& extra = {})
    {
        ChildOptions options;
        options.memoryLimit = kMemoryBound;
        std::vector<std::string> arguments = {"convert", "--datum", "wgs84"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(dir.File(input));
        const ChildResult result = Cli(arguments, options);
        EXPECT_LT(static_cast<std::uint64_t>(result.peakKilobytes) * 1024, kMemoryBound);
        EXPECT_LT(result.seconds, kSecondsBound);
        std::printf("[ figures  ] %s: %.2f s, %ld KiB at most\n", input.c_str(), result.seconds, result.peakKilobytes);
        return result;
    }

    // The run under the cap: exit 1 with exactly these lines, nothing written, within the bounds.
    void ExpectRefusedWithin(const std::string& input, const std::vector<std::string>& lines,
                             const std::vector<std::string>& extra = {})
    {
        const auto before = ListTree(dir.Path());
        const ChildResult result = ConvertWithin(input, extra);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(Lines(result.err), lines);
        EXPECT_EQ(ListTree(dir.Path()), before);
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
        {"nodes.osm", {"名前のないノード " + CountText(nodePairs) + " 個は地点ではないため書き込みません (地点にするのは名前のあるノードです)"}, nodePairs},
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

// Millions of waypoints of one name at one place: the nearest 250 of them kept as they are
// read, and every one but the first told as a repeat of it, within the bounds.
TEST_F(MemoryBoundTest, ChoosesTheNearestAndTheRepeatsOfMillionsOfWaypointsWithinTheBounds)
{
    const std::string unit = "<wpt lat=\"1\" lon=\"2\"><name>p</name></wpt>";
    const std::string gpx = Filled("<gpx>", unit, "</gpx>");
    const std::size_t count = (gpx.size() - 11) / unit.size();
    Write("points.gpx", gpx);
    const std::string file = dir.File("points.gpx");
    const struct {
        std::vector<std::string> options;
        std::string summary;
        std::size_t written;
    } cases[] = {
        {{"--near", "1,2"}, "250 地点を書き込みました (近い順、最も遠い地点 0 m、ほかの " + std::to_string(count - 250) + " 地点は書き込みません)",
         250},
        {{"--drop-duplicates"}, "重複する " + std::to_string(count - 1) + " 地点を除きました (同じ名前で 30 m 以内): 「p」、「p」、「p」 ほか", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.front());
        ChildOptions options;
        options.memoryLimit = kMemoryBound;
        std::vector<std::string> arguments = {"convert", "--datum", "wgs84", "-o", dir.File("out.PNT")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(file);
        const ChildResult result = Cli(arguments, options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(Lines(result.err), std::vector<std::string>{CliLine(file, c.summary)});
        EXPECT_EQ(result.out, dir.File("out.PNT") + " に " + std::to_string(c.written) + " 地点を書き込みました\n");
        EXPECT_LT(static_cast<std::uint64_t>(result.peakKilobytes) * 1024, kMemoryBound);
        EXPECT_LT(result.seconds, kSecondsBound);
        std::printf("[ figures  ] %s: %.2f s, %ld KiB at most\n", c.options.front().c_str(), result.seconds, result.peakKilobytes);
    }
}

// Tables built to fill memory by what a reader might make of each cell: millions of empty
// cells in a header, millions of columns that could each hold a name, and one field in quotes
// as large as an input may be.
TEST_F(MemoryBoundTest, RefusesTablesOfMillionsOfCellsAndOfOneHugeCellWithinTheBounds)
{
    const std::string header = Filled("name,lat,lon", ",", "\n");
    const std::size_t headerCells = header.size() - 1 - std::string("name,lat,lon").size() + 3;
    Write("commas.csv", header + "a,35,139\n");
    const std::string names = Filled("lat,lon", ",店名", "\n");
    const std::size_t nameCells = (names.size() - 1 - std::string("lat,lon").size()) / std::string(",店名").size() + 2;
    Write("names.csv", names + "35,139\n");
    Write("cell.csv", Filled("\"", "a", "\"\n"));
    const struct {
        const char* input;
        std::string message;
    } cases[] = {
        {"commas.csv", "2 行目: 欄の数 3 が見出し行の " + std::to_string(headerCells) + " と違います"},
        {"names.csv", "2 行目: 欄の数 2 が見出し行の " + std::to_string(nameCells) + " と違います"},
        {"cell.csv", "1 行目: 見出し行に緯度と経度の列がありません (緯度は lat, latitude, 緯度、経度は lon, lng, long, longitude, "
                     "経度。見出し行は初めの 10 行のうち、緯度と経度の列のある行です)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ExpectRefusedWithin(c.input, {CliLine(dir.File(c.input), c.message), NotConvertedLine(dir.File(c.input))});
    }
}

// A point named by one field in quotes as large as an input may be, in UTF-8 and in code page
// 932 (whose text grows by half in UTF-8): converted within the bounds, the name cut as the
// device holds it.
TEST_F(MemoryBoundTest, ConvertsAPointOfAHugeNameWithinTheBounds)
{
    Write("utf8.csv", Filled("name,lat,lon\r\n\"", "東京", "\",35,139\r\n"));
    Write("cp932.csv", Filled("name,lat,lon\r\n\"", "\x93\x8C\x8B\x9E", "\",35,139\r\n"));
    for (const char* input : {"utf8.csv", "cp932.csv"}) {
        SCOPED_TRACE(input);
        const std::string name(std::string(input).substr(0, std::string(input).find('.')));
        const ChildResult result = ConvertWithin(input);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, dir.File(name + ".PNT") + " に 1 地点を書き込みました\n");
        EXPECT_TRUE(Inspects(dir.File(name + ".PNT")));
    }
}

// Millions of track and line points, all read for --all-points, and millions of places told
// apart for --drop-duplicates: memory runs out, which is said as such.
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
    // Millions of waypoints without a name, each named after the file and its number, are as
    // many places that a later point could repeat: --drop-duplicates holds each, and runs out.
    Write("unnamed.gpx", Filled("<gpx>", "<wpt lat=\"1\" lon=\"2\"/>", "</gpx>"));
    ExpectRefusedWithin("unnamed.gpx", {CliLine(dir.File("unnamed.gpx"), "メモリーが足りません")}, {"--drop-duplicates"});
}

// JSON map files of every shape that once built the whole document in memory: each read in
// place, within the bounds, its points counted or refused with a message.
TEST_F(MemoryBoundTest, ReadsGeoJsonAndOverpassJsonOfEveryShapeWithinTheBounds)
{
    const std::string feature = R"({"type":"Feature","properties":{"name":"避難所"},"geometry":{"type":"Point","coordinates":[139.7,35.6]}})";
    const std::string node = R"({"type":"node","id":1,"lat":35.6,"lon":139.7,"tags":{"name":"駅"}})";
    const std::string position = "[139.7,35.6]";
    const struct {
        const char* input;
        std::string head; // then `unit` and a comma as often as fit, then `tail`
        std::string unit;
        std::string tail;
        std::vector<std::string> extra;
        std::vector<std::string> lines; // before the refusal that counts the points, if they are counted
        bool counted;
    } cases[] = {
        {"points.geojson", R"({"type":"FeatureCollection","features":[)", feature, "]}", {}, {}, true},
        {"multipoint.geojson", R"({"type":"MultiPoint","coordinates":[)", position, "]}", {},
         {"名前のない地点が 250 個あります。「multipoint 1」のように、ファイルの名前と番号を名前にします"}, true},
        {"elements.json", R"({"version":0.6,"elements":[)", node, "]}", {}, {}, true},
        {"deep.geojson", R"({"type":"FeatureCollection","features":)", "[", "", {},
         {"JSON の入れ子が深すぎます (配列とオブジェクトは 128 段まで)"}, false},
        {"line.geojson", R"({"type":"LineString","coordinates":[)", position, "]}", {},
         {"線 1 本のほかに、書き込む地点がありません (トラックやルートの点を地点にするには --all-points)"}, false},
        // Every point of the line read, as --all-points asks, is more than memory holds: said so.
        {"line.geojson", R"({"type":"LineString","coordinates":[)", position, "]}", {"--all-points"}, {"メモリーが足りません"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + (c.extra.empty() ? "" : " " + c.extra.front()));
        std::size_t count = 0;
        {
            // Made and dropped before the run, so that the child starts without this memory.
            const std::string unit = c.unit == "[" ? c.unit : c.unit + ",";
            const std::string tail = c.unit == "[" ? c.tail : c.unit + c.tail;
            const std::string bytes = Filled(c.head, unit, tail);
            count = (bytes.size() - c.head.size() - tail.size()) / unit.size() + 1;
            Write(c.input, bytes);
        }
        std::vector<std::string> lines;
        for (const std::string& line : c.lines) lines.push_back(CliLine(dir.File(c.input), line));
        const std::string input(c.input);
        if (c.counted)
            lines.push_back(CliLine(dir.File(input.substr(0, input.find('.')) + ".PNT"),
                                    "地点が合わせて " + std::to_string(count) +
                                        " 個あります。ポイントデータファイルには 250 個までしか入りません (先頭だけを入れるには --first 250)"));
        if (c.extra.empty()) lines.push_back(NotConvertedLine(dir.File(c.input)));
        ExpectRefusedWithin(c.input, lines, c.extra);
    }
}

// The values a JSON map file can make huge: a name of 64 MiB as it is and as escapes, and
// 100,000 properties beside 100,000 points (each point's properties looked up once for the
// feature, not once a point: 100 times the file whose 10,000 of each once took a second).
TEST_F(MemoryBoundTest, ReadsHugeValuesOfAGeoJsonWithinTheBounds)
{
    const std::string tail = R"("},"geometry":{"type":"Point","coordinates":[139.7,35.6]}})";
    Write("long.geojson", Filled(R"({"type":"Feature","properties":{"name":")", "あ", tail));
    Write("escaped.geojson", Filled(R"({"type":"Feature","properties":{"name":")", "\\u6771", tail));
    for (const char* input : {"long.geojson", "escaped.geojson"}) {
        SCOPED_TRACE(input);
        ChildOptions options;
        options.memoryLimit = kMemoryBound;
        const ChildResult result = Cli({"convert", "--datum", "wgs84", "-o", dir.File("long.PNT"), dir.File(input)}, options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find("名前が 40 バイトを超えるため切り詰めます"), std::string::npos) << result.err;
        EXPECT_LT(static_cast<std::uint64_t>(result.peakKilobytes) * 1024, kMemoryBound);
        EXPECT_LT(result.seconds, kSecondsBound);
        std::printf("[ figures  ] %s: %.2f s, %ld KiB at most\n", input, result.seconds, result.peakKilobytes);
    }

    std::string properties = R"({"type":"Feature","properties":{"name":"x")";
    std::string positions;
    for (int k = 0; k < 100000; ++k) {
        properties += ",\"p" + std::to_string(k) + "\":" + std::to_string(k);
        positions += std::string(k ? "," : "") + "[139.7,35.6]";
    }
    Write("properties.geojson", properties + R"(},"geometry":{"type":"MultiPoint","coordinates":[)" + positions + "]}}");
    std::string().swap(properties);
    std::string().swap(positions);
    ExpectRefusedWithin("properties.geojson",
                        {CliLine(dir.File("properties.PNT"), "地点が合わせて 100000 個あります。ポイントデータファイルには 250 個までしか入りません "
                                                               "(先頭だけを入れるには --first 250)"),
                         NotConvertedLine(dir.File("properties.geojson"))},
                        {"--all-points"});
}

} // namespace
} // namespace tavrik::testing
