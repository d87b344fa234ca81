#include "core/formats/geojson/geojson_reader.h"

#include <algorithm>
#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/formats/map_point.h"
#include "core/points/name_fields.h"
#include "core/points/point_naming.h"
#include "core/text/text_escape.h"
#include "core/text/utf8.h"

namespace tavrik {

namespace {

using Json = nlohmann::json;

// Far deeper than any GeoJSON needs (a MultiPolygon's positions lie 7 deep in a collection),
// shallow enough that walking and freeing the document never runs out of stack.
constexpr std::size_t kMaxDepth = 128;

// The unlocated places a warning names before it says "ほか".
constexpr std::size_t kNamedUnlocated = 3;

// A value as a message shows it, cut to a length a line can hold.
constexpr std::size_t kShownValueBytes = 60;

constexpr std::array<std::string_view, 7> kGeometryTypes = {
    "Point", "MultiPoint", "LineString", "MultiLineString", "Polygon", "MultiPolygon", "GeometryCollection",
};

bool IsGeometryType(std::string_view type)
{
    return std::find(kGeometryTypes.begin(), kGeometryTypes.end(), type) != kGeometryTypes.end();
}

bool IsGeoJsonType(std::string_view type) { return type == "FeatureCollection" || type == "Feature" || IsGeometryType(type); }

// Builds the document from the parser's events as nlohmann's own builder does, but stops at a
// nesting deeper than kMaxDepth, and keeps where a syntax error stopped the parser.
class CBoundedJsonBuilder final : public nlohmann::json_sax<Json> {
public:
    explicit CBoundedJsonBuilder(Json& root) : root(root) {}

    bool tooDeep = false;
    std::optional<std::size_t> errorPosition; // bytes read when the parser stopped
    std::string errorText;  // the library's, to tell the kind of fault
    std::string errorToken; // the text it stopped at

