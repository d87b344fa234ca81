/*
 * Takes the KML document out of a KMZ archive held in memory. The archive is opened, its entries
 * are walked to choose one, and that one is extracted within the size limit. A step that fails
 * puts a Japanese message in `problem` and returns at once, without setting `kml`.
 */
#include "platform/zip/kmz_archive.h"

#include <optional>

#include "core/formats/format_table.h"
#include "platform/path_split.h"
#include "platform/zip/zip_archive.h"

namespace tavrik {

namespace {

const FormatRow& Kml() { return FormatRowOf(PointFormat::kml); }

bool IsKmlName(std::string_view name)
{
    // The size is tested first: for a name shorter than the extension the subtraction would wrap
    // and substr would throw.
    for (const std::string_view extension : Kml().extensions)
        if (name.size() >= extension.size() && AsciiLower(name.substr(name.size() - extension.size())) == AsciiLower(extension))
            return true;
    return false;
}

// What keeps the archive itself from being read.
std::string ArchiveProblem(ZipFault fault)
{
    if (fault == ZipFault::split) return "複数のファイルに分割された KMZ (zip) は読めません";
    return "KMZ (zip) として読めません";
}

// What keeps the document `entry` from being read.
std::string DocumentProblem(const ZipEntry& entry, ZipFault fault, std::size_t maxSize)
{
    const std::string name = "KMZ の中の " + ZipEntryName(entry);
    switch (fault) {
    case ZipFault::encrypted: return name + " は暗号化されています";
    case ZipFault::method:
        return name + " は読めない方式 (" + std::to_string(entry.method) + " 番) で圧縮されています。無圧縮か Deflate で圧縮し直してください";
    case ZipFault::tooLarge: return name + " が大きすぎます (" + std::to_string(maxSize) + " バイトまで)";
    case ZipFault::none:
    case ZipFault::notZip:
    case ZipFault::split:
    case ZipFault::broken: break;
    }
    return name + " が壊れています";
}

} // namespace

KmzContent ExtractKmlFromKmz(std::string_view archive, std::size_t maxSize)
{
    KmzContent content;
    CZipArchive zip;
    if (const ZipFault fault = zip.Open(archive); fault != ZipFault::none) {
        content.problem = ArchiveProblem(fault);
        return content;
    }
    // The entry to read: doc.kml, else the first KML.
    const std::string doc = "doc" + std::string(MainExtension(PointFormat::kml));
    std::optional<ZipEntry> chosen;
    const ZipFault listed = zip.ForEachEntry([&](const ZipEntry& entry) {
        const bool isDoc = entry.name == doc;
        // The first KML is held until doc.kml, matched by its exact name, replaces it: of "a.kml",
        // "b.kml" and "doc.kml" the first is chosen, the second passed over and the third taken.
        if ((isDoc || !chosen) && IsKmlName(entry.name)) chosen = entry;
        return !isDoc;
    });
    // A failed listing counts even when an entry was already chosen, so nothing is extracted then.
    if (listed != ZipFault::none) {
        content.problem = ArchiveProblem(listed);
        return content;
    }
    if (!chosen) {
        content.problem = "KMZ の中に " + std::string(Kml().name) + " (" + std::string(MainExtension(PointFormat::kml)) + ") がありません";
        return content;
    }
    // Extracted into a local, so that a failure halfway leaves no part of a document in the
    // result.
    std::string kml;
    if (const ZipFault fault = zip.Extract(*chosen, maxSize, kml); fault != ZipFault::none) {
        content.problem = DocumentProblem(*chosen, fault, maxSize);
        return content;
    }
    content.kml = std::move(kml);
    return content;
}

} // namespace tavrik
