// "-" is standard input for list and inspect, read whole and checked as a file is, and
// standard output for -o of every form list and inspect write; -o FILE takes every form too.
#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Lines;
using testing::RunCli;

// Google Test builds a new fixture object for every test, so each test gets its own directory and
// a file left by one is not seen by another.
class StandardStreamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four points go into pts.mem, and converting it leaves pts.PNT beside it, so list and
        // inspect each have a valid input. A failed ASSERT in SetUp keeps the test body from
        // running, so no test goes on without the second file.
        testing::WriteFileBytes(dir.File("pts.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(4)));
        ASSERT_EQ(RunCli({"convert", "pts.mem"}, dir.Path()).exitCode, 0);
    }

    testing::CTempDir dir;
};

TEST_F(StandardStreamsTest, ReadsTheFileFromStandardInputAsFromTheFile)
{
    // The two command lines of a case differ only in the last argument, the file name against "-".
    // The third member names the file whose bytes are fed to the "-" run, so equal output shows
    // that the source makes no difference.
    const struct {
        std::vector<std::string> fromFile;
        std::vector<std::string> fromInput;
        std::string input;
    } cases[] = {
        {{"list", "pts.mem"}, {"list", "-"}, "pts.mem"},
        {{"list", "--gpx", "--datum", "tokyo", "pts.mem"}, {"list", "--gpx", "--datum", "tokyo", "-"}, "pts.mem"},
        {{"inspect", "--gpx", "--datum", "wgs84", "pts.PNT"}, {"inspect", "--gpx", "--datum", "wgs84", "-"}, "pts.PNT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromInput.front() + " " + c.fromInput[1]);
        const testing::CliResult fromFile = RunCli(c.fromFile, dir.Path());
        const testing::CliResult fromInput = RunCli(c.fromInput, dir.Path(), testing::InputFrom(dir.File(c.input)));
        EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err;
        EXPECT_EQ(fromInput.err, "");
        EXPECT_EQ(fromInput.out, fromFile.out);
    }

    // inspect names the stream where it names the file.
    const testing::CliResult fromFile = RunCli({"inspect", "pts.PNT"}, dir.Path());
    const testing::CliResult fromInput = RunCli({"inspect", "-"}, dir.Path(), testing::InputFrom(dir.File("pts.PNT")));
    EXPECT_EQ(fromInput.exitCode, 0);
    const std::vector<std::string> fileLines = Lines(fromFile.out);
    const std::vector<std::string> inputLines = Lines(fromInput.out);
    ASSERT_EQ(inputLines.size(), fileLines.size());
    // The first line is the one that names its source, so it is checked by itself and the lines
    // after it are compared one to one with the file's.
    EXPECT_EQ(inputLines.front(), "標準入力: 64048 バイト、使用中のレコード 4");
    EXPECT_EQ(std::vector<std::string>(inputLines.begin() + 1, inputLines.end()),
              std::vector<std::string>(fileLines.begin() + 1, fileLines.end()));
    const testing::CliResult json = RunCli({"list", "--json", "-"}, dir.Path(), testing::InputFrom(dir.File("pts.mem")));
    // rfind with position 0 can match only at the start, which makes this a prefix test. The JSON
    // form keeps "-" as the file name where the text form writes 標準入力.
    EXPECT_EQ(json.out.rfind("{\n  \"format\": 2,\n  \"file\": \"-\",\n", 0), 0u) << json.out;
}

TEST_F(StandardStreamsTest, ChecksWhatStandardInputHoldsAsAFile)
{
    // The valid image is 10804 bytes, so "long" holds 10805 bytes and "short" the first 10803, one
    // byte off on either side.
    const std::vector<std::uint8_t> mem = testing::ReadFileBytes(dir.File("pts.mem"));
    testing::WriteFileBytes(dir.File("long"), std::vector<std::uint8_t>(mem.size() + 1, 1));
    testing::WriteFileBytes(dir.File("short"), std::vector<std::uint8_t>(mem.begin(), mem.end() - 1));

    // Longer than the format allows is too large, read no further; shorter is told its size.
    const struct {
        const char* input;
        std::string message;
    } cases[] = {{"long", "ファイルが大きすぎます (" + std::to_string(mem.size()) + " バイトを超えています)"},
                 {"short", "ファイルの大きさ: 10803 バイトです (10804 バイトでなければなりません)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const testing::CliResult listed = RunCli({"list", "-"}, dir.Path(), testing::InputFrom(dir.File(c.input)));
        EXPECT_EQ(listed.exitCode, 1);
        EXPECT_EQ(listed.out, "");
        EXPECT_EQ(listed.err, "tavrik-cli: 標準入力: " + c.message + "\n");
    }
    // The 10805 bytes that list refuses as too large are below the 64048 inspect expects. They are
    // therefore read whole and the wrong size becomes a finding on standard output, still with
    // exit code 1.
    const testing::CliResult inspected = RunCli({"inspect", "-"}, dir.Path(), testing::InputFrom(dir.File("long")));
    EXPECT_EQ(inspected.exitCode, 1);
    EXPECT_EQ(inspected.out, "標準入力: 10805 バイト、使用中のレコード 0\n問題が 1 件あります:\n"
                             "  ファイルの大きさ: 10805 バイトです (64048 バイトでなければなりません)\n");
    // With no input argument the run is expected to see an empty stream, reported as 0 bytes and
    // not as a failure to read.
    const testing::CliResult empty = RunCli({"inspect", "-"}, dir.Path());
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.out.find("ファイルの大きさ: 0 バイトです"), std::string::npos);
}

TEST_F(StandardStreamsTest, WritesToStandardOutputForDashAsTheOutput)
{
    const std::vector<std::string> forms[] = {
        {"list"},
        {"list", "--json"},
        {"list", "--gpx", "--datum", "wgs84"},
        {"inspect"},
        {"inspect", "--json"},
        {"inspect", "--gpx", "--datum", "tokyo"},
    };
    for (const std::vector<std::string>& form : forms) {
        SCOPED_TRACE(form.back());
        std::vector<std::string> plain = form;
        // list reads the .mem file and inspect the .PNT file, so the input follows from the first
        // word of the form.
        plain.push_back(form.front() == "list" ? "pts.mem" : "pts.PNT");
        std::vector<std::string> dashed = form;
        // plain.back() is the input just added, so both runs read the same file. {"list"} becomes
        // list -o - pts.mem.
        dashed.insert(dashed.end(), {"-o", "-", plain.back()});
        const testing::CliResult expected = RunCli(plain, dir.Path());
        const testing::CliResult result = RunCli(dashed, dir.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, expected.out);
    }
    // Only the fixture's two files remain, so "-" did not create a file of that name. The expected
    // order has P before m, as in byte order.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"pts.PNT", "pts.mem"}));
}

TEST_F(StandardStreamsTest, WritesEveryFormToTheOutputFileAsToStandardOutput)
{
    const std::vector<std::string> forms[] = {
        {"list"},
        {"list", "--json"},
        {"list", "--kml", "--datum", "wgs84"},
        {"inspect"},
        {"inspect", "--json"},
        {"inspect", "--csv", "--datum", "tokyo"},
        {"inspect", "--geojson", "--datum", "wgs84"},
    };
    for (const std::vector<std::string>& form : forms) {
        SCOPED_TRACE(form.front() + " " + form.back());
        std::vector<std::string> plain = form;
        plain.push_back(form.front() == "list" ? "pts.mem" : "pts.PNT");
        std::vector<std::string> toFile = form;
        // Every form writes to the same out.txt, so from the second on an existing file is
        // replaced. Text left over from a longer earlier form would break the comparison below.
        toFile.insert(toFile.end(), {"-o", "out.txt", plain.back()});
        const testing::CliResult expected = RunCli(plain, dir.Path());
        // The plain run is the reference for the file's content, so the test stops here if that
        // run failed.
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        const testing::CliResult result = RunCli(toFile, dir.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        // With a file as the output, standard output carries just this summary, whose 4 is the
        // number of points the fixture made.
        EXPECT_EQ(result.out, "out.txt に 4 地点を書き出しました\n");
        const std::vector<std::uint8_t> written = testing::ReadFileBytes(dir.File("out.txt"));
        EXPECT_EQ(std::string(written.begin(), written.end()), expected.out);
    }
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"out.txt", "pts.PNT", "pts.mem"}));
}

} // namespace
} // namespace tavrik
