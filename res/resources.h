#pragma once

#include <string_view>

#include "platform/window/dialog_template.h"

namespace tavrik {

// The About box, template 100.
const DialogTemplate& AboutBoxTemplate();
// The main dialog, template 102, with menu 131.
const DialogTemplate& ConverterDialogTemplate();
// The dialog that converts map files, template 103.
const DialogTemplate& MapDialogTemplate();
// The dialog that edits the name, icon and voice of points of the map dialog, template 104.
const DialogTemplate& PointEditDialogTemplate();
// A text of the string table; empty for an id it does not hold.
std::string_view LoadResourceString(int id);

} // namespace tavrik
