// The decoder on Windows: code page 932 through the system's table, one character at a time so
// that decoding stops at the first byte that does not decode, as iconv does. EUC-JP-MS pairs
// are turned into their code page 932 pairs by arithmetic first.
#include <cstring>

#include "cli/iconv_decoder.h"
#include "cli/text_escape.h"
#include "platform/path_split.h"
#include "platform/win32/code_page_932.h"

namespace tavrik::cli {

namespace {

constexpr unsigned char kAsciiEnd = 0x80;
constexpr unsigned char kHalfWidthKanaFirst = 0xA1;
constexpr unsigned char kHalfWidthKanaLast = 0xDF;
constexpr unsigned char kEucFirst = 0xA1; // EUC-JP double-byte characters are 0xA1..0xFE twice
constexpr unsigned char kEucLast = 0xFE;
constexpr unsigned char kEucHighBit = 0x80;
// JIS X 0208 rows 85 to 94, user-defined: EUC-JP-MS gives them the private-use characters
// from U+E000 on, 94 to a row. Code page 932 keeps its user-defined characters elsewhere.
constexpr unsigned char kUserDefinedFirstRow = 0x75;
constexpr char32_t kUserDefinedFirstCharacter = 0xE000;
constexpr unsigned kCellsPerRow = 94;

std::string Utf8Of(char32_t c)
{
    std::string text;
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
    return text;
}

// One character of code page 932 at the front of `bytes`: its length and its text, or 0.
std::size_t DecodeCp932Character(std::string_view bytes, std::string& decoded)
{
    const auto first = static_cast<unsigned char>(bytes.front());
    if (first < kAsciiEnd) {
        decoded += static_cast<char>(first);
        return 1;
    }
    // Code page 932's single bytes 0x80, 0xA0 and 0xFD..0xFF are no characters.
    const std::size_t length = IsCp932LeadByte(first) ? 2 : 1;
    if (length == 1 && (first < kHalfWidthKanaFirst || first > kHalfWidthKanaLast)) return 0;
    if (bytes.size() < length) return 0;
    const std::optional<std::string> text = win32::Cp932ToUtf8(bytes.substr(0, length));
    if (!text) return 0;
    decoded += *text;
    return length;
}

// One EUC-JP-MS character (ASCII or a JIS X 0208 pair with the high bits set), or 0.
std::size_t DecodeEucCharacter(std::string_view bytes, std::string& decoded)
{
    const auto first = static_cast<unsigned char>(bytes.front());
    if (first < kAsciiEnd) {
        decoded += static_cast<char>(first);
        return 1;
    }
    if (bytes.size() < 2) return 0;
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (first < kEucFirst || first > kEucLast || second < kEucFirst || second > kEucLast) return 0;
    const unsigned row = first & ~kEucHighBit;
    const unsigned cell = second & ~kEucHighBit;
    if (row >= kUserDefinedFirstRow) {
        decoded += Utf8Of(kUserDefinedFirstCharacter + (row - kUserDefinedFirstRow) * kCellsPerRow + (cell - 0x21));
        return 2;
    }
    // JIS X 0208 row and cell to the Shift_JIS pair.
    unsigned lead = ((row + 1) >> 1) + 0x70;
    if (lead >= 0xA0) lead += 0x40;
    unsigned trail = (row & 1) ? cell + 0x1F : cell + 0x7E;
    if ((row & 1) && trail >= 0x7F) ++trail;
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    const std::optional<std::string> text = win32::Cp932ToUtf8(std::string_view(pair, 2));
    if (!text) return 0;
    decoded += *text;
    return 2;
}

} // namespace

CIconvDecoder::CIconvDecoder(const char* fromCode) : eucJp(std::strcmp(fromCode, "EUC-JP-MS") == 0) {}

CIconvDecoder::~CIconvDecoder() = default;

std::size_t CIconvDecoder::DecodePrefix(std::string_view bytes, std::string& decoded)
{
    std::size_t taken = 0;
    while (taken < bytes.size()) {
        const std::string_view rest = bytes.substr(taken);
        const std::size_t length = eucJp ? DecodeEucCharacter(rest, decoded) : DecodeCp932Character(rest, decoded);
        if (length == 0) break;
        taken += length;
    }
    return taken;
}

std::optional<std::string> CIconvDecoder::DecodeAll(std::string_view bytes)
{
    std::string decoded;
    if (DecodePrefix(bytes, decoded) != bytes.size()) return std::nullopt;
    return decoded;
}

std::string CIconvDecoder::DecodeShowingInvalid(std::string_view bytes)
{
    std::string decoded;
    while (!bytes.empty()) {
        bytes.remove_prefix(DecodePrefix(bytes, decoded));
        if (bytes.empty()) break;
        decoded += HexByteText(static_cast<unsigned char>(bytes.front()));
        bytes.remove_prefix(1);
    }
    return decoded;
}

} // namespace tavrik::cli
