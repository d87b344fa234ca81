#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/map_point_list.h"
#include "platform/window/controls.h"
#include "platform/window/dialog.h"

namespace tavrik {

// What the edit dialog opens with: of one point its name, icon and voice; of several, the
// icon and voice they share (none: they differ, and are left as they are unless set).
struct PointEditStart {
    std::optional<std::string> name; // none: several points, whose names are not edited together
    std::optional<int> icon;
    std::optional<std::uint16_t> voiceCode;
};

// The dialog 「地点の編集」: the name of a point, shown as the device will hold it as it is typed,
// and the icon and voice of one point or of several. On OK, `edits` holds what the user changed.
class CPointEditDlg : public CDialog {
public:
    CPointEditDlg(CWinApp& app, PointEditStart start, CDialog* parent);

    PointEdits edits;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void ShowNameOnDevice();
    // The voice box's first row, when the points' voices differ: 「変えない」.
    bool KeepsVoiceRow() const { return !start.voiceCode; }

    PointEditStart start;
    CSpinButtonCtrl iconSpin;
    CComboBox voiceBox;
};

// "名前は機器で「東京駅〓」になります (20 文字で切れます)": what the device shows of a typed name.
std::string NameOnDeviceText(const std::string& typed);

} // namespace tavrik
