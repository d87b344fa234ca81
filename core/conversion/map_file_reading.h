#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/formats/format_table.h"
#include "core/points/point.h"
#include "platform/message_sink.h"

namespace tavrik {

// Reading one input file into points, as `tavrik-cli` and the window's dialog for map files
// both do it: the format by the extension (and by the content for a shared one), the whole
// file as one image under a size cap, the KML inside a KMZ. The messages go to a sink that
// names the file itself (each text is about the file being read, without its path).

// Far above any point file (a point data file is 64048 bytes, 250 points of GPX some 60 KB),
// low enough that a wrong file given by mistake does not exhaust memory.
inline constexpr std::uint64_t kMaxInputSize = 64ull * 1024 * 1024;

// The whole content of a regular file, read as one consistent image; nothing when it cannot be
// read or kept changing (the message has been shown). Read errors raise CFileException.
std::optional<std::string> ReadWholeFile(const std::string& path, IMessageSink& sink);

// The format a file is read in.
struct InputFormat {
    FormatMatch format;               // no row: of no format in the table
    std::optional<std::string> bytes; // read already to test the content of a shared extension
    // A file under a shared extension whose content is of none of its formats: why, when the
    // formats can tell (SharedExtensionMismatch).
    std::optional<std::string> mismatch;
};

// The format of the file at `path`: by its extension, or, for an extension other kinds of file
// share (".json", ".txt"), by its content, which is then kept. A file of such a name that cannot
// be read, or holds no such content, is of no format, as any other name: the caller's own
// messages for those apply, or the `mismatch` that says why. Nothing is shown.
InputFormat FormatOfInput(const std::string& path);

// FormatOfInput as the window takes a file: besides, a file named as a point data file whose
// content is not one (neither of its size nor with its header) but a map file (a GPX saved as
// ".PNT") is of that map format, by FormatOfMapContent, with its bytes kept.
InputFormat MapFormatOfInput(const std::string& path);

// A file's points as read, or why there are none.
struct FormatReading {
    std::optional<PointList> list;      // nothing: not read
    std::optional<ReadFailure> failure; // the reader refused the content: for the caller to word
};

// The points of a file of a format with a reader (`input` as FormatOfInput gave it), the
// readers told the file's base name when `settings` do not name it, the list kept as the
// settings' keeping says (FinishKeeping). The reader's warnings stay
// in the list's `warnings`. No list when the file could not be read (the message has been
// shown) or the reader refused its content (`failure`, shown by the caller in its own words).
FormatReading ReadFormatPoints(const std::string& path, InputFormat& input, const FormatSettings& settings,
                               IMessageSink& sink);

} // namespace tavrik
