#pragma once

#include <string>

#include "core/points/point.h"
#include "core/text/device_name.h"

namespace tavrik {

// The name of a point as its point record will hold it, whatever its source:
// - a point data file's units (Point::jisName) written back unchanged, a C0 control or DEL
//   made 〓 (ReplaceHiddenUnits);
// - a memory point file's code page 932 name (Point::cp932Name): Cp932NameOnDevice;
// - any other name, the UTF-8 of a map file: Utf8NameOnDevice.
DeviceName RecordNameOf(const Point& point);

// The units of RecordNameOf only: what the device shows. Two points whose names the device
// shows alike have the same units.
std::string PointRecordName(const Point& point);

} // namespace tavrik
