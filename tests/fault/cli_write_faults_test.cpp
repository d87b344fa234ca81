// Writes that fail part way: the file-size limit and a full disk. Each time tavrik-cli says so,
// fails, and leaves the previous output byte for byte as it was, with no temporary file.

#include <cstdio>
#include <filesystem>

#include "core/formats/pnt/point_data_file.h"
#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {
namespace {

ChildOptions FileSizeLimit(std::uint64_t bytes)
{
    ChildOptions options;
    options.fileSizeLimit = bytes;
    return options;
}

class WriteFaultTest : public CliFaultTest {
protected:
    // An earlier conversion's output at `output`, as the user has it.
    Bytes PutPreviousOutput(const std::string& output)
    {
        const std::string earlier = WriteMem("earlier.mem", MakeNumberedPoints(7));
        const ChildResult made = Cli({"convert", "-o", output, earlier});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return ReadFileBytes(output);
    }

    // Converts `input` onto `output` under `options` and checks the failure: its message, a
    // failing exit status, the previous output untouched, no temporary left.
    void ExpectFailedWrite(const std::string& input, const std::string& output, const Bytes& previous,
                           const ChildOptions& options)
    {
        const ChildResult result = Cli({"convert", "-o", output, input}, options);
        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        EXPECT_EQ(Lines(result.err), (std::vector{CliLine(output, NoRoomText(output)), NotConvertedLine(input)}));
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(ReadFileBytes(output), previous);
        const std::string folder = std::filesystem::path(output).parent_path().string();
        EXPECT_EQ(LeftoverTemporaries(folder), std::vector<std::string>{});
    }
};

// The limit cuts the 64048-byte write at every interesting place: before its first byte,
// within the first block, half way, one byte short. SIGXFSZ is at its default action in the
// child, so tavrik-cli must ignore it itself for the write to report EFBIG.
TEST_F(WriteFaultTest, FileSizeLimitLeavesThePreviousOutputAndNoTemporary)
{
    const std::string input = WriteMem("route.mem", MakeNumberedPoints(100));
    const std::string output = dir.File("route.PNT");
    const Bytes previous = PutPreviousOutput(output);
    ASSERT_EQ(previous.size(), kPntFileSize);

    int runs = 0;
    for (const std::uint64_t limit : {0ull, 1ull, 4096ull, 32000ull, kPntFileSize - 1ull}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        ExpectFailedWrite(input, output, previous, FileSizeLimit(limit));
        ++runs;
    }
    // A limit of exactly the file's size lets it through: the limit, not the test, refused the others.
    const ChildResult fits = Cli({"convert", "-o", output, input}, FileSizeLimit(kPntFileSize));
    EXPECT_EQ(fits.exitCode, 0) << fits.err;
    EXPECT_TRUE(SameConversion(ReadFileBytes(output), Reference(MakeNumberedPoints(100))));
    if (!HasFailure())
        std::printf("figure: file-size limit: %d failed writes, previous output kept each time, 0 temporaries left\n", runs);
}

// A small tmpfs holds the previous output and a filler that leaves less room than a new file
// needs: the write stops part way with ENOSPC.
TEST_F(WriteFaultTest, FullDiskLeavesThePreviousOutputAndNoTemporary)
{
    constexpr std::uint64_t kTmpfsSize = 256 * 1024;
    const std::string mountPoint = dir.File("small");
    CSmallTmpfs tmpfs(mountPoint, kTmpfsSize);
    if (!tmpfs.Mounted()) GTEST_SKIP() << "no tmpfs could be mounted: " << tmpfs.Reason();

    const std::string input = WriteMem("route.mem", MakeNumberedPoints(100));
    const std::string output = mountPoint + "/route.PNT";
    const Bytes previous = PutPreviousOutput(output);
    ASSERT_EQ(previous.size(), kPntFileSize);

    int runs = 0;
    const std::string filler = mountPoint + "/filler";
    for (const std::uint64_t room : {0ull, 4096ull, 32768ull, 61440ull}) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        std::filesystem::remove(filler);
        const std::uint64_t free = tmpfs.FreeBytes();
        ASSERT_GE(free, room);
        WriteFileBytes(filler, Bytes(free - room, 0xEE));
        ASSERT_EQ(tmpfs.FreeBytes(), room);

        ExpectFailedWrite(input, output, previous, {});
        EXPECT_EQ(tmpfs.FreeBytes(), room); // the partial temporary's blocks were given back
        ++runs;
    }
    // With the filler gone the same conversion goes through.
    std::filesystem::remove(filler);
    const ChildResult fits = Cli({"convert", "-o", output, input});
    EXPECT_EQ(fits.exitCode, 0) << fits.err;
    EXPECT_TRUE(Inspects(output));
    if (!HasFailure())
        std::printf("figure: full disk: %d failed writes, previous output kept each time, 0 temporaries left\n", runs);
}

} // namespace
} // namespace tavrik::testing
