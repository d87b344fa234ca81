#include "platform/qt/qt_dialog_window.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QTreeWidget>

#include "platform/qt/dialog_widget.h"
#include "platform/qt/icon_resources.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/report_list.h"
#include "platform/qt/static_text.h"
#include "platform/window/window_ids.h"

namespace tavrik {

const ControlTemplate* CQtDialogWindow::ControlOf(int id) const { return dialogTemplate.FindControl(id); }

// The address of the found control minus the start of the template's array gives its index, so the
// fourth control yields widgets[3]. This holds once BuildControls has added a widget for every
// control, and as long as the template's vector is not changed.
QWidget* CQtDialogWindow::ControlWidget(int id) const
{
    const ControlTemplate* control = ControlOf(id);
    if (control == nullptr) return nullptr;
    return widgets[static_cast<std::size_t>(control - dialogTemplate.controls.data())];
}

QDialog* CQtDialogWindow::Dialog() const { return dialog.data(); }

CReportList* CQtDialogWindow::ReportListOf(int id) const { return dynamic_cast<CReportList*>(ControlWidget(id)); }

// The pointer refers into the map, whose nodes stay in place when other entries are added. Null
// means that no up-down control was built with this id.
CUpDownModel* CQtDialogWindow::ModelOf(int id)
{
    auto found = upDowns.find(id);
    return found == upDowns.end() ? nullptr : &found->second;
}

// Blocks in a nested event loop until the dialog is finished, and returns the number given to
// EndModal. If the owner has already destroyed the dialog, the call ends at once as though it had
// been cancelled.
int CQtDialogWindow::RunModal()
{
    if (!dialog) return IDCANCEL;
    return dialog->exec();
}

// Finishing through done() hides the dialog and makes the exec() in RunModal return this result.
void CQtDialogWindow::EndModal(int result)
{
    if (dialog) dialog->done(result);
}

void CQtDialogWindow::SetTitle(const std::string& text)
{
    if (dialog) dialog->setWindowTitle(ToQt(text));
}

std::string CQtDialogWindow::GetTitle() const { return dialog ? FromQt(dialog->windowTitle()) : std::string(); }

void CQtDialogWindow::SetIcon(int iconId, bool /*big*/)
{
    // One icon holds both sizes; the window manager picks the one it shows.
    if (dialog) dialog->setWindowIcon(LoadIconResource(iconId));
}

void CQtDialogWindow::DeliverDroppedFiles(const std::vector<std::string>& paths)
{
    // The dialog is also the context of the queued call: if it is destroyed first, Qt discards the
    // call, so the captured this is not used after the window has gone. The lambda holds its own
    // copy of the paths, as the caller's vector may be gone by then.
    if (!dialog) return;
    // After the drop has finished, so that the source is not kept waiting by a message box.
    QMetaObject::invokeMethod(dialog, [this, paths] { events.OnDropFiles(paths); }, Qt::QueuedConnection);
}

// The widget's class decides which property takes the text. A static icon is a QLabel too, so the
// template's kind is checked as well, or a text would replace its picture. A combo box takes a
// text only when it is editable; otherwise the call changes nothing.
void CQtDialogWindow::SetControlText(int id, const std::string& text)
{
    const ControlTemplate* control = ControlOf(id);
    QWidget* widget = ControlWidget(id);
    if (control == nullptr) return;
    const QString value = ToQt(text);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(value);
        // A new text shows from its start, as the edit field scrolls back on a new text.
        edit->setCursorPosition(0);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget); label && control->kind == ControlKind::StaticText) {
        SetStaticText(label, control->style, value);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) {
        combo->setEditText(value);
    }
}

