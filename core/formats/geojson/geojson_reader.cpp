#include "core/formats/geojson/geojson_reader.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <unordered_set>
#include <vector>

#include "core/formats/json/json_cursor.h"
#include "core/formats/json/json_fields.h"
#include "core/formats/map_point.h"
#include "core/points/name_fields.h"
#include "core/points/point_naming.h"

namespace tavrik {

namespace {

// The unlocated places a warning names before it says "ほか".
constexpr std::size_t kNamedUnlocated = 3;

enum class GeometryKind { point, multiPoint, lineString, multiLineString, polygon, multiPolygon, collection, none };

constexpr std::array<std::string_view, 7> kGeometryTypes = {
    "Point", "MultiPoint", "LineString", "MultiLineString", "Polygon", "MultiPolygon", "GeometryCollection",
};

GeometryKind GeometryOf(std::string_view type)
{
    const auto found = std::find(kGeometryTypes.begin(), kGeometryTypes.end(), type);
    return found == kGeometryTypes.end() ? GeometryKind::none : static_cast<GeometryKind>(found - kGeometryTypes.begin());
}

std::string_view GeometryName(GeometryKind type) { return kGeometryTypes[static_cast<std::size_t>(type)]; }

bool IsGeoJsonType(std::string_view type) { return type == "FeatureCollection" || type == "Feature" || GeometryOf(type) != GeometryKind::none; }

// A key as its text, decoded into `buffer` only when it holds an escape.
std::string_view KeyText(const JsonRawString& key, std::string& buffer)
{
    if (!key.escaped) return key.raw;
    buffer = key.Decoded();
    return buffer;
}

// A string value as a message quotes it, in its quotes as written.
std::string ShownString(const JsonRawString& value) { return JsonShown("\"" + std::string(value.raw) + "\""); }

// What a feature's properties give each of its points, read once for all of them: the values
// where they stand in the text, made texts for each point kept.
struct FeatureFields {
    std::optional<JsonValue> name; // the one chosen; nothing when none is there and not empty
    bool nameIsString = false;     // "name" is a string: an empty one is the writer's point without a name
    std::optional<JsonValue> icon;
    std::optional<JsonValue> voice;
    std::optional<JsonValue> time;
    bool comment = false;        // Takeout's "Comment" of a place it cannot locate
    bool nameFieldThere = false; // the property PointReadOptions::nameField names
};

// A name field's value when it is a name: a string that is not empty, or a number.
std::optional<JsonValue> NameValue(CJsonCursor& json)
{
    const JsonValue value = ReadJsonValue(json);
    if (value.kind == JsonKind::number || (value.kind == JsonKind::string && !value.raw.raw.empty())) return value;
    return std::nullopt;
}

// The property `field` names exactly inside the object at the cursor, "a.b" for b inside a; a
// key with the dot itself is taken before an object of the part before the dot. True when it is
// there as GeoJsonPropertyKeys lists it (a value that is no object or array); `text` is set when
// `take` is and the value is a name.
bool FindNamedProperty(CJsonCursor& json, std::string_view field, bool take, std::optional<JsonValue>& text)
{
    if (json.Peek() != JsonKind::object) return json.Skip(), false;
    json.EnterObject();
    bool exact = false;
    bool nested = false;
    JsonRawString key;
    std::string buffer;
    while (json.NextMember(key)) {
        const std::string_view name = KeyText(key, buffer);
        const JsonKind kind = json.Peek();
        if (!exact && name == field && kind != JsonKind::object && kind != JsonKind::array) {
            exact = true;
            if (take) {
                text = NameValue(json);
            } else {
                json.Skip();
            }
        } else if (!exact && !nested && field.size() > name.size() && field.starts_with(name) && field[name.size()] == '.' &&
                   json.Peek() == JsonKind::object) {
            nested = FindNamedProperty(json, field.substr(name.size() + 1), take, text);
        } else {
            json.Skip();
        }
    }
    return exact || nested;
}

// The "name" of Takeout's "location" object at the cursor: a string, empty or not.
std::optional<JsonValue> LocationName(CJsonCursor& json)
{
    if (json.Peek() != JsonKind::object) return json.Skip(), std::nullopt;
    json.EnterObject();
    std::optional<JsonValue> name;
    JsonRawString key;
    while (json.NextMember(key)) {
        if (!name && key.Is("name") && json.Peek() == JsonKind::string) {
            name = ReadJsonValue(json);
        } else {
            json.Skip();
        }
    }
    return name;
}

// What a key of the properties gives a point, told once per key: a name field (its index in
// kNameFields), Takeout's location, the icon, the voice, the time, the comment, or nothing.
enum class PropertyRole { name, location, icon, voice, time, comment, none };

struct KeyRole {
    PropertyRole role = PropertyRole::none;
    std::size_t nameField = 0;
};

KeyRole RoleOfKey(std::string_view key)
{
    // The keys as IsFieldKey takes them: blanks around and ASCII letter case aside.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!key.empty() && blank(key.front())) key.remove_prefix(1);
    while (!key.empty() && blank(key.back())) key.remove_suffix(1);
    for (std::size_t k = 0; k < kNameFields.size(); ++k)
        if (key.size() == kNameFields[k].size() && SameIgnoringAsciiCase(key, kNameFields[k])) return {PropertyRole::name, k};
    constexpr std::array<std::pair<std::string_view, PropertyRole>, 5> kOthers = {{
        {"location", PropertyRole::location},
        {"icon", PropertyRole::icon},
        {"voice", PropertyRole::voice},
        {"time", PropertyRole::time},
        {"comment", PropertyRole::comment},
    }};
    for (const auto& [field, role] : kOthers)
        if (key.size() == field.size() && SameIgnoringAsciiCase(key, field)) return {role, 0};
    return {};
}

// The fields of the properties at the cursor (an object; anything else is no properties): each
// key looked at once, in the order of the file, the first key of each field taken.
FeatureFields ReadFields(CJsonCursor& json, const std::string& nameField)
{
    FeatureFields fields;
    if (!nameField.empty()) {
        // The named field alone, found by the same walk that tells whether it is there.
        CJsonCursor ahead = json;
        fields.nameFieldThere = FindNamedProperty(ahead, nameField, true, fields.name);
    }
    if (json.Peek() != JsonKind::object) {
        json.Skip();
        return fields;
    }
    json.EnterObject();
    std::array<std::optional<JsonValue>, kNameFields.size()> named;
    std::bitset<kNameFields.size()> seen;
    bool locationSeen = false;
    std::optional<JsonValue> location;
    bool iconSeen = false, voiceSeen = false, timeSeen = false;
    JsonRawString key;
    std::string buffer;
    while (json.NextMember(key)) {
        const std::string_view name = KeyText(key, buffer);
        const KeyRole role = RoleOfKey(name);
        if (nameField.empty() && role.role == PropertyRole::name) {
            if (name == "name" && json.Peek() == JsonKind::string) fields.nameIsString = true;
            if (!seen[role.nameField]) {
                seen[role.nameField] = true;
                named[role.nameField] = NameValue(json);
                continue;
            }
        } else if (nameField.empty() && role.role == PropertyRole::location && !locationSeen) {
            locationSeen = true;
            location = LocationName(json);
            continue;
        } else if (role.role == PropertyRole::icon && !iconSeen) {
            iconSeen = true;
            fields.icon = ReadJsonValue(json);
            continue;
        } else if (role.role == PropertyRole::voice && !voiceSeen) {
            voiceSeen = true;
            fields.voice = ReadJsonValue(json);
            continue;
        } else if (role.role == PropertyRole::time && !timeSeen) {
            timeSeen = true;
            fields.time = ReadJsonValue(json);
            continue;
        } else if (role.role == PropertyRole::comment) {
            fields.comment = true;
        }
        json.Skip();
    }
    if (nameField.empty()) {
        for (const std::optional<JsonValue>& value : named)
            if (value) return fields.name = value, fields;
        fields.name = location;
    }
    return fields;
}

// Where a position is in the document, for its point's origin and the messages:
// "features[3] geometries[1] coordinates[4]".
struct Origin {
    std::size_t feature = 0;
    bool inCollection = false;  // features[N], else `root`
    std::string_view root;      // "Feature", or a bare geometry's type
    std::vector<std::size_t> geometries; // the indexes in the GeometryCollections around it
    std::optional<std::size_t> part;     // of a MultiLineString
    std::optional<std::size_t> position; // of a MultiPoint or a line

