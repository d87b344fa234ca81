// The desktop program as a real process under a write fault: a file-size limit with SIGXFSZ at
// its default action. The program must report the failed write and stay open, not die.

#include <cstdlib>
#include <filesystem>

#include "core/formats/pnt/point_data_file.h"
#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {
namespace {

class DesktopFaultTest : public CliFaultTest {};

TEST_F(DesktopFaultTest, WriteCutShortByTheFileSizeLimitIsReportedAndTheWindowStaysOpen)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string input = WriteMem("route.mem", MakeNumberedPoints(100));
    const std::string output = dir.File("route.PNT");
    // An earlier output, made by the command-line tool.
    ASSERT_EQ(Cli({"convert", WriteMem("earlier.mem", MakeNumberedPoints(5)), "-o", output}).exitCode, 0);
    const Bytes previous = ReadFileBytes(output);

    ChildOptions limited;
    limited.fileSizeLimit = 4096;
    const ChildResult result = RunChild({TAVRIK_DESKTOP_PROBE_PATH, input}, limited);
    EXPECT_EQ(FaultReport(result), "");
    EXPECT_EQ(result.termSignal, 0) << "the program died of a signal";
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(Lines(result.out),
              (std::vector<std::string>{"message: " + NoRoomText(output), "window still open"}));
    EXPECT_EQ(ReadFileBytes(output), previous);
    EXPECT_EQ(LeftoverTemporaries(dir.Path()), std::vector<std::string>{});
}

} // namespace
} // namespace tavrik::testing
