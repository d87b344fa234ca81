#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavrik {

// What stops a text from being read as JSON (RFC 8259).
enum class JsonFault {
    none,
    noValue,          // the text is blank
    cutShort,         // it ends inside a value
    extraText,        // more than blanks after the value
    badUtf8,          // bytes of a string that are not UTF-8
    controlInString,  // a control character in a string, not escaped
    badEscape,        // a backslash followed by none of the escapes
    badUnicodeEscape, // \u without four hexadecimal digits, or half of a surrogate pair
    badNumber,
    badLiteral, // a word other than true, false and null
    syntax,     // a character where the grammar has none: a missing comma, colon or quote
    tooDeep,    // more than kMaxJsonDepth arrays and objects inside one another
};

// Far deeper than any document of points needs (a MultiPolygon's positions lie 7 deep in a
// collection), and the bound on what a cursor keeps of the levels open.
inline constexpr std::size_t kMaxJsonDepth = 128;

enum class JsonKind { object, array, string, number, boolean, null, none };

// A string as it stands between its quotes, checked; `escaped` when it holds a backslash
// escape, and so differs from its value.
struct JsonRawString {
    std::string_view raw;
    bool escaped = false;

    // Its value; of a long one only the first `most` bytes or a little less, whole characters.
    std::string Decoded(std::size_t most = std::string::npos) const;
    // Equal to `value` once decoded (of a long string, only as much is decoded as tells).
    bool Is(std::string_view value) const { return escaped ? Decoded(value.size() + 4) == value : raw == value; }
};

// Reads a JSON text in place, one value at a time, in the order it is written: nothing of the
// document is built, so that reading a file costs no memory beyond its bytes. Each value is
// checked as it is passed (the grammar, UTF-8 in strings, escapes, numbers), whether it is
// taken or skipped. A cursor is a few words: a copy of one reads on from the same place
// without moving the original, which is how a reader looks ahead in an object.
//
// The first fault stops the cursor: every call after it returns false (or JsonKind::none), and
// Fault() and FaultOffset() say what and where. Between calls the cursor is always at a value
// to be read, or after one, in an object or an array it has entered: a reader that stops
// halfway can still have the rest checked (SkipRest).
class CJsonCursor {
public:
    // The whole text; a UTF-8 byte order mark before the value is passed over.
    explicit CJsonCursor(std::string_view text);

    // The kind of the value that comes next, blanks passed; none on a fault (a text that ends,
    // or a character that starts no value).
    JsonKind Peek();

    // Enters the object or array that comes next; false when none comes (a fault) or it would
    // lie deeper than kMaxJsonDepth.
    bool EnterObject();
    bool EnterArray();
    // Of the object entered last: the next member's key, its value to be read next; false at
    // the object's end, which is passed, or on a fault.
    bool NextMember(JsonRawString& key);
    // Of the array entered last: true when an element comes, to be read next; false at the
    // array's end, which is passed, or on a fault.
    bool NextElement();

    // The string or number that comes next; false when it is of another kind or faulty.
    bool String(JsonRawString& value);
    bool Number(std::string_view& text);
    // Passes the value that comes next, whatever it is, checked; `raw` gets its text.
    bool Skip();
    bool Skip(std::string_view& raw);

    // True when nothing but blanks follows the value of the document.
    bool Finish();
    // Passes what is left of every object and array entered, then Finish: what a reader that
    // stopped at a fault of its own calls, so that a fault of the JSON further on is told first.
    bool SkipRest();

    JsonFault Fault() const { return fault; }
    std::size_t FaultOffset() const { return faultAt; }
    std::size_t Offset() const { return static_cast<std::size_t>(at - begin); }
    std::size_t Depth() const { return depth; }
    std::string_view Text() const { return {begin, static_cast<std::size_t>(end - begin)}; }

private:
    bool Fail(JsonFault kind, const char* where);
    JsonKind PeekFault();
    bool MemberFault();
    void PassBlanks()
    {
        while (at != end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) ++at;
    }
    bool WrongKind(); // the value that comes next is of another kind than asked for, or none
    bool TooDeep();
    bool Open(bool object)
    {
        if (depth == kMaxJsonDepth) return TooDeep();
        objects[depth++] = object;
        ++at;
        first = true;
        valuePending = false;
        return true;
    }
    // The value that comes next starts with `c`, blanks passed.
    bool At(char c)
    {
        if (fault != JsonFault::none) return false;
        PassBlanks();
        return at != end && *at == c;
    }
    void Close()
    {
        --depth;
        ++at;
        first = false;
        valuePending = false;
    }
    bool ScanString(JsonRawString& value);
    const char* ScanEscape(const char* p); // after the escape at p; nullptr on a fault
    bool ScanNumber();
    bool ScanLiteral();
    bool Colon()
    {
        PassBlanks();
        if (at == end || *at != ':') return MemberFault();
        ++at;
        return true;
    }

