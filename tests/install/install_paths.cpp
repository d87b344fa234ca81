/*
 * Lists the paths an installation holds under its prefix, and has readelf tell whether a program
 * was stripped. The package tests build their expected contents from the list.
 */
#include "tests/install/install_paths.h"

#include <gtest/gtest.h>

#include "tests/support/command_output.h"

namespace tavrik::testing {

std::vector<std::string> InstalledFiles()
{
    std::vector<std::string> files = kInstalledPrograms;
    // Each path stands here once: the package test compares the list's length with the number of
    // files unpacked.
    for (const char* f : {"share/man/man1/tavrik-cli.1.gz", "share/man/man1/tavrik.1.gz",
                          "share/man/ja/man1/tavrik-cli.1.gz", "share/man/ja/man1/tavrik.1.gz",
                          "share/bash-completion/completions/tavrik-cli",
                          "share/applications/tavrik.desktop", "share/mime/packages/tavrik.xml",
                          "share/metainfo/org.tavrik.tavrik.metainfo.xml",
                          "share/icons/hicolor/scalable/apps/tavrik.svg",
                          "share/doc/tavrik/README.md", "share/doc/tavrik/examples/make-sample.py"})
        files.emplace_back(f);
    // Size 32 gives share/icons/hicolor/32x32/apps/tavrik.png, though the source tree keeps that
    // icon as res/tavrik.png.
    for (int size : {16, 32, 48, 64, 128, 256})
        files.push_back("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                        "/apps/tavrik.png");
    return files;
}

bool IsStripped(const std::string& path)
{
    const CommandResult sections = RunCommand("readelf -S --wide " + ShellQuote(path));
    EXPECT_EQ(sections.exitCode, 0) << "readelf failed on " << path;
    // A failed readelf gives false besides the test failure, so missing output never passes for
    // stripped; .dynsym does not match.
    return sections.exitCode == 0 && sections.output.find(".symtab") == std::string::npos &&
           sections.output.find(".debug_") == std::string::npos;
}

} // namespace tavrik::testing
