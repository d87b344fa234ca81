/* The floor of a whole conversion of a code page 932 CSV: the least a process can do for it.
 * Reads the whole input, splits it into rows and fields (fields in double quotes may hold
 * commas, line breaks and doubled quotes), finds the name, lat and lon columns in the header,
 * reads the position of every row, converts the names of the first KEEP rows from code page
 * 932 to UTF-8 with iconv, fills the records of a 64048-byte image from them and writes it as
 * safe_write_floor.c does: a new temporary file beside the target, flushed to disk, renamed
 * over the target, the folder flushed.
 * Written in C so that no C++ runtime is loaded at start-up (tavrik-csv-read-floor-cxx is the
 * same program with the shared C++ runtime loaded and none of it called).
 * Usage: tavrik-csv-read-floor INPUT TARGET [KEEP]   (KEEP: 1..250, default 250) */
#define _POSIX_C_SOURCE 200809L
#include "floor_safe_write.h"

#include <fcntl.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum {
    kImageSize = 64048,
    kRecords = 250,
    kRecordSize = 256,
    kHeaderSize = 48,
    kNameSize = 40,
    kMaxColumns = 64
};

static unsigned char image[kImageSize];

static unsigned char* Record(size_t k) { return image + kHeaderSize + k * kRecordSize; }

struct Field {
    const char* begin;
    const char* end;
};

/* Splits the row at `p` into at most kMaxColumns fields; returns where the next row starts,
 * and the number of fields in `count` (0 for an empty line). */
static const char* SplitRow(const char* p, const char* end, struct Field* fields, int* count)
{
    *count = 0;
    if (p < end && (*p == '\n' || *p == '\r')) {
        p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
        return p;
    }
    for (;;) {
        struct Field field;
        if (p < end && *p == '"') {
            field.begin = ++p;
            while (p < end && !(*p == '"' && !(p + 1 < end && p[1] == '"'))) p += *p == '"' ? 2 : 1;
            field.end = p;
            if (p < end) ++p;
        } else {
            field.begin = p;
            while (p < end && *p != ',' && *p != '\n' && *p != '\r') ++p;
            field.end = p;
        }
        if (*count < kMaxColumns) fields[(*count)++] = field;
        if (p < end && *p == ',') {
            ++p;
            continue;
        }
        if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
        return p;
    }
}

static int Is(const struct Field* field, const char* name)
{
    const size_t length = strlen(name);
    return (size_t)(field->end - field->begin) == length && memcmp(field->begin, name, length) == 0;
}

static char* ReadWhole(const char* path, size_t* size)
{
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return NULL;
    struct stat status;
    char* bytes = NULL;
    if (fstat(fd, &status) == 0 && (bytes = malloc((size_t)status.st_size + 1)) != NULL) {
        size_t got = 0;
        while (got < (size_t)status.st_size) {
            const ssize_t n = read(fd, bytes + got, (size_t)status.st_size - got);
            if (n <= 0) break;
            got += (size_t)n;
        }
        if (got != (size_t)status.st_size) {
            free(bytes);
            bytes = NULL;
        }
        *size = got;
    }
    close(fd);
    return bytes;
}

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || strlen(argv[2]) + 8 > kFloorPathLimit) return 2;
    const size_t keep = argc == 4 ? (size_t)atoi(argv[3]) : kRecords;
    if (keep < 1 || keep > kRecords) return 2;
    size_t size = 0;
    char* input = ReadWhole(argv[1], &size);
    if (input == NULL) return 1;
    const char* end = input + size;
    iconv_t toUtf8 = iconv_open("UTF-8", "CP932");
    if (toUtf8 == (iconv_t)-1) return 1;

    struct Field fields[kMaxColumns];
    int count = 0;
    const char* p = SplitRow(input, end, fields, &count);
    int nameColumn = -1, latColumn = -1, lonColumn = -1;
    for (int c = 0; c < count; ++c) {
        if (Is(&fields[c], "name")) nameColumn = c;
        if (Is(&fields[c], "lat")) latColumn = c;
        if (Is(&fields[c], "lon")) lonColumn = c;
    }
    if (nameColumn < 0 || latColumn < 0 || lonColumn < 0) return 1;

    size_t points = 0;
    double sum = 0;
    while (p < end) {
        p = SplitRow(p, end, fields, &count);
        if (count == 0) continue;
        if (count <= nameColumn || count <= latColumn || count <= lonColumn) return 1;
        const double lat = strtod(fields[latColumn].begin, NULL);
        const double lon = strtod(fields[lonColumn].begin, NULL);
        sum += lat + lon;
        if (points < keep) {
            unsigned char* record = Record(points);
            char name[4 * kNameSize];
            char* in = (char*)fields[nameColumn].begin;
            size_t inLeft = (size_t)(fields[nameColumn].end - fields[nameColumn].begin);
            char* out = name;
            size_t outLeft = sizeof name;
            iconv(toUtf8, NULL, NULL, NULL, NULL);
            iconv(toUtf8, &in, &inLeft, &out, &outLeft); /* a name cut at the buffer's end is as good */
            const size_t length = (size_t)(out - name) < kNameSize ? (size_t)(out - name) : kNameSize;
            memcpy(record, name, length);
            memcpy(record + kNameSize, &lat, sizeof lat);
            memcpy(record + kNameSize + sizeof lat, &lon, sizeof lon);
        }
        ++points;
    }
    iconv_close(toUtf8);
    free(input);
    if (points == 0) return 1;

    memcpy(image, "Dazidur Point Data Format", 25);
    memcpy(image + 32, &sum, sizeof sum);
    return FloorSafeWrite(argv[2], image, sizeof image) == 0 ? 0 : 1;
}
