// The zip reader on archives made by other programs (tests/support/make_zip_shapes.py: Python's
// zipfile and Info-ZIP's zip, run when the tests are built): what they wrote comes back byte
// for byte, names as their flags say, and each fault is told apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/zip/kmz_archive.h"
#include "platform/zip/zip_archive.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_lines.h"

namespace tavrik {
namespace {

std::string Shape(const std::string& name) { return testing::ReadFileText(TAVRIK_ZIP_SHAPES_DIR "/" + name); }

constexpr std::size_t kLimit = 64 * 1024 * 1024;

TEST(ZipShapes, EachGivesTheDocumentItsProgramZipped)
{
    const struct {
        const char* archive;
        const char* document; // the file the program was given
    } cases[] = {
        {"map-export.kmz", "doc.kml"},      // the document first, its icons beside it
        {"zip-tool.kmz", "doc.kml"},        // Info-ZIP, with its extra fields
        {"zip-to-pipe.kmz", "doc.kml"},     // data descriptors
        {"zip-stored.kmz", "doc.kml"},      // stored
        {"zip-from-stdin.kmz", "doc.kml"},  // ZIP64 local header and end record
        {"python-stream.kmz", "doc.kml"},   // data descriptors, the document second
        {"python-zip64.kmz", "doc.kml"},    // a ZIP64 extra field in the local header
        {"python-zip64-everywhere.kmz", "doc.kml"}, // ZIP64 extra fields in the directory too
        {"commented.kmz", "doc.kml"},       // an archive comment of 2100 bytes
        {"prefixed.kmz", "doc.kml"},        // 4 KiB of program before the archive
        {"doc-last.kmz", "doc.kml"},        // doc.kml after another KML
        {"no-doc.kmz", "first.kml"},        // no doc.kml: the first KML, "Places/First.KML"
        {"long-name.kmz", "doc.kml"},       // a name of 600 bytes
        {"names-utf8.kmz", "doc.kml"},
        {"names-cp437.kmz", "doc.kml"},
        {"wrapped-count.kmz", "doc.kml"},   // the end record counts 1 of 2 entries
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::string archive = Shape(c.archive);
        const KmzContent content = ExtractKmlFromKmz(archive, kLimit);
        EXPECT_EQ(content.problem, "");
        ASSERT_TRUE(content.kml.has_value());
        EXPECT_TRUE(*content.kml == Shape(c.document));
    }
}

TEST(ZipShapes, NamesAreUtf8UnderTheFlagOrAsLinuxWritesThemElseCodePage437)
{
    const auto names = [](const std::string& archive) {
        const std::string bytes = Shape(archive);
        CZipArchive zip;
        EXPECT_EQ(zip.Open(bytes), ZipFault::none);
        std::vector<std::string> found;
        EXPECT_EQ(zip.ForEachEntry([&](const ZipEntry& entry) {
            found.push_back(ZipEntryName(entry));
            return true;
        }), ZipFault::none);
        return found;
    };
    // Python's zipfile decoded the names of these two: the flag, and every byte of the upper
    // half of code page 437 (Info-ZIP stored the file's name as it found it).
    for (const char* archive : {"names-utf8", "names-cp437"}) {
        SCOPED_TRACE(archive);
        EXPECT_EQ(names(std::string(archive) + ".kmz"), testing::Lines(Shape(std::string(archive) + ".names")));
    }
    // UTF-8 without the flag, as Info-ZIP leaves a name on Linux: Python would read it as code
    // page 437.
    EXPECT_EQ(names("names-linux.kmz"), (std::vector<std::string>{"地図/東京.kml"}));
}

TEST(ZipShapes, AnEntryIsReadUpToItsLimitAndRefusedPastItBeforeInflating)
{
    const std::string archive = Shape("zip-tool.kmz");
    const std::size_t size = Shape("doc.kml").size();
    EXPECT_EQ(ExtractKmlFromKmz(archive, size).kml, Shape("doc.kml"));
    const KmzContent refused = ExtractKmlFromKmz(archive, size - 1);
    EXPECT_FALSE(refused.kml.has_value());
    EXPECT_EQ(refused.problem, "KMZ の中の doc.kml が大きすぎます (" + std::to_string(size - 1) + " バイトまで)");
}

TEST(ZipShapes, FaultsAreToldApart)
{
    const struct {
        const char* archive;
        ZipFault fault;
    } cases[] = {
        {"not-zip.kmz", ZipFault::notZip},
        {"cut.kmz", ZipFault::notZip},           // the first half of an archive: no end record
        {"split.kmz", ZipFault::split},          // the last part of Info-ZIP's -s
        {"damaged-directory.kmz", ZipFault::broken},
        {"encrypted.kmz", ZipFault::encrypted},  // Info-ZIP's -P
        {"bzip2.kmz", ZipFault::method},         // Info-ZIP's -Z bzip2
        {"crc.kmz", ZipFault::broken},           // a changed byte of a stored document
        {"damaged.kmz", ZipFault::broken},       // changed bytes of a deflated one
        {"huge.kmz", ZipFault::tooLarge},        // 70 MiB of zeros
        {"bomb.kmz", ZipFault::broken},          // 256 MiB that say they are 1000 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::string bytes = Shape(c.archive);
        CZipArchive zip;
        ZipFault fault = zip.Open(bytes);
        std::string content = "left";
        if (fault == ZipFault::none) {
            std::vector<ZipEntry> entries;
            fault = zip.ForEachEntry([&](const ZipEntry& entry) {
                entries.push_back(entry);
                return true;
            });
            if (fault == ZipFault::none) {
                ASSERT_FALSE(entries.empty());
                fault = zip.Extract(entries.front(), kLimit, content);
                EXPECT_EQ(content, "");
            }
        }
        EXPECT_EQ(fault, c.fault);
    }
}

} // namespace
} // namespace tavrik
