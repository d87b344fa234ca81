#include "cli/jis_to_utf8.h"

#include <algorithm>

#include "cli/iconv_decoder.h"
#include "cli/text_escape.h"

namespace tavrik::cli {

namespace {

constexpr std::uint8_t kSingleByteUnit = 0xFF; // FF c: the single-byte character c
constexpr std::uint8_t kJisFirst = 0x21;       // JIS X 0208 rows and cells are 0x21..0x7E
constexpr std::uint8_t kJisLast = 0x7E;
constexpr std::uint8_t kEucHighBit = 0x80;     // EUC-JP is JIS X 0208 with the high bits set

bool IsJisByte(std::uint8_t byte) { return byte >= kJisFirst && byte <= kJisLast; }

} // namespace

std::string JisNameToUtf8(std::span<const std::uint8_t> nameField)
{
    const auto end = std::find(nameField.begin(), nameField.end(), std::uint8_t{0});
    const std::span<const std::uint8_t> name(nameField.begin(), end);

    // The Microsoft variant of EUC-JP decodes the NEC and IBM extensions that code page 932
    // names may hold, and maps every character as code page 932 does, so that a name reads the
    // same here as in its memory point file.
    CIconvDecoder decoder("EUC-JP-MS");
    std::string text;
    std::size_t i = 0;
    for (; i + 1 < name.size(); i += 2) {
        const std::uint8_t first = name[i];
        const std::uint8_t second = name[i + 1];
        if (first == kSingleByteUnit && second < 0x80) {
            text += static_cast<char>(second);
            continue;
        }
        if (IsJisByte(first) && IsJisByte(second)) {
            const char euc[2] = {static_cast<char>(first | kEucHighBit), static_cast<char>(second | kEucHighBit)};
            if (const auto decoded = decoder.DecodeAll(std::string_view(euc, 2))) {
                text += *decoded;
                continue;
            }
        }
        text += HexByteText(first) + HexByteText(second);
    }
    if (i < name.size()) text += HexByteText(name[i]); // a pair whose second byte was 0 ends the name
    return text;
}

} // namespace tavrik::cli
