#include "app/map_convert_dlg.h"

#include <algorithm>
#include <cstdio>

#include "app/current_folder.h"
#include "app/map_dialog_texts.h"
#include "app/map_files.h"
#include "app/path_helpers.h"
#include "app/shell_texts.h"
#include "core/conversion/map_file_reading.h"
#include "core/conversion/name_fields_of.h"
#include "core/files/file_errors.h"
#include "core/files/output_file.h"
#include "core/formats/format_table.h"
#include "core/formats/pnt/point_data_file.h"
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
    for (std::size_t at = names.find(", "); at != std::string::npos; at = names.find(", ", at)) names.replace(at, 2, "、");
    return "地図ファイル (" + names + ") ではありません";
}

// Keeps the messages of reading or converting, to be shown together.
class CCollectingSink final : public IMessageSink {
public:
    explicit CCollectingSink(std::string applicationName) : applicationName(std::move(applicationName)) {}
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
        const std::size_t colon = note.find(": ");
        const bool labelled = !converted.point.origin.empty() && note.starts_with(converted.point.origin);
        notes.push_back(labelled && colon != std::string::npos ? note.substr(colon + 2) : note);
    }
    return JoinedTexts(notes, "、");
}

std::string DegreesOf(double fineCount) { return DegreesText(fineCount / kFineCountsPerDegree); }

} // namespace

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

    outputFolder = CurrentFolder();
    AddFiles(startFiles);
    if (inputs.empty()) ShowInputs(-1);
    GotoDlgCtrl(inputs.empty() ? IDC_MAP_ADD_INPUT : IDC_MAP_DATUM_TOKYO);
    return false;
}

void CMapConvertDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_MAP_ADD_INPUT: OnAddInput(); break;
    case IDC_MAP_REMOVE_INPUT: OnRemoveInput(); break;
    case IDC_MAP_MOVE_UP: OnMoveInput(-1); break;
    case IDC_MAP_MOVE_DOWN: OnMoveInput(1); break;
    case IDC_MAP_ALL_POINTS: OnAllPoints(); break;
    case IDC_MAP_NAME_FIELD: OnNameField(); break;
    case IDC_MAP_BROWSE_OUTPUT: OnBrowseOutput(); break;
    case IDC_MAP_DATUM_TOKYO:
    case IDC_MAP_DATUM_WGS84:
    case IDC_MAP_SKIP_OUTSIDE:
    case IDC_MAP_SPREAD:
    case IDC_MAP_VOICE: ShowPoints(); break;
    default: CDialog::OnCommand(id); break;
    }
}

void CMapConvertDlg::OnDropFiles(const std::vector<std::string>& paths)
{
    std::vector<std::string> files;
    for (const std::string& path : paths) files.push_back(InputPathOf(path));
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
    AddFiles(chosen);
    GotoDlgCtrl(IDC_MAP_ADD_INPUT);
}

void CMapConvertDlg::OnRemoveInput()
{
    const int row = GetWindow()->GetSelectedRow(IDC_MAP_INPUT_LIST);
    if (row < 0 || row >= static_cast<int>(inputs.size())) return;
    inputs.erase(inputs.begin() + row);
    ShowInputs(inputs.empty() ? -1 : std::min(row, static_cast<int>(inputs.size()) - 1));
}

void CMapConvertDlg::OnMoveInput(int step)
{
    const int row = GetWindow()->GetSelectedRow(IDC_MAP_INPUT_LIST);
    const int to = row + step;
    if (row < 0 || to < 0 || to >= static_cast<int>(inputs.size())) return;
    std::swap(inputs[static_cast<std::size_t>(row)], inputs[static_cast<std::size_t>(to)]);
    ShowInputs(to);
}

void CMapConvertDlg::OnAllPoints()
{
    const bool allPoints = GetWindow()->GetCheck(IDC_MAP_ALL_POINTS);
    GetWindow()->EnableControl(IDC_MAP_SPREAD, allPoints);
    if (!allPoints) GetWindow()->SetCheck(IDC_MAP_SPREAD, false);
    const int row = GetWindow()->GetSelectedRow(IDC_MAP_INPUT_LIST);
    ReadInputsAgain();
    ShowInputs(std::min(row, static_cast<int>(inputs.size()) - 1));
}

void CMapConvertDlg::OnNameField()
{
    const int chosen = nameFieldBox.GetCurSel();
    const std::vector<std::string>& fields = inputs.empty() ? std::vector<std::string>{} : inputs.front().nameFields;
    const std::string field = chosen >= 1 && chosen <= static_cast<int>(fields.size()) ? fields[static_cast<std::size_t>(chosen - 1)] : "";
    if (field == nameField) return;
    nameField = field;
    const int row = GetWindow()->GetSelectedRow(IDC_MAP_INPUT_LIST);
    ReadInputsAgain();
    ShowInputs(std::min(row, static_cast<int>(inputs.size()) - 1));
}

