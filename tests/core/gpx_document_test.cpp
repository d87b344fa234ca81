/*
 * Pins down the text and the skipped list that BuildGpxDocument returns for lists of waypoints.
 * The first test compares a whole document, so it alone fixes the order and indentation of the
 * elements; the later ones search the text for the fragment they are about. The larger sets of
 * inputs are tables run in a loop, one document per row, with a trace that names the row that
 * failed. The tests share no state, so they can run in any order.
 */
#include "core/formats/gpx/gpx_document.h"

#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/gpx_waypoint.h"

namespace tavrik {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::Waypoint;

TEST(BuildGpxDocument, WritesTheWholeDocumentInGpxOrder)
{
    GpxWaypoint full = Waypoint(35.6585805, 139.7454329, "東京タワー");
    full.time = GpxTime{2006, 2, 10, 12, 34, 56};
    // The offset is in minutes: 540 is written as +09:00. The clock time goes out unchanged as
    // 12:34:56, so it is local time and is not shifted to UTC.
    full.timeOffset = 9 * 60;
    full.desc = "ファンファーレ";
    full.sym = "5";
    // The second point shows which elements are optional: time, desc and sym vanish when not set,
    // while an empty name still gives an empty name element.
    const std::vector<GpxWaypoint> points = {full, Waypoint(43.0642, 141.3469, "")};

    const GpxDocument doc = BuildGpxDocument(points);

    EXPECT_EQ(doc.text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<gpx version=\"1.1\" creator=\"Tavrik\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
              "  <wpt lat=\"35.658580500\" lon=\"139.745432900\">\n"
              "    <time>2006-02-10T12:34:56+09:00</time>\n"
              "    <name>東京タワー</name>\n"
              "    <desc>ファンファーレ</desc>\n"
              "    <sym>5</sym>\n"
              "  </wpt>\n"
              "  <wpt lat=\"43.064200000\" lon=\"141.346900000\">\n"
              "    <name></name>\n"
              "  </wpt>\n"
              "</gpx>\n");
    EXPECT_THAT(doc.skipped, IsEmpty());
}

TEST(BuildGpxDocument, EmptyListGivesAnEmptyGpxElement)
{
    const GpxDocument doc = BuildGpxDocument({});
    EXPECT_THAT(doc.text, HasSubstr("<gpx version=\"1.1\""));
    EXPECT_THAT(doc.text, Not(HasSubstr("<wpt")));
    EXPECT_THAT(doc.text, ::testing::EndsWith("</gpx>\n"));
}

TEST(BuildGpxDocument, EscapesXmlSpecialCharactersInEveryText)
{
    GpxWaypoint w = Waypoint(35.0, 139.0, "A&B <\"x\">");
    w.desc = "it's & <ok>";
    // Catches escaping in the wrong order: if the ampersand were replaced after the angle
    // brackets, "&lt;" would turn into "&amp;lt;".
    w.sym = "<&>";
    const GpxDocument doc = BuildGpxDocument(std::vector<GpxWaypoint>{w});
    EXPECT_THAT(doc.text, HasSubstr("<name>A&amp;B &lt;&quot;x&quot;&gt;</name>"));
    EXPECT_THAT(doc.text, HasSubstr("<desc>it&apos;s &amp; &lt;ok&gt;</desc>"));
    EXPECT_THAT(doc.text, HasSubstr("<sym>&lt;&amp;&gt;</sym>"));
}

TEST(BuildGpxDocument, ReplacesWhatXmlCannotCarry)
{
    struct Case {
        // A std::string rather than a char pointer, because one of the names holds a NUL that
        // would end a C string early.
        std::string name;
        std::string written;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    // Malformed UTF-8 gives one U+FFFD for each byte, so the surrogate ED A0 80 gives three, while
    // the well-formed but forbidden U+FFFE gives one for its three bytes. Literals such as "a\x01"
    // "b" are split because a hex escape takes in every hex digit after it: "\x01b" would be the
    // single byte 1B.
    const std::vector<Case> cases = {
        {"a\x01" "b", "a" + fffd + "b"},               // control character
        {std::string("a\0b", 3), "a" + fffd + "b"},    // NUL
        {"a\x1F" "b\x7F", "a" + fffd + "b&#x7F;"},      // DEL is allowed in XML 1.0: a reference shows it
        {"\xC2\x85\xE2\x80\xAE\xE2\x80\x8B\xEF\xBB\xBF", "&#x85;&#x202E;&#x200B;&#xFEFF;"}, // C1, bidi, zero-width
        {"tab\there\nline", "tab\there\nline"},        // tab and line feed stay
        {"cr\r", "cr&#13;"},                           // a reference, so that readers keep it
        {"\x82\xA0", fffd + fffd},                     // Shift_JIS bytes, not UTF-8
        {"\xC0\xAF", fffd + fffd},                     // overlong '/'
        {"\xED\xA0\x80", fffd + fffd + fffd},          // a surrogate
        {"\xEF\xBF\xBE", fffd},                        // U+FFFE
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd}, // above U+10FFFF
        {"\xE3\x81", fffd + fffd},                     // cut short
        {"\xF0\x9F\x97\xBC", "\xF0\x9F\x97\xBC"},      // a character beyond the BMP stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.name));
        const GpxDocument doc = BuildGpxDocument(std::vector<GpxWaypoint>{Waypoint(1, 2, c.name)});
        // The tags on both sides make the match exact, so a stray byte before or after the
        // expected text fails too.
        EXPECT_THAT(doc.text, HasSubstr("<name>" + c.written + "</name>"));
    }
}

TEST(BuildGpxDocument, LeavesOutAndReportsPointsOffTheGlobe)
{
    // Every ordered comparison with NaN is false, so a test for "below -90 or above 90" alone
    // would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The limits themselves are valid: 90, 180 and -90, -180 are kept. Swapped axes are caught
    // here only because 139 is no latitude.
    const std::vector<GpxWaypoint> points = {
        Waypoint(35.0, 139.0, "kept 0"),
        Waypoint(90.000001, 139.0, "lat above"),
        Waypoint(-90.5, 139.0, "lat below"),
        Waypoint(90.0, 180.0, "kept 3"),
        Waypoint(35.0, 180.0001, "lon above"),
        Waypoint(35.0, -180.0001, "lon below"),
        Waypoint(-90.0, -180.0, "kept 6"),
        Waypoint(nan, 139.0, "lat nan"),
        Waypoint(35.0, inf, "lon inf"),
        Waypoint(139.0, 35.0, "axes swapped"),
    };

    const GpxDocument doc = BuildGpxDocument(points);

    // The numbers are zero-based positions in the input list, not in what was written, and they
    // come in ascending order.
    EXPECT_THAT(doc.skipped, ElementsAre(1, 2, 4, 5, 7, 8, 9));
    for (const char* kept : {"kept 0", "kept 3", "kept 6"}) {
        EXPECT_THAT(doc.text, HasSubstr(kept));
    }
    for (const char* name : {"above", "below", "nan", "inf", "swapped"}) {
        EXPECT_THAT(doc.text, Not(HasSubstr(name)));
    }
}

TEST(BuildGpxDocument, FormatsCoordinatesWithNineDecimals)
{
    struct Case {
        double lat;
        double lon;
        const char* attributes;
    };
    // Rounding comes before the other decisions. 179.9999999996 becomes 180.000000000 at nine
    // decimals and must then be written as -180, and a tiny negative value that rounds to zero
    // must lose its minus sign.
    const Case cases[] = {
        {35.6585805404, 139.7454328596, "lat=\"35.658580540\" lon=\"139.745432860\""},
        {0.0, 0.0, "lat=\"0.000000000\" lon=\"0.000000000\""},
        {-0.0000000001, -0.0000000004, "lat=\"0.000000000\" lon=\"0.000000000\""},
        {-33.8688, -70.5, "lat=\"-33.868800000\" lon=\"-70.500000000\""},
        {90.0, 180.0, "lat=\"90.000000000\" lon=\"-180.000000000\""},    // +180 is -180
        {10.0, 179.9999999996, "lat=\"10.000000000\" lon=\"-180.000000000\""},
        {10.0, -180.0, "lat=\"10.000000000\" lon=\"-180.000000000\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const GpxDocument doc = BuildGpxDocument(std::vector<GpxWaypoint>{Waypoint(c.lat, c.lon, "p")});
        EXPECT_THAT(doc.text, HasSubstr(std::string("<wpt ") + c.attributes + ">"));
    }
}

TEST(BuildGpxDocument, WritesOnlyRealDatesAndTimes)
{
    struct Case {
        GpxTime time;
        const char* written; // nullptr: no <time> element
        // Rows that leave the offset out get 0, which is written as +00:00 and not as Z.
        int offset = 0;
    };
    // An offset of -210 minutes is 3 hours and 30 minutes behind, hence -03:30. A second of 60 is
    // refused like any other field out of range, so leap seconds are not written.
    const Case cases[] = {
        {{2000, 1, 1, 0, 0, 0}, "2000-01-01T00:00:00+00:00"},
        {{2255, 12, 31, 23, 59, 59}, "2255-12-31T23:59:59+00:00"},
        {{2024, 2, 29, 7, 8, 9}, "2024-02-29T07:08:09-03:30", -210},
        {{2100, 2, 29, 0, 0, 0}, nullptr}, // 2100 is not a leap year
        {{2023, 4, 31, 0, 0, 0}, nullptr},
        {{2006, 0, 10, 0, 0, 0}, nullptr},
        {{2006, 13, 10, 0, 0, 0}, nullptr},
        {{2006, 2, 0, 0, 0, 0}, nullptr},
        {{2006, 2, 10, 24, 0, 0}, nullptr},
        {{2006, 2, 10, 0, 60, 0}, nullptr},
        {{2006, 2, 10, 0, 0, 60}, nullptr},
    };
    for (const Case& c : cases) {
        const GpxTime& t = c.time;
        SCOPED_TRACE(::testing::Message() << t.year << '-' << t.month << '-' << t.day << ' '
                                          << t.hour << ':' << t.minute << ':' << t.second);
        GpxWaypoint w = Waypoint(35.0, 139.0, "p");
        // Impossible dates are stored as they are, so it is BuildGpxDocument that has to reject
        // them.
        w.time = t;
        w.timeOffset = c.offset;
        const GpxDocument doc = BuildGpxDocument(std::vector<GpxWaypoint>{w});
        if (c.written != nullptr) {
            EXPECT_THAT(doc.text, HasSubstr(std::string("<time>") + c.written + "</time>"));
        } else {
            EXPECT_THAT(doc.text, Not(HasSubstr("<time>")));
            EXPECT_THAT(doc.text, HasSubstr("<name>p</name>")); // the point itself stays
        }
    }
}

} // namespace
} // namespace tavrik
