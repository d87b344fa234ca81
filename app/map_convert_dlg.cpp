/*
 * Gathers map files, lists their points and writes the chosen ones into one point data file.
 * inputs and lists run in parallel, entry i of both being row i of the file list, so they are
 * changed together. Points are numbered through the files in that order, and this merge index ties
 * points, conversion.points and the rows to each other. Reading fills the two vectors, ShowInputs
 * refreshes what hangs on the files, ListPoints hands the points to the model, and ShowPoints
 * makes a trial conversion to show its result. OnOK reads the files again and converts once more
 * before it opens the output.
 */
#include "app/map_convert_dlg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/current_folder.h"
#include "app/map_dialog_texts.h"
#include "app/map_files.h"
#include "app/path_helpers.h"
#include "app/point_edit_dlg.h"
#include "app/shell_texts.h"
#include "core/conversion/map_file_reading.h"
#include "core/conversion/name_fields_of.h"
#include "core/files/file_errors.h"
#include "core/files/output_file.h"
#include "core/formats/format_table.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/formats/pnt/point_record_name.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/geo/datum_shift.h"
#include "core/geo/dms_degrees_text.h"
#include "core/text/jis_name_text.h"
#include "core/geo/coordinate_degrees.h"
#include "core/points/point_fields.h"
#include "core/points/voice_table.h"
#include "core/points/voice_text.h"
#include "platform/file.h"
#include "platform/path_split.h"
#include "platform/window/file_dialog.h"
#include "platform/window/win_app.h"
#include "res/resource_ids.h"
#include "res/resources.h"

namespace tavrik {

namespace {

constexpr const char* kAddDialogTitle = "地図ファイルの追加";
constexpr const char* kAutomaticNameText = "自動";
constexpr const char* kNoInputText = "変換する地図ファイルを追加してください";
constexpr const char* kDatumQuestionText =
    "機器の測地系を選んでください。\n地図ファイルの座標は世界測地系 (WGS 84) です。機器が日本測地系か世界測地系かは、"
    "機器の説明書や設定で確かめてください。";
// "地図ファイル (GPX、KML、CSV、TSV、GeoJSON) ではありません", the formats from the table.
std::string NotMapFileText()
{
    std::string names = DatumFormatNames();
    // The search goes on from the spot just replaced, as the mark put there holds no ", " that
    // could be found again.
    for (std::size_t at = names.find(", "); at != std::string::npos; at = names.find(", ", at)) names.replace(at, 2, "、");
    return "地図ファイル (" + names + ") ではありません";
}

// Keeps the messages of reading or converting, to be shown together.
class CCollectingSink final : public IMessageSink {
public:
    explicit CCollectingSink(std::string applicationName) : applicationName(std::move(applicationName)) {}
    // Caption and icon are dropped: the dialog shows the gathered texts in one box of its own.
    void ShowMessage(const std::string& text, const std::string&, MessageIcon) override { texts.push_back(text); }
    std::string ApplicationName() const override { return applicationName; }

    std::vector<std::string> texts;

private:
    std::string applicationName;
};

// "PATH\n    reason": a message about one file, as the core's messages about files read.
std::string AboutFile(const std::string& file, const std::string& text)
{
    if (text.starts_with(file + "\n")) return text; // the core's own messages name their file first
    return file + "\n    " + text;
}

std::string JoinedTexts(const std::vector<std::string>& texts, const char* separator)
{
    std::string joined;
    // Whether a separator is due is judged by what is joined so far, not by position: an empty
    // text followed by "a" gives "a", with no separator in front.
    for (const std::string& text : texts) joined += (joined.empty() ? "" : separator) + text;
    return joined;
}

// "2024/05/03 10:15": a record's time, to the minute, to fit its column.
std::string TimeText(const PointTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

// Why a point is left out, then its notes without the label of the point they start with
// ("<wpt> 3 「名前」: "): the row is that point, and the narrow column shows the reason first.
std::string NotesText(const ConvertedPoint& converted)
{
    std::vector<std::string> notes;
    if (!converted.Written()) notes.push_back(LeftOutText(converted.leftOut));
    for (const std::string& note : converted.notes) {
        // The label is cut off up to the first ": ", and just when the note starts with the
        // point's origin. With the origin "row 3", the note "row 3: no time" becomes "no time"; a
        // note that starts otherwise stays whole.
        const std::size_t colon = note.find(": ");
        const bool labelled = !converted.point.origin.empty() && note.starts_with(converted.point.origin);
        notes.push_back(labelled && colon != std::string::npos ? note.substr(colon + 2) : note);
    }
    return JoinedTexts(notes, "、");
}

// Latitudes and longitudes of a Point are counts, kFineCountsPerDegree to the degree. The division
// is done in double, so the fraction of a degree is kept.
std::string DegreesOf(double fineCount) { return DegreesText(fineCount / kFineCountsPerDegree); }

// The points a file in the dialog keeps whole: enough to choose from and to uncheck, the others
// only counted (the nearest with a place), so that a file of a million points is listed in the
// memory of these.
constexpr std::size_t kListedPoints = 4 * kPntRecordCount;

// "近い順" as the dialog names the field of the place.
constexpr const char* kPlaceProblemText = "の場所は 緯度,経度 の 10 進の度か度分秒で入力してください (35.6581,139.7414 など)";
constexpr const char* kWithinProblemText = "は 0 より大きい km の数で入力してください";

// A name as the device will show it.
std::string NameOnDevice(const Point& point)
{
    // The name goes through the record's own units and back to UTF-8, so the list shows it as the
    // record has it. units has to be a named string, since the call below views its bytes without
    // copying them.
    const std::string units = RecordNameOf(point).units;
    return JisNameToUtf8({reinterpret_cast<const std::uint8_t*>(units.data()), units.size()});
}

// A distance typed in kilometres: a decimal number above 0.
std::optional<double> KilometresOf(const std::string& text)
{
    // from_chars skips no leading blanks and stops at the first character it can't use, so blanks
    // are trimmed here and the whole rest must be consumed below: " 2.5 " gives 2.5, "2.5km" gives
    // nothing.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const std::string trimmed = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    double km = 0.0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), km);
    // from_chars also takes "nan" and "inf". The test is written as !(km > 0.0) because that holds
    // for a NaN too, and isfinite turns infinity away.
    if (error != std::errc{} || end != trimmed.data() + trimmed.size() || !(km > 0.0) || !std::isfinite(km)) return std::nullopt;
    return km;
}

// The points that were read and counted but are not in list.points; the summary and the question
// in OnCancel add them to the kept ones.
std::size_t UnkeptCount(const PointList& list) { return list.unkeptPoints + list.unkeptOutside + list.unkeptRepeats; }

} // namespace

// The files are just stored here. Reading them fills controls and may show messages, so it waits
// for OnInitDialog.
CMapConvertDlg::CMapConvertDlg(CWinApp& app, IClock& clock, std::vector<std::string> files, CDialog* parent)
    : CDialog(app, MapDialogTemplate(), parent), clock(clock), startFiles(std::move(files))
{
}

void CMapConvertDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MAP_NAME_FIELD, nameFieldBox);
    DDX_Control(dx, IDC_MAP_VOICE, voiceBox);
    DDX_Control(dx, IDC_MAP_ICON_SPIN, iconSpin);
    DDX_Control(dx, IDC_MAP_OUTPUT_PATH, outputEdit);
}

