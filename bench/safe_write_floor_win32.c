/* The floor of a safe write on Windows: 64048 bytes to a new temporary file beside the target,
 * FlushFileBuffers, then MoveFileExW over the target with write-through, as tavrik-cli.exe's
 * writer does. Usage: tavrik-safe-write-floor.exe TARGET */
#include <string.h>
#include <wchar.h>
#include <windows.h>

enum { kImageSize = 64048, kMaxPath = 32768 };

int wmain(int argc, wchar_t** argv)
{
    static unsigned char image[kImageSize];
    static wchar_t temporary[kMaxPath];
    if (argc != 2 || wcslen(argv[1]) + 5 > kMaxPath) return 2;
    wcscpy(temporary, argv[1]);
    wcscat(temporary, L".tmp");
    memcpy(image, "Dazidur Point Data Format", 25);

    const HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, image, kImageSize, &written, NULL) && written == kImageSize && FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok || !MoveFileExW(temporary, argv[1], MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary);
        return 1;
    }
    return 0;
}
