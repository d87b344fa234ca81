#pragma once

#include <QFont>

#include "platform/window/dialog_template.h"

namespace tavrik {

// The font a template names, at its point size. Families that fontconfig does not know (the
// template's "ＭＳ Ｐゴシック" has no alias on Debian and would fall back to a Latin font with
// Japanese glyphs borrowed from a fixed-width one) are mapped to an installed proportional
// Japanese Gothic: IPAPGothic first, else any Japanese sans-serif font.
QFont MakeDialogFont(const DialogFont& font);

} // namespace tavrik
