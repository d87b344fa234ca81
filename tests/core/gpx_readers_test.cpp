// Documents from BuildGpxDocument read back by independent tools: xmllint for well-formed XML
// and the GPX 1.1 structure, gpsbabel as a GPX reader.
#include "core/formats/gpx/gpx_document.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/command_output.h"
#include "tests/support/csv_table.h"
#include "tests/support/gpx_waypoint.h"

namespace tavrik {
namespace {

using testing::CommandResult;
using testing::CScratchFile;
using testing::HasProgram;
using testing::RunCommand;
using testing::ShellQuote;
using testing::Waypoint;

// About 11 cm of latitude. The nine decimals in the file are off by at most 0.0000000005 degrees,
// so nearly all of this is left for the reader's own rounding.
constexpr double kToleranceDegrees = 1e-6;

// Points with every optional field, names that need escaping, non-ASCII names, both
// hemispheres, the edges of the coordinate ranges, and two points off the globe (indexes 3
// and 7) that must not reach the file.
std::vector<GpxWaypoint> SamplePoints()
{
    std::vector<GpxWaypoint> points;
    GpxWaypoint tower = Waypoint(35.6585805, 139.7454329, "東京タワー");
    tower.time = GpxTime{2006, 2, 10, 12, 34, 56};
    tower.desc = "まもなく登録地点です";
    tower.sym = "5";
    points.push_back(tower);
    GpxWaypoint special = Waypoint(43.0642, 141.3469, "A&B <\"x\">");
    special.desc = "it's <fine> & \"quoted\"";
    special.sym = "180";
    points.push_back(special);
    // The comma in the name makes gpsbabel quote the field in its CSV output, so the name comes
    // back whole only if the quoting is undone.
    GpxWaypoint timed = Waypoint(26.2124, 127.6809, "那覇, 首里");
    timed.time = GpxTime{2024, 2, 29, 0, 0, 1};
    points.push_back(timed);
    points.push_back(Waypoint(139.7, 35.7, "swapped axes"));
    points.push_back(Waypoint(-33.8688, 151.2093, "Sydney"));
    points.push_back(Waypoint(90.0, -180.0, "corner"));
    // With nine decimals this longitude is written as 179.999999900 and does not round up to the
    // edge, unlike a value within half of the last decimal of 180.
    points.push_back(Waypoint(-89.9999999, 179.9999999, "other corner"));
    points.push_back(Waypoint(35.0, 200.0, "far east"));
    points.push_back(Waypoint(0.0000001, -0.0000001, "origin"));
    points.push_back(Waypoint(24.2867, 153.9806, "南鳥島 'Marcus'"));
    return points;
}

// Gives each test its own document, built from the sample points and written to a scratch file for
// the external programs to open. A fatal failure in SetUp keeps the test body from running, so the
// programs never judge a file that was not written or that holds the wrong points.
class GpxReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        points = SamplePoints();
        doc = BuildGpxDocument(points);
        // The gpsbabel test leaves out the same two indexes by hand when it pairs rows with
        // points; a change to the samples must be made in both places.
        ASSERT_EQ(doc.skipped, (std::vector<std::size_t>{3, 7}));
        ASSERT_TRUE(file.Write(doc.text));
    }

    // A missing program fails the test instead of skipping it. The ASSERT here returns from this
    // function alone, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    static void RequireProgram(const char* program, const char* package)
    {
        ASSERT_TRUE(HasProgram(program))
            << program << " was not found on the PATH; it comes with the Debian package "
            << package << " (scripts/install-deps.sh installs it)";
    }

    std::vector<GpxWaypoint> points;
    GpxDocument doc;
    CScratchFile file{".gpx"};
};

