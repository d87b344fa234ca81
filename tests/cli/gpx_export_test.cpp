// list --gpx and inspect --gpx, read back by independent tools: gpsbabel as a GPX reader,
// xmllint for well-formed XML and the GPX 1.1 structure, cs2cs for the Tokyo datum shift.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/formats/big_endian.h"
#include "core/formats/pnt/point_data_file.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/pnt_expectations.h"
#include "tests/support/command_output.h"
#include "tests/support/cs2cs_shift.h"
#include "tests/support/csv_table.h"
#include "tests/support/lock_holder.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::CsvTable;
using testing::GeoPosition;
using testing::Lines;
using testing::LongitudeDifference;
using testing::RunCli;

using Bytes = std::vector<std::uint8_t>;

// gpsbabel writes 6 decimals, so a reading is within 5e-7 degree of what the file holds.
constexpr double kToleranceDegrees = 1e-6;

// A coordinate as degrees, minutes, seconds and 250ths of a second.
struct Dms {
    std::uint32_t degrees;
    std::uint32_t minutes;
    std::uint32_t seconds;
    // Counts 250ths, so it runs from 0 to 249; 125 is half a second.
    std::uint8_t fraction;

    std::uint32_t Stored() const
    {
        // Whole seconds and the fraction are passed on separately: 139 degrees 44 minutes 43
        // seconds is (139 * 60 + 44) * 60 + 43 = 503083 seconds, with fraction 125.
        return testing::StoredCoordinate((degrees * 60 + minutes) * 60 + seconds, fraction);
    }
    // The same coordinate as a decimal number, worked out without the program: 35 degrees 39
    // minutes 31 1/250 seconds is 35 + 0.65 + 31.004 / 3600, about 35.658612222.
    double Degrees() const { return degrees + minutes / 60.0 + (seconds + fraction / 250.0) / 3600.0; }
};

// One point in both encodings: the CP932 bytes go into the .mem image, and the UTF-8 text is what
// the GPX document has to show for them.
struct MapPoint {
    std::string cp932Name;
    std::string utf8Name;
    Dms first;  // the longitude
    Dms second; // the latitude
};

// Tokyo datum positions across Japan, with names that need XML escaping and CSV quoting.
const std::vector<MapPoint> kMapPoints = {
    {"\x93\x8C\x8B\x9E\x83\x5E\x83\x8F\x81\x5B", "東京タワー", {139, 44, 43, 125}, {35, 39, 31, 1}},
    {"A&B <C> \"q\" 'a'", "A&B <C> \"q\" 'a'", {141, 21, 0, 0}, {43, 3, 51, 0}},
    {"\x93\xDF\x94\x65", "那覇", {127, 40, 51, 60}, {26, 12, 44, 160}},
    {"Wakkanai, \x92\x74\x93\xE0", "Wakkanai, 稚内", {141, 40, 23, 40}, {45, 24, 56, 249}},
};

// The image keeps the order of kMapPoints. The expectations are matched to the output by index, so
// this order must not change on the way.
Bytes MapPointsImage()
{
    std::vector<testing::MemPoint> points;
    for (const MapPoint& p : kMapPoints) points.push_back({p.cp932Name, p.first.Stored(), p.second.Stored(), true});
    return testing::MakeMemImage(points);
}

// What a GPX reader should find: a name and the position as the file stores it, before any
// datum shift.
struct ExpectedPoint {
    std::string name;
    GeoPosition stored;
};

// Expectations for the list command, computed from the table above and not from the image.
// GeoPosition takes the latitude first, so the second coordinate comes before the first.
std::vector<ExpectedPoint> MemExpectations()
{
    std::vector<ExpectedPoint> expected;
    for (const MapPoint& p : kMapPoints) expected.push_back({p.utf8Name, {p.second.Degrees(), p.first.Degrees()}});
    return expected;
}

// The positions of a point data file's records in use, read from its bytes.
std::vector<ExpectedPoint> PntExpectations(const Bytes& file)
{
    // The number of records comes from kMapPoints, not from the file: record i is taken to hold
    // point i, and the file must be long enough for that many records. Positions are read from the
    // bytes because the format's finer units round the original 250ths of a second.
    std::vector<ExpectedPoint> expected;
    for (std::size_t i = 0; i < kMapPoints.size(); ++i) {
        const std::uint8_t* record = file.data() + kPntHeaderSize + i * kPntRecordSize;
        // A coordinate is stored in units of 1/2048 second, so one degree is 3600 * 2048 = 7372800
        // units.
        const double fineCountsPerDegree = 2048.0 * 3600.0;
        expected.push_back({kMapPoints[i].utf8Name,
                            {LoadBigEndian32(record + kPntCoord2Offset) / fineCountsPerDegree,
                             LoadBigEndian32(record + kPntCoord1Offset) / fineCountsPerDegree}});
    }
    return expected;
}

