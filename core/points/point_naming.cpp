/*
 * Builds numbered point names that fit the device's name field, and the warning that quotes the
 * first of them.
 */
#include "core/points/point_naming.h"

#include <algorithm>

#include "core/text/device_name.h"

namespace tavrik {

std::string NumberedName(std::string_view base, std::size_t number)
{
    const std::string suffix = " " + std::to_string(number); // ASCII: one unit a character
    // The suffix's units are set aside before the base is cut: " 12" leaves it kNameFieldUnits -
    // 3. The min keeps the unsigned subtraction from wrapping.
    const DeviceName shown = Utf8NameOnDevice(base, kNameFieldUnits - std::min(suffix.size(), kNameFieldUnits));
    if (shown.units.empty() && !shown.cut) return std::string(kUnnamedFileName) + suffix;
    return std::string(base.substr(0, shown.keptBytes)) + suffix;
}

std::string UnnamedPointName(std::string_view fileName, std::size_t number) { return NumberedName(fileName, number); }

PointFileProblem UnnamedPointsWarning(std::size_t count, std::string_view firstName)
{
    return {-1, "name", 0,
            "名前のない地点が " + std::to_string(count) + " 個あります。「" + std::string(firstName) +
                "」のように、ファイルの名前と番号を名前にします"};
}

} // namespace tavrik
