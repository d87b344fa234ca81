// Inputs built to exhaust memory, under a cap on the address space (ulimit -v): each refused
// with its message within the cap and in a few seconds, and running out of memory anyway is
// reported as such, naming the file, with nothing written, whatever the cap and wherever the
// program is when it runs out.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/text/count_text.h"
#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kInputCap = kLargestInput; // the readers' limit on an input
constexpr double kSecondsBound = 5.0;

std::string ManyAttributes()
{
    std::string text = "<gpx><wpt lat=\"1\" lon=\"2\"";
    text.reserve(kInputCap);
    for (unsigned n = 0; text.size() < kInputCap - 64; ++n) text += " a" + std::to_string(n) + "=\"\"";
    return text + "/></gpx>";
}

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
    Write("deep.gpx", FilledToTheLargestInput("<gpx>", "<e>", ""));
    Write("attributes.gpx", ManyAttributes());
    Write("deep.kml", FilledToTheLargestInput("<kml xmlns=\"http://www.opengis.net/kml/2.2\">", "<Folder>", ""));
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
    std::size_t count = 0;
    {
        const std::string gpx = FilledToTheLargestInput("<gpx>", unit, "</gpx>");
        count = (gpx.size() - 11) / unit.size();
        Write("points.gpx", gpx); // and gone before the run, whose peak would count this copy
    }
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
        const std::string bytes = FilledToTheLargestInput(head, unit, tail);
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
    std::size_t tuples = 0;
    {
        const std::string line = FilledToTheLargestInput(lineHead, tuple, lineTail);
        tuples = (line.size() - lineHead.size() - lineTail.size()) / tuple.size();
        Write("line.kml", line); // and gone before the run, whose peak would count this copy
    }
    Write("description.kml", FilledToTheLargestInput("<kml><Placemark><name>a</name><description>", "説明 ", "</description></Placemark></kml>"));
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
    const std::string gpx = FilledToTheLargestInput("<gpx>", unit, "</gpx>");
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
    // The texts go before the runs: a child starts as a copy of this process, and its peak
    // memory counts what the copy held.
    std::size_t headerCells = 0, nameCells = 0;
    {
        const std::string header = FilledToTheLargestInput("name,lat,lon", ",", "\n");
        headerCells = header.size() - 1 - std::string("name,lat,lon").size() + 3;
        Write("commas.csv", header + "a,35,139\n");
        const std::string names = FilledToTheLargestInput("lat,lon", ",店名", "\n");
        nameCells = (names.size() - 1 - std::string("lat,lon").size()) / std::string(",店名").size() + 2;
        Write("names.csv", names + "35,139\n");
    }
    Write("cell.csv", FilledToTheLargestInput("\"", "a", "\"\n"));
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
    Write("utf8.csv", FilledToTheLargestInput("name,lat,lon\r\n\"", "東京", "\",35,139\r\n"));
    Write("cp932.csv", FilledToTheLargestInput("name,lat,lon\r\n\"", "\x93\x8C\x8B\x9E", "\",35,139\r\n"));
    for (const char* input : {"utf8.csv", "cp932.csv"}) {
        SCOPED_TRACE(input);
        const std::string name(std::string(input).substr(0, std::string(input).find('.')));
        const ChildResult result = ConvertWithin(input);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, dir.File(name + ".PNT") + " に 1 地点を書き込みました\n");
        EXPECT_TRUE(Inspects(dir.File(name + ".PNT")));
    }
}

