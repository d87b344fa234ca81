#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/point_reader.h"
#include "core/points/point_time.h"

namespace tavrik {

// The records of an RFC 4180 text: fields separated by commas, records by CRLF or LF, a field
// in double quotes may hold commas, line breaks and doubled quotes. A UTF-8 byte-order mark at
// the start is dropped. Returns the message when a quote is left open or stands inside an
// unquoted field.
struct CsvRecord {
    int line; // where the record starts, from 1
    std::vector<std::string> fields;
};
std::optional<std::string> SplitCsv(std::string_view text, std::vector<CsvRecord>& records);

// A table of points with a header row naming its columns: name, lat, lon (required; degrees of
// WGS 84), icon (1..180), voice (a row 0..16 or its list text), time (ISO 8601; with a zone it
// becomes the local time of `zone`, without one it is taken as that local time). Other
// columns are passed over; a column's name is matched without regard to letter case or blanks
// around it. Empty
// lines are passed over; an empty icon, voice or time is left to the conversion's defaults.
class CCsvReader final : public IPointReader {
public:
    explicit CCsvReader(const ITimeZone& zone) : zone(zone) {}
    std::optional<std::string> Read(std::string_view bytes, PointList& list) override;

private:
    const ITimeZone& zone;
};

} // namespace tavrik
