#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/command_context.h"
#include "core/mem_point_file.h"

namespace tavrik::cli {

// Warns on the error stream, one line each, about what of a loaded memory point file a
// conversion does not carry as the file holds it: the records in use behind the first unused
// record, which are never read ("... 変換しません" or "... 表示しません", as `leftOut` says),
// and every point whose name holds characters that become units outside JIS X 0208 rows
// 1..84, each with the character and its codes. The file is named as `fileName`.
void WarnAboutMemPoints(const CMemPointFile& reader, std::string_view fileName, std::string_view leftOut,
                        const CommandContext& context);

// "「髙」(FB FC → 96 7E)": a character, the bytes it came from (none when `source` is empty)
// and the unit it is held as.
std::string UnitNote(std::string_view character, std::string_view source, std::uint8_t first, std::uint8_t second);

// What every warning about such units says of them: "は JIS X 0208 の 1〜84 区にない符号で、...".
std::string NonStandardUnitText();

} // namespace tavrik::cli