bool CMapConvertDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetIcon(IDR_MAINFRAME, true);
    SetIcon(IDR_MAINFRAME, false);

    for (const VoiceRow& row : VoiceTable()) voiceBox.AddString(std::string(row.text));
    voiceBox.SetCurSel(kDefaultVoiceRow);
    iconSpin.SetBuddy(IDC_MAP_ICON_NUMBER);
    iconSpin.SetRange(kMinIconNumber, kMaxIconNumber);
    iconSpin.SetPos(kMinIconNumber);
    // Spreading chooses among the track and route points, which are read only with all-points.
    GetWindow()->EnableControl(IDC_MAP_SPREAD, false);
    // The Delete key on the file list sends the id of the remove button, so both end in
    // OnRemoveInput.
    GetWindow()->SetListCommands(IDC_MAP_INPUT_LIST, {{IDC_MAP_REMOVE_INPUT, "", {kKeyDelete}}});
    GetWindow()->SetListCommands(IDC_MAP_POINTS, {
        {ID_MAP_EDIT_POINTS, "編集(&E)...", {}},
        {ID_MAP_NEAR_THIS_POINT, "この地点から近い順(&F)", {'N', true}},
        {ID_MAP_CHECK_POINTS, "チェックを付ける(&K)", {}},
        {ID_MAP_UNCHECK_POINTS, "チェックを外す(&U)", {}},
    });

    // Needed before a file is there: OnAddInput opens in this folder while the list is empty.
    outputFolder = CurrentFolder();
    AddFiles(startFiles);
    // AddFiles returns at once when it gets no paths. This call then fills the name field box and
    // the summary for an empty dialog.
    if (inputs.empty()) ShowInputs(-1);
    GotoDlgCtrl(inputs.empty() ? IDC_MAP_ADD_INPUT : IDC_MAP_DATUM_TOKYO);
    // False keeps the focus just set; true would let the dialog give it to its first control.
    return false;
}

void CMapConvertDlg::OnCommand(int id)
{
    // The controls differ in how much has to be redone. All-points and the name field need the
    // files read again; place, distance, duplicates and spreading choose the points anew; datum,
    // outside, icon and voice change the conversion's result alone, for which ShowPoints is
    // enough.
    switch (id) {
    case IDC_MAP_ADD_INPUT: OnAddInput(); break;
    case IDC_MAP_REMOVE_INPUT: OnRemoveInput(); break;
    case IDC_MAP_MOVE_UP: OnMoveInput(-1); break;
    case IDC_MAP_MOVE_DOWN: OnMoveInput(1); break;
    case IDC_MAP_ALL_POINTS: OnAllPoints(); break;
    case IDC_MAP_NAME_FIELD: OnNameField(); break;
    case IDC_MAP_BROWSE_OUTPUT: OnBrowseOutput(); break;
    case IDC_MAP_PLACE:
    case IDC_MAP_WITHIN:
    case IDC_MAP_DROP_DUPLICATES:
    case IDC_MAP_SPREAD: ChoosePoints(); break;
    case ID_MAP_NEAR_THIS_POINT: OnNearThisPoint(); break;
    case ID_MAP_EDIT_POINTS: OnEditPoints(-1); break;
    case ID_MAP_CHECK_POINTS: SetCheckOfSelected(true); break;
    case ID_MAP_UNCHECK_POINTS: SetCheckOfSelected(false); break;
    case IDC_MAP_DATUM_TOKYO:
    case IDC_MAP_DATUM_WGS84:
    case IDC_MAP_SKIP_OUTSIDE:
    case IDC_MAP_ICON_NUMBER:
    case IDC_MAP_VOICE: ShowPoints(); break;
    default: CDialog::OnCommand(id); break;
    }
}

void CMapConvertDlg::OnDropFiles(const std::vector<std::string>& paths)
{
    std::vector<std::string> files;
    for (const std::string& path : paths) files.push_back(InputPathOf(path));
    // The dropped files join those already listed; nothing is replaced.
    AddFiles(files);
}

void CMapConvertDlg::OnAddInput()
{
    FileDialogOptions options;
    options.openMode = true;
    options.title = kAddDialogTitle;
    options.filter = MapFilesFilter();
    options.hideReadOnly = true;
    options.fileMustExist = true;
    options.initialFolder = inputs.empty() ? outputFolder : FolderOf(inputs.back().path);
    const std::vector<std::string> chosen = app.Backend().RunOpenFilesDialog(GetWindow(), options);
    // An empty choice changes nothing, as AddFiles then returns before it touches the list.
    AddFiles(chosen);
    GotoDlgCtrl(IDC_MAP_ADD_INPUT);
}

