// The readers of the map formats on the real XML parser: what each takes from a document, and
// the message of each content it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/formats/csv/csv_reader.h"
#include "core/formats/geojson/geojson_reader.h"
#include "core/formats/gpx/gpx_reader.h"
#include "core/formats/kml/kml_reader.h"
#include "core/geo/coordinate_degrees.h"
#include "core/points/voice_table.h"
#include "platform/xml/xml_parser.h"
#include "tests/support/read_failures.h"

namespace tavrik {
namespace {

// The offset is in minutes east of UTC, so 540 puts local time nine hours ahead: a waypoint time
// of 03:34:56Z is expected as 12:34:56. The expected times of the reader tests below rest on this
// zone.
const CFixedTimeZone kJapan(9 * 60);

// Turns a stored fixed-point coordinate back into degrees for comparison with the decimal text of
// a document. Taking the count as a double keeps the division from dropping the fraction.
double Degrees(double fine) { return fine / kFineCountsPerDegree; }

// One row of a refusal table: a label for the failure trace, the raw input, and the failure the
// reader has to return. Most rows give the message as plain text, which converts to a ReadFailure;
// rows that also check the kind build it with testing::FailureOf.
struct Refusal {
    const char* what;
    // A std::string and not a char pointer, because some inputs hold NUL bytes and are built with
    // an explicit length.
    std::string document;
    ReadFailure message;
};

// Reads one document twice, first with the default options and then with route and track points
// asked for, so that the difference in the result comes from that option alone.
TEST(GpxReader, TakesEachWaypointsFieldsAndRouteAndTrackPointsOnlyWhenAsked)
{
    // The track stands before the waypoints so that the second read can show the reordering. The
    // <name> inside <extensions> must not replace the waypoint's own name, and +1e-3 checks that a
    // sign and an exponent are accepted in a coordinate.
    const std::string gpx = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="x" xmlns="http://www.topografix.com/GPX/1/1">
  <trk><trkseg><trkpt lat="35.1" lon="139.1"><name>track</name></trkpt></trkseg></trk>
  <wpt lat="35.6585805" lon="139.7454329">
    <time>2006-02-10T03:34:56Z</time>
    <name>東京 &amp; タワー</name>
    <desc>チャイム</desc>
    <sym>icon 12</sym>
    <extensions><name>not this one</name></extensions>
  </wpt>
  <wpt lat="-0.5" lon="+1e-3"><desc>a note</desc><sym>Flag</sym><time>2006-02-10T12:00:00+09:00</time></wpt>
  <rte><rtept lat="34" lon="135"/></rte>
</gpx>)";
    CXmlParser parser;
    PointList list;
    // Read returns std::nullopt on success and a ReadFailure otherwise. ASSERT is used here and
    // for the point count because the lines below index into the list.
    ASSERT_EQ(CGpxReader(parser, kJapan).Read(gpx, list), std::nullopt);
    EXPECT_EQ(list.datum, Datum::wgs84);
    ASSERT_EQ(list.points.size(), 2u);
    const Point& tower = list.points[0];
    EXPECT_DOUBLE_EQ(Degrees(tower.latitude), 35.6585805);
    EXPECT_DOUBLE_EQ(Degrees(tower.longitude), 139.7454329);
    EXPECT_EQ(tower.name, "東京 & タワー");
    EXPECT_EQ(tower.time, (PointTime{2006, 2, 10, 12, 34, 56})); // UTC as the local time of +09:00
    EXPECT_EQ(tower.icon, 12);
    // The <desc> text チャイム is recognised as the name of a voice and becomes its code; the second
    // waypoint's "a note" matches none and leaves the code unset.
    EXPECT_EQ(tower.voiceCode, 0x8420);
    const Point& other = list.points[1];
    EXPECT_DOUBLE_EQ(Degrees(other.latitude), -0.5);
    EXPECT_DOUBLE_EQ(Degrees(other.longitude), 0.001);
    EXPECT_EQ(other.icon, std::nullopt);      // a symbol of another program
    EXPECT_EQ(other.voiceCode, std::nullopt); // a description that is no voice text
    EXPECT_EQ(other.time, (PointTime{2006, 2, 10, 12, 0, 0}));

