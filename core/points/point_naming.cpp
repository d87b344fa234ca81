/*
 * Names a point without a name after its file and number, with a fixed word for an empty file
 * name, and words the warning about such points.
 */
#include "core/points/point_naming.h"

namespace tavrik {

std::string UnnamedPointName(std::string_view fileName, std::size_t number)
{
    return std::string(fileName.empty() ? kUnnamedFileName : fileName) + " " + std::to_string(number);
}

PointFileProblem UnnamedPointsWarning(std::size_t count, std::string_view firstName)
{
    return {-1, "name", 0,
            "名前のない地点が " + std::to_string(count) + " 個あります。「" + std::string(firstName) +
                "」のように、ファイルの名前と番号を名前にします"};
}

} // namespace tavrik
