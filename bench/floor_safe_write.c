/* Replaces a file through a flushed temporary and a rename, so the target's name leads to the old
   content or the whole new one. */
#define _POSIX_C_SOURCE 200809L
#include "floor_safe_write.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int SyncFolderOf(const char* target)
{
    char folder[kFloorPathLimit];
    const char* slash = strrchr(target, '/');
    if (slash == NULL) {
        strcpy(folder, ".");
    } else {
        /* The slash is kept, so a target in the root gives "/" and not an empty name. */
        const size_t length = (size_t)(slash - target) + 1;
        memcpy(folder, target, length);
        folder[length] = '\0';
    }
    const int fd = open(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return -1;
    const int result = fsync(fd);
    close(fd);
    return result;
}

int FloorSafeWrite(const char* target, const unsigned char* image, size_t size)
{
    char temporary[kFloorPathLimit];
    strcpy(temporary, target);
    strcat(temporary, ".XXXXXX");
    const int fd = mkstemp(temporary);
    if (fd < 0) return -1;
    /* The order matters: the image must be on disk before the rename gives it the target's name. */
    if (write(fd, image, size) != (ssize_t)size || fsync(fd) != 0 || close(fd) != 0 || rename(temporary, target) != 0) {
        unlink(temporary);
        return -1;
    }
    /* The rename itself lasts through a crash only once the folder is flushed. */
    return SyncFolderOf(target);
}