    std::string Text() const
    {
        std::string text = inCollection ? "features[" + std::to_string(feature) + "]" : std::string(root);
        for (const std::size_t g : geometries) text += " geometries[" + std::to_string(g) + "]";
        if (part) text += " coordinates[" + std::to_string(*part) + "]" + (position ? "[" + std::to_string(*position) + "]" : "");
        else if (position) text += " coordinates[" + std::to_string(*position) + "]";
        return text;
    }
};

// The feature being read: where its members are, and what is known of its properties.
struct FeatureState {
    std::optional<CJsonCursor> start;      // just inside the feature's object, to look ahead from
    std::optional<CJsonCursor> properties; // at the properties passed before they were needed
    bool fieldsKnown = false;
    FeatureFields fields;
    bool typeSeen = false;
    bool propertiesSeen = false;
    bool geometrySeen = false;
    bool located = false;        // a geometry that is not null
    std::size_t firstPath = 0;   // the paths of its lines begin here

    // For the next feature, clearing its fields only when they were read (most are not).
    void Reset()
    {
        start.reset();
        properties.reset();
        if (fieldsKnown) fields = FeatureFields{};
        fieldsKnown = typeSeen = propertiesSeen = geometrySeen = located = false;
        firstPath = 0;
    }
};

struct GeometryState {
    GeometryKind type = GeometryKind::none; // known from its member, or looked ahead for
    bool typeSeen = false;
    bool coordinatesSeen = false;
    bool geometriesSeen = false;
};

class CGeoJsonWalk {
public:
    CGeoJsonWalk(CJsonCursor& json, const ITimeZone& zone, const PointReadOptions& options, bool linePoints, PointList& list)
        : json(json), zone(zone), nameField(options.nameField), fileName(options.fileName), linePoints(linePoints),
          list(list), keeper(options.keeping, list), keepingLimit(options.keeping.limit)
    {
    }

