#pragma once

#include <string>
#include <vector>

#include "core/points/point.h"

namespace tavrik {

struct WriteResult {
    std::string bytes;
    std::vector<std::string> warnings; // written, but not quite as given (a name cut or replaced)
    std::vector<std::string> errors;   // points that could not be written; each names its point
};

// Writes a list of points as one file's bytes.
class IPointWriter {
public:
    virtual ~IPointWriter() = default;
    virtual WriteResult Write(const PointList& list) = 0;
};

} // namespace tavrik
