/*
 * Carries the points of a loaded memory point file into a point data writer's image, record by
 * record, and can then save that image under a path that must not be one of its inputs.
 */
#include "core/conversion/conversion_run.h"

#include <algorithm>
#include <vector>

#include "core/formats/mem/mem_point_file.h"
#include "core/formats/pnt/mem_point_record.h"
#include "core/formats/pnt/point_data_file.h"

namespace tavrik {

void FillPointRecords(const CMemPointFile& reader, CPointDataFile& writer, int iconNumber, std::uint16_t voiceCode)
{
    // Points past kMemRecordCount are not converted.
    const int count = std::min(reader.GetCount(), kMemRecordCount);
    // The window shows no warning of its own: the hidden characters made 〓 go unsaid.
    for (int i = 0; i < count; ++i)
        FillMemPointRecord(writer, i, {reader.GetNameText(i), reader.GetCoord1Text(i), reader.GetCoord2Text(i)},
                           iconNumber, voiceCode);
}

int ConvertPoints(const CMemPointFile& reader, CPointDataFile& writer, int iconNumber, std::uint16_t voiceCode,
                  const std::string& outputPath, std::span<const FileIdentity> otherInputs)
{
    FillPointRecords(reader, writer, iconNumber, voiceCode);
    std::vector<FileIdentity> inputs(otherInputs.begin(), otherInputs.end());
    // LoadedFile may hold nothing, so the reader's own identity joins the list only when there is
    // one.
    if (reader.LoadedFile()) inputs.push_back(*reader.LoadedFile());
    return writer.SaveImage(outputPath, inputs);
}

} // namespace tavrik
