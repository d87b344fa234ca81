/*
 * Turns Overpass JSON into a PointList by walking the bytes with a JSON cursor, and offers two
 * smaller walks of the same format, one listing tag keys and one testing for an elements array.
 * Read resets the list, runs Document, lets JsonWalkFailure judge the outcome, and calls Finish
 * only when there was no failure. Control goes down from Document through Elements and ReadElement
 * to Node, where points are appended. These return false both for a cursor fault and for a refusal
 * stored in problem. What they count or note on the way becomes warnings, or a refusal, in Finish.
 */
#include "core/formats/osm/overpass_reader.h"

#include <unordered_set>
#include <utility>

#include "core/formats/json/json_cursor.h"
#include "core/formats/json/json_fields.h"
#include "core/formats/point_keeping.h"
#include "core/text/count_text.h"
#include "core/text/text_escape.h"

namespace tavrik {

namespace {

// The tags a node's name comes from, the first there and not empty.
constexpr std::string_view kJapaneseNameTag = "name:ja";
constexpr std::string_view kNameTag = "name";

// A remark of the server is a line; one longer is cut there.
constexpr std::size_t kShownRemarkCharacters = 200;

enum class ElementKind { node, way, relation, other };

// What an element holds, as far as it was read.
struct Element {
    ElementKind kind = ElementKind::other;
    std::string_view id; // the number as written
    std::optional<JsonCoordinate> lat;
    std::optional<JsonCoordinate> lon;
    std::optional<CJsonCursor> tags; // at the tags, passed
    bool repeated = false;           // a member it is read by came twice
};

// The name of the node whose tags are at the cursor, not yet decoded: name:ja, else name, or
// the tag `field` names. `fieldThere` when that tag is there, whatever its value.
std::optional<JsonRawString> NameOfTags(CJsonCursor& tags, const std::string& field, bool& fieldThere)
{
    // Tags that are not an object give no name; the node is then counted as unnamed, not refused.
    if (tags.Peek() != JsonKind::object) return tags.Skip(), std::nullopt;
    tags.EnterObject();
    std::optional<JsonRawString> japanese;
    std::optional<JsonRawString> plain;
    JsonRawString key;
    std::string buffer;
    while (tags.NextMember(key)) {
        std::string_view name = key.raw;
        // The view needs storage that outlives Decoded(), hence buffer; a key without escapes is
        // compared straight from the input.
        if (key.escaped) name = buffer = key.Decoded();
        std::optional<JsonRawString>* slot = nullptr;
        if (!field.empty()) {
            if (name == field) {
                // Only ever set, never cleared: the walk passes the same flag for every node, so
                // one node with the tag is enough for the whole file.
                fieldThere = true;
                slot = &plain;
            }
        } else if (name == kJapaneseNameTag) {
            slot = &japanese;
        } else if (name == kNameTag) {
            slot = &plain;
        }
        // The first string that is not empty wins. A filled slot sends later duplicates to Skip,
        // while an empty or non-string value leaves the slot open: {"name:ja": "", "name":
        // "Seoul"} gives "Seoul".
        if (slot && !*slot && tags.Peek() == JsonKind::string) {
            JsonRawString value;
            if (!tags.String(value)) return std::nullopt;
            if (!value.raw.empty()) *slot = value;
        } else if (!tags.Skip()) {
            return std::nullopt;
        }
    }
    return japanese ? japanese : plain;
}

class COverpassWalk {
public:
    COverpassWalk(CJsonCursor& json, const PointReadOptions& options, PointList& list)
        : json(json), nameField(options.nameField), list(list), keeper(options.keeping, list)
    {
    }

    std::optional<std::string> problem;

