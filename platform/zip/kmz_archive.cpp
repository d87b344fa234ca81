#include "platform/zip/kmz_archive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <vector>

#include "core/formats/format_table.h"
#include "platform/path_split.h"

namespace tavrik {

namespace {

// Bit 0 of an entry's general purpose flags: its content is encrypted.
constexpr uLong kEncryptedFlag = 0x0001;

// minizip reads the archive through these callbacks from the bytes in memory.
struct MemoryStream {
    std::string_view bytes;
    std::size_t position = 0;
};

voidpf ZCALLBACK OpenStream(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto& s = *static_cast<MemoryStream*>(stream);
    const std::size_t count = std::min<std::size_t>(size, s.bytes.size() - s.position);
    std::copy_n(s.bytes.data() + s.position, count, static_cast<char*>(buffer));
    s.position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->position; }

long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto& s = *static_cast<MemoryStream*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = s.position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = s.bytes.size(); break;
    default: return -1;
    }
    if (offset > s.bytes.size() - std::min<ZPOS64_T>(base, s.bytes.size())) return -1;
    s.position = static_cast<std::size_t>(base + offset);
    return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf) { return 0; }

int ZCALLBACK StreamError(voidpf, voidpf) { return 0; }

const FormatRow& Kml() { return FormatRowOf(PointFormat::kml); }

bool IsKmlName(std::string_view name)
{
    for (const std::string_view extension : Kml().extensions)
        if (name.size() >= extension.size() && AsciiLower(name.substr(name.size() - extension.size())) == AsciiLower(extension))
            return true;
    return false;
}

} // namespace

bool ReadsKmz() { return true; }

KmzContent ExtractKmlFromKmz(std::string_view archive, std::size_t maxSize)
{
    KmzContent content;
    MemoryStream stream{archive};
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenStream;
    functions.zread_file = ReadStream;
    functions.zwrite_file = WriteStream;
    functions.ztell64_file = TellStream;
    functions.zseek64_file = SeekStream;
    functions.zclose_file = CloseStream;
    functions.zerror_file = StreamError;
    functions.opaque = &stream;
    unzFile zip = unzOpen2_64("kmz", &functions);
    if (zip == nullptr) {
        content.problem = "KMZ (zip) として読めません";
        return content;
    }

    // The entry to read: doc.kml, else the first KML. Its place in the archive is kept, so
    // that a name of any length is found again.
    std::optional<std::string> chosen;
    unz64_file_pos place{};
    bool encrypted = false;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        name.resize(std::min(name.size(), name.find('\0')));
        const bool isDoc = name == "doc" + std::string(MainExtension(PointFormat::kml));
        if ((isDoc || !chosen) && IsKmlName(name) && unzGetFilePos64(zip, &place) == UNZ_OK) {
            chosen = std::move(name);
            encrypted = (info.flag & kEncryptedFlag) != 0;
        }
        if (isDoc) break;
    }
    if (!chosen) {
        unzClose(zip);
        content.problem = "KMZ の中に " + std::string(Kml().name) + " (" + std::string(MainExtension(PointFormat::kml)) + ") がありません";
        return content;
    }
    if (encrypted) {
        unzClose(zip);
        content.problem = "KMZ の中の " + *chosen + " は暗号化されています";
        return content;
    }
    if (unzGoToFilePos64(zip, &place) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) {
        unzClose(zip);
        content.problem = "KMZ の中の " + *chosen + " を開けません";
        return content;
    }
    std::string kml;
    std::vector<char> buffer(64 * 1024);
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
        if (kml.size() + static_cast<std::size_t>(got) > maxSize) {
            got = 0;
            kml.clear();
            content.problem = "KMZ の中の " + *chosen + " が大きすぎます (" + std::to_string(maxSize) + " バイトまで)";
            break;
        }
        kml.append(buffer.data(), static_cast<std::size_t>(got));
    }
    const bool intact = unzCloseCurrentFile(zip) == UNZ_OK; // the CRC check
    unzClose(zip);
    if (!content.problem.empty()) return content;
    if (got < 0 || !intact) {
        content.problem = "KMZ の中の " + *chosen + " が壊れています";
        return content;
    }
    content.kml = std::move(kml);
    return content;
}

} // namespace tavrik
