#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/map_point_list.h"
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

    // Opened from the main dialog's menu, which comes back after a conversion: the completion
    // box then says how many points were written and where.
    bool returnsToParent = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    // 変換: asks for the device's datum when none is chosen, reads the files again, converts
    // and writes; on success the completion message and EndDialog(IDOK).
    void OnOK() override;
    // キャンセル, Esc and the close box: with points read, asks before they are discarded; the
    // dialog stays as it was unless the answer is Yes.
    void OnCancel() override;
    void OnCommand(int id) override;
    void OnDropFiles(const std::vector<std::string>& paths) override;
    void OnListEvent(int id, const ListEvent& event) override;

private:
    // A map file of the list, as read with the present setting of all-points; its points are
    // in the ConversionInput of the same index in `lists`.
    struct InputFile {
        int id = 0; // new for each reading: the points' keys in the points list
        std::string path;
        std::vector<std::string> warnings; // the reader's: what it passed over
        std::vector<std::string> nameFields; // the fields its names could come from (CSV, GeoJSON)
    };
    struct ReadFile {
        InputFile file;
        ConversionInput input;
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
    std::optional<ReadFile> ReadInput(const std::string& path);
    // Reads every file again (after all-points changed, before a conversion); false when one
    // could not be read (it has been named and left out of the list).
    // `asBefore`: with the settings they were read with, their points keeping their checks and edits.
    bool ReadInputsAgain(bool asBefore = false);
    // The input list, the output derived from the first file, the points list and the summary.
    void ShowInputs(int selectedRow);
    // The points list after the files changed: their points anew, the checks and edits of those
    // still there kept.
    void ListPoints();
    // After a change of the choosing (近い順, 範囲 (km), 重複を除く, spreading): the checks and
    // the order as it chooses.
    void ChoosePoints();
    // The selection of the controls, or why a field of it does not read.
    std::string ReadSelectionFields();
    // The points list and the summary, as the present choice converts.
    void ShowPoints();
    void OnNearThisPoint();
    // F2, a double-click or the row menu: the name, icon and voice of the row, or of the selected rows.
    void OnEditPoints(int row);
    // The point of the merge's index `k`, and its input.
    std::pair<const ConversionInput*, const Point*> MergePoint(std::size_t k) const;
    void OnChecksChanged(const std::vector<int>& rows);
    void OnHeaderClicked(int column);
    void SetCheckOfSelected(bool checked);
    // The name fields of the files in their order, each once, after 「自動」; the chosen one stays
    // chosen while a file has it, whatever the order of the files.
    void ShowNameFields();
    std::vector<std::string> NameFields() const;
    ConversionOptions CurrentOptions();
    // The options as the choosing runs them, without the user's checks.
    ConversionOptions SelectionOptions();
    PointDataConversion Convert(const std::string& outputName);
    std::string CurrentOutputPath();
    void ShowFileMessage(const std::string& file, const std::string& text);

    IClock& clock;
    CSystemTimeZone zone;
    std::vector<std::string> startFiles;
    std::vector<InputFile> inputs;
    std::vector<ConversionInput> lists;
    int nextInputId = 1;
    CMapPointList points;
    std::vector<ChosenPoint> choice; // of the options CurrentOptions gave last
    // The points list as last shown: its rows, and the merge's index of the point of each.
    std::vector<ListRow> shownRows;
    std::vector<std::size_t> shownOrder;
    std::string shownDatum;                    // the coordinate headers' datum as shown
    std::pair<int, SortOrder> shownSort{-1, SortOrder::None}; // the sort mark as shown
    std::string selectionProblem; // why the place or the distance typed does not read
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