    bool Document()
    {
        // A cursor fault returns false with no problem text, so this message is given only when
        // the bytes could be read but have the wrong shape.
        if (json.Peek() != JsonKind::object)
            return json.Fault() == JsonFault::none && Fail("Overpass JSON ではありません: 最上位が JSON のオブジェクトではありません");
        json.EnterObject();
        bool elementsSeen = false;
        JsonRawString key;
        while (json.NextMember(key)) {
            if (key.Is("elements")) {
                if (elementsSeen) return Fail("最上位のオブジェクトに elements が 2 つあります");
                elementsSeen = true;
                if (!Elements()) return false;
            } else if (key.Is("remark") && json.Peek() == JsonKind::string) {
                JsonRawString text;
                if (!json.String(text)) return false;
                // If the remark comes more than once, the last string stays.
                remark = text.Decoded();
            } else if (!json.Skip()) {
                return false;
            }
        }
        // The loop also ends when the cursor fails, so the fault has to be ruled out before a
        // missing elements is blamed on the file's shape.
        if (json.Fault() != JsonFault::none) return false;
        if (!elementsSeen) return Fail("Overpass JSON ではありません: 最上位のオブジェクトに elements の配列がありません");
        return true;
    }

    std::optional<ReadFailure> Finish(std::string_view bytes)
    {
        // The bytes are walked a second time for their tag keys, but only on this refusal. A node
        // that has the tag with an empty value is enough to avoid it.
        if (!nameField.empty() && !nameFieldFound) return MissingNameField(nameField, OverpassTagKeys(bytes), NameFieldPlace::tag);
        if (remark) {
            std::string shown = VisibleText(*remark);
            std::size_t cut = 0;
            // Cuts by characters, not bytes: each turn passes a lead byte and then the UTF-8
            // continuation bytes (10xxxxxx) after it, so no character is split. "あ" moves cut by 3
            // and n by 1. A text of exactly 200 characters ends with cut at its size and gets no
            // "…".
            for (std::size_t n = 0; cut < shown.size() && n < kShownRemarkCharacters; ++n) {
                do ++cut;
                while (cut < shown.size() && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80);
            }
            if (cut < shown.size()) shown = shown.substr(0, cut) + "…";
            list.warnings.push_back({-1, "remark", 0, "Overpass API の注記があります (問い合わせが途中で終わったのかもしれません): " + shown});
        }
        std::string parts;
        // Kinds that did not occur are left out, and "、" goes only between parts, so parts stays
        // empty when there is nothing to warn of.
        const auto add = [&](std::size_t count, std::string_view what, std::string_view unit) {
            if (count == 0) return;
            parts += (parts.empty() ? "" : "、") + std::string(what) + " " + CountText(count) + " " + std::string(unit);
        };
        const std::string named = nameField.empty() ? "名前" : "「" + nameField + "」";
        add(unnamedNodes, named + "のないノード", "個");
        add(unplacedNodes, "座標のないノード", "個");
        add(ways, "ウェイ", "本");
        add(relations, "リレーション", "個");
        add(others, "そのほかの要素", "個");
        if (!parts.empty())
            list.warnings.push_back({-1, "elements", 0, parts + "は地点ではないため書き込みません (地点にするのは" + named + "のあるノードです)"});
        return std::nullopt;
    }

private:
    // Always false, so a caller can return it directly or put it after a condition with &&.
    bool Fail(std::string text)
    {
        problem = std::move(text);
        return false;
    }

    bool Elements()
    {
        // The value is skipped before the message is given, so broken JSON inside it counts as a
        // cursor fault and not as a wrong shape.
        if (json.Peek() != JsonKind::array)
            return json.Skip() && Fail("Overpass JSON ではありません: elements が配列ではありません");
        json.EnterArray();
        for (std::size_t k = 0; json.NextElement(); ++k)
            if (!ReadElement(k)) return false;
        return json.Fault() == JsonFault::none;
    }

