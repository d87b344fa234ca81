/* The safe write the floors do, as tavrik-cli's writer does it: a new temporary file beside the
 * target, the image written and flushed to disk, renamed over the target, the folder flushed. */
#ifndef TAVRIK_FLOOR_SAFE_WRITE_H
#define TAVRIK_FLOOR_SAFE_WRITE_H

#include <stddef.h>

enum { kFloorPathLimit = 4096 };

/* 0 when written; -1 on any failure, the temporary removed. The target's path must leave room
 * for 7 more bytes within kFloorPathLimit. */
int FloorSafeWrite(const char* target, const unsigned char* image, size_t size);

#endif
