// The file layer on the Win32 API. Files are held through C runtime descriptors that own the
// Win32 handles (_open_osfhandle), so that they count against the same table as every other
// file the program has open; every call on a file goes to the handle itself.
#include "platform/file.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <vector>
#include <windows.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/file_last_error.h"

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

namespace {

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// What the file `path` names is, symbolic links followed, read without any access asked and
// with every sharing allowed, so that it can be read while another program holds the file.
// Backup semantics open folders too.
std::optional<BY_HANDLE_FILE_INFORMATION> InformationOfPath(const std::string& path)
{
    const HANDLE handle = ::CreateFileW(win32::Utf8ToWide(path).c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!read) return std::nullopt;
    return info;
}

} // namespace

std::optional<FileIdentity> IdentityOfPath(const std::string& path)
{
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationOfPath(path);
    if (!info) return std::nullopt;
    return IdentityOf(*info);
}

bool NamesExistingFile(const std::string& path)
{
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationOfPath(path);
    return info && (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

// Reads taken before a file that keeps changing is given up.
constexpr int kSteadyReadAttempts = 5;
// A file written less than this long ago may be in the middle of being rewritten by a program
// that writes it in pieces; it is taken only once it has stayed unchanged that long.
constexpr std::uint64_t kSettleTicks = 30 * 10'000; // 30 ms in the 100 ns ticks of FILETIME

std::uint64_t Ticks(const FILETIME& time)
{
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool SameState(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return IdentityOf(a) == IdentityOf(b) && a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow &&
           Ticks(a.ftLastWriteTime) == Ticks(b.ftLastWriteTime);
}

BY_HANDLE_FILE_INFORMATION InformationOf(HANDLE handle, const std::string& path)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) ThrowIoError(::GetLastError(), path);
    return info;
}

// Waits until the file last written as `read` says has been unchanged for the settling time;
// false when it changed meanwhile.
bool SettledSince(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& read, const std::string& path)
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const std::uint64_t written = Ticks(read.ftLastWriteTime);
    const std::uint64_t age = Ticks(now) > written ? Ticks(now) - written : 0;
    if (age >= kSettleTicks) return true;
    ::Sleep(static_cast<DWORD>((kSettleTicks - age) / 10'000 + 1));
    return SameState(read, InformationOf(handle, path));
}

// Reads `size` bytes from the start; the count read, fewer at the end of the file.
std::size_t ReadFromStart(HANDLE handle, unsigned char* bytes, std::size_t size, const std::string& path)
{
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(done);
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(done) >> 32);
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

// Writes everything at the handle's position; NO_ERROR or the error that stopped it.
DWORD WriteAll(HANDLE handle, const unsigned char* bytes, std::size_t size)
{
    while (size > 0) {
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(size, kMaxTransfer));
        const bool written = ::WriteFile(handle, bytes, wanted, &count, nullptr);
        if (!written) return ::GetLastError();
        if (count == 0) return ERROR_DISK_FULL; // nothing taken: no room left
        bytes += count;
        size -= count;
    }
    return NO_ERROR;
}

// A path into the named-pipe file system ("\\.\pipe\name"), which has no folders to put a
// temporary in and no attributes to read before opening.
bool NamesPipe(const std::wstring& path)
{
    constexpr std::wstring_view kPrefix = L"\\\\.\\pipe\\";
    if (path.size() <= kPrefix.size()) return false;
    for (std::size_t i = 0; i < kPrefix.size(); ++i) {
        const wchar_t c = path[i] == L'/' ? L'\\' : path[i];
        if (std::towlower(c) != kPrefix[i]) return false;
    }
    return true;
}

} // namespace

// ---- CFile

struct CFile::Impl {
    int fd = -1;
    bool regular = false;
    FileIdentity identity;
    std::string path;
};

CFile::CFile() : impl(std::make_unique<Impl>()) {}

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
    impl->fd = opened;
    impl->regular = isRegular;
    impl->identity = isRegular ? IdentityOf(info) : FileIdentity{};
    impl->path = filePath;
    return FileCause::none;
}

bool CFile::IsOpen() const { return impl->fd >= 0; }

bool CFile::IsRegular() const { return impl->regular; }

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

