/*
 * Lets the user edit the name, icon and voice of one point, or the icon and voice of several.
 * OnInitDialog fills the controls from `start`, where an empty value means the points differ or
 * the name is not editable. OnOK compares the controls with `start` again and leaves in `edits`
 * only what differs, so untouched values stay unset.
 */
#include "app/point_edit_dlg.h"

#include "app/map_dialog_texts.h"
#include "core/points/point_fields.h"
#include "core/points/voice_table.h"
#include "platform/window/win_app.h"
#include "core/text/device_name.h"
#include "core/text/jis_name_text.h"
#include "res/resource_ids.h"
#include "res/resources.h"

namespace tavrik {

namespace {

constexpr const char* kKeepVoiceText = "(変えない)";

} // namespace

std::string NameOnDeviceText(const std::string& typed)
{
    // The name goes to the device's units and back to UTF-8, so the text shows what is left after
    // cutting and replacing.
    const DeviceName name = Utf8NameOnDevice(typed);
    const std::string shown = JisNameToUtf8({reinterpret_cast<const std::uint8_t*>(name.units.data()), name.units.size()});
    if (shown.empty()) return "機器では名前なし";
    std::string text = "機器では「" + shown + "」";
    if (name.cut) text += " (" + std::to_string(kNameFieldUnits) + " 文字で切れます)";
    if (!name.replaced.empty()) text += " (〓 は機器で表示できない文字)";
    return text;
}

CPointEditDlg::CPointEditDlg(CWinApp& app, PointEditStart start, CDialog* parent)
    : CDialog(app, PointEditDialogTemplate(), parent), start(std::move(start))
{
}

void CPointEditDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_POINT_ICON_SPIN, iconSpin);
    DDX_Control(dx, IDC_POINT_VOICE, voiceBox);
}

bool CPointEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    IWindow& window = *GetWindow();
    iconSpin.SetBuddy(IDC_POINT_ICON);
    iconSpin.SetRange(kMinIconNumber, kMaxIconNumber);
    iconSpin.SetPos(start.icon.value_or(kMinIconNumber));
    // Must follow SetPos, so that the field ends up empty; OnOK takes an empty field as leaving
    // the differing icons alone.
    if (!start.icon) window.SetControlText(IDC_POINT_ICON, "");
    if (KeepsVoiceRow()) voiceBox.AddString(kKeepVoiceText);
    int current = 0;
    for (const VoiceRow& row : VoiceTable()) {
        const int index = voiceBox.AddString(std::string(row.text));
        // The index comes from AddString, so it already counts the row for keeping the voices when
        // there is one.
        if (start.voiceCode && row.code == *start.voiceCode) current = index;
    }
    voiceBox.SetCurSel(current);
    if (start.name) {
        window.SetControlText(IDC_POINT_NAME, *start.name);
        ShowNameOnDevice();
    } else {
        window.SetControlText(IDC_POINT_NAME_ON_DEVICE, "複数の地点: 名前はそれぞれのままです");
        window.EnableControl(IDC_POINT_NAME, false);
    }
    GotoDlgCtrl(start.name ? IDC_POINT_NAME : IDC_POINT_ICON);
    return false;
}

void CPointEditDlg::OnCommand(int id)
{
    if (id == IDC_POINT_NAME) ShowNameOnDevice();
    else CDialog::OnCommand(id);
}

void CPointEditDlg::ShowNameOnDevice()
{
    GetWindow()->SetControlText(IDC_POINT_NAME_ON_DEVICE, NameOnDeviceText(GetWindow()->GetControlText(IDC_POINT_NAME)));
}

void CPointEditDlg::OnOK()
{
    IWindow& window = *GetWindow();
    PointEdits changed;
    const std::string iconText = window.GetControlText(IDC_POINT_ICON);
    // Several points of different icons keep theirs while the field stays empty.
    if (start.icon || iconText.find_first_not_of(' ') != std::string::npos) {
        const std::optional<int> icon = iconSpin.GetBuddyNumber();
        if (!icon || *icon < kMinIconNumber || *icon > kMaxIconNumber) {
            MessageBox(IconRangeText(), app.ApplicationName(), MessageIcon::Warning);
            GotoDlgCtrl(IDC_POINT_ICON);
            return;
        }
        // With differing icons `start.icon` is empty, so whatever valid number was entered counts
        // as a change.
        if (icon != start.icon) changed.icon = icon;
    }
    // With the extra first row, selection 0 gives -1 and no voice is set, while selection 3 gives
    // table row 2.
    const int row = voiceBox.GetCurSel() - (KeepsVoiceRow() ? 1 : 0);
    if (row >= 0 && row < kVoiceRowCount && VoiceCodeAt(row) != start.voiceCode) changed.voiceCode = VoiceCodeAt(row);
    if (start.name) {
        const std::string name = window.GetControlText(IDC_POINT_NAME);
        if (name != *start.name) changed.name = name;
    }
    // Reached only once the icon has passed its check; a refused icon returns earlier, with the
    // dialog open and `edits` as it was.
    edits = changed;
    EndDialog(IDOK);
}

} // namespace tavrik
