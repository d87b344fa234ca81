// The window built from its template: the dialog, its menu bar and every control's widget.
#include "platform/qt/qt_dialog_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "platform/qt/control_labels.h"
#include "platform/qt/dialog_combo_box.h"
#include "platform/qt/dialog_edit.h"
#include "platform/qt/dialog_font.h"
#include "platform/qt/dialog_group_box.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/icon_resources.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/report_list.h"
#include "platform/qt/static_text.h"
#include "platform/qt/up_down_arrows.h"
#include "platform/qt/window_event_filter.h"

namespace tavrik {

namespace {

// Whether the template makes a radio button a tab stop, kept on its widget.
constexpr char kTabStopProperty[] = "tavrikTabStop";

// The size of a static icon control: the icon's own, whatever the template's rectangle.
constexpr int kIconSize = 32;

// Gives the horizontal part alone; callers add the vertical flag they need.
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
    if (style.resizable) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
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
    if (dialogTemplate.style.resizable) {
        // Never smaller than the template; the controls follow a larger size by their anchors.
        dialog->resize(clientWidth, menuHeight + clientHeight);
        dialog->setMinimumSize(clientWidth, menuHeight + clientHeight);
        dialog->onResized = [this] { LayOutControls(); };
    } else {
        dialog->setFixedSize(clientWidth, menuHeight + clientHeight);
    }

    BuildControls();
    BindWindowKeys();
}

// Deleting the dialog here, before the members are destroyed, keeps the event filter and the
// up-down models alive while the child widgets go. If the dialog has gone already, the pointer is
// null and the deletion does nothing.
CQtDialogWindow::~CQtDialogWindow()
{
    // The owner's destruction may have taken the widget already.
    delete dialog.data();
}

void CQtDialogWindow::BuildMenuBar()
{
    // Without a menu, menuBar stays null, and the constructor then places the client area at the
    // top of the dialog.
    if (dialogTemplate.menu == nullptr) return;
    menuBar = new QMenuBar(dialog);
    // A native bar would leave the window on platforms with a shared menu bar, while the
    // constructor reserves room for it inside the dialog.
    menuBar->setNativeMenuBar(false);
    for (const PopupMenuTemplate& popup : dialogTemplate.menu->popups) {
        QMenu* menu = menuBar->addMenu(ToQt(popup.text));
        menu->setFont(dialog->font()); // a pop-up is a window of its own and inherits no font
        for (const MenuItemTemplate& item : popup.items) {
            QAction* action = menu->addAction(ToQt(item.text));
            // Copied, so that the handlers hold the number itself and not a reference to the
            // loop's item.
            const int command = item.commandId;
            // Queued, so that the menu has closed before the command opens anything modal.
            QObject::connect(action, &QAction::triggered, dialog, [this, command] {
                QMetaObject::invokeMethod(dialog, [this, command] { events.OnCommand(command); },
                                          Qt::QueuedConnection);
            });
        }
    }
}

// Adds one widget for each control in template order, the match of positions that ControlWidget
// and SetAccessibleNames rely on. The three passes after the loop work on the finished list,
// because a label or a neighbour may come later in the template than the control that needs it.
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
        if (control.kind != ControlKind::Edit && control.kind != ControlKind::ComboBox
            && control.kind != ControlKind::ListBox && control.kind != ControlKind::ReportList)
            continue;
        // The label is an element of the template's own array, which lets its index be worked out
        // below.
        const ControlTemplate* label = LabelOf(dialogTemplate, control);
        if (label == nullptr) continue;
        const QString name = ShownStaticText(label->style, ToQt(label->text));
        widgets[i]->setAccessibleName(name);
        // An editable combo box has an edit field inside, a widget of its own that needs the name
        // too.
        if (auto* combo = qobject_cast<QComboBox*>(widgets[i]); combo && combo->lineEdit())
            combo->lineEdit()->setAccessibleName(name);
        const auto labelIndex = static_cast<std::size_t>(label - dialogTemplate.controls.data());
        // The text may come from a control that is not a QLabel; such a control gives its name but
        // cannot have a buddy.
        if (auto* labelWidget = qobject_cast<QLabel*>(widgets[labelIndex])) {
            labelWidget->setBuddy(widgets[i]);
            // With its buddy the label shows its mnemonic, which moves the focus there.
            SetStaticText(labelWidget, label->style, ToQt(label->text));
        }
    }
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
        // textEdited is the user's change alone, not the dialog's setText.
        if (style.notifyChange) QObject::connect(edit, &QLineEdit::textEdited, dialog, [this, id] { events.OnCommand(id); });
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
        SetStaticText(label, style, ToQt(control.text));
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
        upDowns.try_emplace(id); // a model of its own, at the range 0..100 and the position 0 until set
        return arrows;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(client);
        list->setGeometry(rect);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        list->setFrameShape(style.border ? QFrame::StyledPanel : QFrame::NoFrame);
        list->setVerticalScrollBarPolicy(style.verticalScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        list->setFocusPolicy(focus);
        return list;
    }
    case ControlKind::ReportList: return BuildReportList(control);
    case ControlKind::RadioButton:
    case ControlKind::CheckBox: {
        QAbstractButton* button = nullptr;
        if (control.kind == ControlKind::CheckBox) {
            button = new QCheckBox(ToQt(control.text), client);
        } else {
            auto* radio = new QRadioButton(ToQt(control.text), client);
            radio->setProperty(kTabStopProperty, style.tabStop);
            RadioGroupOf(control)->addButton(radio);
            button = radio;
        }
        button->setGeometry(rect);
        button->setFocusPolicy(focus);
        QObject::connect(button, &QAbstractButton::clicked, dialog, [this, id] { events.OnCommand(id); });
        return button;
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
        if (style.notifyChange)
            QObject::connect(combo, &QComboBox::activated, dialog, [this, id] { events.OnCommand(id); });
        return combo;
    }
    }
    return new QWidget(client);
}