// A fatal assertion returns from this function alone, not from the test. Callers therefore wrap
// the call in ASSERT_NO_FATAL_FAILURE, or they would go on without the program.
void RequireProgram(const char* program, const char* package)
{
    ASSERT_TRUE(testing::HasProgram(program))
        << program << " was not found on the PATH; it comes with the Debian package " << package
        << " (scripts/install-deps.sh installs it)";
}

// gpsbabel's reading of a GPX file as a table. A time without zone is read as UTC; printed in
// UTC it comes back as written.
void ReadWithGpsbabel(const std::string& gpxPath, CsvTable& table)
{
    ASSERT_NO_FATAL_FAILURE(RequireProgram("gpsbabel", "gpsbabel"));
    // "-F -" sends the table to standard output, which is where r.output gets it from. The path is
    // quoted because the command is a single string for the shell.
    const testing::CommandResult r =
        testing::RunCommand("TZ=UTC gpsbabel -i gpx -f " + testing::ShellQuote(gpxPath) + " -o unicsv -F -");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    table = testing::ParseCsv(r.output);
    // A missing title would give an index outside the rows, so these three columns are checked
    // here and callers may use them directly. Other columns need a check of their own.
    for (const char* title : {"Latitude", "Longitude", "Name"})
        ASSERT_LT(table.Column(title), table.header.size()) << "no column " << title << " in\n" << r.output;
    // With every row as long as the header, a column index that is valid for the header is valid
    // for each row too.
    for (const auto& row : table.rows) ASSERT_EQ(row.size(), table.header.size()) << r.output;
}

// One parameter of the round-trip tests; both strings go to the command line as they are.
struct GpxRun {
    const char* command; // "list" or "inspect"
    const char* datum;   // "tokyo" or "wgs84"
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in its
// reports.
void PrintTo(const GpxRun& run, std::ostream* os) { *os << run.command << " --datum " << run.datum; }

class GpxRoundTripTest : public ::testing::TestWithParam<GpxRun> {
protected:
    void SetUp() override
    {
        testing::WriteFileBytes(dir.File("route.mem"), MapPointsImage());
        // Made a std::string so that the text is compared and not the two pointers.
        if (std::string(GetParam().command) == "list") {
            input = "route.mem";
            expected = MemExpectations();
        } else {
            // An icon and a voice other than the defaults, so that the values found later in the
            // GPX document must come from the record. The test looks for "icon 12" and "怪獣".
            const testing::CliResult converted =
                RunCli({"convert", "--icon", "12", "--voice", "怪獣", "route.mem"}, dir.Path());
            // A fatal failure in SetUp keeps the test body from running, so the tests do not meet
            // a missing route.PNT.
            ASSERT_EQ(converted.exitCode, 0) << converted.err;
            input = "route.PNT";
            pnt = testing::ReadFileBytes(dir.File("route.PNT"));
            expected = PntExpectations(pnt);
        }
    }

    bool IsInspect() const { return input == "route.PNT"; }

