/*
 * Checks JSON text in place and turns its strings, numbers and faults into values and messages. A
 * cursor moves one pointer forward over the caller's bytes; the scanners are entered with that
 * pointer on the first character of a value and move it past the value only once the whole of it
 * has proved valid. Skip walks nested values in a loop, with the cursor's own record of open
 * levels as its stack. The first fault is stored with its offset, and the message functions later
 * work out the line and the quoted text from that offset. Decoding relies on the scan having
 * checked every escape, so it runs on scanned strings only.
 */
#include "core/formats/json/json_cursor.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <cstring>

#include "core/text/text_escape.h"
#include "core/text/utf8.h"

namespace tavrik {

namespace {

// A value as a message shows it, cut to a length a line can hold.
constexpr std::size_t kShownBytes = 60;
// The characters of the text quoted where a fault is.
constexpr std::size_t kQuotedCharacters = 20;

// The four blanks of the JSON grammar; other white space, such as a form feed or a no-break space,
// is a fault between values.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The value of one hexadecimal digit in either case, or -1, which lets HexQuad tell a wrong
// character from a zero.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The four hexadecimal digits at p, or -1.
int HexQuad(const char* p)
{
    // Four bytes must be readable at p: callers check the space left first, or decode a string
    // already scanned.
    int value = 0;
    for (int k = 0; k < 4; ++k) {
        const int digit = HexValue(p[k]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Multiplying kOnes by a character repeats it in all eight bytes: kOnes * '"' is
// 0x2222222222222222. kHighs picks the top bit of each byte, where the tests below leave their
// flags.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Of eight bytes, the quotes, as SpecialBytes flags them.
std::uint64_t QuoteBytes(std::uint64_t w)
{
    // The XOR turns each quote into a zero byte, and subtracting 1 from zero sets the top bit. The
    // borrow can flag the byte above a quote wrongly, as with '#' after '"' (0x23 ^ 0x22 = 1), so
    // only the lowest flag counts.
    const std::uint64_t quotes = w ^ (kOnes * '"');
    return (quotes - kOnes) & ~quotes & kHighs;
}

// Of eight bytes of a string, those that end a plain run of it: a quote, a backslash, a control
// character, a byte of a character beyond ASCII. The lowest byte flagged is the first such;
// bytes above it may be flagged wrongly (by a borrow), which does not matter.
std::uint64_t SpecialBytes(std::uint64_t w)
{
    const std::uint64_t backslashes = w ^ (kOnes * '\\');
    // Subtracting 0x20 sets the top bit of a control character (0x1F becomes 0xFF), and w itself
    // has it set for bytes from 0x80 up. Plain bytes 0x20 to 0x7F give 0x00 to 0x5F and stay
    // unflagged.
    return (QuoteBytes(w) | ((backslashes - kOnes) & ~backslashes) | (w - kOnes * 0x20) | w) & kHighs;
}

// Cut at a byte that does not start a character, with "…" when it was longer.
std::string CutForLine(std::string text, std::size_t bytes)
{
    if (text.size() <= bytes) return text;
    // Steps back over continuation bytes (10xxxxxx): "あい" cut to 4 bytes would split the second
    // character, so the cut moves back to 3.
    std::size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text + "…";
}

} // namespace

// Unescaped text is copied straight; otherwise runs between backslashes are copied whole and each
// escape is replaced. One byte more than `most` is gathered, which shows whether the text is
// longer and whether a character ends at the limit. The cut drops at most 3 further bytes, so the
// 4 spare bytes that Is() asks for keep a longer string from comparing equal to a shorter one.
std::string JsonRawString::Decoded(std::size_t most) const
{
    const auto whole = [&](std::string text) {
        if (text.size() <= most) return text;
        std::size_t cut = most;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
        return text;
    };
    if (!escaped) return whole(std::string(raw.substr(0, most == std::string::npos ? raw.size() : most + 1)));
    std::string text;
    text.reserve(std::min(raw.size(), most));
    for (std::size_t k = 0; k < raw.size() && text.size() <= most;) {
        const std::size_t slash = raw.find('\\', k);
        // With no limit, `most` is the largest size_t, and adding 1 would wrap to 0.
        const std::size_t room = most == std::string::npos ? most : most + 1 - text.size(); // a byte more than kept
        text.append(raw.substr(k, std::min(slash == std::string_view::npos ? raw.size() - k : slash - k, room)));
        if (slash == std::string_view::npos || text.size() > most) break;
        // A character always follows the backslash, since ScanEscape refused a string without one.
        const char kind = raw[slash + 1];
        k = slash + 2;
        switch (kind) {
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'u': {
            // Checked when scanned: four digits, and a surrogate pair whole.
            char32_t c = static_cast<char32_t>(HexQuad(raw.data() + k));
            k += 4;
            if (c >= 0xD800 && c <= 0xDBFF) {
                const char32_t low = static_cast<char32_t>(HexQuad(raw.data() + k + 2));
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                k += 6;
            }
            AppendUtf8(text, c);
            break;
        }
        default: text += kind; break; // " \ /
        }
    }
    return whole(std::move(text));
}

CJsonCursor::CJsonCursor(std::string_view text)
    : begin(text.data()), end(text.data() + text.size()), at(text.data()), valueStart(text.data())
{
    // Only the reading place moves past the mark; offsets are still counted from the first byte of
    // the text.
    if (text.starts_with(kUtf8ByteOrderMark)) valueStart = at = begin + kUtf8ByteOrderMark.size();
}

// Keeps only the first fault, so callers may report again on the way out without hiding the cause.
// It returns false in every case, so a scanner can return its result directly.
bool CJsonCursor::Fail(JsonFault kind, const char* where)
{
    // Only blanks after the mark turn cutShort into noValue: "  " has no value, while "[1," is cut
    // short.
    if (fault == JsonFault::none) {
        // A text that ends where a value should come: blank from the start, or cut short.
        if (kind == JsonFault::cutShort && std::all_of(valueStart, end, IsBlank)) kind = JsonFault::noValue;
        fault = kind;
        faultAt = static_cast<std::size_t>(where - begin);
    }
    return false;
}

JsonKind CJsonCursor::PeekFault()
{
    if (at == end) return Fail(JsonFault::cutShort, at), JsonKind::none;
    // A letter or a byte beyond ASCII looks like an unquoted word (Point) and is told as a bad
    // literal; other characters, such as a stray '}', are syntax faults.
    Fail(IsLetter(*at) || static_cast<unsigned char>(*at) >= 0x80 ? JsonFault::badLiteral : JsonFault::syntax, at);
    return JsonKind::none;
}

bool CJsonCursor::MemberFault()
{
    if (at == end) return Fail(JsonFault::cutShort, at);
    return Fail(JsonFault::syntax, at);
}

// Asking for the wrong kind stops the cursor for good, so a reader that accepts several kinds must
// Peek first.
bool CJsonCursor::WrongKind()
{
    if (fault != JsonFault::none) return false;
    Peek(); // a fault where no value starts
    // Takes effect only when Peek found a proper value of another kind; otherwise the fault Peek
    // stored stands.
    return Fail(JsonFault::syntax, at);
}

// Open calls this before it steps over the bracket, so the fault lies on the bracket that would go
// too deep.
bool CJsonCursor::TooDeep() { return Fail(JsonFault::tooDeep, at); }

// Expects `at` on the opening quote. Plain ASCII is passed eight bytes at a time, and anything
// else is handled by its first byte before the fast loop is tried again. `value` is set, and `at`
// moved past the closing quote, only on success.
bool CJsonCursor::ScanString(JsonRawString& value)
{
    const char* p = at + 1;
    const char* const start = p;
    bool escaped = false;
    // Called with p on the closing quote, which is left out of `raw`.
    const auto closed = [&]() {
        value.raw = {start, static_cast<std::size_t>(p - start)};
        value.escaped = escaped;
        at = p + 1;
        return true;
    };
    for (;;) {
        // Eight bytes at a time while they are plain ASCII, then straight to the first that is not.
        while (end - p >= 8) {
            std::uint64_t word;
            // memcpy reads the word at any alignment.
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t special = SpecialBytes(word);
            if (special != 0) {
                // The lowest flag is the first byte in memory only on a little-endian machine.
                // Elsewhere p stays at the start of the word and the code below passes one byte
                // before the next try.
                if constexpr (std::endian::native == std::endian::little) {
                    // The flag is the top bit of its byte, so bit 23 means byte 2, and p moves on
                    // by 23 / 8 = 2.
                    const int first = std::countr_zero(special);
                    p += first / 8;
                    // The closing quote, most often, known without looking at the byte again.
                    if ((QuoteBytes(word) >> first) & 1) return closed();
                }
                break;
            }
            p += 8;
        }
        if (p == end) return Fail(JsonFault::cutShort, end);
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') return closed();
        if (c >= 0x80) {
            // A run of characters beyond ASCII, most of them of three bytes (Japanese) whose lead
            // byte needs no check of an overlong form or a surrogate: those checked in place.
            do {
                const auto lead = static_cast<unsigned char>(*p);
                // Stays 0 when fewer than three bytes are left, which fails the mask test and
                // leaves the decision to DecodeUtf8At.
                std::uint16_t next = 0;
                if (end - p >= 3) std::memcpy(&next, p + 1, sizeof next);
                // Below 0xE1 the difference wraps to a huge unsigned number, so one comparison
                // checks both ends of the range. 0xE0 could start an overlong form and 0xED a
                // surrogate, so both take the full decoder. The mask is the same for both bytes,
                // so byte order does not matter.
                if (static_cast<unsigned>(lead - 0xE1) <= 0xEF - 0xE1 && lead != 0xED && (next & 0xC0C0) == 0x8080) {
                    p += 3;
                    continue;
                }
                char32_t codePoint = 0;
                const std::size_t length = DecodeUtf8At(Text(), static_cast<std::size_t>(p - begin), codePoint);
                if (length == 0) return Fail(JsonFault::badUtf8, p);
                p += length;
            } while (p != end && static_cast<unsigned char>(*p) >= 0x80);
        } else if (c == '\\') {
            escaped = true;
            p = ScanEscape(p);
            if (p == nullptr) return false;
        } else if (c < 0x20) {
            return Fail(JsonFault::controlInString, p);
        } else {
            ++p;
        }
    }
}

// Checks an escape without decoding it. Decoded later reads the digits and the second half of a
// pair unchecked, so whatever is accepted here must be complete.
const char* CJsonCursor::ScanEscape(const char* p)
{
    if (end - p < 2) return Fail(JsonFault::cutShort, end), nullptr;
    switch (p[1]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't': return p + 2;
    case 'u': break;
    default: return Fail(JsonFault::badEscape, p), nullptr;
    }
    const char* const escape = p;
    if (end - p < 6) return Fail(JsonFault::badUnicodeEscape, escape), nullptr;
    const int value = HexQuad(p + 2);
    // A second half (DC00 to DFFF) with no first half before it is no character.
    if (value < 0 || (value >= 0xDC00 && value <= 0xDFFF)) return Fail(JsonFault::badUnicodeEscape, escape), nullptr;
    p += 6;
    if (value < 0xD800 || value > 0xDBFF) return p;
    // The first half of a surrogate pair: the second must follow.
    if (end - p < 6 || p[0] != '\\' || p[1] != 'u') return Fail(JsonFault::badUnicodeEscape, escape), nullptr;
    const int low = HexQuad(p + 2);
    // The -1 of a wrong digit is below 0xDC00 and is refused here too.
    if (low < 0xDC00 || low > 0xDFFF) return Fail(JsonFault::badUnicodeEscape, escape), nullptr;
    return p + 6;
}

// Follows the grammar: sign, integer, fraction, exponent. `at` moves only when all of it is valid,
// and a malformed number is reported at its start.
bool CJsonCursor::ScanNumber()
{
    const char* const start = at;
    const char* p = at;
    // At least one digit must come: "1." at the end of the text is cut short, "1.x" is a bad
    // number.
    const auto digits = [&]() {
        if (p == end) return Fail(JsonFault::cutShort, end);
        if (!IsDigit(*p)) return Fail(JsonFault::badNumber, start);
        while (p != end && IsDigit(*p)) ++p;
        return true;
    };
    if (*p == '-') ++p;
    // A leading 0 stands alone, so "012" stops after the 0 and is refused by the check of the
    // following character.
    if (p != end && *p == '0') {
        ++p;
    } else if (!digits()) {
        return false;
    }
    if (p != end && *p == '.') {
        ++p;
        if (!digits()) return false;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        if (!digits()) return false;
    }
    // Keeps "1.2.3", "12abc" or "1-2" from being read as a number with something after it.
    if (p != end && (IsDigit(*p) || IsLetter(*p) || *p == '.' || *p == '+' || *p == '-'))
        return Fail(JsonFault::badNumber, start);
    at = p;
    return true;
}

bool CJsonCursor::ScanLiteral()
{
    // The three words start with different letters, so at most one is compared.
    for (const std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        if (word.front() != *at) continue;
        const std::size_t left = static_cast<std::size_t>(end - at);
        if (left < word.size()) {
            // "tru" at the end of the text is cut short, while "trx" is a bad literal.
            if (std::string_view(at, left) == word.substr(0, left)) return Fail(JsonFault::cutShort, end);
            break;
        }
        if (std::string_view(at, word.size()) != word) break;
        // A longer word such as "trueish" or "true1" must not pass as true.
        if (left > word.size() && (IsLetter(at[word.size()]) || IsDigit(at[word.size()]))) break;
        at += word.size();
        return true;
    }
    return Fail(JsonFault::badLiteral, at);
}

// Passes one whole value without recursion, so nesting costs no call stack. For {"a":[1]} entered
// at depth 0, the depth goes to 1 and 2, then both closing brackets bring it back to 0 and the
// value is over.
bool CJsonCursor::Skip()
{
    if (fault != JsonFault::none) return false;
    // The value may lie inside levels the caller has entered; those must stay open.
    const std::size_t base = depth;
    valuePending = false;
    const auto key = [&]() {
        PassBlanks();
        if (at == end) return Fail(JsonFault::cutShort, at);
        if (*at != '"') return Fail(JsonFault::syntax, at);
        JsonRawString ignored;
        return ScanString(ignored) && Colon();
    };
    for (;;) {
        // A value.
        PassBlanks();
        if (at == end) return Fail(JsonFault::cutShort, at);
        const char c = *at;
        if (c == '{') {
            if (!Open(true)) return false;
            PassBlanks();
            if (at != end && *at == '}') {
                Close();
            } else {
                if (!key()) return false;
                continue;
            }
        } else if (c == '[') {
            if (!Open(false)) return false;
            PassBlanks();
            if (at != end && *at == ']') {
                Close();
            } else {
                continue;
            }
        } else if (c == '"') {
            JsonRawString ignored;
            if (!ScanString(ignored)) return false;
        } else if (c == 't' || c == 'f' || c == 'n') {
            if (!ScanLiteral()) return false;
        } else if (c == '-' || IsDigit(c)) {
            if (!ScanNumber()) return false;
        } else {
            return Fail(IsLetter(c) || static_cast<unsigned char>(c) >= 0x80 ? JsonFault::badLiteral : JsonFault::syntax, at);
        }
        // After a value: the next of its level, or the ends of the levels it closes.
        for (;;) {
            // Tested before looking further, so the comma or bracket after the value is left for
            // NextMember or NextElement.
            if (depth == base) return true;
            PassBlanks();
            if (at == end) return Fail(JsonFault::cutShort, at);
            const bool object = objects[depth - 1];
            if (*at == ',') {
                ++at;
                // After a comma a value must come, and in an object a key first, so "[1,]" and
                // {"a":1,} are faults.
                if (object && !key()) return false;
                break;
            }
            if (*at != (object ? '}' : ']')) return Fail(JsonFault::syntax, at);
            Close();
        }
    }
}

bool CJsonCursor::Skip(std::string_view& raw)
{
    // Blanks are passed first so that `raw` starts at the value itself; it is set only when the
    // value is valid.
    PassBlanks();
    const char* start = at;
    if (!Skip()) return false;
    raw = {start, static_cast<std::size_t>(at - start)};
    return true;
}

// Looks only at the text left, not at open levels, so it belongs after the document's value has
// been passed whole.
bool CJsonCursor::Finish()
{
    if (fault != JsonFault::none) return false;
    PassBlanks();
    if (at != end) return Fail(JsonFault::extraText, at);
    return true;
}

bool CJsonCursor::SkipRest()
{
    // A key may have been read without its value, or nothing read at all; that value must go
    // first, or the next call would look for a comma in its place.
    if (valuePending && !Skip()) return false;
    while (depth > 0) {
        if (objects[depth - 1]) {
            JsonRawString key;
            while (NextMember(key))
                if (!Skip()) return false;
        } else {
            while (NextElement())
                if (!Skip()) return false;
        }
        // NextMember and NextElement return false both at the end of a level and on a fault; only
        // the first lowers the depth, so without this check a fault would loop forever.
        if (fault != JsonFault::none) return false;
    }
    return Finish();
}

int JsonLineAt(std::string_view text, std::size_t offset)
{
    // Counts from the start of the text on each call, so it suits messages rather than use per
    // value.
    const std::size_t until = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(until), '\n'));
}

double JsonNumberValue(std::string_view text)
{
    double value = 0.0;
    // from_chars leaves `value` unset both for numbers too large and too small, so the rest only
    // decides between infinity and zero.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc::result_out_of_range) return value;
    // Out of the doubles' range: too large or too small, by where the first digit that is not 0
    // stands once the exponent moves it.
    const bool negative = text.starts_with('-');
    std::size_t k = negative ? 1 : 0;
    long long lead = 0; // the decimal place of the first significant digit: 1 for the units
    const std::size_t integer = k;
    while (k < text.size() && IsDigit(text[k])) ++k;
    // When the integer part is all zeros this finds no place before k, and the fraction is
    // searched instead.
    const std::size_t significant = text.find_first_not_of('0', integer);
    if (significant < k) {
        lead = static_cast<long long>(k - significant);
    } else if (k < text.size() && text[k] == '.') {
        const std::size_t digit = text.find_first_not_of('0', k + 1);
        // Zeros after the point lower the place: 0.1 gives 0 and 0.001 gives -2.
        lead = -static_cast<long long>((digit == std::string_view::npos ? text.size() : digit) - (k + 1));
    }
    long long exponent = 0;
    if (const std::size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
        std::size_t d = e + 1;
        const bool down = d < text.size() && text[d] == '-';
        if (d < text.size() && (text[d] == '-' || text[d] == '+')) ++d;
        // The cap keeps a long exponent from overflowing: 1e99999999999 stops at 999999, still far
        // beyond the doubles.
        for (; d < text.size() && exponent < 100000; ++d) exponent = exponent * 10 + (text[d] - '0');
        if (down) exponent = -exponent;
    }
    // Only numbers far from 1 come here, so the sign of the sum is enough: -1e400 gives 1 + 400
    // and -infinity, 0.001e-400 gives -2 - 400 and zero.
    const double magnitude = lead + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

// Made visible first and cut afterwards, so the limit holds for the text as shown.
std::string JsonShown(std::string_view raw) { return CutForLine(VisibleText(raw), kShownBytes); }

std::string JsonFaultText(const CJsonCursor& cursor)
{
    const std::string_view text = cursor.Text();
    const std::size_t offset = std::min(cursor.FaultOffset(), text.size());
    // The characters from the fault to the end of its line, the first few.
    std::size_t stop = offset;
    // Counts whole characters, not bytes. The inner loop always takes at least one byte, so it
    // moves on even from a stray continuation byte.
    for (std::size_t characters = 0; stop < text.size() && characters < kQuotedCharacters; ++characters) {
        if (text[stop] == '\n' || text[stop] == '\r') break;
        do ++stop;
        while (stop < text.size() && (static_cast<unsigned char>(text[stop]) & 0xC0) == 0x80);
    }
    std::string quoted = VisibleText(text.substr(offset, stop - offset));
    // The mark is added only when the line itself goes on, not when the quote stopped at its end.
    if (stop < text.size() && text[stop] != '\n' && text[stop] != '\r') quoted += "…";
    const std::string after = quoted.empty() ? std::string() : ": " + quoted;
    switch (cursor.Fault()) {
    case JsonFault::none: break;
    case JsonFault::noValue: return "値がありません";
    case JsonFault::cutShort: return "途中で終わっています";
    case JsonFault::extraText: return "値の後に、さらに文字があります" + after;
    case JsonFault::badUtf8:
        // The byte exists: this fault is only set at a byte of the string, before the end of the
        // text.
        return "UTF-8 として読めないバイトがあります: " + HexByteText(static_cast<unsigned char>(text[offset]));
    case JsonFault::controlInString: return "文字列に制御文字がそのまま書かれています";
    case JsonFault::badEscape: return "文字列の \\ の後の文字が正しくありません" + after;
    case JsonFault::badUnicodeEscape: return "文字列の \\u の書き方が正しくありません" + after;
    case JsonFault::badNumber: return "数値の書き方が正しくありません" + after;
    case JsonFault::badLiteral: return "値として読めない文字があります" + after;
    case JsonFault::syntax: return "JSON の書き方に誤りがあります" + after;
    case JsonFault::tooDeep: return "入れ子が深すぎます";
    }
    return "JSON の書き方に誤りがあります";
}

std::string JsonFaultMessage(const CJsonCursor& cursor)
{
    // The depth limit is a bound of this reader, not an error in the JSON, so the message gives
    // the limit instead of a line.
    if (cursor.Fault() == JsonFault::tooDeep)
        return "JSON の入れ子が深すぎます (配列とオブジェクトは " + std::to_string(kMaxJsonDepth) + " 段まで)";
    return std::to_string(JsonLineAt(cursor.Text(), cursor.FaultOffset())) + " 行目: JSON として読めません (" +
           JsonFaultText(cursor) + ")";
}

} // namespace tavrik
