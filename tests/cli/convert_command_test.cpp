/*
 * Runs the real tavrik-cli convert on generated MEM images in a fresh temporary folder and
 * compares exit code, both output streams, folder contents and written bytes. Successful outputs
 * go through ExpectNumberedPoints, which rebuilds each record byte by byte and needs clock
 * readings taken just before and just after the child ran, as the records carry the time of
 * conversion. The failure tests instead pin the exact messages and show that nothing beyond the
 * expected files appears or changes.
 */
#include <algorithm>
#include <ctime>
#include <memory>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/formats/pnt/point_data_file.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/pnt_expectations.h"
#include "tests/support/lock_holder.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Bytes;
using testing::Lines;
using testing::RecordAt;
using testing::RunCli;

// Turns a record's six clock bytes back into a time_t. mktime takes the fields as local time, so
// the result compares directly with std::time readings.
std::time_t RecordTime(const std::uint8_t* record)
{
    std::tm tm{};
    tm.tm_hour = record[kPntTimeOffset];
    tm.tm_min = record[kPntTimeOffset + 1];
    tm.tm_sec = record[kPntTimeOffset + 2];
    // The year byte counts from 2000: 27 gives tm_year 127, which is 2027.
    tm.tm_year = record[kPntDateOffset] + 100; // years since 1900
    // The stored month runs from 1, tm_mon from 0.
    tm.tm_mon = record[kPntDateOffset + 1] - 1;
    tm.tm_mday = record[kPntDateOffset + 2];
    // A negative value lets mktime work out whether summer time applied; 0 would shift summer
    // stamps by an hour.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The records 0..count-1 hold MakeNumberedPoints(count) with this icon and voice; the rest is zero.
void ExpectNumberedPoints(const Bytes& file, int count, int icon, std::uint16_t voice, std::time_t before,
                          std::time_t after)
{
    // The size is fixed whatever the count: a 48-byte header and 250 records of 256 bytes. The
    // assertion leaves this helper at once, so the fixed offsets below never reach past a shorter
    // file.
    ASSERT_EQ(file.size(), 64048u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 26), std::string("Dazidur Point Data Format") + '\0');
    EXPECT_TRUE(std::all_of(file.begin() + 26, file.begin() + 48, [](std::uint8_t b) { return b == 0; }));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const std::uint8_t* record = RecordAt(file, i);
        char digits[12];
        std::snprintf(digits, sizeof digits, "%03d", i);
        // Each character of the name is preceded by 0xFF: record 7, "P007", becomes FF 'P' FF '0'
        // FF '0' FF '7', eight bytes at offsets 12 to 19.
        const std::string name = std::string("\xFF" "P\xFF") + digits[0] + '\xFF' + digits[1] + '\xFF' + digits[2];
        // Starting from zeros makes the whole-record comparison also check the bytes not set
        // below, such as 20 to 148 after the name.
        Bytes expected(256, 0);
        expected[3] = 1;
        // Successive points differ in both coordinates, so swapped or repeated records show up.
        // For record 2 the arguments are 500402 and 2 here, 126004 and 4 on the next line.
        StoreBigEndian32(expected.data() + 4, testing::ExpectedFineCount(139 * 3600 + i, i));
        StoreBigEndian32(expected.data() + 8, testing::ExpectedFineCount(35 * 3600 + 2 * i, 2 * i));
        std::copy(name.begin(), name.end(), expected.begin() + 12);
        expected[149] = static_cast<std::uint8_t>(icon);
        StoreBigEndian16(expected.data() + 150, voice);
        std::copy(record + 152, record + 158, expected.begin() + 152); // the clock's, checked below
        // Computed last, from the finished buffer, so that it is taken over the same clock bytes
        // as the record's own checksum.
        StoreBigEndian32(expected.data() + 160, testing::ExpectedChecksum(expected.data()));
        EXPECT_EQ(Bytes(record, record + 256), expected);
        // The bounds are inclusive because all three times are whole seconds and a quick run can
        // start and end within one.
        const std::time_t stamped = RecordTime(record);
        EXPECT_GE(stamped, before);
        EXPECT_LE(stamped, after);
    }
    // Unused records must be zero: with 3 points the check starts at offset 816, with none it
    // covers everything after the header.
    EXPECT_TRUE(std::all_of(file.begin() + 48 + count * 256, file.end(), [](std::uint8_t b) { return b == 0; }));
}

