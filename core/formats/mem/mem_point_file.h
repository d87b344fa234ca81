#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/file.h"
#include "platform/file_cause.h"
#include "platform/message_sink.h"

namespace tavrik {

// Memory point file layout: a 4-byte head, then 100 records of 108 bytes.
inline constexpr std::size_t kMemFileSize = 10804;
inline constexpr std::size_t kMemHeadSize = 4;
inline constexpr std::size_t kMemRecordSize = 108;
inline constexpr int kMemRecordCount = 100;
// Within a record.
inline constexpr std::size_t kMemUsedFlagOffset = 0;
inline constexpr std::size_t kMemCoord1Offset = 8;
inline constexpr std::size_t kMemCoord2Offset = 12;
inline constexpr std::size_t kMemNameOffset = 24;
inline constexpr std::size_t kMemNameSize = 16;

// How a refused input is told: as the window's main dialog tells every one
// ("PATH\n    は認識できないファイルです"), or by its reason where there is one (a folder, a file
// of another size: FolderText, WrongSizeText), in a message about the file that does not name it.
enum class MemRefusalText { unrecognised, reason };

// The input of a conversion: a memory point file (".mem") held whole in memory.
class CMemPointFile {
public:
    explicit CMemPointFile(IMessageSink& sink, MemRefusalText refusals = MemRefusalText::unrecognised);

    // 0 when the file was read, -1 otherwise (its message has been shown). A failed Load leaves
    // the image and the count as they were. Read errors after the open raise CFileException.
    int Load(const std::string& path);

    // Load for bytes read elsewhere (standard input, say), named `name` in messages: the same
    // size check and count. No file is remembered (LoadedFile() is none afterwards).
    int LoadBytes(std::span<const std::uint8_t> bytes, const std::string& name);

    int GetCount() const { return count; }
    // The Shift_JIS name of record i, without a trailing lone lead byte.
    std::string GetNameText(int i) const;
    std::string GetCoord1Text(int i) const;
    std::string GetCoord2Text(int i) const;

    void ShowFileError(FileCause cause);

    // The file the last successful Load read, as it was opened; none before any.
    const std::optional<FileIdentity>& LoadedFile() const { return loadedFile; }

    const std::array<std::uint8_t, kMemFileSize>& Image() const { return image; }

private:
    void Reset();
    // The refusal of the input at `path` for `reason` (empty: no reason known beside the name).
    void ShowRefusal(const std::string& path, const std::string& reason);
    const std::uint8_t* Record(int i) const;

    IMessageSink& sink;
    MemRefusalText refusals;
    std::array<std::uint8_t, kMemFileSize> image{};
    int count = 0;
    std::optional<FileIdentity> loadedFile; // of the last successful Load
};

} // namespace tavrik
