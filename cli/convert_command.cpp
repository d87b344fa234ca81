#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/choice_values.h"
#include "cli/commands.h"
#include "cli/datum_option.h"
#include "cli/file_messages.h"
#include "cli/help_text.h"
#include "cli/listing_output.h"
#include "cli/options.h"
#include "cli/point_files.h"
#include "core/conversion/map_conversion.h"
#include "core/conversion/map_file_reading.h"
#include "core/conversion/path_reading.h"
#include "cli/reading_options.h"
#include "cli/reason_texts.h"
#include "core/files/file_errors.h"
#include "core/files/output_file.h"
#include "core/formats/format_table.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/geo/dms_degrees_text.h"
#include "core/text/text_escape.h"
#include "core/points/voice_table.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/path_split.h"
#include "platform/time_zone.h"

namespace tavrik::cli {

namespace {

// The output beside the input: same folder and base name, the point data file's extension.
std::string DerivedOutputPath(const std::string& inputPath)
{
    PathParts parts = SplitPath(inputPath, kPlatformCodePage);
    parts.extension = MainExtension(PointFormat::pnt);
    return MakePath(parts, kPlatformCodePage);
}

bool HasOutputExtension(const std::string& path)
{
    return HasExtensionOf(FormatRowOf(PointFormat::pnt), SplitPath(path, kPlatformCodePage).extension);
}

bool NeedsDatum(const std::string& input)
{
    const FormatMatch format = FormatOfInput(input).format;
    return format.row && format.row->needsDatum;
}

// A distance in kilometres as --within takes it: a decimal number above 0 ("20", "2.5").
std::optional<double> ParseKilometres(std::string_view text)
{
    double km = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), km, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(km) || km <= 0.0)
        return std::nullopt;
    return km;
}

struct ConvertRequest {
    std::vector<std::string> inputs;
    std::vector<FileIdentity> inputFiles; // of every input there is: no output may replace one
    std::string outputPath; // empty: each output derived from its input
    int iconNumber = kDefaultIconNumber;
    int voiceRow = kDefaultVoiceRow;
    Datum datum = Datum::unknown; // the device's, for the map formats
    std::optional<int> first;     // --first: keep this many points of a merge
    bool strict = false;
    bool allPoints = false;
    bool skipOutside = false;
    bool spread = false;
    bool dropDuplicates = false;
    std::optional<LatLon> place;          // --near
    std::optional<double> withinMetres;  // --within
    PointReadOptions reading; // --encoding, --name-field
    ZoneChoice zone;
};

// Reads the inputs and writes them as one point data file; false when nothing was written
// (the reason has been shown, naming its file).
bool ConvertInputs(const std::vector<std::string>& inputs, const std::string& output, const ConvertRequest& request,
                   const ITimeZone& zone, IClock& clock, CommandContext& context)
{
    ConversionOptions options;
    options.datum = request.datum;
    options.first = request.first;
    options.skipOutside = request.skipOutside;
    options.allPoints = request.allPoints;
    options.spread = request.spread;
    options.dropDuplicates = request.dropDuplicates;
    options.place = request.place;
    options.withinMetres = request.withinMetres;
    // One keeping for the merge: repeats are told across its inputs, read in its order.
    const PointKeeping keeping = KeepingFor(options);
    const auto readInput = [&](std::size_t i, bool again) {
        ReadSettings settings;
        settings.zone = &zone;
        settings.allPoints = request.allPoints;
        settings.reading = request.reading;
        settings.reading.keeping = keeping;
        settings.reading.keeping.input = i;
        settings.again = again;
        std::optional<PointList> list = ReadPointsFile(inputs[i], settings, context);
        return std::pair(std::move(list), settings.warnings);
    };
    std::vector<ConversionInput> read;
    read.reserve(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        auto [list, warnings] = readInput(i, false);
        if (!list) return false;
        read.push_back({inputs[i], std::move(*list), warnings});
    }
    if (keeping.paths) {
        const PathReadingOutcome again =
            ReadPathPointsAgain(read, options, *keeping.paths, [&](std::size_t i) { return readInput(i, true).first; });
        if (again.changed) {
            CFileNamingSink sink(context.sink);
            sink.SetFile(read[*again.changed].name);
            ShowInputKeptChangingError(sink, read[*again.changed].name);
        }
        if (!again.read) return false;
    }
    options.defaults = {request.iconNumber, VoiceCodeAt(request.voiceRow)};
    options.strict = request.strict;
    CFileNamingSink sink(context.sink);
    sink.SetFile(output);
    context.fileInHand = output;
    const PointDataConversion conversion = ConvertToPointData(read, output, options, sink, clock);
    for (const ConversionMessage& warning : conversion.warnings) ReportAboutFile(context, warning.file, warning.text);
    if (conversion.selection.repeats > 0)
        ReportAboutFile(context, conversion.selection.file, RepeatsText(conversion.selection));
    for (const ConversionMessage& error : conversion.errors) ReportAboutFile(context, error.file, error.text);
    if (conversion.refusal.kind == ConversionRefusal::pointErrors) return false;
    if (conversion.refusal.kind != ConversionRefusal::none) {
        ReportAboutFile(context, conversion.refusal.file, RefusalText(conversion.refusal));
        return false;
    }

    CSafeFileWriter file;
    if (!OpenOutputApartFromInputs(file, output, request.inputFiles, sink)) return false;
    file.Write(conversion.bytes.data(), conversion.bytes.size());
    file.Commit();
    const ReplacementNotes& notes = file.Notes();
    if (notes.groupLost) ReportAboutFile(context, output, "置き換えましたが、元のファイルのグループを引き継げませんでした");
    if (options.place)
        ReportAboutFile(context, conversion.selection.file, NearOrderText(conversion.selection, conversion.written.size(), options));
    context.out << VisibleText(output) << " に " << conversion.written.size() << " 地点を書き込みました";
    if (notes.writtenInPlace) context.out << "（フォルダーに一時ファイルを作れないため、ファイルに直接書き込みました）";
    context.out << '\n';
    return true;
}

