// The JSON cursor against Python's json module on thousands of texts a byte or two off real
// documents: both take or both refuse each one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/formats/json/json_cursor.h"
#include "tests/support/command_output.h"

namespace tavrik {
namespace {

// Python's reading of RFC 8259 made strict where it is lenient: NaN and Infinity refused, the
// bytes decoded as UTF-8 strictly, a string with half a surrogate pair refused. Prints 1 or 0
// for each text of the file (each a 4-byte length, then its bytes).
constexpr const char* kPythonVerdicts = R"(
import json, struct, sys
data = open(sys.argv[1], 'rb').read()
def refuse(name): raise ValueError(name)
def check(value):
    if isinstance(value, str): value.encode('utf-8')
    elif isinstance(value, list):
        for item in value: check(item)
    elif isinstance(value, dict):
        for key, item in value.items(): check(key); check(item)
verdicts, at = [], 0
while at < len(data):
    size = struct.unpack('<I', data[at:at + 4])[0]
    text = data[at + 4:at + 4 + size]
    at += 4 + size
    try:
        if text.startswith(b'\xef\xbb\xbf'): text = text[3:]
        check(json.loads(text.decode('utf-8'), parse_constant=refuse))
        verdicts.append('1')
    except Exception:
        verdicts.append('0')
print(''.join(verdicts))
)";

const char* const kSeeds[] = {
    R"({"type": "FeatureCollection", "features": [{"type": "Feature", "properties": {"name": "東京駅", "icon": 12,)"
    R"( "voice": null, "ok": true}, "geometry": {"type": "Point", "coordinates": [139.7671248, 35.6812362, -1.5e2]}}]})",
    R"({"version": 0.6, "elements": [{"type": "node", "id": 1926297834, "lat": 35.68, "lon": 139.76,)"
    R"( "tags": {"name:ja": "\u6771\u4eac\u99c5", "note": "a \"quoted\" \\ \/ \b\f\n\r\t word \uD83D\uDE00"}}]})",
    "[0, -0, 10, 2.5e-3, 1E+2, \"\", [], {}, [[[]]], false]",
};

// Bytes a mutation puts in: those the grammar turns on, and bytes of characters beyond ASCII.
constexpr char kMutationBytes[] = "{}[],:\"\\0123-.eEtfnul \n\t\x01\x80\xBF\xC3\xE3\xED\xF0\xFF";

TEST(JsonCursorOracle, TakesAndRefusesTheTextsPythonsJsonDoes)
{
    if (!testing::HasProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 random(20261220u);
    std::vector<std::string> texts;
    for (int n = 0; n < 6000; ++n) {
        std::string text = kSeeds[n % std::size(kSeeds)];
        const int edits = 1 + static_cast<int>(random() % 2);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            const char byte = kMutationBytes[random() % (sizeof kMutationBytes - 1)];
            switch (random() % 3) {
            case 0: text.erase(at, 1); break;
            case 1: text.insert(at, 1, byte); break;
            default: text[at] = byte; break;
            }
        }
        texts.push_back(std::move(text));
    }
    std::string records;
    for (const std::string& text : texts) {
        const auto size = static_cast<std::uint32_t>(text.size());
        for (int k = 0; k < 4; ++k) records += static_cast<char>((size >> (8 * k)) & 0xFF);
        records += text;
    }
    testing::CScratchFile file(".bin");
    ASSERT_TRUE(file.Write(records));
    testing::CScratchFile script(".py");
    ASSERT_TRUE(script.Write(kPythonVerdicts));
    const testing::CommandResult python =
        testing::RunCommand("python3 " + testing::ShellQuote(script.Path()) + " " + testing::ShellQuote(file.Path()));
    ASSERT_EQ(python.exitCode, 0);
    ASSERT_EQ(python.output.size(), texts.size() + 1) << python.output;

    int valid = 0;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        CJsonCursor json(texts[k]);
        const bool ours = json.Skip() && json.Finish();
        EXPECT_EQ(ours, python.output[k] == '1') << texts[k];
        valid += ours ? 1 : 0;
    }
    // Both kinds are among the texts, each many times.
    EXPECT_GT(valid, 500);
    EXPECT_LT(valid, 5500);
}

} // namespace
} // namespace tavrik