void CMapConvertDlg::OnRemoveInput()
{
    const int row = GetWindow()->GetSelectedRow(IDC_MAP_INPUT_LIST);
    // A row below 0 means that nothing is selected.
    if (row < 0 || row >= static_cast<int>(inputs.size())) return;
    inputs.erase(inputs.begin() + row);
    lists.erase(lists.begin() + row);
    // The same row number now holds the next file, so pressing the button again goes on down the
    // list. Past the end the selection moves up: with three files, removing row 2 selects min(2,
    // 1) = 1.
    ShowInputs(inputs.empty() ? -1 : std::min(row, static_cast<int>(inputs.size()) - 1));
}

void CMapConvertDlg::OnMoveInput(int step)
{
    const int row = GetWindow()->GetSelectedRow(IDC_MAP_INPUT_LIST);
    const int to = row + step;
    // With nothing selected row is -1, and a step of 1 would make to a valid 0, so row is tested
    // on its own.
    if (row < 0 || to < 0 || to >= static_cast<int>(inputs.size())) return;
    // The order of the files matters beyond the display: merge indexes count through them in this
    // order, and the output path is derived from the first.
    std::swap(inputs[static_cast<std::size_t>(row)], inputs[static_cast<std::size_t>(to)]);
    std::swap(lists[static_cast<std::size_t>(row)], lists[static_cast<std::size_t>(to)]);
    ShowInputs(to);
}

void CMapConvertDlg::OnAllPoints()
{
    const bool allPoints = GetWindow()->GetCheck(IDC_MAP_ALL_POINTS);
    GetWindow()->EnableControl(IDC_MAP_SPREAD, allPoints);
    // Disabling the box does not take its tick away, so that is done here.
    if (!allPoints) GetWindow()->SetCheck(IDC_MAP_SPREAD, false);
    // Taken before the reading, which may drop files; the row is then cut to the new last one, or
    // to -1 when no file is left.
    const int row = GetWindow()->GetSelectedRow(IDC_MAP_INPUT_LIST);
    ReadInputsAgain();
    ShowInputs(std::min(row, static_cast<int>(inputs.size()) - 1));
}

void CMapConvertDlg::OnNameField()
{
    const int chosen = nameFieldBox.GetCurSel();
    const std::vector<std::string> fields = NameFields();
    // Row 0 is the automatic choice, so field i stands at row i + 1. Row 0 and rows out of range
    // give the empty name.
    const std::string field = chosen >= 1 && chosen <= static_cast<int>(fields.size()) ? fields[static_cast<std::size_t>(chosen - 1)] : "";
    // Picking the present field again stops here. Reading anew would give the files new ids, by
    // which the points are known together with their checks and edits.
    if (field == nameField) return;
    nameField = field;
    const int row = GetWindow()->GetSelectedRow(IDC_MAP_INPUT_LIST);
    ReadInputsAgain();
    ShowInputs(std::min(row, static_cast<int>(inputs.size()) - 1));
}

void CMapConvertDlg::OnBrowseOutput()
{
    // Opens with the present output's name filled in, in its folder.
    const PathParts output = SplitPath(CurrentOutputPath(), kPlatformCodePage);
    CFileDialog dialog(app, false, DialogExtensionOf(PointFormat::pnt), output.baseName + output.extension,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, FilterOf("出力 ファイル", PointFormat::pnt),
                       this);
    dialog.options.title = kOutputDialogTitle;
    dialog.options.initialFolder = FolderOf(CurrentOutputPath());
    if (dialog.DoModal() == IDOK) {
        outputEdit.SetWindowText(dialog.GetPathName());
        // From now on ShowInputs leaves the output path alone, whichever file comes first.
        outputChosen = true;
        // The output name is an input of the conversion too, so its result is shown anew.
        ShowPoints();
    }
    outputEdit.SetFocus();
    outputEdit.SetSel(0, -1);
    outputEdit.ScrollCaret();
}

// Reads one file into a pair: the InputFile the dialog shows and the ConversionInput that is
// converted. Messages are collected, and when no list comes of the reading they are shown in one
// box and nullopt is returned, so the caller leaves the file out. It goes by allPointsRead, not by
// the check box, so callers set that member first.
std::optional<CMapConvertDlg::ReadFile> CMapConvertDlg::ReadInput(const std::string& path)
{
    SetFileInHand(path);
    CCollectingSink sink(app.ApplicationName());
    std::optional<PointList> list;
    InputFormat input = MapFormatOfInput(path);
    std::vector<std::string> fields;
    if (IsMapFormat(input)) {
        // Telling the format may have read the bytes already; the file is read here when it has
        // not.
        if (!input.bytes) input.bytes = ReadWholeFile(path, sink);
        if (input.bytes) {
            PointReadOptions reading;
            // Zipped bytes are not searched for fields, so such a file offers none to choose.
            if (!input.format.zipped) fields = NameFieldsOf(input.format.row->format, *input.bytes, reading);
            // The field chosen from the first file names the points of every file that has it;
            // the others keep the kNameFields rule rather than being refused for the lack of it.
            if (std::ranges::find(fields, nameField) != fields.end()) reading.nameField = nameField;
            // Tracks and routes are spread as a whole: all their points are kept.
            if (!allPointsRead) {
                reading.keeping.limit = kListedPoints;
                reading.keeping.outsideLimit = kListedPoints;
                // With a place the limit keeps the points nearest to it. That is why
                // ReadSelectionFields reads the files again when the place moves.
                reading.keeping.place = points.selection.place;
            }
            FormatReading read = ReadFormatPoints(path, input, {&zone, nullptr, allPointsRead, std::move(reading)}, sink);
            if (read.failure) sink.texts.push_back(ReadFailureText(*read.failure));
            list = std::move(read.list);
        }
    } else {
        // The most telling reason wins: a folder, then a mismatch found with the format, then the
        // general text.
        sink.texts.push_back(IsFolderAt(path) ? FolderText() : input.mismatch ? *input.mismatch : NotMapFileText());
    }
    if (!list) {
        ShowFileMessage(path, JoinedTexts(sink.texts, "\n"));
        return std::nullopt;
    }
    // The id is taken once the file has been read, and the counter moves on each time. Points of a
    // path added twice therefore get different keys.
    ReadFile file{{nextInputId++, path, {}, std::move(fields)}, {path, std::move(*list), 0}};
    // The warnings become texts that ShowPoints lists under the points. The input keeps their
    // number, which has to be taken after this loop, and its own list of them is emptied.
    for (const PointFileProblem& warning : file.input.list.warnings) file.file.warnings.push_back(ReadWarningText(warning));
    file.input.readingWarnings = static_cast<int>(file.file.warnings.size());
    file.input.list.warnings.clear();
    return file;
}

