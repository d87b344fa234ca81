#pragma once

#include <cstdint>
#include <string>

namespace tavrik {

class CMemPointFile;
class CPointDataFile;

// Fills a point record for every point in use of `reader` (the writer's image freshly made by
// InitImage) and writes the image to `outputPath`. 0 when written, -1 when the output could
// not be opened (the writer has shown why).
int ConvertPoints(const CMemPointFile& reader, CPointDataFile& writer, int iconNumber,
                  std::uint16_t voiceCode, const std::string& outputPath);

} // namespace tavrik
