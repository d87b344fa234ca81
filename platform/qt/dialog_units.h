#pragma once

#include <QFont>
#include <QRect>

#include "platform/window/dialog_template.h"

namespace tavrik {

// The dialog base units of a font: its average character width (the mean advance of the 52
// Latin letters, rounded) and its character height, in pixels. A dialog unit is a quarter of
// the width horizontally and an eighth of the height vertically.
struct DialogBaseUnits {
    int width = 0;
    int height = 0;

    static DialogBaseUnits OfFont(const QFont& font);

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(const DialogRect& rect) const;
};

} // namespace tavrik
