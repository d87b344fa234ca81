/*
 * Turns the named nodes of an OpenStreetMap XML document into points while the parser reports its
 * elements. The handler steers by nesting depth: the root is 1, nodes, ways and relations are 2,
 * and a node's tags are 3. A node is gathered in three steps, its attributes at the start, its
 * names from the tags and the decision at its end, because the names are known only then. What
 * becomes no point is merely counted, and Finish words those counts as one warning once the whole
 * document has been read.
 */
#include "core/formats/osm/osm_reader.h"

#include <string>

#include "core/formats/map_point.h"
#include "core/formats/xml_encoding.h"
#include "core/formats/xml_text.h"
#include "core/text/count_text.h"

namespace tavrik {

namespace {

class COsmHandler final : public IXmlHandler {
public:
    COsmHandler(const PointKeeping& keeping, PointList& list) : list(list), keeper(keeping, list) {}

    std::optional<std::string> problem;

    bool StartElement(const XmlName& name, std::span<const XmlAttribute> attributes, const IXmlLocation& where) override
    {
        ++depth;
        if (depth == 1) {
            if (name.local != "osm" || !name.space.empty())
                return Fail(where, "ルート要素が <osm> ではありません: <" + std::string(name.local) + ">");
            return true;
        }
        // Elements of other namespaces and deeper ones are passed over, but only after the depth
        // was raised, since EndElement lowers it for every element.
        if (!name.space.empty() || depth > 3) return true;
        if (depth == 2) {
            if (name.local == "node") StartNode(attributes, where);
            else if (name.local == "way") ++ways;
            else if (name.local == "relation") ++relations;
            return true;
        }
        if (inNode && name.local == "tag") TakeTag(attributes);
        return true;
    }

    bool EndElement(const XmlName&, const IXmlLocation& where) override
    {
        // The comparison sees the depth before it is lowered, so it holds for the closing node at
        // 2 and not for its tags at 3. Ways and relations close at 2 as well, which is why inNode
        // is asked too.
        if (depth-- == 2 && inNode) {
            inNode = false;
            return EndNode(where);
        }
        return true;
    }

    bool Text(std::string_view) override { return true; }

    void Finish()
    {
        std::string parts;
        // Counts of zero are left out and the rest joined: 3 ways and 1 relation give "ウェイ 3
        // 本、リレーション 1 個".
        const auto add = [&](std::size_t count, const char* what, const char* unit) {
            if (count > 0) parts += (parts.empty() ? "" : "、") + std::string(what) + " " + CountText(count) + " " + unit;
        };
        add(unnamedNodes, "名前のないノード", "個");
        add(unplacedNodes, "座標のないノード", "個");
        add(ways, "ウェイ", "本");
        add(relations, "リレーション", "個");
        // In the words of the Overpass JSON reader's warning, the same data's other form.
        if (!parts.empty())
            list.warnings.push_back({-1, "elements", 0, parts + "は地点ではないため書き込みません (地点にするのは名前のあるノードです)"});
    }

private:
    bool Fail(const IXmlLocation& where, std::string message)
    {
        problem = std::to_string(where.Line()) + " 行目: " + std::move(message);
        return false;
    }

    void StartNode(std::span<const XmlAttribute> attributes, const IXmlLocation& where)
    {
        inNode = true;
        // Nodes without a name are numbered too, so the number in a point's origin is its place
        // among all the nodes read, not among the points.
        ++nodeCount;
        nodeLine = where.Line();
        hasLat = hasLon = false;
        for (const XmlAttribute& a : attributes) {
            if (!a.name.space.empty()) continue;
            if (a.name.local == "lat") lat = a.value, hasLat = true;
            if (a.name.local == "lon") lon = a.value, hasLon = true;
        }
        name.Clear();
        japaneseName.Clear();
    }

    void TakeTag(std::span<const XmlAttribute> attributes)
    {
        std::string_view key;
        std::string_view value;
        for (const XmlAttribute& a : attributes) {
            if (!a.name.space.empty()) continue;
            if (a.name.local == "k") key = a.value;
            if (a.name.local == "v") value = a.value;
        }
        // Clearing first makes the last of several equal tags win instead of running their values
        // together.
        if (key == kOsmJapaneseNameTag) japaneseName.Clear(), japaneseName.Append(value);
        else if (key == kOsmNameTag) name.Clear(), name.Append(value);
    }

    // A node with a name is a point: its position first, then for the keeper the rest.
    bool EndNode(const IXmlLocation& where)
    {
        // An empty Japanese name counts as none. The name is tested before the position, so a
        // nameless node is counted once, as unnamed, and bad coordinates on it do not fail the
        // read.
        const std::string& pointName = japaneseName.Text().empty() ? name.Text() : japaneseName.Text();
        if (pointName.empty()) {
            ++unnamedNodes;
            return true;
        }
        const auto origin = [&] { return "<node> " + std::to_string(nodeCount) + " (" + std::to_string(nodeLine) + " 行目)"; };
        // A node of an editor's history or of a change, deleted: it has no position.
        if (!hasLat && !hasLon) {
            ++unplacedNodes;
            return true;
        }
        if (!hasLat || !hasLon) return Fail(where, origin() + " に lat と lon の属性がありません");
        Point point;
        if (const auto bad = SetMapPosition(point, lat, lon)) return Fail(where, origin() + ": " + *bad);
        // The keeper is asked with only the position set; a point it turns down costs no name or
        // origin text.
        if (!keeper.Keeps(point)) return true;
        point.name = pointName;
        point.origin = origin();
        list.points.push_back(std::move(point));
        return true;
    }

    PointList& list;
    CPointKeeper keeper;
    int depth = 0;
    bool inNode = false;
    std::size_t nodeCount = 0;
    int nodeLine = 0;
    // These two texts may still hold an earlier node's values; they count only while hasLat and
    // hasLon are set, which StartNode resets for each node.
    std::string lat;
    std::string lon;
    bool hasLat = false;
    bool hasLon = false;
    CFieldText name;
    CFieldText japaneseName;
    std::size_t unnamedNodes = 0;
    std::size_t unplacedNodes = 0; // named, without lat and lon
    std::size_t ways = 0;
    std::size_t relations = 0;
};

} // namespace

std::optional<ReadFailure> COsmReader::Read(std::string_view bytes, PointList& list)
{
    list = PointList{};
    list.source = PointFormat::osm;
    list.datum = Datum::wgs84;
    COsmHandler handler(keeping, list);
    // A failed parse returns before Finish, so no warning is made from the counts of a half-read
    // document.
    if (auto problem = ParseMapDocument(parser, bytes, handler, handler.problem)) return problem;
    handler.Finish();
    return std::nullopt;
}

} // namespace tavrik
