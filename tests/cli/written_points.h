#pragma once

// A test's input files written in a temporary folder, and the points of the point data files
// tavrik-cli wrote there, read back.
#include <string>
#include <vector>

#include "core/formats/pnt/pnt_reader.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {

inline void WriteText(const CTempDir& dir, const std::string& name, const std::string& text)
{
    WriteFileBytes(dir.File(name), std::vector<std::uint8_t>(text.begin(), text.end()));
}

inline PointList WrittenPoints(const CTempDir& dir, const std::string& name)
{
    return ReadPointDataPoints(ReadFileBytes(dir.File(name)));
}

inline std::vector<std::string> WrittenNames(const CTempDir& dir, const std::string& name)
{
    std::vector<std::string> names;
    for (const Point& p : WrittenPoints(dir, name).points) names.push_back(p.name);
    return names;
}

} // namespace tavrik::testing
