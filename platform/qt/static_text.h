#pragma once

#include <QString>

#include "platform/window/dialog_template.h"

class QLabel;

namespace tavrik {

// A static text as it shows: without the no-prefix style "&x" marks a mnemonic and "&&" shows
// as '&'; it has no buddy here, so only the markers go.
QString ShownStaticText(const ControlStyle& style, const QString& text);

// Shows `text` on the label as a static text of this style, and keeps the text as given.
void SetStaticText(QLabel* label, const ControlStyle& style, const QString& text);
// The text last given to SetStaticText, markers and all.
QString StaticTextOf(const QLabel* label);

} // namespace tavrik
