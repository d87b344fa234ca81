// The desktop program as a real process under a write fault (a file-size limit with SIGXFSZ
// at its default action) and under a cap on its memory: the program must report the failed
// write or the memory that ran out and stay open, not die.

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/pnt/point_data_file.h"
#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {
namespace {

class DesktopFaultTest : public CliFaultTest {};

TEST_F(DesktopFaultTest, WriteCutShortByTheFileSizeLimitIsReportedAndTheWindowStaysOpen)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string input = WriteMem("route.mem", MakeNumberedPoints(100));
    const std::string output = dir.File("route.PNT");
    // An earlier output, made by the command-line tool.
    ASSERT_EQ(Cli({"convert", WriteMem("earlier.mem", MakeNumberedPoints(5)), "-o", output}).exitCode, 0);
    const Bytes previous = ReadFileBytes(output);

    ChildOptions limited;
    limited.fileSizeLimit = 4096;
    const ChildResult result = RunChild({TAVRIK_DESKTOP_PROBE_PATH, input}, limited);
    EXPECT_EQ(FaultReport(result), "");
    EXPECT_EQ(result.termSignal, 0) << "the program died of a signal";
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(Lines(result.out),
              (std::vector<std::string>{"message: " + NoRoomText(output), "window still open"}));
    EXPECT_EQ(ReadFileBytes(output), previous);
    EXPECT_EQ(LeftoverTemporaries(dir.Path()), std::vector<std::string>{});
}

// The dialog of map files opened on one map file under a cap on its address space: what its
// start on a file of one point took, plus the bound on the memory of a run (the cap is the
// bound: resident memory, which the figures print, also counts pages of the start's own
// libraries touched only later). The program must show the file's points or say that memory
// ran out, naming the file, and never die; after that, a file dropped on the dialog is still
// read and shown.
class DesktopMemoryTest : public DesktopFaultTest {
protected:
    void SetUp() override
    {
        if (kAddressSanitizer) GTEST_SKIP() << "a program built with AddressSanitizer cannot run under ulimit -v";
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // The C library gives each thread (Qt draws on one of its own) 64 MiB of address space
        // to allocate from, hardly any of it used: with one arena for all, the address space
        // the cap counts is close to the memory the program uses.
        ::setenv("MALLOC_ARENA_MAX", "1", 1);
        onePoint = dir.File("one.gpx");
        WriteFileBytes(onePoint, Bytes(kOnePoint.begin(), kOnePoint.end()));
        const ChildResult start = RunChild({TAVRIK_DESKTOP_MEMORY_PROBE_PATH, onePoint});
        ASSERT_EQ(start.exitCode, 0) << start.out << start.err;
        const std::vector<std::string> lines = Lines(start.out);
        ASSERT_EQ(lines.size(), 3u) << start.out;
        EXPECT_EQ(lines[0], "summary: " + kOnePointShown);
        EXPECT_EQ(lines[1], "question: 変換していない地点が 1 個あります。閉じてもよろしいですか?");
        startAddressSpace = std::stoull(lines[2].substr(lines[2].find(": ") + 2)) * 1024;
        std::printf("[ figures  ] the start on one point: %s\n", lines[2].c_str());
        startResident = static_cast<std::uint64_t>(start.peakKilobytes) * 1024;
    }

    // What the user saw of the program opened on `input` under the cap, the one-point file
    // dropped on the dialog afterwards: the messages, and the dialog's summary at each look.
    struct Seen {
        std::vector<std::string> messages, summaries;
    };

