#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tavrik {

// What keeps an archive or one of its entries from being read.
enum class ZipFault {
    none,
    notZip,    // no end record: not a zip archive, or one cut short
    split,     // an archive spread over several disks (files)
    broken,    // a record out of place or cut, data that do not inflate, a wrong CRC or size
    encrypted, // the entry is encrypted
    method,    // the entry is compressed by a method other than stored or deflated
    tooLarge,  // the entry's uncompressed size is over the limit asked for
};

// One entry as the central directory describes it; `name` points into the archive's bytes.
struct ZipEntry {
    std::string_view name; // as stored: see ZipEntryName
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;
};

// The entry's name in UTF-8: as stored when its flag says UTF-8 or the bytes are UTF-8 (as
// the zip programs of Linux write them, without the flag), else read as code page 437, the
// format's own.
std::string ZipEntryName(const ZipEntry& entry);

// A zip archive held in memory, read in place: its central directory, and the content of an
// entry, stored or deflated, its CRC checked. ZIP64 records are read; an archive over several
// disks is refused. The bytes must outlive the object and the entries it gives.
class CZipArchive {
public:
    // Finds the central directory of `bytes`.
    ZipFault Open(std::string_view bytes);

    // Calls `visit` with each entry in the directory's order until it returns false; broken
    // when a header of the directory is out of place or cut.
    ZipFault ForEachEntry(const std::function<bool(const ZipEntry&)>& visit) const;

    // The uncompressed content of `entry` into `content`. An entry larger than `maxSize` is
    // refused before any of it is inflated, and no more than its stated size is ever inflated.
    ZipFault Extract(const ZipEntry& entry, std::size_t maxSize, std::string& content) const;

private:
    std::string_view archive;
    std::string_view directory;
    std::uint64_t prefixSize = 0; // bytes before the archive proper (a self-extracting program's)
};

} // namespace tavrik