    std::optional<std::string> problem;

    // False on a fault of the JSON (in the cursor) or of the GeoJSON (`problem`).
    bool Document()
    {
        if (json.Peek() != JsonKind::object)
            return json.Fault() == JsonFault::none && Fail("GeoJSON ではありません: 最上位が JSON のオブジェクトではありません");
        json.EnterObject();
        const CJsonCursor start = json;
        enum class Root { unknown, collection, feature, geometry } root = Root::unknown;
        bool typeSeen = false;
        bool featuresSeen = false;
        FeatureState feature;
        feature.start = start;
        GeometryState geometry;
        JsonRawString key;
        std::string buffer;
        const auto setRoot = [&](const JsonRawString& type) {
            const std::string decoded = type.Decoded();
            if (decoded == "FeatureCollection") return root = Root::collection, true;
            if (decoded == "Feature") {
                origin.root = "Feature";
                return root = Root::feature, true;
            }
            geometry.type = GeometryOf(decoded);
            if (geometry.type == GeometryKind::none)
                return Fail("GeoJSON ではありません: type が FeatureCollection、Feature、ジオメトリのどれでもありません: " + ShownString(type));
            origin.root = GeometryName(geometry.type);
            return root = Root::geometry, true;
        };
        while (json.NextMember(key)) {
            const std::string_view name = KeyText(key, buffer);
            if (name == "type") {
                if (typeSeen) return Repeated("最上位のオブジェクト", "type");
                typeSeen = true;
                if (json.Peek() != JsonKind::string) return json.Skip() && Fail("GeoJSON ではありません: 最上位のオブジェクトに type の文字列がありません");
                JsonRawString type;
                if (!json.String(type)) return false;
                if (root == Root::unknown && !setRoot(type)) return false;
                continue;
            }
            const bool meaningful = name == "features" || name == "properties" || name == "geometry" ||
                                    name == "coordinates" || name == "geometries";
            if (meaningful && root == Root::unknown) {
                // The type comes after: found ahead, so that this member is read in one pass.
                JsonRawString type;
                if (CJsonCursor ahead = json; FindAheadString(ahead, "type", type) && !setRoot(type)) return false;
            }
            if (root == Root::collection && name == "features") {
                if (featuresSeen) return Repeated("FeatureCollection", "features");
                featuresSeen = true;
                if (!Features()) return false;
            } else if (root == Root::feature && (name == "properties" || name == "geometry")) {
                if (!FeatureMember(name, feature)) return false;
            } else if (root == Root::geometry && (name == "coordinates" || name == "geometries")) {
                if (!GeometryMember(name, geometry)) return false;
            } else if (!json.Skip()) {
                return false;
            }
        }
        if (json.Fault() != JsonFault::none) return false;
        switch (root) {
        case Root::unknown: return Fail("GeoJSON ではありません: 最上位のオブジェクトに type の文字列がありません");
        case Root::collection:
            if (!featuresSeen) return Fail("FeatureCollection に features の配列がありません");
            break;
        case Root::feature:
            feature.typeSeen = true;
            if (!EndFeature(feature)) return false;
            break;
        case Root::geometry:
            geometry.typeSeen = true;
            if (!EndGeometry(geometry)) return false;
            break;
        }
        return true;
    }

