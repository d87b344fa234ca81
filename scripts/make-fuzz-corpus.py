#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: one folder per target under the folder given
(default build-fuzz/corpus), each holding a handful of small, telling inputs made here."""

import struct
import sys
from pathlib import Path

MEM_SIZE = 10804
MEM_HEAD = 4
MEM_RECORD = 108
PNT_SIZE = 64048
PNT_HEADER = b"Dazidur Point Data Format\0"
PNT_HEADER_SIZE = 48
PNT_RECORD = 256


def mem_image(points, head=b"\xa0\xa1\xa2\xa3"):
    """points: (used flag, name bytes, first stored coordinate, second stored coordinate)."""
    image = bytearray(MEM_SIZE)
    image[0:MEM_HEAD] = head
    for i, (used, name, coord1, coord2) in enumerate(points):
        base = MEM_HEAD + i * MEM_RECORD
        image[base] = used
        struct.pack_into(">II", image, base + 8, coord1, coord2)
        image[base + 24:base + 24 + len(name[:16])] = name[:16]
    return bytes(image)


def stored(seconds, fraction):
    return (seconds << 10) | fraction


def numbered(count):
    return [(1, b"P%03d" % i, stored(139 * 3600 + i, i % 250), stored(35 * 3600 + 2 * i, (2 * i) % 250))
            for i in range(count)]


def mem_seeds():
    names = [b"A1", b"\x82\xa0\x82\xa2\x82\xa4", b"\xb6\xde\xb2\xc4\xde\xca\xdf\xb3\xde", b"ABCDEFGHIJKLMNOP",
             b"ABCDEFGHIJKLMNO\x82", b"ABCDEFGHIJKLMN\x88\x9f", b"\x82", b"\x81\x1fX", b"\xff\xff", b"\xb1A",
             b"A\xb1", b"\xa1\xa2\xa3\xa4\xa5\xdf\xde",
             # The NEC special characters and IBM extensions, spelled or made 〓; eight ㌶ overflow.
             b"\x87\x40\x87\x54\x87\x8a\xfa\x40", b"\xfb\xfc\xed\x40\x87\x93\x87\x90", b"\x87\x66" * 8]
    coords = [0x00000000, 0x1E8B3800, 0x1E8B3B7D, 0x09388001, 0x7FFFFFF9, 0x80000000, 0xDBBA0000,
              0xFFFFFFFF, 0x1E8B38FA, 0x1E8B38FF, 0x00000001]
    yield "empty.mem", mem_image([])
    yield "three.mem", mem_image(numbered(3))
    yield "hundred.mem", mem_image(numbered(100))
    yield "names.mem", mem_image([(1, n, 0x1E8B3B7D, 0x09388001) for n in names])
    yield "coords.mem", mem_image([(1, b"C%d" % k, c, coords[-1 - k]) for k, c in enumerate(coords)])
    yield "gap.mem", mem_image([(1, b"a", 0, 0), (1, b"b", 0, 0), (1, b"c", 0, 0), (0, b"", 0, 0), (1, b"e", 0, 0)])
    yield "flags.mem", mem_image([(flag, b"F", 0x1E8B3B7D, 0x1E8B3B7D) for flag in (0xFF, 0x80, 2)],
                                 head=b"\xb4\x05\x63\x3b")
    yield "short.mem", mem_image(numbered(3))[:-1]
    yield "long.mem", mem_image(numbered(3)) + b"\0"
    yield "zero-length.mem", b""


def text_seeds():
    dms = [" 41.57.52.004", "139.00.30.500", "582.32.31.996", "582.32.32.000", ":00.00.00.000",
           "139.00.30.1000", "139.00.30.1020", "-5.-3.4.-12", "1 2 3 4 5", "139'00'30.5", "\t\n/,.",
           "999.59.59.996", "4294967295.4294967295.1.1", "+12/34,56 789"]
    for k, text in enumerate(dms):
        yield "dms-%02d" % k, text.encode("ascii")
    yield "coordinate-bytes", bytes([0x1E, 0x8B, 0x3B, 0x7D]) + b" 139.00.30.500"
    yield "name-ascii", b"A1"
    yield "name-kana", "ｶﾞｲﾄﾞﾊﾟｰｸｳﾞｧ".encode("cp932")
    yield "name-kanji", "東京タワー駐車場".encode("cp932")
    yield "name-long-ascii", b"ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    yield "name-long-kanji", "あいうえおかきくけこさしすせそたちつてと".encode("cp932")
    yield "name-cut-before-lead", b"ABCDEFGHIJKLMNOPQRS" + "亜".encode("cp932") + b"Z"
    yield "name-zero-unit", b"\x81\x1fAB"
    yield "name-wrapping", b"\xff\xff\x80\x80\xfd\x00tail"
    # Map files' names: spellings, emoji sequences, blanks to trim.
    yield "name-spelled", "①番線 ㈱山田 №5 ㍉ Ⅱ ⅲ".encode("utf-8")
    yield "name-emoji", "❤️ 🇯🇵 👨‍👩‍👧 👍🏽 1️⃣".encode("utf-8")
    yield "name-blanks", "\u3000 東京駅\u00a0前 \t".encode("utf-8")
    yield "name-long-file", b"tl_hachijo_sightseeing_spots_2024"


def path_seeds():
    utf8 = ["/home/user/route.mem", "route.mem", "a.mem.bak", "/tmp/東京.mem", "dir/", "", ".hidden",
            "a\\b/c.d.e", "C:\\data\\route.mem", "C:route", "/x/.y/z", "..", "/", "name.",
            "/folder.with.dots/file"]
    for k, text in enumerate(utf8):
        yield "utf8-%02d" % k, text.encode("utf-8")
    # 表 is 95 5C in code page 932: its second byte is a backslash.
    yield "cp932-table", b"C:\\\x95\x5c\\x.mem"
    yield "cp932-period", b"C:\\\x82\x2e\\name"
    yield "cp932-lone-lead", b"C:\\dir\\name.m\x81"
    yield "parts", b"C:\0/dir\0base\0ext"


def pnt_record(flag, coord1, coord2, name, icon, voice, stamp):
    record = bytearray(PNT_RECORD)
    struct.pack_into(">III", record, 0, flag, coord1, coord2)
    record[12:12 + len(name)] = name
    record[149] = icon
    struct.pack_into(">H", record, 150, voice)
    record[152:158] = bytes(stamp)
    checksum = sum(struct.unpack_from(">39I", record, 4)) & 0xFFFFFFFF
    struct.pack_into(">I", record, 160, checksum)
    return bytes(record)


def pnt_image(records):
    image = bytearray(PNT_SIZE)
    image[0:len(PNT_HEADER)] = PNT_HEADER
    for i, record in enumerate(records):
        base = PNT_HEADER_SIZE + i * PNT_RECORD
        image[base:base + PNT_RECORD] = record
    return bytes(image)


def pnt_seeds():
    stamp = (12, 34, 56, 6, 2, 10)
    good = [pnt_record(1, 0x3D167000, 0x104DA0CD, b"\xffA", 5, 0x8400, stamp),
            pnt_record(1, 0x3D167400, 0x127E3A08, b"\x24\x22\x30\x21", 180, 0x8081, stamp),
            pnt_record(1, 0, 0, b"", 1, 0x87E0, (0, 0, 0, 0xFF, 12, 31))]
    yield "empty.PNT", pnt_image([])
    yield "three.PNT", pnt_image(good)
    yield "hundred.PNT", pnt_image([pnt_record(1, 0x3D167000 + i, 0x104DA0CD, b"\xffP", 1, 0x8400, stamp)
                                    for i in range(100)])
    bad_sum = bytearray(good[0])
    bad_sum[163] ^= 1
    bad_zero = bytearray(good[0])
    bad_zero[60] = 7
    yield "bad-checksum.PNT", pnt_image([bytes(bad_sum)])
    yield "bad-zero-field.PNT", pnt_image([bytes(bad_zero)])
    yield "bad-flag.PNT", pnt_image([pnt_record(2, 0, 0, b"\xffA", 1, 0x8400, stamp)])
    yield "bad-voice-and-date.PNT", pnt_image([pnt_record(1, 0, 0, b"\xffA", 0, 0x1234, (25, 61, 61, 0, 13, 0))])
    yield "bad-header.PNT", b"X" + pnt_image(good)[1:]
    yield "short.PNT", pnt_image(good)[:-1]
    yield "zero-length.PNT", b""


def gpx_seeds():
    yield "waypoints.gpx", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                            "<wpt lat=\"35.6585805\" lon=\"139.7454329\"><time>2006-02-10T12:34:56+09:00</time>"
                            "<name>東京 &amp; 😀</name><desc>チャイム</desc><sym>icon 12</sym></wpt>\n"
                            "<wpt lat=\"-1\" lon=\"200\"/>\n"
                            "<rte><rtept lat=\"34\" lon=\"135\"/></rte><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>\n"
                            "</gpx>\n").encode()
    yield "gpx10.gpx", b'<gpx version="1.0" xmlns="http://www.topografix.com/GPX/1/0"><wpt lat="1" lon="2"><time>2024-02-29T23:30:00Z</time></wpt></gpx>'
    yield "wrong-root.gpx", b"<kml/>"
    yield "unnamed.gpx", (b'<gpx><wpt lat="35" lon="139"/><wpt lat="35" lon="139"><name/></wpt>'
                          b'<wpt lat="35" lon="139"><time>1901-12-13T20:45:52Z</time></wpt></gpx>')
    yield "shift_jis.gpx", (b'<?xml version="1.0" encoding="Shift_JIS"?>\n<gpx><wpt lat="35.6585805" lon="139.7454316">'
                            b'<name>\x93\x8c\x8b\x9e\x83^\x83\x8f\x81[</name></wpt></gpx>\n')


def kml_seeds():
    yield "placemarks.kml", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><Folder>"
                             "<Placemark><name>那覇</name><TimeStamp><when>2024-02-29T00:00:01+09:00</when></TimeStamp>"
                             "<ExtendedData><Data name=\"icon\"><value>180</value></Data>"
                             "<Data name=\"voice\"><value>怪獣</value></Data></ExtendedData>"
                             "<Point><coordinates>127.6809001,26.2124000,15</coordinates></Point></Placemark>"
                             "<Placemark><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>"
                             "</Folder></Document></kml>\n").encode()
    yield "my-maps.kml", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>地図</name><Folder>"
                          "<Placemark><name>住所</name><address>東京都千代田区丸の内1-9-1</address></Placemark>"
                          "<Placemark><name>出口</name><MultiGeometry><Point><coordinates>139.766,35.681</coordinates></Point>"
                          "<Point><coordinates>-0.1, 51.5</coordinates></Point><Point><coordinates/></Point></MultiGeometry></Placemark>"
                          "<Placemark><Point><coordinates>139.7,35.6</coordinates></Point></Placemark>"
                          "<Placemark><name/><Point><coordinates>135,34</coordinates></Point></Placemark>"
                          "</Folder></Document></kml>\n").encode()
    yield "track.kml", ("<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">"
                        "<Placemark><name>山</name><gx:MultiTrack><gx:Track><when>2024-05-03T00:01:02Z</when>"
                        "<when>2024-05-03T00:02:03.5+09:00</when><gx:coord>139.2436 35.6251 190.5</gx:coord>"
                        "<gx:coord>139.2441 35.6255 201</gx:coord><gx:coord>1 2</gx:coord></gx:Track></gx:MultiTrack>"
                        "</Placemark></kml>").encode()
    yield "track23.kml", (b'<kml xmlns="http://www.opengis.net/kml/2.3"><Placemark><Track><when>2024-05-04T00:00:00Z</when>'
                          b'<coord>135.5 34.7 10</coord></Track></Placemark></kml>')
    yield "shift_jis.kml", (b'<?xml version="1.0" encoding="Shift_JIS"?>\n<kml><Placemark><name>\x8e\x44\x96\x79</name>'
                            b'<Point><coordinates>141.35,43.06</coordinates></Point></Placemark></kml>')


def osm_seeds():
    yield "export.osm", ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<osm version=\"0.6\" generator=\"CGImap 0.9.3\" copyright=\"OpenStreetMap and contributors\">\n"
                         " <bounds minlat=\"35.67\" minlon=\"139.76\" maxlat=\"35.69\" maxlon=\"139.77\"/>\n"
                         " <node id=\"1\" visible=\"true\" version=\"2\" lat=\"35.6812362\" lon=\"139.7671248\">\n"
                         "  <tag k=\"name\" v=\"Tokyo Station\"/>\n  <tag k=\"name:ja\" v=\"東京駅\"/>\n </node>\n"
                         " <node id=\"2\" lat=\"35.68\" lon=\"139.765\"/>\n"
                         " <node id=\"3\" lat=\"51.5\" lon=\"-0.12\"><tag k=\"name\" v=\"London\"/></node>\n"
                         " <way id=\"10\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"name\" v=\"道\"/></way>\n"
                         " <relation id=\"20\"><member type=\"way\" ref=\"10\" role=\"\"/></relation>\n"
                         "</osm>\n").encode()
    yield "bare-node.osm", b'<osm><node lat="1" lon="2"><tag k="name" v=""/><tag k="name:ja" v="x"/></node></osm>'
    yield "wrong-root.osm", b"<gpx/>"


def kmz_seeds():
    import io
    import zipfile
    kml = next(kml_seeds())[1]
    for name, method in (("deflated.kmz", zipfile.ZIP_DEFLATED), ("stored.kmz", zipfile.ZIP_STORED)):
        archive = io.BytesIO()
        with zipfile.ZipFile(archive, "w", method) as z:
            z.writestr("files/icon.png", b"\x89PNG")
            z.writestr("doc.kml", kml)
        yield name, archive.getvalue()
    # Data descriptors (written to a stream that cannot seek) and ZIP64 records everywhere
    # (zipfile's threshold for them lowered to 0), with a comment.
    class Unseekable(io.RawIOBase):
        def __init__(self):
            self.data = io.BytesIO()

        def writable(self):
            return True

        def write(self, b):
            return self.data.write(b)

    stream = Unseekable()
    with zipfile.ZipFile(stream, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("files/icon.png", b"\x89PNG")
        z.writestr("doc.kml", kml)
    yield "descriptors.kmz", stream.data.getvalue()
    limit, zipfile.ZIP64_LIMIT = zipfile.ZIP64_LIMIT, 0
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("files/icon.png", b"\x89PNG")
        z.writestr("Places.KML", kml)
        z.comment = b"zip64"
    zipfile.ZIP64_LIMIT = limit
    yield "zip64.kmz", archive.getvalue()


def csv_seeds():
    yield "table.csv", ("\ufeffname,lat,lon,icon,voice,time\r\n"
                        "\"Tokyo, \"\"east\"\"\nexit\",35.5,139.25,5,2,2006-02-10T12:34:56\r\n"
                        "髙島屋 ｶﾞ,34,135,,まもなく危険地点です,2006-02-10T03:34:56Z\r\n").encode()
    yield "no-header.csv", b"Tokyo,35,139\n"
    # The first byte picks the encoding the reader is told: 0 none, 2 code page 932, 3 UTF-16.
    yield "open-data.csv", b"\x00" + ("# 桜井市 観光施設一覧\r\nNO,観光スポット名称,所在地,緯度,経度,設置者名\r\n"
                                     "1,長谷寺,初瀬731-1,34.5353,135.9067,市\r\n2,大神神社,三輪1422,34.5289,1358530,\r\n"
                                     "3,芝公園,\"36.92…, \",35°39'29.1\"N,139°44'43.2\"E,\r\n4,,,,,\r\n"
                                     ",―,―,―,―,―\r\n―\r\n,,,,,\r\n").encode("cp932")
    yield "no-name.csv", b"\x02" + "NO,所在地,緯度,経度\r\n1,兼六町1,36.5621,136.6626\r\n".encode("cp932")
    yield "utf16-be.tsv", b"\x03" + "避難所名\t緯度\t経度\r\n第一小学校\t36.5\t136.6\r\n".encode("utf-16-be")
    yield "mixed.csv", b"\x00" + "名称,緯度,経度\r\n兼六園,36.5,136.6\r\n".encode() + "金沢城,36.5,136.6\r\n".encode("cp932")
    yield "long-cell.csv", b"\x02" + b"name,lat,lon\r\n\"" + "a東".encode("cp932") * 1400 + b"\",35,139\r\n"


def geojson_seeds():
    import json
    point = lambda lon, lat: {"type": "Point", "coordinates": [lon, lat]}
    yield "collection.geojson", json.dumps({"type": "FeatureCollection", "features": [
        {"type": "Feature", "properties": {"name": "東京 \"駅\"", "icon": 12, "voice": "チャイム",
                                           "time": "2006-02-10T12:34:56+09:00"}, "geometry": point(139.7671248, 35.6812362)},
        {"type": "Feature", "properties": {"title": "t", "icon": "5", "voice": 2, "time": "2024-02-29T23:30:00"},
         "geometry": {"type": "MultiPoint", "coordinates": [[1, 2], [3, 4, 5]]}},
        {"type": "Feature", "properties": {"名称": "避難所"}, "geometry": {"type": "GeometryCollection", "geometries": [
            point(135, 34), {"type": "LineString", "coordinates": [[1, 2], [3, 4]]}]}},
        {"type": "Feature", "properties": {}, "geometry": {"type": "MultiPolygon", "coordinates": [[[[0, 0], [1, 0], [0, 0]]]]}},
        {"type": "Feature", "properties": None, "geometry": None},
    ]}, ensure_ascii=False, indent=1).encode()
    yield "takeout.json", json.dumps({"type": "FeatureCollection", "features": [
        {"geometry": point(139.7454316, 35.6585805), "properties": {"date": "2023-05-01T10:00:00Z",
         "location": {"address": "東京都港区", "country_code": "JP", "name": "東京タワー"}}, "type": "Feature"},
        {"geometry": point(0, 0), "properties": {"Comment": "No location information is available for this saved place"},
         "type": "Feature"}]}, indent=2).encode()
    yield "feature.geojson", b'{"type":"Feature","properties":{"name":-1e-3},"geometry":{"type":"Point","coordinates":[-180,90]}}'
    yield "bare.geojson", b'\xef\xbb\xbf{"type":"MultiPoint","coordinates":[[1.5,-2.25]]}'
    yield "deep.json", b"[" * 130 + b"]" * 130
    # Members in the orders other writers use: coordinates before the type, the type last.
    yield "orders.geojson", (b'{"features":[{"geometry":{"coordinates":[139.1,35.1],"type":"Point"},"properties":{"name":"a",'
                             b'"icon":3},"type":"Feature"},{"type":"Feature","geometry":{"type":"MultiLineString",'
                             b'"coordinates":[[[135.1,34.1],[135.2,34.2]],[[136,35]]]},"properties":{"name":"\\u5ddd"}}],'
                             b'"type":"FeatureCollection"}')
    # OpenStreetMap's data from the Overpass API.
    yield "overpass.json", json.dumps({"version": 0.6, "generator": "Overpass API 0.7.62.1", "osm3s": {},
        "elements": [
            {"type": "node", "id": 1926297834, "lat": 35.6812362, "lon": 139.7671248,
             "tags": {"name": "東京駅", "name:ja": "東京駅", "name:en": "Tokyo Station"}},
            {"type": "node", "id": 2, "lat": -33.8688, "lon": 151.2093, "tags": {"name": "Sydney"}},
            {"type": "node", "id": 3, "lat": 35.68, "lon": 139.76},
            {"type": "way", "id": 4, "nodes": [3, 1926297834], "tags": {"highway": "primary"}},
            {"type": "relation", "id": 5, "members": [{"type": "way", "ref": 4, "role": "outer"}], "tags": {}}],
        "remark": "runtime error: Query timed out"}, ensure_ascii=False, indent=2).encode()


def keeping_seeds():
    # The options' byte, the first, the distance, the inputs; then points of four bytes: latitude
    # and longitude steps from the place, a name, the input (and west of 0 degrees when 0x80).
    points = lambda *p: b"".join(bytes(q) for q in p)
    many = points(*[(128 + k % 7, 128 + k % 5, k % 8, k) for k in range(120)])
    yield "nearest.bin", bytes([0x09, 3, 0, 0]) + many
    yield "nearest-within.bin", bytes([0x0B, 5, 40, 1]) + many
    yield "repeats-first.bin", bytes([0x2C, 4, 0, 2]) + many
    yield "placemarks.bin", bytes([0x4D, 3, 0, 7]) + many
    yield "everything.bin", bytes([0x3F, 2, 9, 2]) + points((128, 128, 0, 0), (128, 128, 0, 1), (129, 128, 0, 2),
                                                              (250, 5, 3, 0x80), (127, 128, 4, 1), (127, 128, 3, 2))


def path_reading_seeds():
    # The options' byte, the first, the inputs, a spare; then points of four bytes: latitude and
    # longitude steps, the kind (the path, 0 for a waypoint; the input; west of 0 degrees when
    # 0x80) and a name.
    points = lambda *p: b"".join(bytes(q) for q in p)
    walk = points(*[(128 + k // 3, 128 + k // 5, 1 + (k % 7 == 0), k % 5) for k in range(150)])
    two = points(*[(128 + k % 11, 128 + k // 4, 1 + 8 * (k % 2), k % 5) for k in range(120)])
    yield "spread.bin", bytes([0x04, 0, 0, 0]) + walk + points((100, 100, 0, 0), (110, 100, 0, 4))
    yield "spread-first.bin", bytes([0x34, 9, 1, 0]) + two
    yield "skip-outside.bin", bytes([0x0C, 0, 2, 0]) + walk + points((128, 128, 0x81, 0), (129, 128, 0x82, 1))
    yield "count.bin", bytes([0x20, 30, 0, 0]) + walk


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "build-fuzz/corpus")
    sets = {"fuzz_mem_point_file": mem_seeds(), "fuzz_text": text_seeds(), "fuzz_path": path_seeds(),
            "fuzz_point_data_check": pnt_seeds(), "fuzz_gpx_reader": gpx_seeds(), "fuzz_kml_reader": kml_seeds(),
            "fuzz_csv_reader": csv_seeds(), "fuzz_kmz_reader": kmz_seeds(), "fuzz_osm_reader": osm_seeds(),
            "fuzz_geojson_reader": geojson_seeds(), "fuzz_point_keeping": keeping_seeds(),
            "fuzz_path_reading": path_reading_seeds()}
    for target, seeds in sets.items():
        folder = out / target / "seed"
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds:
            (folder / name).write_bytes(data)
    print("make-fuzz-corpus: seeds written to %s" % out)


if __name__ == "__main__":
    main()
