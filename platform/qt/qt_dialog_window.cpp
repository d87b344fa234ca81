#include "platform/qt/qt_dialog_window.h"

#include <algorithm>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

#include "platform/qt/dialog_widget.h"
#include "platform/qt/icon_resources.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/static_text.h"
#include "platform/window/window_ids.h"

namespace tavrik {

const ControlTemplate* CQtDialogWindow::ControlOf(int id) const { return dialogTemplate.FindControl(id); }

QWidget* CQtDialogWindow::ControlWidget(int id) const
{
    const ControlTemplate* control = ControlOf(id);
    if (control == nullptr) return nullptr;
    return widgets[static_cast<std::size_t>(control - dialogTemplate.controls.data())];
}

QDialog* CQtDialogWindow::Dialog() const { return dialog.data(); }

CUpDownModel* CQtDialogWindow::ModelOf(int id)
{
    auto found = upDowns.find(id);
    return found == upDowns.end() ? nullptr : &found->second;
}

int CQtDialogWindow::RunModal()
{
    if (!dialog) return IDCANCEL;
    return dialog->exec();
}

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
    if (!dialog) return;
    // After the drop has finished, so that the source is not kept waiting by a message box.
    QMetaObject::invokeMethod(dialog, [this, paths] { events.OnDropFiles(paths); }, Qt::QueuedConnection);
}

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
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget); label && control->kind == ControlKind::StaticText) {
        SetStaticText(label, control->style, value);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) {
        combo->setEditText(value);
    }
}

std::string CQtDialogWindow::GetControlText(int id) const
{
    const ControlTemplate* control = ControlOf(id);
    QWidget* widget = ControlWidget(id);
    if (control == nullptr) return {};
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return FromQt(edit->text());
    if (auto* button = qobject_cast<QPushButton*>(widget)) return FromQt(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return FromQt(group->title());
    if (auto* label = qobject_cast<QLabel*>(widget); label && control->kind == ControlKind::StaticText)
        return FromQt(StaticTextOf(label));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return FromQt(combo->currentText());
    return {};
}

void CQtDialogWindow::SetFocus(int id)
{
    QWidget* widget = ControlWidget(id);
    if (widget != nullptr && widget->focusPolicy() != Qt::NoFocus) widget->setFocus(Qt::OtherFocusReason);
}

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

void CQtDialogWindow::SetEditSel(int id, int start, int end)
{
    auto* edit = qobject_cast<QLineEdit*>(ControlWidget(id));
    if (edit == nullptr) return;
    const int length = static_cast<int>(edit->text().size());
    if (start < 0) {
        edit->deselect();
        return;
    }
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

int CQtDialogWindow::AddListItem(int id, const std::string& text)
{
    auto* combo = qobject_cast<QComboBox*>(ControlWidget(id));
    if (combo == nullptr) return CB_ERR;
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

void CQtDialogWindow::SetCurSel(int id, int index)
{
    auto* combo = qobject_cast<QComboBox*>(ControlWidget(id));
    if (combo == nullptr) return;
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int CQtDialogWindow::GetCurSel(int id) const
{
    auto* combo = qobject_cast<QComboBox*>(ControlWidget(id));
    if (combo == nullptr) return CB_ERR;
    const int index = combo->currentIndex();
    return index < 0 ? CB_ERR : index;
}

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
        const int arrowsWidth = std::min(arrows->width(), buddyRect.width() / 2);
        buddy->setGeometry(buddyRect.x(), buddyRect.y(), buddyRect.width() - arrowsWidth, buddyRect.height());
        arrows->setGeometry(buddyRect.x() + buddyRect.width() - arrowsWidth, buddyRect.y(), arrowsWidth,
                            buddyRect.height());
    }
    if (control->style.setBuddyInt) SetControlText(buddyId, CUpDownModel::FormatPos(model->Pos()));
}

void CQtDialogWindow::SetUpDownRange(int id, int lower, int upper)
{
    if (CUpDownModel* model = ModelOf(id)) model->SetRange(lower, upper);
}

void CQtDialogWindow::SetUpDownPos(int id, int pos)
{
    CUpDownModel* model = ModelOf(id);
    if (model == nullptr) return;
    model->SetPos(pos);
    if (model->buddyId != 0 && ControlOf(id)->style.setBuddyInt)
        SetControlText(model->buddyId, CUpDownModel::FormatPos(model->Pos()));
}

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
    }
}

int CQtDialogWindow::UpDownOfBuddy(const QWidget* widget) const
{
    for (const auto& [id, model] : upDowns) {
        if (model.buddyId == 0 || ControlWidget(model.buddyId) != widget) continue;
        if (ControlOf(id)->style.arrowKeys) return id;
    }
    return 0;
}

} // namespace tavrik
