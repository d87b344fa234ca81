#pragma once

#include <string>

#include "platform/window/dialog_template.h"

namespace tavrik {

// The control whose text labels a control without a text of its own (an edit field, a list):
// the innermost group box around it, or else the nearest static text to its left on its row,
// or else a static text just above it; null when there is none.
const ControlTemplate* LabelOf(const DialogTemplate& dialogTemplate, const ControlTemplate& control);

} // namespace tavrik
