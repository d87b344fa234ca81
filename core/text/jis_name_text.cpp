/*
 * Reads the two-byte units of a name field as UTF-8 and converts JIS X 0208 pairs to code page 932
 * codes by arithmetic, so that one table serves both. User-defined rows are computed instead of
 * looked up, and bytes that decode to nothing are written out in hex rather than dropped.
 */
#include "core/text/jis_name_text.h"

#include <algorithm>
#include <optional>

#include "core/text/code_page_932.h"
#include "core/text/utf8.h"

namespace tavrik {

namespace {

constexpr std::uint8_t kSingleByteUnit = 0xFF; // FF c: the single-byte character c
constexpr std::uint8_t kJisFirst = 0x21;       // JIS X 0208 rows and cells are 0x21..0x7E
constexpr std::uint8_t kJisLast = 0x7E;
constexpr std::uint8_t kFirstUserRow = 0x75;      // row 85
constexpr char32_t kUserAreaBase = 0xE000;
constexpr int kCellsPerRow = 94;

bool IsJisByte(std::uint8_t byte) { return byte >= kJisFirst && byte <= kJisLast; }

std::optional<char32_t> JisPairToUnicode(std::uint8_t j1, std::uint8_t j2)
{
    if (!IsJisByte(j1) || !IsJisByte(j2)) return std::nullopt;
    // 0x76 0x21, the first cell of row 86, gives U+E000 + 94 = U+E05E.
    if (j1 >= kFirstUserRow) return kUserAreaBase + (j1 - kFirstUserRow) * kCellsPerRow + (j2 - kJisFirst);
    return Cp932DoubleByteToUnicode(JisToCp932Code(j1, j2));
}

} // namespace

std::uint16_t JisToCp932Code(std::uint8_t j1, std::uint8_t j2)
{
    // Two JIS rows share a lead byte, the odd row taking the lower trail bytes. After row 0x5E the
    // lead jumps from 0x9F to 0xE0, past the half-width katakana, and odd rows skip trail 0x7F.
    // 0x21 0x41 gives 0x8160, 0x22 0x4C gives 0x81CA.
    const int lead = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    const int trail = (j1 & 1) ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E;
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

bool IsJisX0208Pair(std::uint8_t first, std::uint8_t second)
{
    return IsShownJisRow(first) && JisPairToUnicode(first, second).has_value();
}

std::string JisNameToUtf8(std::span<const std::uint8_t> nameField)
{
    const auto end = std::find(nameField.begin(), nameField.end(), std::uint8_t{0});
    const std::span<const std::uint8_t> name(nameField.begin(), end);
    std::string text;
    std::size_t i = 0;
    for (; i + 1 < name.size(); i += 2) {
        const std::uint8_t first = name[i];
        const std::uint8_t second = name[i + 1];
        // 0xFF is no JIS byte, so FF with a second byte of 0x80 or more falls through to the hex
        // form.
        if (first == kSingleByteUnit && second < 0x80) {
            text += static_cast<char>(second);
            continue;
        }
        if (const auto c = JisPairToUnicode(first, second)) {
            AppendUtf8(text, *c);
            continue;
        }
        text += HexByteText(first) + HexByteText(second);
    }
    if (i < name.size()) text += HexByteText(name[i]); // a pair whose second byte was 0 ends the name
    return text;
}

} // namespace tavrik
