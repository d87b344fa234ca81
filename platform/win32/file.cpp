// The file layer on the Win32 API. The descriptors of platform/file.h are C runtime
// descriptors that own the Win32 handles (_open_osfhandle), so the class layout is the same
// on both systems; every call on a file goes to the handle itself.
#include "platform/file.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <windows.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error_cause.h"

namespace tavrik {

namespace {

constexpr int kTempNameAttempts = 100; // fresh names tried before giving up on an existing one
constexpr std::size_t kTempTagLength = 6;
// The target's name is cut to this in the temporary's name, so that ".<name>.XXXXXX.tmp"
// stays within the 255 UTF-16 units a file name may have.
constexpr std::size_t kMaxTempStemUnits = 200;
// ReadFile and WriteFile take 32-bit counts.
constexpr std::size_t kMaxTransfer = 1u << 30;

// The folder part of a path with its separator ("C:\a\b.PNT" -> "C:\a\"), empty for a bare name.
std::wstring FolderOf(const std::wstring& path)
{
    const std::size_t cut = path.find_last_of(L"\\/:");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

std::wstring NameOf(const std::wstring& path)
{
    const std::size_t cut = path.find_last_of(L"\\/:");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// A descriptor owning the handle; closes the handle and gives -1 when none can be had.
int AdoptHandle(HANDLE handle, int flags)
{
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) ::CloseHandle(handle);
    return fd;
}

void CloseDescriptor(int& fd)
{
    if (fd >= 0) ::_close(fd); // closes the handle as well
    fd = -1;
}

FileCause LastCause() { return win32::CauseFromWin32Error(::GetLastError()); }

[[noreturn]] void ThrowIoError(DWORD error, const std::string& path)
{
    throw CFileException(win32::CauseFromWin32Error(error), path, static_cast<int>(error));
}

std::optional<FileIdentity> IdentityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Six letters or digits nobody can guess, for the temporary's name.
std::wstring RandomTag()
{
    static constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t alphabetSize = sizeof kAlphabet / sizeof kAlphabet[0] - 1;
    static std::random_device noise;
    std::wstring tag;
    for (std::size_t i = 0; i < kTempTagLength; ++i) tag += kAlphabet[noise() % alphabetSize];
    return tag;
}

// The target's name as the temporary's name carries it: cut to fit, never inside a surrogate pair.
std::wstring TempStem(const std::wstring& name)
{
    if (name.size() <= kMaxTempStemUnits) return name;
    std::size_t cut = kMaxTempStemUnits;
    if (cut > 0 && name[cut] >= 0xDC00 && name[cut] <= 0xDFFF) --cut;
    return name.substr(0, cut);
}

} // namespace

FileCause CauseFromOpenErrno(int error, const std::string& path)
{
    switch (error) {
    case ENOENT: {
        const std::wstring folder = FolderOf(win32::Utf8ToWide(path));
        const DWORD attributes = ::GetFileAttributesW(folder.empty() ? L"." : folder.c_str());
        const bool isFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        return isFolder ? FileCause::fileNotFound : FileCause::badPath;
    }
    case ENOTDIR:
    case ENAMETOOLONG: return FileCause::badPath;
    case EACCES:
    case EPERM:
    case EROFS: return FileCause::accessDenied;
    case EMFILE:
    case ENFILE: return FileCause::tooManyOpenFiles;
    case ENOSPC: return FileCause::diskFull;
    default: return FileCause::generic;
    }
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path)
{
    // No access asked and every sharing allowed: the identity can be read while another
    // program holds the file. Backup semantics open folders too.
    const HANDLE handle = ::CreateFileW(win32::Utf8ToWide(path).c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<FileIdentity> identity = IdentityOfHandle(handle);
    ::CloseHandle(handle);
    return identity;
}

// ---- CFile

CFile::~CFile() { Close(); }

FileCause CFile::OpenForReading(const std::string& filePath)
{
    Close();
    if (filePath.empty()) return FileCause::badPath;
    // No sharing: other openers are refused while the file is open here, and the open fails
    // while another program has it open. Backup semantics let a folder open, to be refused
    // for its type like any file that is not a regular file.
    const HANDLE handle = ::CreateFileW(win32::Utf8ToWide(filePath).c_str(), GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastCause();

    BY_HANDLE_FILE_INFORMATION info{};
    const bool isDisk = ::GetFileType(handle) == FILE_TYPE_DISK;
    const bool isRegular = isDisk && ::GetFileInformationByHandle(handle, &info)
                           && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    const int opened = AdoptHandle(handle, _O_RDONLY);
    if (opened < 0) return FileCause::tooManyOpenFiles;
    fd = opened;
    regular = isRegular;
    identity = isRegular ? FileIdentity{info.dwVolumeSerialNumber,
                                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow}
                         : FileIdentity{};
    path = filePath;
    return FileCause::none;
}

std::uint64_t CFile::GetLength() const
{
    LARGE_INTEGER size{};
    if (fd < 0 || !regular || !::GetFileSizeEx(HandleOf(fd), &size)) return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

void CFile::Read(void* buffer, std::size_t size)
{
    if (fd < 0 || !regular) throw CFileException(FileCause::invalidFile, path, 0);
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(size, kMaxTransfer));
        if (!::ReadFile(HandleOf(fd), bytes, wanted, &count, nullptr)) ThrowIoError(::GetLastError(), path);
        if (count == 0) throw CFileException(FileCause::endOfFile, path, 0);
        bytes += count;
        size -= count;
    }
}

void CFile::Close()
{
    CloseDescriptor(fd);
    regular = false;
}

// ---- CSafeFileWriter

CSafeFileWriter::~CSafeFileWriter() { Discard(); }

FileCause CSafeFileWriter::Open(const std::string& path)
{
    Discard();
    reportPath = path;

    const std::wstring target = win32::Utf8ToWide(path);
    if (NameOf(target).empty()) return FileCause::badPath; // no file name: "" or "folder\"

    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) return LastCause();
    if (exists) {
        // Only a regular file is replaced, and never one marked read-only.
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return FileCause::accessDenied;
        // Held open with no sharing until the rename: the open fails while another program
        // has the file open, and keeps other openers out while the new content is written.
        const HANDLE lock = ::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (lock == INVALID_HANDLE_VALUE) return LastCause();
        if (::GetFileType(lock) != FILE_TYPE_DISK) {
            ::CloseHandle(lock);
            return FileCause::accessDenied; // a device name such as NUL
        }
        targetLockFd = AdoptHandle(lock, _O_WRONLY);
        if (targetLockFd < 0) return FileCause::tooManyOpenFiles;
    }

    const std::wstring tempPrefix = FolderOf(target) + L"." + TempStem(NameOf(target)) + L".";
    std::wstring tempName;
    for (int attempt = 0; attempt < kTempNameAttempts && tempFd < 0; ++attempt) {
        std::wstring candidate = tempPrefix + RandomTag() + L".tmp";
        const HANDLE created = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            tempFd = AdoptHandle(created, _O_WRONLY);
            if (tempFd < 0) {
                ::DeleteFileW(candidate.c_str());
                CloseDescriptor(targetLockFd);
                return FileCause::tooManyOpenFiles;
            }
            tempName = std::move(candidate);
        } else if (const DWORD error = ::GetLastError(); error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            CloseDescriptor(targetLockFd);
            return win32::CauseFromWin32Error(error);
        }
    }
    if (tempFd < 0) {
        CloseDescriptor(targetLockFd);
        return FileCause::generic;
    }
    tempPath = win32::WideToUtf8(tempName);
    targetPath = path;
    return FileCause::none;
}

void CSafeFileWriter::Write(const void* data, std::size_t size)
{
    if (tempFd < 0) throw CFileException(FileCause::generic, reportPath, ERROR_INVALID_HANDLE);
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(size, kMaxTransfer));
        const bool written = ::WriteFile(HandleOf(tempFd), bytes, wanted, &count, nullptr);
        if (!written || count == 0) {
            const DWORD error = written ? ERROR_DISK_FULL : ::GetLastError(); // nothing taken: no room left
            Discard();
            ThrowIoError(error, reportPath);
        }
        bytes += count;
        size -= count;
    }
}

void CSafeFileWriter::Commit()
{
    if (tempFd < 0) throw CFileException(FileCause::generic, reportPath, ERROR_INVALID_HANDLE);

    DWORD error = NO_ERROR;
    if (!::FlushFileBuffers(HandleOf(tempFd))) error = ::GetLastError();
    CloseDescriptor(tempFd);
    // The target's own handle has to go before it can be replaced. Another program that opens
    // the target in between makes the rename fail, and the old file stays as it was.
    CloseDescriptor(targetLockFd);
    if (error == NO_ERROR
        && !::MoveFileExW(win32::Utf8ToWide(tempPath).c_str(), win32::Utf8ToWide(targetPath).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = ::GetLastError();
    if (error != NO_ERROR) {
        Discard();
        ThrowIoError(error, reportPath);
    }
    tempPath.clear(); // it is the target now
    Discard();
}

void CSafeFileWriter::Discard()
{
    CloseDescriptor(tempFd);
    if (!tempPath.empty()) ::DeleteFileW(win32::Utf8ToWide(tempPath).c_str());
    tempPath.clear();
    CloseDescriptor(targetLockFd);
    targetPath.clear();
}

} // namespace tavrik
