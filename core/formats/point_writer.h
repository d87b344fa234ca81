#pragma once

#include <string>
#include <vector>

#include "core/points/point.h"

namespace tavrik {

// A warning or an error of a writer about one point of the list it wrote.
struct PointNote {
    std::size_t point = 0; // its index in the list
    std::string text;      // as in the warnings or errors
    bool error = false;
    bool summarized = false; // a warning told with others of its kind in one of `summaries`
};

struct WriteResult {
    std::string bytes;
    std::vector<std::string> warnings; // written, but not quite as given (a name cut or replaced)
    std::vector<std::string> errors;   // points that could not be written; each names its point
    std::vector<PointNote> notes;      // each of the point data file's warnings and errors by its point
    // The warnings of many points told once (also in `warnings`), each by the first point it is about.
    std::vector<PointNote> summaries;
};

// Writes a list of points as one file's bytes.
class IPointWriter {
public:
    virtual ~IPointWriter() = default;
    virtual WriteResult Write(const PointList& list) = 0;
};

} // namespace tavrik
