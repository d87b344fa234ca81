#pragma once

#include "core/formats/mem/mem_point_file.h"
#include "core/points/point.h"

namespace tavrik {

// The points in use of a loaded memory point file: its leading run of used records, as the
// conversion takes them; the records in use after the first unused one are named in
// `ignoredRecords`.
PointList ReadMemPoints(const CMemPointFile& file);

} // namespace tavrik
