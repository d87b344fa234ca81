/*
 * KMZ support for a build that cannot unpack archives: extraction ignores its input and returns
 * only a problem text.
 */
#include "platform/zip/kmz_archive.h"

#include "core/formats/format_table.h"

namespace tavrik {

bool ReadsKmz() { return false; }

KmzContent ExtractKmlFromKmz(std::string_view, std::size_t)
{
    // `kml` stays unset, which marks the refusal.
    KmzContent content;
    content.problem = "この版の Tavrik は KMZ を読めません。展開して中の " + std::string(MainExtension(PointFormat::kml)) +
                      " を指定してください";
    return content;
}

} // namespace tavrik