// Mirrors SetControlText, except that a combo box without an edit field also answers, with the
// text of its current row. Controls that carry no text, and unknown ids, give an empty string.
std::string CQtDialogWindow::GetControlText(int id) const
{
    const ControlTemplate* control = ControlOf(id);
    QWidget* widget = ControlWidget(id);
    if (control == nullptr) return {};
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return FromQt(edit->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return FromQt(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return FromQt(group->title());
    if (auto* label = qobject_cast<QLabel*>(widget); label && control->kind == ControlKind::StaticText)
        return FromQt(StaticTextOf(label));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return FromQt(combo->currentText());
    return {};
}

void CQtDialogWindow::SetFocus(int id)
{
    QWidget* widget = ControlWidget(id);
    // Labels and group frames are built with NoFocus, and a request for them leaves the focus
    // where it is.
    if (widget != nullptr && widget->focusPolicy() != Qt::NoFocus) widget->setFocus(Qt::OtherFocusReason);
}

// The focus can lie on an inner widget that carries no id, so the search climbs through the
// parents until it meets the id property that BuildControls sets. It stops at the client area and
// gives 0 when no control is found.
int CQtDialogWindow::GetFocus() const
{
    if (!dialog) return 0;
    for (QWidget* focused = dialog->focusWidget(); focused != nullptr && focused != client;
         focused = focused->parentWidget()) {
        const QVariant id = focused->property(kControlIdProperty);
        if (id.isValid()) return id.toInt();
    }
    return 0;
}

// Selects from start to end, counted in the QString's UTF-16 units and not in the bytes of a
// std::string. A negative start removes the selection; a negative or too large end means the end
// of the text.
void CQtDialogWindow::SetEditSel(int id, int start, int end)
{
    auto* edit = qobject_cast<QLineEdit*>(ControlWidget(id));
    if (edit == nullptr) return;
    const int length = static_cast<int>(edit->text().size());
    if (start < 0) {
        edit->deselect();
        return;
    }
    // With a text of 5 characters, start 0 and end -1 give 0 and 5, which selects the whole text.
    // Start 4 and end 1 give a length of -3, which selects characters 1 to 3 and leaves the caret
    // at 1.
    const int from = std::min(start, length);
    const int to = (end < 0 || end > length) ? length : end;
    // The caret goes to `to`; a negative length selects backwards.
    edit->setSelection(from, to - from);
}

void CQtDialogWindow::ScrollCaret(int id)
{
    // QLineEdit keeps its cursor in view whenever the cursor or the selection moves, so the
    // caret is already visible; a repaint shows the scrolled text at once.
    if (auto* edit = qobject_cast<QLineEdit*>(ControlWidget(id))) edit->update();
}

// Returns the index of the new row, which is the last one: the third row added gives 2. CB_ERR
// means that the id is not a combo box.
int CQtDialogWindow::AddListItem(int id, const std::string& text)
{
    auto* combo = qobject_cast<QComboBox*>(ControlWidget(id));
    if (combo == nullptr) return CB_ERR;
    // Read before the insertion, to tell a selection that was there already from one that addItem
    // makes by itself.
    const int current = combo->currentIndex();
    combo->addItem(ToQt(text));
    // Adding a row never makes it the current one (QComboBox would select the first row).
    if (current < 0 && combo->currentIndex() >= 0) combo->setCurrentIndex(-1);
    return combo->count() - 1;
}

int CQtDialogWindow::GetListCount(int id) const
{
    auto* combo = qobject_cast<QComboBox*>(ControlWidget(id));
    return combo ? combo->count() : 0;
}

void CQtDialogWindow::ClearListItems(int id)
{
    if (auto* combo = qobject_cast<QComboBox*>(ControlWidget(id))) combo->clear();
}

void CQtDialogWindow::SetCurSel(int id, int index)
{
    auto* combo = qobject_cast<QComboBox*>(ControlWidget(id));
    if (combo == nullptr) return;
    // An index outside the rows, such as 3 in a box of 3, removes the selection. A change made
    // here does not emit activated, the signal BuildControl connects, so it sends no OnCommand.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// CB_ERR stands both for a box with no current row and for an id that is not a combo box.
int CQtDialogWindow::GetCurSel(int id) const
{
    auto* combo = qobject_cast<QComboBox*>(ControlWidget(id));
    if (combo == nullptr) return CB_ERR;
    const int index = combo->currentIndex();
    return index < 0 ? CB_ERR : index;
}

namespace {

// A null widget or one of another class counts as having no rows, so the range checks in DeleteRow
// and SetSelectedRow reject any row number for it.
int RowCountOf(QWidget* widget)
{
    if (auto* list = qobject_cast<QListWidget*>(widget)) return list->count();
    if (auto* report = qobject_cast<QTreeWidget*>(widget)) return report->topLevelItemCount();
    return 0;
}

bool IsRowList(QWidget* widget)
{
    return qobject_cast<QListWidget*>(widget) != nullptr || qobject_cast<QTreeWidget*>(widget) != nullptr;
}

} // namespace

int CQtDialogWindow::InsertRow(int id, int row, const std::vector<std::string>& texts)
{
    QWidget* widget = ControlWidget(id);
    if (!IsRowList(widget)) return -1;
    const int count = RowCountOf(widget);
    const int at = row < 0 || row > count ? count : row;
    EnsureRoomForRows(1);
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        list->insertItem(at, texts.empty() ? QString() : ToQt(texts.front()));
        return at;
    }
    CReportList* report = ReportListOf(id);
    report->Quietly([&] { report->insertTopLevelItem(at, report->MakeItem({texts, false, {}})); });
    return at;
}

void CQtDialogWindow::DeleteRow(int id, int row)
{
    QWidget* widget = ControlWidget(id);
    if (row < 0 || row >= RowCountOf(widget)) return;
    if (auto* list = qobject_cast<QListWidget*>(widget)) delete list->takeItem(row);
    if (CReportList* report = ReportListOf(id)) report->Quietly([&] { delete report->takeTopLevelItem(row); });
}

void CQtDialogWindow::ClearRows(int id)
{
    QWidget* widget = ControlWidget(id);
    if (auto* list = qobject_cast<QListWidget*>(widget)) list->clear();
    if (CReportList* report = ReportListOf(id)) report->Quietly([&] { report->clear(); });
}

int CQtDialogWindow::GetRowCount(int id) const { return RowCountOf(ControlWidget(id)); }

void CQtDialogWindow::SetSelectedRow(int id, int row)
{
    QWidget* widget = ControlWidget(id);
    const bool valid = row >= 0 && row < RowCountOf(widget);
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        list->clearSelection();
        if (!valid) return;
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        list->scrollToItem(list->item(row));
    } else if (CReportList* report = ReportListOf(id)) {
        report->SetSelectedRows(valid ? std::vector<int>{row} : std::vector<int>{});
    }
}

int CQtDialogWindow::GetSelectedRow(int id) const
{
    QWidget* widget = ControlWidget(id);
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.front());
    }
    if (CReportList* report = ReportListOf(id)) {
        const std::vector<int> rows = report->SelectedRows();
        return rows.empty() ? -1 : rows.front();
    }
    return -1;
}

