// The floor of a safe write on Windows: 64048 bytes to a new temporary file beside the target,
// FlushFileBuffers, then MoveFileExW over the target with write-through, as tavrik-cli.exe's
// writer does. Usage: tavrik-safe-write-floor.exe TARGET
#include <cstring>
#include <string>
#include <windows.h>

namespace {

constexpr DWORD kImageSize = 64048;

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) return 2;
    const std::wstring target = argv[1];
    const std::wstring temporary = target + L".tmp";

    static unsigned char image[kImageSize];
    std::memcpy(image, "Dazidur Point Data Format", 25);

    const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const bool ok = ::WriteFile(file, image, kImageSize, &written, nullptr) && written == kImageSize
                    && ::FlushFileBuffers(file);
    ::CloseHandle(file);
    if (!ok || !::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temporary.c_str());
        return 1;
    }
    return 0;
}