    testing::CTempDir dir;
    // Relative to the temporary folder, which is the working directory of each run.
    std::string input;
    // Filled for inspect runs and empty for list runs, so it may be indexed only after
    // IsInspect().
    Bytes pnt;
    std::vector<ExpectedPoint> expected;
};

// The document goes to standard output, is saved to a file and read back by gpsbabel. Row i is
// then compared with expected point i, which checks the order as well as the values.
TEST_P(GpxRoundTripTest, GpsbabelReadsBackEveryPointWithItsNameAndPosition)
{
    const testing::CliResult result = RunCli({GetParam().command, "--gpx", "--datum", GetParam().datum, input}, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    testing::WriteFileBytes(dir.File("out.gpx"), Bytes(result.out.begin(), result.out.end()));

    CsvTable table;
    ASSERT_NO_FATAL_FAILURE(ReadWithGpsbabel(dir.File("out.gpx"), table));
    // Fatal, because the loop below uses one index for the rows, the expectations and the
    // positions.
    ASSERT_EQ(table.rows.size(), expected.size()) << result.out;

    // The first coordinate is the longitude, the second the latitude; the Tokyo datum is
    // shifted to WGS 84 as PROJ shifts it, WGS 84 written as stored.
    std::vector<GeoPosition> positions;
    for (const ExpectedPoint& p : expected) positions.push_back(p.stored);
    // The expected shift comes from PROJ and not from the program's own formula, so an error in
    // that formula cannot hide in the expectation. For wgs84 the stored positions are kept
    // unchanged.
    if (std::string(GetParam().datum) == "tokyo") {
        const testing::Cs2csRun proj = testing::ShiftTokyoToWgs84WithCs2cs(positions);
        ASSERT_TRUE(proj.failure.empty()) << proj.failure;
        positions = proj.results;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const std::vector<std::string>& row = table.rows[i];
        EXPECT_EQ(row[table.Column("Name")], expected[i].name);
        EXPECT_NEAR(std::strtod(row[table.Column("Latitude")].c_str(), nullptr), positions[i].lat, kToleranceDegrees);
        EXPECT_LE(LongitudeDifference(std::strtod(row[table.Column("Longitude")].c_str(), nullptr), positions[i].lon),
                  kToleranceDegrees);
        // The checks below read the point data record, which a list run does not have.
        if (!IsInspect()) continue;
        // The record's date and time as it gives them, its icon and its voice.
        const std::uint8_t* record = pnt.data() + kPntHeaderSize + i * kPntRecordSize;
        char date[16];
        char time[16];
        // The year byte counts from 2000, so the bytes 6, 2, 10 give "2006/02/10", the form in
        // which gpsbabel prints dates.
        std::snprintf(date, sizeof date, "%04d/%02d/%02d", 2000 + record[kPntDateOffset], record[kPntDateOffset + 1],
                      record[kPntDateOffset + 2]);
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", record[kPntTimeOffset], record[kPntTimeOffset + 1],
                      record[kPntTimeOffset + 2]);
        // ReadWithGpsbabel does not ask for these columns. A missing one has an index of at least
        // the header's size, so comparing the largest of the four covers them all.
        ASSERT_LT(std::max({table.Column("Date"), table.Column("Time"), table.Column("Symbol"),
                            table.Column("Description")}),
                  table.header.size());
        EXPECT_EQ(row[table.Column("Date")], date);
        EXPECT_EQ(row[table.Column("Time")], time);
        EXPECT_EQ(row[table.Column("Symbol")], "icon 12");
        EXPECT_EQ(row[table.Column("Description")], "怪獣");
    }
}

TEST_P(GpxRoundTripTest, WritesWellFormedGpx11InItsElementOrder)
{
    ASSERT_NO_FATAL_FAILURE(RequireProgram("xmllint", "libxml2-utils"));
    const testing::CliResult result = RunCli({GetParam().command, "--gpx", "--datum", GetParam().datum, input}, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    testing::WriteFileBytes(dir.File("out.gpx"), Bytes(result.out.begin(), result.out.end()));
    const std::string file = testing::ShellQuote(dir.File("out.gpx"));

    // Well-formedness is checked on its own first, so that a syntax error is told apart from a
    // broken structure. The error stream is merged in so that complaints appear in the output,
    // which has to be empty.
    const testing::CommandResult wellFormed = testing::RunCommand("xmllint --noout " + file + " 2>&1");
    EXPECT_EQ(wellFormed.exitCode, 0) << wellFormed.output;
    EXPECT_EQ(wellFormed.output, "");
    // The subset of the GPX 1.1 schema: its namespace, the waypoint children in its sequence,
    // the coordinate ranges.
    const testing::CommandResult valid = testing::RunCommand(
        "xmllint --noout --schema " + testing::ShellQuote(TAVRIK_GPX_SUBSET_XSD) + " " + file + " 2>&1");
    // Only the exit code counts here, since xmllint prints a line even when the document is valid.
    EXPECT_EQ(valid.exitCode, 0) << valid.output;
}

// Each of the two tests runs for the four pairs of command and datum, which makes eight runs.
INSTANTIATE_TEST_SUITE_P(BothFileKindsBothDatums, GpxRoundTripTest,
                         ::testing::Values(GpxRun{"list", "tokyo"}, GpxRun{"list", "wgs84"}, GpxRun{"inspect", "tokyo"},
                                           GpxRun{"inspect", "wgs84"}));

// Two records made by the writer at fixed times: a voice of the table, then a voice code of
// no row with a leap day.
Bytes TimedPointData()
{
    // The second record has the highest icon number, 180, and a voice code that the export can
    // show only as the number 0x1234.
    const testing::WrittenRecord records[] = {
        {"A&B", 12, 0x8081, "139.44.43.500", " 35.39.31.004", {2006, 2, 10, 12, 34, 56}},
        {"\x93\xDF\x94\x65", 180, 0x1234, "127.40.51.240", " 26.12.44.640", {2024, 2, 29, 0, 0, 1}},
    };
    return testing::WritePointData(records);
}

TEST(GpxExportTest, InspectWritesEachRecordsTimeIconAndVoice)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("timed.PNT"), TimedPointData());
    const testing::CliResult result =
        RunCli({"inspect", "--gpx", "--datum", "wgs84", "--time-zone", "+09:00", "timed.PNT"}, dir.Path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // Local time as the record gives it, with the offset of its zone; the second coordinate as lat.
    EXPECT_EQ(result.out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<gpx version=\"1.1\" creator=\"Tavrik\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                          "  <wpt lat=\"35.658612196\" lon=\"139.745416667\">\n"
                          "    <time>2006-02-10T12:34:56+09:00</time>\n"
                          "    <name>A&amp;B</name>\n"
                          "    <desc>怪獣</desc>\n"
                          "    <sym>icon 12</sym>\n"
                          "  </wpt>\n"
                          "  <wpt lat=\"26.212400038\" lon=\"127.680900065\">\n"
                          "    <time>2024-02-29T00:00:01+09:00</time>\n"
                          "    <name>那覇</name>\n"
                          "    <desc>0x1234</desc>\n"
                          "    <sym>icon 180</sym>\n"
                          "  </wpt>\n"
                          "</gpx>\n");
}

// Records 1 and 3 hold positions off the globe: a latitude of 139.7 degrees (the axes of
// another program's file) and both coordinates out of range.
TEST(GpxExportTest, ReportsAndLeavesOutPointsOffTheGlobe)
{
    testing::CTempDir dir;
    // The position in this list is the record number in the messages. "swapped" has 139 degrees 42
    // minutes as its latitude, 139.7 and so over 90, while its longitude of about 35.7 is valid.
    // "far" breaks both limits with 100.5 and 200.
    const std::vector<testing::MemPoint> points = {
        {"kept 0", Dms{139, 44, 43, 125}.Stored(), Dms{35, 39, 31, 1}.Stored(), true},
        {"swapped", Dms{35, 41, 0, 0}.Stored(), Dms{139, 42, 0, 0}.Stored(), true},
        {"kept 2", Dms{141, 21, 0, 0}.Stored(), Dms{43, 3, 51, 0}.Stored(), true},
        {"far", Dms{200, 0, 0, 0}.Stored(), Dms{100, 30, 0, 0}.Stored(), true},
    };
    testing::WriteFileBytes(dir.File("odd.mem"), testing::MakeMemImage(points));
    // Conversion accepts these points without complaint; the range check belongs to the GPX
    // export.
    ASSERT_EQ(RunCli({"convert", "odd.mem"}, dir.Path()).exitCode, 0);

    for (const char* input : {"odd.mem", "odd.PNT"}) {
        for (const char* datum : {"tokyo", "wgs84"}) {
            SCOPED_TRACE(std::string(input) + " --datum " + datum);
            const std::string command = std::string(input) == "odd.mem" ? "list" : "inspect";
            const testing::CliResult result = RunCli({command, "--gpx", "--datum", datum, input}, dir.Path());
            // The exit code is 1 although a usable document with the other points is written, so a
            // script can tell that something was left out.
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(Lines(result.err),
                      (std::vector<std::string>{
                          "tavrik-cli: " + std::string(input) + ": レコード 1 を書き出しません: 緯度 (座標 2) 139.7000000 度が ±90 度の範囲外です",
                          "tavrik-cli: " + std::string(input) + ": レコード 3 を書き出しません: 緯度 (座標 2) 100.5000000 度が ±90 度の範囲外、"
                          "経度 (座標 1) 200.0000000 度が ±180 度の範囲外です"}));
            testing::WriteFileBytes(dir.File("out.gpx"), Bytes(result.out.begin(), result.out.end()));
            CsvTable table;
            ASSERT_NO_FATAL_FAILURE(ReadWithGpsbabel(dir.File("out.gpx"), table));
            // The names checked below show that records 0 and 2 stayed, in their order.
            ASSERT_EQ(table.rows.size(), 2u) << result.out;
            EXPECT_EQ(table.rows[0][table.Column("Name")], "kept 0");
            EXPECT_EQ(table.rows[1][table.Column("Name")], "kept 2");
        }
    }
}

TEST(GpxExportTest, InspectReportsTheChecksProblemsBesideTheDocument)
{
    testing::CTempDir dir;
    Bytes file = TimedPointData();
    // Flips the lowest bit of the last checksum byte of record 1, the second one. Its name and
    // position stay as they were, so the checksum is the only thing that no longer fits.
    file[kPntHeaderSize + kPntRecordSize + kPntChecksumOffset + 3] ^= 0x01;
    testing::WriteFileBytes(dir.File("bad.PNT"), file);
    const testing::CliResult bad = RunCli({"inspect", "--gpx", "--datum", "wgs84", "bad.PNT"}, dir.Path());
    EXPECT_EQ(bad.exitCode, 1);
    const std::vector<std::string> errLines = Lines(bad.err);
    ASSERT_EQ(errLines.size(), 1u) << bad.err;
    // rfind with position 0 tests whether the line starts with this text; the rest of the message
    // is left open.
    EXPECT_EQ(errLines[0].rfind("tavrik-cli: bad.PNT: レコード 1、チェックサム (オフセット 160〜163): ", 0), 0u) << bad.err;
    // The points are still there to be seen.
    EXPECT_NE(bad.out.find("<name>A&amp;B</name>"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("<name>那覇</name>"), std::string::npos) << bad.out;

    // A file of another size holds no records to write.
    testing::WriteFileBytes(dir.File("short.PNT"), Bytes(file.begin(), file.end() - 1));
    // The changed checksum is still in these bytes, but the size is the one problem reported, and
    // standard output stays empty without even an XML header.
    const testing::CliResult shortFile = RunCli({"inspect", "--gpx", "--datum", "wgs84", "short.PNT"}, dir.Path());
    EXPECT_EQ(shortFile.exitCode, 1);
    EXPECT_EQ(shortFile.out, "");
    EXPECT_EQ(shortFile.err,
              "tavrik-cli: short.PNT: ファイルの大きさ: 64047 バイトです (64048 バイトでなければなりません)\n");
}

// -o goes through the safe writer: an existing file is replaced whole and nothing else is left
// in the folder; a file that cannot be written is reported by name with the core's message and
// kept.
TEST(GpxExportTest, WritesTheOutputFileSafely)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("route.mem"), MapPointsImage());
    ASSERT_EQ(RunCli({"convert", "route.mem"}, dir.Path()).exitCode, 0);
    ASSERT_EQ(::mkdir(dir.File("folder.gpx").c_str(), 0755), 0);
    const Bytes heldContent = {'h', 'e', 'l', 'd'};
    testing::WriteFileBytes(dir.File("held.gpx"), heldContent);
    // Held across the whole loop, so both commands meet the locked file.
    testing::CLockHolder otherProgram(dir.File("held.gpx"));

