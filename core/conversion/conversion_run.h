#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/file.h"

namespace tavrik {

class CMemPointFile;
class CPointDataFile;

// Fills a point record for every point in use of `reader` (at most 100) into the writer's
// image, as InitImage left it: memory record i becomes point record i, as FillMemPointRecord
// makes it (the conversion tavrik-cli makes of the same point).
void FillPointRecords(const CMemPointFile& reader, CPointDataFile& writer, int iconNumber, std::uint16_t voiceCode);

// Fills a point record for every point in use of `reader` (the writer's image freshly made by
// InitImage) and writes the image to `outputPath`. 0 when written, -1 when the output could
// not be opened or is the file the reader loaded or one of `otherInputs` (the other input files
// of the same command), through whatever path, link or hard link (the writer has shown why).
int ConvertPoints(const CMemPointFile& reader, CPointDataFile& writer, int iconNumber,
                  std::uint16_t voiceCode, const std::string& outputPath,
                  std::span<const FileIdentity> otherInputs = {});

} // namespace tavrik
