/* The floor of a whole conversion: the least a process can do for it. Reads the 10804 bytes of
 * the input, writes a 64048-byte image to a new temporary file beside the target, flushes it
 * to disk, renames it over the target and flushes the folder, as tavrik-cli's writer does.
 * Written in C so that no C++ runtime is loaded at start-up.
 * Usage: tavrik-safe-write-floor INPUT TARGET */
#define _POSIX_C_SOURCE 200809L
#include "floor_safe_write.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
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

int main(int argc, char** argv)
{
    if (argc != 3 || strlen(argv[2]) + 8 > kFloorPathLimit) return 2;
    const char* target = argv[2];
    if (ReadInput(argv[1]) != 0) return 1;

    memcpy(image, "Dazidur Point Data Format", 25);
    memcpy(image + 48, input + 4, 100); /* a stand-in for the conversion: the image depends on the input */

    return FloorSafeWrite(target, image, sizeof image) == 0 ? 0 : 1;
}