void CQtDialogWindow::SetRows(int id, const std::vector<ListRow>& rows)
{
    if (auto* list = qobject_cast<QListWidget*>(ControlWidget(id))) {
        list->setUpdatesEnabled(false);
        list->clear();
        QStringList texts;
        for (const ListRow& row : rows) texts.push_back(row.texts.empty() ? QString() : ToQt(row.texts.front()));
        list->addItems(texts);
        list->setUpdatesEnabled(true);
    }
    if (CReportList* report = ReportListOf(id)) report->SetRows(rows);
}

void CQtDialogWindow::SetRowTexts(int id, int row, const std::vector<std::string>& texts)
{
    if (auto* list = qobject_cast<QListWidget*>(ControlWidget(id)); list && list->item(row))
        list->item(row)->setText(texts.empty() ? QString() : ToQt(texts.front()));
    if (CReportList* report = ReportListOf(id)) report->SetRowTexts(row, texts);
}

void CQtDialogWindow::SetRowCheck(int id, int row, bool checked)
{
    if (CReportList* report = ReportListOf(id)) report->SetRowCheck(row, checked);
}

bool CQtDialogWindow::GetRowCheck(int id, int row) const
{
    const CReportList* report = ReportListOf(id);
    return report != nullptr && report->RowCheck(row);
}

