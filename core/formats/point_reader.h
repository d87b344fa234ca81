#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/formats/point_keeping.h"
#include "core/points/point.h"
#include "core/text/text_encoding.h"

namespace tavrik {

// What the readers of map files are told besides the bytes: the encoding and the names of
// tables and documents (CSV, GeoJSON), and the points to keep (GPX, CSV).
struct PointReadOptions {
    TextEncoding encoding = TextEncoding::automatic; // of a CSV's text; automatic: by its bytes
    // The one field names come from, by its exact name (a CSV column, a GeoJSON property with
    // "a.b" for a nested one); empty: the first of kNameFields there and not empty.
    std::string nameField;
    std::string fileName; // the file's base name, which points without a name are named after
    // Which points are kept whole; the others are only counted (see CPointKeeper), so that a
    // file of millions of points needs no memory for them.
    PointKeeping keeping;
};

// The refusals of a reader that a front end can add its own way out to, by the means it offers
// (an option, a control); every other refusal is told by its text alone.
enum class ReadFailureKind {
    content,          // the text says it all
    nulInField,       // a NUL in a table's field of bytes: a UTF-16 table without a byte-order mark
    unknownEncoding,  // a table's bytes are neither UTF-8 nor code page 932: its encoding can be named
    missingNameField, // the name field asked for is none of the file's fields
};

// What the fields a name may come from are in a file, for the words of a missingNameField
// refusal: a table's columns, a document's properties, the tags of a map's elements.
enum class NameFieldPlace { column, property, tag };

// Why a reader refused a file's content: what is wrong and where, in words of no front end.
// A text alone converts to a failure of kind `content`.
struct ReadFailure {
    ReadFailure() = default;
    ReadFailure(std::string text) : text(std::move(text)) {}
    ReadFailure(const char* text) : text(text) {}

    ReadFailureKind kind = ReadFailureKind::content;
    std::string text;
    int line = 0;        // the line concerned, for the kinds other than `content`; 0: the whole file
    std::string field;   // missingNameField: the field asked for
    std::string columns; // missingNameField: the file's fields, listed as the text lists them
    NameFieldPlace place = NameFieldPlace::column; // missingNameField: what the fields are

    bool operator==(const ReadFailure&) const = default;
};

// Reads the points of one file's bytes into a list. Returns why when the content is wrong,
// naming the line or element; the list is then to be discarded.
class IPointReader {
public:
    virtual ~IPointReader() = default;
    virtual std::optional<ReadFailure> Read(std::string_view bytes, PointList& list) = 0;
};

} // namespace tavrik