bool CFile::ReadSteady(void* buffer, std::size_t size)
{
    if (impl->fd < 0 || !impl->regular) throw CFileException(FileCause::invalidFile, impl->path, 0);
    const HANDLE handle = HandleOf(impl->fd);
    // Reads at an offset move a synchronous handle's position: it is put back, so that
    // Read goes on where it was.
    LARGE_INTEGER position{};
    if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) ThrowIoError(::GetLastError(), impl->path);
    auto* first = static_cast<unsigned char*>(buffer);
    std::vector<unsigned char> second(size);
    bool steady = false;
    std::size_t count = 0;
    for (int attempt = 0; attempt < kSteadyReadAttempts && !steady; ++attempt) {
        if (attempt > 0) ::Sleep(static_cast<DWORD>(attempt) * 2); // let a writer finish
        const BY_HANDLE_FILE_INFORMATION before = InformationOf(handle, impl->path);
        count = ReadFromStart(handle, first, size, impl->path);
        const std::size_t secondCount = ReadFromStart(handle, second.data(), size, impl->path);
        const BY_HANDLE_FILE_INFORMATION after = InformationOf(handle, impl->path);
        steady = SameState(before, after) && count == secondCount && std::memcmp(first, second.data(), count) == 0 &&
                 SettledSince(handle, after, impl->path);
    }
    ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
    if (steady && count < size) throw CFileException(FileCause::endOfFile, impl->path, 0);
    return steady;
}

void CFile::Close()
{
    CloseDescriptor(impl->fd);
    impl->regular = false;
}

// ---- CSafeFileWriter

struct CSafeFileWriter::Impl {
    enum class Mode { closed, temporary, inPlace, pipe };

    Mode mode = Mode::closed;
    std::string reportPath;   // the path as the caller gave it, for messages
    int targetFd = -1;        // the replaced file, held with no sharing until the rename; or the pipe
    std::optional<FileIdentity> targetIdentity;
    int tempFd = -1;
    std::wstring tempPath;
    std::wstring targetPath;
    std::vector<unsigned char> pending; // what is written in place, at Commit
    ReplacementNotes notes;

    FileCause OpenTarget(const std::wstring& target, Target accepted);
    FileCause MakeTemporary();
    void CommitTemporary();
    void CommitInPlace();
    void Discard();
    [[noreturn]] void Fail(DWORD error);
};

FileCause CSafeFileWriter::Impl::OpenTarget(const std::wstring& target, Target accepted)
{
    const bool pipePath = NamesPipe(target);
    if (pipePath && accepted != Target::regularFileOrPipe) return FileCause::accessDenied;
    if (!pipePath) {
        const DWORD attributes = ::GetFileAttributesW(target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (::GetLastError() != ERROR_FILE_NOT_FOUND) return LastCause();
            targetPath = target;
            return MakeTemporary(); // a new file
        }
        // Only a regular file is replaced, and never one marked read-only.
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return FileCause::accessDenied;
    }
    // Held open with no sharing until the rename: the open fails while another program has
    // the file open, and keeps other openers out while the new content is written.
    const HANDLE lock = ::CreateFileW(target.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock == INVALID_HANDLE_VALUE) return LastCause();
    const DWORD type = ::GetFileType(lock);
    if (type == FILE_TYPE_PIPE && accepted == Target::regularFileOrPipe) {
        targetFd = AdoptHandle(lock, _O_WRONLY);
        if (targetFd < 0) return FileCause::tooManyOpenFiles;
        mode = Mode::pipe;
        return FileCause::none;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (type != FILE_TYPE_DISK || !::GetFileInformationByHandle(lock, &info)) {
        ::CloseHandle(lock);
        return FileCause::accessDenied; // a device name such as NUL, or a pipe not asked for
    }
    targetFd = AdoptHandle(lock, _O_WRONLY);
    if (targetFd < 0) return FileCause::tooManyOpenFiles;
    targetIdentity = IdentityOf(info);
    targetPath = target;
    return MakeTemporary();
}

FileCause CSafeFileWriter::Impl::MakeTemporary()
{
    const std::wstring tempPrefix = FolderOf(targetPath) + L"." + TempStem(NameOf(targetPath)) + L".";
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::wstring candidate = tempPrefix + RandomTag() + L".tmp";
        const HANDLE created = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            tempFd = AdoptHandle(created, _O_WRONLY);
            if (tempFd < 0) {
                ::DeleteFileW(candidate.c_str());
                return FileCause::tooManyOpenFiles;
            }
            tempPath = std::move(candidate);
            mode = Mode::temporary;
            return FileCause::none;
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        // A folder that takes no new file while the target itself is writable: the target,
        // already held, is rewritten in place.
        if (error == ERROR_ACCESS_DENIED && targetIdentity) {
            mode = Mode::inPlace;
            notes.writtenInPlace = true;
            return FileCause::none;
        }
        return win32::CauseFromWin32Error(error);
    }
    return FileCause::generic;
}

