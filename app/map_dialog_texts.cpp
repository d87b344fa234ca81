/*
 * Puts the conversion core's refusals, warnings and reasons into the sentences the map dialog
 * shows. Control names in them are read from the dialog template through MapControlLabel, so a
 * label changed there changes in the messages too. RefusalText joins the core's text with the
 * suggestion ControlHint has for the option that helps, while the reader and left-out texts are
 * picked by kind. No state is kept, so the functions can be called in any order.
 */
#include "app/map_dialog_texts.h"

#include "core/formats/pnt/point_data_file.h"
#include "core/points/point_fields.h"
#include "res/resource_ids.h"
#include "res/resources.h"

namespace tavrik {

namespace {

// 「ルートとトラックの点も使う」: a control as a message names it.
std::string Quoted(int controlId) { return "「" + MapControlLabel(controlId) + "」"; }

// The result is appended directly to the core's text, so each hint brings its own opening: a space
// and a bracket, or for choice the full stop that ends the sentence before it. An empty result
// leaves the core's text as it is.
std::string ControlHint(ConversionOption option)
{
    switch (option) {
    case ConversionOption::allPoints: return " (トラックやルートの点を地点にするには" + Quoted(IDC_MAP_ALL_POINTS) + ")";
    case ConversionOption::spread: return " (トラックとルートの点から均等に選ぶには" + Quoted(IDC_MAP_SPREAD) + ")";
    case ConversionOption::skipOutside: return " (機器に入る地点だけを書き込むには" + Quoted(IDC_MAP_SKIP_OUTSIDE) + ")";
    case ConversionOption::choice:
        return "。" + std::to_string(kPntRecordCount) + " 個までにするには、チェックを外すか、" + Quoted(IDC_MAP_PLACE) +
               "で近い順に選ぶか、" + Quoted(IDC_MAP_DROP_DUPLICATES) + "で重複を除いてください";
    case ConversionOption::none:
    case ConversionOption::first: break; // the dialog chooses by its checks: no count to give
    }
    return "";
}

} // namespace

// An id the template lacks gives an empty label, which Quoted turns into a bare 「」.
std::string MapControlLabel(int controlId)
{
    const DialogTemplate& dialog = MapDialogTemplate();
    // The pointer is into dialog.controls, which is what allows stepping back to the control
    // before; the first control has none before it, hence the check against data().
    const ControlTemplate* control = dialog.FindControl(controlId);
    if (control == nullptr) return {};
    // A control without a text of its own (a list, a field) is named by the label before it.
    if (control->text.empty() && control != dialog.controls.data() && control[-1].kind == ControlKind::StaticText)
        --control;
    std::string label(control->text);
    if (const std::size_t mnemonic = label.rfind("(&"); mnemonic != std::string::npos && label.ends_with(")"))
        label.erase(mnemonic);
    // A mnemonic inside the text loses only its mark: "A&B" becomes "AB".
    std::erase(label, '&');
    return label;
}

std::string IconRangeText()
{
    return "アイコンの番号は " + std::to_string(kMinIconNumber) + "〜" + std::to_string(kMaxIconNumber) + " で入力してください";
}

std::string DiscardPointsText(std::size_t count)
{
    return "変換していない地点が " + std::to_string(count) + " 個あります。閉じてもよろしいですか?";
}

std::string ReadFailureText(const ReadFailure& failure)
{
    switch (failure.kind) {
    case ReadFailureKind::content: break;
    // A table of UTF-16 is told by its byte-order mark: the dialog has no choice of encoding.
    case ReadFailureKind::nulInField: return failure.text + " (UTF-16 のファイルは、先頭に BOM のあるものを読めます)";
    case ReadFailureKind::unknownEncoding: return failure.text + " (UTF-8 で保存し直すと読めます)";
    case ReadFailureKind::missingNameField:
        // The break for a column leaves only this inner switch and reaches the message with the
        // line number below; a property or a tag returns first, with no line number.
        switch (failure.place) {
        case NameFieldPlace::column: break;
        case NameFieldPlace::property:
            return MapControlLabel(IDC_MAP_NAME_FIELD) + "「" + failure.field + "」がどの地物のプロパティにもありません (プロパティ: " +
                   failure.columns + ")";
        case NameFieldPlace::tag:
            return MapControlLabel(IDC_MAP_NAME_FIELD) + "「" + failure.field + "」がどのノードのタグにもありません (タグ: " +
                   failure.columns + ")";
        }
        return std::to_string(failure.line) + " 行目: " + MapControlLabel(IDC_MAP_NAME_FIELD) + "「" + failure.field +
               "」がありません (見出し: " + failure.columns + ")";
    }
    return failure.text;
}

std::string ReadWarningText(const PointFileProblem& warning)
{
    switch (warning.kind) {
    case FileWarningKind::content: break;
    case FileWarningKind::noNameColumn:
        return warning.message + " (名前にする列を選ぶには" + Quoted(IDC_MAP_NAME_FIELD) + ")";
    }
    return warning.message;
}

// The case of no points must be tested before the general hint: for the same option ControlHint
// tells the user to uncheck points, the opposite of what is needed here.
std::string RefusalText(const ConversionRefusalReason& reason)
{
    // No point checked: the way out is to check one.
    if (reason.helps == ConversionOption::choice && reason.kind == ConversionRefusal::noPoints)
        return reason.text + " (書き込む地点にチェックを付けてください)";
    return reason.text + ControlHint(reason.helps);
}

std::string LeftOutText(LeftOutReason reason)
{
    switch (reason) {
    case LeftOutReason::none: break;
    case LeftOutReason::outside: return "機器の範囲の外なので書き込みません";
    case LeftOutReason::notSpread: return Quoted(IDC_MAP_SPREAD) + "で選ばれなかったので書き込みません";
    case LeftOutReason::beyondFirst: return "書き込む個数を超えるので書き込みません";
    case LeftOutReason::repeat: return "前の地点と同じ名前で同じ場所なので書き込みません";
    case LeftOutReason::farther: return "指定の範囲より遠いので書き込みません";
    case LeftOutReason::notNearest: return Quoted(IDC_MAP_PLACE) + "で入りきらないので書き込みません";
    case LeftOutReason::notChosen: return "チェックを外したので書き込みません";
    }
    return "";
}

} // namespace tavrik
