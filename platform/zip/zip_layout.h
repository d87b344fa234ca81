#pragma once

#include <cstddef>
#include <cstdint>

// The records of a zip archive that a reader of one of its entries meets, as the format's
// application note lays them out. Every number in them is little-endian; each offset is from
// the start of its record, and the comment beside it gives the field's width in bytes.
//
// An archive ends with its central directory (one header per entry, with its name, sizes, CRC
// and the place of its local header) and the end record that says where the directory lies.
// Each entry's data follow its local header. Where an archive needs 64-bit numbers (ZIP64), a
// 32-bit field holds its marker and the value stands in an extra field of the header or in the
// ZIP64 end record, which a locator just before the end record points to. An entry written
// with a data descriptor (flag bit 3) has its CRC and sizes after its data and zeros in its
// local header; its central directory header holds them as well.
namespace tavrik::zip {

// End of central directory record, followed by a comment of up to 65535 bytes.
inline constexpr std::uint32_t kEndSignature = 0x06054B50; // "PK\5\6"
inline constexpr std::size_t kEndSize = 22;
inline constexpr std::size_t kEndDisk = 4;             // 2: the number of this disk
inline constexpr std::size_t kEndDirectoryDisk = 6;    // 2: the disk the central directory starts on
inline constexpr std::size_t kEndDiskEntries = 8;      // 2: the entries on this disk
inline constexpr std::size_t kEndEntries = 10;         // 2: all entries
inline constexpr std::size_t kEndDirectorySize = 12;   // 4
inline constexpr std::size_t kEndDirectoryOffset = 16; // 4: from the start of the archive
inline constexpr std::size_t kEndCommentLength = 20;   // 2
inline constexpr std::size_t kMaxCommentLength = 0xFFFF;

// ZIP64 end of central directory locator, just before the end record.
inline constexpr std::uint32_t kLocatorSignature = 0x07064B50; // "PK\6\7"
inline constexpr std::size_t kLocatorSize = 20;
inline constexpr std::size_t kLocatorRecordDisk = 4;   // 4: the disk of the ZIP64 end record
inline constexpr std::size_t kLocatorRecordOffset = 8; // 8
inline constexpr std::size_t kLocatorDisks = 16;       // 4: how many disks the archive has

// ZIP64 end of central directory record (its fixed part; extensible data may follow).
inline constexpr std::uint32_t kZip64EndSignature = 0x06064B50; // "PK\6\6"
inline constexpr std::size_t kZip64EndSize = 56;
inline constexpr std::size_t kZip64EndDisk = 16;            // 4
inline constexpr std::size_t kZip64EndDirectoryDisk = 20;   // 4
inline constexpr std::size_t kZip64EndDiskEntries = 24;     // 8
inline constexpr std::size_t kZip64EndEntries = 32;         // 8
inline constexpr std::size_t kZip64EndDirectorySize = 40;   // 8
inline constexpr std::size_t kZip64EndDirectoryOffset = 48; // 8

// Central directory file header, followed by the name, the extra fields and a comment.
inline constexpr std::uint32_t kCentralSignature = 0x02014B50; // "PK\1\2"
inline constexpr std::size_t kCentralSize = 46;
inline constexpr std::size_t kCentralFlags = 8;            // 2: general purpose flags
inline constexpr std::size_t kCentralMethod = 10;          // 2
inline constexpr std::size_t kCentralCrc = 16;             // 4: CRC-32 of the uncompressed data
inline constexpr std::size_t kCentralCompressedSize = 20;  // 4
inline constexpr std::size_t kCentralSize32 = 24;          // 4: the uncompressed size
inline constexpr std::size_t kCentralNameLength = 28;      // 2
inline constexpr std::size_t kCentralExtraLength = 30;     // 2
inline constexpr std::size_t kCentralCommentLength = 32;   // 2
inline constexpr std::size_t kCentralDisk = 34;            // 2: the disk the entry starts on
inline constexpr std::size_t kCentralLocalOffset = 42;     // 4: of its local header

// Local file header, followed by the name, the extra fields and the entry's data.
inline constexpr std::uint32_t kLocalSignature = 0x04034B50; // "PK\3\4"
inline constexpr std::size_t kLocalSize = 30;
inline constexpr std::size_t kLocalFlags = 6;            // 2
inline constexpr std::size_t kLocalMethod = 8;           // 2
inline constexpr std::size_t kLocalCrc = 14;             // 4
inline constexpr std::size_t kLocalCompressedSize = 18;  // 4
inline constexpr std::size_t kLocalSize32 = 22;          // 4
inline constexpr std::size_t kLocalNameLength = 26;      // 2
inline constexpr std::size_t kLocalExtraLength = 28;     // 2

// An extra field: its id (2), the length of its data (2), the data.
inline constexpr std::size_t kExtraHeaderSize = 4;
// The ZIP64 extra field: 8 bytes for each of the uncompressed size, the compressed size and
// the local header's offset, then 4 for the disk, only those whose header field holds the marker.
inline constexpr std::uint16_t kZip64ExtraId = 0x0001;
inline constexpr std::uint32_t kZip64Marker32 = 0xFFFFFFFF;
inline constexpr std::uint16_t kZip64Marker16 = 0xFFFF;

// General purpose flags.
inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
inline constexpr std::uint16_t kFlagUtf8Name = 0x0800; // else the name is in code page 437

// Compression methods.
inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;

} // namespace tavrik::zip