QWidget* CQtDialogWindow::BuildReportList(const ControlTemplate& control)
{
    auto* list = new CReportList(control, client);
    list->setGeometry(units.ToPixels(control.rect));
    auto* titles = new QTreeWidgetItem;
    for (std::size_t i = 0; i < control.columns.size(); ++i) {
        const ListColumnTemplate& column = control.columns[i];
        const int index = static_cast<int>(i);
        titles->setText(index, ToQt(column.title));
        titles->setTextAlignment(index, HorizontalAlignment(column.align) | Qt::AlignVCenter);
        list->header()->resizeSection(index, units.ToPixelsX(column.width));
    }
    list->setHeaderItem(titles);
    const int id = control.id;
    list->onEvent = [this, id](const ListEvent& event) { events.OnListEvent(id, event); };
    list->onCommand = [this](int command) { events.OnCommand(command); };
    return list;
}

void CQtDialogWindow::LayOutControls()
{
    if (!dialog) return;
    const int menuHeight = menuBar ? menuBar->sizeHint().height() : 0;
    const QSize size(dialog->width(), dialog->height() - menuHeight);
    if (menuBar) menuBar->setGeometry(0, 0, size.width(), menuHeight);
    client->setGeometry(0, menuHeight, size.width(), size.height());
    if (baseRects.empty()) {
        if (size == QSize(units.ToPixelsX(dialogTemplate.width), units.ToPixelsY(dialogTemplate.height))) return;
        baseClientSize = QSize(units.ToPixelsX(dialogTemplate.width), units.ToPixelsY(dialogTemplate.height));
        for (QWidget* widget : widgets) baseRects.push_back(widget->geometry());
    }
    const int growX = size.width() - baseClientSize.width();
    const int growY = size.height() - baseClientSize.height();
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const ControlAnchors& anchors = dialogTemplate.controls[i].anchors;
        const QRect& base = baseRects[i];
        const int left = base.left() + growX * anchors.left / 100;
        const int top = base.top() + growY * anchors.top / 100;
        const int right = base.left() + base.width() + growX * anchors.right / 100;
        const int bottom = base.top() + base.height() + growY * anchors.bottom / 100;
        widgets[i]->setGeometry(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
    }
}

// Without groups of their own, radio buttons under one parent would exclude each other across the
// whole client area. The address of the group's first control serves as the key, so the buttons of
// one template group arrive at the same entry.
QButtonGroup* CQtDialogWindow::RadioGroupOf(const ControlTemplate& control)
{
    const ControlTemplate* first = dialogTemplate.GroupOf(control).data();
    // A reference to the map's slot, which is null for a new key, so the assignment below also
    // stores the group for the next button.
    QButtonGroup*& group = radioGroups[first];
    if (group == nullptr) {
        group = new QButtonGroup(dialog);
        group->setExclusive(true);
        // As the dialog manager does, the Tab key stops at the checked button of a group; with
        // none checked, at the buttons the template makes tab stops.
        QObject::connect(group, &QButtonGroup::buttonToggled, group, [group] {
            // Worked out for the whole group on each toggle. With three buttons and the second
            // checked, Tab stops at the second, and the other two take the focus by click; once
            // none is checked, the stored template property decides again.
            const bool anyChecked = group->checkedButton() != nullptr;
            for (QAbstractButton* button : group->buttons()) {
                const bool stop = anyChecked ? button->isChecked() : button->property(kTabStopProperty).toBool();
                button->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
            }
        });
    }
    return group;
}

// Qt draws later siblings on top, so the controls are raised from last to first. For A, B and C
// the order is C, B, A, which leaves A uppermost.
void CQtDialogWindow::SetStackingOrder()
{
    // Earlier controls lie above later ones, as the template orders them.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) (*it)->raise();
}

// Links neighbouring pairs into a chain in template order. Controls that take the focus by click
// stay in the chain although Tab skips them, because a radio button among them can become a tab
// stop later and then needs its place.
void CQtDialogWindow::SetTabOrder()
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace tavrik
