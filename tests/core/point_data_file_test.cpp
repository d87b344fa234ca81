#include "core/formats/pnt/point_data_file.h"

#include "core/formats/pnt/pnt_writer.h"
#include "core/formats/pnt/point_record_name.h"
#include "core/geo/coordinate_degrees.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/support/fixed_clock.h"
#include "tests/support/lock_holder.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::CFixedClock;
using testing::CRecordingSink;
using testing::ShownMessage;

using Bytes = std::vector<std::uint8_t>;

class PointDataFileTest : public ::testing::Test {
protected:
    PointDataFileTest() { writer.InitImage(); }

    // Copies record i, counted from 0, out of the image, so later writer calls do not change the
    // result. The index is not checked; it must lie inside the image.
    Bytes RecordBytes(int i) const
    {
        const auto* record = writer.Image().data() + kPntHeaderSize + i * kPntRecordSize;
        return Bytes(record, record + kPntRecordSize);
    }

    testing::CTempDir dir;
    CRecordingSink sink{"tavrik"};
    CFixedClock clock; // 2006-02-10 12:34:56
    // Built from sink and clock, which must therefore be declared before it.
    CPointDataFile writer{sink, clock};
};

// The header text is copied without a terminator; the zero fill supplies the 0 byte behind it.
Bytes HeaderThenZeros()
{
    Bytes bytes(kPntFileSize, 0);
    std::copy(kPntHeaderText.begin(), kPntHeaderText.end(), bytes.begin());
    return bytes;
}

