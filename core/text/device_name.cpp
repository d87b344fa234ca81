#include "core/text/device_name.h"

#include <algorithm>
#include <optional>
#include <span>

#include "core/text/code_page_932.h"
#include "core/text/name_transcoding.h"
#include "core/text/text_escape.h"
#include "core/text/utf8.h"

namespace tavrik {

namespace {

struct Cp932Spelling {
    char32_t codePoint;
    std::string_view text; // UTF-8, every character of it in JIS X 0208 or printable ASCII
};

#include "core/text/cp932_spelling.inc"

constexpr bool SpellingsAscend()
{
    for (std::size_t k = 1; k < std::size(kCp932Spellings); ++k)
        if (kCp932Spellings[k - 1].codePoint >= kCp932Spellings[k].codePoint) return false;
    return true;
}
static_assert(SpellingsAscend());

constexpr std::uint16_t kGetaCode = 0x81AC; // 〓 in code page 932
constexpr std::uint8_t kGetaFirst = 0x22;   // and in JIS X 0208
constexpr std::uint8_t kGetaSecond = 0x2E;
constexpr char32_t kReplacementChar = 0xFFFD;
constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr char32_t kIdeographicSpace = 0x3000;
constexpr char32_t kZeroWidthJoiner = 0x200D;

bool IsVariationSelector(char32_t c) { return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF); }
bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool IsEmojiModifier(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; } // the skin tones
bool IsTag(char32_t c) { return c >= 0xE0020 && c <= 0xE007F; }           // a subdivision flag's letters
bool IsBlank(char32_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == kIdeographicSpace; }

std::optional<std::string_view> SpellingOf(char32_t c)
{
    const auto it = std::lower_bound(std::begin(kCp932Spellings), std::end(kCp932Spellings), c,
                                     [](const Cp932Spelling& s, char32_t k) { return s.codePoint < k; });
    if (it == std::end(kCp932Spellings) || it->codePoint != c) return std::nullopt;
    return it->text;
}

void AppendCode(std::string& text, std::uint16_t code)
{
    if (code >= 0x100) text += static_cast<char>(code >> 8);
    text += static_cast<char>(code & 0xFF);
}

// The code page 932 text of a spelling (all of it has codes, as the table is made).
std::string SpellingAsCp932(std::string_view spelling)
{
    std::string text;
    for (std::size_t k = 0; k < spelling.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(spelling, k, c);
        if (length == 0) break;
        AppendCode(text, Cp932NameCode(c).value_or(kGetaCode));
        k += length;
    }
    return text;
}

// The code page 932 text a character of a name is written as: itself, a copy of it in JIS X
// 0208, or its spelling; nothing when the device has no way to show it.
std::optional<std::string> NameCharacterAsCp932(char32_t c)
{
    if (IsHiddenCharacter(c)) return std::nullopt;
    // ASCII and every other character below the first one spelled need no search.
    if (c >= kCp932Spellings[0].codePoint)
        if (const auto spelling = SpellingOf(c)) return SpellingAsCp932(*spelling);
    const std::optional<std::uint16_t> code = Cp932NameCode(c);
    if (!code) return std::nullopt;
    std::string text;
    AppendCode(text, *code);
    return text;
}

// A name as code page 932 text, each byte marked with the character (or picture) it comes from.
struct MarkedName {
    std::string text;
    std::vector<std::size_t> groupOfByte;
    struct Group {
        std::size_t start = 0; // in the source
        bool blank = false;
        int replaced = -1;     // its index in `replaced` when it is a 〓
    };
    std::vector<Group> groups;
    std::vector<ReplacedCharacter> replaced;
    std::size_t end = 0; // of the source's part that makes the text, the blanks at its end aside

