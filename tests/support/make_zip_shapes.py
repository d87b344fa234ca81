#!/usr/bin/env python3
"""Writes the zip archives the KMZ tests read, each made by a program of its own: Python's
zipfile and Info-ZIP's zip, in the shapes real programs write, and the faults and attacks a KMZ
reader must refuse.

    make_zip_shapes.py OUTDIR

OUTDIR gets NAME.kmz for every case, the documents they hold (doc.kml, first.kml), and for
the archives whose names are the case NAME.names: the entries' names one a line, in UTF-8, as
Python's zipfile decodes them (code page 437 unless the UTF-8 flag is set)."""
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib
from pathlib import Path

# Three places, each with its time, so that a conversion of them is the same bytes every time.
DOC_KML = """<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><name>旅の地図</name>
<Style id="icon-1"><IconStyle><Icon><href>images/icon-1.png</href></Icon></IconStyle></Style>
<Folder><name>無題のレイヤ</name>
<Placemark><name>東京駅</name><styleUrl>#icon-1</styleUrl><TimeStamp><when>2024-02-29T09:00:01+09:00</when></TimeStamp>
<Point><coordinates>139.7671248,35.6812362,0</coordinates></Point></Placemark>
<Placemark><name>大阪城</name><TimeStamp><when>2024-03-01T10:30:00+09:00</when></TimeStamp>
<Point><coordinates>135.5262,34.6873,0</coordinates></Point></Placemark>
<Placemark><name>那覇</name><TimeStamp><when>2024-03-02T12:00:00+09:00</when></TimeStamp>
<Point><coordinates>127.6809001,26.2124,0</coordinates></Point></Placemark>
</Folder></Document></kml>
""".encode()

FIRST_KML = DOC_KML.replace("東京駅".encode(), "最初の東京駅".encode())
OTHER_KML = b'<kml xmlns="http://www.opengis.net/kml/2.2"><Placemark><name>other</name>' \
            b'<Point><coordinates>1,2</coordinates></Point></Placemark></kml>'
PNG = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 4

# Names in code page 437 without the UTF-8 flag: every byte of its upper half.
CP437_NAME = bytes(range(0x80, 0x100)) + b".kml"


def python_zip(path, entries, method=zipfile.ZIP_DEFLATED, stream=False, zip64=(), comment=b"", **options):
    """Python's zipfile; to a stream that cannot seek (data descriptors) when `stream`; the
    entries named in `zip64` with ZIP64 extra fields."""
    buffer = io.BytesIO()

    class Unseekable(io.RawIOBase):
        def writable(self):
            return True

        def write(self, b):
            return buffer.write(b)

    target = Unseekable() if stream else buffer
    with zipfile.ZipFile(target, "w", method, **options) as z:
        for name, content in entries:
            if name in zip64:
                with z.open(name, "w", force_zip64=True) as f:
                    f.write(content)
            else:
                z.writestr(name, content)
        z.comment = comment
    Path(path).write_bytes(buffer.getvalue())


def info_zip(path, files, *options, pipe=False, stdin=None):
    """Info-ZIP's zip run on `files` (name: content) in a folder of their own."""
    with tempfile.TemporaryDirectory() as folder:
        for name, content in files.items():
            file = Path(folder, os.fsdecode(name))
            file.parent.mkdir(parents=True, exist_ok=True)
            file.write_bytes(content)
        names = [os.fsdecode(n) for n in files]
        if stdin is not None:
            command = ["zip", "-q", *options]
        elif pipe:
            command = ["zip", "-q", *options, "-", *names]
        else:
            command = ["zip", "-q", *options, os.path.abspath(path), *names]
        run = subprocess.run(command, cwd=folder, input=stdin, stdout=subprocess.PIPE, check=True)
        if pipe or stdin is not None:
            Path(path).write_bytes(run.stdout)


def patched(path, changes):
    """The archive with (offset, bytes) changes; a negative offset counts from the end."""
    data = bytearray(Path(path).read_bytes())
    for offset, new in changes:
        at = offset if offset >= 0 else len(data) + offset
        data[at:at + len(new)] = new
    Path(path).write_bytes(data)


