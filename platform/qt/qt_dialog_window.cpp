#include "platform/qt/qt_dialog_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPushButton>
#include <QShortcut>

#include "platform/qt/control_labels.h"
#include "platform/qt/dialog_combo_box.h"
#include "platform/qt/dialog_edit.h"
#include "platform/qt/dialog_font.h"
#include "platform/qt/dialog_group_box.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/icon_resources.h"
#include "platform/qt/up_down_arrows.h"
#include "platform/qt/window_event_filter.h"
#include "platform/window/window_ids.h"

namespace tavrik {

namespace {

// The size of a static icon control: the icon's own, whatever the template's rectangle.
constexpr int kIconSize = 32;

// Text and the id of the control that holds it, kept on the widget.
constexpr char kRawTextProperty[] = "tavrikText";
constexpr char kControlIdProperty[] = "tavrikControlId";

QString ToQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string FromQt(const QString& text) { return text.toStdString(); }

// A static text without the no-prefix style shows "&x" as a mnemonic and "&&" as '&'; it has
// no buddy here, so only the markers go.
QString WithoutMnemonics(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

Qt::Alignment HorizontalAlignment(TextAlign align)
{
    switch (align) {
    case TextAlign::Centre: return Qt::AlignHCenter;
    case TextAlign::Right: return Qt::AlignRight;
    case TextAlign::Left: break;
    }
    return Qt::AlignLeft;
}

Qt::WindowFlags WindowFlagsOf(const DialogStyle& style, bool owned)
{
    Qt::WindowFlags flags = (owned || !style.appWindow) ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint;
    if (style.caption) flags |= Qt::WindowTitleHint;
    if (style.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

void SetLabelText(QLabel* label, const ControlStyle& style, const QString& text)
{
    label->setProperty(kRawTextProperty, text);
    label->setText(style.noPrefix ? text : WithoutMnemonics(text));
}

} // namespace

CQtDialogWindow::CQtDialogWindow(const DialogTemplate& dialogTemplate, IWindowEvents& events, QWidget* owner)
    : dialogTemplate(dialogTemplate), events(events)
{
    dialog = new CDialogWidget(events, owner, WindowFlagsOf(dialogTemplate.style, owner != nullptr));
    dialog->setObjectName(QStringLiteral("dialog%1").arg(dialogTemplate.id));
    dialog->setWindowTitle(ToQt(dialogTemplate.caption));
    dialog->setSizeGripEnabled(false);
    if (dialogTemplate.style.setFont) dialog->setFont(MakeDialogFont(dialogTemplate.font));
    units = DialogBaseUnits::OfFont(dialog->font());

    eventFilter = std::make_unique<CWindowEventFilter>(*this, dialogTemplate.style.acceptFiles);
    dialog->setAcceptDrops(dialogTemplate.style.acceptFiles);
    dialog->installEventFilter(eventFilter.get());

    BuildMenuBar();
    client = new CDialogClient(*this, dialog);
    client->setObjectName(QStringLiteral("client"));
    const int clientWidth = units.ToPixelsX(dialogTemplate.width);
    const int clientHeight = units.ToPixelsY(dialogTemplate.height);
    const int menuHeight = menuBar ? menuBar->sizeHint().height() : 0;
    if (menuBar) menuBar->setGeometry(0, 0, clientWidth, menuHeight);
    client->setGeometry(0, menuHeight, clientWidth, clientHeight);
    dialog->setFixedSize(clientWidth, menuHeight + clientHeight);

    BuildControls();
    BindWindowKeys();
}

CQtDialogWindow::~CQtDialogWindow()
{
    // The owner's destruction may have taken the widget already.
    delete dialog.data();
}

void CQtDialogWindow::BuildMenuBar()
{
    if (dialogTemplate.menu == nullptr) return;
    menuBar = new QMenuBar(dialog);
    menuBar->setNativeMenuBar(false);
    for (const PopupMenuTemplate& popup : dialogTemplate.menu->popups) {
        QMenu* menu = menuBar->addMenu(ToQt(popup.text));
        menu->setFont(dialog->font()); // a pop-up is a window of its own and inherits no font
        for (const MenuItemTemplate& item : popup.items) {
            QAction* action = menu->addAction(ToQt(item.text));
            const int command = item.commandId;
            // Queued, so that the menu has closed before the command opens anything modal.
            QObject::connect(action, &QAction::triggered, dialog, [this, command] {
                QMetaObject::invokeMethod(dialog, [this, command] { events.OnCommand(command); },
                                          Qt::QueuedConnection);
            });
        }
    }
}

void CQtDialogWindow::BuildControls()
{
    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = BuildControl(control);
        widget->setProperty(kControlIdProperty, control.id);
        widgets.push_back(widget);
    }
    SetStackingOrder();
    SetTabOrder();
    SetAccessibleNames();
}

void CQtDialogWindow::SetAccessibleNames()
{
    // A screen reader names a field or a list by the text that labels it on the window: as
    // its name, and for a static text label as the label's buddy too (some platforms name a
    // list by its value and find its label through that relation).
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const ControlTemplate& control = dialogTemplate.controls[i];
        if (control.kind != ControlKind::Edit && control.kind != ControlKind::ComboBox) continue;
        const ControlTemplate* label = LabelOf(dialogTemplate, control);
        if (label == nullptr) continue;
        const QString text = ToQt(label->text);
        const QString name = label->style.noPrefix ? text : WithoutMnemonics(text);
        widgets[i]->setAccessibleName(name);
        if (auto* combo = qobject_cast<QComboBox*>(widgets[i]); combo && combo->lineEdit())
            combo->lineEdit()->setAccessibleName(name);
        const auto labelIndex = static_cast<std::size_t>(label - dialogTemplate.controls.data());
        if (auto* labelWidget = qobject_cast<QLabel*>(widgets[labelIndex])) labelWidget->setBuddy(widgets[i]);
    }
}

void CQtDialogWindow::BindWindowKeys()
{
    const auto bind = [this](const QKeySequence& keys, void (CQtDialogWindow::*action)()) {
        // Window shortcuts come before the focused control sees the key: Alt+Space never
        // reaches a push button as Space.
        auto* shortcut = new QShortcut(keys, dialog);
        QObject::connect(shortcut, &QShortcut::activated, dialog, [this, action] { (this->*action)(); });
    };
    if (HasSystemMenu()) bind(QKeySequence(Qt::ALT | Qt::Key_Space), &CQtDialogWindow::ShowSystemMenuByKeyboard);
    bind(QKeySequence(Qt::SHIFT | Qt::Key_F10), &CQtDialogWindow::ShowContextMenuOfFocus);
    bind(QKeySequence(Qt::Key_Menu), &CQtDialogWindow::ShowContextMenuOfFocus);
    if (menuBar) bind(QKeySequence(Qt::Key_F10), &CQtDialogWindow::ToggleMenuBarKeyboard);
}

void CQtDialogWindow::ShowSystemMenuByKeyboard()
{
    if (dialog) ShowSystemMenu(dialog->mapToGlobal(QPoint(0, 0)));
}

void CQtDialogWindow::ShowContextMenuOfFocus()
{
    if (!dialog) return;
    // As a right click on the focused control: an edit field offers its own menu, every other
    // control the system menu, below its top left corner.
    QWidget* target = dialog->focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        const QPoint pos(edit->width() / 2, edit->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, edit->mapToGlobal(pos));
        QApplication::sendEvent(edit, &event);
        return;
    }
    if (target == nullptr) target = client;
    ShowSystemMenu(target->mapToGlobal(QPoint(0, target->height())));
}

void CQtDialogWindow::ToggleMenuBarKeyboard()
{
    if (!dialog || !menuBar) return;
    // The menu bar takes and gives back the keyboard on Alt pressed and released alone; F10
    // does the same by handing the window that key as the keyboard delivers it.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    override.ignore();
    QApplication::sendEvent(dialog, &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(dialog, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(dialog, &release);
}

QWidget* CQtDialogWindow::BuildControl(const ControlTemplate& control)
{
    const QRect rect = units.ToPixels(control.rect);
    const ControlStyle& style = control.style;
    const int id = control.id;
    const Qt::FocusPolicy focus = style.tabStop ? Qt::StrongFocus : Qt::ClickFocus;
    switch (control.kind) {
    case ControlKind::Edit: {
        auto* edit = new CDialogEdit(client);
        edit->setGeometry(rect);
        edit->setText(ToQt(control.text));
        edit->setAlignment(HorizontalAlignment(style.align) | Qt::AlignVCenter);
        edit->setFrame(style.border || style.staticEdge);
        edit->setFocusPolicy(focus);
        edit->installEventFilter(eventFilter.get());
        return edit;
    }
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(ToQt(control.text), client);
        button->setGeometry(rect);
        button->setAutoDefault(true);
        button->setDefault(control.kind == ControlKind::DefaultPushButton);
        button->setFocusPolicy(focus);
        QObject::connect(button, &QPushButton::clicked, dialog, [this, id] { events.OnCommand(id); });
        return button;
    }
    case ControlKind::GroupBox: {
        auto* group = new CDialogGroupBox(ToQt(control.text), client);
        group->setGeometry(rect);
        group->setFocusPolicy(Qt::NoFocus);
        // Only a frame: clicks and drops go to what lies under it.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        return group;
    }
    case ControlKind::StaticText: {
        auto* label = new QLabel(client);
        label->setGeometry(rect);
        label->setTextFormat(Qt::PlainText);
        SetLabelText(label, style, ToQt(control.text));
        label->setAlignment(HorizontalAlignment(style.align)
                            | (style.verticallyCentred ? Qt::AlignVCenter : Qt::AlignTop));
        label->setWordWrap(!style.verticallyCentred);
        if (style.sunken || style.staticEdge) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setLineWidth(1);
        }
        label->setFocusPolicy(Qt::NoFocus);
        return label;
    }
    case ControlKind::StaticIcon: {
        auto* label = new QLabel(client);
        label->setGeometry(rect.x(), rect.y(), kIconSize, kIconSize);
        label->setPixmap(LoadIconResource(control.iconId).pixmap(kIconSize, kIconSize));
        label->setFocusPolicy(Qt::NoFocus);
        return label;
    }
    case ControlKind::UpDown: {
        auto* arrows = new CUpDownArrows(client);
        arrows->setGeometry(rect);
        arrows->onStep = [this, id](int direction) { StepUpDown(id, direction); };
        upDowns[id];
        return arrows;
    }
    case ControlKind::ComboBox: {
        // The template's height includes the opened list; the closed box is as high as its
        // font needs, and the list takes the rest.
        auto* combo = new CDialogComboBox(client);
        combo->setEditable(style.dropDownEdit);
        combo->setFocusPolicy(focus);
        const int closedHeight = combo->sizeHint().height();
        combo->setGeometry(rect.x(), rect.y(), rect.width(), closedHeight);
        combo->SetListHeight(rect.height() - closedHeight);
        if (combo->lineEdit() != nullptr) combo->lineEdit()->installEventFilter(eventFilter.get());
        return combo;
    }
    }
    return new QWidget(client);
}

void CQtDialogWindow::SetStackingOrder()
{
    // Earlier controls lie above later ones, as the template orders them.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) (*it)->raise();
}

void CQtDialogWindow::SetTabOrder()
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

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

bool CQtDialogWindow::HasSystemMenu() const { return dialogTemplate.style.systemMenu; }

void CQtDialogWindow::AppendSystemMenuSeparator()
{
    if (HasSystemMenu()) systemMenu.push_back({true, 0, {}});
}

void CQtDialogWindow::AppendSystemMenuItem(unsigned id, const std::string& text)
{
    if (HasSystemMenu()) systemMenu.push_back({false, id, text});
}

void CQtDialogWindow::ShowSystemMenu(const QPoint& globalPos)
{
    if (!dialog || !HasSystemMenu()) return;
    QMenu menu(dialog);
    menu.setObjectName(QStringLiteral("systemMenu"));
    menu.setFont(dialog->font());
    if (dialogTemplate.style.minimizeBox) {
        QObject::connect(menu.addAction(QStringLiteral("最小化(&N)")), &QAction::triggered, dialog,
                         [this] { dialog->showMinimized(); });
    }
    QAction* close = menu.addAction(QStringLiteral("閉じる(&C)\tAlt+F4"));
    unsigned chosen = 0;
    QObject::connect(close, &QAction::triggered, dialog, [&chosen] { chosen = SC_CLOSE; });
    for (const SystemMenuEntry& entry : systemMenu) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        const unsigned id = entry.id;
        QObject::connect(menu.addAction(ToQt(entry.text)), &QAction::triggered, dialog,
                         [&chosen, id] { chosen = id; });
    }
    menu.exec(globalPos);
    // The menu has closed; the command may now open modal windows or end the dialog.
    if (chosen != 0) events.OnSysCommand(chosen);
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
        SetLabelText(label, control->style, value);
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
        return FromQt(label->property(kRawTextProperty).toString());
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
