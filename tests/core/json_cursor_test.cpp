// The JSON cursor the GeoJSON and Overpass readers read with: what it takes and refuses, where
// it says a fault is, the values it gives, and how a reader that stops halfway has the rest
// checked.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/formats/json/json_cursor.h"
#include "core/formats/json/json_fields.h"

namespace tavrik {
namespace {

// The whole text passed as one value, then its end.
JsonFault FaultOfWhole(std::string_view text, std::size_t* offset = nullptr)
{
    CJsonCursor json(text);
    // Finish runs only after Skip has succeeded, so after a failed Skip the fault and offset read
    // below are still Skip's own. Neither result is tested here: the caller judges by the fault.
    json.Skip() && json.Finish();
    // A null pointer, the default, is for callers who want the fault alone.
    if (offset) *offset = json.FaultOffset();
    return json.Fault();
}

TEST(JsonCursor, PassesEveryKindOfValueRfc8259Allows)
{
    // The hex escapes of the byte order mark stand in an ordinary literal, since a raw string
    // would pass the backslashes on as text. The other escapes stand in raw strings, so that the
    // cursor itself meets them.
    const char* const texts[] = {
        "{}", "[]", " \t\r\n{ } \n", "0", "-0", "12", "-3.25", "1e10", "1E+2", "2.5e-3", "true", "false", "null",
        R"("")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u00e9\u6771\uD83D\uDE00")", "\"東京タワー ①\"",
        "\xEF\xBB\xBF{\"bom\":1}", R"({"a":[1,{"b":[[],{}]},"c"],"d":{"e":null}})",
        // A key repeated is JSON still: the readers decide what it means.
        R"({"a":1,"a":2})",
        // Numbers beyond a double are JSON too: their readers tell what they make of them.
        "1e400", "123456789012345678901234567890",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FaultOfWhole(text), JsonFault::none);
    }
}

TEST(JsonCursor, RefusesWhatIsNoJsonAtItsPlace)
{
    // Offsets are bytes from the start of the text. A bad number is placed at its first byte, so
    // "[1.2.3]" gives 1, while a text that ends too soon gives its length. In the last case the
    // object is level 1 and its 5 bytes come first: 127 brackets at 5 to 131 fill the 128 levels,
    // and the next one, at 132, is too deep.
    const struct {
        std::string text;
        JsonFault fault;
        std::size_t offset;
    } cases[] = {
        {"", JsonFault::noValue, 0},
        {" \n ", JsonFault::noValue, 3},
        {"{\"a\":", JsonFault::cutShort, 5},
        {"[1, 2", JsonFault::cutShort, 5},
        {"\"abc", JsonFault::cutShort, 4},
        {"tru", JsonFault::cutShort, 3},
        {"{} x", JsonFault::extraText, 3},
        {"[1]]", JsonFault::extraText, 3},
        {"\"\x93\x8c\"", JsonFault::badUtf8, 1},
        {"\"\xC0\xAF\"", JsonFault::badUtf8, 1},         // an overlong "/"
        {"\"\xED\xA0\x80\"", JsonFault::badUtf8, 1},     // a surrogate written as UTF-8
        {"\"\xE6\x9D\"", JsonFault::badUtf8, 1},         // a character cut short
        {"\"a\tb\"", JsonFault::controlInString, 2},
        {"\"a\nb\"", JsonFault::controlInString, 2},
        {R"("\x41")", JsonFault::badEscape, 1},
        {R"("\u00G1")", JsonFault::badUnicodeEscape, 1},
        {R"("\uDC00")", JsonFault::badUnicodeEscape, 1},  // the second half alone
        {R"("a\uD800b")", JsonFault::badUnicodeEscape, 2}, // the first half alone
        {R"("\uD800\u0041")", JsonFault::badUnicodeEscape, 1},
        {"01", JsonFault::badNumber, 0},
        {"-", JsonFault::cutShort, 1},
        {"[-x]", JsonFault::badNumber, 1},
        {"1.", JsonFault::cutShort, 2},
        {"[1.e5]", JsonFault::badNumber, 1},
        {"[1e]", JsonFault::badNumber, 1},
        {"[.5]", JsonFault::syntax, 1},
        {"[+1]", JsonFault::syntax, 1},
        {"[1.2.3]", JsonFault::badNumber, 1},
        {"[0x10]", JsonFault::badNumber, 1},
        {"[NaN]", JsonFault::badLiteral, 1},
        {"[nul]", JsonFault::badLiteral, 1},
        {"[truex]", JsonFault::badLiteral, 1},
        {"{\"type\": Point}", JsonFault::badLiteral, 9},
        {"[1,]", JsonFault::syntax, 3},
        {"{\"a\":1,}", JsonFault::syntax, 7},
        {"{\"a\" 1}", JsonFault::syntax, 5},
        {"{a:1}", JsonFault::syntax, 1},
        {"{'a':1}", JsonFault::syntax, 1},
        {"[1 2]", JsonFault::syntax, 3},
        {"{\"a\":1 \"b\":2}", JsonFault::syntax, 7},
        {"[}", JsonFault::syntax, 1},
        {std::string(128, '[') + std::string(128, ']'), JsonFault::none, 0},
        {std::string(129, '[') + std::string(129, ']'), JsonFault::tooDeep, 128},
        {"{\"a\":" + std::string(200, '[') + "}", JsonFault::tooDeep, 132},
    };
    for (const auto& c : cases) {
        // Forty bytes name the case well enough; the nested ones run to hundreds.
        SCOPED_TRACE(c.text.substr(0, 40));
        std::size_t offset = 0;
        EXPECT_EQ(FaultOfWhole(c.text, &offset), c.fault);
        // A text without a fault has no place to check; the 0 in its row only fills the field.
        if (c.fault != JsonFault::none) {
            EXPECT_EQ(offset, c.offset);
        }
    }
}

