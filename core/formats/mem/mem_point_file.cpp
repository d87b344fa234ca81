/*
 * Keeps one memory point file as raw bytes and decodes a name or coordinate from them when asked.
 * Load and LoadBytes accept one exact size, copy the bytes into the image and recount the records
 * in use; a refusal shows its message and returns -1 before any of that state changes. The getters
 * work on the image loaded last and do not check their index.
 */
#include "core/formats/mem/mem_point_file.h"

#include <algorithm>

#include "core/geo/dms_text.h"
#include "core/files/file_errors.h"
#include "core/files/steady_file.h"
#include "core/formats/format_table.h"
#include "core/text/sjis.h"
#include "platform/file.h"
#include "platform/path_split.h"

namespace tavrik {

namespace {

int CountPointsInUse(const std::array<std::uint8_t, kMemFileSize>& image)
{
    // Counting ends at the first record whose flag is zero, so flags 1, 1, 0, 1 give 2. The limit
    // is tested first because record 100 would start at 4 + 100 * 108 = 10804, just past the
    // image.
    int count = 0;
    while (count < kMemRecordCount && image[kMemHeadSize + count * kMemRecordSize + kMemUsedFlagOffset] != 0)
        ++count;
    return count;
}

} // namespace

CMemPointFile::CMemPointFile(IMessageSink& sink, MemRefusalText refusals) : sink(sink), refusals(refusals) { Reset(); }

void CMemPointFile::Reset() { count = 0; }

int CMemPointFile::Load(const std::string& path)
{
    // A file of another type is never read; it is opened only where a folder is told as one.
    if (!HasExtensionOf(FormatRowOf(PointFormat::mem), SplitPath(path, kPlatformCodePage).extension)) {
        ShowRefusal(path, refusals == MemRefusalText::reason && IsFolderAt(path) ? FolderText() : std::string());
        return -1;
    }

    // Read aside first, so that a read that fails part way changes nothing held here.
    const SteadyFileRead read = ReadSteadyFile(path, {kMemFileSize, kMemFileSize});
    switch (read.outcome) {
    case SteadyFileRead::Outcome::read: break;
    case SteadyFileRead::Outcome::notOpened: ShowFileError(read.cause); return -1;
    case SteadyFileRead::Outcome::keptChanging: ShowInputKeptChangingError(sink, path); return -1;
    case SteadyFileRead::Outcome::folder: ShowRefusal(path, FolderText()); return -1;
    case SteadyFileRead::Outcome::lengthRefused: ShowRefusal(path, WrongSizeText(read.length, kMemFileSize)); return -1;
    case SteadyFileRead::Outcome::notRegular: ShowRefusal(path, std::string()); return -1;
    }
    std::copy(read.bytes.begin(), read.bytes.end(), image.begin());
    count = CountPointsInUse(image);
    loadedFile = read.identity;
    return 0;
}

int CMemPointFile::LoadBytes(std::span<const std::uint8_t> bytes, const std::string& name)
{
    if (bytes.size() != kMemFileSize) {
        ShowRefusal(name, WrongSizeText(bytes.size(), kMemFileSize));
        return -1;
    }
    std::copy(bytes.begin(), bytes.end(), image.begin());
    count = CountPointsInUse(image);
    // These bytes come from no known file, so the identity of one loaded earlier must not stay
    // paired with them.
    loadedFile.reset();
    return 0;
}

const std::uint8_t* CMemPointFile::Record(int i) const { return image.data() + kMemHeadSize + i * kMemRecordSize; }

std::string CMemPointFile::GetNameText(int i) const
{
    const std::uint8_t* field = Record(i) + kMemNameOffset;
    // A name that fills all 16 bytes has no zero after it; the search then stops at the end of the
    // field.
    std::string name(field, std::find(field, field + kMemNameSize, std::uint8_t{0}));
    // A first byte whose partner lies outside the field is no character.
    if (!name.empty() && IsCp932LeadAt(name, name.size() - 1)) name.pop_back();
    return name;
}

std::string CMemPointFile::GetCoord1Text(int i) const
{
    // ReadMemPoints takes this first coordinate as the longitude and the second as the latitude.
    return FormatDmsText(DecodeMemCoordinate(Record(i) + kMemCoord1Offset));
}

std::string CMemPointFile::GetCoord2Text(int i) const
{
    return FormatDmsText(DecodeMemCoordinate(Record(i) + kMemCoord2Offset));
}

// The namespace is needed: inside the class the plain name finds this member, which takes no sink.
void CMemPointFile::ShowFileError(FileCause cause) { tavrik::ShowFileError(sink, cause); }

void CMemPointFile::ShowRefusal(const std::string& path, const std::string& reason)
{
    // Without a reason the general message is shown even when reasons were asked for.
    if (refusals == MemRefusalText::reason && !reason.empty()) ShowAppMessage(sink, reason);
    else ShowUnrecognisedFileError(sink, path);
}

} // namespace tavrik
