#include "core/formats/kml/kml_reader.h"

#include <vector>

#include "core/formats/map_point.h"
#include "core/formats/xml_encoding.h"
#include "core/points/point_fields.h"

namespace tavrik {

namespace {

bool IsKmlSpace(std::string_view space)
{
    return space.empty() || space == "http://www.opengis.net/kml/2.2" || space.starts_with("http://earth.google.com/kml/");
}

std::vector<std::string_view> SplitOnBlanks(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t k = 0;
    while (k < text.size()) {
        while (k < text.size() && (text[k] == ' ' || text[k] == '\t' || text[k] == '\n' || text[k] == '\r')) ++k;
        const std::size_t start = k;
        while (k < text.size() && !(text[k] == ' ' || text[k] == '\t' || text[k] == '\n' || text[k] == '\r')) ++k;
        if (k > start) words.push_back(text.substr(start, k - start));
    }
    return words;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text with the blanks before and after each comma taken out.
std::string WithoutBlanksAroundCommas(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == ',') {
            while (!out.empty() && IsBlank(out.back())) out.pop_back();
            out += ',';
            while (k + 1 < text.size() && IsBlank(text[k + 1])) ++k;
        } else {
            out += text[k];
        }
    }
    return out;
}

// The first blank-separated word of a text, or nothing.
std::string_view FirstWord(std::string_view text)
{
    const std::vector<std::string_view> words = SplitOnBlanks(text);
    return words.empty() ? std::string_view() : words.front();
}

class CKmlHandler final : public IXmlHandler {
public:
    CKmlHandler(const ITimeZone& zone, bool linePoints, PointList& list) : zone(zone), linePoints(linePoints), list(list) {}

    std::optional<std::string> problem;

    bool StartElement(const XmlName& name, std::span<const XmlAttribute> attributes, const IXmlLocation& where) override
    {
        const bool kml = IsKmlSpace(name.space);
        // A KMZ of one place may hold a bare <Placemark>, with no <kml> around it.
        if (path.empty() && (!kml || (name.local != "kml" && name.local != "Placemark")))
            return Fail(where, "ルート要素が <kml> ではありません: <" + std::string(name.local) + ">");
        path.push_back(kml ? std::string(name.local) : std::string());
        text.clear();
        if (path.back() == "Placemark" && !inPlacemark) {
            inPlacemark = true;
            placemarkDepth = path.size();
            current = Point{};
            badIcon.reset();
            hasPoint = false;
            hasCoordinates = false;
            emptyCoordinates = false;
            firstPath = list.paths.size();
            current.origin = "<Placemark> " + std::to_string(++placemarkCount) + " (" + std::to_string(where.Line()) + " 行目)";
        }
        if (inPlacemark && path.back() == "Data") {
            dataName.clear();
            for (const XmlAttribute& a : attributes)
                if (a.name.space.empty() && a.name.local == "name") dataName = std::string(a.value);
        }
        if (inPlacemark && path.back() == "Point") hasPoint = true;
        if (inPlacemark && path.back() == "Polygon") ++list.skippedAreas;
        return true;
    }

    bool EndElement(const XmlName&, const IXmlLocation& where) override
    {
        const std::string element = path.back();
        if (inPlacemark && !TakeField(element, where)) return false;
        if (inPlacemark && path.size() == placemarkDepth) {
            inPlacemark = false;
            for (std::size_t k = firstPath; k < list.paths.size(); ++k) list.paths[k].name = current.name;
            if (hasPoint && emptyCoordinates && !hasCoordinates) {
                if (skippedCount++ == 0) firstSkipped = current.origin;
            } else if (hasPoint) {
                if (!hasCoordinates) return Fail(where, current.origin + " の <Point> に <coordinates> がありません");
                if (badIcon) badIcons.Count(current, *badIcon);
                list.points.push_back(std::move(current));
            }
        }
        path.pop_back();
        text.clear();
        return true;
    }

    bool Text(std::string_view piece) override
    {
        if (inPlacemark) text += piece;
        return true;
    }

private:
    bool Fail(const IXmlLocation& where, std::string message)
    {
        problem = std::to_string(where.Line()) + " 行目: " + std::move(message);
        return false;
    }

    std::string_view Parent() const { return path.size() >= 2 ? std::string_view(path[path.size() - 2]) : ""; }

