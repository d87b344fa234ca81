#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/dialog_template.h"

namespace tavrik::win32 {

// A dialog template in memory as the dialog manager reads it (DLGTEMPLATEEX with its items,
// every item DWORD-aligned), ready for CreateDialogIndirectParamW. The menu is not part of
// it: the window gets it once made. `hidden` leaves WS_VISIBLE out, so that the window stays
// hidden until it is shown on purpose.
std::vector<std::uint16_t> BuildDialogTemplateImage(const DialogTemplate& dialogTemplate, bool hidden);

} // namespace tavrik::win32