    // The points of the lines after the others, the warnings; the refusal of a --name-field no
    // feature has.
    std::optional<ReadFailure> Finish(std::string_view bytes)
    {
        for (Point& p : linePointList) list.points.push_back(std::move(p));
        linePointList.clear();
        if (!nameField.empty() && !nameFieldFound)
            return MissingNameField(nameField, GeoJsonPropertyKeys(bytes), NameFieldPlace::property);
        WarnOfUnlocated();
        if (unnamed > 0) list.warnings.push_back(UnnamedPointsWarning(unnamed, firstUnnamed));
        badIcons.Warn(list);
        const bool points = !list.points.empty() || list.unkeptPoints > 0 || list.unkeptOutside > 0;
        if (points && list.skippedAreas > 0)
            list.warnings.push_back({-1, "geometry", 0,
                                     "面 (Polygon、MultiPolygon) " + std::to_string(list.skippedAreas) +
                                         " 個は地点ではないため書き込みません"});
        return std::nullopt;
    }

private:
    bool Fail(std::string text)
    {
        problem = std::move(text);
        return false;
    }

    bool Repeated(const std::string& where, std::string_view key)
    {
        return Fail(where + " に " + std::string(key) + " が 2 つあります");
    }

    // Of the members after the one whose value the cursor is at: the string value of `key`.
    static bool FindAheadString(CJsonCursor& ahead, std::string_view key, JsonRawString& value)
    {
        if (!ahead.Skip()) return false;
        JsonRawString name;
        while (ahead.NextMember(name)) {
            if (name.Is(key)) return ahead.Peek() == JsonKind::string && ahead.String(value);
            if (!ahead.Skip()) return false;
        }
        return false;
    }

    bool Features()
    {
        if (json.Peek() != JsonKind::array) return json.Skip() && Fail("FeatureCollection に features の配列がありません");
        json.EnterArray();
        origin.inCollection = true;
        for (std::size_t k = 0; json.NextElement(); ++k) {
            origin.feature = k;
            if (!Feature()) return false;
        }
        origin.inCollection = false;
        return json.Fault() == JsonFault::none;
    }

    bool Feature()
    {
        if (json.Peek() != JsonKind::object) {
            std::string_view raw;
            return json.Skip(raw) && Fail(origin.Text() + " がオブジェクトではありません: " + JsonShown(raw));
        }
        json.EnterObject();
        // The features of a collection follow one another: one state serves them all.
        FeatureState& feature = collectionFeature;
        feature.Reset();
        feature.start = json;
        JsonRawString key;
        std::string buffer;
        while (json.NextMember(key)) {
            const std::string_view name = KeyText(key, buffer);
            if (name == "type") {
                if (feature.typeSeen) return Repeated(origin.Text(), "type");
                feature.typeSeen = true;
                if (json.Peek() == JsonKind::string) {
                    JsonRawString type;
                    if (!json.String(type)) return false;
                    if (!type.Is("Feature")) return Fail(origin.Text() + " の type が Feature ではありません: " + ShownString(type));
                } else {
                    std::string_view raw;
                    if (!json.Skip(raw)) return false;
                    return Fail(origin.Text() + " の type が Feature ではありません: " + JsonShown(raw));
                }
            } else if (name == "properties" || name == "geometry") {
                if (!FeatureMember(name, feature)) return false;
            } else if (!json.Skip()) {
                return false;
            }
        }
        return json.Fault() == JsonFault::none && EndFeature(feature);
    }

