// The parsers' libraries are loaded by the runs that read what they parse, not by every run:
// loading a library costs a short run some 3 %, and most runs read no XML and no archive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

// The libraries the system's loader mapped during the run, as its own report names them.
bool Loaded(const testing::CliResult& result, const std::string& soname)
{
    return result.err.find("file=" + soname + " ") != std::string::npos;
}

TEST(LoadedLibrariesTest, EachRunLoadsTheParsersOfWhatItReadsAndNoOther)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("route.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(3)));
    const std::string gpx = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"35.1\" lon=\"139.1\"/></gpx>";
    testing::WriteFileBytes(dir.File("trip.gpx"), std::vector<std::uint8_t>(gpx.begin(), gpx.end()));
    testing::WriteFileBytes(dir.File("map.kmz"), testing::ReadFileBytes(TAVRIK_ZIP_SHAPES_DIR "/map-export.kmz"));
    const struct {
        std::vector<std::string> arguments;
        bool expat, zlib;
    } cases[] = {
        {{"convert", "route.mem"}, false, false},
        {{"list", "route.mem"}, false, false},
        {{"convert", "--datum", "wgs84", "trip.gpx"}, true, false},
        {{"convert", "--datum", "wgs84", "map.kmz"}, true, true},
    };
    ::setenv("LD_DEBUG", "files", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const testing::CliResult result = testing::RunCli(c.arguments, dir.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(Loaded(result, "libc.so.6")) << "no report of the loader: " << result.err;
        EXPECT_EQ(Loaded(result, "libexpat.so.1"), c.expat);
        EXPECT_EQ(Loaded(result, "libz.so.1"), c.zlib);
    }
    ::unsetenv("LD_DEBUG");
}

} // namespace
} // namespace tavrik