TEST(JsonCursor, SaysWhereAndWhatAFaultIsInItsOwnWords)
{
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "1 行目: JSON として読めません (値がありません)"},
        {"{\n  \"a\": [1,\n", "3 行目: JSON として読めません (途中で終わっています)"},
        {"{\n\"type\": Point}", "2 行目: JSON として読めません (値として読めない文字があります: Point})"},
        {"[1,\n  2 3]", "2 行目: JSON として読めません (JSON の書き方に誤りがあります: 3])"},
        {"{} // a comment after the value", "1 行目: JSON として読めません (値の後に、さらに文字があります: // a comment after t…)"},
        {"[\"\x93\x8c\"]", "1 行目: JSON として読めません (UTF-8 として読めないバイトがあります: \\x93)"},
        {"[\"\x1b[31m\"]", "1 行目: JSON として読めません (文字列に制御文字がそのまま書かれています)"},
        {"[\"\\q\"]", "1 行目: JSON として読めません (文字列の \\ の後の文字が正しくありません: \\q\"])"},
        {"[\"\\u12\"]", "1 行目: JSON として読めません (文字列の \\u の書き方が正しくありません: \\u12\"])"},
        {"[00]", "1 行目: JSON として読めません (数値の書き方が正しくありません: 00])"},
        {std::string(200, '['), "JSON の入れ子が深すぎます (配列とオブジェクトは 128 段まで)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        CJsonCursor json(c.text);
        // The cursor is kept after the failure because JsonFaultMessage takes its words from it.
        EXPECT_FALSE(json.Skip() && json.Finish());
        EXPECT_EQ(JsonFaultMessage(json), c.message);
    }
}

