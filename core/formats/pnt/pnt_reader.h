#pragma once

#include <cstdint>
#include <span>

#include "core/formats/point_reader.h"

namespace tavrik {

// Every record in use of a point data file's bytes, with the problems its check finds (a file
// of the wrong size is only reported as such). Never fails: inspect shows what it can.
PointList ReadPointDataPoints(std::span<const std::uint8_t> file);

// A point data file as the input of a conversion: refused, with the first problem the check
// finds, unless the file is valid.
class CPntReader final : public IPointReader {
public:
    std::optional<ReadFailure> Read(std::string_view bytes, PointList& list) override;
};

} // namespace tavrik