void CSafeFileWriter::Impl::CommitTemporary()
{
    DWORD error = NO_ERROR;
    if (!::FlushFileBuffers(HandleOf(tempFd))) error = ::GetLastError();
    CloseDescriptor(tempFd);
    // The target's own handle has to go before it can be replaced. Another program that opens
    // the target in between makes the rename fail, and the old file stays as it was.
    CloseDescriptor(targetFd);
    if (error == NO_ERROR
        && !::MoveFileExW(tempPath.c_str(), targetPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = ::GetLastError();
    if (error != NO_ERROR) Fail(error);
    tempPath.clear(); // it is the target now
    Discard();
}

void CSafeFileWriter::Impl::CommitInPlace()
{
    const HANDLE handle = HandleOf(targetFd);
    DWORD error = NO_ERROR;
    if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN)) error = ::GetLastError();
    if (error == NO_ERROR) error = WriteAll(handle, pending.data(), pending.size());
    if (error == NO_ERROR && !::SetEndOfFile(handle)) error = ::GetLastError();
    if (error == NO_ERROR && !::FlushFileBuffers(handle)) error = ::GetLastError();
    if (error != NO_ERROR) Fail(error);
    Discard();
}

void CSafeFileWriter::Impl::Discard()
{
    CloseDescriptor(tempFd);
    if (!tempPath.empty()) ::DeleteFileW(tempPath.c_str());
    tempPath.clear();
    CloseDescriptor(targetFd);
    targetPath.clear();
    targetIdentity.reset();
    pending.clear();
    mode = Mode::closed;
}

void CSafeFileWriter::Impl::Fail(DWORD error)
{
    Discard();
    ThrowIoError(error, reportPath);
}

CSafeFileWriter::CSafeFileWriter() : impl(std::make_unique<Impl>()) {}

CSafeFileWriter::~CSafeFileWriter() { impl->Discard(); }

FileCause CSafeFileWriter::Open(const std::string& path, Target accepted)
{
    impl->Discard();
    impl->notes = {};
    impl->reportPath = path;
    const std::wstring target = win32::Utf8ToWide(path);
    if (NameOf(target).empty()) return FileCause::badPath; // no file name: "" or "folder\"
    const FileCause cause = impl->OpenTarget(target, accepted);
    if (cause != FileCause::none) impl->Discard();
    return cause;
}

std::optional<FileIdentity> CSafeFileWriter::TargetIdentity() const
{
    if (impl->mode == Impl::Mode::closed) return std::nullopt;
    return impl->targetIdentity;
}

const ReplacementNotes& CSafeFileWriter::Notes() const { return impl->notes; }

void CSafeFileWriter::Write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    switch (impl->mode) {
    case Impl::Mode::closed: throw CFileException(FileCause::generic, impl->reportPath, ERROR_INVALID_HANDLE);
    case Impl::Mode::inPlace: impl->pending.insert(impl->pending.end(), bytes, bytes + size); return;
    case Impl::Mode::pipe:
        if (const DWORD error = WriteAll(HandleOf(impl->targetFd), bytes, size); error != NO_ERROR) impl->Fail(error);
        return;
    case Impl::Mode::temporary:
        if (const DWORD error = WriteAll(HandleOf(impl->tempFd), bytes, size); error != NO_ERROR) impl->Fail(error);
        return;
    }
}

void CSafeFileWriter::Commit()
{
    switch (impl->mode) {
    case Impl::Mode::closed: throw CFileException(FileCause::generic, impl->reportPath, ERROR_INVALID_HANDLE);
    case Impl::Mode::inPlace: impl->CommitInPlace(); return;
    case Impl::Mode::pipe: impl->Discard(); return; // written as it went
    case Impl::Mode::temporary: impl->CommitTemporary(); return;
    }
}

} // namespace tavrik