void CMapConvertDlg::AddFiles(const std::vector<std::string>& paths)
{
    if (paths.empty()) return;
    // Set once for the whole batch, because ReadInput and CurrentOptions go by this member.
    allPointsRead = GetWindow()->GetCheck(IDC_MAP_ALL_POINTS);
    for (const std::string& path : paths) {
        // A file that can't be read has shown its message by now and is passed over; the others
        // are still added.
        if (std::optional<ReadFile> file = ReadInput(path)) {
            inputs.push_back(std::move(file->file));
            lists.push_back(std::move(file->input));
        }
    }
    ShowInputs(inputs.empty() ? -1 : static_cast<int>(inputs.size()) - 1);
}

// Reads the listed files anew into vectors of its own and puts them in place at the end, since the
// loop still walks the old ones. A file that fails drops out after its message, and the result is
// false. Controls are not refreshed here: the caller goes on with ShowInputs or is ShowInputs
// itself.
bool CMapConvertDlg::ReadInputsAgain(bool asBefore)
{
    allPointsRead = GetWindow()->GetCheck(IDC_MAP_ALL_POINTS);
    bool allRead = true;
    std::vector<InputFile> again;
    std::vector<ConversionInput> listsAgain;
    for (const InputFile& old : inputs) {
        if (std::optional<ReadFile> file = ReadInput(old.path)) {
            // Read as before: its points are those the list shows, their checks and edits theirs.
            if (asBefore) file->file.id = old.id;
            again.push_back(std::move(file->file));
            listsAgain.push_back(std::move(file->input));
        } else {
            allRead = false;
        }
    }
    inputs = std::move(again);
    lists = std::move(listsAgain);
    return allRead;
}

// Brings up to date what depends on the list of files: name fields, rows, output path and, last,
// the points. A selectedRow of -1 selects none.
void CMapConvertDlg::ShowInputs(int selectedRow)
{
    IWindow& window = *GetWindow();
    if (const std::vector<std::string> fields = NameFields(); !nameField.empty() && std::ranges::find(fields, nameField) == fields.end()) {
        // No file has such a field now: the names of all by the kNameFields rule again.
        nameField.clear();
        ReadInputsAgain();
        selectedRow = std::min(selectedRow, static_cast<int>(inputs.size()) - 1);
    }
    // Each file's name first, its folder after it; the whole path on hovering the row.
    std::vector<ListRow> files;
    for (const InputFile& input : inputs) {
        const PathParts parts = SplitPath(input.path, kPlatformCodePage);
        files.push_back({{parts.baseName + parts.extension, parts.drive + parts.directory}, false, input.path});
    }
    window.SetRows(IDC_MAP_INPUT_LIST, files);
    window.FitColumns(IDC_MAP_INPUT_LIST);
    window.SetSelectedRow(IDC_MAP_INPUT_LIST, selectedRow);
    // The output sits beside the first file, until one is chosen with 参照.
    if (!inputs.empty() && !outputChosen && inputs.front().path != derivedFrom) {
        // derivedFrom names the file the path in the field came from. A path typed by hand thus
        // survives when more files are added, and is replaced once another file comes first.
        derivedFrom = inputs.front().path;
        outputEdit.SetWindowText(DeriveOutputPath(derivedFrom).outputPath);
    }
    ShowNameFields();
    // Comes last because the conversion behind it uses the output path set above.
    ListPoints();
}

std::string CMapConvertDlg::CurrentOutputPath() { return outputEdit.GetWindowText(); }

ConversionOptions CMapConvertDlg::CurrentOptions()
{
    IWindow& window = *GetWindow();
    ConversionOptions options;
    // With neither button checked the datum stays at its default, so points can be listed before
    // the user has decided; OnOK insists on an answer.
    if (window.GetCheck(IDC_MAP_DATUM_TOKYO)) options.datum = Datum::tokyo;
    if (window.GetCheck(IDC_MAP_DATUM_WGS84)) options.datum = Datum::wgs84;
    // A drop-down list always has a current row; the spin reports a position within its range.
    options.defaults = {iconSpin.GetPos(), VoiceCodeAt(voiceBox.GetCurSel())};
    options.skipOutside = window.GetCheck(IDC_MAP_SKIP_OUTSIDE);
    // Says how the points in lists were read, which the member knows and the box may not.
    options.allPoints = allPointsRead;
    options.spread = allPointsRead && window.GetCheck(IDC_MAP_SPREAD);
    // The options hold just a pointer to the choice, so it is kept in a member that outlives this
    // call. The next call refills it, and options handed out earlier then see the new choice.
    choice = points.Choice();
    options.choice = &choice;
    return options;
}

ConversionOptions CMapConvertDlg::SelectionOptions()
{
    ConversionOptions options = CurrentOptions();
    // Choosing starts from the points as read; the present checks must not narrow it.
    options.choice = nullptr;
    // The near order takes no spreading: the nearest of every kind of point.
    if (!options.spread) {
        options.place = points.selection.place;
        // The distance is measured from the place, so without a place it is left out.
        if (options.place) options.withinMetres = points.selection.withinMetres;
    }
    options.dropDuplicates = points.selection.dropDuplicates;
    return options;
}

// Gives the bytes of the output and a report on the points; ShowPoints uses it as a preview, and
// OnOK writes the bytes. What the sink collects is dropped here, as the callers take refusal,
// errors and notes from the result.
PointDataConversion CMapConvertDlg::Convert(const std::string& outputName)
{
    SetFileInHand(outputName);
    CCollectingSink sink(app.ApplicationName());
    // as_const keeps lists as they are: they are needed again for the next preview.
    return ConvertToPointData(std::as_const(lists), outputName, CurrentOptions(), sink, clock);
}

