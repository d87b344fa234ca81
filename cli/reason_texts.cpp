/*
 * Words the core's failures, warnings, refusals and selection results for the command line. The
 * functions for the first three switch on the kind: some kinds get a text of their own or a hint
 * naming an option, and the rest fall through to the text the core supplied. The two summary
 * functions build their sentence from counts, names and distances instead.
 */
#include "cli/reason_texts.h"

#include "core/conversion/conversion_phases.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/repeated_places.h"
#include "core/text/quoted_name.h"

namespace tavrik::cli {

namespace {

std::string OptionHint(ConversionOption option)
{
    // Each hint begins with a space, so callers append it directly; the empty result leaves their
    // text unchanged.
    switch (option) {
    case ConversionOption::none:
    case ConversionOption::choice: break; // the command line chooses by its options only
    case ConversionOption::allPoints: return " (トラックやルートの点を地点にするには --all-points)";
    case ConversionOption::spread: return " (トラックとルートの点から均等に選ぶには --spread)";
    case ConversionOption::skipOutside: return " (機器に入る地点だけを書き込むには --skip-outside)";
    case ConversionOption::first: return " (先頭だけを入れるには --first " + std::to_string(kPntRecordCount) + ")";
    }
    return "";
}

} // namespace

std::string ReadFailureText(const ReadFailure& failure)
{
    switch (failure.kind) {
    case ReadFailureKind::content: break;
    case ReadFailureKind::nulInField: return failure.text + " (UTF-16 のファイルなら --encoding utf-16 を指定してください)";
    case ReadFailureKind::unknownEncoding: return failure.text + " (--encoding で指定できます)";
    case ReadFailureKind::missingNameField:
        // A missing column is reported with the line of the headings, so it breaks out to the
        // return below this switch. The messages for a property or a tag speak of the whole file
        // and give no line.
        switch (failure.place) {
        case NameFieldPlace::column: break;
        case NameFieldPlace::property:
            return "--name-field の「" + failure.field + "」がどの地物のプロパティにもありません (プロパティ: " + failure.columns + ")";
        case NameFieldPlace::tag:
            return "--name-field の「" + failure.field + "」がどのノードのタグにもありません (タグ: " + failure.columns + ")";
        }
        return std::to_string(failure.line) + " 行目: --name-field の列「" + failure.field + "」がありません (見出し: " +
               failure.columns + ")";
    }
    return failure.text;
}

std::string ReadWarningText(const PointFileProblem& warning)
{
    switch (warning.kind) {
    case FileWarningKind::content: break;
    case FileWarningKind::noNameColumn: return warning.message + " (名前にする列を選ぶには --name-field)";
    }
    return warning.message;
}

std::string RefusalText(const ConversionRefusalReason& reason)
{
    switch (reason.kind) {
    case ConversionRefusal::strictWarnings: return "--strict のため、警告があるので書き込みません";
    case ConversionRefusal::tooManyOnPaths:
        // The message sets the number of points against the --first count; without that count the
        // core's own text is used, with its hint.
        if (reason.first)
            return PathPointsCountText(reason.points, reason.pathPoints) + "--first " + std::to_string(*reason.first) +
                   " の個数を超えています" + OptionHint(reason.helps);
        break;
    default: break;
    }
    return reason.text + OptionHint(reason.helps);
}

std::string RepeatsText(const SelectionSummary& summary)
{
    std::string names;
    for (const std::string& name : summary.repeatNames) names += (names.empty() ? "" : "、") + QuotedName(name);
    // The list of names may be shorter than the number of repeats: with 12 repeats and 3 names,
    // "ほか" is added to show that there are more.
    if (summary.repeats > summary.repeatNames.size()) names += " ほか";
    // The cast prints the distance in whole metres, without decimals.
    return "重複する " + std::to_string(summary.repeats) + " 地点を除きました (同じ名前で " +
           std::to_string(static_cast<int>(kRepeatMetres)) + " m 以内): " + names;
}

std::string NearOrderText(const SelectionSummary& summary, std::size_t written, const ConversionOptions& options)
{
    // The bracket opened here is closed in the return. Each optional part brings its own leading
    // "、", so any of them can be absent: with only 625 points not written, the bracket reads
    // "近い順、ほかの 625 地点は書き込みません".
    std::string text = std::to_string(written) + " 地点を書き込みました (近い順";
    if (options.withinMetres) text += "、" + KilometresText(*options.withinMetres) + " 以内";
    if (summary.farthestMetres) text += "、最も遠い地点 " + DistanceText(*summary.farthestMetres);
    if (summary.notWritten > 0) text += "、ほかの " + std::to_string(summary.notWritten) + " 地点は書き込みません";
    return text + ")";
}

} // namespace tavrik::cli