    // The third constructor argument turns on route and track points. The same four elements now
    // give four points: the two waypoints at 0 and 1, the track point at 2 and the route point
    // with latitude 34 at 3.
    PointList all;
    ASSERT_EQ(CGpxReader(parser, kJapan, true).Read(gpx, all), std::nullopt);
    ASSERT_EQ(all.points.size(), 4u);
    EXPECT_EQ(all.points[2].name, "track"); // waypoints first, then the others in document order
    EXPECT_DOUBLE_EQ(Degrees(all.points[3].latitude), 34.0);
}

// Covers the namespace of GPX 1.0, which differs from that of 1.1, and a time without a zone. Here
// such a time is UTC, whereas the CSV reader takes it as local time.
TEST(GpxReader, ReadsGpx10AndTakesAZonelessTimeAsUtc)
{
    const std::string gpx = "<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\">"
                            "<wpt lat=\"1\" lon=\"2\"><time>2024-02-29T23:30:00</time></wpt></gpx>";
    CXmlParser parser;
    PointList list;
    ASSERT_EQ(CGpxReader(parser, kJapan).Read(gpx, list), std::nullopt);
    ASSERT_EQ(list.points.size(), 1u);
    // 23:30 UTC plus nine hours is 08:30 on the next day. As 2024 is a leap year, the day after 29
    // February is 1 March, so the shift carries through both day and month.
    EXPECT_EQ(list.points[0].time, (PointTime{2024, 3, 1, 8, 30, 0}));
}

TEST(GpxReader, RefusesWhatIsNoGpxNamingTheLine)
{
    const Refusal cases[] = {
        {"malformed", "<gpx>\n<wpt lat=\"1\" lon=\"2\">\n</gpx>", "3 行目: XML として読めません (終了タグが開始タグと対応していません)"},
        {"wrong root", "<kml xmlns=\"http://www.opengis.net/kml/2.2\"/>", "1 行目: ルート要素が <gpx> ではありません: <kml>"},
        {"missing coordinates", "<gpx>\n <wpt lat=\"1\"><name>a</name></wpt></gpx>",
         "2 行目: <wpt> 1 (2 行目) に lat と lon の属性がありません"},
        {"not a number", "<gpx><wpt lat=\"north\" lon=\"2\"/></gpx>", "1 行目: <wpt> 1 (1 行目): 緯度が数値ではありません: north"},
        {"off the globe", "<gpx><wpt lat=\"1\" lon=\"2\"/><wpt lat=\"91\" lon=\"2\"/></gpx>",
         "1 行目: <wpt> 2 (1 行目): 緯度 91 が ±90 度の範囲外です"},
        {"bad time", "<gpx><wpt lat=\"1\" lon=\"2\"><time>yesterday</time></wpt></gpx>",
         "1 行目: <wpt> 1 (1 行目): <time> が日時ではありません: yesterday"},
        {"document type", "<!DOCTYPE gpx [<!ENTITY a \"aaaa\">]><gpx/>", "1 行目: 文書型宣言 (DOCTYPE) は使えません"},
        {"empty", "", "1 行目: XML として読めません (要素がありません)"},
    };
    // One parser serves the whole table, so a refused document must leave nothing behind that
    // changes the result of the next one. The list is new for each row.
    CXmlParser parser;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        PointList list;
        EXPECT_EQ(CGpxReader(parser, kJapan).Read(c.document, list), c.message);
    }
}

// Lines end in LF, CR or CR LF, each counted once, also inside a name and an attribute; in
// UTF-16 the bytes 0x0A and 0x0D also occur inside other characters (U+4E0A, U+0D0A) and do not count.
TEST(GpxReader, NamesTheLineOfEachPointWhateverTheLineEnds)
{
    const auto document = [](const std::string& end) {
        return "<gpx>" + end + "<wpt lat=\"1\" lon=\"2\"><name>a" + end + end + "b</name></wpt>" + end +
               "<wpt lat=\"1\"" + end + " lon=\"2\"/>" + end + end + "<wpt lat=\"1\" lon=\"2\"/></gpx>";
    };
    // Widens ASCII text to little-endian UTF-16 with its byte order mark, and puts the character
    // inName straight after the <name> tag. U+4E0A is stored as 0A 4E and U+0D0A as 0A 0D, so a
    // count of raw bytes would find a line end there that the text does not have.
    const auto utf16 = [](const std::string& ascii, char16_t inName) {
        std::string bytes = "\xFF\xFE";
        for (const char c : ascii) {
            bytes += c;
            bytes += '\0';
            // The length is given because the literal contains NULs: six characters of two bytes
            // make 12. Without it the string would end after the first byte.
            const std::string nameTag("<\0n\0a\0m\0e\0>\0", 12);
            // The size test comes first because the subtraction after it is unsigned and would
            // wrap while fewer than 12 bytes have been written.
            if (bytes.size() >= nameTag.size() && bytes.compare(bytes.size() - nameTag.size(), nameTag.size(), nameTag) == 0) {
                bytes += static_cast<char>(inName & 0xFF);
                bytes += static_cast<char>(inName >> 8);
            }
        }
        return bytes;
    };
    const struct {
        const char* what;
        std::string document;
    } cases[] = {
        {"LF", document("\n")},
        {"CR", document("\r")},
        {"CR LF", document("\r\n")},
        {"UTF-16, LF", utf16(document("\n"), u'\u4E0A')},
        {"UTF-16, CR LF", utf16(document("\r\n"), u'\u0D0A')},
    };
    CXmlParser parser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointList list;
        ASSERT_EQ(CGpxReader(parser, kJapan).Read(c.document, list), std::nullopt);
        ASSERT_EQ(list.points.size(), 3u);
        EXPECT_EQ(list.points[0].origin, "<wpt> 1 (2 行目)");
        EXPECT_EQ(list.points[1].origin, "<wpt> 2 (5 行目)");
        EXPECT_EQ(list.points[2].origin, "<wpt> 3 (8 行目)");
    }
}