void CMapConvertDlg::ListPoints()
{
    std::vector<ListedPointKey> keys;
    std::vector<ListedPointFacts> facts;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::vector<Point>& read = lists[i].list.points;
        for (std::size_t k = 0; k < read.size(); ++k) {
            // A point is known by its file's id and its place in that file, so it is recognised
            // after files are reordered or read again as before. Files with the ids 4 and 5, of
            // two and one points, give the keys (4, 0), (4, 1) and (5, 0) for the merge indexes 0,
            // 1 and 2.
            keys.push_back({inputs[i].id, k});
            facts.push_back({read[k].name, read[k].latitude, read[k].longitude});
        }
    }
    points.SetPoints(keys, std::move(facts), SelectionOf(lists, SelectionOptions()));
    ShowPoints();
}

// Puts the place, distance and duplicate controls into points.selection and returns the first
// problem found, or an empty text. A field with a bad text counts as if it were blank, so the
// choosing goes on without it.
std::string CMapConvertDlg::ReadSelectionFields()
{
    IWindow& window = *GetWindow();
    PointSelectionSetting setting;
    std::string problem;
    const std::string placeText = window.GetControlText(IDC_MAP_PLACE);
    if (placeText.find_first_not_of(" \t") != std::string::npos) {
        setting.place = ParsePositionText(placeText);
        // A text can be well formed and still name no spot on the globe, such as a latitude of 95;
        // it is treated like one that can't be read.
        if (setting.place && (!IsLatitudeOnGlobe(setting.place->lat) || !IsLongitudeOnGlobe(setting.place->lon))) setting.place.reset();
        if (!setting.place) problem = MapControlLabel(IDC_MAP_PLACE) + kPlaceProblemText;
    }
    const std::string withinText = window.GetControlText(IDC_MAP_WITHIN);
    if (withinText.find_first_not_of(" \t") != std::string::npos) {
        const std::optional<double> km = KilometresOf(withinText);
        // Stored in metres: 2.5 km becomes 2500.
        if (km) setting.withinMetres = *km * 1000.0;
        else if (problem.empty()) problem = MapControlLabel(IDC_MAP_WITHIN) + kWithinProblemText;
    }
    setting.dropDuplicates = window.GetCheck(IDC_MAP_DROP_DUPLICATES);
    // Refers into points.selection, so the comparison has to be done before the new setting is
    // assigned below. Setting a place, clearing it or changing either coordinate counts as a move.
    const std::optional<LatLon>& was = points.selection.place;
    const bool placeMoved = setting.place.has_value() != was.has_value() ||
                            (setting.place && (setting.place->lat != was->lat || setting.place->lon != was->lon));
    // Has to be in place before the files are read again, because ReadInput keeps points by this
    // place.
    points.selection = setting;
    // The files keep the points nearest the place: those of another place are read anew.
    if (placeMoved && std::ranges::any_of(lists, [](const ConversionInput& input) { return UnkeptCount(input.list) > 0; })) {
        const int row = window.GetSelectedRow(IDC_MAP_INPUT_LIST);
        ReadInputsAgain();
        ShowInputs(std::min(row, static_cast<int>(inputs.size()) - 1));
    }
    return problem;
}

void CMapConvertDlg::ChoosePoints()
{
    // Comes first: it sets the selection that SelectionOptions uses and may replace lists. The
    // problem is kept for ShowPoints to add to the summary.
    selectionProblem = ReadSelectionFields();
    points.ApplySelection(SelectionOf(lists, SelectionOptions()));
    ShowPoints();
}

void CMapConvertDlg::OnListEvent(int id, const ListEvent& event)
{
    if (id != IDC_MAP_POINTS) return;
    switch (event.kind) {
    case ListEventKind::ChecksChanged: OnChecksChanged(event.rows); break;
    case ListEventKind::HeaderClicked: OnHeaderClicked(event.column); break;
    case ListEventKind::EditRow: OnEditPoints(event.row); break;
    // Nothing to do: the handlers ask for the selected rows when they need them.
    case ListEventKind::SelectionChanged: break;
    }
}

void CMapConvertDlg::OnChecksChanged(const std::vector<int>& rows)
{
    IWindow& window = *GetWindow();
    // The control shows the new ticks already and the model follows. Row by row, because the rows
    // reported may differ in their state.
    for (const int row : rows) points.SetChecked({row}, window.GetRowCheck(IDC_MAP_POINTS, row));
    ShowPoints();
}

void CMapConvertDlg::SetCheckOfSelected(bool checked)
{
    // Here the model changes first, and ShowPoints carries the ticks over to the control.
    points.SetChecked(GetWindow()->GetSelectedRows(IDC_MAP_POINTS), checked);
    ShowPoints();
}

void CMapConvertDlg::OnHeaderClicked(int column)
{
    // Indexed by column. Column 0, the record number, and the columns after the distance have no
    // sort key, so a click on their headers does nothing.
    constexpr PointSortKey kKeys[] = {PointSortKey::none, PointSortKey::name, PointSortKey::latitude, PointSortKey::longitude,
                                      PointSortKey::distance};
    if (column < 1 || column >= static_cast<int>(std::size(kKeys))) return;
    points.SortBy(kKeys[column]);
    ShowPoints();
}

// Finds the point of a merge index by stepping over whole files. With files of 3, 0 and 5 points,
// k = 4 becomes 1 after the first, stays 1 after the empty one, and names point 1 of the third. An
// index past the end gives two null pointers. The pointers hold until lists changes.
std::pair<const ConversionInput*, const Point*> CMapConvertDlg::MergePoint(std::size_t k) const
{
    std::size_t input = 0;
    while (input < lists.size() && k >= lists[input].list.points.size()) k -= lists[input++].list.points.size();
    if (input == lists.size()) return {nullptr, nullptr};
    return {&lists[input], &lists[input].list.points[k]};
}

