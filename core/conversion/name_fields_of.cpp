/*
 * Finds the field names that an input's content offers: column names for CSV and TSV, property
 * keys for GeoJSON.
 */
#include "core/conversion/name_fields_of.h"

#include "core/formats/csv/csv_reader.h"
#include "core/formats/geojson/geojson_reader.h"

namespace tavrik {

std::vector<std::string> NameFieldsOf(PointFormat format, std::string_view bytes, const PointReadOptions& options)
{
    std::optional<std::vector<std::string>> fields;
    switch (format) {
    case PointFormat::csv:
    case PointFormat::tsv: fields = CsvColumnNames(bytes, options.encoding); break;
    case PointFormat::geojson: fields = GeoJsonPropertyKeys(bytes); break;
    default: break;
    }
    // A format without fields and content that gave no list both end as an empty vector.
    return fields ? std::move(*fields) : std::vector<std::string>{};
}

} // namespace tavrik
