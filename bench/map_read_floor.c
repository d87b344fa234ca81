/* The floor of a whole conversion of a map file: the least a process can do for it. Reads the
 * whole input, goes through it collecting the position of every point and the names of the
 * first 250, fills the 250 records of a 64048-byte image from them and writes it as
 * safe_write_floor.c does: a new temporary file beside the target, flushed to disk, renamed
 * over the target, the folder flushed.
 *   gpx: expat (without namespaces) with handlers that take lat and lon of each <wpt> and the
 *        text of its <name>, nothing else;
 *   kml: the same for each <Placemark>: the first tuple of its <coordinates> and its <name>.
 * (A CSV's floor is csv_read_floor.c.) Written in C so that no C++ runtime is loaded at
 * start-up.
 * Usage: tavrik-map-read-floor gpx|kml INPUT TARGET */
#define _POSIX_C_SOURCE 200809L
#include <expat.h>
#include "floor_safe_write.h"

#include <fcntl.h>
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
    kNameSize = 40
};

static unsigned char image[kImageSize];

struct Points {
    size_t count;    /* every point seen */
    double sum;      /* of the positions, so that none of them is left unread */
    int inWpt;
    int inName;
    size_t nameLength;
    /* KML: the placemarks begun, and the text of the <coordinates> being read */
    size_t placemarks;
    int inCoordinates;
    char coordinates[64];
    size_t coordinatesLength;
};

static unsigned char* Record(size_t k) { return image + kHeaderSize + k * kRecordSize; }

static void TakePosition(struct Points* points, double lat, double lon)
{
    points->sum += lat + lon;
    if (points->count < kRecords) {
        memcpy(Record(points->count) + kNameSize, &lat, sizeof lat);
        memcpy(Record(points->count) + kNameSize + sizeof lat, &lon, sizeof lon);
    }
    ++points->count;
}

static void TakeName(struct Points* points, const char* text, size_t length)
{
    if (points->count == 0 || points->count > kRecords) return;
    unsigned char* name = Record(points->count - 1);
    if (points->nameLength + length > kNameSize) length = kNameSize - points->nameLength;
    memcpy(name + points->nameLength, text, length);
    points->nameLength += length;
}

static void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    struct Points* points = data;
    if (strcmp(name, "wpt") == 0) {
        double lat = 0, lon = 0;
        for (const XML_Char** a = attributes; a[0] != NULL; a += 2) {
            if (strcmp(a[0], "lat") == 0) lat = strtod(a[1], NULL);
            if (strcmp(a[0], "lon") == 0) lon = strtod(a[1], NULL);
        }
        TakePosition(points, lat, lon);
        points->inWpt = 1;
        points->nameLength = 0;
    } else if (points->inWpt && strcmp(name, "name") == 0) {
        points->inName = 1;
    }
}

static void XMLCALL EndElement(void* data, const XML_Char* name)
{
    struct Points* points = data;
    if (strcmp(name, "wpt") == 0) points->inWpt = 0;
    if (strcmp(name, "name") == 0) points->inName = 0;
}

static void XMLCALL Text(void* data, const XML_Char* text, int length)
{
    struct Points* points = data;
    if (points->inName) TakeName(points, text, (size_t)length);
}

/* A placemark's name comes before its position: it goes into the record of the placemark. */
static void XMLCALL KmlStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    (void)attributes;
    struct Points* points = data;
    if (strcmp(name, "Placemark") == 0) {
        ++points->placemarks;
        points->inWpt = 1;
        points->nameLength = 0;
    } else if (points->inWpt && strcmp(name, "name") == 0) {
        points->inName = 1;
    } else if (points->inWpt && strcmp(name, "coordinates") == 0) {
        points->inCoordinates = 1;
        points->coordinatesLength = 0;
    }
}

static void XMLCALL KmlEnd(void* data, const XML_Char* name)
{
    struct Points* points = data;
    if (strcmp(name, "Placemark") == 0) points->inWpt = 0;
    if (strcmp(name, "name") == 0) points->inName = 0;
    if (points->inCoordinates && strcmp(name, "coordinates") == 0) {
        points->inCoordinates = 0;
        points->coordinates[points->coordinatesLength] = '\0';
        char* end = NULL;
        const double lon = strtod(points->coordinates, &end);
        const double lat = *end == ',' ? strtod(end + 1, NULL) : 0.0;
        TakePosition(points, lat, lon);
    }
}

static void XMLCALL KmlText(void* data, const XML_Char* text, int length)
{
    struct Points* points = data;
    if (points->inName && points->placemarks > 0 && points->placemarks <= kRecords) {
        unsigned char* record = Record(points->placemarks - 1);
        size_t n = (size_t)length;
        if (points->nameLength + n > kNameSize) n = kNameSize - points->nameLength;
        memcpy(record + points->nameLength, text, n);
        points->nameLength += n;
    }
    if (points->inCoordinates) {
        size_t n = (size_t)length;
        if (points->coordinatesLength + n >= sizeof points->coordinates) n = sizeof points->coordinates - 1 - points->coordinatesLength;
        memcpy(points->coordinates + points->coordinatesLength, text, n);
        points->coordinatesLength += n;
    }
}

static int ReadXml(const char* input, size_t size, struct Points* points, int kml)
{
    XML_Parser parser = XML_ParserCreate(NULL);
    if (parser == NULL) return -1;
    XML_SetUserData(parser, points);
    if (kml) {
        XML_SetElementHandler(parser, KmlStart, KmlEnd);
        XML_SetCharacterDataHandler(parser, KmlText);
    } else {
        XML_SetElementHandler(parser, StartElement, EndElement);
        XML_SetCharacterDataHandler(parser, Text);
    }
    const int parsed = XML_Parse(parser, input, (int)size, 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed ? 0 : -1;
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
    if (argc != 4 || strlen(argv[3]) + 8 > kFloorPathLimit) return 2;
    const int gpx = strcmp(argv[1], "gpx") == 0;
    const int kml = strcmp(argv[1], "kml") == 0;
    if (!gpx && !kml) return 2;
    const char* target = argv[3];
    size_t size = 0;
    char* input = ReadWhole(argv[2], &size);
    if (input == NULL) return 1;
    struct Points points;
    memset(&points, 0, sizeof points);
    const int read = ReadXml(input, size, &points, kml);
    free(input);
    if (read != 0 || points.count == 0) return 1;

    memcpy(image, "Dazidur Point Data Format", 25);
    memcpy(image + 32, &points.sum, sizeof points.sum);

    return FloorSafeWrite(target, image, sizeof image) == 0 ? 0 : 1;
}