    for (const char* input : {"route.mem", "route.PNT"}) {
        SCOPED_TRACE(input);
        const std::string command = std::string(input) == "route.mem" ? "list" : "inspect";
        // The document on standard output is the reference for the one written with -o.
        const testing::CliResult toStdout = RunCli({command, "--gpx", "--datum", "tokyo", input}, dir.Path());
        ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;

        // Put back in each round. If the old file were overwritten in place without being cut, the
        // remaining 'x' bytes would show in the comparison with toStdout.
        testing::WriteFileBytes(dir.File("out.gpx"), Bytes(5000, 'x')); // longer than the document
        const testing::CliResult replaced = RunCli({command, "--gpx", "--datum", "tokyo", "-o", "out.gpx", input}, dir.Path());
        EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
        EXPECT_EQ(replaced.err, "");
        EXPECT_EQ(replaced.out, "out.gpx に 4 地点を書き出しました\n");
        const Bytes written = testing::ReadFileBytes(dir.File("out.gpx"));
        EXPECT_EQ(std::string(written.begin(), written.end()), toStdout.out);
        // route.PNT comes from the conversion above. A temporary file left by the writer would
        // appear as an extra entry.
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"folder.gpx", "held.gpx", "out.gpx", "route.PNT", "route.mem"}));

        const struct {
            const char* path;
            const char* message;
        } failures[] = {
            {"gone/out.gpx", "書き込みに失敗しました。"},
            {"folder.gpx", "ファイル アクセス禁止"},
            {"held.gpx", "ファイルの共有違反です"},
        };
        // Standard output has to stay empty in each case: neither the count of written points nor
        // the document itself may appear when the file could not be written.
        for (const auto& f : failures) {
            SCOPED_TRACE(f.path);
            const testing::CliResult failed = RunCli({command, "--gpx", "--datum", "wgs84", "-o", f.path, input}, dir.Path());
            EXPECT_EQ(failed.exitCode, 1);
            EXPECT_EQ(failed.out, "");
            EXPECT_EQ(failed.err, std::string("tavrik-cli: ") + f.path + ": " + f.message + "\n");
        }
        EXPECT_EQ(testing::ReadFileBytes(dir.File("held.gpx")), heldContent);
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"folder.gpx", "held.gpx", "out.gpx", "route.PNT", "route.mem"}));
    }
}