    bool FeatureMember(std::string_view name, FeatureState& feature)
    {
        if (name == "properties") {
            if (feature.propertiesSeen) return Repeated(origin.Text(), "properties");
            feature.propertiesSeen = true;
            if (feature.fieldsKnown) return json.Skip(); // read when a point of the feature was kept
            // While the points kept are fewer than the keeping's limit, the next is most likely
            // kept too: its properties are read as they come rather than passed and read again.
            if (!feature.geometrySeen && list.points.size() + linePointList.size() < keepingLimit) {
                feature.fields = ReadFields(json, nameField);
                feature.fieldsKnown = true;
                return json.Fault() == JsonFault::none;
            }
            feature.properties = json; // to be read when a point of the feature is kept
            return json.Skip();
        }
        if (feature.geometrySeen) return Repeated(origin.Text(), "geometry");
        feature.geometrySeen = true;
        if (json.Peek() == JsonKind::null) return json.Skip();
        feature.located = true;
        current = &feature;
        feature.firstPath = list.paths.size();
        const bool read = Geometry();
        current = nullptr;
        return read;
    }

    bool EndFeature(FeatureState& feature)
    {
        if (!feature.typeSeen) return Fail(origin.Text() + " の type が Feature ではありません: (なし)");
        if (!feature.located) Unlocated(origin.Text());
        if (!nameField.empty() && !nameFieldFound) {
            if (feature.fieldsKnown) {
                nameFieldFound = feature.fields.nameFieldThere;
            } else if (feature.properties) {
                std::optional<JsonValue> ignored;
                CJsonCursor properties = *feature.properties;
                nameFieldFound = FindNamedProperty(properties, nameField, false, ignored);
            }
        }
        // Its lines take its name, for the names of their points.
        if (feature.fieldsKnown && feature.fields.name && feature.firstPath < list.paths.size()) {
            const std::string name = feature.fields.name->NameText().value_or("");
            for (std::size_t k = feature.firstPath; k < list.paths.size(); ++k) list.paths[k].name = name;
        }
        return true;
    }

    // The properties of the feature being read, read at its first point kept: from where they
    // were passed, or found ahead among the members after the geometry.
    const FeatureFields& Fields()
    {
        static const FeatureFields kNone;
        if (!current) return kNone; // a bare geometry has no properties
        FeatureState& feature = *current;
        if (feature.fieldsKnown) return feature.fields;
        feature.fieldsKnown = true;
        if (feature.properties) {
            CJsonCursor properties = *feature.properties;
            feature.fields = ReadFields(properties, nameField);
            return feature.fields;
        }
        // A fault ahead is left for the reading itself to meet and tell.
        CJsonCursor ahead = *feature.start;
        JsonRawString key;
        while (ahead.NextMember(key)) {
            if (key.Is("properties")) {
                feature.fields = ReadFields(ahead, nameField);
                break;
            }
            if (!ahead.Skip()) break;
        }
        return feature.fields;
    }

    bool Geometry()
    {
        if (json.Peek() != JsonKind::object) {
            std::string_view raw;
            return json.Skip(raw) && Fail(origin.Text() + " の geometry がオブジェクトではありません: " + JsonShown(raw));
        }
        json.EnterObject();
        GeometryState geometry;
        JsonRawString key;
        std::string buffer;
        while (json.NextMember(key)) {
            const std::string_view name = KeyText(key, buffer);
            if (name == "type") {
                if (geometry.typeSeen) return Repeated(origin.Text() + " の geometry", "type");
                geometry.typeSeen = true;
                if (!GeometryType(json, geometry)) return false;
            } else if (name == "coordinates" || name == "geometries") {
                if (!geometry.typeSeen) {
                    // geojson.io and others write the coordinates first: the type is found ahead.
                    CJsonCursor ahead = json;
                    if (ahead.Skip()) {
                        JsonRawString other;
                        while (ahead.NextMember(other)) {
                            if (other.Is("type")) {
                                if (!GeometryType(ahead, geometry)) return false;
                                break;
                            }
                            if (!ahead.Skip()) break;
                        }
                    }
                }
                if (!GeometryMember(name, geometry)) return false;
            } else if (!json.Skip()) {
                return false;
            }
        }
        return json.Fault() == JsonFault::none && EndGeometry(geometry);
    }

