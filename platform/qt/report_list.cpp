/*
 * Shows rows of text cells, with optional check boxes, and reports what the user does through
 * onEvent and onCommand. Changes made by the program run inside Quietly, and the signal handlers
 * skip what arrives while quiet is above 0. Check and selection changes gather in changedChecks
 * and selectionChanged until one queued Deliver; double clicks, header clicks, F2 and commands go
 * through Later one by one. Callbacks thus run from the event loop, not inside Qt's handling of
 * the input. Queued actions hold row numbers, not items, since an item may be deleted before they
 * run.
 */
#include "platform/qt/report_list.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QToolTip>

#include "platform/qt/qt_text.h"

namespace tavrik {

namespace {

// Where the row's own tooltip is kept on its first column.
constexpr int kRowTooltipRole = Qt::UserRole + 1;

Qt::Alignment CellAlignment(TextAlign align)
{
    switch (align) {
    case TextAlign::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TextAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case TextAlign::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The command key of a key press, as the layer names keys; code 0 for a key it has no name for.
AcceleratorKey KeyOf(const QKeyEvent& event)
{
    // Letters and digits take their character code, so Ctrl+C gives code 'C' with ctrl set, and F5
    // gives kKeyF1 + 4. The keypad modifier is not recorded, so a keypad digit equals the one on
    // the main row.
    AcceleratorKey key;
    const int qtKey = event.key();
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        key.code = 'A' + (qtKey - Qt::Key_A);
    else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        key.code = '0' + (qtKey - Qt::Key_0);
    else if (qtKey == Qt::Key_Delete)
        key.code = kKeyDelete;
    else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        key.code = kKeyF1 + (qtKey - Qt::Key_F1);
    key.ctrl = (event.modifiers() & Qt::ControlModifier) != 0;
    key.shift = (event.modifiers() & Qt::ShiftModifier) != 0;
    key.alt = (event.modifiers() & Qt::AltModifier) != 0;
    return key;
}

// The reverse of KeyOf, for showing a command's key in the row menu; a code it has no Qt key for
// gives an empty sequence, whatever the modifiers.
QKeySequence SequenceOf(const AcceleratorKey& key)
{
    int qtKey = 0;
    if (key.code >= 'A' && key.code <= 'Z') qtKey = Qt::Key_A + (key.code - 'A');
    if (key.code >= '0' && key.code <= '9') qtKey = Qt::Key_0 + (key.code - '0');
    if (key.code == kKeyDelete) qtKey = Qt::Key_Delete;
    if (key.code >= kKeyF1 && key.code < kKeyF1 + 12) qtKey = Qt::Key_F1 + (key.code - kKeyF1);
    if (qtKey == 0) return {};
    Qt::KeyboardModifiers modifiers;
    if (key.ctrl) modifiers |= Qt::ControlModifier;
    if (key.shift) modifiers |= Qt::ShiftModifier;
    if (key.alt) modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(qtKey)));
}

} // namespace

CReportList::CReportList(const ControlTemplate& control, QWidget* parent) : QTreeWidget(parent), control(control)
{
    const ControlStyle& style = control.style;
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(style.multipleSelection ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true); // the whole row shows as selected
    setFrameShape(style.border ? QFrame::StyledPanel : QFrame::NoFrame);
    setFocusPolicy(style.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    setColumnCount(static_cast<int>(control.columns.size()));
    QHeaderView* head = header();
    head->setStretchLastSection(false);
    head->setSectionsMovable(false);
    head->setSectionsClickable(style.sortHeader);
    head->setSortIndicatorShown(style.sortHeader);
    // Section -1 means no column carries the mark until SetSortIndicator names one.
    head->setSortIndicator(-1, Qt::AscendingOrder);

    // itemChanged also reports other changes to an item, so columns without the check box are left
    // out here and text changes by the program are kept out by Quietly.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (quiet > 0 || column != 0 || !this->control.style.checkBoxes) return;
        changedChecks.insert(RowOf(item));
        ScheduleDelivery();
    });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (quiet > 0) return;
        selectionChanged = true;
        ScheduleDelivery();
    });
    // The row is looked up now, while the item surely exists; the handler runs later and may then
    // replace all rows.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        const int row = RowOf(item);
        if (row >= 0) Later([this, row] { if (onEvent) onEvent({ListEventKind::EditRow, row, -1, {}}); });
    });
    connect(head, &QHeaderView::sectionClicked, this, [this](int column) {
        // The header has flipped its mark already; it shows what the dialog sets, or what it
        // showed before.
        Later([this, column] {
            // Example: column 2 is marked and the user clicks column 0, so the header marks 0. If
            // the handler sets no new order, sortColumn is still 2 and the mark is put back there;
            // if it sets column 0, that stands.
            const int before = sortColumn;
            const SortOrder beforeOrder = sortOrder;
            if (onEvent) onEvent({ListEventKind::HeaderClicked, -1, column, {}});
            if (sortColumn == before && sortOrder == beforeOrder) SetSortIndicator(sortColumn, sortOrder);
        });
    });
}