void CMapConvertDlg::OnBrowseOutput()
{
    CFileDialog dialog(app, false, DialogExtensionOf(PointFormat::pnt), "",
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, FilterOf("出力 ファイル", PointFormat::pnt),
                       this);
    dialog.options.title = kOutputDialogTitle;
    dialog.options.initialFolder = FolderOf(CurrentOutputPath());
    if (dialog.DoModal() == IDOK) {
        outputEdit.SetWindowText(dialog.GetPathName());
        outputChosen = true;
        ShowPoints();
    }
    outputEdit.SetFocus();
    outputEdit.SetSel(0, -1);
    outputEdit.ScrollCaret();
}

std::optional<CMapConvertDlg::InputFile> CMapConvertDlg::ReadInput(const std::string& path)
{
    CCollectingSink sink(app.ApplicationName());
    std::optional<PointList> list;
    InputFormat input = MapFormatOfInput(path);
    std::vector<std::string> fields;
    if (IsMapFormat(input)) {
        if (!input.bytes) input.bytes = ReadWholeFile(path, sink);
        if (input.bytes) {
            PointReadOptions reading;
            if (!input.format.zipped) fields = NameFieldsOf(input.format.row->format, *input.bytes, reading);
            // The field chosen from the first file names the points of every file that has it;
            // the others keep the kNameFields rule rather than being refused for the lack of it.
            if (std::ranges::find(fields, nameField) != fields.end()) reading.nameField = nameField;
            FormatReading read = ReadFormatPoints(path, input, {&zone, nullptr, allPointsRead, std::move(reading)}, sink);
            if (read.failure) sink.texts.push_back(ReadFailureText(*read.failure));
            list = std::move(read.list);
        }
    } else {
        sink.texts.push_back(IsFolderAt(path) ? FolderText() : input.mismatch ? *input.mismatch : NotMapFileText());
    }
    if (!list) {
        ShowFileMessage(path, JoinedTexts(sink.texts, "\n"));
        return std::nullopt;
    }
    InputFile file{path, std::move(*list), {}, std::move(fields)};
    for (const PointFileProblem& warning : file.list.warnings) file.warnings.push_back(ReadWarningText(warning));
    file.list.warnings.clear();
    return file;
}

void CMapConvertDlg::AddFiles(const std::vector<std::string>& paths)
{
    if (paths.empty()) return;
    allPointsRead = GetWindow()->GetCheck(IDC_MAP_ALL_POINTS);
    for (const std::string& path : paths)
        if (std::optional<InputFile> file = ReadInput(path)) inputs.push_back(std::move(*file));
    ShowInputs(inputs.empty() ? -1 : static_cast<int>(inputs.size()) - 1);
}

bool CMapConvertDlg::ReadInputsAgain()
{
    allPointsRead = GetWindow()->GetCheck(IDC_MAP_ALL_POINTS);
    bool allRead = true;
    std::vector<InputFile> again;
    for (const InputFile& old : inputs) {
        if (std::optional<InputFile> file = ReadInput(old.path))
            again.push_back(std::move(*file));
        else
            allRead = false;
    }
    inputs = std::move(again);
    return allRead;
}

void CMapConvertDlg::ShowInputs(int selectedRow)
{
    IWindow& window = *GetWindow();
    if (!nameField.empty() && (inputs.empty() || std::ranges::find(inputs.front().nameFields, nameField) ==
                                                     inputs.front().nameFields.end())) {
        // The first file now has no such field: the names of all by the kNameFields rule again.
        nameField.clear();
        ReadInputsAgain();
        selectedRow = std::min(selectedRow, static_cast<int>(inputs.size()) - 1);
    }
    window.ClearRows(IDC_MAP_INPUT_LIST);
    for (const InputFile& input : inputs) window.AddRow(IDC_MAP_INPUT_LIST, {input.path});
    window.SetSelectedRow(IDC_MAP_INPUT_LIST, selectedRow);
    // The output sits beside the first file, until one is chosen with 参照.
    if (!inputs.empty() && !outputChosen && inputs.front().path != derivedFrom) {
        derivedFrom = inputs.front().path;
        outputEdit.SetWindowText(DeriveOutputPath(derivedFrom).outputPath);
    }
    ShowNameFields();
    ShowPoints();
}

std::string CMapConvertDlg::CurrentOutputPath() { return outputEdit.GetWindowText(); }

ConversionOptions CMapConvertDlg::CurrentOptions()
{
    IWindow& window = *GetWindow();
    ConversionOptions options;
    if (window.GetCheck(IDC_MAP_DATUM_TOKYO)) options.datum = Datum::tokyo;
    if (window.GetCheck(IDC_MAP_DATUM_WGS84)) options.datum = Datum::wgs84;
    // A drop-down list always has a current row; the spin reports a position within its range.
    options.defaults = {iconSpin.GetPos(), VoiceCodeAt(voiceBox.GetCurSel())};
    options.skipOutside = window.GetCheck(IDC_MAP_SKIP_OUTSIDE);
    options.allPoints = allPointsRead;
    options.spread = allPointsRead && window.GetCheck(IDC_MAP_SPREAD);
    return options;
}

PointDataConversion CMapConvertDlg::Convert(const std::string& outputName)
{
    std::vector<ConversionInput> copies;
    copies.reserve(inputs.size());
    for (const InputFile& input : inputs)
        copies.push_back({input.path, input.list, static_cast<int>(input.warnings.size())});
    CCollectingSink sink(app.ApplicationName());
    return ConvertToPointData(copies, outputName, CurrentOptions(), sink, clock);
}