TEST(KmlReader, TakesPlacemarksWithAPointAtAnyDepth)
{
    // The first Placemark has a LineString and no Point, so it yields nothing and two points
    // remain. Coordinates are longitude first, with blanks around them and an optional third
    // number, here 15, that does not disturb the other two. The voice comes from <description> in
    // one Placemark and from a Data element named voice in the other.
    const std::string kml = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><Folder>
  <Placemark><name>line</name><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>
  <Placemark>
    <name>那覇</name><description>サイレン</description>
    <TimeStamp><when>2024-02-29T00:00:01+09:00</when></TimeStamp>
    <ExtendedData><Data name="icon"><value>180</value></Data></ExtendedData>
    <Point><coordinates>
      127.6809001,26.2124000,15
    </coordinates></Point>
  </Placemark>
  <Placemark><name>p</name><ExtendedData><Data name="voice"><value>怪獣</value></Data></ExtendedData>
    <Point><coordinates>135,34</coordinates></Point></Placemark>
</Folder></Document></kml>)";
    CXmlParser parser;
    PointList list;
    ASSERT_EQ(CKmlReader(parser, kJapan).Read(kml, list), std::nullopt);
    ASSERT_EQ(list.points.size(), 2u);
    EXPECT_EQ(list.points[0].name, "那覇");
    EXPECT_DOUBLE_EQ(Degrees(list.points[0].longitude), 127.6809001);
    EXPECT_DOUBLE_EQ(Degrees(list.points[0].latitude), 26.2124);
    EXPECT_EQ(list.points[0].icon, 180);
    EXPECT_EQ(list.points[0].voiceCode, 0x8040);
    EXPECT_EQ(list.points[0].time, (PointTime{2024, 2, 29, 0, 0, 1}));
    EXPECT_EQ(list.points[1].voiceCode, 0x8081);
}

// Names in CDATA sections, character references and attribute values, with characters of
// three and four bytes in UTF-8, come through whole whatever the parser does with them.
TEST(KmlReader, TakesNamesInCdataReferencesAndAttributesWhole)
{
    // A parser may hand over one name in several runs of text. The first name has to be joined
    // from a CDATA section and the character after it, the second from a numeric reference, an
    // entity, a four-byte character and an empty CDATA section that adds nothing.
    const std::string kml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n"
                            "<Placemark><name><![CDATA[東京 <駅> & 前]]>ヴ</name><Point><coordinates>139,35</coordinates></Point></Placemark>\n"
                            "<Placemark><name>&#x6771;&amp;\xF0\x9F\x97\xBE<![CDATA[]]></name>"
                            "<ExtendedData><Data name=\"voice\"><value>サイレン</value></Data></ExtendedData>"
                            "<Point><coordinates>135,34</coordinates></Point></Placemark>\n"
                            "</Document></kml>";
    CXmlParser parser;
    PointList list;
    ASSERT_EQ(CKmlReader(parser, kJapan).Read(kml, list), std::nullopt);
    ASSERT_EQ(list.points.size(), 2u);
    EXPECT_EQ(list.points[0].name, "東京 <駅> & 前ヴ");
    EXPECT_EQ(list.points[1].name, "東&\xF0\x9F\x97\xBE");
    EXPECT_EQ(list.points[1].voiceCode, 0x8040);
}

TEST(KmlReader, ReadsCoordinatesWithBlanksAfterTheCommasAndABarePlacemark)
{
    // Splitting the text at blanks before looking at the commas would cut "141.33, 42.77" after
    // the first comma and lose the latitude. The rows also show that a document without a
    // namespace is read, and that a Placemark may itself be the root element.
    const struct {
        const char* what;
        std::string document;
    } cases[] = {
        {"blank after the comma", "<kml><Placemark><Point><coordinates>141.33, 42.77</coordinates></Point></Placemark></kml>"},
        {"blanks around both commas", "<kml><Placemark><Point><coordinates>\n 141.33 ,\t42.77 , 10 \n</coordinates></Point></Placemark></kml>"},
        {"a bare Placemark", "<Placemark xmlns=\"http://www.opengis.net/kml/2.2\"><name>p</name><Point><coordinates>141.33,42.77</coordinates></Point></Placemark>"},
    };
    CXmlParser parser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointList list;
        ASSERT_EQ(CKmlReader(parser, kJapan).Read(c.document, list), std::nullopt);
        ASSERT_EQ(list.points.size(), 1u);
        EXPECT_DOUBLE_EQ(Degrees(list.points[0].longitude), 141.33);
        EXPECT_DOUBLE_EQ(Degrees(list.points[0].latitude), 42.77);
    }
}

TEST(KmlReader, SkipsPlacemarksWithEmptyCoordinatesWithOneWarning)
{
    // Three forms of empty: no text, only blanks with a line break, and a self-closing tag. They
    // are skipped, unlike a Point that has no <coordinates> element at all, which is refused in
    // RefusesWhatIsNoKmlNamingTheLine.
    const std::string kml = "<kml><Document>\n"
                            "<Placemark><name>a</name><Point><coordinates></coordinates></Point></Placemark>\n"
                            "<Placemark><name>b</name><Point><coordinates>135,34</coordinates></Point></Placemark>\n"
                            "<Placemark><name>c</name><Point><coordinates> \n </coordinates></Point></Placemark>\n"
                            "<Placemark><name>d</name><Point><coordinates/></Point></Placemark>\n"
                            "</Document></kml>";
    CXmlParser parser;
    PointList list;
    ASSERT_EQ(CKmlReader(parser, kJapan).Read(kml, list), std::nullopt);
    ASSERT_EQ(list.points.size(), 1u);
    EXPECT_EQ(list.points[0].name, "b");
    ASSERT_EQ(list.warnings.size(), 1u);
    EXPECT_EQ(list.warnings[0].message, "<Placemark> 1 (2 行目) ほか 2 個は <coordinates> が空のため読み飛ばします");
}

