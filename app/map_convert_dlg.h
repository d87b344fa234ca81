#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/conversion/map_conversion.h"
#include "core/points/point.h"
#include "platform/clock.h"
#include "platform/time_zone.h"
#include "platform/window/controls.h"
#include "platform/window/dialog.h"

namespace tavrik {

// The dialog 「地図ファイルから変換」: map files merged in the order listed into one point data
// file, with the points shown as the device will hold them before anything is written. It
// converts through the same conversion as `tavrik-cli convert`; on success it ends with IDOK.
class CMapConvertDlg : public CDialog {
public:
    // `files`: the map files it opens with, in order.
    CMapConvertDlg(CWinApp& app, IClock& clock, std::vector<std::string> files, CDialog* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    // 変換: asks for the device's datum when none is chosen, reads the files again, converts
    // and writes; on success the completion message and EndDialog(IDOK).
    void OnOK() override;
    void OnCommand(int id) override;
    void OnDropFiles(const std::vector<std::string>& paths) override;

private:
    // A map file of the list, as read with the present setting of all-points.
    struct InputFile {
        std::string path;
        PointList list;
        std::vector<std::string> warnings; // the reader's: what it passed over
        std::vector<std::string> nameFields; // the fields its names could come from (CSV, GeoJSON)
    };

    void OnAddInput();
    void OnRemoveInput();
    void OnMoveInput(int step);
    void OnAllPoints();
    void OnNameField();
    void OnBrowseOutput();
    // Reads and appends the files; each that cannot be read is named in a message box.
    void AddFiles(const std::vector<std::string>& paths);
    // The file's points, or nothing after a message box naming it and the reason.
    std::optional<InputFile> ReadInput(const std::string& path);
    // Reads every file again (after all-points changed, before a conversion); false when one
    // could not be read (it has been named and left out of the list).
    bool ReadInputsAgain();
    // The input list, the output derived from the first file, the points list and the summary.
    void ShowInputs(int selectedRow);
    void ShowPoints();
    // The name fields of the first file, after 「自動」; the chosen one stays chosen while the
    // first file has it.
    void ShowNameFields();
    ConversionOptions CurrentOptions();
    PointDataConversion Convert(const std::string& outputName);
    std::string CurrentOutputPath();
    void ShowFileMessage(const std::string& file, const std::string& text);

    IClock& clock;
    CSystemTimeZone zone;
    std::vector<std::string> startFiles;
    std::vector<InputFile> inputs;
    bool allPointsRead = false; // the setting `inputs` were read with
    std::string nameField;      // the field names are taken from; empty: by the kNameFields rule
    std::string derivedFrom;    // the input the output path was derived from
    bool outputChosen = false;  // by 参照: no longer follows the first input
    std::string outputFolder;

    CComboBox nameFieldBox;
    CComboBox voiceBox;
    CSpinButtonCtrl iconSpin;
    CEdit outputEdit;
};

} // namespace tavrik
