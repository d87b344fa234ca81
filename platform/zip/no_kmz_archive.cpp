#include "platform/zip/kmz_archive.h"

namespace tavrik {

bool ReadsKmz() { return false; }

KmzContent ExtractKmlFromKmz(std::string_view, std::size_t)
{
    KmzContent content;
    content.problem = "この版の Tavrik は KMZ を読めません。展開して中の .kml を指定してください";
    return content;
}

} // namespace tavrik
