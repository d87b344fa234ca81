#!/usr/bin/env python3
"""Writes a small memory point file to try Tavrik with: six well-known places of Japan.

    examples/make-sample.py [OUT.mem]      (default: sample.mem in the current folder)

The file has the layout an older navigation unit writes: 10804 bytes, a 4-byte head of zeros,
then 100 records of 108 bytes, the first six in use. A record holds its used flag at byte 0,
the two coordinates at bytes 8 and 12 (big-endian; the value >> 10 is whole arc-seconds, the
low byte 250ths of a second; first the longitude, then the latitude) and the name in Shift_JIS
(code page 932) at bytes 24-39. The coordinates are near the places in the Tokyo datum, as such
units store them; convert with --datum tokyo to see them on a map.
"""
import os
import struct
import sys
import tempfile

FILE_SIZE = 10804
HEAD_SIZE = 4
RECORD_SIZE = 108
RECORD_COUNT = 100
COORD1_OFFSET = 8
COORD2_OFFSET = 12
NAME_OFFSET = 24
NAME_SIZE = 16

# name, longitude and latitude as (degrees, minutes, seconds, 250ths of a second)
POINTS = [
    ("東京タワー", (139, 44, 54, 0), (35, 39, 19, 125)),
    ("札幌駅", (141, 21, 3, 0), (43, 4, 4, 0)),
    ("名古屋城", (136, 54, 7, 50), (35, 10, 57, 200)),
    ("大阪城", (135, 31, 43, 0), (34, 41, 3, 0)),
    ("Kyoto Station", (135, 45, 41, 0), (34, 58, 57, 0)),
    ("ﾌｼﾞｻﾝ", (138, 43, 49, 0), (35, 21, 27, 0)),
]


def stored_coordinate(degrees, minutes, seconds, fraction):
    whole = (degrees * 60 + minutes) * 60 + seconds
    return whole << 10 | fraction


def sample_image():
    image = bytearray(FILE_SIZE)
    for index, (name, longitude, latitude) in enumerate(POINTS):
        record = HEAD_SIZE + index * RECORD_SIZE
        image[record] = 1
        struct.pack_into(">I", image, record + COORD1_OFFSET, stored_coordinate(*longitude))
        struct.pack_into(">I", image, record + COORD2_OFFSET, stored_coordinate(*latitude))
        encoded = name.encode("cp932")
        assert len(encoded) <= NAME_SIZE, name
        image[record + NAME_OFFSET:record + NAME_OFFSET + len(encoded)] = encoded
    assert len(POINTS) <= RECORD_COUNT
    return bytes(image)


def write_whole(path, data):
    """Writes through a temporary file beside the target, so that no half-written file remains."""
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".sample.", suffix=".tmp")
    try:
        # mkstemp makes the file 0600; the sample gets the mode of any new file, by the umask.
        umask = os.umask(0)
        os.umask(umask)
        os.fchmod(fd, 0o666 & ~umask)
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print("usage: make-sample.py [OUT.mem]", file=sys.stderr)
        return 2
    path = argv[1] if len(argv) == 2 else "sample.mem"
    try:
        write_whole(path, sample_image())
    except OSError as error:
        print(f"make-sample.py: {path}: {error.strerror}", file=sys.stderr)
        return 1
    print(f"{path}: {len(POINTS)} points")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
