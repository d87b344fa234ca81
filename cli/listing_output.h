#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_context.h"
#include "cli/options.h"

namespace tavrik::cli {

// How list and inspect show what they read.
enum class OutputForm { text, json, gpx };

// The datum a file's coordinates are in. Never guessed: --gpx needs it named.
enum class GeodeticDatum {
    tokyo, // Tokyo datum (Bessel 1841), as older Japanese navigation units store them
    wgs84,
};

struct ListingOutput {
    OutputForm form = OutputForm::text;
    GeodeticDatum datum = GeodeticDatum::wgs84; // for OutputForm::gpx
    std::string outputPath;                     // for OutputForm::gpx; empty: standard output
};

// Reads --json, --gpx, --datum and -o; the usage message when they do not go together:
// --gpx without --datum or with a datum other than tokyo and wgs84 (in any letter case),
// --datum without --gpx, -o without --gpx other than "-o -" (standard output, which every
// form takes), an empty -o, or --json with --gpx.
std::optional<std::string> ReadListingOutput(const ParsedArguments& parsed, ListingOutput& output);

// The command line of list and inspect: the output form and the one file to read ("-" for
// standard input). Returns the
// exit status when the command ends here (a usage error reported, or the help printed), nothing
// when it goes on with `output` and `path` set.
std::optional<int> ReadListingCommand(const std::vector<std::string>& arguments, const CommandContext& context,
                                      std::string_view missingFileMessage, ListingOutput& output, std::string& path);

} // namespace tavrik::cli
