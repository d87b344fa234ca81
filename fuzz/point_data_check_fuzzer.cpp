// Arbitrary bytes through the point data file check of `tavrik-cli inspect`: the check itself,
// compared with a validity rule written out here, and the whole command in text, JSON and GPX. The
// same bytes also drive the writer, whose every image the check and the command must pass.

#include <algorithm>
#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "cli/commands.h"
#include "core/formats/pnt/point_data_check.h"
#include "core/formats/big_endian.h"
#include "core/geo/dms_text.h"
#include "core/formats/pnt/point_data_file.h"
#include "fuzz/counting_sink.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_file.h"
#include "fuzz/utf8_check.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/string_output.h"

namespace tavrik::fuzz {
namespace {

using testing::CStringOutput;

bool AllZero(const std::uint8_t* bytes, std::size_t first, std::size_t end)
{
    return std::all_of(bytes + first, bytes + end, [](std::uint8_t b) { return b == 0; });
}

// A point data file as the device takes it: the header, and every record either all zero or
// filled (flag 1) with its name ended, its unused bytes zero, icon, time and date in range and
// its checksum right.
bool IsValidPointData(std::span<const std::uint8_t> file)
{
    if (file.size() != kPntFileSize) return false;
    const std::uint8_t* bytes = file.data();
    if (!std::equal(kPntHeaderText.begin(), kPntHeaderText.end(), bytes)) return false;
    if (!AllZero(bytes, kPntHeaderText.size(), kPntHeaderSize)) return false;
    for (int i = 0; i < kPntRecordCount; ++i) {
        const std::uint8_t* r = bytes + kPntHeaderSize + i * kPntRecordSize;
        const std::uint32_t flag = LoadBigEndian32(r);
        if (flag == 0) {
            if (!AllZero(r, 0, kPntRecordSize)) return false;
            continue;
        }
        if (flag != 1) return false;
        const std::uint8_t* nameEnd = std::find(r + kPntNameOffset, r + kPntNameOffset + kPntNameSize, 0);
        if (!AllZero(nameEnd, 0, static_cast<std::size_t>(r + kPntNameOffset + kPntNameSize - nameEnd))) return false;
        if (!AllZero(r, kPntNameOffset + kPntNameSize, kPntIconOffset)) return false;
        if (r[kPntIconOffset] < 1 || r[kPntIconOffset] > 180) return false;
        if (r[kPntTimeOffset] > 23 || r[kPntTimeOffset + 1] > 59 || r[kPntTimeOffset + 2] > 59) return false;
        if (r[kPntDateOffset + 1] < 1 || r[kPntDateOffset + 1] > 12) return false;
        if (r[kPntDateOffset + 2] < 1 || r[kPntDateOffset + 2] > 31) return false;
        if (!AllZero(r, kPntDateOffset + 3, kPntChecksumOffset)) return false;
        if (LoadBigEndian32(r + kPntChecksumOffset) != PointRecordChecksum(r)) return false;
        if (!AllZero(r, kPntChecksumOffset + 4, kPntRecordSize)) return false;
    }
    return true;
}

void CheckReport(std::span<const std::uint8_t> file, const PointDataReport& report)
{
    static const std::set<std::string> fields = {"size", "header", "flag", "unused", "name", "reserved",
                                                 "checksum", "icon", "time", "date"};
    if (file.size() != kPntFileSize) {
        FUZZ_CHECK(report.problems.size() == 1 && report.problems[0].field == "size");
        FUZZ_CHECK(report.records.empty());
        return;
    }
    FUZZ_CHECK(report.problems.empty() == IsValidPointData(file));
    for (const PointDataProblem& problem : report.problems) {
        FUZZ_CHECK(fields.contains(problem.field));
        FUZZ_CHECK(problem.record >= -1 && problem.record < kPntRecordCount);
        FUZZ_CHECK(problem.offset < (problem.record < 0 ? kPntHeaderSize : kPntRecordSize));
        FUZZ_CHECK(IsWellFormedUtf8(problem.message));
    }
    // The records in use are those whose flag is not 0, in file order.
    std::size_t next = 0;
    for (int i = 0; i < kPntRecordCount; ++i) {
        if (LoadBigEndian32(file.data() + kPntHeaderSize + i * kPntRecordSize) == 0) continue;
        FUZZ_CHECK(next < report.records.size() && report.records[next].index == i);
        FUZZ_CHECK(IsWellFormedUtf8(report.records[next].name));
        ++next;
    }
    FUZZ_CHECK(next == report.records.size());
}

std::size_t Occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// The whole command on the bytes as a file, in text, JSON or GPX (`form` 0, 1, 2; the datum
// Tokyo when `tokyo`): its exit status says what the check found, and what it prints is UTF-8
// whatever the file holds.
void CheckInspectCommand(const std::uint8_t* data, std::size_t size, const PointDataReport& report, int form,
                         bool tokyo)
{
    const std::string path = WriteScratchFile("input.PNT", data, size);
    const bool valid = report.problems.empty();
    std::vector<std::string> arguments{"inspect", path};
    if (form == 1) arguments.insert(arguments.begin() + 1, "--json");
    if (form == 2) arguments.insert(arguments.begin() + 1, {"--gpx", "--datum", tokyo ? "tokyo" : "wgs84"});

    CCountingSink sink;
    CStringOutput out;
    CStringOutput err;
    cli::CommandContext context{sink, out, err, "tavrik-cli"};
    const int status = cli::RunCommandLine(arguments, context);
    FUZZ_CHECK(sink.count == 0);
    FUZZ_CHECK(IsWellFormedUtf8(out.Text()));
    FUZZ_CHECK(IsWellFormedUtf8(err.Text()));
    if (form != 2) {
        FUZZ_CHECK(status == (valid ? 0 : 1));
        FUZZ_CHECK(err.Text().empty());
        if (form == 1) FUZZ_CHECK(out.Text().find(valid ? "\"valid\": true" : "\"valid\": false") != std::string::npos);
        return;
    }
    // GPX: points off the globe are left out and fail the command; the document stays XML text.
    FUZZ_CHECK(status == 0 || status == 1);
    if (status == 0) FUZZ_CHECK(valid);
    if (size != kPntFileSize) {
        FUZZ_CHECK(out.Text().empty());
        return;
    }
    const std::string document = out.Text();
    for (const char c : document)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t' || c == '\r');
    FUZZ_CHECK(document.ends_with("</gpx>\n"));
    FUZZ_CHECK(Occurrences(document, "<wpt ") == Occurrences(document, "</wpt>"));
    FUZZ_CHECK(Occurrences(document, "<wpt ") <= report.records.size());
    if (status == 0) FUZZ_CHECK(Occurrences(document, "<wpt ") == report.records.size());
}

// Records filled through the writer from the input's bytes: the check finds nothing wrong.
void CheckWriterImagePasses(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kBytesPerRecord = 24; // 16 of name, 4 + 4 of coordinates
    if (size < 8) return;
    static CCountingSink sink;
    static testing::CFixedClock clock;
    static CPointDataFile writer(sink, clock);
    clock.time = {2000 + data[0], 1 + data[1] % 12, 1 + data[2] % 31, data[3] % 24, data[4] % 60, data[5] % 60};
    const int icon = 1 + data[6] % 180;
    const std::uint16_t voice = static_cast<std::uint16_t>(data[7] << 8 | data[6]);

    writer.InitImage();
    int i = 0;
    for (std::size_t at = 8; at + kBytesPerRecord <= size && i < kPntRecordCount; at += kBytesPerRecord, ++i) {
        const std::uint8_t* chunk = data + at;
        writer.InitRecord(i);
        writer.StoreName(i, std::string(reinterpret_cast<const char*>(chunk), 16));
        writer.SetIcon(i, icon);
        writer.SetVoice(i, voice);
        writer.SetCoord1(i, FormatDmsText(LoadBigEndian32(chunk + 16)));
        writer.SetCoord2(i, FormatDmsText(LoadBigEndian32(chunk + 20)));
        writer.SealRecord(i);
    }
    const PointDataReport report = CheckPointData(writer.Image());
    FUZZ_CHECK(report.problems.empty());
    FUZZ_CHECK(report.records.size() == static_cast<std::size_t>(i));
    // And the command takes it, in the form the input's first byte picks.
    CheckInspectCommand(writer.Image().data(), writer.Image().size(), report, data[0] % 3, (data[1] & 1) != 0);
}

} // namespace
} // namespace tavrik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tavrik::fuzz;
    const std::span<const std::uint8_t> file(data, size);
    const tavrik::PointDataReport report = tavrik::CheckPointData(file);
    CheckReport(file, report);
    CheckInspectCommand(data, size, report, size > 0 ? data[size - 1] % 3 : 0, size > 1 && (data[size - 2] & 1) != 0);
    CheckWriterImagePasses(data, size);
    return 0;
}
