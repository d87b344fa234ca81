// Inputs built to exhaust memory, under a cap on the address space (ulimit -v): each refused
// with its message within the cap and in a few seconds, and running out of memory anyway is
// reported as such, naming the file, with nothing written.

#include <fstream>
#include <string>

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
                        {CliLine(dir.File("points.PNT"), "地点が合わせて " + std::to_string(count) +
                                                             " 個あります。ポイントデータファイルには 250 個までしか入りません "
                                                             "(先頭だけを入れるには --first 250)"),
                         NotConvertedLine(file)});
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

// Millions of track points, all read for --all-points: the reader runs out, which is said as
// such.
TEST_F(MemoryBoundTest, SaysThatMemoryRanOutNamingTheFile)
{
    Write("track.gpx", Filled("<gpx><trk><trkseg>", "<trkpt lat=\"1\" lon=\"2\"/>", "</trkseg></trk></gpx>"));
    ExpectRefusedWithin("track.gpx", {CliLine(dir.File("track.gpx"), "メモリーが足りません")}, {"--all-points"});
}

} // namespace
} // namespace tavrik::testing
