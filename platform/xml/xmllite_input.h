#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/formats/xml_events.h"

namespace tavrik {

// The document as the XmlLite parser is given it, made of the pieces of a source as it reads.

// True when the document is UTF-8: no byte order mark of UTF-16 and an XML declaration, if
// any, that names UTF-8 or no encoding.
bool DeclaresUtf8(std::string_view document);

// A whole document as pieces of a bounded size, so that what is made of them piece by piece
// (the references below) is never whole as well.
class CSlicedDocument final : public IXmlSource {
public:
    explicit CSlicedDocument(std::string_view document) : rest(document) {}
    std::string_view Next() override;

private:
    std::string_view rest;
};

// A source whose first piece is looked at before the parse and then given again.
class CFirstPieceAgain final : public IXmlSource {
public:
    explicit CFirstPieceAgain(IXmlSource& source) : source(source), first(source.Next()) {}
    std::string_view First() const { return first; }
    std::string_view Next() override;

private:
    IXmlSource& source;
    std::string_view first;
    bool given = false;
};

// A UTF-8 document with every character of the basic plane beyond ASCII in text, attribute
// values and CDATA written as a character reference, which reads back as the same character,
// made as the parser reads it; lines stay where they were. XmlLite is given this because the
// one Wine has decodes a character that straddles two of its internal reads as U+FFFD. Names,
// comments and processing instructions keep their bytes (they carry no point data).
//
// It checks on the way what Wine's XmlLite lets through, so that both systems refuse the same
// documents: a control character XML does not allow, a byte of no UTF-8, a reference to an
// entity XML does not define (there is no document type to define one) or to no character.
// The document ends before the first of them, which Fault() then tells with its line.
class CCheckedUtf8Document final : public IXmlSource {
public:
    explicit CCheckedUtf8Document(IXmlSource& source) : source(source) {}
    std::string_view Next() override;

    struct Found {
        XmlFault fault;
        int line;
    };
    const std::optional<Found>& Fault() const { return fault; }

private:
    // The longest run of bytes a step looks at: a character reference with its zeros.
    static constexpr std::size_t kLookahead = 64;
    static constexpr std::size_t kOut = 64 * 1024;

    bool Fill();
    bool Step();
    bool TakeReference(std::string_view rest);
    bool Refuse(XmlFault found);

    enum class Place { text, markup, value, cdata, comment, instruction };

    IXmlSource& source;
    std::string buffer; // what the source gave and is not yet taken, from `at`
    std::size_t at = 0;
    bool ended = false;
    bool first = true;
    Place place = Place::text;
    char quote = 0;
    int line = 1;
    std::optional<Found> fault;
    std::string out;
};

} // namespace tavrik