void CQtDialogWindow::SetSelectedRows(int id, const std::vector<int>& rows)
{
    if (CReportList* report = ReportListOf(id))
        report->SetSelectedRows(rows);
    else
        SetSelectedRow(id, rows.empty() ? -1 : rows.front());
}

std::vector<int> CQtDialogWindow::GetSelectedRows(int id) const
{
    if (const CReportList* report = ReportListOf(id)) return report->SelectedRows();
    const int row = GetSelectedRow(id);
    return row < 0 ? std::vector<int>{} : std::vector<int>{row};
}

void CQtDialogWindow::SetColumnTitle(int id, int column, const std::string& title)
{
    CReportList* report = ReportListOf(id);
    if (report == nullptr || column < 0 || column >= report->columnCount()) return;
    report->headerItem()->setText(column, ToQt(title));
}

void CQtDialogWindow::SetSortIndicator(int id, int column, SortOrder order)
{
    if (CReportList* report = ReportListOf(id)) report->SetSortIndicator(column, order);
}

void CQtDialogWindow::FitColumns(int id)
{
    if (CReportList* report = ReportListOf(id)) report->FitColumns();
}

void CQtDialogWindow::SetListCommands(int id, const std::vector<ListCommand>& commands)
{
    if (CReportList* report = ReportListOf(id)) report->SetCommands(commands);
}

// Changing the state from here emits toggled but not clicked, so OnCommand is not called. For a
// radio button the toggle also lets the handler in RadioGroupOf choose the tab stops again.
void CQtDialogWindow::SetCheck(int id, bool checked)
{
    const ControlTemplate* control = ControlOf(id);
    if (control == nullptr || (control->kind != ControlKind::RadioButton && control->kind != ControlKind::CheckBox))
        return;
    auto* button = qobject_cast<QAbstractButton*>(ControlWidget(id));
    // Radio buttons have a group from RadioGroupOf; check boxes have none and can be changed
    // directly.
    QButtonGroup* group = button->group();
    // An exclusive group never lets its checked button go by itself.
    if (group != nullptr && !checked) group->setExclusive(false);
    button->setChecked(checked);
    if (group != nullptr && !checked) group->setExclusive(true);
}

bool CQtDialogWindow::GetCheck(int id) const
{
    const ControlTemplate* control = ControlOf(id);
    if (control == nullptr || (control->kind != ControlKind::RadioButton && control->kind != ControlKind::CheckBox))
        return false;
    return qobject_cast<QAbstractButton*>(ControlWidget(id))->isChecked();
}

void CQtDialogWindow::EnableControl(int id, bool enabled)
{
    if (QWidget* widget = ControlWidget(id)) widget->setEnabled(enabled);
}

void CQtDialogWindow::SetRedraw(int id, bool redraw)
{
    // Turning updates on again makes Qt schedule a repaint, so many rows inserted between the two
    // calls are drawn together.
    if (QWidget* widget = ControlWidget(id)) widget->setUpdatesEnabled(redraw);
}

bool CQtDialogWindow::IsControlEnabled(int id) const
{
    const QWidget* widget = ControlWidget(id);
    // Qt counts a widget as disabled while one of its parents is, so the answer can be false
    // without a call to EnableControl.
    return widget != nullptr && widget->isEnabled();
}

