#include <algorithm>
#include <cwctype>
#include <optional>
#include <vector>
#include <windows.h>

#include "platform/file.h"
#include "platform/win32/descriptor.h"
#include "platform/win32/file_last_error.h"
#include "platform/win32/long_paths.h"
#include "platform/win32/reserved_names.h"
#include "platform/win32/temp_names.h"
#include "platform/win32/wide_text.h"

namespace tavrik {

using namespace win32;

namespace {

constexpr int kTempNameAttempts = 100; // fresh names tried before giving up on an existing one
// A virus scanner or an indexer holds a file it looks at for a moment; a rename it blocks is
// tried again, this often and this long, before it is given up.
constexpr DWORD kRenameRetryPause = 50;    // ms
constexpr DWORD kRenameRetryPeriod = 1000; // ms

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

// True when another program has the file open: the rename fails then with a sharing violation,
// or, when the file is the one replaced, with access denied, even where the holder lets it be
// removed. A probe that asks for the right to remove it and shares nothing tells that from a
// refusal: it opens only while no other handle reads, writes or removes the file.
bool HeldByAnotherProgram(DWORD renameError, const std::wstring& path)
{
    if (renameError == ERROR_SHARING_VIOLATION) return true;
    if (renameError != ERROR_ACCESS_DENIED) return false;
    const HANDLE probe = ::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                       nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Marks the file open as `handle` for removal when its last handle closes, or takes the mark
// off again; false when the file system has no such mark.
bool SetDeletedOnClose(HANDLE handle, bool deleted)
{
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(deleted)};
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

// True when a directory entry of that exact name exists, whatever state its file is in.
bool NameExists(const std::wstring& path)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return false;
    ::FindClose(search);
    return true;
}

} // namespace

struct CSafeFileWriter::Impl {
    enum class Mode { closed, temporary, inPlace, pipe };

    Mode mode = Mode::closed;
    std::string reportPath;   // the path as the caller gave it, for messages
    int targetFd = -1;        // the replaced file, held with no sharing until the rename; or the pipe
    std::optional<FileIdentity> targetIdentity;
    DWORD keptAttributes = 0; // the replaced file's Hidden and System, given to the new one
    int tempFd = -1;
    bool tempDeletesItself = false; // marked for removal when its last handle closes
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
        keptAttributes = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    }
    // Held open until the rename, shared with readers only: the open fails while another
    // program has the file open for writing or lets nobody write it, and keeps every writer
    // out while the new content is written; the old content may still be read meanwhile.
    const HANDLE lock = ::CreateFileW(target.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
    const std::wstring folder = FolderOf(targetPath);
    const std::wstring name = NameOf(targetPath);
    RemoveLeftTemporaries(folder, name);
    for (int slot = 0; slot < kTemporarySlots + kTempNameAttempts; ++slot) {
        // The temporary's name is longer than the target's: a target that fits the classic
        // limit may have a temporary that does not.
        std::wstring candidate = PathForLongNames(folder + TemporaryName(name, slot));
        // Shared for removal only, so that the rename at the commit can take it while it is
        // still held here, and nobody else opens it meanwhile.
        const HANDLE created = ::CreateFileW(candidate.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            // Marked for removal at once: a writer killed before its commit takes its temporary
            // with it, when the system closes its handles. The mark is taken off for the rename.
            tempDeletesItself = SetDeletedOnClose(created, true);
            tempFd = AdoptHandle(created, _O_WRONLY);
            if (tempFd < 0) {
                if (!tempDeletesItself) ::DeleteFileW(candidate.c_str());
                return FileCause::tooManyOpenFiles;
            }
            tempPath = std::move(candidate);
            mode = Mode::temporary;
            return FileCause::none;
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        // A name whose file is being removed (a temporary of another writer) refuses to be made
        // again with access denied while it is still there.
        if (error == ERROR_ACCESS_DENIED && NameExists(candidate)) continue;
        // A folder that takes no new file while the target itself is writable: the target,
        // already held, is rewritten in place.
        if (error == ERROR_ACCESS_DENIED && targetIdentity) {
            mode = Mode::inPlace;
            notes.writtenInPlace = true;
            return FileCause::none;
        }
        return CauseFromWin32Error(error);
    }
    return FileCause::generic;
}

void CSafeFileWriter::Impl::CommitTemporary()
{
    DWORD error = NO_ERROR;
    if (targetIdentity) {
        // The new file is what the old one was to the user: hidden stays hidden. Archive says
        // the content changed since the last backup, as it has: the system sets it on the
        // rename whatever the old file had. Times of 0 are left as they are.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = keptAttributes | FILE_ATTRIBUTE_ARCHIVE;
        if (!::SetFileInformationByHandle(HandleOf(tempFd), FileBasicInfo, &basic, sizeof basic))
            error = ::GetLastError();
    }
    if (error == NO_ERROR && !::FlushFileBuffers(HandleOf(tempFd))) error = ::GetLastError();
    // The target's own handle has to go before it can be replaced. Another program that has
    // the target open makes the rename fail, and the old file stays as it was; one that holds
    // it only for a moment is waited for. The temporary stays held, and marked for removal
    // but while a rename is tried, so that a writer killed meanwhile leaves nothing.
    CloseDescriptor(targetFd);
    const HANDLE temp = HandleOf(tempFd);
    const DWORD start = ::GetTickCount();
    bool triedAfterRelease = false;
    while (error == NO_ERROR) {
        if (tempDeletesItself && !SetDeletedOnClose(temp, false)) {
            error = ::GetLastError();
            break;
        }
        if (::MoveFileExW(tempPath.c_str(), PathForLongNames(targetPath).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            tempPath.clear(); // it is the target now
            break;
        }
        error = ::GetLastError();
        if (tempDeletesItself) SetDeletedOnClose(temp, true);
        if (!HeldByAnotherProgram(error, targetPath)) {
            // A holder that let go between the rename and the probe leaves the rename to be
            // tried once more; a refusal that stays is the rename's own.
            if (error != ERROR_ACCESS_DENIED || triedAfterRelease) break;
            triedAfterRelease = true;
            error = NO_ERROR;
            continue;
        }
        error = ERROR_SHARING_VIOLATION;
        if (::GetTickCount() - start >= kRenameRetryPeriod) break;
        ::Sleep(kRenameRetryPause);
        error = NO_ERROR;
    }
    if (error != NO_ERROR) Fail(error);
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
    // A temporary marked for removal goes as its handle closes; its name is not touched again,
    // as another writer may have made a file of that name by then.
    CloseDescriptor(tempFd);
    if (!tempPath.empty() && !tempDeletesItself) ::DeleteFileW(tempPath.c_str());
    tempPath.clear();
    tempDeletesItself = false;
    CloseDescriptor(targetFd);
    targetPath.clear();
    targetIdentity.reset();
    keptAttributes = 0;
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
    const std::wstring target = Utf8ToWide(path);
    if (NameOf(target).empty()) return FileCause::badPath; // no file name: "" or "folder\"
    if (const FileCause reserved = ReservedNameCause(target, false); reserved != FileCause::none) return reserved;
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
