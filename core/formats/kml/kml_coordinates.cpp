/*
 * Shows a tuple as text, without a comma when single.
 */
#include "core/formats/kml/kml_coordinates.h"

namespace tavrik {

std::string CCoordinateTuples::Tuple::Text() const
{
    return count < 2 ? parts[0] : parts[0] + "," + parts[1];
}

} // namespace tavrik
