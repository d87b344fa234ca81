#pragma once

#include <string>
#include <vector>

namespace tavrik::testing {

// Where the build under test keeps what the install tests look at (set by tests/install).
inline const std::string kTavrikCliPath = TAVRIK_CLI_PATH;
inline const std::string kTavrikPath = TAVRIK_GUI_PATH;
inline const std::string kSourceDir = TAVRIK_SOURCE_DIR;
inline const std::string kBuildDir = TAVRIK_BUILD_DIR;
inline const std::string kManPageDir = TAVRIK_MAN_PAGE_DIR; // the built pages, *.1.gz and ja/*.1.gz
inline const std::string kCMakeCommand = TAVRIK_CMAKE_COMMAND;
inline const std::string kVersion = TAVRIK_VERSION;

// The files an installation holds, relative to its prefix.
std::vector<std::string> InstalledFiles();

// The two programs, relative to the prefix.
inline const std::vector<std::string> kInstalledPrograms = {"bin/tavrik", "bin/tavrik-cli"};

// True when the ELF file has neither a symbol table nor debugging sections (readelf).
bool IsStripped(const std::string& path);

} // namespace tavrik::testing