    // The type at the cursor of a geometry's member "type".
    bool GeometryType(CJsonCursor& cursor, GeometryState& geometry)
    {
        std::string_view raw;
        if (cursor.Peek() == JsonKind::string) {
            JsonRawString type;
            if (!cursor.String(type)) return false;
            geometry.type = type.escaped ? GeometryOf(type.Decoded()) : GeometryOf(type.raw);
            if (geometry.type != GeometryKind::none) return true;
            raw = type.raw;
            return Fail(origin.Text() + " の geometry の type が GeoJSON のジオメトリではありません: " + ShownString(type));
        }
        if (!cursor.Skip(raw)) return false;
        return Fail(origin.Text() + " の geometry の type が GeoJSON のジオメトリではありません: " + JsonShown(raw));
    }

    bool GeometryMember(std::string_view name, GeometryState& geometry)
    {
        const bool collection = name == "geometries";
        bool& seen = collection ? geometry.geometriesSeen : geometry.coordinatesSeen;
        if (seen) return Repeated(origin.Text() + " の geometry", name);
        seen = true;
        // Of no use to the geometry's type, or its type unknown (refused at its end).
        if (geometry.type == GeometryKind::none || collection != (geometry.type == GeometryKind::collection)) return json.Skip();
        if (json.Peek() != JsonKind::array) {
            if (!json.Skip()) return false;
            return Fail(origin.Text() + " の " + std::string(GeometryName(geometry.type)) + " に " + std::string(name) +
                        " の配列がありません");
        }
        return collection ? Geometries() : Coordinates(geometry.type);
    }

    bool EndGeometry(const GeometryState& geometry)
    {
        if (geometry.type == GeometryKind::none) return Fail(origin.Text() + " の geometry の type が GeoJSON のジオメトリではありません: (なし)");
        if (geometry.type == GeometryKind::collection ? !geometry.geometriesSeen : !geometry.coordinatesSeen) {
            const std::string_view member = geometry.type == GeometryKind::collection ? "geometries" : "coordinates";
            return Fail(origin.Text() + " の " + std::string(GeometryName(geometry.type)) + " に " + std::string(member) +
                        " の配列がありません");
        }
        return true;
    }

    bool Geometries()
    {
        json.EnterArray();
        origin.geometries.push_back(0);
        for (std::size_t k = 0; json.NextElement(); ++k) {
            origin.geometries.back() = k;
            if (!Geometry()) return false;
        }
        origin.geometries.pop_back();
        return json.Fault() == JsonFault::none;
    }

    // The coordinates array at the cursor, of a geometry of this type.
    bool Coordinates(GeometryKind type)
    {
        switch (type) {
        case GeometryKind::point: return Position(true, -1, 0);
        case GeometryKind::multiPoint: return Positions();
        case GeometryKind::lineString: {
            int path = -1;
            return Line(path);
        }
        case GeometryKind::multiLineString: {
            // The parts are one line, numbered on across them, so that no two points share a name.
            int path = -1;
            json.EnterArray();
            for (std::size_t k = 0; json.NextElement(); ++k) {
                origin.part = k;
                if (!Line(path)) return false;
            }
            origin.part.reset();
            return json.Fault() == JsonFault::none;
        }
        case GeometryKind::polygon: ++list.skippedAreas; return json.Skip();
        case GeometryKind::multiPolygon:
            json.EnterArray();
            while (json.NextElement()) {
                ++list.skippedAreas;
                if (!json.Skip()) return false;
            }
            return json.Fault() == JsonFault::none;
        case GeometryKind::collection:
        case GeometryKind::none: break;
        }
        return json.Skip();
    }

    bool Positions()
    {
        json.EnterArray();
        for (std::size_t k = 0; json.NextElement(); ++k) {
            origin.position = k;
            if (!Position(false, -1, 0)) return false;
        }
        origin.position.reset();
        return json.Fault() == JsonFault::none;
    }

    // A line, or a part of one: counted, its positions read as points of the path `path` when
    // asked (a new path when it is -1), else passed.
    bool Line(int& path)
    {
        if (!linePoints) {
            ++list.skippedLines;
            return json.Skip();
        }
        if (json.Peek() != JsonKind::array) {
            std::string_view raw;
            return json.Skip(raw) && Fail(origin.Text() + ": 線の座標は [[経度, 緯度], ...] で書いてください: " + JsonShown(raw));
        }
        if (path < 0) {
            path = static_cast<int>(list.paths.size());
            list.paths.push_back({PathKind::line, {}, 0});
        }
        int& number = list.paths[static_cast<std::size_t>(path)].pointCount;
        json.EnterArray();
        for (std::size_t k = 0; json.NextElement(); ++k) {
            origin.position = k;
            ++number;
            if (!Position(false, path, number)) return false;
        }
        origin.position.reset();
        return json.Fault() == JsonFault::none;
    }

