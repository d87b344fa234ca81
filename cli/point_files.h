#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command_context.h"
#include "core/formats/point_reader.h"
#include "core/formats/format_table.h"
#include "core/points/point.h"
#include "core/points/point_time.h"
#include "platform/file.h"

namespace tavrik::cli {

// Far above any point file (a point data file is 64048 bytes, 250 points of GPX some 60 KB),
// low enough that a wrong file given by mistake does not exhaust memory.
inline constexpr std::uint64_t kMaxInputSize = 64ull * 1024 * 1024;

// "ファイルが大きすぎます (N バイト、上限 64 MiB)": an input over kMaxInputSize.
std::string InputTooLargeText(std::uint64_t length);

// How a map format's points are read.
struct ReadSettings {
    const ITimeZone* zone = nullptr;
    bool allPoints = false; // GPX: <rtept> and <trkpt> beside <wpt>
    PointReadOptions reading; // encoding, names, points kept whole; the file's name is set for each file
    int warnings = 0;       // counts the warnings given while reading
};

// The format of an input: by its extension, or, for an extension other kinds of file share,
// by its content, which is then left in `bytes`. No row for any other file.
FormatMatch FormatOfInput(const std::string& path, std::optional<std::string>& bytes);

// Reads the points of one input of any format in the format table, known by its extension;
// a file of any other name is read as a memory point file. The reader's warnings are shown. Nothing when it could not be read or its content
// is wrong; the message, naming the file and the line or element, has been shown.
std::optional<PointList> ReadPointsFile(const std::string& path, ReadSettings& settings, CommandContext& context);

// The whole content of a regular file, read as one consistent image; nothing when it cannot be
// read or kept changing (the message has been shown). Read errors raise CFileException.
std::optional<std::string> ReadWholeFile(const std::string& path, CommandContext& context);

// Writes bytes to `path` through CSafeFileWriter (a pipe directly), or to standard output when
// `path` is empty. Refuses a target that is the file `input` (checked on the file opened and
// locked for the replacement). False when they could not be written (a message naming the file
// has been shown).
bool WriteOutput(const std::string& path, std::string_view bytes, const std::optional<FileIdentity>& input,
                 CommandContext& context);

// The zone that --time-zone names (±HH:MM), or the zone the command runs in; the usage message
// when the value is not an offset.
struct ZoneChoice {
    std::optional<int> fixedOffset;
};
std::optional<std::string> ReadTimeZoneOption(const std::optional<std::string>& value, ZoneChoice& choice);

} // namespace tavrik::cli