// The item belongs to no tree yet, so filling it raises no itemChanged, and the caller owns it
// until it is inserted. Missing texts leave their cells empty and texts beyond the last column are
// dropped.
QTreeWidgetItem* CReportList::MakeItem(const ListRow& row) const
{
    auto* item = new QTreeWidgetItem;
    for (std::size_t i = 0; i < control.columns.size(); ++i) {
        const int column = static_cast<int>(i);
        if (i < row.texts.size()) item->setText(column, ToQt(row.texts[i]));
        item->setTextAlignment(column, CellAlignment(control.columns[i].align));
    }
    if (control.style.checkBoxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A check box is drawn once the item has a check state, so even an unchecked row needs one
        // set.
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    }
    if (!row.tooltip.empty()) item->setData(0, kRowTooltipRole, ToQt(row.tooltip));
    return item;
}

// Qt's widgets do not survive memory running out inside them: they go on with the null pointer
// the allocation gave. Before a list takes rows, room for far more than they need is made sure
// of, so that memory running out is raised here instead, where the dialog's handler boundary
// tells of it.
void EnsureRoomForRows(std::size_t count)
{
    constexpr std::size_t kRoomForARow = 1024;
    constexpr std::size_t kRoomForAnInsertion = 1024 * 1024;
    // The block is a probe and is given back at once for Qt to use. For 256 rows it asks for
    // 1,048,576 + 256 * 1024 = 1,310,720 bytes.
    void* room = std::malloc(kRoomForAnInsertion + count * kRoomForARow);
    if (room == nullptr) throw std::bad_alloc();
    std::free(room);
}

void CReportList::SetRows(const std::vector<ListRow>& rows)
{
    // The items are made a batch at a time, room for each batch made sure of first; when memory
    // runs out the list is left empty and drawn again.
    constexpr std::size_t kBatch = 256;
    // Remembered so that a caller who had switched drawing off finds it still off afterwards.
    const bool updates = updatesEnabled();
    QList<QTreeWidgetItem*> items;
    try {
        Quietly([&] {
            setUpdatesEnabled(false);
            clear();
            // The probe for all rows comes before any item is made; the one at rows 0, 256, 512
            // and so on then checks again as the items use up memory.
            EnsureRoomForRows(rows.size());
            items.reserve(static_cast<qsizetype>(rows.size()));
            for (std::size_t k = 0; k < rows.size(); ++k) {
                if (k % kBatch == 0) EnsureRoomForRows(kBatch);
                items.push_back(MakeItem(rows[k]));
            }
            addTopLevelItems(items); // one insertion, one layout
            setUpdatesEnabled(updates);
        });
    } catch (...) {
        // An empty tree has not taken the items, so they are deleted here. Once inserted they
        // belong to the tree, and deleting them here as well would free them twice.
        if (topLevelItemCount() == 0) qDeleteAll(items);
        setUpdatesEnabled(updates);
        throw;
    }
}

// Rewrites every cell: with three columns and two texts the third becomes empty. The row's check
// and tooltip stay, and a row number out of range changes nothing.
void CReportList::SetRowTexts(int row, const std::vector<std::string>& texts)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr) return;
    Quietly([&] {
        for (int column = 0; column < columnCount(); ++column)
            item->setText(column, static_cast<std::size_t>(column) < texts.size() ? ToQt(texts[static_cast<std::size_t>(column)]) : QString());
    });
}

