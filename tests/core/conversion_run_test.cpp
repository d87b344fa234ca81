/*
 * Runs whole conversions from a memory point file to a point data file on disk and checks the
 * bytes written. The fixture writes an input, loads it, starts a fresh output image and then
 * converts; tests that make these calls themselves keep the same order. Reader and writer report
 * to one shared recording sink, so an empty sink confirms a quiet success and a refusal can be
 * checked by its text. A separate test covers the voice table, whose codes the conversions put
 * into the records.
 */
#include "core/conversion/conversion_run.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/formats/big_endian.h"
#include "core/formats/mem/mem_point_file.h"
#include "core/text/name_transcoding.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/voice_table.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::MakeMemImage;
using testing::MakeNumberedPoints;
using testing::MemPoint;

// Each test gets its own folder, sink, reader and writer, so no file or message carries over
// between tests.
class ConversionRunTest : public ::testing::Test {
protected:
    // Loads a memory point file of `points`, converts it and returns the file written.
    Bytes Convert(const std::vector<MemPoint>& points, int icon, std::uint16_t voice)
    {
        const std::string input = dir.File("in.mem");
        testing::WriteFileBytes(input, MakeMemImage(points));
        EXPECT_EQ(reader.Load(input), 0);
        writer.InitImage();
        EXPECT_EQ(ConvertPoints(reader, writer, icon, voice, dir.File("out.PNT")), 0);
        EXPECT_TRUE(sink.messages.empty());
        return testing::ReadFileBytes(dir.File("out.PNT"));
    }

    static const std::uint8_t* Record(const Bytes& file, int i) { return file.data() + kPntHeaderSize + i * kPntRecordSize; }

    // Checks from the given record to the end of the file; with 0 that is everything after the
    // header.
    static bool IsZero(const Bytes& file, int firstRecord)
    {
        return std::all_of(file.begin() + static_cast<long>(kPntHeaderSize + firstRecord * kPntRecordSize), file.end(),
                           [](std::uint8_t b) { return b == 0; });
    }

    testing::CTempDir dir;
    // Sink and clock are declared before reader and writer, which are constructed with them.
    // Members are initialised in declaration order and destroyed in reverse.
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    CMemPointFile reader{sink};
    CPointDataFile writer{sink, clock};
};

TEST_F(ConversionRunTest, ConvertsThreePointsAndZeroesTheRest)
{
    const std::vector<MemPoint> points = {
        {"A", 0x1E8B3B7D, 0x09388001, true},  // 139.00.30.500, 41.57.52.004
        {"\x82\xA0\xB6\xDE", testing::StoredCoordinate(135 * 3600, 0), testing::StoredCoordinate(34 * 3600 + 59, 125), true},
        {"", 0, 0, true},
    };
    const Bytes file = Convert(points, 12, VoiceCodeAt(3)); // "サイレン"
    ASSERT_EQ(file.size(), kPntFileSize);
    // The length of 26 takes in the zero after the header text, so the terminator is compared too.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 26), std::string(kPntHeaderText) + '\0');

    // Output counts are 1/2048 second. The input 0x1E8B3B7D holds 500430 whole seconds above its
    // low ten bits and 125/250 second in its low byte: 500430 * 2048 + 1024 = 0x3D167400. In the
    // second coordinate 1/250 second is 8.192 counts, stored as 8.
    const std::uint32_t coord1[] = {0x3D167400, 135u * 3600 * 2048, 0};
    const std::uint32_t coord2[] = {309395464, (34u * 3600 + 59) * 2048 + 1024, 0};
    // Single-byte A gains the FF prefix. The half-width ｶ and its voiced mark, B6 DE, merge into
    // the one full-width pair 25 2C. The literal is split so that the A is not read as part of the
    // hex escape.
    const std::string names[] = {"\xFF" "A", "\x24\x22\x25\x2C", ""};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::uint8_t* record = Record(file, i);
        // The third point has no name and zero coordinates but is marked used, so it still gets a
        // full record.
        EXPECT_EQ(LoadBigEndian32(record + kPntFlagOffset), 1u);
        EXPECT_EQ(LoadBigEndian32(record + kPntCoord1Offset), coord1[i]);
        EXPECT_EQ(LoadBigEndian32(record + kPntCoord2Offset), coord2[i]);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + kPntNameOffset)), names[i]);
        EXPECT_EQ(record[kPntIconOffset], 12);
        EXPECT_EQ(LoadBigEndian16(record + kPntVoiceOffset), 0x8040);
        EXPECT_EQ(Bytes(record + kPntTimeOffset, record + kPntTimeOffset + 6), (Bytes{12, 34, 56, 6, 2, 10}));
        EXPECT_EQ(LoadBigEndian32(record + kPntChecksumOffset), PointRecordChecksum(record));
    }
    EXPECT_TRUE(IsZero(file, 3));
}

