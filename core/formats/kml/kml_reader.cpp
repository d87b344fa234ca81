#include "core/formats/kml/kml_reader.h"

#include <deque>
#include <vector>

#include "core/formats/kml/kml_coordinates.h"
#include "core/formats/map_point.h"
#include "core/formats/xml_encoding.h"
#include "core/formats/xml_text.h"
#include "core/points/point_fields.h"
#include "core/points/point_naming.h"
#include "core/text/count_text.h"

namespace tavrik {

namespace {

constexpr std::string_view kGxSpace = "http://www.google.com/kml/ext/2.2";

bool IsKmlSpace(std::string_view space)
{
    return space.empty() || space == "http://www.opengis.net/kml/2.2" || space == "http://www.opengis.net/kml/2.3" ||
           space.starts_with("http://earth.google.com/kml/");
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The blank-separated word of a text from `at` on, or nothing; `at` then lies after it.
std::string_view NextWord(std::string_view text, std::size_t& at)
{
    while (at < text.size() && IsBlank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    return text.substr(start, at - start);
}

std::string_view FirstWord(std::string_view text)
{
    std::size_t at = 0;
    return NextWord(text, at);
}

// The elements the reader tells apart; every other is `other`.
enum class Element {
    other, kml, placemark, name, description, address, point, lineString, polygon,
    coordinates, timeStamp, when, data, value, track, coord,
};

// By the length of the name first: most names the reader meets are told apart by it alone.
Element KmlElement(std::string_view local)
{
    const auto is = [&](std::string_view name, Element element) { return local == name ? element : Element::other; };
    switch (local.size()) {
    case 3: return is("kml", Element::kml);
    case 4:
        if (local == "name") return Element::name;
        if (local == "when") return Element::when;
        return is("Data", Element::data);
    case 5:
        if (local == "Point") return Element::point;
        if (local == "value") return Element::value;
        if (local == "Track") return Element::track;
        return is("coord", Element::coord);
    case 7:
        if (local == "Polygon") return Element::polygon;
        return is("address", Element::address);
    case 9:
        if (local == "Placemark") return Element::placemark;
        return is("TimeStamp", Element::timeStamp);
    case 10: return is("LineString", Element::lineString);
    case 11:
        if (local == "coordinates") return Element::coordinates;
        return is("description", Element::description);
    default: return Element::other;
    }
}

Element Classify(const XmlName& name)
{
    if (IsKmlSpace(name.space)) return KmlElement(name.local);
    if (name.space == kGxSpace) {
        if (name.local == "Track") return Element::track;
        if (name.local == "coord") return Element::coord;
    }
    return Element::other;
}

// The elements whose text the reader takes as a field (coordinates are read as they come).
bool IsField(Element e)
{
    switch (e) {
    case Element::name:
    case Element::description:
    case Element::address:
    case Element::when:
    case Element::value:
    case Element::coord: return true;
    default: return false;
    }
}

// A position of a placemark that the keeper kept: its number among the placemark's points and
// among the file's.
struct KeptPosition {
    double latitude;
    double longitude;
    int index;
    std::size_t ordinal;
};

// One placemark as far as it has been read. Its fields are kept as texts and read only once
// one of its points is kept, so that the placemarks beyond what a conversion keeps cost no
// more than their positions.
struct Placemark {
    int number = 0;
    int line = 0;
    std::size_t firstPath = 0; // of the list's paths, those of this placemark
    std::string name;
    bool named = false;
    std::string description;
    std::string when;
    bool timed = false;
    std::string icon;
    bool hasIcon = false;
    std::string voice;
    bool hasVoice = false;
    bool hasAddress = false;
    bool hasGeometry = false;
    bool pointWithoutCoordinates = false;
    bool emptyCoordinates = false;
    int points = 0; // its <Point>s with a position
    std::vector<KeptPosition> kept;

    // Ready for the next placemark, keeping what its texts hold of memory.
    void Start(int placemarkNumber, int placemarkLine, std::size_t paths)
    {
        number = placemarkNumber;
        line = placemarkLine;
        firstPath = paths;
        for (std::string* t : {&name, &description, &when, &icon, &voice}) t->clear();
        named = timed = hasIcon = hasVoice = hasAddress = hasGeometry = pointWithoutCoordinates = emptyCoordinates = false;
        points = 0;
        kept.clear();
    }

    // "<Placemark> 3 (12 行目)".
    std::string Origin() const { return "<Placemark> " + std::to_string(number) + " (" + std::to_string(line) + " 行目)"; }
};

class CKmlHandler final : public IXmlHandler {
public:
    CKmlHandler(const ITimeZone& zone, bool linePoints, const PointKeeping& keeping, std::string_view fileName,
                PointList& list)
        : zone(zone), linePoints(linePoints), fileName(fileName), list(list), keeper(keeping, list)
    {
    }

    std::optional<std::string> problem;

    bool StartElement(const XmlName& name, std::span<const XmlAttribute> attributes, const IXmlLocation& where) override
    {
        const Element element = Classify(name);
        // A KMZ of one place may hold a bare <Placemark>, with no <kml> around it.
        if (path.empty() && element != Element::kml && element != Element::placemark)
            return Fail(where, "ルート要素が <kml> ではありません: <" + std::string(name.local) + ">");
        path.push_back(element);
        if (IsField(element)) field.Clear();
        if (element == Element::coordinates) StartCoordinates();
        if (element == Element::placemark && !inPlacemark) {
            inPlacemark = true;
            placemarkDepth = path.size();
            placemark.Start(++placemarkCount, where.Line(), list.paths.size());
        }
        if (!inPlacemark) return true;
        switch (element) {
        case Element::data:
            dataName.clear();
            for (const XmlAttribute& a : attributes)
                if (a.name.space.empty() && a.name.local == "name") dataName = a.value;
            break;
        case Element::point:
            placemark.hasGeometry = true;
            pointHasCoordinates = false;
            break;
        case Element::lineString: placemark.hasGeometry = true; break;
        case Element::polygon:
            placemark.hasGeometry = true;
            ++list.skippedAreas;
            break;
        case Element::track:
            placemark.hasGeometry = true;
            trackTimes.clear();
            trackPoints.clear();
            trackCount = 0;
            // Counted as its points come, each point asked of the keeper at once: a track of
            // millions of points holds only those kept.
            list.paths.push_back({PathKind::track, {}, 0});
            break;
        default: break;
        }
        return true;
    }

    bool EndElement(const XmlName&, const IXmlLocation& where) override
    {
        const Element element = path.back();
        if (inPlacemark) {
            if (element == Element::coordinates && !EndCoordinates(where)) return false;
            if (IsField(element) && !TakeField(element, where)) return false;
            if (element == Element::point && !pointHasCoordinates) placemark.pointWithoutCoordinates = true;
            if (element == Element::track && !EndTrack()) return false;
            if (element == Element::placemark && path.size() == placemarkDepth && !EndPlacemark(where)) return false;
        }
        path.pop_back();
        return true;
    }

    bool Text(std::string_view piece) override
    {
        if (!inPlacemark) return true;
        if (coordinates == Coordinates::line) {
            tuples.Read(piece, [&](const CCoordinateTuples::Tuple& tuple) { TakeLineTuple(tuple); });
        } else if (coordinates == Coordinates::point) {
            tuples.Read(piece, [&](const CCoordinateTuples::Tuple& tuple) { TakePointTuple(tuple); });
        } else if (IsField(path.back())) {
            field.Append(piece);
        }
        return true;
    }

    // The line and track points after the placemarks' points, as GPX has its track points after
    // its waypoints; then the warnings.
    void Finish()
    {
        for (Point& p : linePointList) list.points.push_back(std::move(p));
        if (unnamed > 0) list.warnings.push_back(UnnamedPointsWarning(unnamed, firstUnnamed));
        badIcons.Warn(list);
        if (skippedCount > 0) {
            std::string message = firstSkipped + " ";
            if (skippedCount > 1) message += "ほか " + std::to_string(skippedCount - 1) + " 個";
            list.warnings.push_back({-1, "coordinates", 0, message + "は <coordinates> が空のため読み飛ばします"});
        }
        if (addressOnly > 0)
            list.warnings.push_back(
                {-1, "address", 0, "住所だけの地点 " + CountText(addressOnly) + " 個は座標がないため書き込みません"});
    }

private:
    bool Fail(const IXmlLocation& where, std::string message)
    {
        problem = std::to_string(where.Line()) + " 行目: " + std::move(message);
        return false;
    }

    Element Parent() const { return path.size() >= 2 ? path[path.size() - 2] : Element::other; }
    bool Direct() const { return path.size() == placemarkDepth + 1; } // a child of the placemark

    bool TakeField(Element element, const IXmlLocation& where)
    {
        const std::string& text = field.Text();
        switch (element) {
        case Element::name:
            if (Direct()) placemark.name = text, placemark.named = true;
            break;
        case Element::description:
            if (Direct()) placemark.description = text;
            break;
        case Element::address:
            if (Direct()) placemark.hasAddress = true;
            break;
        case Element::when:
            if (Parent() == Element::timeStamp) placemark.when = text, placemark.timed = true;
            if (Parent() == Element::track && linePoints) {
                const auto time = ParseIsoTime(FirstWord(text), zone, UnzonedTime::utc);
                if (!time) return Fail(where, placemark.Origin() + ": <when> が日時ではありません: " + text);
                trackTimes.push_back(SecondsSinceEpoch(*time));
            }
            break;
        case Element::value:
            if (Parent() == Element::data && dataName == "icon") placemark.icon = text, placemark.hasIcon = true;
            if (Parent() == Element::data && dataName == "voice") placemark.voice = text, placemark.hasVoice = true;
            break;
        case Element::coord:
            if (Parent() == Element::track) return TakeTrackPoint(where);
            break;
        default: break;
        }
        return true;
    }

    // The coordinates of a <Point> (the first tuple) or of a <LineString> (every tuple), read as
    // their text comes; those of other elements (a polygon's rings) are passed over.
    void StartCoordinates()
    {
        coordinates = Coordinates::none;
        if (!inPlacemark) return;
        tuples.Reset();
        if (Parent() == Element::point && !pointHasCoordinates) {
            coordinates = Coordinates::point;
            pointTuple.reset();
            pointHasCoordinates = true;
        } else if (Parent() == Element::lineString) {
            coordinates = Coordinates::line;
            list.paths.push_back({PathKind::line, {}, 0});
        }
    }

    bool EndCoordinates(const IXmlLocation& where)
    {
        const Coordinates of = coordinates;
        coordinates = Coordinates::none;
        if (of == Coordinates::line) tuples.Finish([&](const CCoordinateTuples::Tuple& tuple) { TakeLineTuple(tuple); });
        if (of != Coordinates::point) return true;
        tuples.Finish([&](const CCoordinateTuples::Tuple& tuple) { TakePointTuple(tuple); });
        return TakePoint(where);
    }

    void TakePointTuple(const CCoordinateTuples::Tuple& tuple)
    {
        if (!pointTuple) pointTuple = tuple;
    }

    // The first tuple of a <Point>'s coordinates, kept or only counted.
    bool TakePoint(const IXmlLocation& where)
    {
        if (!pointTuple) {
            placemark.emptyCoordinates = true; // a place not yet located: skipped, with a warning
            return true;
        }
        const CCoordinateTuples::Tuple& tuple = *pointTuple;
        if (tuple.count < 2)
            return Fail(where, placemark.Origin() + ": <coordinates> は「経度,緯度」で書いてください: " + tuple.Text());
        if (const auto p = SetMapPosition(probe, tuple.parts[1], tuple.parts[0])) return Fail(where, placemark.Origin() + ": " + *p);
        ++placemark.points;
        ++pointCount;
        if (keeper.Keeps(probe)) placemark.kept.push_back({probe.latitude, probe.longitude, placemark.points, pointCount});
        return true;
    }

    // A tuple of a line: counted, and read as a point when asked ("<Placemark> 2 (5 行目) の点 3").
    void TakeLineTuple(const CCoordinateTuples::Tuple& tuple)
    {
        PointPath& line = list.paths.back();
        const int number = ++line.pointCount;
        if (!linePoints || tuple.count < 2) return;
        Point p;
        if (SetMapPosition(p, tuple.parts[1], tuple.parts[0])) return;
        p.path = static_cast<int>(list.paths.size()) - 1;
        p.pathNumber = number;
        if (!keeper.Keeps(p)) return;
        p.origin = placemark.Origin() + " の点 " + std::to_string(number);
        linePointList.push_back(std::move(p));
    }

    // A <gx:coord> or <coord> of a track: "lon lat alt".
    bool TakeTrackPoint(const IXmlLocation& where)
    {
        ++trackCount;
        list.paths.back().pointCount = trackCount;
        if (!linePoints) return true;
        std::size_t at = 0;
        const std::string_view lon = NextWord(field.Text(), at);
        const std::string_view lat = NextWord(field.Text(), at);
        Point& p = trackProbe;
        if (const auto bad = SetMapPosition(p, lat, lon))
            return Fail(where, placemark.Origin() + " の点 " + std::to_string(trackCount) + ": " + *bad);
        p.path = static_cast<int>(list.paths.size()) - 1;
        p.pathNumber = trackCount;
        if (keeper.Keeps(p)) trackPoints.push_back(p);
        return true;
    }

    // The track's points kept, in order, the n-th <when> the time of the n-th point.
    bool EndTrack()
    {
        for (Point& p : trackPoints) {
            const std::size_t k = static_cast<std::size_t>(p.pathNumber) - 1;
            if (k < trackTimes.size()) p.time = TimeAtSeconds(trackTimes[k]);
            p.origin = placemark.Origin() + " の点 " + std::to_string(p.pathNumber);
            linePointList.push_back(std::move(p));
        }
        trackPoints.clear();
        trackTimes.clear();
        return true;
    }

    bool EndPlacemark(const IXmlLocation& where)
    {
        inPlacemark = false;
        for (std::size_t k = placemark.firstPath; k < list.paths.size(); ++k) list.paths[k].name = placemark.name;
        if (placemark.points == 0) {
            if (placemark.emptyCoordinates) {
                if (skippedCount++ == 0) firstSkipped = placemark.Origin();
            } else if (placemark.pointWithoutCoordinates) {
                return Fail(where, placemark.Origin() + " の <Point> に <coordinates> がありません");
            } else if (placemark.hasAddress && !placemark.hasGeometry) {
                ++addressOnly;
            }
            return true;
        }
        if (placemark.kept.empty()) return true;

        Point fields;
        fields.name = placemark.name;
        if (placemark.timed) {
            const auto time = ParseIsoTime(FirstWord(placemark.when), zone, UnzonedTime::utc);
            if (!time) return Fail(where, placemark.Origin() + ": <when> が日時ではありません: " + placemark.when);
            fields.time = time;
        }
        if (placemark.hasVoice) fields.voiceCode = VoiceCodeOfText(placemark.voice);
        if (!fields.voiceCode) fields.voiceCode = VoiceCodeOfText(placemark.description);
        std::optional<std::string_view> badIcon;
        if (placemark.hasIcon)
            if (const std::string_view icon = FirstWord(placemark.icon); !icon.empty() && !SetMapIcon(fields, icon)) badIcon = icon;
        std::string origin = placemark.Origin();
        for (std::size_t k = 0; k < placemark.kept.size(); ++k) {
            const KeptPosition& kept = placemark.kept[k];
            const bool last = k + 1 == placemark.kept.size();
            Point p = last ? std::move(fields) : fields;
            p.latitude = kept.latitude;
            p.longitude = kept.longitude;
            if (placemark.points > 1) p.origin = origin + " の点 " + std::to_string(kept.index);
            else p.origin = std::move(origin);
            if (!placemark.named) {
                p.name = UnnamedPointName(fileName, kept.ordinal);
                if (unnamed++ == 0) firstUnnamed = p.name;
            }
            if (badIcon) badIcons.Count(p, *badIcon);
            list.points.push_back(std::move(p));
        }
        return true;
    }

    const ITimeZone& zone;
    bool linePoints;
    std::string_view fileName;
    PointList& list;
    CPointKeeper keeper;
    std::vector<Element> path;
    CFieldText field;
    // Which coordinates are being read.
    enum class Coordinates { none, point, line };
    Coordinates coordinates = Coordinates::none;
    CCoordinateTuples tuples;
    std::optional<CCoordinateTuples::Tuple> pointTuple; // the first of a point's coordinates
    bool inPlacemark = false;
    std::size_t placemarkDepth = 0;
    Placemark placemark;
    int placemarkCount = 0;
    std::size_t pointCount = 0; // of the file's placemark points with a position
    bool pointHasCoordinates = false;
    Point probe; // the position of a placemark's point, for the keeper
    std::string dataName;
    // The times of a track's <when>s, which come before its points: as seconds, in pieces
    // rather than one block that doubles, since a track may have millions.
    std::deque<std::int64_t> trackTimes;
    std::vector<Point> trackPoints; // those kept
    Point trackProbe;               // the position of a track's point, for the keeper
    int trackCount = 0;
    std::vector<Point> linePointList;
    int skippedCount = 0;
    std::string firstSkipped;
    std::size_t addressOnly = 0;
    std::size_t unnamed = 0;
    std::string firstUnnamed;
    CBadIcons badIcons;
};

} // namespace

std::optional<ReadFailure> CKmlReader::Read(std::string_view bytes, PointList& list)
{
    list = PointList{};
    list.source = PointFormat::kml;
    list.datum = Datum::wgs84;
    CKmlHandler handler(zone, linePoints, keeping, fileName, list);
    if (auto problem = ParseMapDocument(parser, bytes, handler, handler.problem)) return problem;
    handler.Finish();
    return std::nullopt;
}

} // namespace tavrik