void CMapConvertDlg::ShowPoints()
{
    IWindow& window = *GetWindow();
    // The list is drawn once, when all its rows are in.
    struct CRedrawLater {
        IWindow& window;
        explicit CRedrawLater(IWindow& window) : window(window) { window.SetRedraw(IDC_MAP_POINTS, false); }
        ~CRedrawLater() { window.SetRedraw(IDC_MAP_POINTS, true); }
    } redrawLater(window);
    window.ClearRows(IDC_MAP_POINTS);
    if (inputs.empty()) {
        window.SetControlText(IDC_MAP_SUMMARY, "0 / " + std::to_string(kPntRecordCount) + " 地点");
        return;
    }
    const PointDataConversion conversion = Convert(CurrentOutputPath());
    // The records as written, read back: the names as the device shows them (〓, cut), the
    // icon, voice and time each record holds.
    PointList records;
    if (!conversion.bytes.empty()) {
        const std::unique_ptr<IPointReader> reader = FormatRowOf(PointFormat::pnt).reader({});
        if (reader->Read(conversion.bytes, records)) records.points.clear();
    }
    const PointDefaults defaults = CurrentOptions().defaults;
    std::size_t number = 0, written = 0, noted = 0;
    for (const ConvertedPoint& converted : conversion.points) {
        const Point* shown = &converted.point;
        std::string numberText;
        if (converted.Written()) {
            ++written;
            numberText = std::to_string(++number);
            if (number <= records.points.size()) shown = &records.points[number - 1];
        }
        const int icon = shown->icon.value_or(defaults.icon);
        const std::uint16_t voice = shown->voiceCode.value_or(defaults.voiceCode);
        if (!converted.Written() || !converted.notes.empty()) ++noted;
        window.AddRow(IDC_MAP_POINTS, {numberText, shown->name, DegreesOf(shown->latitude), DegreesOf(shown->longitude),
                                       std::to_string(icon), VoiceText(voice), shown->time ? TimeText(*shown->time) : "",
                                       NotesText(converted)});
    }
    // What the readers passed over, under the file it is about.
    for (const InputFile& input : inputs) {
        for (const std::string& warning : input.warnings) {
            ++noted;
            window.AddRow(IDC_MAP_POINTS, {"", SplitPath(input.path, kPlatformCodePage).baseName, "", "", "", "", "", warning});
        }
    }
    std::string summary = std::to_string(written) + " / " + std::to_string(kPntRecordCount) + " 地点、注意 " +
                          std::to_string(noted) + " 件";
    if (conversion.refusal.kind != ConversionRefusal::none) summary += "。書き込めません: " + RefusalText(conversion.refusal);
    window.SetControlText(IDC_MAP_SUMMARY, summary);
}

void CMapConvertDlg::ShowNameFields()
{
    const std::vector<std::string> fields = inputs.empty() ? std::vector<std::string>{} : inputs.front().nameFields;
    const auto chosen = std::ranges::find(fields, nameField);
    nameFieldBox.ResetContent();
    nameFieldBox.AddString(kAutomaticNameText);
    for (const std::string& field : fields) nameFieldBox.AddString(field);
    nameFieldBox.SetCurSel(nameField.empty() ? 0 : static_cast<int>(chosen - fields.begin()) + 1);
    // GPX and KML name their points by elements of their own: nothing to choose.
    GetWindow()->EnableControl(IDC_MAP_NAME_FIELD, !fields.empty());
}

void CMapConvertDlg::ShowFileMessage(const std::string& file, const std::string& text)
{
    MessageBox(AboutFile(file, text), app.ApplicationName(), MessageIcon::Warning);
}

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
    const std::string output = CurrentOutputPath();
    if (!HasExtension(output, MainExtension(PointFormat::pnt))) {
        MessageBox("出力ファイルの拡張子は \"" + std::string(MainExtension(PointFormat::pnt)) + "\" にしてください: " + output,
                   app.ApplicationName(), MessageIcon::Warning);
        GotoDlgCtrl(IDC_MAP_OUTPUT_PATH);
        return;
    }

    // What is written is what the files hold now.
    const int row = window.GetSelectedRow(IDC_MAP_INPUT_LIST);
    const bool allRead = ReadInputsAgain();
    ShowInputs(std::min(row, static_cast<int>(inputs.size()) - 1));
    if (!allRead || inputs.empty()) return;

    const PointDataConversion conversion = Convert(output);
    if (conversion.refusal.kind != ConversionRefusal::none) {
        std::vector<std::string> texts;
        for (const ConversionMessage& error : conversion.errors) texts.push_back(error.text);
        if (texts.empty()) texts.push_back(RefusalText(conversion.refusal));
        ShowFileMessage(conversion.refusal.file, JoinedTexts(texts, "\n    "));
        return;
    }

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

    MessageBox(kDoneText, kDoneCaption, MessageIcon::None);
    EndDialog(IDOK);
}

} // namespace tavrik