    // The position at the cursor, [lon, lat, ...]: of a Point (`single`), or the `number`th of
    // the line `path`, or of a MultiPoint.
    bool Position(bool single, int path, int number)
    {
        const std::size_t start = json.Offset();
        if (json.Peek() != JsonKind::array) {
            std::string_view raw;
            return json.Skip(raw) && Fail(origin.Text() + ": 座標は [経度, 緯度] で書いてください: " + JsonShown(raw));
        }
        json.EnterArray();
        JsonCoordinate lon;
        JsonCoordinate lat;
        std::size_t count = 0;
        for (; json.NextElement(); ++count) {
            if (!(count == 0 ? ReadJsonCoordinate(json, lon) : count == 1 ? ReadJsonCoordinate(json, lat) : json.Skip())) return false;
        }
        if (json.Fault() != JsonFault::none) return false;
        if (count < 2) {
            const std::string_view text = json.Text().substr(start, json.Offset() - start);
            return Fail(origin.Text() + ": 座標は [経度, 緯度] で書いてください: " + JsonShown(text.substr(text.find('['))));
        }
        // The keeper is asked of a point that has its position only, made once for all of them.
        Point& asked = positionOnly;
        if (auto wrong = SetJsonPosition(asked, lat, lon)) return Fail(origin.Text() + ": " + *wrong);
        // Google Takeout gives the saved places it cannot locate as [0,0] with a comment.
        if (single && asked.latitude == 0.0 && asked.longitude == 0.0 && Fields().comment) {
            Unlocated(origin.Text());
            return true;
        }
        asked.path = path;
        asked.pathNumber = path >= 0 ? number : 0;
        if (path < 0) ++pointsRead;
        if (!keeper.Keeps(asked)) return true;
        Point point;
        point.latitude = asked.latitude;
        point.longitude = asked.longitude;
        point.path = asked.path;
        point.pathNumber = asked.pathNumber;
        point.origin = origin.Text();
        if (path >= 0) {
            Fields(); // the feature's name names the line, and so its points
            linePointList.push_back(std::move(point));
            return true;
        }
        return Keep(std::move(point));
    }

    // A point kept, read whole from its feature's properties.
    bool Keep(Point point)
    {
        const FeatureFields& fields = Fields();
        if (fields.name) point.name = fields.name->NameText().value_or("");
        // "name": "" is how the GeoJSON writer writes a point without a name: it stays so.
        if (point.name.empty() && !(nameField.empty() && fields.nameIsString)) {
            point.name = UnnamedPointName(fileName, pointsRead); // by its place among them all, kept or not
            if (unnamed++ == 0) firstUnnamed = point.name;
        }
        std::string buffer;
        if (const auto icon = fields.icon ? fields.icon->FieldText(buffer) : std::nullopt; icon && !SetMapIcon(point, *icon))
            badIcons.Count(point, *icon);
        std::optional<std::string> wrong;
        if (const auto voice = fields.voice ? fields.voice->FieldText(buffer) : std::nullopt) wrong = SetMapVoice(point, *voice);
        if (const auto time = fields.time ? fields.time->FieldText(buffer) : std::nullopt; !wrong && time)
            wrong = SetMapTime(point, *time, zone);
        if (wrong) return Fail(point.origin + ": " + *wrong);
        list.points.push_back(std::move(point));
        return true;
    }

    void Unlocated(std::string where)
    {
        if (unlocatedCount++ < kNamedUnlocated) unlocated.push_back(std::move(where));
    }

    // "位置のない場所 4 件を読み飛ばします (...): features[1]、features[3]、features[5] ほか"
    void WarnOfUnlocated()
    {
        if (unlocatedCount == 0) return;
        std::string message = "位置のない場所 " + std::to_string(unlocatedCount) +
                              " 件を読み飛ばします (geometry が null、または座標 [0,0] で Comment のあるもの): ";
        for (std::size_t k = 0; k < unlocated.size(); ++k) message += (k ? "、" : "") + unlocated[k];
        if (unlocatedCount > kNamedUnlocated) message += " ほか";
        list.warnings.push_back({-1, "location", 0, message});
    }