    void Add(std::string_view bytes, Group group)
    {
        groups.push_back(group);
        text += bytes;
        groupOfByte.insert(groupOfByte.end(), bytes.size(), groups.size() - 1);
    }
};

struct Utf8Item {
    std::size_t offset = 0;
    char32_t c = 0;
    bool valid = true;
    bool joined = false; // after a U+200D
};

MarkedName MarkUtf8Name(std::string_view utf8)
{
    std::vector<Utf8Item> items;
    items.reserve(utf8.size());
    bool joining = false;
    for (std::size_t k = 0; k < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(utf8, k, c);
        if (length == 0) {
            items.push_back({k, kReplacementChar, false, joining});
            joining = false;
            ++k;
            continue;
        }
        k += length;
        if (c == kZeroWidthJoiner) {
            joining = true;
            continue;
        }
        if (IsVariationSelector(c)) continue;
        items.push_back({k - length, c == kNoBreakSpace ? U' ' : c, true, joining});
        joining = false;
    }
    const auto blank = [](const Utf8Item& item) { return item.valid && IsBlank(item.c); };
    const auto first = std::find_if_not(items.begin(), items.end(), blank);
    const auto last = std::find_if_not(items.rbegin(), std::make_reverse_iterator(first), blank).base();

    MarkedName name;
    name.end = last == items.end() ? utf8.size() : last->offset;
    const auto count = static_cast<std::size_t>(last - first);
    name.groups.reserve(count);
    name.text.reserve(2 * count);
    name.groupOfByte.reserve(2 * count);
    for (auto it = first; it != last; ++it) {
        const Utf8Item& item = *it;
        const std::optional<std::string> bytes = item.valid ? NameCharacterAsCp932(item.c) : std::nullopt;
        if (bytes) {
            name.Add(*bytes, {item.offset, IsBlank(item.c), -1});
            continue;
        }
        // One 〓 for one picture: what joins, tones or tags the 〓 before it, or the second
        // regional indicator of a flag, is part of it.
        ReplacedCharacter* previous = nullptr;
        if (!name.groups.empty() && name.groups.back().replaced >= 0 && it != first)
            previous = &name.replaced[static_cast<std::size_t>(name.groups.back().replaced)];
        const bool partOfPrevious =
            previous && item.valid && (it - 1)->valid &&
            (item.joined || IsEmojiModifier(item.c) || IsTag(item.c) ||
             (IsRegionalIndicator(item.c) && previous->codePoints.size() == 1 && IsRegionalIndicator(previous->codePoints[0])));
        if (partOfPrevious) {
            AppendUtf8(previous->text, item.c);
            previous->codePoints.push_back(item.c);
            continue;
        }
        ReplacedCharacter replaced{item.offset, {}, {item.c}};
        if (item.valid) {
            AppendUtf8(replaced.text, item.c);
        } else {
            replaced.text = HexByteText(static_cast<unsigned char>(utf8[item.offset]));
        }
        name.replaced.push_back(std::move(replaced));
        std::string geta;
        AppendCode(geta, kGetaCode);
        name.Add(geta, {item.offset, item.valid && IsBlank(item.c), static_cast<int>(name.replaced.size() - 1)});
    }
    return name;
}

// The units of a marked name, cut after the last group that fits whole.
struct UnitRun {
    std::string units;
    std::vector<std::size_t> groupOfUnit;
};

// The units may end in a lone byte (a name ended inside a unit): they are counted in bytes, two
// to a unit, and such a byte is the last group's.
DeviceName CutToUnits(const MarkedName& name, UnitRun run, std::size_t maxUnits, bool trimBlanksAtTheCut)
{
    DeviceName device;
    std::size_t keptUnits = run.groupOfUnit.size();
    std::size_t firstDropped = name.groups.size();
    if (run.units.size() > 2 * maxUnits) {
        device.cut = true;
        firstDropped = run.groupOfUnit[maxUnits];
        keptUnits = maxUnits;
        while (keptUnits > 0 && run.groupOfUnit[keptUnits - 1] >= firstDropped) --keptUnits;
        while (trimBlanksAtTheCut && keptUnits > 0 && name.groups[run.groupOfUnit[keptUnits - 1]].blank) {
            firstDropped = run.groupOfUnit[keptUnits - 1];
            while (keptUnits > 0 && run.groupOfUnit[keptUnits - 1] >= firstDropped) --keptUnits;
        }
        run.units.resize(2 * keptUnits);
    }
    device.units = std::move(run.units);
    device.keptBytes = firstDropped < name.groups.size() ? name.groups[firstDropped].start : name.end;
    for (std::size_t g = 0; g < firstDropped; ++g)
        if (name.groups[g].replaced >= 0) device.replaced.push_back(name.replaced[static_cast<std::size_t>(name.groups[g].replaced)]);
    return device;
}

} // namespace

