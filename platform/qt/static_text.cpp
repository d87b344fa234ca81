#include "platform/qt/static_text.h"

#include <QLabel>
#include <QVariant>

namespace tavrik {

namespace {

// The text as given, kept on the label.
constexpr char kRawTextProperty[] = "tavrikText";

QString WithoutMnemonics(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

} // namespace

QString ShownStaticText(const ControlStyle& style, const QString& text)
{
    return style.noPrefix ? text : WithoutMnemonics(text);
}

void SetStaticText(QLabel* label, const ControlStyle& style, const QString& text)
{
    label->setProperty(kRawTextProperty, text);
    // A label with a buddy draws its mnemonic underlined and moves the focus there on Alt and
    // the letter; without one, QLabel would show the '&'.
    label->setText(label->buddy() != nullptr && !style.noPrefix ? text : ShownStaticText(style, text));
}

QString StaticTextOf(const QLabel* label) { return label->property(kRawTextProperty).toString(); }

} // namespace tavrik