// The document never replaces the file it was made from, whatever name -o gives that file.
TEST(GpxExportTest, RefusesAnOutputFileThatIsTheInputItself)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("route.mem"), MapPointsImage());
    ASSERT_EQ(RunCli({"convert", "route.mem"}, dir.Path()).exitCode, 0);
    ASSERT_EQ(::symlink("route.mem", dir.File("mem-link.gpx").c_str()), 0);
    ASSERT_EQ(::link(dir.File("route.PNT").c_str(), dir.File("pnt-link.gpx").c_str()), 0);
    const Bytes mem = testing::ReadFileBytes(dir.File("route.mem"));
    const Bytes pnt = testing::ReadFileBytes(dir.File("route.PNT"));

    const struct {
        const char* command;
        const char* input;
        const char* output;
        int exitCode; // the input's own name is a point file's, refused as such from the command line
    } cases[] = {
        {"list", "route.mem", "route.mem", 2},
        {"list", "route.mem", "mem-link.gpx", 1},
        {"inspect", "route.PNT", "route.PNT", 2},
        {"inspect", "route.PNT", "pnt-link.gpx", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " -o " + c.output);
        const testing::CliResult refused = RunCli({c.command, "--gpx", "--datum", "wgs84", "-o", c.output, c.input}, dir.Path());
        EXPECT_EQ(refused.exitCode, c.exitCode);
        EXPECT_EQ(refused.out, "");
        if (c.exitCode == 1) {
            EXPECT_EQ(refused.err, std::string("tavrik-cli: ") + c.output + ": は入力ファイルと同じファイルです。上書きできません\n");
        }
    }
    EXPECT_EQ(testing::ReadFileBytes(dir.File("route.mem")), mem);
    EXPECT_EQ(testing::ReadFileBytes(dir.File("route.PNT")), pnt);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"mem-link.gpx", "pnt-link.gpx", "route.PNT", "route.mem"}));
}

// The datum is named in any letter case.
TEST(GpxExportTest, TakesTheDatumInAnyLetterCase)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("route.mem"), MapPointsImage());
    for (const char* datum : {"tokyo", "wgs84"}) {
        // The lower-case spelling gives the reference, and the other spellings must produce the
        // same document and not merely be accepted.
        const testing::CliResult expected = RunCli({"list", "--gpx", "--datum", datum, "route.mem"}, dir.Path());
        ASSERT_EQ(expected.exitCode, 0);
        const std::string upper = std::string(datum) == "tokyo" ? "TOKYO" : "WGS84";
        const std::string mixed = std::string(datum) == "tokyo" ? "Tokyo" : "Wgs84";
        for (const std::string& spelling : {upper, mixed}) {
            SCOPED_TRACE(spelling);
            // Uses the "--datum=value" form, while the reference run passes the value as a
            // separate argument, so both forms are covered.
            const testing::CliResult result = RunCli({"list", "--gpx", "--datum=" + spelling, "route.mem"}, dir.Path());
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.out, expected.out);
        }
    }
}

} // namespace
} // namespace tavrik
