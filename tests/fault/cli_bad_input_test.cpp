// Bad inputs and outputs: each refused with its message, promptly, and nothing written.

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "core/formats/mem/mem_point_file.h"
#include "core/formats/pnt/point_data_file.h"
#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {
namespace {

namespace fs = std::filesystem;

constexpr double kPromptly = 1.0; // seconds

class BadInputTest : public CliFaultTest {
protected:
    // Converts with these arguments and expects the refusal: the message naming the file it is
    // about, then the line naming the input; exit 1; nothing written anywhere in the test
    // folder; within a second.
    void ExpectRefused(const std::vector<std::string>& arguments, const std::string& input, const std::string& about,
                       const std::string& message, const ChildOptions& options = {})
    {
        const auto before = ListTree(dir.Path());
        const ChildResult result = Cli(arguments, options);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(Lines(result.err), (std::vector{CliLine(about, message), NotConvertedLine(input)}));
        EXPECT_EQ(result.out, "");
        EXPECT_LT(result.seconds, kPromptly);
        EXPECT_EQ(ListTree(dir.Path()), before);
    }
};

// A path as tavrik-cli prints it, for the paths of these tests: ASCII, or (the name that is not
// UTF-8) with every byte above 0x7F shown as "\xNN".
std::string ShownPath(const std::string& path)
{
    std::string shown;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        shown += byte < 0x80 ? std::string(1, c) : std::string(hex);
    }
    return shown;
}

TEST_F(BadInputTest, RefusesEachBadInputPromptlyWithItsMessageAndWritesNothing)
{
    int runs = 0;
    for (const BadInput& input : MakeBadInputs(dir.Path())) {
        SCOPED_TRACE(input.name);
        // The output derived from the input, beside it, must not appear either.
        const std::string shown = ShownPath(input.path);
        std::string message = !input.cliMessage.empty()                         ? input.cliMessage
                              : input.readerMessage.starts_with(input.path + "\n") ? shown + input.readerMessage.substr(input.path.size())
                                                                                   : input.readerMessage;
        // A name ending in ".PNT" is read as a point data file, which this one is not.
        if (input.path.ends_with(".PNT")) message = "ファイルの大きさ: 10804 バイトです (64048 バイトでなければなりません)";
        ExpectRefused({"convert", input.path}, shown, shown, message);
        ++runs;
    }
    if (!HasFailure()) std::printf("figure: bad inputs: %d kinds refused, nothing written\n", runs);
}

// Root may open any folder, so the refusal is shown as the user nobody.
TEST_F(BadInputTest, RefusesAnInputInAFolderClosedToTheUser)
{
    const std::string closed = dir.File("closed");
    fs::create_directory(closed);
    const std::string input = closed + "/points.mem";
    WriteFileBytes(input, MakeMemImage(MakeNumberedPoints(3)));

    ChildOptions asUser;
    if (::geteuid() == 0) {
        // nobody must reach the test folder and the program, and only the closed folder be shut.
        fs::permissions(dir.Path(), fs::perms(0755));
        asUser.user = kNobodyUid;
        const std::string probe = WriteMem("probe.mem", MakeNumberedPoints(1));
        ::chmod(probe.c_str(), 0644);
        const ChildResult reach = Cli({"list", probe}, asUser);
        if (reach.exitCode != 0)
            GTEST_SKIP() << "user " << kNobodyUid << " cannot run " << CliPath() << " on " << probe
                         << " (a folder on the way is closed to other users): " << reach.err;
        fs::permissions(closed, fs::perms(0700));
    } else {
        fs::permissions(closed, fs::perms::none);
    }
    ExpectRefused({"convert", input}, input, input, kAccessDeniedText, asUser);
    fs::permissions(closed, fs::perms(0700));
    EXPECT_FALSE(fs::exists(closed + "/points.PNT"));
}

TEST_F(BadInputTest, RefusesAnOutputThatIsAFolder)
{
    const std::string input = WriteMem("points.mem", MakeNumberedPoints(3));
    const std::string output = dir.File("folder.PNT");
    fs::create_directory(output);
    ExpectRefused({"convert", "-o", output, input}, input, output, kAccessDeniedText);
    // The derived output too.
    fs::create_directory(dir.File("points.PNT"));
    ExpectRefused({"convert", input}, input, dir.File("points.PNT"), kAccessDeniedText);
}

TEST_F(BadInputTest, RefusesAnOutputThatIsTheInputItselfAndLeavesTheInputUntouched)
{
    const std::string input = WriteMem("points.mem", MakeNumberedPoints(3));
    const Bytes original = ReadFileBytes(input);
    fs::create_symlink(input, dir.File("link.PNT"));
    fs::create_symlink("points.mem", dir.File("relative.PNT"));
    fs::create_hard_link(input, dir.File("hard.PNT"));
    // -o naming the input by its own name never gets this far: it lacks the extension ".PNT".
    for (const std::string& output : {dir.File("link.PNT"), dir.File("relative.PNT"), dir.File("hard.PNT")}) {
        SCOPED_TRACE(output);
        ExpectRefused({"convert", "-o", output, input}, input, output, SameFileText(output));
        EXPECT_EQ(ReadFileBytes(input), original);
    }
    // A derived output that is a link to the input, as a user may have made it.
    const std::string derivedLink = dir.File("trip.PNT");
    const std::string trip = WriteMem("trip.mem", MakeNumberedPoints(2));
    const Bytes tripBytes = ReadFileBytes(trip);
    fs::create_symlink(trip, derivedLink);
    ExpectRefused({"convert", trip}, trip, derivedLink, SameFileText(derivedLink));
    EXPECT_EQ(ReadFileBytes(trip), tripBytes);
}

// A name in another encoding is no fault: the bytes are the file's name, kept as they are.
TEST_F(BadInputTest, StandardInputThatNeverEndsIsRefusedAsTooLargeOnceItPassesTheFormatsSize)
{
    // The shell only feeds the input; tavrik-cli's status is the pipeline's. Without a bound
    // these read for ever: `timeout` ends them, and the status tells.
    const struct {
        const char* what;
        const char* script;
        std::size_t limit;
    } cases[] = {
        {"inspect - < /dev/zero", "exec timeout 60 \"$0\" inspect - < /dev/zero", kPntFileSize},
        {"yes | list --json -", "yes | timeout 60 \"$0\" list --json -", kMemFileSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildResult result = RunChild({"/bin/sh", "-c", c.script, CliPath()});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(Lines(result.err),
                  std::vector{CliLine("標準入力", "ファイルが大きすぎます (" + std::to_string(c.limit) + " バイトを超えています)")});
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(FaultReport(result), "");
    }
}

TEST_F(BadInputTest, ConvertsAnInputWhoseNameIsNotUtf8IntoTheSameBytesWithPNT)
{
    const std::string input = WriteMem("\x92\x6E\x93\x5F.mem", MakeNumberedPoints(3));
    const ChildResult result = Cli({"convert", input});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Inspects(dir.File("\x92\x6E\x93\x5F.PNT")));
}

} // namespace
} // namespace tavrik::testing
