#include "core/formats/gpx/gpx_reader.h"

#include <vector>

#include "core/formats/map_point.h"
#include "core/formats/xml_encoding.h"
#include "core/formats/xml_text.h"
#include "core/points/point_fields.h"
#include "core/points/point_naming.h"

namespace tavrik {

namespace {

constexpr std::string_view kGpx10Space = "http://www.topografix.com/GPX/1/0";
constexpr std::string_view kGpx11Space = "http://www.topografix.com/GPX/1/1";

// A document that declares no namespace at all is taken as GPX too.
bool IsGpxSpace(std::string_view space) { return space == kGpx10Space || space == kGpx11Space || space.empty(); }

class CGpxHandler final : public IXmlHandler {
public:
    CGpxHandler(const ITimeZone& zone, bool routeAndTrackPoints, const PointKeeping& keeping, std::string_view fileName,
                PointList& list)
        : zone(zone), routeAndTrackPoints(routeAndTrackPoints), fileName(fileName), list(list), keeper(keeping, list)
    {
    }

    // Set by Fail, whose false result the handler methods pass on to the parser; Read hands this
    // text over as the reason.
    std::optional<std::string> problem;

    bool StartElement(const XmlName& name, std::span<const XmlAttribute> attributes, const IXmlLocation& where) override
    {
        ++depth;
        if (depth == 1) {
            if (name.local != "gpx" || !IsGpxSpace(name.space))
                return Fail(where, "ルート要素が <gpx> ではありません: <" + std::string(name.local) + ">");
            return true;
        }
        if (!IsGpxSpace(name.space)) return true;
        if (!inPoint && !inPath && (name.local == "trk" || name.local == "rte")) {
            // Counted whether or not their points are read, so that a file of tracks only can say so.
            inPath = true;
            pathDepth = depth;
            list.paths.push_back({name.local == "trk" ? PathKind::track : PathKind::route, {}, 0});
            return true;
        }
        if (inPath && !inPoint && depth == pathDepth + 1 && name.local == "name") {
            field.assign(name.local);
            text.Clear();
            return true;
        }
        if (inPath && !inPoint && (name.local == "trkpt" || name.local == "rtept")) ++list.paths.back().pointCount;
        if (!inPoint && IsPointElement(name.local)) {
            inPoint = true;
            pointDepth = depth;
            current = Point{};
            badIcon.reset();
            named = false;
            const int number = ++CountOf(name.local);
            pointNumber = number;
            if (inPath && name.local != "wpt") {
                current.path = static_cast<int>(list.paths.size()) - 1;
                current.pathNumber = list.paths.back().pointCount;
            }
            std::optional<std::string_view> lat;
            std::optional<std::string_view> lon;
            for (const XmlAttribute& a : attributes) {
                if (!a.name.space.empty()) continue;
                if (a.name.local == "lat") lat = a.value;
                if (a.name.local == "lon") lon = a.value;
            }
            pointElement = name.local == "wpt" ? "wpt" : name.local == "rtept" ? "rtept" : "trkpt"; // outlives the parser's text
            pointLine = where.Line();
            const auto origin = [&]() -> const std::string& { return Origin(); };
            if (!lat || !lon) return Fail(where, origin() + " に lat と lon の属性がありません");
            if (const auto p = SetMapPosition(current, *lat, *lon)) return Fail(where, origin() + ": " + *p);
            counted = !keeper.Keeps(current);
            // A track or route point only surveyed is read all the same for its faults and its
            // icon, as a reading that keeps it would, and then dropped.
            checkedOnly = counted && current.path >= 0 && keeper.ChecksWhatItCounts();
            if (checkedOnly) counted = false;
            if (!counted && !checkedOnly) origin(); // else made should a message need it
            return true;
        }
        if (inPoint && !counted && depth == pointDepth + 1) {
            field.assign(name.local);
            text.Clear();
            if (name.local == "name") named = true;
        }
        return true;
    }

    bool EndElement(const XmlName& name, const IXmlLocation& where) override
    {
        if (inPath && !inPoint && depth == pathDepth + 1 && !field.empty()) {
            list.paths.back().name = text.Text();
            field.clear();
        }
        if (inPath && !inPoint && depth == pathDepth) inPath = false;
        if (inPoint && depth == pointDepth + 1 && !field.empty()) {
            if (!TakeField(where)) return false;
            field.clear();
        }
        if (inPoint && depth == pointDepth) {
            inPoint = false;
            if (!counted) Keep(name.local);
            counted = false;
        }
        --depth;
        return true;
    }

    bool Text(std::string_view piece) override
    {
        if ((inPoint || inPath) && !field.empty()) text.Append(piece);
        return true;
    }