void CReportList::SetRowCheck(int row, bool checked)
{
    QTreeWidgetItem* item = topLevelItem(row);
    // Without this test, setting a state would make a check box appear in a list that has none.
    if (item == nullptr || !control.style.checkBoxes) return;
    Quietly([&] { item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked); });
}

bool CReportList::RowCheck(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr && control.style.checkBoxes && item->checkState(0) == Qt::Checked;
}

// Replaces the selection without telling the owner. With no valid row the selection is cleared,
// but the current item stays, so FocusedRow may still name it.
void CReportList::SetSelectedRows(const std::vector<int>& rows)
{
    Quietly([&] {
        clearSelection();
        // A list of single selection takes the first row that exists.
        std::vector<int> valid;
        // With five rows and the request 7, 2, 4, row 7 is skipped; a single selection list takes
        // 2 alone, others take 2 and 4. The first valid row in the caller's order becomes current
        // and is scrolled to.
        for (int row : rows) {
            if (row < 0 || row >= topLevelItemCount()) continue;
            valid.push_back(row);
            if (!control.style.multipleSelection) break;
        }
        if (valid.empty()) return;
        QTreeWidgetItem* first = topLevelItem(valid.front());
        setCurrentItem(first, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The rows are gathered into one selection and added in one call; Select keeps what
        // setCurrentItem has just selected.
        QItemSelection selection;
        for (int row : valid) selection.select(indexFromItem(topLevelItem(row), 0), indexFromItem(topLevelItem(row), columnCount() - 1));
        selectionModel()->select(selection, QItemSelectionModel::Select);
        scrollToItem(first);
    });
}

std::vector<int> CReportList::SelectedRows() const
{
    std::vector<int> rows;
    for (QTreeWidgetItem* item : selectedItems()) rows.push_back(RowOf(item));
    // Qt gives the selected items in no promised order; callers get ascending row numbers.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Moves the header's mark without sorting any rows. A column out of range or an order of None
// clears both values together, and they are kept so that a header click can be undone.
void CReportList::SetSortIndicator(int column, SortOrder order)
{
    if (column < 0 || column >= columnCount() || order == SortOrder::None) {
        column = -1;
        order = SortOrder::None;
    }
    sortColumn = column;
    sortOrder = order;
    header()->setSortIndicator(column, order == SortOrder::Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void CReportList::FitColumns()
{
    for (int column = 0; column < columnCount(); ++column) resizeColumnToContents(column);
}

// The current row comes before the selection, as it may lie outside it; -1 means there is neither.
int CReportList::FocusedRow() const
{
    const int current = RowOf(currentItem());
    if (current >= 0) return current;
    const std::vector<int> selected = SelectedRows();
    return selected.empty() ? -1 : selected.front();
}

void CReportList::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && modifiers == Qt::NoModifier && control.style.checkBoxes) {
        // Every selected row takes the opposite of the focused row's check, as one change.
        std::vector<int> rows = SelectedRows();
        const int focused = FocusedRow();
        if (rows.empty() && focused >= 0) rows.push_back(focused);
        if (!rows.empty()) {
            // Example: rows 1, 3 and 5 are selected and the focused row 3 is checked, so all three
            // become unchecked. A focused row outside the selection decides the new state but
            // keeps its own.
            const bool checked = !RowCheck(focused >= 0 ? focused : rows.front());
            Quietly([&] {
                for (int row : rows) topLevelItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
            });
            // Quietly held back the signals of these rows, so they are entered by hand; rows that
            // already had the new state are reported too.
            changedChecks.insert(rows.begin(), rows.end());
            ScheduleDelivery();
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F2 && modifiers == Qt::NoModifier) {
        const int row = FocusedRow();
        if (row >= 0) Later([this, row] { if (onEvent) onEvent({ListEventKind::EditRow, row, -1, {}}); });
        event->accept();
        return;
    }
    const AcceleratorKey key = KeyOf(*event);
    if (key.code != 0) {
        // The first command with this key wins. It runs even when no row is selected, so its
        // handler cannot count on one.
        for (const ListCommand& command : commands) {
            if (command.key.code == 0 || !(command.key == key)) continue;
            const int id = command.commandId;
            Later([this, id] { if (onCommand) onCommand(id); });
            event->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

void CReportList::contextMenuEvent(QContextMenuEvent* event)
{
    const bool anyItem = std::any_of(commands.begin(), commands.end(), [](const ListCommand& c) { return !c.text.empty(); });
    if (!anyItem) {
        // Leaving the event ignored is also how ShowContextMenuOfFocus learns that it should open
        // the system menu.
        event->ignore(); // the window's own menu
        return;
    }
    // Accepted before a row is looked for: a click on the empty area opens no menu at all, not
    // even the window's.
    event->accept();
    QTreeWidgetItem* item = nullptr;
    QPoint at;
    if (event->reason() == QContextMenuEvent::Keyboard) {
        item = topLevelItem(FocusedRow());
        if (item != nullptr) {
            // Scrolling comes first because the row's rectangle depends on the scroll position.
            // The position in a keyboard event is not used.
            scrollToItem(item);
            at = viewport()->mapToGlobal(visualItemRect(item).bottomLeft());
        }
    } else {
        const QPoint pos = viewport()->mapFromGlobal(event->globalPos());
        item = itemAt(pos);
        at = event->globalPos();
        // A right click outside the selection selects the row under it alone.
        if (item != nullptr && !item->isSelected()) setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (item == nullptr) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rowMenu"));
    menu.setFont(font());
    // 0 stands for a menu closed without a choice, so a command with id 0 cannot be run from here.
    int chosen = 0;
    for (const ListCommand& command : commands) {
        if (command.text.empty()) continue;
        QAction* action = menu.addAction(ToQt(command.text));
        if (command.key.code != 0) action->setShortcut(SequenceOf(command.key));
        action->setShortcutContext(Qt::WidgetShortcut); // shown in the menu; the list takes the key itself
        const int id = command.commandId;
        connect(action, &QAction::triggered, &menu, [&chosen, id] { chosen = id; });
    }
    menu.exec(at);
    // The queued call runs after this local menu is destroyed, so the command may open a dialog or
    // refill the list.
    if (chosen != 0) Later([this, chosen] { if (onCommand) onCommand(chosen); });
}

// Takes a position in the viewport. The row's own tooltip wins over every cell; otherwise a cell's
// text is given when it does not fit.
QString CReportList::TooltipAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) return {};
    const QTreeWidgetItem* item = itemFromIndex(index);
    const QString own = item->data(0, kRowTooltipRole).toString();
    if (!own.isEmpty()) return own;
    const QString text = item->text(index.column());
    if (text.isEmpty()) return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    const int needed = itemDelegateForIndex(index)->sizeHint(option, index).width();
    // Cut by its column, or by the list's edge where the column runs past it.
    const QRect shown = visualRect(index).intersected(viewport()->rect());
    // A text needing 150 pixels in a column of 200 gives no tooltip, but when only 80 of them are
    // in view 150 > 80 shows it.
    return needed > shown.width() ? text : QString();
}

bool CReportList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = TooltipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            const QModelIndex index = indexAt(help->pos());
            // The cell's rectangle makes Qt hide the tooltip once the pointer leaves that cell.
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        }
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

void CReportList::Later(std::function<void()> action)
{
    // The list is the call's context, so Qt drops actions still queued when the list is destroyed.
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}

void CReportList::ScheduleDelivery()
{
    // One delivery is enough for any number of changes: ten rows checked before the event loop
    // runs again give one ChecksChanged event.
    if (deliveryScheduled) return;
    deliveryScheduled = true;
    Later([this] { Deliver(); });
}

void CReportList::Deliver()
{
    // The flag and both records are reset before any handler runs, so changes that arrive during a
    // handler schedule a new delivery instead of being lost. Without a handler the gathered
    // changes are dropped.
    deliveryScheduled = false;
    std::vector<int> checks(changedChecks.begin(), changedChecks.end());
    const bool selection = selectionChanged;
    changedChecks.clear();
    selectionChanged = false;
    if (!onEvent) return;
    if (!checks.empty()) onEvent({ListEventKind::ChecksChanged, -1, -1, checks});
    if (selection) onEvent({ListEventKind::SelectionChanged, -1, -1, {}});
}

} // namespace tavrik