TEST_F(ConversionRunTest, ConvertsAllHundredPointsAndLeavesTheOtherRecordsZero)
{
    const Bytes file = Convert(MakeNumberedPoints(kMemRecordCount), 180, VoiceCodeAt(5)); // "怪獣"
    for (int i = 0; i < kMemRecordCount; ++i) {
        const std::uint8_t* record = Record(file, i);
        ASSERT_EQ(record[kPntIconOffset], 0xB4) << i;
        ASSERT_EQ(LoadBigEndian16(record + kPntVoiceOffset), 0x8081) << i;
        // Point i has a fraction of i/250 second, which is i * 8.192 counts, rounded to the
        // nearest: 4 gives 32.768 and so 33.
        ASSERT_EQ(LoadBigEndian32(record + kPntCoord1Offset), (139u * 3600 + i) * 2048 + (i * 8192 + 500) / 1000) << i;
    }
    EXPECT_TRUE(IsZero(file, kMemRecordCount));
}

TEST_F(ConversionRunTest, WritesHeaderAndZerosWhenTheFirstRecordIsUnused)
{
    std::vector<MemPoint> points = MakeNumberedPoints(3);
    // The two points after it stay marked used, yet none is written: the first unused record ends
    // the list. Convert also checks that this is no error.
    points[0].used = false;
    const Bytes file = Convert(points, 1, VoiceCodeAt(1));
    EXPECT_TRUE(IsZero(file, 0));
}

TEST_F(ConversionRunTest, StartsEveryRunFromAFreshImage)
{
    Convert(MakeNumberedPoints(5), 1, VoiceCodeAt(1));
    // The same reader and writer run again with fewer points. Records 2 to 4 would still hold the
    // first run's points if the image were not started afresh.
    const Bytes second = Convert(MakeNumberedPoints(2), 1, VoiceCodeAt(1));
    EXPECT_TRUE(IsZero(second, 2));
}

#ifndef _WIN32 // links on Windows: win32_file_test.cpp
// An output path that is the loaded input under another name would replace the input with the
// point data file (a symbolic link) or merely look converted (a hard link): either is refused.
TEST_F(ConversionRunTest, RefusesAnOutputPathThatIsTheInputFileItself)
{
    const std::string input = dir.File("in.mem");
    const Bytes original = MakeMemImage(MakeNumberedPoints(3));
    testing::WriteFileBytes(input, original);
    ASSERT_EQ(::symlink(input.c_str(), dir.File("absolute.PNT").c_str()), 0);
    // A relative target is resolved from the link's own folder, not from the working directory.
    ASSERT_EQ(::symlink("in.mem", dir.File("relative.PNT").c_str()), 0);
    // A hard link has no target to follow, so comparing resolved paths would not find it; only the
    // identity of the file does.
    ASSERT_EQ(::link(input.c_str(), dir.File("hard.PNT").c_str()), 0);
    ASSERT_EQ(::symlink(dir.Path().c_str(), dir.File("folder").c_str()), 0);
    // Taken after the links are made, so that a refused run must leave neither a new file nor a
    // missing link.
    const std::vector<std::string> before = dir.List();

    for (const std::string& output : {input, dir.File("absolute.PNT"), dir.File("relative.PNT"), dir.File("hard.PNT"),
                                      dir.File("folder/in.mem")}) {
        SCOPED_TRACE(output);
        // The sink is shared by all the paths, and exactly one message is expected for each.
        sink.messages.clear();
        ASSERT_EQ(reader.Load(input), 0);
        writer.InitImage();
        EXPECT_EQ(ConvertPoints(reader, writer, 1, VoiceCodeAt(1), output), -1);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, output + "\n    は入力ファイルと同じファイルです。上書きできません");
        EXPECT_EQ(sink.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(testing::ReadFileBytes(input), original);
        EXPECT_EQ(dir.List(), before);
    }

    // Another file beside it is written as usual, and so is a dangling link's target.
    ASSERT_EQ(::symlink("new.PNT", dir.File("dangling.PNT").c_str()), 0);
    for (const std::string& output : {dir.File("out.PNT"), dir.File("dangling.PNT")}) {
        SCOPED_TRACE(output);
        sink.messages.clear();
        ASSERT_EQ(reader.Load(input), 0);
        writer.InitImage();
        EXPECT_EQ(ConvertPoints(reader, writer, 1, VoiceCodeAt(1), output), 0);
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(testing::ReadFileBytes(output).size(), kPntFileSize);
    }
    EXPECT_EQ(testing::ReadFileBytes(input), original);
}
#endif

TEST(VoiceTable, MapsRowsToTheirCodesAndFallsBackToTheDefault)
{
    const std::uint16_t codes[] = {0x87E0, 0x8400, 0x8420, 0x8040, 0xC061, 0x8081, 0x80A1, 0x80C1, 0x80E1,
                                   0x8101, 0x8121, 0x8141, 0x8161, 0x8181, 0x81A1, 0x81C0, 0x81E1};
    // Asserted before the rows are indexed by number below.
    ASSERT_EQ(VoiceTable().size(), std::size(codes));
    for (int i = 0; i < kVoiceRowCount; ++i) EXPECT_EQ(VoiceCodeAt(i), codes[i]) << i;
    EXPECT_EQ(VoiceTable()[0].text, "音声無し");
    EXPECT_EQ(VoiceTable()[1].text, "ファンファーレ");
    EXPECT_EQ(VoiceTable()[16].text, "まもなく危険地点です");
    // -1 and 17 lie just outside the rows 0 to 16. The fallback 0x8400 is the code of row 1, not
    // of the silent row 0.
    for (int outside : {-1, 17, 1000}) EXPECT_EQ(VoiceCodeAt(outside), 0x8400) << outside;
}

} // namespace
} // namespace tavrik
