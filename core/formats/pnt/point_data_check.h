#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <string>
#include <vector>

namespace tavrik {

// One thing wrong with a point data file.
struct PointDataProblem {
    int record;          // the record index, -1 for the file as a whole or its header
    std::string field;   // a fixed key: "size", "header", "flag", "unused", "name", "reserved",
                         // "checksum", "icon", "time", "date"
    std::size_t offset;  // of the first byte concerned: in the record, or in the file for record -1
    std::string message; // in words, naming record, field, offsets and values
};

// A record in use (its flag not 0), decoded.
struct PointRecordContent {
    int index = 0;
    std::uint32_t flag = 0;
    std::string nameBytes; // the name's two-byte units up to its 0 byte
    std::string name;      // UTF-8
    std::uint32_t coord1 = 0; // 1/2048 arc-second
    std::uint32_t coord2 = 0;
    int icon = 0;
    std::uint16_t voiceCode = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::uint32_t checksum = 0;
};

struct PointDataReport {
    std::vector<PointRecordContent> records;
    std::vector<PointDataProblem> problems; // none when the file is valid
    // What a valid file may hold but a device may not show: names with units outside JIS X
    // 0208 rows 1..84 (field "name"), one for each such record.
    std::vector<PointDataProblem> warnings;
};

// The problem of a file whose size is not that of a point data file.
PointDataProblem SizeProblem(std::uint64_t size);

// A cheap test of content: true when the bytes have the size of a point data file and start
// with its header text and that text's 0 byte, whatever their records hold.
bool LooksLikePointData(std::string_view bytes);

// Checks the bytes of a point data file: its size, the header, and for every record the flag
// (0: the whole record zero; 1: a filled record), the checksum, the fields that must be zero
// and the ranges of icon, date and time, and warns about names the device may not show. Any
// bytes at all may be given; a file of the wrong size is reported as such and not looked into
// further.
PointDataReport CheckPointData(std::span<const std::uint8_t> file);

} // namespace tavrik
