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

// The decoder's table as a direct index the same way: for each lead byte the number of its row
// of code points by trail byte, 0 where unassigned (every double-byte code maps into the Basic
// Multilingual Plane, and none to U+0000). Reading a table of code page 932 looks up every
// character of it, before anything is kept.
constexpr std::size_t CountDecodeLeads()
{
    std::size_t count = 0;
    std::uint32_t last = 0;
    for (const Cp932Pair& p : kCp932Decode)
        if (p.key >> 8 != last) {
            last = p.key >> 8;
            ++count;
        }
    return count;
}

struct DecodeIndex {
    std::array<std::uint8_t, 256> rowOfLead{};
    std::array<std::array<char16_t, 256>, CountDecodeLeads() + 1> rows{};
};
static_assert(CountDecodeLeads() < 256);

constexpr DecodeIndex MakeDecodeIndex()
{
    DecodeIndex index;
    std::size_t row = 0;
    std::uint32_t last = 0;
    for (const Cp932Pair& p : kCp932Decode) {
        if (p.key >> 8 != last) {
            last = p.key >> 8;
            index.rowOfLead[last] = static_cast<std::uint8_t>(++row);
        }
        index.rows[row][p.key & 0xFF] = static_cast<char16_t>(p.value);
    }
    return index;
}
constexpr DecodeIndex kDecodeIndex = MakeDecodeIndex();

// Whether each double-byte code is assigned, one bit a code: 8 KiB where the index takes 32, so
// that the check of a whole file's bytes stays in the processor's first cache.
constexpr std::array<std::uint64_t, 1024> MakeAssignedCodes()
{
    std::array<std::uint64_t, 1024> bits{};
    for (const Cp932Pair& p : kCp932Decode) bits[p.key >> 6] |= std::uint64_t{1} << (p.key & 63);
    return bits;
}
constexpr std::array<std::uint64_t, 1024> kAssignedCodes = MakeAssignedCodes();
static_assert(std::ranges::all_of(kCp932Decode, [](const Cp932Pair& p) { return p.key > 0xFF && p.value != 0 && p.value <= 0xFFFF; }));

constexpr std::uint8_t kFirstHalfWidthKana = 0xA1;
constexpr std::uint8_t kLastHalfWidthKana = 0xDF;
constexpr char32_t kHalfWidthKanaBase = 0xFF61 - kFirstHalfWidthKana; // U+FF61 is 0xA1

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
    const char16_t c = kDecodeIndex.rows[kDecodeIndex.rowOfLead[code >> 8]][code & 0xFF];
    if (c == 0) return std::nullopt;
    return static_cast<char32_t>(c);
}

bool IsAssignedCp932DoubleByte(std::uint16_t code) { return (kAssignedCodes[code >> 6] >> (code & 63) & 1) != 0; }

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
