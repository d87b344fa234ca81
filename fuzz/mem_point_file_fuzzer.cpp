// A memory point file of arbitrary bytes through Load, the accessors and a whole conversion
// into the point data image. Each input is written to a scratch file and loaded, so that the
// path Load takes is the one a user's file takes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/formats/big_endian.h"
#include "core/conversion/conversion_run.h"
#include "core/geo/dms_text.h"
#include "core/formats/mem/mem_point_file.h"
#include "core/text/device_name.h"
#include "core/text/name_transcoding.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/voice_table.h"
#include "fuzz/counting_sink.h"
#include "fuzz/dms_expectation.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_file.h"
#include "tests/support/fixed_clock.h"

namespace tavrik::fuzz {
namespace {

constexpr std::string_view kUnrecognisedText = "\n    は認識できないファイルです";

bool AllZero(const std::uint8_t* bytes, std::size_t size)
{
    return std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; });
}

// The number of points in use, counted here without the reader.
int LeadingRecordsInUse(const std::uint8_t* image)
{
    int count = 0;
    while (count < kMemRecordCount && image[kMemHeadSize + count * kMemRecordSize + kMemUsedFlagOffset] != 0) ++count;
    return count;
}

std::uint32_t PackedCoordinate(const std::uint8_t* memRecord, std::size_t offset)
{
    return DecodeMemCoordinate(memRecord + offset);
}

// The reader of every input, first loaded with a known file; a failed Load must leave what it
// holds as it was.
CMemPointFile& SharedReader(CCountingSink& sink)
{
    static CMemPointFile reader(sink);
    static bool loaded = false;
    if (!loaded) {
        std::array<std::uint8_t, kMemFileSize> image{};
        for (int i = 0; i < 3; ++i) {
            std::uint8_t* record = image.data() + kMemHeadSize + i * kMemRecordSize;
            record[kMemUsedFlagOffset] = 1;
            StoreBigEndian32(record + kMemCoord1Offset, 0x1E8B3B7D);
            StoreBigEndian32(record + kMemCoord2Offset, 0x09388001);
            record[kMemNameOffset] = static_cast<std::uint8_t>('A' + i);
        }
        FUZZ_CHECK(reader.Load(WriteScratchFile("reference.mem", image.data(), image.size())) == 0);
        FUZZ_CHECK(reader.GetCount() == 3);
        loaded = true;
    }
    return reader;
}

void CheckAccessors(const CMemPointFile& reader, const std::uint8_t* data)
{
    FUZZ_CHECK(std::equal(reader.Image().begin(), reader.Image().end(), data));
    FUZZ_CHECK(reader.GetCount() == LeadingRecordsInUse(data));
    for (int i = 0; i < reader.GetCount(); ++i) {
        const std::uint8_t* record = data + kMemHeadSize + i * kMemRecordSize;
        const std::string name = reader.GetNameText(i);
        const auto* field = reinterpret_cast<const char*>(record + kMemNameOffset);
        FUZZ_CHECK(name.size() <= kMemNameSize);
        FUZZ_CHECK(name.find('\0') == std::string::npos);
        FUZZ_CHECK(std::memcmp(name.data(), field, name.size()) == 0);
        // At most the trailing lone lead byte is dropped from the text up to the first 0.
        const std::size_t textLength = std::find(field, field + kMemNameSize, '\0') - field;
        FUZZ_CHECK(name.size() == textLength || name.size() + 1 == textLength);

        const std::uint32_t coord1 = PackedCoordinate(record, kMemCoord1Offset);
        const std::uint32_t coord2 = PackedCoordinate(record, kMemCoord2Offset);
        FUZZ_CHECK(HasDmsShape(reader.GetCoord1Text(i), coord1));
        FUZZ_CHECK(HasDmsShape(reader.GetCoord2Text(i), coord2));
        FUZZ_CHECK(ParseDmsText(reader.GetCoord1Text(i)) == ExpectedFineCount(coord1));
        FUZZ_CHECK(ParseDmsText(reader.GetCoord2Text(i)) == ExpectedFineCount(coord2));
    }
}

