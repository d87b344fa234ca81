#include "core/text/text_columns.h"

#include <algorithm>
#include <array>

#include "core/text/utf8.h"

namespace tavrik {

namespace {

struct CodeRange {
    char32_t first;
    char32_t last;
};

// The blocks of East Asian wide and full-width characters.
constexpr std::array<CodeRange, 17> kWideRanges = {{
    {0x1100, 0x115F},   // Hangul Jamo initials
    {0x2E80, 0x303E},   // CJK radicals, ideographic description, CJK symbols and punctuation
    {0x3041, 0x33FF},   // kana, bopomofo, Hangul compatibility Jamo, kanbun, CJK compatibility
    {0x3400, 0x4DBF},   // CJK extension A
    {0x4E00, 0x9FFF},   // CJK unified ideographs
    {0xA000, 0xA4CF},   // Yi
    {0xA960, 0xA97F},   // Hangul Jamo extended A
    {0xAC00, 0xD7A3},   // Hangul syllables
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFE10, 0xFE19},   // vertical forms
    {0xFE30, 0xFE6F},   // CJK compatibility forms, small form variants
    {0xFF00, 0xFF60},   // full-width forms
    {0xFFE0, 0xFFE6},   // full-width signs
    {0x1F300, 0x1F64F}, // pictographs, emoticons
    {0x1F900, 0x1F9FF}, // supplemental pictographs
    {0x20000, 0x2FFFD}, // CJK extensions B to F
    {0x30000, 0x3FFFD}, // CJK extension G
}};

} // namespace

bool IsWideCharacter(char32_t c)
{
    return std::ranges::any_of(kWideRanges, [c](const CodeRange& r) { return c >= r.first && c <= r.last; });
}

namespace {

bool IsCombining(char32_t c) { return (c >= 0x0300 && c <= 0x036F) || (c >= 0x3099 && c <= 0x309A) || c == 0x200B; }
bool IsHalfWidthKana(char32_t c) { return c >= 0xFF61 && c <= 0xFF9F; }

int ColumnsOf(char32_t c)
{
    if (IsCombining(c)) return 0;
    return IsWideCharacter(c) ? 2 : 1;
}

// The characters a line of Japanese text may not start with: closing brackets and marks, the
// long vowel mark, the small kana.
constexpr std::u32string_view kNoLineStart = U"、。，．・：；？！」』）］｝〕〉》】〜ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";
// And those it may not end with: opening brackets.
constexpr std::u32string_view kNoLineEnd = U"「『（［｛〔〈《【";

bool IsJapanese(char32_t c) { return IsWideCharacter(c) || IsHalfWidthKana(c); }

} // namespace

bool MayBreakBetween(char32_t before, char32_t after)
{
    if (kNoLineStart.find(after) != std::u32string_view::npos) return false;
    if (kNoLineEnd.find(before) != std::u32string_view::npos) return false;
    if (before == U'、' || before == U'。') return after != U')' && after != U',' && after != U'.';
    return IsJapanese(before) && IsJapanese(after);
}

int DisplayWidth(std::string_view text)
{
    int width = 0;
    for (std::size_t k = 0; k < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(text, k, c);
        if (length == 0) {
            ++width;
            ++k;
            continue;
        }
        width += ColumnsOf(c);
        k += length;
    }
    return width;
}

std::vector<TextPiece> BreakablePieces(std::string_view text)
{
    std::vector<TextPiece> pieces;
    TextPiece piece;
    bool spaced = false;
    char32_t previous = 0;
    const auto close = [&] {
        if (!piece.text.empty()) pieces.push_back(std::move(piece));
        piece = {};
    };
    for (std::size_t k = 0; k < text.size();) {
        char32_t c = 0;
        std::size_t length = DecodeUtf8At(text, k, c);
        if (length == 0) {
            c = 0xFFFD; // not UTF-8: a byte kept as it is, breaking nothing
            length = 1;
        }
        if (c == U' ') {
            close();
            spaced = true;
            previous = 0;
        } else {
            if (!piece.text.empty() && MayBreakBetween(previous, c)) close();
            if (piece.text.empty()) {
                piece.spaced = spaced;
                spaced = false;
            }
            piece.text.append(text.substr(k, length));
            previous = c;
        }
        k += length;
    }
    close();
    return pieces;
}

std::vector<std::string> FillLines(const std::vector<TextPiece>& pieces, int firstWidth, int otherWidth)
{
    std::vector<std::string> lines;
    std::string line;
    int used = 0;
    for (const TextPiece& piece : pieces) {
        const int width = DisplayWidth(piece.text);
        const int room = lines.empty() ? firstWidth : otherWidth;
        const int gap = piece.spaced && !line.empty() ? 1 : 0;
        if (!line.empty() && used + gap + width > room) {
            lines.push_back(std::move(line));
            line.clear();
            used = 0;
        }
        if (!line.empty() && piece.spaced) {
            line += ' ';
            ++used;
        }
        line += piece.text;
        used += width;
    }
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string WrapText(std::string_view text, int width, std::string_view firstIndent, std::string_view indent)
{
    std::string wrapped;
    bool first = true;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view lead = first ? firstIndent : indent;
        const int leadWidth = DisplayWidth(lead);
        const std::vector<std::string> lines =
            FillLines(BreakablePieces(text.substr(start, end - start)), width - leadWidth, width - DisplayWidth(indent));
        for (std::size_t k = 0; k < lines.size(); ++k) {
            wrapped += first ? firstIndent : indent;
            wrapped += lines[k];
            wrapped += '\n';
            first = false;
        }
        start = end + 1;
    }
    return wrapped;
}

} // namespace tavrik
