// Output that does not arrive is a failure: the command says so on standard error, naming
// standard output, and exits 1, whatever it had done.
#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Lines;
using testing::RunCli;

const std::string kOutputFailedLine = "tavrik-cli: 標準出力: 書き込みに失敗しました。";

class OutputFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::WriteFileBytes(dir.File("a.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(3)));
        testing::WriteFileBytes(dir.File("b.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(3)));
        ASSERT_EQ(RunCli({"convert", "-o", "ref.PNT", "a.mem"}, dir.Path()).exitCode, 0);
    }

    testing::CTempDir dir;
};

TEST_F(OutputFailureTest, EveryCommandFailsWhenStandardOutputIsFull)
{
    const std::vector<std::string> commands[] = {
        {"--help"},
        {"--version"},
        {"convert", "--help"},
        {"voices"},
        {"list", "a.mem"},
        {"list", "--json", "a.mem"},
        {"list", "--gpx", "--datum", "wgs84", "a.mem"},
        {"inspect", "ref.PNT"},
        {"inspect", "--json", "ref.PNT"},
        {"inspect", "--gpx", "--datum", "tokyo", "-o", "-", "ref.PNT"},
    };
    for (const std::vector<std::string>& arguments : commands) {
        SCOPED_TRACE(arguments.front() + " " + arguments.back());
        const testing::CliResult result = RunCli(arguments, dir.Path(), testing::OutputTo("/dev/full"));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, kOutputFailedLine + "\n");
    }
}

// The report of each conversion is what a script reads: convert stops at the first it cannot
// write, with the file that report was about complete.
TEST_F(OutputFailureTest, ConvertStopsAtTheFirstReportItCannotWrite)
{
    const testing::CliResult result = RunCli({"convert", "a.mem", "b.mem"}, dir.Path(), testing::OutputTo("/dev/full"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, kOutputFailedLine + "\n");
    const testing::CliResult check = RunCli({"inspect", "a.PNT"}, dir.Path());
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(Lines(check.out).front(), "a.PNT: 64048 バイト、使用中のレコード 3");
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.PNT", "a.mem", "b.mem", "ref.PNT"}));
}

// A GPX document cut short by the file-size limit is no document.
TEST_F(OutputFailureTest, AGpxDocumentCutShortByTheFileSizeLimitFails)
{
    testing::WriteFileBytes(dir.File("many.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(100)));
    testing::CTempDir streams;
    const std::string document = streams.File("out.gpx");
    const testing::CliResult whole =
        RunCli({"list", "--gpx", "--datum", "wgs84", "many.mem"}, dir.Path(), testing::OutputTo(document));
    ASSERT_EQ(whole.exitCode, 0);
    ASSERT_GT(testing::ReadFileBytes(document).size(), 4096u);

    const testing::CliResult cut =
        RunCli({"list", "--gpx", "--datum", "wgs84", "many.mem"}, dir.Path(), testing::OutputTo(document, 4096));
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.err, kOutputFailedLine + "\n");
    EXPECT_LE(testing::ReadFileBytes(document).size(), 4096u);
}

// A GPX file that the limit cuts short fails in the writer: the command runner reports it,
// naming the file, and the previous file stays as it was.
TEST_F(OutputFailureTest, AGpxFileCutShortByTheFileSizeLimitIsReportedByNameAndLeavesThePreviousOne)
{
    testing::WriteFileBytes(dir.File("many.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(100)));
    const std::vector<std::uint8_t> previous(100, 'p');
    testing::WriteFileBytes(dir.File("out.gpx"), previous);

    testing::CliStreams limited;
    limited.fileSizeLimit = 4096;
    const testing::CliResult result =
        RunCli({"list", "--gpx", "--datum", "wgs84", "-o", "out.gpx", "many.mem"}, dir.Path(), limited);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tavrik-cli: out.gpx: ファイル out.gpx の読み書きに失敗しました（ディスクの空きが足りません）\n");
    EXPECT_EQ(testing::ReadFileBytes(dir.File("out.gpx")), previous);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.mem", "b.mem", "many.mem", "out.gpx", "ref.PNT"}));
}

} // namespace
} // namespace tavrik