bool IsNecOrIbmCharacter(std::uint8_t lead, std::uint8_t trail)
{
    const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
    const bool nec = lead == 0x87;                                         // row 13
    const bool ibm = lead == 0xED || lead == 0xEE || (code >= 0xFA40 && code <= 0xFC4B); // and its copy
    return (nec || ibm) && Cp932DoubleByteToUnicode(code).has_value();
}

bool Utf8NameIsBlankOnDevice(std::string_view utf8)
{
    for (std::size_t k = 0; k < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(utf8, k, c);
        if (length == 0) return false; // a byte that is not UTF-8 is a 〓
        k += length;
        if (!IsBlank(c) && c != kNoBreakSpace && c != kZeroWidthJoiner && !IsVariationSelector(c)) return false;
    }
    return true;
}

std::string Utf8NameToCp932(std::string_view utf8) { return MarkUtf8Name(utf8).text; }

DeviceName Utf8NameOnDevice(std::string_view utf8, std::size_t maxUnits)
{
    const MarkedName name = MarkUtf8Name(utf8);
    UnitRun run;
    run.units.reserve(2 * name.text.size());
    // The text holds no 0 byte (a U+0000 is hidden, so 〓) and no lone lead byte: every unit
    // is whole, and the units are EncodeNameJis's.
    for (const NameUnit& unit : EncodeNameUnits(name.text)) {
        run.units += static_cast<char>(unit.first);
        run.units += static_cast<char>(unit.second);
        run.groupOfUnit.push_back(name.groupOfByte[unit.sourceOffset]);
    }
    return CutToUnits(name, std::move(run), maxUnits, true);
}

DeviceName Cp932NameOnDevice(std::string_view cp932, std::size_t maxUnits)
{
    MarkedName name;
    name.end = cp932.size();
    UnitRun run;
    for (const NameUnit& unit : EncodeNameUnits(cp932)) {
        const std::string_view source = cp932.substr(unit.sourceOffset, unit.sourceLength);
        const std::size_t group = name.groups.size();
        name.groups.push_back({unit.sourceOffset, false, -1});
        const auto add = [&](std::uint8_t first, std::uint8_t second) {
            run.units += static_cast<char>(first);
            run.units += static_cast<char>(second);
            run.groupOfUnit.push_back(group);
        };
        const auto geta = [&](std::string text, char32_t c) {
            name.groups.back().replaced = static_cast<int>(name.replaced.size());
            name.replaced.push_back({unit.sourceOffset, std::move(text), {c}});
            add(kGetaFirst, kGetaSecond);
        };
        if (unit.first == 0 || unit.second == 0) {
            // A unit holding a 0 byte ends the name there, as the field is a 0-terminated string.
            if (unit.first != 0) {
                run.units += static_cast<char>(unit.first);
                run.groupOfUnit.push_back(group);
            }
            break;
        }
        const auto lead = static_cast<std::uint8_t>(source[0]);
        if (source.size() == 2 && IsNecOrIbmCharacter(lead, static_cast<std::uint8_t>(source[1]))) {
            const char32_t c = *Cp932DoubleByteToUnicode(static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(source[1])));
            const std::optional<std::string> bytes = NameCharacterAsCp932(c);
            if (!bytes) {
                geta(Cp932ToUtf8(source), c);
                continue;
            }
            for (const NameUnit& spelled : EncodeNameUnits(*bytes)) add(spelled.first, spelled.second);
            continue;
        }
        add(unit.first, unit.second);
    }
    for (const HiddenUnit& hidden : ReplaceHiddenUnits(run.units)) {
        MarkedName::Group& group = name.groups[run.groupOfUnit[hidden.offset / 2]];
        group.replaced = static_cast<int>(name.replaced.size());
        ReplacedCharacter replaced{group.start, {}, {hidden.byte}};
        AppendUtf8(replaced.text, hidden.byte);
        name.replaced.push_back(std::move(replaced));
    }
    // Blanks are the device's own here, kept at a cut as everywhere else in the name.
    return CutToUnits(name, std::move(run), maxUnits, false);
}

} // namespace tavrik