    // The points in the order the caller asked: waypoints, then route and track points.
    void Finish()
    {
        for (Point& p : others) list.points.push_back(std::move(p));
        if (unnamed > 0) list.warnings.push_back(UnnamedPointsWarning(unnamed, firstUnnamed));
        badIcons.Warn(list);
    }

private:
    bool IsPointElement(std::string_view local) const
    {
        return local == "wpt" || (routeAndTrackPoints && (local == "rtept" || local == "trkpt"));
    }

    // How many of this point element came so far.
    int& CountOf(std::string_view local)
    {
        // Each kind has its own counter, so the first <trkpt> after four <wpt> is called "<trkpt>
        // 1".
        if (local == "wpt") return waypointCount;
        return local == "rtept" ? routePointCount : trackPointCount;
    }

    // The point's origin, made once.
    const std::string& Origin()
    {
        if (current.origin.empty()) current.origin = OriginText(pointElement, pointNumber, pointLine);
        return current.origin;
    }

    // "<wpt> 3 (12 行目)", built in one string.
    static std::string OriginText(std::string_view local, int number, int line)
    {
        const std::string numberText = std::to_string(number);
        const std::string lineText = std::to_string(line);
        constexpr std::string_view kLine = " 行目)";
        std::string text;
        // The 5 stands for the characters "<", "> " and " (".
        text.reserve(local.size() + numberText.size() + lineText.size() + kLine.size() + 5);
        text += '<';
        text += local;
        text += "> ";
        text += numberText;
        text += " (";
        text += lineText;
        text += kLine;
        return text;
    }

    bool Fail(const IXmlLocation& where, std::string message)
    {
        problem = std::to_string(where.Line()) + " 行目: " + std::move(message);
        return false;
    }

    bool TakeField(const IXmlLocation& where)
    {
        const std::string& value = text.Text();
        if (field == "name") {
            current.name = value;
        } else if (field == "time") {
            const auto time = ParseIsoTime(value, zone, UnzonedTime::utc);
            if (!time) return Fail(where, Origin() + ": <time> が日時ではありません: " + value);
            current.time = time;
        } else if (field == "sym") {
            // A symbol of other software ("Flag, Blue") is no icon of ours; "icon N" is.
            if (const std::optional<std::string_view> number = IconSymbolNumber(value); number && !SetMapIcon(current, *number))
                badIcon = std::string(*number);
        } else if (field == "desc") {
            current.voiceCode = VoiceCodeOfText(value);
        }
        return true;
    }

    void Keep(std::string_view local)
    {
        if (local == "wpt" && !named) {
            current.name = UnnamedPointName(fileName, static_cast<std::size_t>(pointNumber));
            if (unnamed++ == 0) firstUnnamed = current.name;
        }
        if (badIcon) Origin(), badIcons.Count(current, *badIcon);
        badIcon.reset();
        if (checkedOnly) return;
        // A waypoint goes into the list at once, as the keeper takes it; route and track points,
        // which come after every waypoint, wait until the end.
        (local == "wpt" ? list.points : others).push_back(std::move(current));
    }

    const ITimeZone& zone;
    bool routeAndTrackPoints;
    std::string_view fileName;
    PointList& list;
    int depth = 0;
    CPointKeeper keeper;
    bool inPoint = false;
    bool counted = false; // the point is beyond the limit and only counted
    bool checkedOnly = false; // the point is read, not kept
    std::string_view pointElement; // the point's element name, and its line
    int pointLine = 0;
    int pointDepth = 0;
    int pointNumber = 0; // of the point among the file's points of its element
    bool named = false;  // the point has a <name>, empty or not
    bool inPath = false; // in a <trk> or <rte>
    int pathDepth = 0;
    Point current;
    std::string field;
    CFieldText text; // of the field being read
    int waypointCount = 0;
    int routePointCount = 0;
    int trackPointCount = 0;
    std::optional<std::string> badIcon; // the point's "icon N" of no icon number
    CBadIcons badIcons;
    std::size_t unnamed = 0;
    std::string firstUnnamed;
    std::vector<Point> others;
};

} // namespace

std::optional<ReadFailure> CGpxReader::Read(std::string_view bytes, PointList& list)
{
    list = PointList{};
    list.source = PointFormat::gpx;
    list.datum = Datum::wgs84;
    CGpxHandler handler(zone, routeAndTrackPoints, keeping, fileName, list);
    if (auto problem = ParseMapDocument(parser, bytes, handler, handler.problem)) return problem;
    handler.Finish();
    return std::nullopt;
}

} // namespace tavrik
