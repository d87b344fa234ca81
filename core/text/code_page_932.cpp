#include "core/text/code_page_932.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/text/name_transcoding.h"
#include "core/text/jis_name_text.h"
#include "core/text/utf8.h"

namespace tavrik {

namespace {

struct Cp932Pair {
    std::uint32_t key;
    std::uint32_t value;
};

#include "core/text/cp932_table.inc"

static_assert(kCp932Encode[std::size(kCp932Encode) - 1].key <= 0xFFFF);

// The encoder's table as a direct index, built by the compiler: for each block of 256 code points
// of the Basic Multilingual Plane the number of its row of codes, row 0 being empty (no code
// point from U+0080 on has the code 0), so that a look-up is two loads instead of a search.
constexpr std::size_t CountEncodeBlocks()
{
    std::size_t count = 0;
    std::uint32_t last = 0x10000;
    for (const Cp932Pair& p : kCp932Encode)
        if (p.key >> 8 != last) {
            last = p.key >> 8;
            ++count;
        }
    return count;
}

struct EncodeIndex {
    std::array<std::uint8_t, 256> rowOfBlock{};
    std::array<std::array<std::uint16_t, 256>, CountEncodeBlocks() + 1> rows{};
};
static_assert(CountEncodeBlocks() < 256);

constexpr EncodeIndex MakeEncodeIndex()
{
    EncodeIndex index;
    std::size_t row = 0;
    std::uint32_t last = 0x10000;
    for (const Cp932Pair& p : kCp932Encode) {
        if (p.key >> 8 != last) {
            last = p.key >> 8;
            index.rowOfBlock[last] = static_cast<std::uint8_t>(++row);
        }
        index.rows[row][p.key & 0xFF] = static_cast<std::uint16_t>(p.value);
    }
    return index;
}
constexpr EncodeIndex kEncodeIndex = MakeEncodeIndex();
static_assert(kCp932Encode[0].key >= 0x80);

constexpr std::uint8_t kFirstHalfWidthKana = 0xA1;
constexpr std::uint8_t kLastHalfWidthKana = 0xDF;
constexpr char32_t kHalfWidthKanaBase = 0xFF61 - kFirstHalfWidthKana; // U+FF61 is 0xA1

std::optional<std::uint32_t> Find(std::span<const Cp932Pair> table, std::uint32_t key)
{
    const auto it = std::lower_bound(table.begin(), table.end(), key,
                                     [](const Cp932Pair& p, std::uint32_t k) { return p.key < k; });
    if (it == table.end() || it->key != key) return std::nullopt;
    return it->value;
}

bool IsHalfWidthKana(std::uint8_t byte) { return byte >= kFirstHalfWidthKana && byte <= kLastHalfWidthKana; }

// The code points JIS X 0208's own mapping (EUC-JP, ISO-2022-JP, the Mac's) gives six of its
// characters, as code page 932's: the same characters, with the same codes on the device.
char32_t JisCodePointAsCp932(char32_t c)
{
    switch (c) {
    case 0x301C: return 0xFF5E; // 〜
    case 0x2016: return 0x2225; // ‖
    case 0x2212: return 0xFF0D; // −
    case 0x00A2: return 0xFFE0; // ¢
    case 0x00A3: return 0xFFE1; // £
    case 0x00AC: return 0xFFE2; // ¬
    default: return c;
    }
}

} // namespace

std::optional<char32_t> Cp932DoubleByteToUnicode(std::uint16_t code)
{
    const auto found = Find(kCp932Decode, code);
    if (!found) return std::nullopt;
    return static_cast<char32_t>(*found);
}

std::optional<std::uint16_t> UnicodeToCp932(char32_t c)
{
    if (c < 0x80) return static_cast<std::uint16_t>(c);
    if (c >= kHalfWidthKanaBase + kFirstHalfWidthKana && c <= kHalfWidthKanaBase + kLastHalfWidthKana)
        return static_cast<std::uint16_t>(c - kHalfWidthKanaBase);
    if (c > 0xFFFF) return std::nullopt;
    const std::uint16_t code = kEncodeIndex.rows[kEncodeIndex.rowOfBlock[c >> 8]][c & 0xFF];
    if (code == 0) return std::nullopt;
    return code;
}

std::string Cp932ToUtf8(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size() * 3 / 2);
    for (std::size_t k = 0; k < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[k]);
        if (byte < 0x80) {
            utf8 += static_cast<char>(byte);
            k += 1;
            continue;
        }
        if (IsHalfWidthKana(byte)) {
            AppendUtf8(utf8, kHalfWidthKanaBase + byte);
            k += 1;
            continue;
        }
        if (k + 1 < text.size()) {
            const auto code = static_cast<std::uint16_t>(byte << 8 | static_cast<std::uint8_t>(text[k + 1]));
            if (const auto c = Cp932DoubleByteToUnicode(code)) {
                AppendUtf8(utf8, *c);
                k += 2;
                continue;
            }
        }
        utf8 += HexByteText(byte);
        k += 1;
    }
    return utf8;
}

std::optional<std::uint16_t> Cp932NameCode(char32_t c)
{
    const std::optional<std::uint16_t> code = UnicodeToCp932(JisCodePointAsCp932(c));
    if (!code || *code < 0x100) return code;
    // The code came from the table, so its cell holds a character: only its row counts.
    const auto [j1, j2] = SjisToJisPair(static_cast<std::uint8_t>(*code >> 8), static_cast<std::uint8_t>(*code));
    if (!IsShownJisRow(j1)) return std::nullopt;
    return code;
}

} // namespace tavrik