// A row of -1, from the menu, means the selected rows alone.
void CMapConvertDlg::OnEditPoints(int row)
{
    IWindow& window = *GetWindow();
    std::vector<int> rows = window.GetSelectedRows(IDC_MAP_POINTS);
    // A double-click on a row outside the selection edits that row.
    if (row >= 0 && std::ranges::find(rows, row) == rows.end()) rows = {row};
    // Rows from RowCount on show the readers' warnings and have no point to edit.
    std::erase_if(rows, [&](int r) { return r < 0 || static_cast<std::size_t>(r) >= points.RowCount(); });
    if (rows.empty()) return;
    const PointDefaults defaults = CurrentOptions().defaults;
    PointEditStart start;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const std::size_t r = static_cast<std::size_t>(rows[n]);
        const Point* point = MergePoint(points.PointAt(r)).second;
        if (point == nullptr) return;
        const PointEdits& edits = points.Edits(r);
        // An earlier edit comes before the file's own value, and that before the dialog's default.
        const int icon = edits.icon.value_or(point->icon.value_or(defaults.icon));
        const std::uint16_t voice = edits.voiceCode.value_or(point->voiceCode.value_or(defaults.voiceCode));
        if (n == 0) {
            start.icon = icon;
            start.voiceCode = voice;
            if (rows.size() == 1) start.name = edits.name.value_or(point->name);
        }
        // A value the rows don't share starts empty: icons 3, 3 and 5 leave none. Once empty it
        // stays so, as an empty optional equals no number.
        if (start.icon != icon) start.icon.reset();
        if (start.voiceCode != voice) start.voiceCode.reset();
    }
    CPointEditDlg dialog(app, start, this);
    if (dialog.DoModal() != IDOK) return;
    points.Edit(rows, dialog.edits);
    ShowPoints();
}

void CMapConvertDlg::OnNearThisPoint()
{
    IWindow& window = *GetWindow();
    const int row = window.GetSelectedRow(IDC_MAP_POINTS);
    if (row < 0 || static_cast<std::size_t>(row) >= points.RowCount()) return;
    const auto [input, point] = MergePoint(points.PointAt(static_cast<std::size_t>(row)));
    if (point == nullptr) return;
    // Worked out from the point as read and its file's datum, since the row may show coordinates
    // in the device's datum.
    const LatLon place = Wgs84PositionOf(*point, input->list.datum, Datum::unknown);
    // Goes through the field as if typed, so the user sees the place and ChoosePoints parses it as
    // usual. That call may read the files again, after which input and point must not be used.
    window.SetControlText(IDC_MAP_PLACE, DegreesText(place.lat) + "," + DegreesText(place.lon));
    ChoosePoints();
}

