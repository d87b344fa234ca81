/*
 * Runs the main dialog, which turns one input file into one output file. A browse, a drop or the
 * command line sets inputPath, and DeriveFromInputPath then gives outputPath and the two folders
 * from it. The paths live both in the members and in the edit fields: UpdateData(true) takes the
 * fields into the members, UpdateData(false) or SetWindowText goes the other way, and OnOK starts
 * from the fields. Map files leave this path and open a CMapConvertDlg, which may end this dialog
 * as well. A conversion loads reader, resets writer, then writes the output.
 */
#include "app/converter_dlg.h"

#include "app/current_folder.h"
#include "app/map_convert_dlg.h"
#include "app/map_files.h"
#include "app/path_helpers.h"
#include "app/shell_texts.h"
#include "app/version_dlg.h"
#include "core/conversion/conversion_run.h"
#include "core/files/file_errors.h"
#include "core/formats/format_table.h"
#include "core/points/point_fields.h"
#include "core/points/voice_table.h"
#include "platform/file.h"
#include "platform/window/file_dialog.h"
#include "platform/window/win_app.h"
#include "res/resource_ids.h"
#include "res/resources.h"

namespace tavrik {

namespace {

constexpr const char* kWindowTitle = "tavrik";

constexpr const char* kInputDialogTitle = "入力 ファイル指定";

std::string WrongDropTypeText()
{
    return "入力ファイルのファイルタイプが違います。\n拡張子[" + std::string(MainExtension(PointFormat::mem)) +
           "]のファイルを選択して下さい。";
}
constexpr const char* kWrongDropTypeCaption = "Error";

constexpr const char* kReadFailedCaption = "ERROR";

std::string ReadFailedMessage(const std::string& path) { return "ファイル " + path + " の" + ReadFailedText(); }

} // namespace

CConverterDlg::CConverterDlg(CWinApp& app, IClock& clock)
    : CDialog(app, ConverterDialogTemplate()), clock(clock), hIcon(IDR_MAINFRAME), reader(app), writer(app, clock)
{
}

void CConverterDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_VOICE, voiceBox);
    DDX_Control(dx, IDC_ICON_SPIN, iconSpin);
    DDX_Control(dx, IDC_OUTPUT_PATH, outputEdit);
    DDX_Control(dx, IDC_INPUT_PATH, inputEdit);
    DDX_Text(dx, IDC_INPUT_PATH, inputPath);
    DDX_Text(dx, IDC_OUTPUT_PATH, outputPath);
}

bool CConverterDlg::OnInitDialog()
{
    // Has to come first: the exchange in DoDataExchange binds voiceBox, iconSpin and the two
    // edits, and the code below already uses them.
    CDialog::OnInitDialog();

    if (CSystemMenu* systemMenu = GetSystemMenu()) {
        const std::string aboutText(LoadResourceString(IDS_ABOUTBOX));
        // An empty resource text leaves the system menu as it was, without a separator that has
        // nothing under it.
        if (!aboutText.empty()) {
            systemMenu->AppendSeparator();
            systemMenu->AppendItem(IDM_ABOUTBOX, aboutText);
        }
    }

    SetIcon(hIcon, true);
    SetIcon(hIcon, false);
    SetWindowText(kWindowTitle);

    // The row index later goes to VoiceCodeAt, so the rows have to stand in the order of the
    // table.
    for (const VoiceRow& row : VoiceTable()) voiceBox.AddString(std::string(row.text));
    voiceBox.SetCurSel(kDefaultVoiceRow);

    iconSpin.SetBuddy(IDC_ICON_NUMBER);
    iconSpin.SetRange(kMinIconNumber, kMaxIconNumber);
    iconSpin.SetPos(kMinIconNumber);

    // Set before the command line is looked at, since DeriveFromInputPath replaces both folders
    // when a path was given.
    inputFolder = CurrentFolder();
    outputFolder = inputFolder;

    inputPath.clear();
    outputPath.clear();
    if (std::string path = InputPathOfCommandLine(app); !path.empty()) inputPath = std::move(path);
    if (!inputPath.empty()) DeriveFromInputPath();

    // The exchange inside the base call ran before the paths were known, so the fields are filled
    // here by hand.
    inputEdit.SetWindowText(inputPath);
    outputEdit.SetWindowText(outputPath);
    if (inputPath.empty()) GotoDlgCtrl(IDC_INPUT_PATH);
    return true;
}

void CConverterDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_BROWSE_INPUT: OnBrowseInput(); break;
    case IDC_BROWSE_OUTPUT: OnBrowseOutput(); break;
    case ID_HELP_VERSION: OnAbout(); break;
    case ID_FILE_MAP_CONVERT: OnMapConvert({}, true); break;
    default: CDialog::OnCommand(id); break;
    }
}

void CConverterDlg::OnSysCommand(unsigned id)
{
    // The system uses the low four bits of a system command for itself, so they are masked off
    // before comparing: 0xF012 is compared as 0xF010.
    if ((id & 0xFFF0) == IDM_ABOUTBOX)
        OnAbout();
    else
        CDialog::OnSysCommand(id);
}

void CConverterDlg::OnAbout()
{
    CVersionDlg about(app);
    about.DoModal();
}

