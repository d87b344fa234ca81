/*
 * Looks up the format's function for listing name fields and calls it; a format without one and a
 * failed listing both give an empty vector.
 */
#include "core/conversion/name_fields_of.h"

#include "core/formats/format_table.h"

namespace tavrik {

std::vector<std::string> NameFieldsOf(PointFormat format, std::string_view bytes, const PointReadOptions& options)
{
    const NameFieldLister lister = FormatRowOf(format).nameFields;
    std::optional<std::vector<std::string>> fields;
    if (lister) fields = lister(bytes, options);
    return fields ? std::move(*fields) : std::vector<std::string>{};
}

} // namespace tavrik