    bool null() override { return Add(nullptr); }
    bool boolean(bool value) override { return Add(value); }
    bool number_integer(number_integer_t value) override { return Add(value); }
    bool number_unsigned(number_unsigned_t value) override { return Add(value); }
    bool number_float(number_float_t value, const string_t&) override { return Add(value); }
    bool string(string_t& value) override { return Add(std::move(value)); }
    bool binary(binary_t& value) override { return Add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool key(string_t& value) override
    {
        pendingKey = std::move(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) override
    {
        errorPosition = position;
        errorText = error.what();
        errorToken = token;
        return false;
    }

private:
    Json* Place(Json value)
    {
        if (open.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *open.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        Json& slot = parent[pendingKey]; // a repeated key: the last value wins
        slot = std::move(value);
        return &slot;
    }

    bool Add(Json value)
    {
        Place(std::move(value));
        return true;
    }

    bool Open(Json container)
    {
        if (open.size() >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        open.push_back(Place(std::move(container)));
        return true;
    }

    bool Close()
    {
        open.pop_back();
        return true;
    }

    Json& root;
    std::vector<Json*> open;
    std::string pendingKey;
};

// The line, from 1, of the byte the parser stopped at after reading `position` bytes.
int LineAt(std::string_view bytes, std::size_t position)
{
    const std::size_t end = std::min(position == 0 ? 0 : position - 1, bytes.size());
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// A token of the document as a message quotes it: made safe for a terminal, cut to a length a
// line can hold.
std::string QuotedToken(std::string_view token)
{
    std::string text = VisibleText(token);
    if (text.size() <= kShownValueBytes) return text;
    std::size_t cut = kShownValueBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut; // not inside a character
    return text.substr(0, cut) + "…";
}

// What stopped the JSON parser, in words of ours: the library's own message is only looked
// into to tell its kinds of fault apart, and the token it stopped at is quoted where it helps.
std::string JsonFaultText(std::string_view what, std::string_view token, bool blank)
{
    const auto has = [&](std::string_view words) { return what.find(words) != std::string_view::npos; };
    const std::string quoted = token.empty() ? std::string() : ": " + QuotedToken(token);
    if (has("number overflow")) return "数値が大きすぎます" + quoted;
    if (has("ill-formed UTF-8")) return "UTF-8 として読めないバイトがあります";
    if (has("control character")) return "文字列に制御文字がそのまま書かれています";
    if (has("\\u") || has("surrogate")) return "文字列の \\u の書き方が正しくありません";
    if (has("after backslash")) return "文字列の \\ の後の文字が正しくありません";
    if (has("unexpected end of input")) return blank ? "値がありません" : "途中で終わっています";
    if (has("expected end of input")) return "値の後に、さらに文字があります" + quoted;
    if (has("invalid number")) return "数値の書き方が正しくありません" + quoted;
    if (has("invalid literal")) return "値として読めない文字があります" + quoted;
    return "JSON の書き方に誤りがあります" + quoted;
}

std::string Shown(const Json& value)
{
    std::string text = value.dump();
    if (text.size() <= kShownValueBytes) return text;
    std::size_t cut = kShownValueBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut; // not inside a character
    return text.substr(0, cut) + "…";
}

// A coordinate as SetMapPosition takes it: a number as JSON writes it, so that it reads back
// as the same double; anything else as a message shows it.
std::string NumberText(const Json& value) { return value.is_number() ? value.dump() : Shown(value); }

const Json* Member(const Json& object, std::string_view key)
{
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The first property whose key is this field (see IsFieldKey).
const Json* Property(const Json* properties, std::string_view field)
{
    if (!properties || !properties->is_object()) return nullptr;
    for (const auto& [key, value] : properties->items())
        if (IsFieldKey(key, field)) return &value;
    return nullptr;
}

std::optional<std::string_view> TypeOf(const Json& object)
{
    const Json* type = Member(object, "type");
    if (!type || !type->is_string()) return std::nullopt;
    return std::string_view(type->get_ref<const std::string&>());
}

// A property's value as the text the CSV reader would have in that column: a string as it is,
// another value as JSON writes it; nothing for null and the empty string (the defaults).
std::optional<std::string> FieldText(const Json* value)
{
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        if (text.empty()) return std::nullopt;
        return text;
    }
    return value->dump();
}

// The property a --name-field names exactly: "a.b" is b inside the object a. A key that has
// the dot itself ("施設.名") is taken first.
const Json* NamedProperty(const Json* properties, std::string_view field)
{
    if (!properties) return nullptr;
    if (const Json* whole = Member(*properties, field)) return whole;
    const std::size_t dot = field.find('.');
    if (dot == std::string_view::npos) return nullptr;
    const Json* outer = Member(*properties, field.substr(0, dot));
    return outer ? NamedProperty(outer, field.substr(dot + 1)) : nullptr;
}

std::string PointName(const Json* properties, const std::string& nameField)
{
    if (!nameField.empty()) {
        const Json* value = NamedProperty(properties, nameField);
        if (value && (value->is_string() || value->is_number()))
            if (std::optional<std::string> text = FieldText(value)) return *text;
        return {};
    }
    for (const std::string_view field : kNameFields) {
        const Json* value = Property(properties, field);
        if (value && (value->is_string() || value->is_number()))
            if (std::optional<std::string> text = FieldText(value)) return *text;
    }
    if (const Json* location = Property(properties, "location"))
        if (const Json* name = Member(*location, "name"); name && name->is_string()) return name->get<std::string>();
    return {};
}

class CGeoJsonWalk {
public:
    CGeoJsonWalk(const ITimeZone& zone, const PointReadOptions& options, PointList& list)
        : zone(zone), nameField(options.nameField), fileName(options.fileName), list(list)
    {
    }

    std::optional<std::string> Document(const Json& document)
    {
        if (!document.is_object()) return "GeoJSON ではありません: 最上位が JSON のオブジェクトではありません";
        const std::optional<std::string_view> type = TypeOf(document);
        if (!type) return "GeoJSON ではありません: 最上位のオブジェクトに type の文字列がありません";
        if (*type == "FeatureCollection") {
            const Json* features = Member(document, "features");
            if (!features || !features->is_array()) return "FeatureCollection に features の配列がありません";
            for (std::size_t k = 0; k < features->size(); ++k)
                if (auto problem = Feature((*features)[k], "features[" + std::to_string(k) + "]")) return problem;
        } else if (*type == "Feature") {
            if (auto problem = Feature(document, "Feature")) return problem;
        } else if (IsGeometryType(*type)) {
            if (auto problem = Geometry(document, nullptr, std::string(*type))) return problem;
        } else {
            return "GeoJSON ではありません: type が FeatureCollection、Feature、ジオメトリのどれでもありません: " +
                   Shown(*Member(document, "type"));
        }
        WarnOfUnlocated();
        if (unnamed > 0) list.warnings.push_back(UnnamedPointsWarning(unnamed, firstUnnamed));
        badIcons.Warn(list);
        return std::nullopt;
    }

private:
    std::optional<std::string> Feature(const Json& feature, const std::string& origin)
    {
        if (!feature.is_object()) return origin + " がオブジェクトではありません: " + Shown(feature);
        if (TypeOf(feature) != "Feature") {
            const Json* type = Member(feature, "type");
            return origin + " の type が Feature ではありません: " + (type ? Shown(*type) : "(なし)");
        }
        const Json* properties = Member(feature, "properties");
        const Json* geometry = Member(feature, "geometry");
        if (!geometry || geometry->is_null()) {
            unlocated.push_back(origin);
            return std::nullopt;
        }
        return Geometry(*geometry, properties, origin);
    }

    std::optional<std::string> Geometry(const Json& geometry, const Json* properties, const std::string& origin)
    {
        if (!geometry.is_object()) return origin + " の geometry がオブジェクトではありません: " + Shown(geometry);
        const std::optional<std::string_view> type = TypeOf(geometry);
        if (!type || !IsGeometryType(*type)) {
            const Json* typeValue = Member(geometry, "type");
            return origin + " の geometry の type が GeoJSON のジオメトリではありません: " +
                   (typeValue ? Shown(*typeValue) : "(なし)");
        }
        if (*type == "GeometryCollection") {
            const Json* geometries = Member(geometry, "geometries");
            if (!geometries || !geometries->is_array()) return origin + " の GeometryCollection に geometries の配列がありません";
            for (std::size_t k = 0; k < geometries->size(); ++k)
                if (auto problem = Geometry((*geometries)[k], properties, origin + " geometries[" + std::to_string(k) + "]"))
                    return problem;
            return std::nullopt;
        }
        const Json* coordinates = Member(geometry, "coordinates");
        if (!coordinates || !coordinates->is_array())
            return origin + " の " + std::string(*type) + " に coordinates の配列がありません";
        if (*type == "Point") return Position(*coordinates, properties, origin, false);
        if (*type == "MultiPoint") {
            for (std::size_t k = 0; k < coordinates->size(); ++k)
                if (auto problem = Position((*coordinates)[k], properties, origin + " coordinates[" + std::to_string(k) + "]", true))
                    return problem;
            return std::nullopt;
        }
        const int parts = type->starts_with("Multi") ? static_cast<int>(coordinates->size()) : 1;
        (type->ends_with("LineString") ? list.skippedLines : list.skippedAreas) += parts;
        return std::nullopt;
    }

    std::optional<std::string> Position(const Json& position, const Json* properties, const std::string& origin, bool ofMany)
    {
        if (!position.is_array() || position.size() < 2)
            return origin + ": 座標は [経度, 緯度] で書いてください: " + Shown(position);
        Point point;
        point.origin = origin;
        if (auto problem = SetMapPosition(point, NumberText(position[1]), NumberText(position[0])))
            return origin + ": " + *problem;
        // Google Takeout gives the saved places it cannot locate as [0,0] with a comment.
        if (!ofMany && point.latitude == 0.0 && point.longitude == 0.0 && Property(properties, "comment")) {
            unlocated.push_back(origin);
            return std::nullopt;
        }
        point.name = PointName(properties, nameField);
        // "name": "" is how the GeoJSON writer writes a point without a name: it stays so.
        const Json* written = properties ? Member(*properties, "name") : nullptr;
        if (point.name.empty() && !(nameField.empty() && written && written->is_string())) {
            point.name = UnnamedPointName(fileName, list.points.size() + 1);
            if (unnamed++ == 0) firstUnnamed = point.name;
        }
        std::optional<std::string> problem;
        if (const auto text = FieldText(Property(properties, "icon")); text && !SetMapIcon(point, *text))
            badIcons.Count(point, *text);
        if (const auto text = FieldText(Property(properties, "voice"))) problem = SetMapVoice(point, *text);
        if (const auto text = FieldText(Property(properties, "time")); !problem && text) problem = SetMapTime(point, *text, zone);
        if (problem) return origin + ": " + *problem;
        list.points.push_back(std::move(point));
        return std::nullopt;
    }

    // "位置のない場所 4 件を読み飛ばします (...): features[1]、features[3]、features[5] ほか"
    void WarnOfUnlocated()
    {
        if (unlocated.empty()) return;
        std::string message = "位置のない場所 " + std::to_string(unlocated.size()) +
                              " 件を読み飛ばします (geometry が null、または座標 [0,0] で Comment のあるもの): ";
        for (std::size_t k = 0; k < unlocated.size() && k < kNamedUnlocated; ++k) message += (k ? "、" : "") + unlocated[k];
        if (unlocated.size() > kNamedUnlocated) message += " ほか";
        list.warnings.push_back({-1, "location", 0, message});
    }

    const ITimeZone& zone;
    const std::string& nameField;
    const std::string& fileName;
    PointList& list;
    std::vector<std::string> unlocated;
    std::size_t unnamed = 0;
    std::string firstUnnamed;
    CBadIcons badIcons;
};

} // namespace

std::optional<ReadFailure> CGeoJsonReader::Read(std::string_view bytes, PointList& list)
{
    list = PointList{};
    list.source = PointFormat::geojson;
    list.datum = Datum::wgs84;
    try {
        Json document;
        CBoundedJsonBuilder builder(document);
        const bool parsed = Json::sax_parse(bytes.begin(), bytes.end(), &builder);
        if (builder.tooDeep) return "JSON の入れ子が深すぎます (配列とオブジェクトは " + std::to_string(kMaxDepth) + " 段まで)";
        if (builder.errorPosition) {
            const bool blank = bytes.find_first_not_of(" \t\r\n") == std::string_view::npos;
            return std::to_string(LineAt(bytes, *builder.errorPosition)) + " 行目: JSON として読めません (" +
                   JsonFaultText(builder.errorText, builder.errorToken, blank) + ")";
        }
        if (!parsed) return "JSON として読めません";
        return CGeoJsonWalk(zone, options, list).Document(document);
    } catch (const Json::exception&) {
        // The walk asks for no value of another type; should the library still object, the
        // file is refused rather than the program stopped.
        return "GeoJSON として読めません";
    }
}

namespace {

// Collects the keys of the features' properties from the parser's events, in the order they
// come: a property whose value is an object gives the keys inside it as "a.b". Nothing of the
// document is kept but the keys.
class CPropertyKeyCollector final : public nlohmann::json_sax<Json> {
public:
    // The keys of the features in an array, then those of the document when it is a feature.
    std::vector<std::string> Keys() const { return rootType == "Feature" ? rootKeys : keys; }
    bool failed = false;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t& value) override
    {
        if (open.size() == 1 && pendingKey == "type") rootType = value;
        return Value();
    }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override
    {
        Level level{true, std::nullopt, false};
        if (!open.empty() && open.back().isObject) {
            if (open.back().prefix) {
                level.prefix = *open.back().prefix + pendingKey + ".";
                level.ofRoot = open.back().ofRoot;
            } else if (pendingKey == "properties" && (open.size() == 1 || !open[open.size() - 2].isObject)) {
                // The properties of a feature in an array, or of the document, which counts
                // only when it is a feature (a collection may have members of its own).
                level.prefix = "";
                level.ofRoot = open.size() == 1;
            }
        }
        return Open(std::move(level));
    }
    bool key(string_t& value) override
    {
        pendingKey = std::move(value);
        return true;
    }
    bool end_object() override { return Close(); }
    // An array's values are no name: nothing inside one is listed.
    bool start_array(std::size_t) override { return Open({false, std::nullopt, false}); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        failed = true;
        return false;
    }

private:
    struct Level {
        bool isObject = false;
        std::optional<std::string> prefix; // inside properties: what the keys of this object start with
        bool ofRoot = false;               // inside the properties of the document itself
    };

    bool Value()
    {
        if (!open.empty() && open.back().isObject && open.back().prefix) {
            std::string key = *open.back().prefix + pendingKey;
            std::vector<std::string>& list = open.back().ofRoot ? rootKeys : keys;
            if (std::find(list.begin(), list.end(), key) == list.end()) list.push_back(std::move(key));
        }
        return true;
    }

    bool Open(Level level)
    {
        if (open.size() >= kMaxDepth) {
            failed = true;
            return false;
        }
        open.push_back(std::move(level));
        return true;
    }

    bool Close()
    {
        open.pop_back();
        return true;
    }

    std::vector<Level> open;
    std::string pendingKey;
    std::vector<std::string> keys;
    std::vector<std::string> rootKeys;
    std::string rootType;
};

} // namespace

std::optional<std::vector<std::string>> GeoJsonPropertyKeys(std::string_view bytes)
{
    CPropertyKeyCollector collector;
    try {
        if (!Json::sax_parse(bytes.begin(), bytes.end(), &collector) || collector.failed) return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    return collector.Keys();
}

bool LooksLikeGeoJson(std::string_view bytes)
{
    const auto skipBlanks = [&](std::size_t k) {
        while (k < bytes.size() && (bytes[k] == ' ' || bytes[k] == '\t' || bytes[k] == '\n' || bytes[k] == '\r')) ++k;
        return k;
    };
    bytes = WithoutUtf8ByteOrderMark(bytes);
    const std::size_t start = skipBlanks(0);
    if (start >= bytes.size() || bytes[start] != '{') return false;
    constexpr std::string_view kTypeKey = "\"type\"";
    for (std::size_t at = bytes.find(kTypeKey, start); at != std::string_view::npos; at = bytes.find(kTypeKey, at + 1)) {
        std::size_t k = skipBlanks(at + kTypeKey.size());
        if (k >= bytes.size() || bytes[k] != ':') continue;
        k = skipBlanks(k + 1);
        if (k >= bytes.size() || bytes[k] != '"') continue;
        const std::size_t close = bytes.find('"', k + 1);
        if (close == std::string_view::npos) return false;
        if (IsGeoJsonType(bytes.substr(k + 1, close - k - 1))) return true;
    }
    return false;
}

} // namespace tavrik