// Ties an up-down control to the control that shows its number. If either of them is missing,
// nothing changes, and an earlier buddy is kept.
void CQtDialogWindow::SetUpDownBuddy(int id, int buddyId)
{
    CUpDownModel* model = ModelOf(id);
    const ControlTemplate* control = ControlOf(id);
    const ControlTemplate* buddyControl = ControlOf(buddyId);
    QWidget* arrows = ControlWidget(id);
    QWidget* buddy = ControlWidget(buddyId);
    if (model == nullptr || buddyControl == nullptr || buddy == nullptr) return;
    model->buddyId = buddyId;
    if (control->style.alignRight) {
        // The arrows take the right end of the buddy's rectangle; the buddy narrows by as much.
        const QRect buddyRect = units.ToPixels(buddyControl->rect);
        // The arrows get at most half of the buddy. For a buddy 60 pixels wide and arrows of 14,
        // the buddy keeps 46 and the arrows start 46 to its right; a buddy of 20 is split into 10
        // and 10. Starting from the template's rectangle keeps a repeated call from narrowing the
        // buddy again.
        const int arrowsWidth = std::min(arrows->width(), buddyRect.width() / 2);
        buddy->setGeometry(buddyRect.x(), buddyRect.y(), buddyRect.width() - arrowsWidth, buddyRect.height());
        arrows->setGeometry(buddyRect.x() + buddyRect.width() - arrowsWidth, buddyRect.y(), arrowsWidth,
                            buddyRect.height());
    }
    if (control->style.setBuddyInt) SetControlText(buddyId, CUpDownModel::FormatPos(model->Pos()));
}

void CQtDialogWindow::SetUpDownRange(int id, int lower, int upper)
{
    // Only the model is told; the buddy's text is not rewritten here.
    if (CUpDownModel* model = ModelOf(id)) model->SetRange(lower, upper);
}

void CQtDialogWindow::SetUpDownPos(int id, int pos)
{
    CUpDownModel* model = ModelOf(id);
    if (model == nullptr) return;
    model->SetPos(pos);
    // The text comes from the model and not from the argument, so the buddy shows what the model
    // holds after SetPos.
    if (model->buddyId != 0 && ControlOf(id)->style.setBuddyInt)
        SetControlText(model->buddyId, CUpDownModel::FormatPos(model->Pos()));
}

// With a buddy, its text is the source, so a number typed there counts although the model has not
// been told of it. Without one, the model's own position is returned.
UpDownReading CQtDialogWindow::GetUpDownPos(int id)
{
    CUpDownModel* model = ModelOf(id);
    if (model == nullptr) return {0, true};
    if (model->buddyId == 0) return {model->Pos(), false};
    return model->Read(GetControlText(model->buddyId));
}

void CQtDialogWindow::StepUpDown(int id, int direction)
{
    CUpDownModel* model = ModelOf(id);
    if (model == nullptr) return;
    const std::string buddyText = model->buddyId != 0 ? GetControlText(model->buddyId) : CUpDownModel::FormatPos(model->Pos());
    const int pos = model->Step(buddyText, direction);
    if (model->buddyId != 0 && ControlOf(id)->style.setBuddyInt) {
        SetControlText(model->buddyId, CUpDownModel::FormatPos(pos));
        // The caret follows the number, where the next digit would be typed.
        if (auto* buddy = qobject_cast<QLineEdit*>(ControlWidget(model->buddyId))) buddy->end(false);
        // The arrows change the buddy's text as typing does.
        const ControlTemplate* buddy = ControlOf(model->buddyId);
        if (buddy->kind == ControlKind::Edit && buddy->style.notifyChange) events.OnCommand(model->buddyId);
    }
}

// Where several up-downs with arrow keys share a buddy, the lowest id wins, as the map is sorted
// by id. One without arrow keys is passed over and the search goes on.
int CQtDialogWindow::UpDownOfBuddy(const QWidget* widget) const
{
    for (const auto& [id, model] : upDowns) {
        if (model.buddyId == 0 || ControlWidget(model.buddyId) != widget) continue;
        if (ControlOf(id)->style.arrowKeys) return id;
    }
    return 0;
}

} // namespace tavrik