// Without -o the output keeps the input's path as typed, relative or absolute, and only the
// extension changes, whatever its case. Without options the icon is 1 and the voice 0x8400.
TEST(ConvertCommandTest, WritesEachOutputBesideItsInputWithTheDefaultChoices)
{
    testing::CTempDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("sub")));
    testing::WriteFileBytes(dir.File("route.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(3)));
    testing::WriteFileBytes(dir.File("sub/Full.Mem"), testing::MakeMemImage(testing::MakeNumberedPoints(100)));
    testing::WriteFileBytes(dir.File("empty.MEM"), testing::MakeMemImage({}));

    const std::time_t before = std::time(nullptr);
    const testing::CliResult result = RunCli({"convert", "route.mem", "sub/Full.Mem", dir.File("empty.MEM")}, dir.Path());
    const std::time_t after = std::time(nullptr);

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Lines(result.out), (std::vector<std::string>{"route.PNT に 3 地点を書き込みました",
                                                           "sub/Full.PNT に 100 地点を書き込みました",
                                                           dir.File("empty.PNT") + " に 0 地点を書き込みました"}));
    {
        SCOPED_TRACE("route.PNT");
        ExpectNumberedPoints(testing::ReadFileBytes(dir.File("route.PNT")), 3, 1, 0x8400, before, after);
    }
    {
        SCOPED_TRACE("Full.PNT");
        ExpectNumberedPoints(testing::ReadFileBytes(dir.File("sub/Full.PNT")), 100, 1, 0x8400, before, after);
    }
    {
        SCOPED_TRACE("empty.PNT");
        ExpectNumberedPoints(testing::ReadFileBytes(dir.File("empty.PNT")), 0, 1, 0x8400, before, after);
    }
    // The tool's own check agrees.
    for (const char* output : {"route.PNT", "sub/Full.PNT", "empty.PNT"}) {
        const testing::CliResult check = RunCli({"inspect", output}, dir.Path());
        EXPECT_EQ(check.exitCode, 0) << output << "\n" << check.out;
        EXPECT_EQ(Lines(check.out).back(), "問題はありません") << output;
    }
}

TEST(ConvertCommandTest, GivesEveryPointTheChosenIconAndVoice)
{
    struct Choice {
        std::vector<std::string> options;
        int icon;
        std::uint16_t voice;
    };
    // The rows mix both spellings, "--icon 180" and "--icon=007", both orders, and voices given by
    // number or by phrase: "怪獣" and 5 are the same voice, 0x8081. Leading zeros leave 007 decimal
    // 7, and a row without --icon expects the default 1.
    const Choice choices[] = {
        {{"--icon", "180", "--voice", "怪獣"}, 180, 0x8081},
        {{"--voice=0"}, 1, 0x87E0},
        {{"--icon=007", "--voice", "5"}, 7, 0x8081},
        {{"--voice", "まもなくおすすめ地点です", "--icon", "1"}, 1, 0x81C0},
        {{"--voice", "16", "--icon", "99"}, 99, 0x81E1},
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.options.back());
        // A new folder for each choice, so the exact listing below shows that -o replaced the
        // default name: no in.PNT appears beside chosen.pnt.
        testing::CTempDir dir;
        testing::WriteFileBytes(dir.File("in.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(4)));
        std::vector<std::string> arguments = {"convert", "-o", "chosen.pnt"};
        arguments.insert(arguments.end(), choice.options.begin(), choice.options.end());
        arguments.push_back("in.mem");

        const std::time_t before = std::time(nullptr);
        const testing::CliResult result = RunCli(arguments, dir.Path());
        const std::time_t after = std::time(nullptr);

        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "chosen.pnt に 4 地点を書き込みました\n");
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"chosen.pnt", "in.mem"}));
        ExpectNumberedPoints(testing::ReadFileBytes(dir.File("chosen.pnt")), 4, choice.icon, choice.voice, before, after);
    }
}

