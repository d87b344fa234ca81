#pragma once

#include <QProxyStyle>

namespace tavrik {

// The application's style: the platform's own, with what makes its windows behave as dialog
// windows do. Dialog buttons carry no icons; a drop-down list opens below its box as a list of
// the rows it is given (with a scroll bar for the rest), not as a menu over it; Alt gives the
// menu bar the keyboard, and the item it highlights then shows as highlighted; only the focused
// field shows a caret.
class CDialogStyle : public QProxyStyle {
public:
    // On the style of this key (the application's default style when unknown).
    explicit CDialogStyle(const QString& baseKey);

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

} // namespace tavrik