    // Every message is that memory ran out, naming the input or its output; the program ends
    // as the user closes it, having written nothing.
    Seen RunUnderTheCap(const std::string& input)
    {
        const auto before = ListTree(dir.Path());
        ChildOptions options;
        options.memoryLimit = startAddressSpace + kMemoryBound;
        ::setenv("TAVRIK_PROBE_DROP", onePoint.c_str(), 1);
        const ChildResult result = RunChild({TAVRIK_DESKTOP_MEMORY_PROBE_PATH, input}, options);
        ::unsetenv("TAVRIK_PROBE_DROP");
        EXPECT_EQ(result.termSignal, 0) << "the program died of a signal: " << result.err;
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        const std::string output = (std::filesystem::path(input).parent_path() / std::filesystem::path(input).stem()).string() + ".PNT";
        const std::vector<std::string> lines = Lines(result.out);
        Seen seen;
        std::string peak;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (lines[k].starts_with("message: ")) {
                seen.messages.push_back(lines[k].substr(9) + (k + 1 < lines.size() ? "\n" + lines[k + 1] : ""));
                EXPECT_TRUE(seen.messages.back() == input + "\n    メモリーが足りません" ||
                            seen.messages.back() == output + "\n    メモリーが足りません")
                    << seen.messages.back();
                ++k;
            } else if (lines[k].starts_with("summary: ")) {
                seen.summaries.push_back(lines[k].substr(9));
            } else if (lines[k].starts_with("question: ")) {
                // Closing with points in the list asks first.
                EXPECT_THAT(lines[k], ::testing::StartsWith("question: 変換していない地点が ")) << lines[k];
            } else if (lines[k].starts_with("peak address space: ")) {
                peak = lines[k];
            } else {
                ADD_FAILURE() << lines[k];
            }
        }
        EXPECT_EQ(seen.summaries.size(), 2u) << result.out;
        EXPECT_FALSE(peak.empty()) << result.out;
        EXPECT_EQ(ListTree(dir.Path()), before);
        std::printf("[ figures  ] %s: %zu messages that memory ran out; %ld KiB resident at most, %llu KiB at the start "
                    "with one point; %s\n",
                    std::filesystem::path(input).filename().c_str(), seen.messages.size(), result.peakKilobytes,
                    static_cast<unsigned long long>(startResident / 1024), peak.c_str());
        return seen;
    }

    // A file of the largest size is shown as the window holds it: the points it lists (a
    // thousand, checked, more than a file takes) and the count of the rest, never a row per
    // point; the file dropped afterwards is read and shown with them.
    void ExpectShownWithTheCountOfTheRest(const std::string& input)
    {
        const Seen seen = RunUnderTheCap(input);
        EXPECT_TRUE(seen.messages.empty());
        ASSERT_EQ(seen.summaries.size(), 2u);
        EXPECT_THAT(seen.summaries[0], ::testing::StartsWith("1000 / 250 地点 (除外 "));
        EXPECT_THAT(seen.summaries[1], ::testing::StartsWith("1001 / 250 地点 (除外 "));
    }

    void TearDown() override { ::unsetenv("MALLOC_ARENA_MAX"); }

    static constexpr std::string_view kOnePoint =
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"35.1\" lon=\"139.1\"><name>one</name></wpt></gpx>";
    inline static const std::string kOnePointShown = "1 / 250 地点、注意 0 件";
    std::string onePoint;
    std::uint64_t startAddressSpace = 0;
    std::uint64_t startResident = 0;
};

TEST_F(DesktopMemoryTest, AMapFileOfTheLargestSizeIsListedAsFarAsItFitsWithTheCountOfTheRest)
{
    const struct {
        const char* name;
        std::string head, unit, tail;
    } cases[] = {
        {"waypoints.gpx", "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">",
         "<wpt lat=\"35.1234\" lon=\"139.1234\"><name>P</name></wpt>", "</gpx>"},
        {"points.csv", "name,lat,lon\n", "P,35.1234,139.1234\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = dir.File(c.name);
        // Written from a scope of its own: a child starts as a copy of this process, and its
        // peak memory counts what the copy held.
        std::ofstream(input, std::ios::binary) << FilledToTheLargestInput(c.head, c.unit, c.tail);
        ExpectShownWithTheCountOfTheRest(input);
        std::filesystem::remove(input);
    }
}

// A file whose points the reading holds, but not the list of them as well: running out while
// the rows go into the list (inside the toolkit, which does not survive running out itself)
// is told, and the drawing of the dialog that follows, on as little memory, still ends.
TEST_F(DesktopMemoryTest, AListOfPointsTooLongForMemoryIsToldAndTheDialogIsStillDrawn)
{
    const std::string input = dir.File("waypoints.gpx");
    {
        std::ofstream file(input, std::ios::binary);
        file << "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">";
        for (int n = 0; n < 100000; ++n) file << "<wpt lat=\"35.1234\" lon=\"139.1234\"><name>P</name></wpt>";
        file << "</gpx>";
    }
    RunUnderTheCap(input);
}

// A JSON library that built the whole document, some 15 times the file, ended the program
// here, its destructor asking for memory to take the document apart.
TEST_F(DesktopMemoryTest, AGeoJsonOfTheLargestSizeIsListedAsFarAsItFitsWithTheCountOfTheRest)
{
    const std::string input = dir.File("points.geojson");
    {
        std::string text = FilledToTheLargestInput(
            "{\"type\":\"FeatureCollection\",\"features\":[",
            "{\"type\":\"Feature\",\"properties\":{\"name\":\"P\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[139.1,35.1]}},",
            "");
        text.back() = ']';
        std::ofstream(input, std::ios::binary) << text << '}';
    }
    ExpectShownWithTheCountOfTheRest(input);
}

} // namespace
} // namespace tavrik::testing
