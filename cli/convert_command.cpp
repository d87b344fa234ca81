#include <string>
#include <vector>

#include "cli/choice_values.h"
#include "cli/commands.h"
#include "cli/file_messages.h"
#include "cli/help_text.h"
#include "cli/options.h"
#include "cli/reading_warnings.h"
#include "core/text/text_escape.h"
#include "core/conversion_run.h"
#include "core/mem_point_file.h"
#include "core/point_data_file.h"
#include "core/voice_table.h"
#include "platform/clock.h"
#include "platform/file_cause.h"
#include "platform/path_split.h"

namespace tavrik::cli {

namespace {

constexpr std::string_view kOutputExtension = ".PNT";

// The output beside the input: same folder and base name, extension ".PNT".
std::string DerivedOutputPath(const std::string& inputPath)
{
    PathParts parts = SplitPath(inputPath, kPlatformCodePage);
    parts.extension = kOutputExtension;
    return MakePath(parts, kPlatformCodePage);
}

bool HasOutputExtension(const std::string& path)
{
    return AsciiUpper(SplitPath(path, kPlatformCodePage).extension) == kOutputExtension;
}

struct ConvertRequest {
    std::vector<std::string> inputs;
    std::string outputPath; // empty: each output derived from its input
    int iconNumber = kDefaultIconNumber;
    int voiceRow = kDefaultVoiceRow;
};

// Converts one input; false when it failed (the reason has been shown, naming its file).
bool ConvertOne(const std::string& input, const ConvertRequest& request, CFileNamingSink& sink,
                CMemPointFile& reader, CPointDataFile& writer, CommandContext& context)
{
    try {
        sink.SetFile(input);
        if (reader.Load(input) != 0) return false;
        WarnAboutMemPoints(reader, input, "変換しません", context);
        const std::string output = request.outputPath.empty() ? DerivedOutputPath(input) : request.outputPath;
        sink.SetFile(output);
        writer.InitImage();
        if (ConvertPoints(reader, writer, request.iconNumber, VoiceCodeAt(request.voiceRow), output) != 0) return false;
        context.out << VisibleText(output) << " に " << reader.GetCount() << " 地点を書き込みました\n";
        return true;
    } catch (const CFileException& e) {
        ReportFileException(context, e);
        return false;
    }
}

} // namespace

int RunConvertCommand(const std::vector<std::string>& arguments, CommandContext& context)
{
    ParsedArguments parsed;
    const std::vector<OptionSpec> specs = {{"-o", true}, {"--icon", true}, {"--voice", true}};
    if (const auto problem = ParseArguments(arguments, specs, parsed)) return ReportUsageError(context, *problem);
    if (parsed.helpWanted) return PrintHelp(context);

    ConvertRequest request;
    request.inputs = parsed.operands;
    if (const auto it = parsed.values.find("--icon"); it != parsed.values.end()) {
        const std::optional<int> icon = ParseIconNumber(it->second);
        if (!icon)
            return ReportUsageError(context, "アイコン番号は " + FromToText(kMinIconNumber, kMaxIconNumber) +
                                                 "の整数で指定してください: " + it->second);
        request.iconNumber = *icon;
    }
    if (const auto it = parsed.values.find("--voice"); it != parsed.values.end()) {
        const std::optional<int> row = ParseVoiceRow(it->second);
        if (!row)
            return ReportUsageError(context, "音声は " + FromToText(kFirstVoiceRow, kLastVoiceRow) +
                                                 "の番号か、一覧の名前そのままで指定してください (一覧は「" +
                                                 context.applicationName + " voices」): " + it->second);
        request.voiceRow = *row;
    }
    if (const auto it = parsed.values.find("-o"); it != parsed.values.end()) {
        if (it->second.empty()) return ReportUsageError(context, "-o には出力ファイルの名前を指定してください");
        // As in the window: a point data file is written only under its own extension, never
        // over a file of another kind.
        if (!HasOutputExtension(it->second))
            return ReportUsageError(context, "-o の出力ファイルの拡張子は \".PNT\" にしてください: " + it->second);
        request.outputPath = it->second;
    }
    if (request.inputs.empty()) return ReportUsageError(context, "変換するメモリーポイントファイルを指定してください");
    if (!request.outputPath.empty() && request.inputs.size() > 1)
        return ReportUsageError(context, "-o は入力ファイルが 1 つのときだけ指定できます");

    CSystemClock clock;
    CFileNamingSink sink(context.sink);
    CMemPointFile reader(sink);
    CPointDataFile writer(sink, clock);
    bool allConverted = true;
    for (const std::string& input : request.inputs) {
        if (!ConvertOne(input, request, sink, reader, writer, context)) {
            // The message names the file that failed; this line names the input it belongs to.
            ReportAboutFile(context, input, "変換できませんでした");
            allConverted = false;
        }
        // The report of each conversion is its outcome for a script: when it cannot be
        // written, the command stops here.
        if (OutputFailed(context)) return kExitFailure;
    }
    return allConverted ? kExitSuccess : kExitFailure;
}

} // namespace tavrik::cli