TEST(KmlReader, RefusesWhatIsNoKmlNamingTheLine)
{
    const Refusal cases[] = {
        {"wrong root", "<gpx/>", "1 行目: ルート要素が <kml> ではありません: <gpx>"},
        {"missing coordinates", "<kml><Placemark>\n<name>a</name><Point></Point>\n</Placemark></kml>",
         "3 行目: <Placemark> 1 (1 行目) の <Point> に <coordinates> がありません"},
        {"one number", "<kml><Placemark><Point><coordinates>135</coordinates></Point></Placemark></kml>",
         "1 行目: <Placemark> 1 (1 行目): <coordinates> は「経度,緯度」で書いてください: 135"},
        {"malformed", "<kml><Placemark></kml>", "1 行目: XML として読めません (終了タグが開始タグと対応していません)"},
    };
    CXmlParser parser;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        PointList list;
        EXPECT_EQ(CKmlReader(parser, kJapan).Read(c.document, list), c.message);
    }
}

// The documents as older Japanese GPS software writes them: the bytes below are iconv -t CP932
// (and -t EUC-JP) of the UTF-8 text in the comments, so that the build without iconv (Windows,
// with XmlLite) reads the same bytes.
struct EncodedDocument {
    // The label shown when a row fails.
    const char* what;
    // Chooses the reader in ReadWith: true for KML, false for GPX.
    bool kml;
    std::string bytes;
    // The expected names in UTF-8, one for each point and in document order; the test compares
    // their number with the number of points first.
    std::vector<std::string> names;
};

const EncodedDocument kEncodedDocuments[] = {
    // <name>東京タワー</name> ... <name>通天閣～髙島屋ｶﾅ</name> (髙: an NEC-selected IBM extension)
    {"Shift_JIS GPX", false,
     "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<gpx><wpt lat=\"35.6585805\" lon=\"139.7454316\"><name>\x93\x8C\x8B\x9E\x83^\x83\x8F\x81[</name></wpt>\n<wpt lat=\"34.6525\" lon=\"135.5063\"><name>\x92\xCA\x93V\x8At\x81`\xFB\xFC\x93\x87\x89\xAE\xB6\xC5</name></wpt></gpx>\n",
     {"東京タワー", "通天閣～髙島屋ｶﾅ"}},
    // <name>札幌時計台</name>, the coordinates with a blank after the comma
    {"Windows-31J KML", true,
     "<?xml version=\"1.0\" encoding=\"Windows-31J\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n<Placemark><name>\x8E" "D\x96y\x8E\x9E\x8Cv\x91\xE4</name><Point><coordinates>141.3536, 43.0626</coordinates></Point></Placemark>\n</Document></kml>\n",
     {"札幌時計台"}},
    // <name>東京〜駅ｶﾅ</name>: 〜 is U+301C in EUC-JP, ｶﾅ after SS2
    {"EUC-JP GPX", false,
     "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<gpx><wpt lat=\"35\" lon=\"139\"><name>\xC5\xEC\xB5\xFE\xA1\xC1\xB1\xD8\x8E\xB6\x8E\xC5</name></wpt></gpx>\n",
     {"東京\u301C駅ｶﾅ"}},
    {"lower-case cp932 name, single quotes", false,
     "<?xml version='1.0' encoding='cp932'?><gpx><wpt lat='1' lon='2'><name>\x83^</name></wpt></gpx>", {"タ"}},
};

// Reads with a parser made for this call, so that no result depends on an earlier document. The
// GPX reader has its default options here, which leave out route and track points.
std::optional<ReadFailure> ReadWith(bool kml, const std::string& bytes, PointList& list)
{
    CXmlParser parser;
    if (kml) return CKmlReader(parser, kJapan).Read(bytes, list);
    return CGpxReader(parser, kJapan).Read(bytes, list);
}

TEST(XmlReaders, ReadDocumentsDeclaredInTheJapaneseEncodings)
{
    // A failed ASSERT ends the whole test at that document, since the names could not be indexed;
    // a wrong name fails an EXPECT and lets the loop go on.
    for (const EncodedDocument& d : kEncodedDocuments) {
        SCOPED_TRACE(d.what);
        PointList list;
        ASSERT_EQ(ReadWith(d.kml, d.bytes, list), std::nullopt);
        ASSERT_EQ(list.points.size(), d.names.size());
        for (std::size_t k = 0; k < d.names.size(); ++k) EXPECT_EQ(list.points[k].name, d.names[k]);
    }
}

