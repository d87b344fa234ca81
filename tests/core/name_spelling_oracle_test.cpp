// Every character of code page 932's NEC special characters and IBM extensions as a name holds
// it, against outside oracles: iconv's CP932 for the character each code is, Perl's Unicode
// data for its name, its decomposition and its compatibility form (NFKC), and iconv's EUC-JP
// for what JIS X 0208 holds. The rule they are held to: a character JIS X 0208 has is written
// as itself; otherwise its NFKC form, a circled one in parentheses, when all of that is in JIS
// X 0208 or printable ASCII; otherwise 〓. Three are spelled by hand: № as "No.", the double
// prime quotation marks 〝 〟 as JIS X 0208's “ ”.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/text/device_name.h"
#include "core/text/utf8.h"
#include "tests/support/command_output.h"
#include "tests/support/system_converter.h"

namespace tavrik {
namespace {

const std::map<char32_t, std::string> kByHand = {{0x2116, "No."}, {0x301D, "\u201C"}, {0x301F, "\u201D"}};

std::string Utf8Of(char32_t c)
{
    std::string text;
    AppendUtf8(text, c);
    return text;
}

std::vector<char32_t> CodePointsOf(const std::string& utf8)
{
    std::vector<char32_t> codePoints;
    for (std::size_t k = 0; k < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(utf8, k, c);
        if (length == 0) return {};
        codePoints.push_back(c);
        k += length;
    }
    return codePoints;
}

struct UnicodeData {
    std::string name;
    std::string decomposition; // "<circle> 0031", "585A", or empty
    std::string nfkc;
};

// Perl's Unicode::UCD and Unicode::Normalize for each code point, or nothing when Perl did not run.
std::optional<std::vector<UnicodeData>> PerlUnicodeData(const std::vector<char32_t>& codePoints)
{
    std::string list;
    for (const char32_t c : codePoints) list += std::to_string(static_cast<unsigned long>(c)) + "\n";
    testing::CScratchFile input(".txt");
    if (!input.Write(list)) return std::nullopt;
    const testing::CommandResult r = testing::RunCommand(
        "perl -CS -MUnicode::Normalize -MUnicode::UCD=charinfo -ne "
        "'chomp; my $i = charinfo($_); print join(\"\\t\", $i->{name}, $i->{decomposition}, NFKC(chr $_)), \"\\n\"' " +
        testing::ShellQuote(input.Path()));
    if (!r.started || r.exitCode != 0) return std::nullopt;
    std::vector<UnicodeData> data;
    std::size_t start = 0;
    for (std::size_t end; (end = r.output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = r.output.substr(start, end - start);
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        if (tab1 == std::string::npos || tab2 == std::string::npos) return std::nullopt;
        data.push_back({line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)});
    }
    if (data.size() != codePoints.size()) return std::nullopt;
    return data;
}

// The units of a text all of whose characters JIS X 0208 (rows 1-8, 16-84) or printable ASCII
// hold, as EUC-JP gives their codes; nothing otherwise.
std::optional<std::string> UnitsOf(const std::string& text, testing::SystemConverter& eucJp)
{
    std::string units;
    for (const char32_t c : CodePointsOf(text)) {
        if (c >= 0x20 && c < 0x7F) {
            units += '\xFF';
            units += static_cast<char>(c);
            continue;
        }
        const std::optional<std::string> code = eucJp.Convert(Utf8Of(c));
        if (!code || code->size() != 2) return std::nullopt; // none, half-width kana, JIS X 0212
        const auto b1 = static_cast<std::uint8_t>((*code)[0]);
        const auto b2 = static_cast<std::uint8_t>((*code)[1]);
        const int row = b1 - 0xA0;
        if (b2 < 0xA1 || !((row >= 1 && row <= 8) || (row >= 16 && row <= 84))) return std::nullopt;
        units += static_cast<char>(b1 - 0x80);
        units += static_cast<char>(b2 - 0x80);
    }
    return units;
}

TEST(NameSpellingOracle, EveryNecAndIbmCharacterIsWrittenAsUnicodeDecomposesItOrMadeGeta)
{
    if (!testing::HasProgram("perl")) GTEST_FAIL() << "perl (Debian package perl) is needed";
    testing::SystemConverter fromCp932("UTF-8", "CP932");
    testing::SystemConverter eucJp("EUC-JP", "UTF-8");
    ASSERT_TRUE(fromCp932.ok());
    ASSERT_TRUE(eucJp.ok());

    std::vector<std::string> codes; // those that hold a character
    std::vector<char32_t> codePoints;
    for (const int lead : {0x87, 0xED, 0xEE, 0xFA, 0xFB, 0xFC}) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F || (lead << 8 | trail) > 0xFC4B) continue;
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const std::optional<std::string> utf8 = fromCp932.Convert(code);
            if (!utf8) continue; // an empty cell
            const std::vector<char32_t> c = CodePointsOf(*utf8);
            ASSERT_EQ(c.size(), 1u);
            codes.push_back(code);
            codePoints.push_back(c[0]);
        }
    }
    const auto unicode = PerlUnicodeData(codePoints);
    ASSERT_TRUE(unicode);

    const std::string geta = "\x22\x2E";
    int spelled = 0, asThemselves = 0, getas = 0;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const std::string& code = codes[k];
        const char32_t c = codePoints[k];
        const UnicodeData& u = (*unicode)[k];
        const int value = static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1]);
        SCOPED_TRACE(::testing::Message() << std::hex << std::uppercase << value << " U+" << static_cast<std::uint32_t>(c)
                                          << " " << u.name);
        std::optional<std::string> expected = UnitsOf(Utf8Of(c), eucJp);
        if (expected) {
            ++asThemselves;
        } else {
            std::string spelling = u.nfkc;
            if (u.decomposition.starts_with("<circle>")) spelling = "(" + spelling + ")";
            if (const auto hand = kByHand.find(c); hand != kByHand.end()) spelling = hand->second;
            if (spelling != Utf8Of(c)) expected = UnitsOf(spelling, eucJp);
            expected ? ++spelled : ++getas;
        }
        const std::string units = expected.value_or(geta);
        const DeviceName fromMem = Cp932NameOnDevice(code);
        const DeviceName fromMap = Utf8NameOnDevice(Utf8Of(c));
        EXPECT_EQ(fromMem.units, units);
        EXPECT_EQ(fromMap.units, units);
        // A 〓 names the character it stands for, whichever way the name came.
        for (const DeviceName* name : {&fromMem, &fromMap}) {
            EXPECT_EQ(name->replaced.size(), units == geta ? 1u : 0u);
            if (units == geta && name->replaced.size() == 1) {
                EXPECT_EQ(name->replaced[0].codePoints, std::vector<char32_t>{c});
            }
        }
    }
    // The rows are there at all, and each way is taken.
    EXPECT_GT(codes.size(), 800u);
    EXPECT_GT(spelled, 0);
    EXPECT_GT(asThemselves, 0);
    EXPECT_GT(getas, 0);
}

} // namespace
} // namespace tavrik