    bool TakeField(const std::string& element, const IXmlLocation& where)
    {
        const bool direct = path.size() == placemarkDepth + 1;
        if (element == "name" && direct) {
            current.name = text;
        } else if (element == "description" && direct) {
            if (const auto code = VoiceCodeOfText(text); code && !current.voiceCode) current.voiceCode = code;
        } else if (element == "when" && Parent() == "TimeStamp") {
            const auto time = ParseIsoTime(FirstWord(text), zone, UnzonedTime::utc);
            if (!time) return Fail(where, current.origin + ": <when> が日時ではありません: " + text);
            current.time = time;
        } else if (element == "value" && Parent() == "Data") {
            if (dataName == "icon")
                if (const std::string_view icon = FirstWord(text); !icon.empty() && !SetMapIcon(current, icon))
                    badIcon = std::string(icon);
            if (dataName == "voice") current.voiceCode = VoiceCodeOfText(text);
        } else if (element == "coordinates" && Parent() == "LineString") {
            TakeLine();
        } else if (element == "coordinates" && Parent() == "Point" && !hasCoordinates) {
            // Some writers put a blank after each comma ("141.33, 42.77"): a tuple is what
            // lies between blanks once those are taken out.
            const std::string joined = WithoutBlanksAroundCommas(text);
            const std::vector<std::string_view> tuples = SplitOnBlanks(joined);
            if (tuples.empty()) {
                emptyCoordinates = true; // a place not yet located: skipped, with a warning
                return true;
            }
            const std::string_view tuple = tuples.front();
            const std::size_t comma = tuple.find(',');
            if (comma == std::string_view::npos)
                return Fail(where, current.origin + ": <coordinates> は「経度,緯度」で書いてください: " + std::string(tuple));
            const std::string_view lon = tuple.substr(0, comma);
            std::string_view lat = tuple.substr(comma + 1);
            lat = lat.substr(0, lat.find(','));
            if (const auto p = SetMapPosition(current, lat, lon)) return Fail(where, current.origin + ": " + *p);
            hasCoordinates = true;
        }
        return true;
    }

    // A line's tuples: counted, and read as points when asked ("<Placemark> 2 (5 行目) の点 3").
    void TakeLine()
    {
        const std::string joined = WithoutBlanksAroundCommas(text);
        const std::vector<std::string_view> tuples = SplitOnBlanks(joined);
        list.paths.push_back({PathKind::line, {}, static_cast<int>(tuples.size())});
        if (!linePoints) return;
        int number = 0;
        for (const std::string_view tuple : tuples) {
            Point p;
            p.path = static_cast<int>(list.paths.size()) - 1;
            p.pathNumber = ++number;
            p.origin = current.origin + " の点 " + std::to_string(number);
            const std::size_t comma = tuple.find(',');
            if (comma == std::string_view::npos) continue;
            std::string_view lat = tuple.substr(comma + 1);
            lat = lat.substr(0, lat.find(','));
            if (SetMapPosition(p, lat, tuple.substr(0, comma))) continue;
            linePointList.push_back(std::move(p));
        }
    }

public:
    // The line points after the placemarks' points, as GPX has its track points after its waypoints.
    void Finish()
    {
        for (Point& p : linePointList) list.points.push_back(std::move(p));
        badIcons.Warn(list);
        if (skippedCount == 0) return;
        std::string message = firstSkipped + " ";
        if (skippedCount > 1) message += "ほか " + std::to_string(skippedCount - 1) + " 個";
        list.warnings.push_back({-1, "coordinates", 0, message + "は <coordinates> が空のため読み飛ばします"});
    }

private:
    const ITimeZone& zone;
    bool linePoints;
    PointList& list;
    std::vector<Point> linePointList;
    std::size_t firstPath = 0;
    std::vector<std::string> path;
    std::string text;
    bool inPlacemark = false;
    std::size_t placemarkDepth = 0;
    bool hasPoint = false;
    bool hasCoordinates = false;
    bool emptyCoordinates = false;
    int skippedCount = 0;
    std::string firstSkipped;
    int placemarkCount = 0;
    std::string dataName;
    Point current;
    std::optional<std::string> badIcon; // the placemark's icon data of no icon number
    CBadIcons badIcons;
};

} // namespace

std::optional<ReadFailure> CKmlReader::Read(std::string_view bytes, PointList& list)
{
    list = PointList{};
    list.source = PointFormat::kml;
    list.datum = Datum::wgs84;
    CKmlHandler handler(zone, linePoints, list);
    if (auto problem = ParseMapDocument(parser, bytes, handler, handler.problem)) return problem;
    handler.Finish();
    return std::nullopt;
}

} // namespace tavrik
