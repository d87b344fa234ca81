#include "core/formats/xml_encoding.h"

#include <algorithm>
#include <array>

#include "core/formats/xml_events.h"
#include "core/text/japanese_decoding.h"
#include "core/text/utf8.h"
#include "platform/ascii_case.h"

namespace tavrik {

namespace {

enum class Decoder { parser, cp932, eucJp };

struct EncodingName {
    std::string_view name; // lower case
    Decoder decoder;
};

// The names XML documents give these encodings, and the IANA aliases of each. Documents
// declared Shift_JIS are read as code page 932, its superset, since the programs that write
// them on Windows encode with code page 932 whatever they declare.
constexpr std::array kEncodings = {
    EncodingName{"utf-8", Decoder::parser},       EncodingName{"utf-16", Decoder::parser},
    EncodingName{"utf-16le", Decoder::parser},    EncodingName{"utf-16be", Decoder::parser},
    EncodingName{"iso-8859-1", Decoder::parser},  EncodingName{"us-ascii", Decoder::parser},
    EncodingName{"shift_jis", Decoder::cp932},    EncodingName{"shift-jis", Decoder::cp932},
    EncodingName{"sjis", Decoder::cp932},         EncodingName{"x-sjis", Decoder::cp932},
    EncodingName{"ms_kanji", Decoder::cp932},     EncodingName{"csshiftjis", Decoder::cp932},
    EncodingName{"windows-31j", Decoder::cp932},  EncodingName{"cswindows31j", Decoder::cp932},
    EncodingName{"cp932", Decoder::cp932},        EncodingName{"ms932", Decoder::cp932},
    EncodingName{"windows-932", Decoder::cp932},  EncodingName{"euc-jp", Decoder::eucJp},
    EncodingName{"x-euc-jp", Decoder::eucJp},     EncodingName{"eucjp", Decoder::eucJp},
    EncodingName{"cseucpkdfmtjapanese", Decoder::eucJp},
};

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the encoding name of the XML declaration at the start of the document lies, as an
// offset and a length; nothing when there is no declaration in 8-bit text or it names none.
std::optional<std::pair<std::size_t, std::size_t>> DeclaredEncodingAt(std::string_view document)
{
    const std::size_t start = document.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
    const std::string_view rest = document.substr(start);
    if (!rest.starts_with("<?xml") || rest.size() < 6 || !IsXmlBlank(rest[5])) return std::nullopt;
    const std::string_view declaration = rest.substr(0, rest.find("?>"));
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return std::nullopt;
    at += 8;
    while (at < declaration.size() && IsXmlBlank(declaration[at])) ++at;
    if (at >= declaration.size() || declaration[at] != '=') return std::nullopt;
    ++at;
    while (at < declaration.size() && IsXmlBlank(declaration[at])) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return std::nullopt;
    const std::size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos) return std::nullopt; // the parser says what is wrong
    return std::pair{start + at + 1, end - at - 1};
}

int LineAt(std::string_view document, std::size_t offset)
{
    // Counted as the parsers count: LF, CR and CR LF each end one line.
    int line = 1;
    for (std::size_t k = 0; k < offset; ++k) {
        if (document[k] == '\n' || (document[k] == '\r' && (k + 1 >= document.size() || document[k + 1] != '\n'))) ++line;
    }
    return line;
}

std::string ByteText(unsigned char byte)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
}

// The offset of the first of " ' = < > from `from` on, or npos: a loop over a table, several
// times faster than find_first_of, which looks each byte up in the set with a search of its own.
std::size_t FindTagByte(std::string_view document, std::size_t from)
{
    static constexpr std::array<bool, 256> kTagBytes = [] {
        std::array<bool, 256> bytes{};
        for (const unsigned char c : std::string_view("\"'=<>")) bytes[c] = true;
        return bytes;
    }();
    for (std::size_t k = from; k < document.size(); ++k)
        if (kTagBytes[static_cast<unsigned char>(document[k])]) return k;
    return std::string_view::npos;
}

// The offset of the first start tag with more than kMaxXmlAttributes attributes (counted by
// their '=' outside quoted values), skipping end tags, comments, CDATA sections, processing
// instructions and declarations; nothing when there is none. A document cut short ends the
// search: the parser reports it.
std::optional<std::size_t> FindCrowdedTag(std::string_view document)
{
    const auto skipTo = [&](std::size_t from, std::string_view end) {
        const std::size_t at = document.find(end, from);
        return at == std::string_view::npos ? at : at + end.size();
    };
    for (std::size_t k = document.find('<'); k != std::string_view::npos; k = document.find('<', k)) {
        const char next = k + 1 < document.size() ? document[k + 1] : '\0';
        if (next == '/') {
            k = skipTo(k + 2, ">"); // an end tag holds no quotes
        } else if (next == '!' || next == '?') {
            const std::string_view rest = document.substr(k);
            if (rest.starts_with("<!--")) k = skipTo(k + 4, "-->");
            else if (rest.starts_with("<![CDATA[")) k = skipTo(k + 9, "]]>");
            else if (next == '?') k = skipTo(k + 2, "?>");
            else k = skipTo(k + 2, ">");
        } else {
            const std::size_t tag = k;
            int attributes = 0;
            for (k = FindTagByte(document, k + 1); k != std::string_view::npos; k = FindTagByte(document, k)) {
                const char c = document[k];
                if (c == '<' || c == '>') break;
                if (c == '=' && ++attributes > kMaxXmlAttributes) return tag;
                k = c == '=' ? k + 1 : skipTo(k + 1, std::string_view(&document[k], 1));
                if (k == std::string_view::npos) break;
            }
            if (k != std::string_view::npos && document[k] == '>') ++k;
        }
        if (k == std::string_view::npos) break;
    }
    return std::nullopt;
}

