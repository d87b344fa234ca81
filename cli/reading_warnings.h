#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/command_context.h"
#include "core/formats/mem/mem_point_file.h"
#include "core/text/name_unit_notes.h"

namespace tavrik::cli {

// Warns on the error stream, one line each, about what of a loaded memory point file a
// conversion does not carry as the file holds it: the records in use behind the first unused
// record, which are never read ("... 変換しません" or "... 表示しません", as `leftOut` says),
// and every point whose name holds characters written as units outside JIS X 0208 rows 1..84
// (the user-defined area, bytes outside Shift_JIS), each with the character and its codes. The
// file is named as `fileName`. Returns how many warnings it gave.
int WarnAboutMemPoints(const CMemPointFile& reader, std::string_view fileName, std::string_view leftOut,
                        const CommandContext& context);

} // namespace tavrik::cli
