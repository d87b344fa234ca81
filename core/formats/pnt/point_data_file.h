#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/message_sink.h"

namespace tavrik {

// Point data file layout: a 48-byte header, then 250 records of 256 bytes.
inline constexpr std::size_t kPntFileSize = 64048;
inline constexpr std::string_view kPntHeaderText = "Dazidur Point Data Format"; // then a 0 byte
inline constexpr std::size_t kPntHeaderSize = 48;
inline constexpr std::size_t kPntRecordSize = 256;
inline constexpr int kPntRecordCount = 250;
// Within a record.
inline constexpr std::size_t kPntFlagOffset = 0;
inline constexpr std::size_t kPntCoord1Offset = 4;
inline constexpr std::size_t kPntCoord2Offset = 8;
inline constexpr std::size_t kPntNameOffset = 12;
inline constexpr std::size_t kPntNameSize = 40;
inline constexpr std::size_t kPntIconOffset = 149;
inline constexpr std::size_t kPntVoiceOffset = 150;
inline constexpr std::size_t kPntTimeOffset = 152; // hour, minute, second
inline constexpr std::size_t kPntDateOffset = 155; // year - 2000, month, day
inline constexpr std::size_t kPntChecksumOffset = 160;
// The checksum adds the 39 big-endian words at offsets 4, 8, ..., 156.
inline constexpr std::size_t kPntChecksumFirstWord = 4;
inline constexpr int kPntChecksumWordCount = 39;
inline constexpr std::uint16_t kPntDefaultVoiceCode = 0x8400;
// The year byte counts from this year: a record holds the years 2000..2255.
inline constexpr int kPntFirstYear = 2000;
inline constexpr int kPntLastYear = kPntFirstYear + 255;

// A date and a time packed as SetDate and SetTime take them: one byte per part, the year's
// counted from kPntFirstYear.
constexpr std::uint32_t PackPntDate(int year, int month, int day)
{
    return static_cast<std::uint32_t>((year - kPntFirstYear) * 65536 + month * 256 + day);
}
constexpr std::uint32_t PackPntTime(int hour, int minute, int second)
{
    return static_cast<std::uint32_t>(hour * 65536 + minute * 256 + second);
}

// The output of a conversion: a point data file (".PNT") built as one image in memory.
class CPointDataFile {
public:
    CPointDataFile(IMessageSink& sink, IClock& clock);

    void InitImage();

    void InitRecord(int i);
    void SetRecordFlag(int i);
    // Stores the name in the device's code, cut to the field; true when it had to be cut.
    bool StoreName(int i, std::string_view text);
    // The name field as a point record holds it: two-byte units, at most the field's size.
    void StoreNameUnits(int i, std::string_view units);
    void SetIcon(int i, int n);
    void SetIconText(int i, std::string_view text);
    void SetVoice(int i, std::uint16_t code);
    void SetTime(int i, std::uint32_t t); // PackPntTime
    void SetDate(int i, std::uint32_t d); // PackPntDate
    void SetCoord1(int i, std::string_view dmsText);
    void SetCoord2(int i, std::string_view dmsText);
    // A coordinate as its count of 1/2048 arc-second.
    void SetCoord1Count(int i, std::uint32_t count);
    void SetCoord2Count(int i, std::uint32_t count);
    void SealRecord(int i);
    std::uint32_t RecordChecksum(int i) const;

    // 0 when the image was written, -1 when the file failed to open or is one of `inputs`,
    // the files the output must never replace (its message has been shown). The check is made
    // on the file opened and locked for the replacement, so no link or rename can slip past it.
    // Write errors raise CFileException; the previous file then stays as it was.
    int SaveImage(const std::string& path, std::span<const FileIdentity> inputs = {});

    const std::array<std::uint8_t, kPntFileSize>& Image() const { return image; }

private:
    std::uint8_t* Record(int i);
    const std::uint8_t* Record(int i) const;

    IMessageSink& sink;
    IClock& clock;
    std::array<std::uint8_t, kPntFileSize> image{};
};

// The checksum of a 256-byte point record (shared with the file check of the command-line tool).
std::uint32_t PointRecordChecksum(const std::uint8_t* record);

} // namespace tavrik
