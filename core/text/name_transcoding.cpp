#include "core/text/name_transcoding.h"

#include <array>

namespace tavrik {

namespace {

constexpr std::uint8_t kSingleByteMarker = 0xFF; // a single-byte character's unit is FF c

// JIS X 0208 codes: row + 0x20, cell + 0x20, rows and cells 1..94.
constexpr std::uint8_t kJisFirstByte = 0x21;
constexpr std::uint8_t kJisLastByte = 0x7E;
constexpr std::uint8_t kJisLastRowByte = 0x20 + kJisLastStandardRow;

constexpr std::uint8_t kFirstHalfWidthKana = 0xA1; // ｡
constexpr std::uint8_t kLastHalfWidthKana = 0xDF;  // ﾟ
constexpr std::uint8_t kVoicedMark = 0xDE;         // ﾞ
constexpr std::uint8_t kSemiVoicedMark = 0xDF;     // ﾟ

// JIS X 0208 codes of the full-width equivalents of 0xA1..0xDF, in that order:
// 。「」、・ヲァィゥェォャュョッー アイウエオ カキクケコ サシスセソ タチツテト ナニヌネノ
// ハヒフヘホ マミムメモ ヤユヨ ラリルレロ ワン ゛゜
constexpr std::array<std::uint16_t, 63> kFullWidthKana = {
    0x2123, 0x2156, 0x2157, 0x2122, 0x2126, 0x2572, 0x2521, 0x2523, 0x2525, 0x2527, 0x2529,
    0x2563, 0x2565, 0x2567, 0x2543, 0x213C, 0x2522, 0x2524, 0x2526, 0x2528, 0x252A, 0x252B,
    0x252D, 0x252F, 0x2531, 0x2533, 0x2535, 0x2537, 0x2539, 0x253B, 0x253D, 0x253F, 0x2541,
    0x2544, 0x2546, 0x2548, 0x254A, 0x254B, 0x254C, 0x254D, 0x254E, 0x254F, 0x2552, 0x2555,
    0x2558, 0x255B, 0x255E, 0x255F, 0x2560, 0x2561, 0x2562, 0x2564, 0x2566, 0x2568, 0x2569,
    0x256A, 0x256B, 0x256C, 0x256D, 0x256F, 0x2573, 0x212B, 0x212C,
};

constexpr std::uint16_t kFullWidthVu = 0x2574; // ヴ, from ｳﾞ

bool IsHalfWidthKana(std::uint8_t c) { return c >= kFirstHalfWidthKana && c <= kLastHalfWidthKana; }

// The full-width code of half-width kana `c`, composed with the mark after it where a voiced
// or semi-voiced kana exists (ｶﾞ -> ガ, ﾊﾟ -> パ, ｳﾞ -> ヴ). `usedMark` tells whether the mark
// was taken into it.
std::uint16_t FullWidthKana(std::uint8_t c, std::uint8_t next, bool& usedMark)
{
    const std::uint16_t base = kFullWidthKana[c - kFirstHalfWidthKana];
    usedMark = false;
    const bool kaToTo = c >= 0xB6 && c <= 0xC4; // ｶ..ﾄ take a voiced mark
    const bool haToHo = c >= 0xCA && c <= 0xCE; // ﾊ..ﾎ take either mark
    if (next == kVoicedMark) {
        if (c == 0xB3) { // ｳ
            usedMark = true;
            return kFullWidthVu;
        }
        if (kaToTo || haToHo) {
            usedMark = true;
            return base + 1;
        }
    }
    if (next == kSemiVoicedMark && haToHo) {
        usedMark = true;
        return base + 2;
    }
    return base;
}

} // namespace

std::pair<std::uint8_t, std::uint8_t> SjisToJisPair(std::uint8_t c1, std::uint8_t c2)
{
    // The usual Shift_JIS to JIS X 0208 arithmetic, modulo 256, on every byte value.
    std::uint8_t j1;
    std::uint8_t j2;
    if (c2 < 0x9F) {
        j1 = static_cast<std::uint8_t>(c1 < 0xA0 ? 2 * c1 + 0x1F : 2 * c1 - 0x61);
        j2 = static_cast<std::uint8_t>(c2 > 0x7F ? c2 - 0x20 : c2 - 0x1F);
    } else {
        j1 = static_cast<std::uint8_t>(c1 < 0xA0 ? 2 * c1 + 0x20 : 2 * c1 - 0x60);
        j2 = static_cast<std::uint8_t>(c2 - 0x7E);
    }
    return {j1, j2};
}

namespace {

// Calls `take` with each unit of the name in order, until it returns false.
template <class Take>
void ForEachNameUnit(std::string_view name, Take take)
{
    const auto byteAt = [&](std::size_t k) -> std::uint8_t {
        return k < name.size() ? static_cast<std::uint8_t>(name[k]) : 0;
    };
    std::size_t k = 0;
    while (const std::uint8_t c = byteAt(k)) {
        NameUnit unit;
        if (c < 0x80) {
            unit = {k, 1, kSingleByteMarker, c};
        } else if (IsHalfWidthKana(c)) {
            bool usedMark = false;
            const std::uint16_t code = FullWidthKana(c, byteAt(k + 1), usedMark);
            unit = {k, usedMark ? 2u : 1u, static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)};
        } else {
            const std::uint8_t c2 = byteAt(k + 1);
            if (c2 == 0) break; // a lone first byte at the end is dropped
            const auto [j1, j2] = SjisToJisPair(c, c2);
            unit = {k, 2, j1, j2};
        }
        if (!take(unit)) break;
        k += unit.sourceLength;
    }
}

} // namespace

std::vector<NameUnit> EncodeNameUnits(std::string_view name)
{
    std::vector<NameUnit> units;
    units.reserve(name.size());
    ForEachNameUnit(name, [&](const NameUnit& unit) {
        units.push_back(unit);
        return true;
    });
    return units;
}

std::string EncodeNameJis(std::string_view name)
{
    std::string out;
    out.reserve(2 * name.size()); // two bytes for every character at most
    ForEachNameUnit(name, [&](const NameUnit& unit) {
        out.push_back(static_cast<char>(unit.first));
        out.push_back(static_cast<char>(unit.second));
        return true;
    });
    // The name is a 0-terminated string in the file: a unit with a 0 byte ends it there.
    if (const std::size_t end = out.find('\0'); end != std::string::npos) out.resize(end);
    return out;
}

std::vector<HiddenUnit> ReplaceHiddenUnits(std::string& units)
{
    constexpr std::uint16_t kGeta = 0x222E; // 〓
    std::vector<HiddenUnit> replaced;
    for (std::size_t k = 0; k + 1 < units.size(); k += 2) {
        const auto c = static_cast<std::uint8_t>(units[k + 1]);
        if (static_cast<std::uint8_t>(units[k]) != kSingleByteMarker || !IsHiddenNameByte(c)) continue;
        replaced.push_back({k, c});
        units[k] = static_cast<char>(kGeta >> 8);
        units[k + 1] = static_cast<char>(kGeta & 0xFF);
    }
    return replaced;
}

bool IsStandardNameUnit(std::uint8_t first, std::uint8_t second)
{
    if (first == kSingleByteMarker) return second > 0 && second < 0x80;
    return first >= kJisFirstByte && first <= kJisLastRowByte && second >= kJisFirstByte && second <= kJisLastByte;
}

} // namespace tavrik
