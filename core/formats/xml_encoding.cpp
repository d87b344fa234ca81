#include "core/formats/xml_encoding.h"

#include <algorithm>
#include <array>

#include "core/formats/xml_events.h"
#include "core/text/japanese_decoding.h"
#include "core/text/utf8.h"
#include "platform/ascii_case.h"

namespace tavrik {

namespace {

struct XmlDocumentText {
    std::optional<std::string> decoded; // the UTF-8 document to parse instead, when decoded here
    std::optional<std::string> problem; // the message, with `line`, when the document is refused
    int line = 0;
};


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
// their '=' outside quoted values), skipping comments, CDATA sections, processing instructions
// and declarations; nothing when there is none. A document cut short ends the search: the
// parser reports it.
std::optional<std::size_t> FindCrowdedTag(std::string_view document)
{
    const auto skipTo = [&](std::size_t from, std::string_view end) {
        const std::size_t at = document.find(end, from);
        return at == std::string_view::npos ? at : at + end.size();
    };
    for (std::size_t k = document.find('<'); k != std::string_view::npos; k = document.find('<', k)) {
        const std::string_view rest = document.substr(k);
        if (rest.starts_with("<!--")) {
            k = skipTo(k + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            k = skipTo(k + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            k = skipTo(k + 2, "?>");
        } else if (rest.starts_with("<!") || rest.starts_with("</")) {
            k = skipTo(k + 2, ">");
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

XmlDocumentText DecodeDeclaredEncoding(std::string_view document)
{
    XmlDocumentText result;
    const auto at = DeclaredEncodingAt(document);
    if (!at) return result;
    const std::string_view declared = document.substr(at->first, at->second);
    const std::string name = AsciiLower(declared);
    const auto known = std::ranges::find(kEncodings, std::string_view(name), &EncodingName::name);
    if (known == kEncodings.end()) {
        result.line = LineAt(document, at->first);
        result.problem = "文字コード「" + std::string(declared) +
                         "」の XML は読めません (読めるのは UTF-8、UTF-16、Shift_JIS、EUC-JP です)";
        return result;
    }
    if (known->decoder == Decoder::parser) return result;

    // The declaration is ASCII in both encodings: decoded with the rest, then renamed. A UTF-8
    // byte order mark before it is dropped.
    const std::size_t mark = document.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
    const std::string_view text = document.substr(mark);
    DecodedText decoded = known->decoder == Decoder::cp932 ? DecodeCp932(text) : DecodeEucJp(text);
    if (!decoded.complete) {
        result.line = LineAt(text, decoded.badOffset);
        result.problem = std::string(known->decoder == Decoder::cp932 ? "Shift_JIS" : "EUC-JP") +
                         " として読めないバイトがあります (" +
                         ByteText(static_cast<unsigned char>(text[decoded.badOffset])) + ")";
        return result;
    }
    decoded.utf8.replace(at->first - mark, at->second, "UTF-8");
    result.decoded = std::move(decoded.utf8);
    return result;
}

// The document as the readers give it to the parser: decoded as above, and refused when one
// start tag holds more than kMaxXmlAttributes attributes. That bound is looked for here, in a
// pass over the bytes, because a parser takes in a whole tag before it reports the element:
// expat spends seconds and most of a gigabyte on a tag of millions of attributes.
XmlDocumentText PrepareXmlDocument(std::string_view document)
{
    XmlDocumentText result = DecodeDeclaredEncoding(document);
    if (result.problem) return result;
    const std::string_view text = result.decoded ? std::string_view(*result.decoded) : document;
    if (const auto tag = FindCrowdedTag(text)) {
        result.line = LineAt(text, *tag); // before the decoded text it looks into goes
        result.decoded.reset();
        result.problem = XmlFaultText(XmlFault::tooManyAttributes);
    }
    return result;
}

} // namespace

std::optional<std::string> ParseMapDocument(IXmlParser& parser, std::string_view document, IXmlHandler& handler,
                                            const std::optional<std::string>& handlerProblem)
{
    const XmlDocumentText text = PrepareXmlDocument(document);
    if (text.problem) return std::to_string(text.line) + " 行目: " + *text.problem;
    const XmlParseResult result = parser.Parse(text.decoded ? std::string_view(*text.decoded) : document, handler);
    if (handlerProblem) return handlerProblem;
    if (!result.WellFormed()) return std::to_string(result.line) + " 行目: " + XmlFaultText(result.fault);
    return std::nullopt;
}

} // namespace tavrik
