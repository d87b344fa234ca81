/*
 * Writes memory images and damaged variants into a temporary folder, loads them, and checks the
 * return value, the warnings shown and the data held afterwards. The fixture turns bytes into a
 * path for Load, which gives 0 on success and -1 on refusal; a refusal leaves a warning in the
 * recording sink, and a success is read back through the count, name and coordinate getters. One
 * reader and one sink serve a whole test, so loops over refusals clear the messages between cases,
 * while loaded data carries over from one Load to the next.
 */
#include "core/formats/mem/mem_point_file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/lock_holder.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::CRecordingSink;
using testing::MakeMemImage;
using testing::MakeNumberedPoints;
using testing::MemPoint;
using testing::ShownMessage;

std::string Unrecognised(const std::string& path) { return path + "\n    は認識できないファイルです"; }

class MemPointFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = dir.File(name);
        testing::WriteFileBytes(path, bytes);
        return path;
    }

    testing::CTempDir dir;
    CRecordingSink sink{"tavrik"};
    // Declared after sink because members are built in declaration order and the reader is
    // constructed from it.
    CMemPointFile reader{sink};
};

TEST_F(MemPointFileTest, LoadsAMemoryFileWhateverTheLetterCaseOfItsExtension)
{
    for (const char* name : {"a.mem", "A.MEM", "b.Mem"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(reader.Load(Write(name, MakeMemImage(MakeNumberedPoints(5)))), 0);
        EXPECT_EQ(reader.GetCount(), 5);
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(MemPointFileTest, RefusesOtherExtensionsAndSizesWithTheUnrecognisedMessage)
{
    struct Case {
        const char* name;
        std::size_t size;
    };
    // The first four files have the right size, so their names alone must cause the refusal: a
    // further extension, another one, no dot, and a trailing space. The last three have the right
    // extension and miss the size by one byte either way or are empty.
    const Case cases[] = {
        {"a.mem.bak", kMemFileSize}, {"a.txt", kMemFileSize}, {"mem", kMemFileSize},  {"a.mem ", kMemFileSize},
        {"short.mem", kMemFileSize - 1}, {"long.mem", kMemFileSize + 1}, {"empty.mem", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink accumulates, and the whole list is compared below, so a message left from the
        // previous case would fail this one.
        sink.messages.clear();
        const std::string path = Write(c.name, std::vector<std::uint8_t>(c.size, 1));
        EXPECT_EQ(reader.Load(path), -1);
        EXPECT_EQ(sink.messages, (std::vector<ShownMessage>{{Unrecognised(path), "tavrik", MessageIcon::Warning}}));
    }
}

TEST_F(MemPointFileTest, NeverOpensAFileOfAnotherType)
{
    // A missing a.txt is refused for its type, not reported as missing.
    EXPECT_EQ(reader.Load(dir.File("a.txt")), -1);
    // An ASSERT, because indexing messages[0] in an empty vector would be undefined.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, Unrecognised(dir.File("a.txt")));
}

TEST_F(MemPointFileTest, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    const std::string folder = dir.File("folder.mem");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    std::vector<std::string> paths = {folder};
#ifndef _WIN32
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a reader
    // that opened it before checking its type would hang the test.
    const std::string fifo = dir.File("fifo.mem");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    paths.push_back(fifo);
#endif
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        sink.messages.clear();
        EXPECT_EQ(reader.Load(path), -1);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, Unrecognised(path));
    }
}

TEST_F(MemPointFileTest, ShowsTheCauseWhenTheFileCannotBeOpened)
{
    const std::string held = Write("held.mem", MakeMemImage({}));
    // The image itself is valid, so the lock is what makes this load fail. The holder lives to the
    // end of the test and thus covers the loop.
    testing::CLockHolder otherProgram(held);
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {dir.File("none.mem"), "ファイルが見つかりませんでした。"},
        {dir.File("missing/none.mem"), "書き込みに失敗しました。"},
        {held, "ファイルの共有違反です"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        sink.messages.clear();
        EXPECT_EQ(reader.Load(c.path), -1);
        EXPECT_EQ(sink.messages, (std::vector<ShownMessage>{{c.message, "tavrik", MessageIcon::Warning}}));
    }
}

TEST_F(MemPointFileTest, CountsTheLeadingRunOfRecordsInUse)
{
    // Indices 0 to 2 are in use and index 3 is not, so the count is 3; counting used records
    // wherever they lie would give 4.
    std::vector<MemPoint> points = MakeNumberedPoints(5);
    points[3].used = false; // record 4 is in use but lies behind the gap
    ASSERT_EQ(reader.Load(Write("gap.mem", MakeMemImage(points))), 0);
    EXPECT_EQ(reader.GetCount(), 3);

    ASSERT_EQ(reader.Load(Write("full.mem", MakeMemImage(MakeNumberedPoints(kMemRecordCount)))), 0);
    EXPECT_EQ(reader.GetCount(), 100);

    // An image without points is still a valid file: Load succeeds and the count replaces the 100
    // of the load before.
    ASSERT_EQ(reader.Load(Write("none.mem", MakeMemImage({}))), 0);
    EXPECT_EQ(reader.GetCount(), 0);
}

TEST_F(MemPointFileTest, AFailedLoadKeepsWhatWasLoadedBefore)
{
    ASSERT_EQ(reader.Load(Write("a.mem", MakeMemImage(MakeNumberedPoints(5)))), 0);
    const auto image = reader.Image();
    // The two failures come at different stages, a wrong size of 10 bytes and a file that does not
    // exist, and neither may disturb the five points already held.
    EXPECT_EQ(reader.Load(Write("b.mem", std::vector<std::uint8_t>(10, 0))), -1);
    EXPECT_EQ(reader.Load(dir.File("missing.mem")), -1);
    EXPECT_EQ(reader.GetCount(), 5);
    EXPECT_EQ(reader.Image(), image);
    EXPECT_EQ(reader.GetNameText(4), "P004");
}

TEST_F(MemPointFileTest, ReturnsNamesWithoutACutDoubleByteCharacter)
{
    struct Case {
        const char* what;
        std::string stored; // up to 16 bytes
        std::string name;
    };
    const std::string letters16 = "ABCDEFGHIJKLMNOP";
    const std::string pairs = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9\x82\xAB"; // 14 bytes
    // With the 14 bytes of pairs in front, "A\x82" puts a lead byte in byte 16 with no room for
    // its second byte, so the name ends after 15 bytes; "\x82\xAD" is complete and stays. The lone
    // lead byte needs an explicit length of 2, since a plain literal would end at its 0 byte.
    const Case cases[] = {
        {"16 letters without a 0 byte", letters16, letters16},
        {"a first byte in the 16th byte", pairs + "A\x82", pairs + "A"},
        {"a whole pair in bytes 15 and 16", pairs + "\x82\xAD", pairs + "\x82\xAD"},
        {"a lone first byte then 0", std::string("\x82\0", 2), ""},
        {"half-width kana are single bytes", "\xB1\xB2", "\xB1\xB2"},
    };
    std::vector<MemPoint> points;
    for (const Case& c : cases) points.push_back({c.stored, 0, 0, true});
    ASSERT_EQ(reader.Load(Write("names.mem", MakeMemImage(points))), 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(reader.GetNameText(static_cast<int>(i)), cases[i].name);
    }
}

TEST_F(MemPointFileTest, GivesBothCoordinatesAsDmsText)
{
    // The expected texts follow from the numbers: 0x1E8B3B7D >> 10 is 500430 seconds, or 139
    // degrees and 30 seconds, and its low byte 125 times 4 gives 500 thousandths. For 0x09388001
    // the same steps give 151072 seconds and 4 thousandths. Degrees below 100 are padded with a
    // space.
    ASSERT_EQ(reader.Load(Write("c.mem", MakeMemImage({{"X", 0x1E8B3B7D, 0x09388001, true}}))), 0);
    EXPECT_EQ(reader.GetCoord1Text(0), "139.00.30.500");
    EXPECT_EQ(reader.GetCoord2Text(0), " 41.57.52.004");
}

} // namespace
} // namespace tavrik