TEST(XmlReaders, RefuseUndecodableBytesAndUnknownEncodingsNamingThem)
{
    const Refusal cases[] = {
        {"a byte Shift_JIS has not", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<gpx>\n<wpt lat=\"1\" lon=\"2\"><name>\x83^\xA0</name></wpt></gpx>",
         "3 行目: Shift_JIS として読めないバイトがあります (0xA0)"},
        {"a lead byte at the end", "<?xml version=\"1.0\" encoding=\"SJIS\"?><gpx/>\x81", "1 行目: Shift_JIS として読めないバイトがあります (0x81)"},
        {"a byte of no character inside the declaration", std::string("<?xml version=\"1.0\"\x96\0 encoding=\"Shift_JIS\"?><gpx/>", 50),
         "1 行目: Shift_JIS として読めないバイトがあります (0x96)"},
        {"JIS X 0212 in EUC-JP", "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\r\n<gpx>\r\n\x8F\xB0\xA1</gpx>",
         "3 行目: EUC-JP として読めないバイトがあります (0x8F)"},
        {"an encoding neither parser is given", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><gpx/>",
         "1 行目: 文字コード「KOI8-R」の XML は読めません (読めるのは UTF-8、UTF-16、Shift_JIS、EUC-JP です)"},
        {"an encoding XmlLite alone knows", "<?xml version=\"1.0\"\n encoding=\"windows-1252\"?><gpx/>",
         "2 行目: 文字コード「windows-1252」の XML は読めません (読めるのは UTF-8、UTF-16、Shift_JIS、EUC-JP です)"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        PointList list;
        EXPECT_EQ(ReadWith(false, c.document, list), c.message);
    }
}

// Far above any real file, refused at the first element beyond them, whichever parser reads.
TEST(XmlReaders, RefuseDocumentsBeyondTheDepthAndAttributeBounds)
{
    const auto nested = [](int depth) {
        std::string gpx = "<gpx>\n";
        for (int k = 1; k < depth; ++k) gpx += "<e>";
        for (int k = 1; k < depth; ++k) gpx += "</e>";
        return gpx + "\n</gpx>";
    };
    // A point of lat, lon and more attributes, with an '=' in every value and in a comment,
    // which count for nothing.
    const auto point = [](int attributes) {
        // lat and lon are the first two attributes, so the loop starts at 2 and the tag ends up
        // with exactly the number asked for. The values alternate between single and double
        // quotes, as XML allows both.
        std::string gpx = "<gpx>\n<!-- a=1 b=2 -->\n<wpt lat=\"1\" lon=\"2\"";
        for (int k = 2; k < attributes; ++k) gpx += " a" + std::to_string(k) + (k % 2 ? "='x=y'" : "=\"==\"");
        return gpx + "><!-- = = --></wpt>\n</gpx>";
    };
    // Shared by all the reads of this test, which look at the returned failure alone and not at
    // the points.
    PointList list;
    // Each bound is tried from both sides: 256 levels and 64 attributes are still read, one more
    // of either is refused.
    EXPECT_EQ(ReadWith(false, nested(256), list), std::nullopt);
    EXPECT_EQ(ReadWith(false, nested(257), list), "2 行目: 要素の入れ子が 256 段を超えています");
    EXPECT_EQ(ReadWith(false, point(64), list), std::nullopt);
    EXPECT_EQ(ReadWith(false, point(65), list), "3 行目: 1 つの要素の属性が 64 個を超えています");
    // Counted in the text decoded from Shift_JIS, its line told before that text is let go.
    EXPECT_EQ(ReadWith(false, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n" + point(65), list),
              "4 行目: 1 つの要素の属性が 64 個を超えています");
    std::string kml = "<kml>";
    for (int k = 1; k < 300; ++k) kml += "<Folder>";
    EXPECT_EQ(ReadWith(true, kml + "\n</kml>", list), "1 行目: 要素の入れ子が 256 段を超えています");
}

// Every fault of the markup in the same words and on the same line whichever parser reads it
// (expat, or XmlLite on Windows), never the parser's own text.
TEST(XmlReaders, TellEveryFaultOfTheMarkupInWordsWithItsLine)
{
    // Puts together the common wording for faults of the markup, so that a row states just its
    // line and the reason. Refusals with wording of their own, such as a document type or the
    // depth bound, are written out in full.
    const auto unreadable = [](const char* line, const char* why) {
        return std::string(line) + " 行目: XML として読めません (" + why + ")";
    };
    // 301 elements that are left open. The document is both too deep and cut short, and the
    // expected answer is the depth, which is exceeded first.
    std::string unclosed = "<gpx>";
    for (int k = 0; k < 300; ++k) unclosed += "<e>";
    const Refusal cases[] = {
        {"no element", "", unreadable("1", "要素がありません")},
        {"only a declaration", "<?xml version=\"1.0\"?>\n", unreadable("2", "要素がありません")},
        {"cut inside a tag", "<gpx>\n<wpt lat=\"1\"", unreadable("2", "要素やタグの途中で文書が終わっています")},
        {"cut inside an element", "<gpx>\n<wpt lat=\"1\" lon=\"2\">\n", unreadable("3", "要素やタグの途中で文書が終わっています")},
        {"a wrong end tag", "<gpx>\n<wpt lat=\"1\" lon=\"2\"></trkpt>\n</gpx>", unreadable("2", "終了タグが開始タグと対応していません")},
        {"an attribute twice", "<gpx>\n<wpt lat=\"1\" lat=\"2\"/></gpx>", unreadable("2", "1 つの要素に同じ属性が 2 つあります")},
        {"an unbound prefix", "<gpx>\n<x:wpt/></gpx>", unreadable("2", "宣言されていない名前空間の接頭辞があります")},
        {"an undefined entity", "<gpx>\n<wpt lat=\"1\" lon=\"2\"><name>&nbsp;</name></wpt></gpx>",
         unreadable("2", "定義されていない実体参照 (&…;) があります")},
        {"a reference to no character", "<gpx>\n<wpt lat=\"1\" lon=\"2\"><name>&#0;</name></wpt></gpx>",
         unreadable("2", "XML に書けない文字があります")},
        {"a control character", "<gpx>\n<wpt lat=\"1\" lon=\"2\"><name>\x01</name></wpt></gpx>", unreadable("2", "XML に書けない文字があります")},
        {"bytes of no UTF-8", "<gpx>\n<wpt lat=\"1\" lon=\"2\"><name>\xFF\xFE</name></wpt></gpx>",
         unreadable("2", "文書の文字コードとして読めないバイトがあります")},
        {"more after the root", "<gpx/>\n<gpx/>", unreadable("2", "ルート要素の後に、さらに内容があります")},
        {"a broken tag", "<gpx>\n<wpt lat=1/></gpx>", unreadable("2", "XML の書き方に誤りがあります")},
        {"a document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY a \"b\">]>\n<gpx/>", "2 行目: 文書型宣言 (DOCTYPE) は使えません"},
        {"unclosed elements beyond the bound on one line", unclosed, "1 行目: 要素の入れ子が 256 段を超えています"},
        {"unclosed elements beyond the bound on lines", "<gpx>\n" + unclosed + "\n", "2 行目: 要素の入れ子が 256 段を超えています"},
    };
    CXmlParser parser;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        PointList list;
        EXPECT_EQ(ReadWith(false, c.document, list), c.message);
    }
}

// A Japanese document is decoded in pieces as it is parsed: a character that straddles two
// pieces comes through whole, a byte that is none is told at its line however far in it lies,
// and a fault of the markup before it is told as such.
TEST(XmlReaders, DecodeLongJapaneseDocumentsPieceByPiece)
{
    // <name>東京タワー</name> in code page 932, and its text.
    const std::string tower = "\x93\x8C\x8B\x9E\x83^\x83\x8F\x81[";
    const auto document = [&](std::size_t points, std::size_t shift) {
        std::string gpx = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<gpx>" + std::string(shift, ' ') + "\n";
        for (std::size_t k = 0; k < points; ++k) gpx += "<wpt lat=\"35\" lon=\"139\"><name>" + tower + "</name></wpt>\n";
        return gpx;
    };
    CXmlParser parser;
    // Units of 62 bytes, 3 of them shifted by a byte: over a megabyte, every place of a piece's
    // end within a character is met.
    for (std::size_t shift = 0; shift < 3; ++shift) {
        SCOPED_TRACE(shift);
        PointList list;
        ASSERT_EQ(ReadWith(false, document(20000, shift) + "</gpx>", list), std::nullopt);
        ASSERT_EQ(list.points.size(), 20000u);
        // Counting the whole names gives one failure with a number instead of up to 20000 separate
        // ones when the decoding goes wrong.
        std::size_t whole = 0;
        for (const Point& p : list.points) whole += p.name == "東京タワー" ? 1 : 0;
        EXPECT_EQ(whole, 20000u);
    }
    PointList list;
    EXPECT_EQ(ReadWith(false, document(20000, 0) + "<wpt lat=\"35\" lon=\"139\"><name>\x83^\xA0</name></wpt></gpx>", list),
              "20003 行目: Shift_JIS として読めないバイトがあります (0xA0)");
    EXPECT_EQ(ReadWith(false, document(20000, 0) + "<wpt lat=\"35\" lon=\"139\"></trkpt>\n\xA0</gpx>", list),
              "20003 行目: XML として読めません (終了タグが開始タグと対応していません)");
    // A fault of the content before the undecodable byte.
    EXPECT_EQ(ReadWith(false, document(20000, 0) + "<wpt lat=\"x\" lon=\"139\"/>\n\xA0</gpx>", list),
              "20003 行目: <wpt> 20001 (20003 行目): 緯度が数値ではありません: x");
}

TEST(CsvReader, ReadsQuotedFieldsAByteOrderMarkAndTheOptionalColumns)
{
    const std::string csv = "\xEF\xBB\xBF" "Lat, Name,lon,note,icon,voice,time\r\n"
                            "35.5,\"Tokyo, \"\"east\"\"\nexit\",139.25,x,5,2,2006-02-10T12:34:56\r\n"
                            "\r\n"
                            "34,大阪,135,,,まもなく危険地点です,2006-02-10T03:34:56Z\n";
    PointList list;
    ASSERT_EQ(CCsvReader(kJapan).Read(csv, list), std::nullopt);
    ASSERT_EQ(list.points.size(), 2u);
    EXPECT_EQ(list.points[0].name, "Tokyo, \"east\"\nexit");
    EXPECT_DOUBLE_EQ(Degrees(list.points[0].latitude), 35.5);
    EXPECT_DOUBLE_EQ(Degrees(list.points[0].longitude), 139.25);
    EXPECT_EQ(list.points[0].icon, 5);
    // The voice column takes either a number, here 2, or the voice's name, as in the second
    // record.
    EXPECT_EQ(list.points[0].voiceCode, VoiceCodeAt(2));
    EXPECT_EQ(list.points[0].time, (PointTime{2006, 2, 10, 12, 34, 56})); // no zone: local time as it is
    EXPECT_EQ(list.points[1].origin, "5 行目"); // the quoted line break counts as a line
    EXPECT_EQ(list.points[1].icon, std::nullopt);
    EXPECT_EQ(list.points[1].voiceCode, 0x81E1);
    // This time ends in Z and is moved nine hours ahead, so it comes out equal to the first
    // record's zoneless one, which is kept as written.
    EXPECT_EQ(list.points[1].time, (PointTime{2006, 2, 10, 12, 34, 56}));
}

// Lists the accepted headings and the range of lines searched for them. It carries no line number;
// the row that uses it adds the prefix.
const std::string kNoCoordinateColumns =
    "見出し行に緯度と経度の列がありません (緯度は lat, latitude, 緯度、経度は lon, lng, long, longitude, 経度。"
    "見出し行は初めの 10 行のうち、緯度と経度の列のある行です)";

TEST(CsvReader, RefusesWhatItCannotReadNamingTheLine)
{
    const Refusal cases[] = {
        {"no header", "35.5,Tokyo,139.25\n", "1 行目: " + kNoCoordinateColumns},
        {"empty", "", "見出し行がありません (緯度と経度の列が必要です)"},
        {"blank lines only", "\r\n,,\r\n \t\r\n", "見出し行がありません (緯度と経度の列が必要です)"},
        {"fields missing", "name,lat,lon\na,1,2\nb,1\n", "3 行目: 欄の数 2 が見出し行の 3 と違います"},
        {"open quote", "name,lat,lon\n\"a,1,2\n", "2 行目: 引用符 (\") が閉じられていません"},
        {"quote inside", "name,lat,lon\na\"b,1,2\n", "2 行目: 引用符 (\") は欄全体を囲むときだけ使えます"},
        {"text after quote", "name,lat,lon\n\"a\"b,1,2\n", "2 行目: 引用符 (\") で囲んだ欄の後に文字があります"},
        {"bad voice", "name,lat,lon,voice\na,1,2,17\n", "2 行目: voice は 0 から 16 までの番号か一覧の名前で書いてください: 17"},
        {"bad time", "name,lat,lon,time\na,1,2,2023-02-29T00:00:00\n", "2 行目: time が日時ではありません: 2023-02-29T00:00:00"},
        {"twice", "name,lat,lon,LAT\n", "1 行目: 見出し「lat」が 2 つあります"},
        {"two names of one column", "\n\nname,緯度,lon,Latitude\n", "3 行目: 見出し「緯度」と「latitude」はどちらも緯度の列です"},
        {"a name field twice", "名称,lat,lon, 名称 \n", "1 行目: 見出し「名称」が 2 つあります"},
        // Refusals a front end adds its way out to: the encoding it lets the user name.
        {"NUL in a field", std::string("name,lat,lon\n\"a\nb\",1,2\nc\0d,1,2\n", 31),
         testing::FailureOf(ReadFailureKind::nulInField, "4 行目: 欄に NUL 文字 (0x00) があります", 4)},
        {"neither UTF-8 nor code page 932", "name,lat,lon\n\x93\x8C,1,2\n\xFF,1,2\n",
         testing::FailureOf(ReadFailureKind::unknownEncoding,
                            "文字コードが UTF-8 でもコードページ 932 (Shift_JIS) でもありません: UTF-8 としては 2 行目のバイト \\x93、"
                            "コードページ 932 としては 3 行目のバイト \\xFF が読めません",
                            2)},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        PointList list;
        EXPECT_EQ(CCsvReader(kJapan).Read(c.document, list), c.message);
    }
}

TEST(ParseIsoTime, ConvertsZonedTimesToTheLocalTimeOfTheZone)
{
    // -05:30 checks that a negative offset is added back: 00:10 becomes 05:40 UTC and then 14:40
    // in kJapan. A fraction of a second is dropped and a blank may replace the T. A one-digit
    // month, an incomplete offset, text after the zone and hour 24 are refused.
    const struct {
        const char* text;
        std::optional<PointTime> expected;
    } cases[] = {
        {"2026-12-31T20:00:00Z", PointTime{2027, 1, 1, 5, 0, 0}},
        {"2026-12-20T09:30:00.250+09:00", PointTime{2026, 12, 20, 9, 30, 0}},
        {"2026-03-01T00:10:00-05:30", PointTime{2026, 3, 1, 14, 40, 0}},
        {"2026-03-01 00:10:00Z", PointTime{2026, 3, 1, 9, 10, 0}},
        {"2026-3-01T00:10:00Z", std::nullopt},
        {"2026-03-01T00:10:00+9", std::nullopt},
        {"2026-03-01T00:10:00Zjunk", std::nullopt},
        {"2026-03-01T24:00:00Z", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // UnzonedTime::utc settles how a time without a zone is read. The accepted texts here all
        // have one, so the argument does not affect their results.
        EXPECT_EQ(ParseIsoTime(c.text, kJapan, UnzonedTime::utc), c.expected);
    }
    // The time is printed as it stands, with the zone's offset added behind it. -210 minutes must
    // be split into hours and minutes with the sign kept in front of both: -03:30.
    EXPECT_EQ(FormatZonedTime({2026, 12, 20, 9, 30, 0}, CFixedTimeZone(-210)), "2026-12-20T09:30:00-03:30");
}

// The device holds icons 1..180. A map file's point of another icon (a file shared or edited by
// hand) is read in every format alike: it takes the conversion's icon, and one warning names
// the first and counts the others; a symbol of other software in a GPX is no icon at all.
TEST(MapReaders, APointOfAnIconOutsideTheDevicesTakesTheConversionsWithOneWarning)
{
    // The four formats below hold the same four points: a valid icon 5, the number 200 outside the
    // range, an x that is no number, and one without an icon. In GPX the last is a symbol of other
    // software, which must not be counted in the warning.
    const std::string gpx = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                            "<wpt lat=\"35\" lon=\"139\"><name>good</name><sym>icon 5</sym></wpt>\n"
                            "<wpt lat=\"35\" lon=\"139\"><name>東京駅</name><sym>icon 200</sym></wpt>\n"
                            "<wpt lat=\"35\" lon=\"139\"><name>c</name><sym>icon x</sym></wpt>\n"
                            "<wpt lat=\"35\" lon=\"139\"><name>d</name><sym>Flag, Blue</sym></wpt>\n</gpx>";
    const auto placemark = [](const char* name, const char* icon) {
        return std::string("<Placemark><name>") + name + "</name><ExtendedData><Data name=\"icon\"><value>" + icon +
               "</value></Data></ExtendedData><Point><coordinates>139,35</coordinates></Point></Placemark>\n";
    };
    const std::string kml = "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n" + placemark("good", "5") +
                            placemark("東京駅", "200") + placemark("c", "x") + placemark("d", "") + "</Document></kml>";
    const std::string csv = "name,lat,lon,icon\ngood,35,139,5\n東京駅,35,139,200\nc,35,139,x\nd,35,139,\n";
    // The icon is put into the JSON as it is, so the caller decides its type: 5 becomes a number
    // and "\"x\"" a string. An empty text leaves the property out altogether.
    const auto feature = [](const char* name, const char* icon) {
        return std::string(R"({"type":"Feature","geometry":{"type":"Point","coordinates":[139,35]},"properties":{"name":")") +
               name + "\"" + (*icon ? std::string(R"(,"icon":)") + icon : std::string()) + "}}";
    };
    const std::string geojson = R"({"type":"FeatureCollection","features":[)" + feature("good", "5") + "," +
                                feature("東京駅", "200") + "," + feature("c", "\"x\"") + "," + feature("d", "") + "]}";
    CXmlParser parser;
    // Each lambda hides the differences between the readers' constructors, so that one loop checks
    // them all. They capture the parser and the documents by reference, which works because those
    // outlive the table. The expected origin has a line for the text formats, but an index counted
    // from 0 for GeoJSON.
    const struct {
        const char* what;
        std::function<std::optional<ReadFailure>(PointList&)> read;
        std::string first;
    } cases[] = {
        {"GPX", [&](PointList& list) { return CGpxReader(parser, kJapan).Read(gpx, list); }, "<wpt> 2 (3 行目) 「東京駅」"},
        {"KML", [&](PointList& list) { return CKmlReader(parser, kJapan).Read(kml, list); }, "<Placemark> 2 (3 行目) 「東京駅」"},
        {"CSV", [&](PointList& list) { return CCsvReader(kJapan).Read(csv, list); }, "3 行目 「東京駅」"},
        {"GeoJSON", [&](PointList& list) { return CGeoJsonReader(kJapan).Read(geojson, list); }, "features[1] 「東京駅」"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointList list;
        ASSERT_EQ(c.read(list), std::nullopt);
        ASSERT_EQ(list.points.size(), 4u);
        EXPECT_EQ(list.points[0].icon, 5);
        // All three points stay in the list without an icon; a bad number does not cost the point
        // itself.
        for (std::size_t k = 1; k < 4; ++k) EXPECT_EQ(list.points[k].icon, std::nullopt) << k;
        ASSERT_EQ(list.warnings.size(), 1u);
        EXPECT_EQ(list.warnings[0].field, "icon");
        // Two points are at fault, 200 and x, so the message names the first and counts one other.
        // The point without an icon is not among them.
        EXPECT_EQ(list.warnings[0].message,
                  c.first + " ほか 1 個: アイコン番号「200」などは 1〜180 にないため、変換で選ぶアイコンにします");
    }
}

} // namespace
} // namespace tavrik
