#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_context.h"
#include "cli/options.h"
#include "cli/point_files.h"
#include "core/formats/format_table.h"
#include "core/points/point.h"

namespace tavrik::cli {

// How list and inspect show what they read: as text, as JSON, or in a map format.
enum class OutputForm { text, json, map };

struct ListingOutput {
    OutputForm form = OutputForm::text;
    const FormatRow* mapFormat = nullptr; // of OutputForm::map: a row with a writer
    Datum datum = Datum::unknown; // what the file's coordinates are in, as --datum says
    std::string outputPath;       // -o; empty: standard output
    ZoneChoice zone;              // the zone of the file's times, for the map forms
};

// The flags of the map forms, "--gpx", "--kml", ..., joined by `separator`.
std::string MapFormFlags(std::string_view separator);

// The command line of list or inspect: the output form and the one file to read ("-" for
// standard input). Returns the exit status when the command ends here (a usage error
// reported, or the help printed), nothing when it goes on with `output` and `path` set.
std::optional<int> ReadListingCommand(Command command, const std::vector<std::string>& arguments,
                                      const CommandContext& context, std::string_view missingFileMessage,
                                      ListingOutput& output, std::string& path);

// Writes the list in the chosen form to standard output or the -o file. Errors of the map
// writers (points left out) go to the error stream, each naming the file. Returns the exit
// status: kExitFailure when a point was left out or the output could not be written.
int WriteListing(const PointList& list, const std::string& path, const ListingOutput& output, CommandContext& context);

} // namespace tavrik::cli
