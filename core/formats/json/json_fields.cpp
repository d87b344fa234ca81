/*
 * Turns values met by a JSON cursor into names, field texts and positions, and words the refusals
 * when they don't fit. A value is first taken as a raw slice with its kind, and decoding waits
 * until a text is asked for. Coordinates likewise stay text until a position is set, so a refusal
 * can quote them as written. The walk's outcome is settled last, once the cursor has stopped.
 */
#include "core/formats/json/json_fields.h"

#include "core/geo/coordinate_degrees.h"
#include "core/geo/lat_lon.h"
#include "core/text/text_escape.h"

namespace tavrik {

namespace {

// Far longer than any icon number, voice text or time.
constexpr std::size_t kLongestField = 256;

// The first `characters` characters of a UTF-8 text, "…" after when it had more.
std::string FirstCharacters(const std::string& text, std::size_t characters)
{
    std::size_t cut = 0;
    for (std::size_t n = 0; cut < text.size() && n < characters; ++n) {
        // Steps over a lead byte and then its continuation bytes (10xxxxxx), so the cut never
        // splits a character: "é", bytes C3 A9, moves it by 2 but counts once.
        do ++cut;
        while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80);
    }
    return cut < text.size() ? text.substr(0, cut) + "…" : text;
}

} // namespace

JsonValue ReadJsonValue(CJsonCursor& json)
{
    JsonValue value;
    value.kind = json.Peek();
    if (value.kind == JsonKind::string) {
        json.String(value.raw);
    } else {
        json.Skip(value.raw.raw);
    }
    return value;
}

std::optional<std::string> JsonValue::NameText() const
{
    if (kind == JsonKind::string) {
        if (raw.raw.empty()) return std::nullopt;
        return raw.Decoded(kLongestName);
    }
    if (kind == JsonKind::number) return std::string(raw.raw.substr(0, kLongestName));
    return std::nullopt;
}

std::optional<std::string_view> JsonValue::FieldText(std::string& buffer) const
{
    switch (kind) {
    case JsonKind::null:
    case JsonKind::none: return std::nullopt;
    case JsonKind::string:
        if (raw.raw.empty()) return std::nullopt;
        // The raw length is tested before decoding, so a huge string is decoded only up to
        // kLongestName.
        if (raw.raw.size() > kLongestField) return buffer = JsonShown(raw.Decoded(kLongestName));
        // Without escapes the view points into the document's text; otherwise it points into
        // `buffer`, and lasts only until that is changed.
        if (!raw.escaped) return raw.raw;
        buffer = raw.Decoded();
        if (buffer.empty()) return std::nullopt;
        return buffer;
    case JsonKind::number:
        if (raw.raw.size() > kLongestField) return buffer = JsonShown(raw.raw);
        return raw.raw;
    default: return buffer = JsonShown(raw.raw);
    }
}

bool ReadJsonCoordinate(CJsonCursor& json, JsonCoordinate& coordinate)
{
    // The kind must be noted before the next line moves the cursor past the value.
    coordinate.number = json.Peek() == JsonKind::number;
    return coordinate.number ? json.Number(coordinate.text) : json.Skip(coordinate.text);
}

std::optional<std::string> SetJsonPosition(Point& point, const JsonCoordinate& lat, const JsonCoordinate& lon)
{
    if (!lat.number) return "緯度が数値ではありません: " + JsonShown(lat.text);
    if (!lon.number) return "経度が数値ではありません: " + JsonShown(lon.text);
    const double latitude = JsonNumberValue(lat.text);
    const double longitude = JsonNumberValue(lon.text);
    if (!IsLatitudeOnGlobe(latitude)) return "緯度 " + JsonShown(lat.text) + " が ±90 度の範囲外です";
    if (!IsLongitudeOnGlobe(longitude)) return "経度 " + JsonShown(lon.text) + " が ±180 度の範囲外です";
    // Stored only after both coordinates pass, so a refusal leaves the point as it was.
    point.latitude = latitude * kFineCountsPerDegree;
    point.longitude = longitude * kFineCountsPerDegree;
    return std::nullopt;
}

std::string ListedFieldsText(const std::vector<std::string>& fields)
{
    std::string listed;
    // With 13 fields, 12 are joined and the line below adds ", …".
    for (std::size_t k = 0; k < fields.size() && k < kListedFields; ++k)
        listed += (k ? ", " : "") + FirstCharacters(VisibleText(fields[k]), kListedFieldCharacters);
    if (fields.size() > kListedFields) listed += ", …";
    return listed;
}

ReadFailure MissingNameField(const std::string& field, const std::optional<std::vector<std::string>>& fields,
                             NameFieldPlace place)
{
    const std::string listed = fields && !fields->empty() ? ListedFieldsText(*fields) : "なし";
    const bool tags = place == NameFieldPlace::tag;
    ReadFailure failure("名前にする「" + field + (tags ? "」がどのノードのタグにもありません (タグ: " : "」がどの地物のプロパティにもありません (プロパティ: ") +
                        listed + ")");
    failure.kind = ReadFailureKind::missingNameField;
    failure.field = field;
    failure.columns = listed;
    failure.place = place;
    return failure;
}

std::optional<ReadFailure> JsonWalkFailure(CJsonCursor& json, bool walked, const std::optional<std::string>& problem)
{
    if (!walked) {
        // A walk stopped without a JSON fault reads on to the end first; `problem` is given only
        // if that succeeds.
        if (json.Fault() == JsonFault::none && json.SkipRest() && problem) return *problem;
        return JsonFaultMessage(json);
    }
    if (!json.Finish()) return JsonFaultMessage(json);
    return std::nullopt;
}

} // namespace tavrik
