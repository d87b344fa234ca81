#pragma once

#include <string>
#include <string_view>

#include "platform/path_split.h"
#include "platform/window/win_app.h"

namespace tavrik {

// The first token of a command line or a dropped path: the delimiters are the double quote
// mark, comma, tab and newline; leading delimiters are skipped, the token runs up to the next
// one. Empty when the text holds no token. Texts of any length are taken whole.
std::string FirstToken(std::string_view text);

// True when the path's extension (from its last period after the last separator) equals
// `extension` ("." included) with ASCII letters compared without regard to case.
bool HasExtension(std::string_view path, std::string_view extension, CodePage codePage = kPlatformCodePage);

// The input path a command line or a dropped path gives. The platform hands both over as whole
// paths, which may hold a comma or a quote mark: a text that names an existing file is that
// file; any other text gives its first token.
std::string InputPathOf(const std::string& text);

// The input path of the program's command line: the one file given whole after the one-file
// switch (an association's registered command), else InputPathOf the command line.
std::string InputPathOfCommandLine(const CWinApp& app);

struct DerivedPaths {
    std::string outputPath; // drive, directory and base name of the input, then the point data file's extension
    std::string folder;     // drive and directory of the input, ending in a separator or empty
};

// The output path and the folder of the file dialogs that an input path gives.
DerivedPaths DeriveOutputPath(std::string_view inputPath, CodePage codePage = kPlatformCodePage);

// Drive and directory of a path.
std::string FolderOf(std::string_view path, CodePage codePage = kPlatformCodePage);

} // namespace tavrik