// Good inputs stand first and last, so a run that stopped at the first failure would lose
// good2.PNT. A single failure is enough for exit code 1.
TEST(ConvertCommandTest, ReportsEachFailedInputAndStillConvertsTheOthers)
{
    testing::CTempDir dir;
    const Bytes good = testing::MakeMemImage(testing::MakeNumberedPoints(2));
    testing::WriteFileBytes(dir.File("good1.mem"), good);
    // One byte short of a full image, the nearest miss for the size check: 10803 against 10804.
    testing::WriteFileBytes(dir.File("short.mem"), Bytes(good.begin(), good.end() - 1));
    testing::WriteFileBytes(dir.File("locked.mem"), good);
    // The content is a valid image, so only the name can be the cause of its refusal.
    testing::WriteFileBytes(dir.File("notes.txt"), good);
    testing::WriteFileBytes(dir.File("good2.mem"), good);
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("trips")));
    // Holds the file until the test ends, and so throughout the child's run.
    testing::CLockHolder otherProgram(dir.File("locked.mem"));

    const testing::CliResult result = RunCli({"convert", "good1.mem", "missing.mem", "short.mem", "locked.mem", "notes.txt",
                                              "trips", "nofolder/x.mem", "good2.mem"},
                                             dir.Path());

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Lines(result.out), (std::vector<std::string>{"good1.PNT に 2 地点を書き込みました",
                                                           "good2.PNT に 2 地点を書き込みました"}));
    // Each failure gives two lines, the reason and then the input's fate, in the order of the
    // arguments.
    EXPECT_EQ(Lines(result.err), (std::vector<std::string>{
                                     "tavrik-cli: missing.mem: ファイルが見つかりませんでした。",
                                     "tavrik-cli: missing.mem: 変換できませんでした",
                                     "tavrik-cli: short.mem: ファイルの大きさ: 10803 バイトです (10804 バイトでなければなりません)",
                                     "tavrik-cli: short.mem: 変換できませんでした",
                                     "tavrik-cli: locked.mem: ファイルの共有違反です",
                                     "tavrik-cli: locked.mem: 変換できませんでした",
                                     "tavrik-cli: notes.txt: は認識できないファイルです",
                                     "tavrik-cli: notes.txt: 変換できませんでした",
                                     "tavrik-cli: trips: ファイルではなくフォルダーです",
                                     "tavrik-cli: trips: 変換できませんでした",
                                     "tavrik-cli: nofolder/x.mem: 書き込みに失敗しました。",
                                     "tavrik-cli: nofolder/x.mem: 変換できませんでした",
                                 }));
    // Failed inputs leave no output, not even an empty one. The expected names are in byte order,
    // capital P before small m.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"good1.PNT", "good1.mem", "good2.PNT", "good2.mem", "locked.mem",
                                                    "notes.txt", "short.mem", "trips"}));
    EXPECT_EQ(testing::ReadFileBytes(dir.File("good2.PNT")).size(), 64048u);
}

TEST(ConvertCommandTest, LeavesThePreviousOutputWhenItCannotBeReplaced)
{
    struct OutputCase {
        const char* what;
        std::string message;
    };
    const OutputCase cases[] = {
        {"held", "ファイルの共有違反です"},
        {"read-only", "ファイル アクセス禁止"},
        {"directory", "ファイル アクセス禁止"},
        {"missing folder", "書き込みに失敗しました。"},
    };
    // The size of a real output but filled with bytes convert would not write, so even a partial
    // overwrite is noticed.
    const Bytes previous(64048, 0x5A);
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::CTempDir dir;
        testing::WriteFileBytes(dir.File("in.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(1)));
        std::string output = "out.PNT";
        // Declared after dir and therefore destroyed first: the hold is released before the folder
        // is removed.
        std::unique_ptr<testing::CLockHolder> holder;
        const std::string what = c.what;
        if (what == "directory") {
            ASSERT_TRUE(std::filesystem::create_directory(dir.File(output)));
        } else if (what == "missing folder") {
            output = "nowhere/out.PNT";
        } else {
            testing::WriteFileBytes(dir.File(output), previous);
            if (what == "read-only") {
                // Only the file is read-only, its folder stays writable. Renaming a new file over
                // it needs just the folder's permission, so the expected refusal has to come from
                // a look at the old file itself.
                ASSERT_EQ(::chmod(dir.File(output).c_str(), 0444), 0);
            }
            // Taken only after the previous content is written, as the hold is on that existing
            // file.
            if (what == "held") holder = std::make_unique<testing::CLockHolder>(dir.File(output));
        }
        // Recorded once the case is set up, so the later comparison also shows that the folder
        // "nowhere" was not created.
        const std::vector<std::string> before = dir.List();

        const testing::CliResult result = RunCli({"convert", "-o", output, "in.mem"}, dir.Path());

        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        // The message names the output that failed, the next line the input it came from.
        EXPECT_EQ(Lines(result.err), (std::vector<std::string>{"tavrik-cli: " + output + ": " + c.message,
                                                              "tavrik-cli: in.mem: 変換できませんでした"}));
        EXPECT_EQ(dir.List(), before); // no temporary file left behind
        // The other two cases have no earlier file whose bytes could be compared.
        if (what == "held" || what == "read-only") {
            EXPECT_EQ(testing::ReadFileBytes(dir.File(output)), previous);
        }
    }
}

} // namespace
} // namespace tavrik
