#include "platform/qt/dialog_style.h"

#include <QStyleOptionMenuItem>
#include <QWidget>

namespace tavrik {

CDialogStyle::CDialogStyle(const QString& baseKey) : QProxyStyle(baseKey) {}

int CDialogStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_DialogButtonBox_ButtonsHaveIcons: return 0;
    case SH_ComboBox_Popup: return 0;
    case SH_MenuBar_AltKeyNavigation: return 1;
    case SH_BlinkCursorWhenTextSelected:
        // Asked whenever a field's selection changes, with or without the focus: a field
        // the focus has left (the dialog edit puts its selection back then) shows no caret.
        if (widget != nullptr && !widget->hasFocus()) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void CDialogStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    // A menu bar holds the focus only while the keyboard walks it: its current item is then
    // drawn as an opened one is, so that the user sees where the keyboard is.
    if (element == CE_MenuBarItem && (option->state & State_Selected) && widget != nullptr && widget->hasFocus()) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QStyleOptionMenuItem shown = *item;
            shown.state |= State_Sunken;
            QProxyStyle::drawControl(element, &shown, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace tavrik
