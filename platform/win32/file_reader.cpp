#include <algorithm>
#include <cstring>
#include <vector>
#include <windows.h>

#include "platform/file.h"
#include "platform/win32/descriptor.h"
#include "platform/win32/file_last_error.h"
#include "platform/win32/reserved_names.h"
#include "platform/win32/wide_text.h"

namespace tavrik {

using namespace win32;

namespace {

// Reads taken before a file that keeps changing is given up.
constexpr int kSteadyReadAttempts = 5;
// The second reading compares the file with the first in pieces of this size, so that it needs
// no second copy of the file.
constexpr std::size_t kComparedPiece = 64 * 1024;

std::uint64_t Ticks(const FILETIME& time)
{
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool SameState(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return IdentityOf(a) == IdentityOf(b) && a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow &&
           Ticks(a.ftLastWriteTime) == Ticks(b.ftLastWriteTime);
}

std::uint64_t LengthOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

BY_HANDLE_FILE_INFORMATION InformationOf(HANDLE handle, const std::string& path)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) ThrowIoError(::GetLastError(), path);
    return info;
}

// Reads `size` bytes at `offset`; the count read, fewer at the end of the file.
std::size_t ReadAt(HANDLE handle, unsigned char* bytes, std::size_t size, std::size_t offset, const std::string& path)
{
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at{};
        const std::uint64_t from = static_cast<std::uint64_t>(offset) + done;
        at.Offset = static_cast<DWORD>(from);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(size - done, kMaxTransfer));
        if (!::ReadFile(handle, bytes + done, wanted, &count, &at)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_HANDLE_EOF) break;
            ThrowIoError(error, path);
        }
        if (count == 0) break;
        done += count;
    }
    return done;
}

// Reads the file's first `size` bytes again, a piece at a time; true when they are `bytes`.
bool ReadsTheSameAgain(HANDLE handle, const unsigned char* bytes, std::size_t size, const std::string& path)
{
    std::vector<unsigned char> piece(std::min(size, kComparedPiece));
    for (std::size_t done = 0; done < size;) {
        const std::size_t wanted = std::min(piece.size(), size - done);
        if (ReadAt(handle, piece.data(), wanted, done, path) != wanted ||
            std::memcmp(piece.data(), bytes + done, wanted) != 0)
            return false;
        done += wanted;
    }
    return true;
}

} // namespace

struct CFile::Impl {
    int fd = -1;
    bool regular = false;
    bool folder = false;
    FileIdentity identity;
    std::string path;
};

CFile::CFile() : impl(std::make_unique<Impl>()) {}

CFile::~CFile() { Close(); }

FileCause CFile::OpenForReading(const std::string& filePath)
{
    Close();
    if (filePath.empty()) return FileCause::badPath;
    const std::wstring path = Utf8ToWide(filePath);
    if (const FileCause reserved = ReservedNameCause(path, true); reserved != FileCause::none) return reserved;
    // Shared with readers only, as the shared lock on Linux: other readers come in, writers are
    // refused while the file is open here, and the open fails while another program has it
    // open for writing. Backup semantics let a folder open, to be refused for its type like any
    // file that is not a regular file.
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastCause();

    BY_HANDLE_FILE_INFORMATION info{};
    const bool isDisk = ::GetFileType(handle) == FILE_TYPE_DISK;
    const bool known = isDisk && ::GetFileInformationByHandle(handle, &info);
    const bool isFolder = known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool isRegular = known && !isFolder;
    const int opened = AdoptHandle(handle, _O_RDONLY);
    if (opened < 0) return FileCause::tooManyOpenFiles;
    impl->fd = opened;
    impl->regular = isRegular;
    impl->folder = isFolder;
    impl->identity = isRegular ? IdentityOf(info) : FileIdentity{};
    impl->path = filePath;
    return FileCause::none;
}

bool CFile::IsOpen() const { return impl->fd >= 0; }

bool CFile::IsRegular() const { return impl->regular; }

bool CFile::IsFolder() const { return impl->folder; }

const FileIdentity& CFile::Identity() const { return impl->identity; }

std::uint64_t CFile::GetLength() const
{
    LARGE_INTEGER size{};
    if (impl->fd < 0 || !impl->regular || !::GetFileSizeEx(HandleOf(impl->fd), &size)) return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

void CFile::Read(void* buffer, std::size_t size)
{
    if (impl->fd < 0 || !impl->regular) throw CFileException(FileCause::invalidFile, impl->path, 0);
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(size, kMaxTransfer));
        if (!::ReadFile(HandleOf(impl->fd), bytes, wanted, &count, nullptr)) ThrowIoError(::GetLastError(), impl->path);
        if (count == 0) throw CFileException(FileCause::endOfFile, impl->path, 0);
        bytes += count;
        size -= count;
    }
}

CFile::SteadyRead CFile::ReadSteady(std::string& bytes, std::uint64_t least, std::uint64_t most)
{
    if (impl->fd < 0 || !impl->regular) throw CFileException(FileCause::invalidFile, impl->path, 0);
    const HANDLE handle = HandleOf(impl->fd);
    // Reads at an offset move a synchronous handle's position: it is put back, so that
    // Read goes on where it was.
    LARGE_INTEGER position{};
    if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) ThrowIoError(::GetLastError(), impl->path);
    struct CPositionBack {
        HANDLE handle;
        LARGE_INTEGER position;
        ~CPositionBack() { ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN); }
    } back{handle, position};
    // No program has the file open for writing while it is open here (its sharing mode shuts
    // writers out), so a writer cannot be between two pieces: what can still change it is
    // another machine's writes to a shared folder, which the two reads and the state around
    // them see.
    SteadyRead result;
    for (int attempt = 0; attempt < kSteadyReadAttempts; ++attempt) {
        if (attempt > 0) ::Sleep(static_cast<DWORD>(attempt) * 2); // let a writer finish
        const BY_HANDLE_FILE_INFORMATION before = InformationOf(handle, impl->path);
        result.length = LengthOf(before);
        if (result.length < least || result.length > most) {
            bytes.clear();
            result.outcome = SteadyRead::Outcome::lengthRefused;
            return result;
        }
        bytes.resize(static_cast<std::size_t>(result.length));
        auto* const data = reinterpret_cast<unsigned char*>(bytes.data());
        const bool alike = ReadAt(handle, data, bytes.size(), 0, impl->path) == bytes.size() &&
                           ReadsTheSameAgain(handle, data, bytes.size(), impl->path);
        if (alike && SameState(before, InformationOf(handle, impl->path))) {
            result.outcome = SteadyRead::Outcome::read;
            return result;
        }
    }
    bytes.clear();
    result.outcome = SteadyRead::Outcome::keptChanging;
    return result;
}

void CFile::Close()
{
    CloseDescriptor(impl->fd);
    impl->regular = false;
    impl->folder = false;
}

} // namespace tavrik