void CheckConversion(const CMemPointFile& reader, const std::uint8_t* data)
{
    static CCountingSink sink;
    static testing::CFixedClock writerClock;
    static CPointDataFile writer(sink, writerClock);

    // The file head is not interpreted: it picks the icon, the voice row and the clock here.
    const int icon = data[0];
    const std::uint16_t voice = VoiceCodeAt(data[1] % kVoiceRowCount);
    writerClock.time = {2000 + data[2] % 100, 1 + data[3] % 12, 1 + data[3] % 28, data[2] % 24, data[3] % 60, data[2] % 60};
    writer.InitImage();
    FillPointRecords(reader, writer, icon, voice);
    FUZZ_CHECK(sink.count == 0);

    const std::uint8_t* image = writer.Image().data();
    FUZZ_CHECK(std::equal(kPntHeaderText.begin(), kPntHeaderText.end(), image));
    FUZZ_CHECK(AllZero(image + kPntHeaderText.size(), kPntHeaderSize - kPntHeaderText.size()));
    const LocalTime& t = writerClock.time;
    for (int i = 0; i < kPntRecordCount; ++i) {
        const std::uint8_t* record = image + kPntHeaderSize + i * kPntRecordSize;
        if (i >= reader.GetCount()) {
            FUZZ_CHECK(AllZero(record, kPntRecordSize));
            continue;
        }
        const std::uint8_t* memRecord = data + kMemHeadSize + i * kMemRecordSize;
        FUZZ_CHECK(LoadBigEndian32(record + kPntFlagOffset) == 1);
        FUZZ_CHECK(LoadBigEndian32(record + kPntCoord1Offset) == ExpectedFineCount(PackedCoordinate(memRecord, kMemCoord1Offset)));
        FUZZ_CHECK(LoadBigEndian32(record + kPntCoord2Offset) == ExpectedFineCount(PackedCoordinate(memRecord, kMemCoord2Offset)));

        // The name as the device holds it, then zeros to the end of the field. Without an NEC or
        // IBM character, which are spelled or made 〓, that is a name of at most 16 bytes
        // encoded to at most 32, whole, a unit FF c of a C0 control or DEL as 〓 (22 2E). (A unit
        // with a 0 byte ends the name there, its first byte the last.)
        const std::string name = reader.GetNameText(i);
        const std::string units = Cp932NameOnDevice(name).units;
        FUZZ_CHECK(units.size() <= kPntNameSize);
        FUZZ_CHECK(std::memcmp(record + kPntNameOffset, units.data(), units.size()) == 0);
        FUZZ_CHECK(AllZero(record + kPntNameOffset + units.size(), kPntNameSize - units.size()));
        bool spelled = false;
        for (const NameUnit& unit : EncodeNameUnits(name))
            spelled = spelled || (unit.sourceLength == 2 && IsNecOrIbmCharacter(static_cast<std::uint8_t>(name[unit.sourceOffset]),
                                                                                static_cast<std::uint8_t>(name[unit.sourceOffset + 1])));
        const std::string encoded = EncodeNameJis(name);
        FUZZ_CHECK(encoded.size() <= 2 * kMemNameSize);
        if (!spelled) {
            FUZZ_CHECK(units.size() == encoded.size());
            for (std::size_t k = 0; k < encoded.size(); k += 2) {
                const auto first = static_cast<std::uint8_t>(encoded[k]);
                if (k + 1 == encoded.size()) {
                    FUZZ_CHECK(record[kPntNameOffset + k] == first);
                    break;
                }
                const auto second = static_cast<std::uint8_t>(encoded[k + 1]);
                const bool hidden = first == 0xFF && (second < 0x20 || second == 0x7F);
                FUZZ_CHECK(record[kPntNameOffset + k] == (hidden ? 0x22 : first));
                FUZZ_CHECK(record[kPntNameOffset + k + 1] == (hidden ? 0x2E : second));
            }
        }

        FUZZ_CHECK(AllZero(record + kPntNameOffset + kPntNameSize, kPntIconOffset - kPntNameOffset - kPntNameSize));
        FUZZ_CHECK(record[kPntIconOffset] == static_cast<std::uint8_t>(icon));
        FUZZ_CHECK(LoadBigEndian16(record + kPntVoiceOffset) == voice);
        const std::uint8_t stamp[6] = {static_cast<std::uint8_t>(t.hour), static_cast<std::uint8_t>(t.minute),
                                       static_cast<std::uint8_t>(t.second), static_cast<std::uint8_t>(t.year - 2000),
                                       static_cast<std::uint8_t>(t.month), static_cast<std::uint8_t>(t.day)};
        FUZZ_CHECK(std::memcmp(record + kPntTimeOffset, stamp, sizeof stamp) == 0);
        FUZZ_CHECK(AllZero(record + kPntTimeOffset + 6, kPntChecksumOffset - kPntTimeOffset - 6));
        FUZZ_CHECK(LoadBigEndian32(record + kPntChecksumOffset) == PointRecordChecksum(record));
        FUZZ_CHECK(AllZero(record + kPntChecksumOffset + 4, kPntRecordSize - kPntChecksumOffset - 4));
    }
}

} // namespace
} // namespace tavrik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tavrik;
    using namespace tavrik::fuzz;

    static CCountingSink sink;
    CMemPointFile& reader = SharedReader(sink);
    const std::array<std::uint8_t, kMemFileSize> before = reader.Image();
    const int countBefore = reader.GetCount();
    const int messagesBefore = sink.count;

    const std::string path = WriteScratchFile("input.mem", data, size);
    const int result = reader.Load(path);

    if (size != kMemFileSize) {
        // Refused for its length, with the one message naming the file, and nothing taken.
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(sink.count == messagesBefore + 1);
        FUZZ_CHECK(sink.last == path + std::string(kUnrecognisedText));
        FUZZ_CHECK(reader.Image() == before);
        FUZZ_CHECK(reader.GetCount() == countBefore);
        return 0;
    }
    FUZZ_CHECK(result == 0);
    FUZZ_CHECK(sink.count == messagesBefore);
    CheckAccessors(reader, data);
    CheckConversion(reader, data);
    return 0;
}