// Reads the options into the request; the usage message when one is wrong.
std::optional<std::string> ReadConvertRequest(const ParsedArguments& parsed, const CommandContext& context,
                                              ConvertRequest& request)
{
    request.inputs = parsed.operands;
    request.strict = parsed.flags.contains("--strict");
    request.allPoints = parsed.flags.contains("--all-points");
    request.skipOutside = parsed.flags.contains("--skip-outside");
    request.spread = parsed.flags.contains("--spread");
    request.dropDuplicates = parsed.flags.contains("--drop-duplicates");
    if (const auto it = parsed.values.find("--near"); it != parsed.values.end()) {
        const std::optional<LatLon> place = ParsePositionText(it->second);
        if (!place)
            return "--near は 緯度,経度 の 10 進の度か度分秒で指定してください (35.6581,139.7414 や "
                   "35°39'29.1\"N,139°44'28.8\"E): " + it->second;
        if (!IsLatitudeOnGlobe(place->lat)) return "--near の緯度は -90〜90 度で指定してください: " + it->second;
        if (!IsLongitudeOnGlobe(place->lon)) return "--near の経度は -180〜180 度で指定してください: " + it->second;
        if (request.spread) return "--near と --spread は一緒に指定できません";
        request.place = place;
    }
    if (const auto it = parsed.values.find("--within"); it != parsed.values.end()) {
        const std::optional<double> km = ParseKilometres(it->second);
        if (!km) return "--within は 0 より大きい km の数で指定してください: " + it->second;
        request.withinMetres = *km * 1000.0;
    }
    if (const auto it = parsed.values.find("--icon"); it != parsed.values.end()) {
        const std::optional<int> icon = ParseIconNumber(it->second);
        if (!icon)
            return "アイコン番号は " + FromToText(kMinIconNumber, kMaxIconNumber) + "の整数で指定してください: " + it->second;
        request.iconNumber = *icon;
    }
    if (const auto it = parsed.values.find("--voice"); it != parsed.values.end()) {
        const std::optional<int> row = ParseVoiceRow(it->second);
        if (!row)
            return "音声は " + FromToText(kFirstVoiceRow, kLastVoiceRow) + "の番号か、一覧の名前そのままで指定してください (一覧は「" +
                   context.applicationName + " voices」): " + it->second;
        request.voiceRow = *row;
    }
    if (auto problem = ReadDatumOption(parsed, request.datum)) return problem;
    if (auto problem = ReadReadingOptions(parsed, request.reading)) return problem;
    if (const auto it = parsed.values.find("--first"); it != parsed.values.end()) {
        const std::optional<int> first = ParseDecimal(it->second);
        if (!first || *first < 1 || *first > kPntRecordCount)
            return "--first は " + FromToText(1, kPntRecordCount) + "の整数で指定してください: " + it->second;
        request.first = first;
    }
    const auto zone = parsed.values.find("--time-zone");
    if (auto problem = ReadTimeZoneOption(zone == parsed.values.end() ? std::nullopt : std::optional(zone->second),
                                          request.zone))
        return problem;
    if (const auto it = parsed.values.find("-o"); it != parsed.values.end()) {
        if (it->second.empty()) return "-o には出力ファイルの名前を指定してください";
        // As in the window: a point data file is written only under its own extension, never
        // over a file of another kind.
        if (!HasOutputExtension(it->second))
            return "-o の出力ファイルの拡張子は \"" + std::string(MainExtension(PointFormat::pnt)) + "\" にしてください: " + it->second;
        request.outputPath = it->second;
    }
    if (request.inputs.empty()) return "変換するファイルを指定してください";
    for (const std::string& input : request.inputs) {
        if (NeedsDatum(input) && request.datum == Datum::unknown)
            return DatumFormatNames() + " の座標は WGS 84 です。機器の測地系を " + DatumRequest();
    }
    // The place is in WGS 84: the distances of the device's points need the device's datum.
    if (request.place && request.datum == Datum::unknown) return "--near の場所は WGS 84 です。機器の測地系を " + DatumRequest();
    return std::nullopt;
}

} // namespace