TEST_F(PointDataFileTest, WritesAnEmptyImageAsHeaderAndZeros)
{
    ASSERT_EQ(writer.SaveImage(dir.File("empty.PNT")), 0);
    EXPECT_EQ(testing::ReadFileBytes(dir.File("empty.PNT")), HeaderThenZeros());
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(PointDataFileTest, PreparesAFreshRecordWithDefaultsAndOneClockReading)
{
    writer.InitRecord(7);
    Bytes expected(kPntRecordSize, 0);
    // Multi-byte fields are big-endian: byte 3 is the low byte of a leading word of 1, and 0x84 at
    // 150 with the 0 behind it is the voice 0x8400. Byte 149 is the icon, 1 by default.
    expected[3] = 0x01;
    expected[149] = 0x01;
    expected[150] = 0x84;
    // 12:34:56, then year 6, month 2, day 10: the time stands before the date.
    const std::uint8_t stamp[] = {0x0C, 0x22, 0x38, 0x06, 0x02, 0x0A};
    std::copy(std::begin(stamp), std::end(stamp), expected.begin() + 152);
    EXPECT_EQ(RecordBytes(7), expected);
    // Two readings could fall on either side of a second or of midnight and give a stamp of mixed
    // parts.
    EXPECT_EQ(clock.readings, 1);
}

TEST_F(PointDataFileTest, FillsAndSealsARecordByteForByte)
{
    writer.InitRecord(0);
    writer.StoreName(0, "A");
    writer.SetIcon(0, 5);
    writer.SetVoice(0, 0x8400);
    // Coordinates are counted in 1/2048 second: 139 degrees and 30 seconds are 500430 s, times
    // 2048 is 0x3D167000. In the next call 133556.1 s give 273522892.8, stored as 273522893.
    writer.SetCoord1(0, "139.00.30.000"); // 0x3D167000
    writer.SetCoord2(0, " 37.05.56.100"); // 0x104DA0CD
    writer.SealRecord(0);

    Bytes expected(kPntRecordSize, 0);
    // The checksum at 160 adds the big-endian words from offset 4 to 159: 3D167000 + 104DA0CD +
    // FF410000 + 00058400 + 0C223806 + 020A0000 = 15AD6CCD3, of which 32 bits are kept. The
    // leading word of 1 is left out; with it the sum would end in D4.
    const std::pair<std::size_t, Bytes> fields[] = {
        {0, {0x00, 0x00, 0x00, 0x01}},
        {4, {0x3D, 0x16, 0x70, 0x00}},
        {8, {0x10, 0x4D, 0xA0, 0xCD}},
        {12, {0xFF, 0x41, 0x00}},
        {149, {0x05, 0x84, 0x00, 0x0C, 0x22, 0x38, 0x06, 0x02, 0x0A}},
        {160, {0x5A, 0xD6, 0xCC, 0xD3}}, // 0x15AD6CCD3 without its carry
    };
    for (const auto& [offset, bytes] : fields) std::copy(bytes.begin(), bytes.end(), expected.begin() + offset);
    EXPECT_EQ(RecordBytes(0), expected);
    // Nothing outside the record was touched.
    Bytes image(writer.Image().begin(), writer.Image().end());
    // Blanks record 0 in the copy, so what remains must equal a freshly initialised image.
    std::fill_n(image.begin() + kPntHeaderSize, kPntRecordSize, 0);
    EXPECT_EQ(image, HeaderThenZeros());
}

TEST_F(PointDataFileTest, StoresTheDateFieldsAsTheClockGivesThem)
{
    struct Case {
        LocalTime time;
        Bytes stamp; // hour, minute, second, year - 2000, month, day
    };
    // The year byte is the year minus 2000 in 8 bits, so 1999 gives -1, stored as 0xFF, the same
    // byte as 2255.
    const Case cases[] = {
        {{1999, 12, 31, 23, 59, 59}, {23, 59, 59, 0xFF, 12, 31}}, // the year byte wraps
        {{2000, 1, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 1}},
        {{2255, 6, 15, 7, 8, 9}, {7, 8, 9, 255, 6, 15}},
    };
    for (const Case& c : cases) {
        clock.time = c.time;
        writer.InitRecord(1);
        const Bytes record = RecordBytes(1);
        EXPECT_EQ(Bytes(record.begin() + 152, record.begin() + 158), c.stamp);
    }
}

TEST_F(PointDataFileTest, SetsIconsFromNumbersAndTexts)
{
    writer.SetIcon(2, 180);
    EXPECT_EQ(RecordBytes(2)[149], 0xB4);
    // 268 & 0xFF is 12.
    writer.SetIcon(2, 256 + 12); // only the low 8 bits are stored
    EXPECT_EQ(RecordBytes(2)[149], 12);
    // The leading blank is skipped and reading stops at the first letter, which leaves 42.
    writer.SetIconText(2, " 42abc");
    EXPECT_EQ(RecordBytes(2)[149], 42);
}

TEST_F(PointDataFileTest, CutsLongNamesToTheFieldWithoutSplittingACharacter)
{
    // 21 ASCII letters encode to 42 bytes: the first 40 are kept, and the cut is reported.
    EXPECT_TRUE(writer.StoreName(0, std::string(21, 'B')));
    const Bytes first = RecordBytes(0);
    // 41 bytes: the 40 that a name may fill and the 0 that ends it.
    const Bytes field(first.begin() + 12, first.begin() + 53);
    Bytes expected;
    for (int k = 0; k < 20; ++k) expected.insert(expected.end(), {0xFF, 0x42});
    expected.push_back(0);
    EXPECT_EQ(field, expected);

    // When the 40th byte would open a code-page-932 pair, 39 bytes are kept: 19 letters give
    // 38 bytes, then 82 FF encodes to 24 81, and 0x81 is a lead byte.
    EXPECT_TRUE(writer.StoreName(1, std::string(19, 'C') + "\x82\xFF" + "AB"));
    const Bytes record = RecordBytes(1);
    EXPECT_EQ(record[12 + 37], 'C');
    EXPECT_EQ(record[12 + 38], 0x24);
    // Offset 39 is the 40th name byte, where 0x81 would have stood. The 0x24 before it stays, so
    // the cut removes a single byte here and not the whole encoded unit.
    EXPECT_EQ(record[12 + 39], 0x00);
    EXPECT_EQ(record[12 + 40], 0x00);

    // 20 letters fill the field exactly: nothing is cut.
    EXPECT_FALSE(writer.StoreName(2, std::string(20, 'D')));
    EXPECT_EQ(RecordBytes(2)[12 + 39], 'D');

    // Re-storing a shorter name leaves no trace of the longer one.
    EXPECT_FALSE(writer.StoreName(0, "Z"));
    // The 38 bytes after the new name must be 0 again, so StoreName has to clear the field and not
    // just end the text.
    const Bytes after = RecordBytes(0);
    EXPECT_EQ(Bytes(after.begin() + 12, after.begin() + 52), ([] {
                  Bytes b(40, 0);
                  b[0] = 0xFF;
                  b[1] = 'Z';
                  return b;
              })());
}

TEST_F(PointDataFileTest, ReplacesAWritableFile)
{
    const std::string path = dir.File("out.PNT");
    testing::WriteFileBytes(path, Bytes(100, 0xEE));
    ::chmod(path.c_str(), 0640);
    ASSERT_EQ(writer.SaveImage(path), 0);
    EXPECT_EQ(testing::ReadFileBytes(path), HeaderThenZeros());
#ifndef _WIN32 // Windows files have no permission bits
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
#endif
    // A single entry shows that saving leaves no helper file beside the output.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.PNT"});
}

TEST_F(PointDataFileTest, ShowsTheCauseAndKeepsTheOldFileWhenTheOutputCannotBeOpened)
{
    const Bytes old(100, 0xEE);
    const std::string readOnly = dir.File("ro.PNT");
    testing::WriteFileBytes(readOnly, old);
    ::chmod(readOnly.c_str(), 0444);
    const std::string held = dir.File("held.PNT");
    testing::WriteFileBytes(held, old);
    // Keeps the file locked until the test ends, so the save below meets a sharing conflict.
    testing::CLockHolder otherProgram(held);
    const std::string folder = dir.File("folder.PNT");
    std::filesystem::create_directory(folder);

    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {dir.File("missing/out.PNT"), "書き込みに失敗しました。"},
        {readOnly, "ファイル アクセス禁止"},
        {folder, "ファイル アクセス禁止"},
        {held, "ファイルの共有違反です"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        sink.messages.clear();
        EXPECT_EQ(writer.SaveImage(c.path), -1);
        EXPECT_EQ(sink.messages, (std::vector<ShownMessage>{{c.message, "tavrik", MessageIcon::Warning}}));
    }
    EXPECT_EQ(testing::ReadFileBytes(readOnly), old);
    EXPECT_EQ(testing::ReadFileBytes(held), old);
    // The failed saves created neither the missing folder nor any extra file.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"folder.PNT", "held.PNT", "ro.PNT"}));
}

// The name a point will have on the device, which the choosing of points compares, is the name
// field the writer fills, for every kind of point: a memory point file's (as the window
// converts it), a point data file's units, and names from text, cut or with 〓.
TEST(RecordNameOf, IsTheNameFieldTheWriterFills)
{
    std::vector<Point> points;
    const auto add = [&](std::string name, std::optional<std::string> cp932 = std::nullopt,
                         std::optional<std::string> jis = std::nullopt) {
        Point p;
        p.latitude = 35.0 * kFineCountsPerDegree;
        p.longitude = 139.0 * kFineCountsPerDegree;
        p.name = std::move(name);
        p.cp932Name = std::move(cp932);
        p.jisName = std::move(jis);
        points.push_back(std::move(p));
    };
    add("東京駅");
    add("");
    add("東京都千代田区丸の内一丁目九番一号東京駅丸の内駅舎"); // cut at the field
    add("ABCDEFGHIJKLMNOPQRSTUVWXYZ");                         // cut at the field
    add("雪だるま☃");                                          // 〓
    add("", std::string("\xB6\xDE\xBD\x01\xC0\xDD\xB8", 7));  // a code page 932 name, a control in it
    add("", std::nullopt, std::string("\x24\x22\xFF\x41\xFF\x07", 6)); // a point record's units, a control in them
    add("", std::nullopt, std::string(44, '\x30'));            // units longer than the field
    Point mem;
    mem.cp932Name = std::string("\xD2\xD3\xD8\xB0\x7F", 5);     // a memory point file's (ﾒﾓﾘｰ and DEL), as the window converts it
    mem.latitudeDms = "035.00.00.000";
    mem.longitudeDms = "139.00.00.000";
    points.push_back(mem);

    PointList list;
    list.points = points;
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    CPntWriter writer(sink, clock, {});
    const WriteResult written = writer.Write(list);
    ASSERT_TRUE(written.errors.empty());
    for (std::size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE(k);
        const auto* field = reinterpret_cast<const char*>(written.bytes.data()) + kPntHeaderSize + k * kPntRecordSize + kPntNameOffset;
        std::string units(field, kPntNameSize);
        units.erase(units.find_last_not_of('\0') + 1);
        EXPECT_EQ(RecordNameOf(points[k]).units, units);
    }
    // The two names that differ after the cut are one name on the device.
    EXPECT_EQ(RecordNameOf(points[2]).units.size(), kPntNameSize);
    EXPECT_TRUE(RecordNameOf(points[2]).cut);
    EXPECT_EQ(RecordNameOf(points[4]).replaced.size(), 1u);
    EXPECT_EQ(RecordNameOf(points[5]).replaced.size(), 1u);
}

TEST(PointRecordChecksum, AddsThirtyNineWordsAndDropsTheCarry)
{
    // The flag and checksum words are filled with 0xFF too, so adding one of them by mistake would
    // lower the result by 1 and be noticed.
    Bytes record(kPntRecordSize, 0xFF);
    // 39 words of 0xFFFFFFFF: 39 * (2^32 - 1) mod 2^32 = 2^32 - 39. The flag and the checksum
    // field itself are not part of it.
    EXPECT_EQ(PointRecordChecksum(record.data()), 0xFFFFFFFFu - 38u);
}

} // namespace
} // namespace tavrik
