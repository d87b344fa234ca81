/* The floor of one call converting many memory point files: for each input, what the floor of
 * one conversion does (bench/safe_write_floor.c), its point data file beside it under the same
 * base name with the extension ".PNT", as `tavrik-cli convert A.mem B.mem ...` writes them.
 * Written in C so that no C++ runtime is loaded at start-up.
 * Usage: tavrik-safe-write-batch-floor INPUT.mem... */
#define _POSIX_C_SOURCE 200809L
#include "floor_safe_write.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

enum { kInputSize = 10804, kImageSize = 64048 };

static unsigned char input[kInputSize];
static unsigned char image[kImageSize];

static int ReadInput(const char* path)
{
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return -1;
    const ssize_t got = read(fd, input, sizeof input);
    close(fd);
    return got == (ssize_t)sizeof input ? 0 : -1;
}

/* INPUT with its extension (after the last '.' of the last name) made ".PNT"; -1 when it does
 * not fit. */
static int OutputOf(const char* path, char* output)
{
    const char* slash = strrchr(path, '/');
    const char* dot = strrchr(path, '.');
    const size_t stem = dot != NULL && (slash == NULL || dot > slash) ? (size_t)(dot - path) : strlen(path);
    if (stem + 5 + 8 > kFloorPathLimit) return -1;
    memcpy(output, path, stem);
    memcpy(output + stem, ".PNT", 5);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    int failed = 0;
    for (int k = 1; k < argc; ++k) {
        char output[kFloorPathLimit];
        if (OutputOf(argv[k], output) != 0 || ReadInput(argv[k]) != 0) {
            failed = 1;
            continue;
        }
        memset(image, 0, sizeof image);
        memcpy(image, "Dazidur Point Data Format", 25);
        memcpy(image + 48, input + 4, 100); /* a stand-in for the conversion */
        if (FloorSafeWrite(output, image, sizeof image) != 0) failed = 1;
    }
    return failed;
}