    bool ReadElement(std::size_t index)
    {
        const auto where = [&] { return "elements[" + std::to_string(index) + "]"; };
        if (json.Peek() != JsonKind::object) {
            std::string_view raw;
            return json.Skip(raw) && Fail(where() + " がオブジェクトではありません: " + JsonShown(raw));
        }
        json.EnterObject();
        Element element;
        bool typeSeen = false, idSeen = false;
        JsonRawString key;
        while (json.NextMember(key)) {
            // True the first time. A second time it marks the element as repeated and returns
            // false, so the member falls through to the Skip at the end of the chain. It stands
            // last in each condition, so a type that is not a string or an id that is not a number
            // does not count as seen.
            const auto once = [&](bool& seen) { return std::exchange(seen, true) ? (element.repeated = true, false) : true; };
            if (key.Is("type") && json.Peek() == JsonKind::string && once(typeSeen)) {
                JsonRawString type;
                if (!json.String(type)) return false;
                element.kind = type.Is("node") ? ElementKind::node
                               : type.Is("way") ? ElementKind::way
                               : type.Is("relation") ? ElementKind::relation
                                                     : ElementKind::other;
            } else if (key.Is("id") && json.Peek() == JsonKind::number && once(idSeen)) {
                if (!json.Number(element.id)) return false;
            } else if (key.Is("lat") || key.Is("lon")) {
                std::optional<JsonCoordinate>& coordinate = key.Is("lat") ? element.lat : element.lon;
                // The optional shows that the member was there. A second one overwrites the first,
                // but the element is refused after its last member anyway.
                if (coordinate) element.repeated = true;
                coordinate.emplace();
                if (!ReadJsonCoordinate(json, *coordinate)) return false;
            } else if (key.Is("tags")) {
                if (element.tags) element.repeated = true;
                // Copies the cursor before the tags are skipped, so Node can go back to them. They
                // cannot be read now, as type may come after tags and only nodes need a name.
                element.tags = json;
                if (!json.Skip()) return false;
            } else if (!json.Skip()) {
                return false;
            }
        }
        if (json.Fault() != JsonFault::none) return false;
        // Where the element is, made for a point kept or a message only: "node 1926297834".
        const auto origin = [&] { return element.id.empty() ? where() : "node " + std::string(element.id); };
        // Judged only after the last member, so that the message can give the id even when it
        // follows the repeated member; without an id it says, for example, "elements[3]".
        if (element.repeated) return Fail(origin() + " に同じ項目が 2 つあります");
        // An element without a type string keeps the default kind and is counted under others.
        switch (element.kind) {
        case ElementKind::node: return Node(element, origin);
        case ElementKind::way: ++ways; break;
        case ElementKind::relation: ++relations; break;
        case ElementKind::other: ++others; break;
        }
        return true;
    }

    // Sorts a node by the first test it fails: no position, no name, a position that cannot be
    // used, not wanted by the keeper. A node with neither position nor name is therefore counted
    // once, as unplaced. Only an unusable position refuses the file.
    template <typename Origin>
    bool Node(Element& node, const Origin& origin)
    {
        std::optional<JsonRawString> name;
        // Comes before the position test, so that a node without coordinates still shows that the
        // asked tag exists.
        if (node.tags) name = NameOfTags(*node.tags, nameField, nameFieldFound);
        if (!node.lat || !node.lon) {
            ++unplacedNodes;
            return true;
        }
        if (!name) {
            ++unnamedNodes;
            return true;
        }
        // One Point is reused to ask the keeper, so a node it turns down costs neither a decoded
        // name nor an origin text.
        Point& asked = positionOnly;
        if (auto wrong = SetJsonPosition(asked, *node.lat, *node.lon)) return Fail(origin() + ": " + *wrong);
        if (!keeper.Keeps(asked)) return true;
        Point point;
        point.latitude = asked.latitude;
        point.longitude = asked.longitude;
        point.name = name->Decoded(kLongestName);
        point.origin = origin();
        list.points.push_back(std::move(point));
        return true;
    }

