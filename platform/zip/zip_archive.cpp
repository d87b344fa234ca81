#include "platform/zip/zip_archive.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

#include "platform/zip/zip_layout.h"

namespace tavrik {

using namespace zip;

namespace {

// The little-endian number of `width` bytes at `offset` of `bytes`, which the caller has
// checked are there.
std::uint64_t Number(std::string_view bytes, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}
std::uint16_t Read16(std::string_view bytes, std::size_t offset) { return static_cast<std::uint16_t>(Number(bytes, offset, 2)); }
std::uint32_t Read32(std::string_view bytes, std::size_t offset) { return static_cast<std::uint32_t>(Number(bytes, offset, 4)); }
std::uint64_t Read64(std::string_view bytes, std::size_t offset) { return Number(bytes, offset, 8); }

// Whether `size` bytes at `offset` lie within `bytes`.
bool Holds(std::string_view bytes, std::uint64_t offset, std::uint64_t size)
{
    return offset <= bytes.size() && size <= bytes.size() - offset;
}

// Whether a record with `signature` starts at `offset` of `bytes` and its `size` bytes are there.
bool RecordAt(std::string_view bytes, std::uint64_t offset, std::uint32_t signature, std::size_t size)
{
    return Holds(bytes, offset, size) && Read32(bytes, static_cast<std::size_t>(offset)) == signature;
}

// The offset of the end record: the last signature in the archive's tail whose comment ends
// within the bytes (bytes after the comment are left, as other readers leave them).
std::optional<std::size_t> FindEndRecord(std::string_view bytes)
{
    if (bytes.size() < kEndSize) return std::nullopt;
    const std::size_t last = bytes.size() - kEndSize;
    const std::size_t first = last - std::min(last, kMaxCommentLength);
    for (std::size_t at = last + 1; at-- > first;)
        if (Read32(bytes, at) == kEndSignature && Read16(bytes, at + kEndCommentLength) <= last - at) return at;
    return std::nullopt;
}

// The header's values that stand at their ZIP64 marker, taken from the ZIP64 extra field of
// `extra` in the format's order. False when one is needed and missing.
bool TakeZip64Values(std::string_view extra, std::uint64_t& size, std::uint64_t& compressedSize,
                     std::uint64_t& localOffset, std::uint64_t& disk)
{
    std::uint64_t* const fields[] = {&size, &compressedSize, &localOffset};
    const bool needed[] = {size == kZip64Marker32, compressedSize == kZip64Marker32, localOffset == kZip64Marker32,
                           disk == kZip64Marker16};
    if (std::none_of(std::begin(needed), std::end(needed), [](bool n) { return n; })) return true;
    // A field cut short ends the list of fields: what comes before it is still read.
    for (std::size_t at = 0; at + kExtraHeaderSize <= extra.size();) {
        const std::size_t length = Read16(extra, at + 2);
        const std::string_view data = extra.substr(at + kExtraHeaderSize, length);
        if (data.size() < length) break;
        if (Read16(extra, at) == kZip64ExtraId) {
            std::size_t taken = 0;
            for (std::size_t i = 0; i < 3; ++i) {
                if (!needed[i]) continue;
                if (!Holds(data, taken, 8)) return false;
                *fields[i] = Read64(data, taken);
                taken += 8;
            }
            if (needed[3]) {
                if (!Holds(data, taken, 4)) return false;
                disk = Read32(data, taken);
            }
            return true;
        }
        at += kExtraHeaderSize + length;
    }
    return false;
}

// Inflates the raw deflate stream `data` into `out`: true when it ends within `data` after
// giving exactly `size` bytes. It is given room for one byte more than that, so that a stream
// that would give more is found without inflating it further.
bool Inflate(std::string_view data, std::size_t size, std::string& out)
{
    out.resize(size + 1);
    z_stream stream{};
    if (const int set = inflateInit2(&stream, -MAX_WBITS); set != Z_OK) {
        if (set == Z_MEM_ERROR) throw std::bad_alloc();
        return false; // no inflater at hand
    }
    constexpr std::size_t kMaxStep = std::numeric_limits<uInt>::max();
    std::size_t inputLeft = data.size();
    std::size_t outputLeft = out.size();
    stream.next_in = reinterpret_cast<const Bytef*>(data.data());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    int status = Z_OK;
    while (status == Z_OK) {
        // zlib counts in 32 bits: the buffers are given to it in steps.
        if (stream.avail_in == 0) {
            stream.avail_in = static_cast<uInt>(std::min(inputLeft, kMaxStep));
            inputLeft -= stream.avail_in;
        }
        if (stream.avail_out == 0) {
            stream.avail_out = static_cast<uInt>(std::min(outputLeft, kMaxStep));
            outputLeft -= stream.avail_out;
        }
        // Z_BUF_ERROR once no progress is possible: the input ran out, or the room did.
        status = inflate(&stream, Z_NO_FLUSH);
    }
    const auto produced = static_cast<std::size_t>(reinterpret_cast<char*>(stream.next_out) - out.data());
    inflateEnd(&stream);
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    out.resize(std::min(produced, size));
    return status == Z_STREAM_END && produced == size;
}

std::uint32_t Crc32(std::string_view data)
{
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

} // namespace

ZipFault CZipArchive::Open(std::string_view bytes)
{
    archive = bytes;
    directory = {};
    prefixSize = 0;
    const std::optional<std::size_t> end = FindEndRecord(bytes);
    if (!end) return ZipFault::notZip;
    const std::string_view record = bytes.substr(*end, kEndSize);
    std::uint64_t disk = Read16(record, kEndDisk);
    std::uint64_t directoryDisk = Read16(record, kEndDirectoryDisk);
    std::uint64_t diskEntries = Read16(record, kEndDiskEntries);
    std::uint64_t entries = Read16(record, kEndEntries);
    std::uint64_t directorySize = Read32(record, kEndDirectorySize);
    std::uint64_t directoryOffset = Read32(record, kEndDirectoryOffset);
    // The central directory ends where the end record, or the ZIP64 end record, begins.
    std::uint64_t directoryEnd = *end;

    if (*end >= kLocatorSize && RecordAt(bytes, *end - kLocatorSize, kLocatorSignature, kLocatorSize)) {
        const std::size_t locator = *end - kLocatorSize;
        if (Read32(bytes, locator + kLocatorRecordDisk) != 0 || Read32(bytes, locator + kLocatorDisks) > 1)
            return ZipFault::split;
        // The ZIP64 end record where the locator says, or, in an archive behind a prefix that
        // moved it, just before the locator.
        if (locator < kZip64EndSize) return ZipFault::broken;
        std::uint64_t at = Read64(bytes, locator + kLocatorRecordOffset);
        if (at > locator - kZip64EndSize || !RecordAt(bytes, at, kZip64EndSignature, kZip64EndSize)) {
            at = locator - kZip64EndSize;
            if (!RecordAt(bytes, at, kZip64EndSignature, kZip64EndSize)) return ZipFault::broken;
        }
        const std::string_view zip64 = bytes.substr(static_cast<std::size_t>(at), kZip64EndSize);
        disk = Read32(zip64, kZip64EndDisk);
        directoryDisk = Read32(zip64, kZip64EndDirectoryDisk);
        diskEntries = Read64(zip64, kZip64EndDiskEntries);
        entries = Read64(zip64, kZip64EndEntries);
        directorySize = Read64(zip64, kZip64EndDirectorySize);
        directoryOffset = Read64(zip64, kZip64EndDirectoryOffset);
        directoryEnd = at;
    } else if (disk == kZip64Marker16 || directoryDisk == kZip64Marker16 || entries == kZip64Marker16 ||
               directorySize == kZip64Marker32 || directoryOffset == kZip64Marker32) {
        return ZipFault::broken; // values that only a ZIP64 end record could hold, and none
    }
    if (disk != 0 || directoryDisk != 0 || diskEntries != entries) return ZipFault::split;
    if (directorySize > directoryEnd) return ZipFault::broken;
    const std::uint64_t directoryStart = directoryEnd - directorySize;
    if (directoryOffset > directoryStart) return ZipFault::broken;
    // Bytes before the archive (a self-extracting program) move every offset it states.
    prefixSize = directoryStart - directoryOffset;
    directory = bytes.substr(static_cast<std::size_t>(directoryStart), static_cast<std::size_t>(directorySize));
    return ZipFault::none;
}

ZipFault CZipArchive::ForEachEntry(const std::function<bool(const ZipEntry&)>& visit) const
{
    // Headers up to the directory's end, as its size says: the count of the end record wraps
    // at 65536 where a writer did not switch to ZIP64.
    for (std::size_t at = 0; at < directory.size();) {
        if (!RecordAt(directory, at, kCentralSignature, kCentralSize)) return ZipFault::broken;
        const std::string_view header = directory.substr(at, kCentralSize);
        const std::size_t nameLength = Read16(header, kCentralNameLength);
        const std::size_t extraLength = Read16(header, kCentralExtraLength);
        const std::size_t length = kCentralSize + nameLength + extraLength + Read16(header, kCentralCommentLength);
        if (!Holds(directory, at, length)) return ZipFault::broken;
        ZipEntry entry;
        entry.name = directory.substr(at + kCentralSize, nameLength);
        entry.flags = Read16(header, kCentralFlags);
        entry.method = Read16(header, kCentralMethod);
        entry.crc = Read32(header, kCentralCrc);
        entry.compressedSize = Read32(header, kCentralCompressedSize);
        entry.size = Read32(header, kCentralSize32);
        entry.localOffset = Read32(header, kCentralLocalOffset);
        std::uint64_t disk = Read16(header, kCentralDisk);
        if (!TakeZip64Values(directory.substr(at + kCentralSize + nameLength, extraLength), entry.size,
                             entry.compressedSize, entry.localOffset, disk))
            return ZipFault::broken;
        if (disk != 0) return ZipFault::split;
        if (!visit(entry)) break;
        at += length;
    }
    return ZipFault::none;
}

ZipFault CZipArchive::Extract(const ZipEntry& entry, std::size_t maxSize, std::string& content) const
{
    content.clear();
    if ((entry.flags & (kFlagEncrypted | kFlagStrongEncryption)) != 0) return ZipFault::encrypted;
    if (entry.method != kMethodStored && entry.method != kMethodDeflated) return ZipFault::method;
    if (entry.size > maxSize) return ZipFault::tooLarge;

    // The local header, where the data begin after its name and extra fields.
    if (entry.localOffset > archive.size() - prefixSize) return ZipFault::broken;
    const std::uint64_t at = prefixSize + entry.localOffset;
    if (!RecordAt(archive, at, kLocalSignature, kLocalSize)) return ZipFault::broken;
    const std::string_view local = archive.substr(static_cast<std::size_t>(at), kLocalSize);
    if (Read16(local, kLocalMethod) != entry.method) return ZipFault::broken;
    // Without a data descriptor the local header repeats the CRC and the sizes, or holds the
    // ZIP64 marker for a size; they must agree with the directory.
    if ((Read16(local, kLocalFlags) & kFlagDataDescriptor) == 0) {
        const auto agrees = [](std::uint32_t stated, std::uint64_t value) {
            return stated == value || stated == kZip64Marker32;
        };
        if (Read32(local, kLocalCrc) != entry.crc || !agrees(Read32(local, kLocalCompressedSize), entry.compressedSize) ||
            !agrees(Read32(local, kLocalSize32), entry.size))
            return ZipFault::broken;
    }
    const std::uint64_t dataAt = at + kLocalSize + Read16(local, kLocalNameLength) + Read16(local, kLocalExtraLength);
    if (!Holds(archive, dataAt, entry.compressedSize)) return ZipFault::broken;
    const std::string_view data =
        archive.substr(static_cast<std::size_t>(dataAt), static_cast<std::size_t>(entry.compressedSize));

    const auto size = static_cast<std::size_t>(entry.size);
    if (entry.method == kMethodStored) {
        if (data.size() != size) return ZipFault::broken;
        content.assign(data);
    } else if (!Inflate(data, size, content)) {
        content.clear();
        return ZipFault::broken;
    }
    if (Crc32(content) != entry.crc) {
        content.clear();
        return ZipFault::broken;
    }
    return ZipFault::none;
}

} // namespace tavrik
