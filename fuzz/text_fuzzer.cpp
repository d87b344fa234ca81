// Arbitrary text through ParseDmsText, EncodeNameJis and StoreName, with the DMS text of a
// packed value taken from the input's first bytes formatted and parsed back, and as a map
// file's name through Utf8NameOnDevice and NumberedName.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/formats/big_endian.h"
#include "core/geo/dms_text.h"
#include "core/text/device_name.h"
#include "core/text/jis_name_text.h"
#include "core/text/name_transcoding.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/point_naming.h"
#include "core/text/sjis.h"
#include "fuzz/counting_sink.h"
#include "fuzz/dms_expectation.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/fixed_clock.h"

namespace tavrik::fuzz {
namespace {

constexpr std::size_t kParseLimit = 32; // the parser reads no further

void CheckParse(std::string_view text)
{
    const std::uint32_t value = ParseDmsText(text);
    FUZZ_CHECK(ParseDmsText(text.substr(0, kParseLimit)) == value);
    // Leading separators are skipped, so one more in front changes nothing within the limit.
    const std::string shortText(text.substr(0, kParseLimit - 1));
    FUZZ_CHECK(ParseDmsText("/" + shortText) == ParseDmsText(shortText));
}

void CheckFormatParse(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return;
    const std::uint32_t packed = LoadBigEndian32(data);
    const std::string text = FormatDmsText(packed);
    // The text holds up to 999 degrees; beyond that its first position is no digit.
    if ((packed >> 8) / 3600 < 1000) FUZZ_CHECK(HasDmsShape(text, packed));
    FUZZ_CHECK(ParseDmsText(text) == ExpectedFineCount(packed));
    FUZZ_CHECK(ParseDmsText(FormatDmsText(DecodeMemCoordinate(data))) == ExpectedFineCount(DecodeMemCoordinate(data)));
}

void CheckEncode(std::string_view text)
{
    const std::string encoded = EncodeNameJis(text);
    const std::string_view name = text.substr(0, std::min(text.find('\0'), text.size()));
    FUZZ_CHECK(EncodeNameJis(name) == encoded);       // the name ends at its first 0 byte
    FUZZ_CHECK(encoded.find('\0') == std::string::npos); // and so does the encoded name
    FUZZ_CHECK(encoded.size() <= 2 * name.size());
    // Units are two bytes (a unit whose second byte would be 0 ends the name after its first);
    // FF opens only the unit of a single-byte character, which is ASCII.
    for (std::size_t k = 0; k + 1 < encoded.size(); k += 2) {
        if (static_cast<std::uint8_t>(encoded[k]) == 0xFF) FUZZ_CHECK(static_cast<std::uint8_t>(encoded[k + 1]) < 0x80);
    }
    // A name of single-byte characters only is FF c for each.
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<std::uint8_t>(c) < 0x80; })) {
        FUZZ_CHECK(encoded.size() == 2 * name.size());
        for (std::size_t k = 0; k < name.size(); ++k) {
            FUZZ_CHECK(static_cast<std::uint8_t>(encoded[2 * k]) == 0xFF);
            FUZZ_CHECK(encoded[2 * k + 1] == name[k]);
        }
    }
}

void CheckStoreName(std::string_view text, int index)
{
    static CCountingSink sink;
    static testing::CFixedClock clock;
    static CPointDataFile writer(sink, clock);
    static bool prepared = false;
    if (!prepared) {
        writer.InitImage();
        for (int i = 0; i < kPntRecordCount; ++i) writer.InitRecord(i);
        prepared = true;
    }

    const std::array<std::uint8_t, kPntFileSize> before = writer.Image();
    writer.StoreName(index, text);
    const std::array<std::uint8_t, kPntFileSize>& after = writer.Image();

    // Only the name field of this record changes.
    const std::size_t field = kPntHeaderSize + index * kPntRecordSize + kPntNameOffset;
    FUZZ_CHECK(std::equal(after.begin(), after.begin() + field, before.begin()));
    FUZZ_CHECK(std::equal(after.begin() + field + kPntNameSize, after.end(), before.begin() + field + kPntNameSize));

    // The field holds the encoded name, cut to 40 bytes or to 39 before a lead byte, then zeros.
    const std::string encoded = EncodeNameJis(text);
    std::size_t stored = std::min(encoded.size(), kPntNameSize);
    if (encoded.size() > kPntNameSize && IsCp932LeadAt(encoded, kPntNameSize - 1)) stored = kPntNameSize - 1;
    FUZZ_CHECK(std::memcmp(after.data() + field, encoded.data(), stored) == 0);
    FUZZ_CHECK(std::all_of(after.begin() + field + stored, after.begin() + field + kPntNameSize,
                           [](std::uint8_t b) { return b == 0; }));
    // What was stored is a whole name: no byte of it is 0.
    FUZZ_CHECK(std::find(after.begin() + field, after.begin() + field + stored, 0) == after.begin() + field + stored);
    FUZZ_CHECK(sink.count == 0);
}

// A map file's name as the device holds it: whole units the device shows (an ASCII character
// or a JIS X 0208 one), no blank at either end, within the field; what a cut keeps gives the
// same units on its own; and a numbered name of it always fits with its number.
void CheckDeviceName(std::string_view text, std::size_t number)
{
    const DeviceName name = Utf8NameOnDevice(text);
    FUZZ_CHECK(name.units.size() % 2 == 0);
    FUZZ_CHECK(name.units.size() <= kPntNameSize);
    std::size_t getas = 0;
    for (std::size_t k = 0; k < name.units.size(); k += 2) {
        const auto first = static_cast<std::uint8_t>(name.units[k]);
        const auto second = static_cast<std::uint8_t>(name.units[k + 1]);
        FUZZ_CHECK(first == 0xFF ? second >= 0x20 && second < 0x7F : IsJisX0208Pair(first, second));
        getas += first == 0x22 && second == 0x2E ? 1 : 0;
    }
    const auto blankAt = [&](std::size_t k) {
        return name.units.compare(k, 2, "\xFF ") == 0 || name.units.compare(k, 2, "\x21\x21") == 0;
    };
    if (!name.units.empty()) FUZZ_CHECK(!blankAt(0) && !blankAt(name.units.size() - 2));
    FUZZ_CHECK(name.replaced.size() <= getas);
    FUZZ_CHECK(name.keptBytes <= text.size());
    if (name.cut) FUZZ_CHECK(Utf8NameOnDevice(text.substr(0, name.keptBytes)).units == name.units);

    const std::string numbered = NumberedName(text, number);
    const DeviceName shown = Utf8NameOnDevice(numbered);
    FUZZ_CHECK(!shown.cut);
    std::string suffix;
    for (const char c : " " + std::to_string(number)) suffix += std::string("\xFF") + c;
    FUZZ_CHECK(shown.units.size() >= suffix.size());
    FUZZ_CHECK(shown.units.compare(shown.units.size() - suffix.size(), suffix.size(), suffix) == 0);
}

} // namespace
} // namespace tavrik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tavrik::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckParse(text);
    CheckFormatParse(data, size);
    CheckEncode(text);
    CheckStoreName(text, size > 0 ? data[0] % tavrik::kPntRecordCount : 0);
    CheckDeviceName(text, size > 1 ? 1 + data[1] * 3 : 1);
    return 0;
}