    CJsonCursor& json;
    // Refers into the options given to the constructor, which must outlive the walk; in Read they
    // are the reader's own member.
    const std::string& nameField;
    PointList& list;
    CPointKeeper keeper;
    Point positionOnly;
    bool nameFieldFound = false;
    std::optional<std::string> remark;
    std::size_t unnamedNodes = 0;
    std::size_t unplacedNodes = 0;
    std::size_t ways = 0;
    std::size_t relations = 0;
    std::size_t others = 0;
};

} // namespace

std::optional<ReadFailure> COverpassReader::Read(std::string_view bytes, PointList& list)
{
    // Clears what an earlier reading left. The datum has to be set before the walk, since keeping
    // a point may depend on it, as in CPathKeeping::Keeps.
    list = PointList{};
    list.source = PointFormat::overpass;
    list.datum = Datum::wgs84;
    CJsonCursor json(bytes);
    COverpassWalk walk(json, options, list);
    const bool walked = walk.Document();
    // Finish must wait for this: after a walk that broke off, its counts and the missing-tag test
    // would cover only part of the file.
    if (auto failure = JsonWalkFailure(json, walked, walk.problem)) return failure;
    return walk.Finish(bytes);
}

std::optional<std::vector<std::string>> OverpassTagKeys(std::string_view bytes)
{
    CJsonCursor json(bytes);
    std::vector<std::string> keys;
    std::unordered_set<std::string> seen;
    // Takes the cursor by value, so reading the tags does not move the caller's. At kMaxListedKeys
    // it stops collecting, but the outer walk goes on to the end to learn whether the bytes are
    // JSON.
    const auto collect = [&](CJsonCursor tags) {
        if (tags.Peek() != JsonKind::object) return;
        tags.EnterObject();
        JsonRawString key;
        while (tags.NextMember(key) && keys.size() < kMaxListedKeys) {
            std::string name = key.Decoded();
            // The set bars duplicates while the vector keeps the order in which the keys first
            // came.
            if (!name.empty() && seen.insert(name).second) keys.push_back(std::move(name));
            if (!tags.Skip()) return;
        }
    };
    // Sound JSON with another root gives an empty list, which differs from the nothing returned
    // for bytes that are not JSON.
    if (json.Peek() != JsonKind::object) return json.Skip() && json.Finish() ? std::optional(keys) : std::nullopt;
    json.EnterObject();
    JsonRawString key;
    while (json.NextMember(key)) {
        if (!key.Is("elements") || json.Peek() != JsonKind::array) {
            if (!json.Skip()) return std::nullopt;
            continue;
        }
        json.EnterArray();
        while (json.NextElement()) {
            if (json.Peek() != JsonKind::object) {
                if (!json.Skip()) return std::nullopt;
                continue;
            }
            json.EnterObject();
            bool node = false;
            std::optional<CJsonCursor> tags;
            JsonRawString member;
            while (json.NextMember(member)) {
                if (member.Is("type") && json.Peek() == JsonKind::string) {
                    JsonRawString type;
                    if (!json.String(type)) return std::nullopt;
                    node = type.Is("node");
                    continue;
                }
                // Only the place is noted here, the first one if tags repeat; whether the element
                // is a node is certain only after its last member.
                if (member.Is("tags") && !tags) tags = json;
                if (!json.Skip()) return std::nullopt;
            }
            if (node && tags) collect(*tags);
        }
    }
    // Keys gathered before a fault are dropped: the result is the list for the whole file or
    // nothing.
    if (!json.Finish()) return std::nullopt;
    return keys;
}

bool LooksLikeOverpassJson(std::string_view bytes)
{
    // The root's own "elements", as the reader takes them (the members before them come first:
    // the version, the generator and the timestamps).
    CJsonCursor json(bytes);
    if (json.Peek() != JsonKind::object) return false;
    json.EnterObject();
    JsonRawString key;
    while (json.NextMember(key)) {
        // The first elements decides, and what follows it is not read, so true does not promise
        // that the rest is sound.
        if (key.Is("elements")) return json.Peek() == JsonKind::array;
        if (!json.Skip()) return false;
    }
    return false;
}

} // namespace tavrik