    const char* begin;
    const char* end;
    const char* at;
    const char* valueStart; // where the document's value may start, after a byte order mark
    std::size_t depth = 0;
    std::bitset<kMaxJsonDepth> objects; // which of the levels open are objects
    bool first = true;                  // no member or element read yet in the level entered last
    bool valuePending = true;           // a value is to be read next
    JsonFault fault = JsonFault::none;
    std::size_t faultAt = 0;
};

// The line, from 1, of the byte at `offset` of the text: 1 and the line feeds before it.
int JsonLineAt(std::string_view text, std::size_t offset);

// What a fault is, in words of ours, with the text at its place quoted where that helps:
// "値として読めない文字があります: Point}".
std::string JsonFaultText(const CJsonCursor& cursor);

// "3 行目: JSON として読めません (途中で終わっています)", or the depth refusal: the message of a
// reader refusing a faulty JSON text.
std::string JsonFaultMessage(const CJsonCursor& cursor);

// The value of a JSON number's text (as a cursor checked it): the nearest double, infinite
// when it lies beyond the doubles, zero when it is too small for one.
double JsonNumberValue(std::string_view text);

// The calls of every value, inline: a document of points is mostly small values.

inline JsonKind CJsonCursor::Peek()
{
    if (fault != JsonFault::none) return JsonKind::none;
    PassBlanks();
    if (at != end) {
        switch (*at) {
        case '{': return JsonKind::object;
        case '[': return JsonKind::array;
        case '"': return JsonKind::string;
        case 't':
        case 'f': return JsonKind::boolean;
        case 'n': return JsonKind::null;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': return JsonKind::number;
        default: break;
        }
    }
    return PeekFault();
}

inline bool CJsonCursor::EnterObject() { return At('{') ? Open(true) : WrongKind(); }

inline bool CJsonCursor::EnterArray() { return At('[') ? Open(false) : WrongKind(); }

inline bool CJsonCursor::String(JsonRawString& value)
{
    if (!At('"')) return WrongKind();
    valuePending = false;
    return ScanString(value);
}

inline bool CJsonCursor::Number(std::string_view& text)
{
    if (fault != JsonFault::none) return false;
    PassBlanks();
    if (at == end || (*at != '-' && (*at < '0' || *at > '9'))) return WrongKind();
    valuePending = false;
    const char* start = at;
    if (!ScanNumber()) return false;
    text = {start, static_cast<std::size_t>(at - start)};
    return true;
}

inline bool CJsonCursor::NextMember(JsonRawString& key)
{
    if (fault != JsonFault::none) return false;
    PassBlanks();
    if (at == end) return MemberFault();
    if (*at == '}') {
        Close();
        return false;
    }
    if (!first) {
        if (*at != ',') return MemberFault();
        ++at;
        PassBlanks();
    }
    if (at == end || *at != '"') return MemberFault();
    if (!ScanString(key) || !Colon()) return false;
    first = false;
    valuePending = true;
    return true;
}

inline bool CJsonCursor::NextElement()
{
    if (fault != JsonFault::none) return false;
    PassBlanks();
    if (at == end) return MemberFault();
    if (*at == ']') {
        Close();
        return false;
    }
    if (!first) {
        if (*at != ',') return MemberFault();
        ++at;
    }
    first = false;
    valuePending = true;
    return true;
}

// A JSON value as a message quotes it: its text as written, made safe for a terminal and cut
// to a length a line can hold.
std::string JsonShown(std::string_view raw);

} // namespace tavrik