    CJsonCursor& json;
    const ITimeZone& zone;
    const std::string& nameField;
    const std::string& fileName;
    bool linePoints;
    PointList& list;
    CPointKeeper keeper;
    std::size_t keepingLimit;
    Origin origin;
    FeatureState* current = nullptr; // the feature whose geometry is being read
    FeatureState collectionFeature;  // the one of a collection being read
    Point positionOnly;
    std::vector<Point> linePointList;
    bool nameFieldFound = false;
    std::size_t unlocatedCount = 0;
    std::vector<std::string> unlocated; // the first few
    std::size_t pointsRead = 0; // not on lines, kept or not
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
    CJsonCursor json(bytes);
    CGeoJsonWalk walk(json, zone, options, linePoints, list);
    const bool walked = walk.Document();
    if (auto failure = JsonWalkFailure(json, walked, walk.problem)) return failure;
    return walk.Finish(bytes);
}

namespace {

// The keys of properties, in the order they first come, each once, up to kMaxListedKeys.
class CPropertyKeys {
public:
    std::vector<std::string> keys;

    // The properties at the cursor; keys of the objects inside as "a.b".
    bool Collect(CJsonCursor& json, const std::string& prefix = {})
    {
        if (json.Peek() != JsonKind::object) return json.Skip();
        json.EnterObject();
        JsonRawString key;
        while (json.NextMember(key)) {
            const std::string name = prefix + key.Decoded();
            if (name.empty()) { // no field: --name-field empty means the usual ones
                if (!json.Skip()) return false;
                continue;
            }
            if (json.Peek() == JsonKind::object) {
                if (!Collect(json, name + ".")) return false;
                continue;
            }
            if (json.Peek() != JsonKind::array && keys.size() < kMaxListedKeys && seen.insert(name).second) keys.push_back(name);
            if (!json.Skip()) return false;
        }
        return json.Fault() == JsonFault::none;
    }

private:
    std::unordered_set<std::string> seen;
};

// The properties of the feature object at the cursor.
bool FeatureKeys(CJsonCursor& json, CPropertyKeys& keys)
{
    if (json.Peek() != JsonKind::object) return json.Skip();
    json.EnterObject();
    JsonRawString key;
    while (json.NextMember(key))
        if (!(key.Is("properties") ? keys.Collect(json) : json.Skip())) return false;
    return json.Fault() == JsonFault::none;
}

} // namespace

std::optional<std::vector<std::string>> GeoJsonPropertyKeys(std::string_view bytes)
{
    CJsonCursor json(bytes);
    CPropertyKeys keys;
    if (json.Peek() != JsonKind::object) return json.Skip() && json.Finish() ? std::optional(keys.keys) : std::nullopt;
    json.EnterObject();
    // A collection's features, or the document's own properties when it is a feature, as the
    // reader reads them: whichever the type says, wherever it comes.
    std::optional<bool> collection;
    CPropertyKeys own;
    JsonRawString key;
    while (json.NextMember(key)) {
        bool read = true;
        if (key.Is("features") && json.Peek() == JsonKind::array) {
            json.EnterArray();
            while (json.NextElement() && (read = FeatureKeys(json, keys))) {}
            read = read && json.Fault() == JsonFault::none;
        } else if (key.Is("properties")) {
            read = own.Collect(json);
        } else if (key.Is("type") && json.Peek() == JsonKind::string && !collection) {
            JsonRawString type;
            read = json.String(type);
            if (type.Is("FeatureCollection")) collection = true;
            if (type.Is("Feature")) collection = false;
        } else {
            read = json.Skip();
        }
        if (!read) return std::nullopt;
    }
    if (!json.Finish()) return std::nullopt;
    if (!collection) return std::vector<std::string>{};
    return *collection ? keys.keys : own.keys;
}

bool LooksLikeGeoJson(std::string_view bytes)
{
    // The root's own type, as the reader takes it: the members before it passed (checked, so
    // that a JSON broken before it is no GeoJSON), none after it read.
    CJsonCursor json(bytes);
    if (json.Peek() != JsonKind::object) return false;
    json.EnterObject();
    JsonRawString key;
    while (json.NextMember(key)) {
        if (key.Is("type")) {
            JsonRawString type;
            return json.Peek() == JsonKind::string && json.String(type) && IsGeoJsonType(type.Decoded(32));
        }
        if (!json.Skip()) return false;
    }
    return false;
}

} // namespace tavrik
