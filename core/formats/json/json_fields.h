#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/json/json_cursor.h"
#include "core/points/point.h"

namespace tavrik {

// The values of a document's properties (GeoJSON) or tags (Overpass) as the map readers take
// them: read where they stand in the text, without a copy, and made texts only for a point kept.

// A name longer than kLongestName bytes is cut there: a device shows 40 bytes of it and a
// message 60 characters, and a file of one huge name then costs no memory for it.
inline constexpr std::size_t kLongestName = 4096;

struct JsonValue {
    JsonKind kind = JsonKind::none;
    JsonRawString raw; // a string between its quotes; any other value as written

    // A name's text: a string as it is, a number as written, cut at kLongestName; nothing for
    // other values and the empty string.
    std::optional<std::string> NameText() const;
    // The text of a field such as an icon, a voice or a time, as the CSV reader would have it
    // in that column: a string as it is and any other value as written, nothing for null and
    // the empty string; made in `buffer` when it is not the text as it stands. A text longer
    // than any such field can be is cut as a message cuts it, so that it is refused with a
    // message of a line, whatever its size.
    std::optional<std::string_view> FieldText(std::string& buffer) const;
};

// The value at the cursor, passed.
JsonValue ReadJsonValue(CJsonCursor& json);

// The most keys a lister of a file's fields gives: more than any list to choose from holds.
inline constexpr std::size_t kMaxListedKeys = 1000;

// A coordinate as read from the cursor: a number's text, or any other value as written.
struct JsonCoordinate {
    std::string_view text;
    bool number = false;
};
bool ReadJsonCoordinate(CJsonCursor& json, JsonCoordinate& coordinate);

// Sets a point's position from degrees of WGS 84; the message when a coordinate is no number or
// lies off the globe (a number beyond a double's range, 1e400, lies off it).
std::optional<std::string> SetJsonPosition(Point& point, const JsonCoordinate& lat, const JsonCoordinate& lon);

// The fields of a file listed in a message about one it lacks: "a, b, c, …", the first
// kListedFields, each cut at kListedFieldCharacters characters.
inline constexpr std::size_t kListedFields = 12;
inline constexpr std::size_t kListedFieldCharacters = 60;
std::string ListedFieldsText(const std::vector<std::string>& fields);

} // namespace tavrik