// Fills the point list and the summary from a trial conversion. It leaves checks, edits and order
// as they are, so it can be called after a change of any of them.
void CMapConvertDlg::ShowPoints()
{
    IWindow& window = *GetWindow();
    // The list is drawn once, when all its rows are in.
    struct CRedrawLater {
        IWindow& window;
        explicit CRedrawLater(IWindow& window) : window(window) { window.SetRedraw(IDC_MAP_POINTS, false); }
        // Drawing comes back on each way out, the early return for an empty dialog included.
        ~CRedrawLater() { window.SetRedraw(IDC_MAP_POINTS, true); }
    } redrawLater(window);
    const std::string datum = window.GetCheck(IDC_MAP_DATUM_TOKYO) ? " (日本測地系)" : " (世界測地系)";
    const DialogTemplate& dialog = Template();
    const std::span<const ListColumnTemplate> columns = dialog.FindControl(IDC_MAP_POINTS)->columns;
    // The headers only when what they say changes.
    if (datum != shownDatum) {
        window.SetColumnTitle(IDC_MAP_POINTS, 2, std::string(columns[2].title) + datum);
        window.SetColumnTitle(IDC_MAP_POINTS, 3, std::string(columns[3].title) + datum);
        shownDatum = datum;
    }
    // The number of the sort key is used as the column, so the values of PointSortKey have to
    // agree with the columns in OnHeaderClicked.
    if (const std::pair sort{static_cast<int>(points.SortKey()), points.Order()}; sort != shownSort) {
        window.SetSortIndicator(IDC_MAP_POINTS, sort.first, sort.second);
        shownSort = sort;
    }
    if (inputs.empty()) {
        // shownRows and shownOrder mirror what the control holds, and the comparison further down
        // relies on that, so they are emptied along with it.
        shownRows.clear();
        shownOrder.clear();
        window.SetRows(IDC_MAP_POINTS, {});
        window.SetControlText(IDC_MAP_SUMMARY, "0 / " + std::to_string(kPntRecordCount) + " 地点");
        return;
    }
    // The selected rows stay selected, wherever their points now are.
    std::vector<std::size_t> selectedPoints;
    for (const int row : window.GetSelectedRows(IDC_MAP_POINTS))
        if (row >= 0 && static_cast<std::size_t>(row) < points.RowCount()) selectedPoints.push_back(points.PointAt(static_cast<std::size_t>(row)));

    const PointDataConversion conversion = Convert(CurrentOutputPath());
    // The records as written, read back: the positions, icon, voice and time each record holds.
    PointList records;
    if (!conversion.bytes.empty()) {
        const std::unique_ptr<IPointReader> reader = FormatRowOf(PointFormat::pnt).reader({});
        // When the bytes can't be read back no records are kept, and the rows show the converted
        // points instead.
        if (reader->Read(conversion.bytes, records)) records.points.clear();
    }
    std::vector<std::size_t> recordOf(conversion.points.size(), 0); // 1 + its record's index; 0: not written
    // Turns the list of written points round: written {0, 2} for three points gives recordOf {1,
    // 0, 2}.
    for (std::size_t r = 0; r < conversion.written.size(); ++r) recordOf[conversion.written[r]] = r + 1;
    const bool refused = conversion.refusal.kind != ConversionRefusal::none;

    const PointDefaults defaults = CurrentOptions().defaults;
    std::vector<ListRow> rows;
    rows.reserve(points.RowCount());
    std::size_t noted = 0, checkedShown = 0, chosenNow = 0;
    for (std::size_t row = 0; row < points.RowCount(); ++row) {
        const std::size_t k = points.PointAt(row);
        const ConvertedPoint& converted = conversion.points[k];
        const bool checked = points.Checked(row);
        // Stands in the summary for the number of written points when the file is refused.
        if (checked && converted.Written()) ++chosenNow;
        // An unchecked point shows its edits as a checked one would.
        Point point = converted.point;
        const PointEdits& edits = points.Edits(row);
        // The other two forms of the name hold it as it was before the edit, so they go when an
        // edited name is put in.
        if (!checked && edits.name) point.name = *edits.name, point.jisName.reset(), point.cp932Name.reset();
        if (!checked && edits.icon) point.icon = edits.icon;
        if (!checked && edits.voiceCode) point.voiceCode = edits.voiceCode;
        const Point* shown = &point;
        std::string numberText;
        if (recordOf[k] != 0) {
            numberText = std::to_string(recordOf[k]);
            // Without a record to show, the row keeps its number and takes its values from the
            // point.
            if (recordOf[k] <= records.points.size()) shown = &records.points[recordOf[k] - 1];
        }
        // An unchecked point: why the choosing left it out, if it did.
        std::string notes = converted.leftOut == LeftOutReason::notChosen ? LeftOutText(points.LeftOutBy(row)) : NotesText(converted);
        // What refuses the file, on the rows it is about.
        if (refused && checked && converted.leftOut == LeftOutReason::none) {
            // Counts the checked rows from the top in the order now shown, so with too many points
            // the mark goes on those after the first kPntRecordCount.
            ++checkedShown;
            std::string why;
            if (conversion.refusal.kind == ConversionRefusal::outside && !FitsPointRecord(converted.point))
                why = "機器の範囲の外なので書き込めません";
            else if (conversion.refusal.kind == ConversionRefusal::tooMany && checkedShown > static_cast<std::size_t>(kPntRecordCount))
                why = std::to_string(kPntRecordCount) + " 個を超えるので書き込めません";
            if (!why.empty()) {
                // The refusal in the summary counts it already.
                if (!notes.empty()) ++noted;
                // The reason for the refusal goes first, where a narrow column still shows it.
                notes = notes.empty() ? why : why + "、" + notes;
            } else if (!notes.empty()) {
                ++noted;
            }
        } else if (!notes.empty() && checked) {
            ++noted; // a point unchecked is no concern of the file's
        }
        const int icon = shown->icon.value_or(defaults.icon);
        const std::uint16_t voice = shown->voiceCode.value_or(defaults.voiceCode);
        const std::optional<double> distance = points.Distance(row);
        // The cells follow the columns of the template. The header texts for columns 2 and 3 and
        // the sort keys for 1 to 4 count on this order.
        rows.push_back({{numberText, NameOnDevice(point), DegreesOf(shown->latitude), DegreesOf(shown->longitude),
                         points.selection.place && distance ? DistanceText(*distance) : "", std::to_string(icon),
                         VoiceText(voice), shown->time ? TimeText(*shown->time) : "", notes},
                        checked,
                        {}});
    }
    // What the readers passed over, under the file it is about, after the points: no point of
    // its own, so without a check.
    std::size_t warned = 0;
    for (const InputFile& input : inputs) {
        for (const std::string& warning : input.warnings) {
            ++warned;
            // Such rows must stay behind the points: the other methods take a row below RowCount
            // for a point.
            rows.push_back({{"", SplitPath(input.path, kPlatformCodePage).baseName, "", "", "", "", "", "", warning}, false, {}});
        }
    }
    // The same points in the same order (a check toggled, an edit): the rows that changed are
    // changed in place, the list keeping its scrolling and selection. Otherwise it is filled anew
    // and the selected points stay selected wherever they now are.
    std::vector<std::size_t> order;
    order.reserve(points.RowCount());
    for (std::size_t row = 0; row < points.RowCount(); ++row) order.push_back(points.PointAt(row));
    // The order covers the points alone, so the number of rows is compared as well: a warning may
    // have come or gone. The control is asked too, in case it holds something else than shownRows.
    if (order == shownOrder && rows.size() == shownRows.size() && window.GetRowCount(IDC_MAP_POINTS) == static_cast<int>(rows.size())) {
        bool changed = false;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (rows[row] == shownRows[row]) continue;
            if (rows[row].texts != shownRows[row].texts) window.SetRowTexts(IDC_MAP_POINTS, static_cast<int>(row), rows[row].texts);
            // Compared with the control, not with shownRows: after a click the box has changed
            // already while shownRows still has the old state.
            if (rows[row].checked != window.GetRowCheck(IDC_MAP_POINTS, static_cast<int>(row)))
                window.SetRowCheck(IDC_MAP_POINTS, static_cast<int>(row), rows[row].checked);
            changed = true;
        }
        if (changed) window.FitColumns(IDC_MAP_POINTS);
    } else {
        window.SetRows(IDC_MAP_POINTS, rows);
        window.FitColumns(IDC_MAP_POINTS);
        std::vector<int> selectedRows;
        // RowOf gives a number below 0 for a point that is no longer listed.
        for (const std::size_t k : selectedPoints)
            if (const int row = points.RowOf(k); row >= 0) selectedRows.push_back(row);
        std::ranges::sort(selectedRows);
        if (!selectedRows.empty()) window.SetSelectedRows(IDC_MAP_POINTS, selectedRows);
    }
    shownOrder = std::move(order);
    shownRows = std::move(rows);

    // "250 / 250 地点 (除外 50)、注意 3 件": the points written, and those read but not.
    std::size_t total = conversion.points.size();
    // Points that were just counted belong to the total as well: 10 kept and 5 counted make 15,
    // and with 8 written the summary says 除外 7.
    for (const ConversionInput& input : lists) total += UnkeptCount(input.list);
    const std::size_t written = refused ? chosenNow : conversion.written.size();
    std::string summary = std::to_string(written) + " / " + std::to_string(kPntRecordCount) + " 地点";
    if (total > written) summary += " (除外 " + std::to_string(total - written) + ")";
    summary += "、注意 " + std::to_string(noted + warned) + " 件";
    if (refused) summary += "。書き込めません: " + RefusalText(conversion.refusal);
    if (!selectionProblem.empty()) summary += "。" + selectionProblem;
    window.SetControlText(IDC_MAP_SUMMARY, summary);
}

