#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QTreeWidget>

#include "platform/window/dialog_template.h"
#include "platform/window/list_rows.h"

namespace tavrik {

// A report list as list views behave: whole rows selected, several with Shift, Ctrl and
// Ctrl+A where the template allows; a check box in the first column, Space setting the
// selected rows' checks; F2 and a double-click asking to edit a row; header clicks; a row menu
// and keys of the dialog's commands; the whole text of a cut cell, or the row's own tooltip,
// on hovering. What the user did is told through `onEvent` and `onCommand` once Qt has finished
// with the click or key; the dialog's own calls tell nothing.
// Makes sure of room for `count` rows of a list, raising std::bad_alloc when there is none.
void EnsureRoomForRows(std::size_t count);

class CReportList : public QTreeWidget {
public:
    CReportList(const ControlTemplate& control, QWidget* parent);

    std::function<void(const ListEvent&)> onEvent;
    std::function<void(int commandId)> onCommand;

    // A row's item, with the columns' alignment, its check box and tooltip.
    QTreeWidgetItem* MakeItem(const ListRow& row) const;
    void SetRows(const std::vector<ListRow>& rows);
    void SetRowTexts(int row, const std::vector<std::string>& texts);
    void SetRowCheck(int row, bool checked);
    bool RowCheck(int row) const;
    void SetSelectedRows(const std::vector<int>& rows);
    std::vector<int> SelectedRows() const;
    void SetSortIndicator(int column, SortOrder order);
    void FitColumns();
    void SetCommands(std::vector<ListCommand> list) { commands = std::move(list); }
    // The text a tooltip shows at `pos` of the viewport: the row's own, or a cut cell's whole
    // text; empty when nothing is cut there.
    QString TooltipAt(const QPoint& pos) const;

    // Runs `change` without telling the dialog of it.
    template <typename Change> void Quietly(Change&& change)
    {
        ++quiet;
        struct CLoud {
            int& quiet;
            ~CLoud() { --quiet; }
        } loudAgain{quiet};
        change();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Told once the event loop is back, once for everything that changed meanwhile.
    void ScheduleDelivery();
    void Deliver();
    void Later(std::function<void()> action);
    int RowOf(QTreeWidgetItem* item) const { return item ? indexOfTopLevelItem(item) : -1; }
    int FocusedRow() const;

    const ControlTemplate& control;
    std::vector<ListCommand> commands;
    int quiet = 0;
    std::set<int> changedChecks;
    bool selectionChanged = false;
    bool deliveryScheduled = false;
    int sortColumn = -1;
    SortOrder sortOrder = SortOrder::None;
};

} // namespace tavrik
