#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fault/child_process.h"
#include "tests/fault/fault_fixtures.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {

using Bytes = std::vector<std::uint8_t>;

// The real tavrik-cli, run as a child process in a fresh folder.
class CliFaultTest : public ::testing::Test {
protected:
    // Runs tavrik-cli with these arguments. A sanitizer report or a crash in it fails the test.
    ChildResult Cli(const std::vector<std::string>& arguments, const ChildOptions& options = {});

    // `tavrik-cli inspect` finds the point data file at `path` valid.
    bool Inspects(const std::string& path);

    // A memory point file of `points` at `name` in the test folder; its path.
    std::string WriteMem(const std::string& name, const std::vector<MemPoint>& points);

    // What converting `points` gives, made once in a folder of its own.
    Bytes Reference(const std::vector<MemPoint>& points);

    // A message of the core about the file `path` as tavrik-cli prints it: one line, prefixed
    // with its name and the file's.
    static std::string CliLine(const std::string& path, const std::string& message);
    // The line tavrik-cli adds for an input it could not convert.
    static std::string NotConvertedLine(const std::string& input);

    static const std::string& CliPath();

    CTempDir dir;
};

} // namespace tavrik::testing
