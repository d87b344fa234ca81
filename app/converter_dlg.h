#pragma once

#include <string>
#include <vector>

#include "core/formats/mem/mem_point_file.h"
#include "core/formats/pnt/point_data_file.h"
#include "platform/clock.h"
#include "platform/window/controls.h"
#include "platform/window/dialog.h"

namespace tavrik {

// The main dialog: input and output paths, icon number and voice choice, and Convert.
//
// There is no painting of our own: the window manager draws a minimised window from the
// window icon, which OnInitDialog sets, and everything else is the backend's default painting.
class CConverterDlg : public CDialog {
public:
    CConverterDlg(CWinApp& app, IClock& clock);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    // Convert: checks the paths, loads the input, converts, and on success ends the dialog.
    void OnOK() override;
    // The message map: the two browse buttons and the menu's About item; the rest to CDialog.
    void OnCommand(int id) override;
    // The system menu's About item; the rest (the close box) to CDialog.
    void OnSysCommand(unsigned id) override;
    void OnDropFiles(const std::vector<std::string>& paths) override;

private:
    void OnBrowseInput();
    void OnBrowseOutput();
    void OnAbout();
    // The dialog of map files, opened with these. Opened from the menu, this dialog comes back
    // after a conversion there; opened by a drop, the conversion ends this dialog too.
    void OnMapConvert(std::vector<std::string> files, bool fromMenu);
    // outputPath, inputFolder and outputFolder as inputPath gives them.
    void DeriveFromInputPath();
    void FocusOutputPath();

    IClock& clock;
    std::string inputPath;
    std::string outputPath;
    std::string inputFolder;  // where the input file dialog opens
    std::string outputFolder; // where the output file dialog opens
    int hIcon;

    CMemPointFile reader;
    CPointDataFile writer;

    CComboBox voiceBox;
    CSpinButtonCtrl iconSpin;
    CEdit outputEdit;
    CEdit inputEdit;
};

} // namespace tavrik