// A document of a Japanese encoding given to the parser as UTF-8, decoded a piece at a time, its
// declaration renamed to say so. The declaration is ASCII in both encodings; a UTF-8 byte order
// mark before it is dropped.
class CDecodedDocument final : public IXmlSource {
public:
    // `encodingAt`: where the declaration's encoding name lies in `document`.
    CDecodedDocument(JapaneseEncoding encoding, std::string_view document, std::pair<std::size_t, std::size_t> encodingAt)
        : text(document.substr(document.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0)),
          encodingAt(encodingAt.first - (document.size() - text.size()), encodingAt.second), decoder(encoding, text)
    {
    }

    std::string_view Next() override
    {
        piece.clear();
        // The first piece holds the whole declaration.
        const std::size_t bytes = first ? std::max(kPiece, encodingAt.first + encodingAt.second) : kPiece;
        if (!decoder.DecodeNext(piece, bytes)) {
            exhausted = true;
            return {};
        }
        // Unless a byte of no character came before the name: that byte is then what is told.
        if (first && piece.size() >= encodingAt.first + encodingAt.second) piece.replace(encodingAt.first, encodingAt.second, "UTF-8");
        first = false;
        return piece;
    }

    // The text as far as the decoder came: where a byte of no character stopped it.
    std::string_view Text() const { return text; }
    const CJapaneseDecoder& Decoder() const { return decoder; }
    // True once the parser asked for more than there was: a fault it found before is the
    // markup's, not the end of what could be decoded.
    bool Exhausted() const { return exhausted; }

private:
    // Of the encoded text at a time: the parser's buffer stays of about this size.
    static constexpr std::size_t kPiece = 256 * 1024;

    std::string_view text;
    std::pair<std::size_t, std::size_t> encodingAt; // in `text`
    CJapaneseDecoder decoder;
    std::string piece;
    bool first = true;
    bool exhausted = false;
};

std::string LineText(int line) { return std::to_string(line) + " 行目: "; }

} // namespace

// The document as the readers give it to the parser: refused by its declared encoding when no
// parser reads it, or when one start tag holds more than kMaxXmlAttributes attributes; else
// decoded as it is parsed when it is Japanese. The bound on attributes is looked for here, in a
// pass over the bytes, because a parser takes in a whole tag before it reports the element:
// expat spends seconds and most of a gigabyte on a tag of millions of attributes. The bytes
// it looks for are ASCII and are never part of a Japanese character in either encoding, so
// the encoded bytes tell the same tag and line as the decoded text would.
std::optional<std::string> ParseMapDocument(IXmlParser& parser, std::string_view document, IXmlHandler& handler,
                                            const std::optional<std::string>& handlerProblem)
{
    const auto at = DeclaredEncodingAt(document);
    const auto known = [&] {
        if (!at) return kEncodings.begin();
        return std::ranges::find(kEncodings, std::string_view(AsciiLower(document.substr(at->first, at->second))),
                                 &EncodingName::name);
    }();
    if (known == kEncodings.end())
        return LineText(LineAt(document, at->first)) + "文字コード「" + std::string(document.substr(at->first, at->second)) +
               "」の XML は読めません (読めるのは UTF-8、UTF-16、Shift_JIS、EUC-JP です)";
    if (const auto tag = FindCrowdedTag(document)) return LineText(LineAt(document, *tag)) + XmlFaultText(XmlFault::tooManyAttributes);

    if (!at || known->decoder == Decoder::parser) {
        const XmlParseResult result = parser.Parse(document, handler);
        if (handlerProblem) return handlerProblem;
        if (!result.WellFormed()) return LineText(result.line) + XmlFaultText(result.fault);
        return std::nullopt;
    }
    // Problems in the order of the document: the content's, met before the decoder stopped; a
    // fault of the markup before it; then the undecodable byte, before which the parser saw the
    // document end. A parser that reads ahead (XmlLite) may have been given it all before it
    // met an earlier fault, which its line then tells.
    const JapaneseEncoding encoding = known->decoder == Decoder::cp932 ? JapaneseEncoding::cp932 : JapaneseEncoding::eucJp;
    CDecodedDocument decoded(encoding, document, *at);
    const XmlParseResult result = parser.Parse(decoded, handler);
    if (handlerProblem) return handlerProblem;
    if (decoded.Decoder().Failed()) {
        const std::size_t bad = decoded.Decoder().BadOffset();
        const int badLine = LineAt(decoded.Text(), bad);
        const bool endOfWhatCame = result.fault == XmlFault::endsEarly || result.fault == XmlFault::noElement;
        if (result.WellFormed() || (decoded.Exhausted() && (endOfWhatCame || result.line >= badLine)))
            return LineText(badLine) + (encoding == JapaneseEncoding::cp932 ? "Shift_JIS" : "EUC-JP") +
                   " として読めないバイトがあります (" + ByteText(static_cast<unsigned char>(decoded.Text()[bad])) + ")";
    }
    if (!result.WellFormed()) return LineText(result.line) + XmlFaultText(result.fault);
    return std::nullopt;
}

} // namespace tavrik
