// The point data file writer on points from text, the datum shift both ways against cs2cs, and
// the map writers read back by the readers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "core/formats/big_endian.h"
#include "core/formats/csv/csv_reader.h"
#include "core/formats/gpx/gpx_reader.h"
#include "core/formats/kml/kml_reader.h"
#include "core/formats/csv/csv_writer.h"
#include "core/formats/gpx/gpx_writer.h"
#include "core/formats/kml/kml_writer.h"
#include "core/formats/pnt/pnt_reader.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/tokyo_datum.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/voice_table.h"
#include "platform/xml/xml_parser.h"
#include "tests/support/cs2cs_shift.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/recording_sink.h"

namespace tavrik {
namespace {

// Builds points in memory, runs them through the writers and compares the bytes, messages and
// re-read points with expected values. TextPoint stores positions as degrees times
// kFineCountsPerDegree, so 35 degrees becomes 258,048,000 counts, and sets the origin that begins
// the messages about that point. WritePoints turns such points into a WriteResult, whose bytes
// Record and NameField then index. Tests that need their own clock or options call CPntWriter
// themselves and decode the result with ReadPointDataPoints. The map formats are checked by
// passing one writer's output to the matching reader.
Point TextPoint(std::string name, double latDegrees = 35.0, double lonDegrees = 139.0)
{
    Point p;
    p.name = std::move(name);
    p.origin = "<wpt> 1";
    p.latitude = latDegrees * kFineCountsPerDegree;
    p.longitude = lonDegrees * kFineCountsPerDegree;
    return p;
}

// Each call gets a new sink, clock and empty options, so no state passes from one case to the
// next.
WriteResult WritePoints(std::vector<Point> points)
{
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    PointList list;
    list.points = std::move(points);
    return CPntWriter(sink, clock, {}).Write(list);
}

// The pointer goes into r.bytes, so it holds only while r lives unchanged. Nothing checks i or an
// empty result: a refused write leaves no bytes, and callers must rule that out first.
const std::uint8_t* Record(const WriteResult& r, int i)
{
    return reinterpret_cast<const std::uint8_t*>(r.bytes.data()) + kPntHeaderSize + i * kPntRecordSize;
}

std::string NameField(const WriteResult& r, int i)
{
    // A name that fills the field has no zero after it, so strnlen stops at kPntNameSize; a
    // shorter one ends at its first zero byte.
    const auto* field = reinterpret_cast<const char*>(Record(r, i) + kPntNameOffset);
    return std::string(field, strnlen(field, kPntNameSize));
}

TEST(PntWriter, EncodesNamesFromTextAndWarnsOfWhatTheDeviceCannotShow)
{
    // In the expected fields an ASCII character takes two bytes, 0xFF and itself, and a kanji its
    // two-byte code, so 東A is 45 6C FF 41. The kana ｶ and its sound mark ﾞ join into one
    // character, 25 2C. Twenty characters make exactly 40 bytes, which is why the twenty-first
    // letter, U, is dropped with a warning while twenty kanji pass silently.
    const struct {
        const char* what;
        std::string name;
        std::string field;
        std::vector<std::string> warnings;
    } cases[] = {
        {"kanji and ASCII", "東A", "\x45\x6C\xFF\x41", {}},
        {"half-width kana become full-width", "ｶﾞｽ", "\x25\x2C\x25\x39", {}},
        {"emoji", "😀x", "\x22\x2E\xFF\x78",
         {"<wpt> 1 「😀x」: 文字「😀」(U+1F600) は機器で表示できないため 〓 にします"}},
        {"IBM extension kanji", "髙", "\x22\x2E", {"<wpt> 1 「髙」: 文字「髙」(U+9AD9) は機器で表示できないため 〓 にします"}},
        {"twenty kanji fill the field", std::string(60, 'a').substr(0, 0) + "一二三四五六七八九十一二三四五六七八九十",
         "\x30\x6C\x46\x73\x3B\x30\x3B\x4D\x38\x5E\x4F\x3B\x3C\x37\x48\x2C\x36\x65\x3D\x3D\x30\x6C\x46\x73\x3B\x30\x3B\x4D\x38\x5E\x4F\x3B\x3C\x37\x48\x2C\x36\x65\x3D\x3D",
         {}},
        {"twenty-one characters are cut", "ABCDEFGHIJKLMNOPQRSTU",
         "\xFF" "A\xFF" "B\xFF" "C\xFF" "D\xFF" "E\xFF" "F\xFF" "G\xFF" "H\xFF" "I\xFF" "J\xFF" "K\xFF" "L\xFF" "M\xFF" "N\xFF" "O\xFF"
         "P\xFF" "Q\xFF" "R\xFF" "S\xFF" "T",
         {"<wpt> 1 「ABCDEFGHIJKLMNOPQRSTU」: 名前が 40 バイトを超えるため切り詰めます"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WriteResult result = WritePoints({TextPoint(c.name)});
        // Must stop the test here on an error, since NameField would otherwise read from empty
        // bytes.
        ASSERT_TRUE(result.errors.empty());
        EXPECT_EQ(NameField(result, 0), c.field);
        EXPECT_EQ(result.warnings, c.warnings);
    }
}

TEST(PntWriter, WritesEachPointsOwnFieldsAndTheDefaultsElse)
{
    Point own = TextPoint("a", 35.6585805, 139.7454329);
    own.icon = 12;
    own.voiceCode = 0x8081;
    // 2255 is the last year a record can hold, so this also tries the upper end of the range.
    own.time = PointTime{2255, 12, 31, 23, 59, 58};
    testing::CRecordingSink sink;
    testing::CFixedClock clock({2026, 12, 20, 9, 8, 7});
    PointList list;
    list.points = {own, TextPoint("b")};
    // The options give the icon and voice code for points without their own. Point b has neither,
    // nor a time, so it shows 7, 0x87E0 and the clock's time, while the first point keeps all of
    // its own.
    const WriteResult result = CPntWriter(sink, clock, {7, 0x87E0}).Write(list);
    ASSERT_EQ(result.bytes.size(), kPntFileSize);
    const PointList back = ReadPointDataPoints(std::span(reinterpret_cast<const std::uint8_t*>(result.bytes.data()), result.bytes.size()));
    EXPECT_TRUE(back.problems.empty());
    ASSERT_EQ(back.points.size(), 2u);
    // The file holds whole counts, rounded to the nearest: this longitude is about
    // 1,030,315,127.69 counts and comes back as 1,030,315,128, which truncation would miss by one.
    EXPECT_EQ(back.points[0].longitude, std::round(139.7454329 * kFineCountsPerDegree));
    EXPECT_EQ(back.points[0].latitude, std::round(35.6585805 * kFineCountsPerDegree));
    EXPECT_EQ(back.points[0].icon, 12);
    EXPECT_EQ(back.points[0].voiceCode, 0x8081);
    EXPECT_EQ(back.points[0].time, (PointTime{2255, 12, 31, 23, 59, 58}));
    EXPECT_EQ(back.points[1].icon, 7);
    EXPECT_EQ(back.points[1].voiceCode, 0x87E0);
    EXPECT_EQ(back.points[1].time, (PointTime{2026, 12, 20, 9, 8, 7}));
}

TEST(PntWriter, RefusesPointsTheFileCannotHoldAndWritesNothing)
{
    Point west = TextPoint("west", 35, -0.5);
    // About 0.74 of a count past the pole's 663,552,000, so a check made after truncating to whole
    // counts would let it through.
    Point north = TextPoint("north", 90.0000001, 1);
    // The valid point comes first to show that one bad point refuses the whole file, and that both
    // bad ones are reported, not just the first.
    const WriteResult result = WritePoints({TextPoint("ok"), west, north});
    EXPECT_TRUE(result.bytes.empty());
    EXPECT_EQ(result.errors,
              (std::vector<std::string>{
                  "<wpt> 1 「west」: 緯度 35.0000000、経度 -0.5000000 はポイントデータファイルの範囲 (緯度 0〜90 度、経度 0〜180 度) の外です",
                  "<wpt> 1 「north」: 緯度 90.0000001、経度 1.0000000 はポイントデータファイルの範囲 (緯度 0〜90 度、経度 0〜180 度) の外です"}));

    // 250 points is the most the file takes; one more gives a single error with the count and no
    // bytes.
    const WriteResult full = WritePoints(std::vector<Point>(250, TextPoint("p")));
    EXPECT_TRUE(full.errors.empty());
    const WriteResult over = WritePoints(std::vector<Point>(251, TextPoint("p")));
    EXPECT_TRUE(over.bytes.empty());
    EXPECT_EQ(over.errors, (std::vector<std::string>{"地点が 251 個あります。ポイントデータファイルには 250 個までしか入りません"}));
}

// A device's empty time (1901, the least 32-bit time), a year past what the record's byte holds,
// a date that is none: each record takes the time of the conversion, as a point without a time
// does, and one warning tells them all; each point keeps its note.
TEST(PntWriter, GivesTimesTheRecordCannotHoldTheConversionsTimeWithOneWarning)
{
    const struct {
        const char* what;
        std::vector<PointTime> times; // of the points "p0", "p1", ...; a year of 0: no time
        std::vector<bool> held;       // each record holds its point's own time
        // Names the first point that lost its time and counts the others: with p1 and p2 affected,
        // it says p1 and ほか 1 個.
        std::string warning;
    } cases[] = {
        {"the empty time of a device", {{1901, 12, 13, 20, 45, 52}, {2020, 5, 6, 7, 8, 9}}, {false, true},
         "<wpt> 1 「p0」: 日時 1901-12-13 20:45:52 は記録できない (年は 2000〜2255) ため、変換の日時にします"},
        {"several, at both ends", {{2020, 5, 6, 7, 8, 9}, {2256, 1, 1, 0, 0, 0}, {1999, 12, 31, 23, 59, 59}, {2255, 12, 31, 23, 59, 59}, {2000, 1, 1, 0, 0, 0}},
         {true, false, false, true, true},
         "<wpt> 1 「p1」 ほか 1 個: 日時 2256-01-01 00:00:00 など は記録できない (年は 2000〜2255) ため、変換の日時にします"},
        {"no real date", {{2020, 2, 30, 0, 0, 0}}, {false},
         "<wpt> 1 「p0」: 日時 2020-02-30 00:00:00 は記録できない (年は 2000〜2255) ため、変換の日時にします"},
    };
    const PointTime conversion{2026, 12, 20, 9, 8, 7};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Point> points;
        for (std::size_t k = 0; k < c.times.size(); ++k) {
            points.push_back(TextPoint("p" + std::to_string(k)));
            points.back().time = c.times[k];
        }
        testing::CRecordingSink sink;
        testing::CFixedClock clock({conversion.year, conversion.month, conversion.day, conversion.hour, conversion.minute, conversion.second});
        PointList list;
        list.points = points;
        const WriteResult result = CPntWriter(sink, clock, {}).Write(list);
        ASSERT_EQ(result.bytes.size(), kPntFileSize);
        EXPECT_TRUE(result.errors.empty());
        // Comparing with a list of one also fails if a second warning appears.
        EXPECT_EQ(result.warnings, std::vector<std::string>{c.warning});
        ASSERT_EQ(result.summaries.size(), 1u);
        EXPECT_EQ(result.summaries[0].text, c.warning);
        const PointList back =
            ReadPointDataPoints(std::span(reinterpret_cast<const std::uint8_t*>(result.bytes.data()), result.bytes.size()));
        EXPECT_TRUE(back.problems.empty());
        ASSERT_EQ(back.points.size(), points.size());
        // Walks the notes in step with the points: only a point that lost its time has a note, and
        // the notes keep the order of the points. In the second case notes 0 and 1 belong to
        // points 1 and 2.
        std::size_t noted = 0;
        for (std::size_t k = 0; k < points.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(back.points[k].time, c.held[k] ? c.times[k] : conversion);
            if (c.held[k]) continue;
            // Guards the index below when a note is absent.
            ASSERT_LT(noted, result.notes.size());
            EXPECT_EQ(result.notes[noted].point, k);
            EXPECT_TRUE(result.notes[noted].summarized);
            EXPECT_FALSE(result.notes[noted].error);
            ++noted;
        }
        // Catches surplus notes, which the loop would not reach.
        EXPECT_EQ(noted, result.notes.size());
        // The summary points at the first affected point. notes[0] exists because each case has at
        // least one time that is not held.
        EXPECT_EQ(result.summaries[0].point, result.notes[0].point);
    }
}

TEST(TokyoDatum, ShiftsBothWaysAsCs2csAndComesBackWithinAUnit)
{
    std::mt19937 random(20261220);
    std::uniform_real_distribution<double> lat(24.0, 46.0);
    std::uniform_real_distribution<double> lon(122.0, 154.0);
    std::vector<testing::GeoPosition> positions;
    // Braces evaluate left to right, so latitude is drawn before longitude, and the fixed seed
    // repeats the same positions on each run.
    for (int k = 0; k < 50; ++k) positions.push_back({lat(random), lon(random)});
    // The same positions taken as WGS 84, moved to the Tokyo datum.
    const testing::Cs2csRun toTokyo = testing::ShiftWgs84ToTokyoWithCs2cs(positions);
    // Without this stop, a failed cs2cs run could leave no results to index below.
    ASSERT_EQ(toTokyo.failure, "");
    for (std::size_t k = 0; k < positions.size(); ++k) {
        SCOPED_TRACE(k);
        const LatLon tokyo = Wgs84ToTokyo({positions[k].lat, positions[k].lon});
        EXPECT_NEAR(tokyo.lat, toTokyo.results[k].lat, 1e-9); // a tenth of a millimetre
        EXPECT_NEAR(tokyo.lon, toTokyo.results[k].lon, 1e-9);
        // Without this, shifts that both returned their input would still pass the round trip
        // below.
        EXPECT_GT(std::fabs(tokyo.lat - positions[k].lat), 1e-3); // it moved, by hundreds of metres
        // There and back: the two shifts drop different heights, which leaves a few millimetres;
        // within the point data file's unit, 1/2048 arc-second.
        const double unit = 1.0 / kFineCountsPerDegree;
        const LatLon back = TokyoToWgs84(tokyo);
        EXPECT_NEAR(back.lat, positions[k].lat, unit);
        EXPECT_NEAR(back.lon, positions[k].lon, unit);
    }
}

// Every field a map writer writes comes back through its reader: names with the characters each
// format must escape, icons, voices, times in the zone, positions to the 1/2048 arc-second.
class MapRoundTripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MapRoundTripTest, ReadsBackEveryFieldItWrote)
{
    // Nine hours in minutes. Writer and reader share the zone, so an offset applied in writing
    // must be undone in reading.
    const CFixedTimeZone zone(9 * 60);
    PointList list;
    list.datum = Datum::wgs84;
    std::mt19937 random(7);
    // XML parsers turn a bare carriage return into a line feed, so the one here survives GPX and
    // KML only if written as a character reference. The blanks at both ends and the empty name
    // catch trimming and dropped fields.
    const char* names[] = {"A&B <c> \"d\" 'e'", "Tokyo, east", "line\nbreak\r", " blank ", "東京タワー", ""};
    for (int k = 0; k < 6; ++k) {
        Point p;
        p.name = names[k];
        p.origin = "p";
        // Whole counts, from the equator to the pole inclusive; the longitude below stops one
        // count short of 180 degrees, at 1,327,103,999.
        p.latitude = std::uniform_int_distribution<std::uint32_t>(0, 90u * 3600 * 2048)(random);
        p.longitude = std::uniform_int_distribution<std::uint32_t>(0, 180u * 3600 * 2048 - 1)(random);
        p.icon = 1 + k * 30;
        p.voiceCode = VoiceCodeAt(k);
        // Keeps each date real and in range for k from 0 to 5: the last is 2200-06-07 05:54:45.
        p.time = PointTime{2000 + k * 40, 1 + k, 2 + k, k, 59 - k, k * 9};
        list.points.push_back(p);
    }
    const std::string form = GetParam();
    // Declared before the reader and so destroyed after it, which keeps it valid for a reader that
    // holds a reference.
    CXmlParser parser;
    std::unique_ptr<IPointWriter> writer;
    std::unique_ptr<IPointReader> reader;
    if (form == "gpx") {
        writer = std::make_unique<CGpxWriter>(zone);
        reader = std::make_unique<CGpxReader>(parser, zone);
    } else if (form == "kml") {
        writer = std::make_unique<CKmlWriter>(zone);
        reader = std::make_unique<CKmlReader>(parser, zone);
    } else {
        writer = std::make_unique<CCsvWriter>(zone);
        reader = std::make_unique<CCsvReader>(zone);
    }
    const WriteResult written = writer->Write(list);
    ASSERT_TRUE(written.errors.empty());
    PointList back;
    // An empty optional means the read succeeded; on failure the written text is printed to show
    // what the reader was given.
    ASSERT_EQ(reader->Read(written.bytes, back), std::nullopt) << written.bytes;
    ASSERT_EQ(back.points.size(), list.points.size());
    for (std::size_t k = 0; k < list.points.size(); ++k) {
        SCOPED_TRACE(k);
        const Point& a = list.points[k];
        const Point& b = back.points[k];
        EXPECT_EQ(b.name, a.name);
        // Compares stored counts, not doubles, because a position that went through decimal text
        // may differ by a fraction of a count.
        EXPECT_EQ(StoredFineCount(b.latitude), StoredFineCount(a.latitude));
        EXPECT_EQ(StoredFineCount(b.longitude), StoredFineCount(a.longitude));
        EXPECT_EQ(b.icon, a.icon);
        EXPECT_EQ(b.voiceCode, a.voiceCode);
        EXPECT_EQ(b.time, a.time);
    }
}

// Each name must have its branch in the test: one without would fall to the last branch and run
// the CSV pair again.
INSTANTIATE_TEST_SUITE_P(EachMapFormat, MapRoundTripTest, ::testing::Values("gpx", "kml", "csv"));

} // namespace
} // namespace tavrik
