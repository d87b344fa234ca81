#pragma once

#include "core/formats/point_writer.h"
#include "core/points/point_time.h"

namespace tavrik {

// The writers of the map formats. Each writes positions in WGS 84 (a list in the Tokyo datum is
// shifted; one of unknown datum is written as stored), times as ISO 8601 with the offset of
// `zone` at that time, the icon as "icon N" and the voice as its list text, so that the readers
// of ours take every field back. A point off the globe is left out with an error naming it;
// the document is still written.

// GPX 1.1: one <wpt> per point with <time>, <name>, <desc> (the voice), <sym> (the icon).
class CGpxWriter final : public IPointWriter {
public:
    explicit CGpxWriter(const ITimeZone& zone) : zone(zone) {}
    WriteResult Write(const PointList& list) override;

private:
    const ITimeZone& zone;
};

// KML 2.2: one <Placemark> per point with <name>, <TimeStamp>, <ExtendedData> (icon, voice)
// and <Point>.
class CKmlWriter final : public IPointWriter {
public:
    explicit CKmlWriter(const ITimeZone& zone) : zone(zone) {}
    WriteResult Write(const PointList& list) override;

private:
    const ITimeZone& zone;
};

// CSV by RFC 4180 with CRLF line ends: the header "name,lat,lon,icon,voice,time", then one row
// per point; a field with a comma, a quote, a line break or blanks at its ends is quoted.
class CCsvWriter final : public IPointWriter {
public:
    explicit CCsvWriter(const ITimeZone& zone) : zone(zone) {}
    WriteResult Write(const PointList& list) override;

private:
    const ITimeZone& zone;
};

} // namespace tavrik
