// KMZ archives given to tavrik-cli, on Linux and on Windows alike: archives made by Python's
// zipfile and Info-ZIP's zip (tests/support/make_zip_shapes.py) convert as the document they
// hold, and every archive that cannot be read, the attacks on memory among them, is refused
// with its reason and nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Lines;
using testing::RunCli;

// The archive `shape` copied into `dir` as `name`.
void CopyShape(const testing::CTempDir& dir, const std::string& shape, const std::string& name)
{
    testing::WriteFileBytes(dir.File(name), testing::ReadFileBytes(TAVRIK_ZIP_SHAPES_DIR "/" + shape));
}

TEST(KmzTest, ConvertsTheDocumentInsideAsTheDocumentItself)
{
    testing::CTempDir dir;
    CopyShape(dir, "doc.kml", "doc.kml");
    const testing::CliResult plain = RunCli({"convert", "--datum", "wgs84", "doc.kml"}, dir.Path());
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const std::vector<std::uint8_t> expected = testing::ReadFileBytes(dir.File("doc.PNT"));
    const char* const shapes[] = {
        "map-export.kmz",     // the document first, its icons beside it
        "zip-to-pipe.kmz",    // Info-ZIP's data descriptors
        "zip-from-stdin.kmz", // ZIP64 records
        "python-zip64-everywhere.kmz",
        "python-stream.kmz",  // Python's data descriptors, the document second
        "zip-stored.kmz",
        "long-name.kmz",      // a name of 600 bytes
    };
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        CopyShape(dir, shape, "Map.KMZ"); // the extension in any letter case
        std::filesystem::remove(dir.File("map.PNT"));
        const testing::CliResult result = RunCli({"convert", "--datum", "wgs84", "-o", "map.PNT", "Map.KMZ"}, dir.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(testing::ReadFileBytes(dir.File("map.PNT")) == expected);
    }
}

TEST(KmzTest, RefusesEachArchiveItCannotReadWithItsReasonAndWritesNothing)
{
    const struct {
        const char* shape;
        const char* message;
    } cases[] = {
        {"not-zip.kmz", "KMZ (zip) として読めません"},
        {"cut.kmz", "KMZ (zip) として読めません"},
        {"damaged-directory.kmz", "KMZ (zip) として読めません"},
        {"split.kmz", "複数のファイルに分割された KMZ (zip) は読めません"},
        {"no-kml.kmz", "KMZ の中に KML (.kml) がありません"},
        {"encrypted.kmz", "KMZ の中の doc.kml は暗号化されています"},
        {"bzip2.kmz", "KMZ の中の doc.kml は読めない方式 (12 番) で圧縮されています。無圧縮か Deflate で圧縮し直してください"},
        {"crc.kmz", "KMZ の中の doc.kml が壊れています"},
        {"damaged.kmz", "KMZ の中の doc.kml が壊れています"},
        // Attacks on memory: 70 MiB of zeros, 256 MiB that say they are 1000 bytes.
        {"huge.kmz", "KMZ の中の doc.kml が大きすぎます (67108864 バイトまで)"},
        {"bomb.kmz", "KMZ の中の doc.kml が壊れています"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        testing::CTempDir dir;
        CopyShape(dir, c.shape, c.shape);
        const testing::CliResult result = RunCli({"convert", "--datum", "tokyo", c.shape}, dir.Path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Lines(result.err), (std::vector<std::string>{"tavrik-cli: " + std::string(c.shape) + ": " + c.message,
                                                               "tavrik-cli: " + std::string(c.shape) + ": 変換できませんでした"}));
        EXPECT_EQ(dir.List(), (std::vector<std::string>{c.shape}));
    }
}

// 64 MiB of unclosed elements in some 65 KB of archive: refused as the same document is when
// given unzipped (by the XML parser of each system).
TEST(KmzTest, ADocumentBuiltToFillMemoryIsRefusedFromItsArchiveAsWhenGivenAlone)
{
    testing::CTempDir dir;
    CopyShape(dir, "deep.kmz", "deep.kmz");
    std::string deep = "<kml>";
    for (int i = 0; i < 22000000; ++i) deep += "<a>";
    testing::WriteFileBytes(dir.File("deep.kml"), std::vector<std::uint8_t>(deep.begin(), deep.end()));
    const testing::CliResult alone = RunCli({"convert", "--datum", "tokyo", "deep.kml"}, dir.Path());
    const testing::CliResult zipped = RunCli({"convert", "--datum", "tokyo", "deep.kmz"}, dir.Path());
    EXPECT_EQ(zipped.exitCode, 1);
    EXPECT_EQ(zipped.exitCode, alone.exitCode);
    std::string expected = alone.err;
    for (std::size_t at = 0; (at = expected.find("deep.kml", at)) != std::string::npos;) expected.replace(at, 8, "deep.kmz");
    EXPECT_EQ(zipped.err, expected);
    EXPECT_EQ(Lines(zipped.err).size(), 2u);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"deep.kml", "deep.kmz"}));
}

} // namespace
} // namespace tavrik