int RunConvertCommand(const std::vector<std::string>& arguments, CommandContext& context)
{
    ParsedArguments parsed;
    if (const auto problem = ParseArguments(arguments, Command::convert, parsed)) return ReportUsageError(context, *problem);
    if (parsed.helpWanted) return PrintCommandHelp(Command::convert, context);
    ConvertRequest request;
    if (const auto problem = ReadConvertRequest(parsed, context, request)) return ReportUsageError(context, *problem);

    for (const std::string& input : request.inputs)
        if (const auto file = IdentityOfPath(input)) request.inputFiles.push_back(*file);

    CSystemClock clock;
    CSystemTimeZone systemZone;
    std::unique_ptr<ITimeZone> fixedZone;
    if (request.zone.fixedOffset) fixedZone = std::make_unique<CFixedTimeZone>(*request.zone.fixedOffset);
    const ITimeZone& zone = fixedZone ? *fixedZone : static_cast<const ITimeZone&>(systemZone);

    // With -o every input goes into the one output, in the order given; without it each input
    // has its own output beside it.
    std::vector<std::pair<std::vector<std::string>, std::string>> jobs;
    if (!request.outputPath.empty()) {
        jobs.push_back({request.inputs, request.outputPath});
    } else {
        for (const std::string& input : request.inputs) jobs.push_back({{input}, DerivedOutputPath(input)});
    }
    // Two inputs of one derived output would overwrite each other: refused before anything is written.
    for (std::size_t j = 0; j < jobs.size(); ++j)
        for (std::size_t k = 0; k < j; ++k)
            if (jobs[j].second == jobs[k].second)
                return ReportUsageError(context, InputName(jobs[k].first.front()) + " と " + InputName(jobs[j].first.front()) +
                                                     " の出力がどちらも " + jobs[j].second +
                                                     " になります。-o で出力ファイルを 1 つ指定すると 1 つにまとめます");
    bool allConverted = true;
    for (const auto& [inputs, output] : jobs) {
        bool converted = false;
        try {
            converted = ConvertInputs(inputs, output, request, zone, clock, context);
        } catch (const CFileException& e) {
            ReportFileException(context, e);
        } catch (const std::bad_alloc&) {
            // What this job held is given back as the stack unwinds: the next job may fit.
            ReportOutOfMemory(context);
        }
        if (!converted) {
            // The message names the file that failed; this line names the input it belongs to.
            ReportAboutFile(context, inputs.size() == 1 ? inputs.front() : output, "変換できませんでした");
            allConverted = false;
        }
        // The report of each conversion is its outcome for a script: when it cannot be
        // written, the command stops here.
        if (OutputFailed(context)) return kExitFailure;
    }
    return allConverted ? kExitSuccess : kExitFailure;
}

} // namespace tavrik::cli
