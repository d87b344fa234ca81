#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/json/json_cursor.h"
#include "core/formats/point_reader.h"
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

// The refusal of a PointReadOptions::nameField that no feature's properties (a GeoJSON) or no
// node's tags (an Overpass export) hold, listing those the file has (`fields`, nothing when it
// could not list them).
ReadFailure MissingNameField(const std::string& field, const std::optional<std::vector<std::string>>& fields,
                             NameFieldPlace place);

// How a reader's walk of a JSON document ends: nothing when it read the document whole and
// nothing follows it; else its refusal, a fault of the JSON anywhere told before a fault of the
// reader's own (`problem`), since the file is broken whatever else is wrong in it.
std::optional<ReadFailure> JsonWalkFailure(CJsonCursor& json, bool walked, const std::optional<std::string>& problem);

} // namespace tavrik