void CConverterDlg::OnMapConvert(std::vector<std::string> files, bool fromMenu)
{
    CMapConvertDlg mapDialog(app, clock, std::move(files), this);
    mapDialog.returnsToParent = fromMenu;
    // The map dialog ends with IDOK after it has written its output. Cancelled there, this dialog
    // stays open however the other was opened.
    if (mapDialog.DoModal() == IDOK && !fromMenu) EndDialog(IDOK);
}

void CConverterDlg::DeriveFromInputPath()
{
    DerivedPaths derived = DeriveOutputPath(inputPath);
    outputPath = std::move(derived.outputPath);
    // The folder is copied here and moved in the next line; the other way round, inputFolder would
    // get a moved-from string.
    inputFolder = derived.folder;
    outputFolder = std::move(derived.folder);
}

void CConverterDlg::FocusOutputPath()
{
    outputEdit.SetFocus();
    // Selects the whole text, so that typing replaces the derived path at once.
    outputEdit.SetSel(0, -1);
    outputEdit.ScrollCaret();
}

void CConverterDlg::OnBrowseInput()
{
    CFileDialog dialog(app, true, DialogExtensionOf(PointFormat::mem), "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       FilterOf("入力 ファイル", PointFormat::mem), this);
    dialog.options.title = kInputDialogTitle;
    dialog.options.initialFolder = inputFolder;
    if (dialog.DoModal() == IDOK) {
        inputPath = dialog.GetPathName();
        DeriveFromInputPath();
        // Without this the fields would keep their old text, and OnOK would read that back over
        // the new paths.
        UpdateData(false);
        FocusOutputPath();
    } else {
        inputEdit.SetSel(0, -1);
        inputEdit.ScrollCaret();
        inputEdit.SetFocus();
    }
}

void CConverterDlg::OnBrowseOutput()
{
    CFileDialog dialog(app, false, DialogExtensionOf(PointFormat::pnt), "",
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, FilterOf("出力 ファイル", PointFormat::pnt),
                       this);
    dialog.options.title = kOutputDialogTitle;
    dialog.options.initialFolder = outputFolder;
    if (dialog.DoModal() == IDOK) {
        outputPath = dialog.GetPathName();
        outputFolder = FolderOf(inputPath);
        // Field 1001 only: what the user typed into field 1000 stays.
        outputEdit.SetWindowText(outputPath);
    }
    FocusOutputPath();
}

void CConverterDlg::OnDropFiles(const std::vector<std::string>& paths)
{
    // The members alone are emptied. Unless the last file has the mem extension, the fields keep
    // their text, and OnOK reads them back in.
    inputPath.clear();
    outputPath.clear();
    for (const std::string& path : paths) inputPath = InputPathOf(path); // the last file counts

    if (HasExtension(inputPath, MainExtension(PointFormat::mem))) {
        DeriveFromInputPath();
        inputEdit.SetWindowText(inputPath);
        outputEdit.SetWindowText(outputPath);
    } else if (IsMapFile(inputPath)) {
        // Map files go to their own dialog, all of those dropped in their order.
        std::vector<std::string> mapFiles;
        // The last file has chosen the route, and the others are sifted here. A map file, a file
        // of neither kind and another map file open the dialog with the two map files; with the
        // odd one last, the warning comes instead.
        for (const std::string& path : paths)
            if (std::string file = InputPathOf(path); IsMapFile(file)) mapFiles.push_back(std::move(file));
        OnMapConvert(std::move(mapFiles), false);
    } else {
        MessageBox(WrongDropTypeText(), kWrongDropTypeCaption, MessageIcon::Warning);
    }
}

void CConverterDlg::OnOK()
{
    // Takes over what was typed; the checks and the conversion below work on the members.
    UpdateData(true);

    if (!HasExtension(inputPath, MainExtension(PointFormat::mem))) {
        GotoDlgCtrl(IDC_INPUT_PATH);
        return;
    }
    if (!HasExtension(outputPath, MainExtension(PointFormat::pnt))) {
        // An output path of another type is replaced by the derived one, and the click ends here:
        // the user sees the new path and confirms it by pressing Convert again.
        DeriveFromInputPath();
        UpdateData(false);
        FocusOutputPath();
        return;
    }

    SetFileInHand(inputPath);
    if (reader.Load(inputPath) != 0) {
        MessageBox(ReadFailedMessage(inputPath), kReadFailedCaption, MessageIcon::None);
        return;
    }
    // The writer is a member and outlives a failed attempt, so its image is set up anew before
    // this conversion.
    writer.InitImage();

    // A drop-down list always has a current row; the spin reports a position within its range.
    const std::uint16_t voiceCode = VoiceCodeAt(voiceBox.GetCurSel());
    const int iconNumber = iconSpin.GetPos();

    SetFileInHand(outputPath);
    // A result other than 0 keeps the dialog open with its paths, and the closing message is not
    // shown.
    if (ConvertPoints(reader, writer, iconNumber, voiceCode, outputPath) != 0) return;

    MessageBox(kDoneText, kDoneCaption, MessageIcon::None);
    CDialog::OnOK();
}

} // namespace tavrik