def main():
    out = Path(sys.argv[1])
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    (out / "doc.kml").write_bytes(DOC_KML)
    (out / "first.kml").write_bytes(FIRST_KML)
    kmz = lambda name: out / (name + ".kmz")

    # Read: what real programs write.
    # As a map site exports a map: the document first, its icons beside it.
    python_zip(kmz("map-export"), [("doc.kml", DOC_KML), ("images/icon-1.png", PNG), ("images/icon-2.png", PNG)])
    # Info-ZIP: with its extra fields; to a pipe (data descriptors); stored; the document read
    # from standard input (ZIP64 sizes in the local header and a ZIP64 end record), then
    # renamed by zipnote.
    info_zip(kmz("zip-tool"), {"doc.kml": DOC_KML, "files/icon.png": PNG})
    info_zip(kmz("zip-to-pipe"), {"doc.kml": DOC_KML, "files/icon.png": PNG}, pipe=True)
    info_zip(kmz("zip-stored"), {"doc.kml": DOC_KML, "files/icon.png": PNG}, "-0")
    info_zip(kmz("zip-from-stdin"), {}, stdin=DOC_KML)
    subprocess.run(["zipnote", "-w", kmz("zip-from-stdin")], input=b"@ -\n@=doc.kml\n", check=True)
    # Python's zipfile: to a stream (data descriptors), with ZIP64 extra fields, with a comment.
    python_zip(kmz("python-stream"), [("files/icon.png", PNG), ("doc.kml", DOC_KML)], stream=True)
    python_zip(kmz("python-zip64"), [("doc.kml", DOC_KML)], zip64={"doc.kml"})
    python_zip(kmz("commented"), [("doc.kml", DOC_KML)], comment="地図の書き出し".encode() * 100)
    # As writers that always use ZIP64 (streaming ones): Python's own ZIP64 records, its
    # threshold for them lowered to 0: the sizes and offsets of the central directory in ZIP64
    # extra fields, a ZIP64 end record.
    limit = zipfile.ZIP64_LIMIT
    zipfile.ZIP64_LIMIT = 0
    python_zip(kmz("python-zip64-everywhere"), [("files/icon.png", PNG), ("doc.kml", DOC_KML)])
    zipfile.ZIP64_LIMIT = limit
    # A self-extracting archive: a program before the zip, its offsets left as they were.
    info_zip(kmz("zip-tool-plain"), {"doc.kml": DOC_KML})
    kmz("prefixed").write_bytes(b"MZ" + bytes(4094) + kmz("zip-tool-plain").read_bytes())
    kmz("zip-tool-plain").unlink()
    # Which document: doc.kml wherever it stands, else the first KML in any letter case.
    python_zip(kmz("doc-last"), [("other.kml", OTHER_KML), ("files/icon.png", PNG), ("doc.kml", DOC_KML)])
    python_zip(kmz("no-doc"), [("files/icon.png", PNG), ("Places/First.KML", FIRST_KML), ("doc.kmlx", OTHER_KML),
                               ("second.kml", OTHER_KML)])
    # A name past any 512-byte name buffer.
    python_zip(kmz("long-name"), [("p" * 596 + ".kml", DOC_KML)])

    # Names: with the UTF-8 flag (Python sets it for what ASCII cannot hold); raw bytes of
    # code page 437 from Info-ZIP, which stores a name's bytes as the file system has them;
    # and UTF-8 bytes without the flag, as Info-ZIP on Linux leaves them.
    python_zip(kmz("names-utf8"), [("地図/東京 ① 😀.kml", DOC_KML), ("files/ico n.png", PNG)])
    info_zip(kmz("names-cp437"), {CP437_NAME: DOC_KML, b"Caf\x82 Z\x81rich.png": PNG})
    info_zip(kmz("names-linux"), {"地図/東京.kml".encode(): DOC_KML})
    for name in ("names-utf8", "names-cp437"):
        with zipfile.ZipFile(kmz(name)) as z:
            (out / (name + ".names")).write_text("".join(n + "\n" for n in z.namelist()), encoding="utf-8")

    # Refused.
    kmz("not-zip").write_bytes(b"PK")
    whole = Path(kmz("zip-tool")).read_bytes()
    kmz("cut").write_bytes(whole[:len(whole) // 2])
    python_zip(kmz("no-kml"), [("doc.txt", b"x"), ("images/", b"")])
    # Real encryption (Info-ZIP's -P) and a method other than stored and deflated (bzip2).
    info_zip(kmz("encrypted"), {"doc.kml": DOC_KML}, "-P", "secret")
    info_zip(kmz("bzip2"), {"doc.kml": DOC_KML}, "-Z", "bzip2")
    # A split archive (Info-ZIP's -s): its last part, which holds the end record.
    with tempfile.TemporaryDirectory() as folder:
        Path(folder, "doc.kml").write_bytes(DOC_KML)
        Path(folder, "noise.bin").write_bytes(os.urandom(200 * 1024))
        subprocess.run(["zip", "-q", "-s", "64k", "split.zip", "doc.kml", "noise.bin"], cwd=folder, check=True)
        shutil.copy(Path(folder, "split.zip"), kmz("split"))
    # Damage: a changed byte of a stored document (only its CRC tells), of a deflated one.
    info_zip(kmz("crc"), {"doc.kml": DOC_KML}, "-0")
    data = kmz("crc").read_bytes()
    at = data.index(b"<Placemark>")
    patched(kmz("crc"), [(at, b"<placemark>")])
    python_zip(kmz("damaged"), [("doc.kml", DOC_KML)])
    patched(kmz("damaged"), [(30 + 7 + 40, b"\xFF\x00\xFF")])
    # A header of the directory overwritten.
    python_zip(kmz("damaged-directory"), [("files/icon.png", PNG), ("first.kml", FIRST_KML)])
    data = kmz("damaged-directory").read_bytes()
    patched(kmz("damaged-directory"), [(data.rindex(b"PK\x01\x02"), b"PK\x00\x00")])
    # The end record counting fewer entries than the directory holds, as where a writer let
    # the count wrap at 65536: the directory's size tells.
    python_zip(kmz("wrapped-count"), [("files/icon.png", PNG), ("doc.kml", DOC_KML)])
    patched(kmz("wrapped-count"), [(-22 + 8, struct.pack("<HH", 1, 1))])

    # Attacks on memory: 70 MiB of zeros in 70 KB (more than a document may hold); 256 MiB that
    # state a size of 1000 bytes in both headers; 64 MiB of unclosed elements in some 65 KB.
    python_zip(kmz("huge"), [("doc.kml", bytes(70 * 1024 * 1024))], compresslevel=9)
    lying_size(kmz("bomb"), 256 * 1024 * 1024, 1000)
    python_zip(kmz("deep"), [("doc.kml", b"<kml>" + b"<a>" * 22000000)], compresslevel=9)
    # 600,000 placemarks (60 MiB) in some 200 KB, as a map export of many places zips them.
    placemark = "<Placemark><name>東京駅</name><Point><coordinates>139.7671,35.6812</coordinates></Point></Placemark>\n"
    placemarks = '<kml xmlns="http://www.opengis.net/kml/2.2"><Document>\n' + placemark * 600000 + "</Document></kml>\n"
    python_zip(kmz("placemarks"), [("doc.kml", placemarks.encode())], compresslevel=9)


def lying_size(path, size, stated):
    """A deflated doc.kml of `size` spaces whose headers state `stated` bytes; the CRC is that of
    the first `stated` bytes, as a reader that stops there would find."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    chunk = b" " * (1024 * 1024)
    data = b"".join(compressor.compress(chunk) for _ in range(size // len(chunk))) + compressor.flush()
    crc = zlib.crc32(b" " * stated)
    name = b"doc.kml"
    header = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0x21, crc, len(data), stated, len(name), 0)
    directory = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0x21, crc, len(data), stated,
                            len(name), 0, 0, 0, 0, 0, 0) + name
    offset = len(header) + len(name) + len(data)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(directory), offset, 0)
    Path(path).write_bytes(header + name + data + directory + end)


if __name__ == "__main__":
    main()