// Gives each field once, in the order first met. ShowNameFields fills the box in this order and
// OnNameField turns a row back into a field by it, so both depend on it staying the same between
// them.
std::vector<std::string> CMapConvertDlg::NameFields() const
{
    std::vector<std::string> fields;
    for (const InputFile& input : inputs)
        for (const std::string& field : input.nameFields)
            if (std::ranges::find(fields, field) == fields.end()) fields.push_back(field);
    return fields;
}

void CMapConvertDlg::ShowNameFields()
{
    const std::vector<std::string> fields = NameFields();
    const auto chosen = std::ranges::find(fields, nameField);
    nameFieldBox.ResetContent();
    nameFieldBox.AddString(kAutomaticNameText);
    for (const std::string& field : fields) nameFieldBox.AddString(field);
    // A name missing from fields would give a row past the last one; ShowInputs has cleared such a
    // name before this runs.
    nameFieldBox.SetCurSel(nameField.empty() ? 0 : static_cast<int>(chosen - fields.begin()) + 1);
    // GPX and KML name their points by elements of their own: nothing to choose among them alone.
    GetWindow()->EnableControl(IDC_MAP_NAME_FIELD, !fields.empty());
}

void CMapConvertDlg::ShowFileMessage(const std::string& file, const std::string& text)
{
    MessageBox(AboutFile(file, text), app.ApplicationName(), MessageIcon::Warning);
}

// Asks for what is missing in turn, each time with a message, the focus on the control concerned
// and the dialog left open. The output is opened after the conversion has succeeded, so a refusal
// leaves an existing file untouched.
void CMapConvertDlg::OnOK()
{
    IWindow& window = *GetWindow();
    if (inputs.empty()) {
        MessageBox(kNoInputText, app.ApplicationName(), MessageIcon::Warning);
        GotoDlgCtrl(IDC_MAP_ADD_INPUT);
        return;
    }
    // The window never guesses the device's datum.
    if (!window.GetCheck(IDC_MAP_DATUM_TOKYO) && !window.GetCheck(IDC_MAP_DATUM_WGS84)) {
        MessageBox(kDatumQuestionText, app.ApplicationName(), MessageIcon::Warning);
        GotoDlgCtrl(IDC_MAP_DATUM_TOKYO);
        return;
    }
    // The icon as typed, or nothing written: a number out of range is never taken as another.
    if (const std::optional<int> icon = iconSpin.GetBuddyNumber(); !icon || *icon < kMinIconNumber || *icon > kMaxIconNumber) {
        MessageBox(IconRangeText(), app.ApplicationName(), MessageIcon::Warning);
        GotoDlgCtrl(IDC_MAP_ICON_NUMBER);
        return;
    }
    // Still right after the files are read again: ShowInputs derives another path just when the
    // first file has dropped out, and then allRead is false.
    const std::string output = CurrentOutputPath();
    if (!HasExtension(output, MainExtension(PointFormat::pnt))) {
        MessageBox("出力ファイルの拡張子は \"" + std::string(MainExtension(PointFormat::pnt)) + "\" にしてください: " + output,
                   app.ApplicationName(), MessageIcon::Warning);
        GotoDlgCtrl(IDC_MAP_OUTPUT_PATH);
        return;
    }

    // What is written is what the files hold now.
    const int row = window.GetSelectedRow(IDC_MAP_INPUT_LIST);
    // True keeps the files' ids, so the user's checks and edits still belong to their points.
    const bool allRead = ReadInputsAgain(true);
    // Also runs ListPoints, which brings the choice in line with the new lists before they are
    // converted.
    ShowInputs(std::min(row, static_cast<int>(inputs.size()) - 1));
    // A file that failed has left the list by now. Nothing is written without it until the user
    // has seen the shorter list and confirms again.
    if (!allRead || inputs.empty()) return;

    const PointDataConversion conversion = Convert(output);
    if (conversion.refusal.kind != ConversionRefusal::none) {
        std::vector<std::string> texts;
        for (const ConversionMessage& error : conversion.errors) texts.push_back(error.text);
        if (texts.empty()) texts.push_back(RefusalText(conversion.refusal));
        // The separator indents further reasons as far as AboutFile indents the first.
        ShowFileMessage(conversion.refusal.file, JoinedTexts(texts, "\n    "));
        return;
    }

    // Identities and not paths, because one file can be reached by paths that are spelled
    // differently.
    std::vector<FileIdentity> inputFiles;
    for (const InputFile& input : inputs)
        if (const auto file = IdentityOfPath(input.path)) inputFiles.push_back(*file);
    CSafeFileWriter file;
    CCollectingSink refusal(app.ApplicationName());
    if (!OpenOutputApartFromInputs(file, output, inputFiles, refusal)) {
        ShowFileMessage(output, JoinedTexts(refusal.texts, "\n"));
        GotoDlgCtrl(IDC_MAP_OUTPUT_PATH);
        return;
    }
    file.Write(conversion.bytes.data(), conversion.bytes.size());
    file.Commit();

    if (returnsToParent)
        MessageBox(std::to_string(conversion.written.size()) + " 地点を書き込みました:\n" + output, kDoneCaption, MessageIcon::None);
    else
        MessageBox(kDoneText, kDoneCaption, MessageIcon::None);
    // The main dialog takes IDOK as a finished conversion, and closes as well when a drop opened
    // this one.
    EndDialog(IDOK);
}

void CMapConvertDlg::OnCancel()
{
    // The points read, those only counted included: what the summary counts.
    std::size_t read = points.RowCount();
    for (const ConversionInput& input : lists) read += UnkeptCount(input.list);
    // With nothing read the dialog closes without asking; otherwise an answer other than Yes keeps
    // it open.
    if (read > 0 && MessageBox(DiscardPointsText(read), app.ApplicationName(), MessageIcon::Warning, MessageButtons::YesNo) != IDYES)
        return;
    CDialog::OnCancel();
}

} // namespace tavrik