TEST(JsonCursor, WalksObjectsAndArraysGivingKeysStringsAndNumbers)
{
    CJsonCursor json(R"( {"name": "東\u4eac", "n": -1.5e3, "list": [true, null, [], "x"], "\u0074ype": "Point"} )");
    ASSERT_EQ(json.Peek(), JsonKind::object);
    ASSERT_TRUE(json.EnterObject());
    std::vector<std::string> seen;
    JsonRawString key;
    // A false from NextMember ends the loop; the check of Fault after it tells the object's end
    // from a fault.
    while (json.NextMember(key)) {
        if (key.Is("name")) {
            JsonRawString value;
            ASSERT_TRUE(json.String(value));
            EXPECT_TRUE(value.escaped);
            // The raw text leaves out the quotes and keeps the escape as written; Decoded is what
            // turns it into the character.
            EXPECT_EQ(value.raw, "東\\u4eac");
            EXPECT_EQ(value.Decoded(), "東京");
        } else if (key.Is("n")) {
            std::string_view number;
            ASSERT_TRUE(json.Number(number));
            EXPECT_EQ(number, "-1.5e3");
        } else if (key.Is("list")) {
            ASSERT_TRUE(json.EnterArray());
            std::vector<JsonKind> kinds;
            while (json.NextElement()) {
                // Peek tells the kind without passing the element, so the Skip that follows still
                // has the whole of it to pass, nested array included.
                kinds.push_back(json.Peek());
                ASSERT_TRUE(json.Skip());
            }
            EXPECT_EQ(kinds, (std::vector<JsonKind>{JsonKind::boolean, JsonKind::null, JsonKind::array, JsonKind::string}));
        } else {
            EXPECT_TRUE(key.Is("type")); // an escaped key is its value
            std::string_view raw;
            // This form of Skip hands back the value as it stands in the text, quotes included,
            // unlike the raw part that String gives.
            ASSERT_TRUE(json.Skip(raw));
            EXPECT_EQ(raw, "\"Point\"");
        }
        // The key is decoded after its value has been read, so it has to outlast the reading of
        // the value.
        seen.push_back(key.Decoded());
    }
    EXPECT_EQ(json.Fault(), JsonFault::none);
    EXPECT_TRUE(json.Finish());
    EXPECT_EQ(seen, (std::vector<std::string>{"name", "n", "list", "type"}));
}

// A copy of a cursor reads on from the same place, the original unmoved: how a reader looks
// ahead for a member that comes later.
TEST(JsonCursor, ACopyLooksAheadWithoutMovingTheOriginal)
{
    CJsonCursor json(R"({"coordinates": [1, 2], "type": "Point"})");
    ASSERT_TRUE(json.EnterObject());
    JsonRawString key;
    ASSERT_TRUE(json.NextMember(key));
    // The copy is taken between a key and its value, so both cursors stand before the array. The
    // copy passes it and reads the next key, while the original can still enter it.
    CJsonCursor ahead = json;
    ASSERT_TRUE(ahead.Skip());
    // This overwrites the key "coordinates" in the shared variable; the position of the original
    // does not depend on it.
    ASSERT_TRUE(ahead.NextMember(key));
    EXPECT_TRUE(key.Is("type"));
    EXPECT_EQ(json.Peek(), JsonKind::array);
    ASSERT_TRUE(json.EnterArray());
    ASSERT_TRUE(json.NextElement());
    std::string_view number;
    ASSERT_TRUE(json.Number(number));
    EXPECT_EQ(number, "1");
}