// Millions of track and line points of every reader, read for --all-points: counted, the
// refusal giving their number, and with --spread the 250 spread along them written, within the
// bounds (each file read three times then, keeping only the points written).
TEST_F(MemoryBoundTest, CountsAndSpreadsMillionsOfTrackAndLinePointsWithinTheBounds)
{
    const struct {
        const char* input;
        std::string head, unit, tail;
    } cases[] = {
        {"track.gpx", "<gpx><trk><trkseg>", "<trkpt lat=\"1\" lon=\"2\"/>", "</trkseg></trk></gpx>"},
        {"line.kml", "<kml><Placemark><LineString><coordinates>", "139.7,35.6 ", "</coordinates></LineString></Placemark></kml>"},
        {"track.kml", "<kml xmlns:gx=\"http://www.google.com/kml/ext/2.2\"><Placemark><gx:Track>", "<gx:coord>139.7 35.6 0</gx:coord>",
         "</gx:Track></Placemark></kml>"},
        {"timed.kml", "<kml xmlns:gx=\"http://www.google.com/kml/ext/2.2\"><Placemark><gx:Track>",
         "<when>2024-05-01T00:00:00Z</when><gx:coord>139.7 35.6 0</gx:coord>", "</gx:Track></Placemark></kml>"},
        {"line.geojson", R"({"type":"LineString","coordinates":[)", "[139.7,35.6],", "[139.7,35.6]]}"},
        {"lines.geojson", R"({"type":"MultiLineString","coordinates":[[)", "[139.7,35.6],", "[139.7,35.6]]]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::size_t count = 0;
        {
            // Made and dropped before the runs, so that the child starts without this memory.
            const std::string bytes = FilledToTheLargestInput(c.head, c.unit, c.tail);
            count = (bytes.size() - c.head.size() - c.tail.size()) / c.unit.size() + (c.tail.starts_with("[") ? 1 : 0);
            Write(c.input, bytes);
        }
        const std::string file = dir.File(c.input);
        ExpectRefusedWithin(c.input,
                            {CliLine(file, "地点が合わせて " + std::to_string(count) + " 個 (うちトラックとルートの点 " + std::to_string(count) +
                                               " 個) あります。ポイントデータファイルには 250 個までしか入りません (トラックとルートの点から均等に選ぶには --spread)"),
                             NotConvertedLine(file)},
                            {"--all-points"});
        const ChildResult spread = ConvertWithin(c.input, {"--all-points", "--spread", "-o", dir.File("spread.PNT")});
        EXPECT_EQ(spread.exitCode, 0) << spread.err;
        EXPECT_EQ(spread.out, dir.File("spread.PNT") + " に 250 地点を書き込みました\n");
        EXPECT_TRUE(Inspects(dir.File("spread.PNT")));
        std::filesystem::remove(dir.File("spread.PNT"));
        std::filesystem::remove(file);
    }
}

// Millions of waypoints without a name, each named after the file and its number, are as many
// places that a later point could repeat: --drop-duplicates holds each, and runs out, which is
// said as such.
TEST_F(MemoryBoundTest, SaysThatMemoryRanOutNamingTheFile)
{
    Write("unnamed.gpx", FilledToTheLargestInput("<gpx>", "<wpt lat=\"1\" lon=\"2\"/>", "</gpx>"));
    ExpectRefusedWithin("unnamed.gpx", {CliLine(dir.File("unnamed.gpx"), "メモリーが足りません"), NotConvertedLine(dir.File("unnamed.gpx"))}, {"--drop-duplicates"});
}

// `count` units made by `unit(n)`, between `head` and `tail`.
std::string Repeated(const std::string& head, std::size_t count, const std::function<std::string(std::size_t)>& unit,
                     const std::string& tail)
{
    std::string text = head;
    for (std::size_t n = 0; n < count; ++n) text += unit(n);
    return text + tail;
}

std::string Degrees(std::size_t n, double base) { return std::to_string(base + static_cast<double>(n % 5000) / 10000.0); }

// A command run under caps from below what the program needs to be loaded up to what lets it
// succeed, each a little above the last, so that memory runs out at one place after another:
// in the start, the reading, the parsers and zlib, the conversion and the writing. Every run
// either succeeds, or says that memory ran out (naming the file when one is in hand) with
// nothing written, or is refused by the system's loader before the program starts; never a
// signal, never another message.
class CapSweepTest : public MemoryBoundTest {
protected:
    struct Outcomes {
        int unloaded = 0, noMemory = 0;
        std::uint64_t succeededAt = 0; // the cap, in bytes
    };

    Outcomes Sweep(const std::vector<std::string>& arguments, const std::vector<std::string>& files,
                   const std::string& written)
    {
        Outcomes outcomes;
        const auto before = ListTree(dir.Path());
        std::vector<std::string> allowed = {std::string("tavrik-cli: ") + kNoMemory};
        for (const std::string& file : files) {
            allowed.push_back(CliLine(file, kNoMemory));
            allowed.push_back(NotConvertedLine(file));
        }
        // Fine steps near the start, where the program's own first needs lie close together;
        // wider ones above, through the reading.
        double loadedAt = 0;
        for (double cap = firstCap; cap < 1024.0 * kMiB;
             cap = loadedAt == 0 || cap < loadedAt + 2.0 * kMiB ? cap + 16.0 * 1024 : cap * 1.02) {
            ChildOptions options;
            options.memoryLimit = static_cast<std::uint64_t>(cap);
            const ChildResult result = RunChild(Command(arguments), options);
            const std::string at = std::to_string(static_cast<std::uint64_t>(cap) / 1024) + " KiB";
            EXPECT_EQ(result.termSignal, 0) << "under " << at << ": " << result.err;
            if (result.exitCode == 127 && IsTheLoaders(result.err)) {
                ++outcomes.unloaded;
                continue;
            }
            if (loadedAt == 0) {
                loadedAt = cap;
                // What loading needs is the same for every command: the next sweep starts near it.
                firstCap = std::max(firstCap, cap - 64.0 * 1024);
            }
            if (result.exitCode == 0) {
                if (!written.empty()) {
                    EXPECT_TRUE(Inspects(written)) << "under " << at;
                    std::filesystem::remove(written);
                }
                EXPECT_EQ(ListTree(dir.Path()), before) << "under " << at;
                outcomes.succeededAt = static_cast<std::uint64_t>(cap);
                return outcomes;
            }
            EXPECT_EQ(result.exitCode, 1) << "under " << at << ": " << result.err;
            const std::vector<std::string> lines = Lines(result.err);
            EXPECT_FALSE(lines.empty()) << "under " << at;
            for (const std::string& line : lines)
                EXPECT_NE(std::find(allowed.begin(), allowed.end(), line), allowed.end()) << "under " << at << ": " << line;
            EXPECT_EQ(ListTree(dir.Path()), before) << "under " << at;
            ++outcomes.noMemory;
            if (::testing::Test::HasFailure()) return outcomes;
        }
        ADD_FAILURE() << "never succeeded below 1 GiB";
        return outcomes;
    }

    static std::vector<std::string> Command(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{CliPath()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return argv;
    }

    // The system's loader, before any code of the program runs, refusing to map it.
    static bool IsTheLoaders(const std::string& err)
    {
        return err.find("error while loading shared libraries") != std::string::npos ||
               err.find("cannot allocate TLS data structures") != std::string::npos;
    }

    static constexpr const char* kNoMemory = "メモリーが足りません";
    double firstCap = 4.0 * kMiB;
};

TEST_F(CapSweepTest, EveryCommandAndReaderEitherSucceedsOrSaysMemoryRanOutWhateverTheCap)
{
    const std::string mem = WriteMem("route.mem", MakeNumberedPoints(100));
    const std::string pnt = dir.File("route.PNT");
    ASSERT_EQ(Cli({"convert", mem}).exitCode, 0);
    constexpr std::size_t kPoints = 12000; // about 1 MiB of each map format
    Write("waypoints.gpx", Repeated("<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">", kPoints, [](std::size_t n) {
        return "<wpt lat=\"" + Degrees(n, 35) + "\" lon=\"" + Degrees(n, 139) + "\"><name>地点 " + std::to_string(n) + "</name></wpt>";
    }, "</gpx>"));
    Write("track.gpx", Repeated("<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>山</name><trkseg>", kPoints,
                                [](std::size_t n) { return "<trkpt lat=\"" + Degrees(n, 35) + "\" lon=\"" + Degrees(n, 139) + "\"/>"; },
                                "</trkseg></trk></gpx>"));
    const auto placemark = [](std::size_t n) {
        return "<Placemark><name>地点 " + std::to_string(n) + "</name><Point><coordinates>" + Degrees(n, 139) + "," +
               Degrees(n, 35) + "</coordinates></Point></Placemark>";
    };
    Write("placemarks.kml", Repeated("<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>", kPoints, placemark,
                                     "</Document></kml>"));
    Write("points.csv", Repeated("name,lat,lon\n", kPoints, [](std::size_t n) {
        return "地点 " + std::to_string(n) + "," + Degrees(n, 35) + "," + Degrees(n, 139) + "\n";
    }, ""));
    const ChildResult zipped = RunChild({"/usr/bin/python3", "-c",
                                         "import sys, zipfile\n"
                                         "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                         "    z.write(sys.argv[1], 'doc.kml')\n",
                                         dir.File("placemarks.kml"), dir.File("placemarks.kmz")});
    ASSERT_EQ(zipped.exitCode, 0) << zipped.err;

    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string input, written;
    } cases[] = {
        {"convert of a memory point file", {"convert", mem, "-o", dir.File("out.PNT")}, mem, dir.File("out.PNT")},
        {"list", {"list", mem}, mem, ""},
        {"list --json", {"list", "--json", mem}, mem, ""},
        {"inspect", {"inspect", pnt}, pnt, ""},
        {"inspect --gpx", {"inspect", "--gpx", "--datum", "wgs84", pnt}, pnt, ""},
        {"GPX waypoints", {"convert", "--datum", "tokyo", "--first", "250", dir.File("waypoints.gpx")},
         dir.File("waypoints.gpx"), dir.File("waypoints.PNT")},
        {"GPX track, --all-points --spread", {"convert", "--datum", "tokyo", "--all-points", "--spread", dir.File("track.gpx")},
         dir.File("track.gpx"), dir.File("track.PNT")},
        {"KML", {"convert", "--datum", "wgs84", "--first", "250", dir.File("placemarks.kml")}, dir.File("placemarks.kml"),
         dir.File("placemarks.PNT")},
        {"KMZ", {"convert", "--datum", "wgs84", "--first", "250", dir.File("placemarks.kmz")}, dir.File("placemarks.kmz"),
         dir.File("placemarks.PNT")},
        {"CSV", {"convert", "--datum", "wgs84", "--first", "250", dir.File("points.csv")}, dir.File("points.csv"),
         dir.File("points.PNT")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> files = {c.input, c.written};
        const Outcomes outcomes = Sweep(c.arguments, files, c.written);
        EXPECT_GT(outcomes.noMemory, 0);
        std::printf("[ figures  ] %s: %d caps refused by the loader, %d out of memory, succeeded at %llu KiB\n", c.what,
                    outcomes.unloaded, outcomes.noMemory, static_cast<unsigned long long>(outcomes.succeededAt / 1024));
        if (::testing::Test::HasFailure()) break;
    }
}

// The JSON reader on its own cursor, as the sweep above: a JSON library that built the whole
// document ended the program here, its destructor asking for memory to take a large one apart.
TEST_F(CapSweepTest, GeoJsonEitherSucceedsOrSaysMemoryRanOutWhateverTheCap)
{
    Write("points.geojson", Repeated("{\"type\":\"FeatureCollection\",\"features\":[", 12000, [](std::size_t n) {
        return std::string(n == 0 ? "" : ",") + "{\"type\":\"Feature\",\"properties\":{\"name\":\"地点 " + std::to_string(n) +
               "\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[" + Degrees(n, 139) + "," + Degrees(n, 35) + "]}}";
    }, "]}"));
    const std::string input = dir.File("points.geojson");
    const Outcomes outcomes =
        Sweep({"convert", "--datum", "wgs84", "--first", "250", input}, {input, dir.File("points.PNT")}, dir.File("points.PNT"));
    EXPECT_GT(outcomes.noMemory, 0);
    std::printf("[ figures  ] GeoJSON: %d caps refused by the loader, %d out of memory, succeeded at %llu KiB\n",
                outcomes.unloaded, outcomes.noMemory, static_cast<unsigned long long>(outcomes.succeededAt / 1024));
}

// One input running out of memory stops neither the command nor the inputs after it: what it
// held is given back, and the next is converted.
TEST_F(MemoryBoundTest, TheInputsAfterOneThatRanOutOfMemoryAreStillConverted)
{
    Write("unnamed.gpx", FilledToTheLargestInput("<gpx>", "<wpt lat=\"35\" lon=\"139\"/>", "</gpx>"));
    const std::string small = WriteMem("small.mem", MakeNumberedPoints(3));
    ChildOptions options;
    options.memoryLimit = kMemoryBound;
    const ChildResult result = Cli({"convert", "--datum", "wgs84", "--drop-duplicates", dir.File("unnamed.gpx"), small}, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Lines(result.err), (std::vector{CliLine(dir.File("unnamed.gpx"), "メモリーが足りません"),
                                             NotConvertedLine(dir.File("unnamed.gpx"))}));
    EXPECT_EQ(Lines(result.out), std::vector<std::string>{dir.File("small.PNT") + " に 3 地点を書き込みました"});
    EXPECT_TRUE(Inspects(dir.File("small.PNT")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("unnamed.PNT")));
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + (c.extra.empty() ? "" : " " + c.extra.front()));
        std::size_t count = 0;
        {
            // Made and dropped before the run, so that the child starts without this memory.
            const std::string unit = c.unit == "[" ? c.unit : c.unit + ",";
            const std::string tail = c.unit == "[" ? c.tail : c.unit + c.tail;
            const std::string bytes = FilledToTheLargestInput(c.head, unit, tail);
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
        lines.push_back(NotConvertedLine(dir.File(c.input)));
        ExpectRefusedWithin(c.input, lines, c.extra);
    }
}

// The values a JSON map file can make huge: a name of 64 MiB as it is and as escapes, and
// 100,000 properties beside 100,000 points (each point's properties looked up once for the
// feature, not once a point: 100 times the file whose 10,000 of each once took a second).
TEST_F(MemoryBoundTest, ReadsHugeValuesOfAGeoJsonWithinTheBounds)
{
    const std::string tail = R"("},"geometry":{"type":"Point","coordinates":[139.7,35.6]}})";
    Write("long.geojson", FilledToTheLargestInput(R"({"type":"Feature","properties":{"name":")", "あ", tail));
    Write("escaped.geojson", FilledToTheLargestInput(R"({"type":"Feature","properties":{"name":")", "\\u6771", tail));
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
