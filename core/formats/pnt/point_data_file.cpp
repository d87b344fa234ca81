/*
 * Builds a point data file as one zero-filled image and writes it out whole. InitImage comes
 * first, since it clears any records; InitRecord then prepares a record, the setters overwrite its
 * fields in place, and SealRecord comes last, because its checksum covers what they wrote. Records
 * left alone stay zero, which is what marks them unused. SaveImage writes the image as it stands,
 * without sealing.
 */
#include "core/formats/pnt/point_data_file.h"

#include <algorithm>

#include "core/formats/big_endian.h"
#include "core/geo/dms_text.h"
#include "core/files/output_file.h"
#include "core/text/leading_number.h"
#include "core/text/name_transcoding.h"
#include "core/text/sjis.h"
#include "platform/file.h"

namespace tavrik {

namespace {

constexpr std::uint32_t kRecordFlagWritten = 1;
constexpr std::string_view kFreshIconText = "1";

} // namespace

// Covers offsets 4..159: the last word, k = 38, starts at 4 + 4 * 38 = 156. The checksum field at
// 160 is outside, so sealing an unchanged record again gives the same value.
std::uint32_t PointRecordChecksum(const std::uint8_t* record)
{
    std::uint32_t sum = 0; // modulo 2^32: a carry out of the top bit is dropped
    for (int k = 0; k < kPntChecksumWordCount; ++k) sum += LoadBigEndian32(record + kPntChecksumFirstWord + 4 * k);
    return sum;
}

CPointDataFile::CPointDataFile(IMessageSink& sink, IClock& clock) : sink(sink), clock(clock) {}

// `i` isn't checked; it must be 0..249.
std::uint8_t* CPointDataFile::Record(int i) { return image.data() + kPntHeaderSize + i * kPntRecordSize; }

const std::uint8_t* CPointDataFile::Record(int i) const
{
    return image.data() + kPntHeaderSize + i * kPntRecordSize;
}

void CPointDataFile::InitImage()
{
    image.fill(0);
    std::copy(kPntHeaderText.begin(), kPntHeaderText.end(), image.begin()); // its 0 byte is already there
}

// Leaves the coordinates and the name zero and the record unsealed.
void CPointDataFile::InitRecord(int i)
{
    std::fill_n(Record(i), kPntRecordSize, std::uint8_t{0});
    SetRecordFlag(i);
    SetVoice(i, kPntDefaultVoiceCode);
    SetIconText(i, kFreshIconText);
    // Date and time from a single reading, so that a record prepared at midnight never pairs
    // one day's date with the next day's time.
    const LocalTime now = clock.Now();
    SetDate(i, PackPntDate(now.year, now.month, now.day));
    SetTime(i, PackPntTime(now.hour, now.minute, now.second));
}

void CPointDataFile::SetRecordFlag(int i) { StoreBigEndian32(Record(i) + kPntFlagOffset, kRecordFlagWritten); }

bool CPointDataFile::StoreName(int i, std::string_view text)
{
    std::string encoded = EncodeNameJis(text);
    const bool cut = encoded.size() > kPntNameSize;
    // Exactly 40 bytes fit uncut and then leave no terminating 0. In a longer name, a lead byte at
    // index 39 would lose its second byte, so 39 bytes are kept and the field's last byte stays 0.
    if (cut) {
        // Cut to the field, never through the middle of a character.
        encoded.resize(IsCp932LeadAt(encoded, kPntNameSize - 1) ? kPntNameSize - 1 : kPntNameSize);
    }
    std::uint8_t* field = Record(i) + kPntNameOffset;
    std::fill_n(field, kPntNameSize, std::uint8_t{0});
    std::copy(encoded.begin(), encoded.end(), field); // the terminating 0 is the zero fill after it
    return cut;
}

void CPointDataFile::StoreNameUnits(int i, std::string_view units)
{
    std::uint8_t* field = Record(i) + kPntNameOffset;
    std::fill_n(field, kPntNameSize, std::uint8_t{0});
    // Units past 40 bytes are dropped without telling the caller; 40 being even, no two-byte unit
    // is split.
    std::copy_n(units.begin(), std::min(units.size(), kPntNameSize), field);
}

void CPointDataFile::SetIcon(int i, int n) { Record(i)[kPntIconOffset] = static_cast<std::uint8_t>(n); }

void CPointDataFile::SetIconText(int i, std::string_view text) { SetIcon(i, static_cast<int>(LeadingNumber(text))); }

void CPointDataFile::SetVoice(int i, std::uint16_t code) { StoreBigEndian16(Record(i) + kPntVoiceOffset, code); }

// 12:34:56 arrives as 0x0C2238 and is stored as the bytes 0C 22 38.
void CPointDataFile::SetTime(int i, std::uint32_t t)
{
    std::uint8_t* time = Record(i) + kPntTimeOffset;
    time[0] = static_cast<std::uint8_t>(t >> 16); // hour
    time[1] = static_cast<std::uint8_t>(t >> 8);  // minute
    time[2] = static_cast<std::uint8_t>(t);       // second
}

// Bits above the low 24 are dropped: the year 2256 packs as 256 and is stored as 0, which reads
// back as 2000.
void CPointDataFile::SetDate(int i, std::uint32_t d)
{
    std::uint8_t* date = Record(i) + kPntDateOffset;
    date[0] = static_cast<std::uint8_t>(d >> 16); // year - 2000, low 8 bits
    date[1] = static_cast<std::uint8_t>(d >> 8);  // month
    date[2] = static_cast<std::uint8_t>(d);       // day
}

void CPointDataFile::SetCoord1(int i, std::string_view dmsText) { SetCoord1Count(i, ParseDmsText(dmsText)); }

void CPointDataFile::SetCoord2(int i, std::string_view dmsText) { SetCoord2Count(i, ParseDmsText(dmsText)); }

void CPointDataFile::SetCoord1Count(int i, std::uint32_t count) { StoreBigEndian32(Record(i) + kPntCoord1Offset, count); }

void CPointDataFile::SetCoord2Count(int i, std::uint32_t count) { StoreBigEndian32(Record(i) + kPntCoord2Offset, count); }

std::uint32_t CPointDataFile::RecordChecksum(int i) const { return PointRecordChecksum(Record(i)); }

void CPointDataFile::SealRecord(int i) { StoreBigEndian32(Record(i) + kPntChecksumOffset, RecordChecksum(i)); }

int CPointDataFile::SaveImage(const std::string& path, std::span<const FileIdentity> inputs)
{
    CSafeFileWriter file;
    if (!OpenOutputApartFromInputs(file, path, inputs, sink)) return -1;
    file.Write(image.data(), image.size());
    // Reached only when Write hasn't thrown, so a failed write is never committed.
    file.Commit();
    return 0;
}

} // namespace tavrik