// A reader that stops at a fault of its own, anywhere, has the rest checked, so that a fault
// of the JSON further on is told first.
TEST(JsonCursor, SkipRestChecksWhatAReaderLeftFromWhereverItStopped)
{
    // The two texts differ only in "null" and "nul", which lies beyond all four stops, so the
    // fault comes out only if the rest is really read.
    const std::string good = R"({"a": [1, {"b": "c"}, 3], "d": {"e": [null]}})";
    const std::string broken = R"({"a": [1, {"b": "c"}, 3], "d": {"e": [nul]}})";
    for (const std::string* text : {&good, &broken}) {
        const bool valid = text == &good;
        // Stopped: before anything, with a key read, inside the array, inside the inner object.
        for (int stop = 0; stop < 4; ++stop) {
            SCOPED_TRACE(std::to_string(stop) + (valid ? " good" : " broken"));
            CJsonCursor json(*text);
            JsonRawString key;
            // Each stage adds to the one before. Stop 1 has read the key "a" but not its value,
            // stop 2 has passed 1 and stands before the inner object, and stop 3 has read "b"
            // there, three levels deep. From stop 3 SkipRest has to finish the inner object, the
            // array and the outer object.
            const bool reached = (stop < 1 || (json.EnterObject() && json.NextMember(key))) &&
                                 (stop < 2 || (json.EnterArray() && json.NextElement() && json.Skip() && json.NextElement())) &&
                                 (stop < 3 || (json.EnterObject() && json.NextMember(key)));
            ASSERT_TRUE(reached);
            EXPECT_EQ(json.SkipRest(), valid);
            EXPECT_EQ(json.Fault(), valid ? JsonFault::none : JsonFault::badLiteral);
        }
    }
}

TEST(JsonCursor, DecodesLongStringsOnlyAsFarAsAsked)
{
    // Decoded, this is 10 + 3 + 10 = 23 bytes, the escape becoming a character of three bytes.
    const std::string text = "\"" + std::string(10, 'a') + "\\u6771" + std::string(10, 'b') + "\"";
    CJsonCursor json(text);
    JsonRawString value;
    ASSERT_TRUE(json.String(value));
    EXPECT_EQ(value.Decoded(), std::string(10, 'a') + "東" + std::string(10, 'b'));
    // The limit counts bytes: 12 leaves two after the ten letters, too few for the three of 東, so
    // it is left out whole. At 13 it fits exactly.
    EXPECT_EQ(value.Decoded(12), std::string(10, 'a')); // never half a character
    EXPECT_EQ(value.Decoded(13), std::string(10, 'a') + "東");
    // Is compares the whole value, so a prefix of it does not match.
    EXPECT_FALSE(value.Is(std::string(10, 'a')));
}

TEST(JsonNumberValue, GivesTheNearestDoubleOrInfinityOrZeroBeyondTheirRange)
{
    // The exponent alone does not decide the range: 1000000000e-312 is 1e-303, which a double
    // holds, while 10000e-400 is 1e-396 and becomes zero. Likewise the last case is about -1e-351
    // in spite of its e50.
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"139.7671248", 139.7671248},
        {"-0.1276", -0.1276},
        {"35", 35.0},
        {"3.5e1", 35.0},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
        {"0.0001e-400", 0.0},
        {"10000e-400", 0.0},
        {"1000000000e-312", 1e-303},
        {std::string(400, '9'), std::numeric_limits<double>::infinity()},
        {"0." + std::string(400, '0') + "1", 0.0},
        {"-0." + std::string(400, '0') + "1e50", -0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The comparison is exact, since the nearest double is asked for. As -0.0 equals 0.0, the
        // sign of a zero is not checked.
        EXPECT_EQ(JsonNumberValue(c.text), c.value);
    }
}

TEST(ListedFieldsText, ListsTheFirstFieldsEachCutToALine)
{
    // Of the 14 fields 12 are listed and "…" stands for the other two. The second, 70 letters
    // long, is cut to 60 with its own "…", and the escape byte in the third is spelled out.
    std::vector<std::string> fields;
    for (int k = 1; k <= 14; ++k) fields.push_back("f" + std::to_string(k));
    fields[1] = std::string(70, 'x');
    fields[2] = "名前\x1b[31m";
    EXPECT_EQ(ListedFieldsText(fields),
              "f1, " + std::string(60, 'x') + "…, 名前\\x1B[31m, f4, f5, f6, f7, f8, f9, f10, f11, f12, …");
    EXPECT_EQ(ListedFieldsText({"a", "b"}), "a, b");
}

} // namespace
} // namespace tavrik