TEST_F(GpxReadersTest, XmllintFindsTheDocumentWellFormed)
{
    ASSERT_NO_FATAL_FAILURE(RequireProgram("xmllint", "libxml2-utils"));
    // xmllint reports on stderr, which is merged into the output; --noout keeps the document
    // itself out of it. Empty output therefore means no warnings either, which the exit code alone
    // would not show.
    const CommandResult r = RunCommand("xmllint --noout " + ShellQuote(file.Path()) + " 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

TEST_F(GpxReadersTest, DocumentFollowsTheGpx11NamespaceAndElementOrder)
{
    ASSERT_NO_FATAL_FAILURE(RequireProgram("xmllint", "libxml2-utils"));
    const std::string validate =
        std::string("xmllint --noout --schema ") + ShellQuote(TAVRIK_GPX_SUBSET_XSD) + " ";
    // Only the exit code counts here, because xmllint prints a line about the file even when it
    // validates.
    const CommandResult ours = RunCommand(validate + ShellQuote(file.Path()) + " 2>&1");
    EXPECT_EQ(ours.exitCode, 0) << ours.output;

    // The schema does catch the faults it is here for: a child out of order, another
    // namespace, a longitude of +180.
    const std::string wrongOrder =
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"1\" lon=\"2\">"
        "<name>n</name><time>2006-02-10T12:34:56</time></wpt></gpx>\n";
    const std::string wrongNamespace =
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
        "xmlns=\"http://www.topografix.com/GPX/1/0\"><wpt lat=\"1\" lon=\"2\"/></gpx>\n";
    const std::string eastEdge =
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"1\" lon=\"180.0\"/></gpx>\n";
    // The three texts are well-formed XML, so it is the schema that must reject them. The same
    // command has just succeeded on our document, which rules out an unreadable schema as the
    // cause of the failure.
    for (const std::string& bad : {wrongOrder, wrongNamespace, eastEdge}) {
        SCOPED_TRACE(bad);
        CScratchFile badFile(".gpx");
        ASSERT_TRUE(badFile.Write(bad));
        const CommandResult r = RunCommand(validate + ShellQuote(badFile.Path()) + " 2>&1");
        EXPECT_NE(r.exitCode, 0) << r.output;
    }
}

TEST_F(GpxReadersTest, GpsbabelReadsBackTheSamePointsNamesAndCoordinates)
{
    ASSERT_NO_FATAL_FAILURE(RequireProgram("gpsbabel", "gpsbabel"));
    // Unlike the xmllint commands, this one does not merge stderr, since messages would end up
    // among the CSV rows parsed below. "-F -" sends the table to standard output.
    const CommandResult r =
        RunCommand("gpsbabel -i gpx -f " + ShellQuote(file.Path()) + " -o unicsv -F -");
    ASSERT_EQ(r.exitCode, 0) << r.output;

    const testing::CsvTable table = testing::ParseCsv(r.output);
    const std::size_t latColumn = table.Column("Latitude");
    const std::size_t lonColumn = table.Column("Longitude");
    const std::size_t nameColumn = table.Column("Name");
    // If the largest of the three indexes lies inside the header, all three do. Together with the
    // check of each row's length below, this keeps the field accesses in range.
    ASSERT_LT(std::max({latColumn, lonColumn, nameColumn}), table.header.size()) << r.output;

    std::vector<GpxWaypoint> written;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i != 3 && i != 7) {
            written.push_back(points[i]);
        }
    }
    // Rows are matched to points by position, so the counts must agree first: ten samples less two
    // gives eight rows.
    ASSERT_EQ(table.rows.size(), written.size()) << r.output;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const GpxWaypoint& expected = written[i];
        SCOPED_TRACE(expected.name);
        const std::vector<std::string>& fields = table.rows[i];
        ASSERT_EQ(fields.size(), table.header.size()) << r.output;
        EXPECT_EQ(fields[nameColumn], expected.name);
        EXPECT_NEAR(std::strtod(fields[latColumn].c_str(), nullptr), expected.lat,
                    kToleranceDegrees);
        // -180 and +180 are the same meridian; the writer gives -180 for both.
        const double lon = std::strtod(fields[lonColumn].c_str(), nullptr);
        const double dLon = std::fabs(lon - expected.lon);
        // The difference is taken the short way round. If 179.9999999 is read back as -180, dLon
        // is 359.9999999 and 360 - dLon is 0.0000001, which is within the tolerance.
        EXPECT_LE(std::min(dLon, 360.0 - dLon), kToleranceDegrees) << lon;
    }
}

} // namespace
} // namespace tavrik
