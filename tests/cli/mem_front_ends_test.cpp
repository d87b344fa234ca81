// A memory point file is converted one way, whichever front end runs it: the window's main
// dialog and `tavrik-cli convert` write the same point data file, the time of the conversion
// aside, for names of every awkward shape the 16-byte field can hold, the NEC and IBM
// characters spelled or made 〓 alike.
#include <gtest/gtest.h>

#include "app/converter_app.h"
#include "core/formats/pnt/point_data_file.h"
#include "res/resource_ids.h"
#include "tests/app/fake_window_backend.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/pnt_expectations.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Bytes;
using testing::RecordAt;

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int k = 0; k < times; ++k) repeated += text;
    return repeated;
}

struct NameCase {
    const char* what;
    std::string name;  // the field's bytes (without a 0 byte when it has 16)
    std::string units; // the point record's name, as both front ends write it
};

const NameCase kNameCases[] = {
    {"control bytes become 〓", "a\x1B[2Jb", "\xFF" "a\x22\x2E\xFF[\xFF" "2\xFFJ\xFF" "b"},
    {"DEL and a control byte alone", "\x01\x7F", "\x22\x2E\x22\x2E"},
    {"16 bytes without a 0", "ABCDEFGHIJKLMNOP",
     "\xFF" "A\xFF" "B\xFF" "C\xFF" "D\xFF" "E\xFF" "F\xFF" "G\xFF" "H\xFF" "I\xFF" "J\xFF" "K\xFF" "L\xFF" "M\xFF"
     "N\xFF" "O\xFF" "P"},
    {"a pair split at byte 16 loses its lead byte", "ABCDEFGHIJKLMNO\x82",
     "\xFF" "A\xFF" "B\xFF" "C\xFF" "D\xFF" "E\xFF" "F\xFF" "G\xFF" "H\xFF" "I\xFF" "J\xFF" "K\xFF" "L\xFF" "M\xFF"
     "N\xFF" "O"},
    {"a pair in bytes 15 and 16 stays", "ABCDEFGHIJKLMN\x82\xA0",
     "\xFF" "A\xFF" "B\xFF" "C\xFF" "D\xFF" "E\xFF" "F\xFF" "G\xFF" "H\xFF" "I\xFF" "J\xFF" "K\xFF" "L\xFF" "M\xFF"
     "N\x24\x22"},
    {"a lone lead byte before the 0", "AB\x82", "\xFF" "A\xFF" "B"},
    {"katakana before the 0", "A\xB1", "\xFF" "A\x25\x22"},
    {"katakana with its voiced mark before the 0", "\xB6\xDE", "\x25\x2C"},
    {"katakana before a control byte", "\xB1\x01", "\x25\x22\x22\x2E"},
    {"a control byte as the second byte of a pair", "\x82\x01" "A", "\x23\xE2\xFF" "A"},
    {"an empty name", "", ""},
    {"an NEC character spelled", "\x87\x40" "A", "\xFF(\xFF" "1\xFF)\xFF" "A"},
    {"an IBM kanji without a spelling becomes 〓", "\xFB\xFC\x93\x87", "\x22\x2E\x45\x67"},
    {"an NEC copy of a JIS X 0208 sign", "\x87\x90", "\x22\x62"},
    {"spellings over the field are cut whole", Repeated("\x87\x66", 8),
     Repeated("\x25\x58\x25\x2F\x25\x3F\x21\x3C\x25\x6B", 4)}, // ㌶: ヘクタール
    {"blanks stay as the device stored them", " A ", "\xFF \xFF" "A\xFF "},
};

// The point record without what the clock gives it: the time and date, and the checksum over them.
Bytes TimeAside(const std::uint8_t* record)
{
    Bytes bytes(record, record + kPntRecordSize);
    std::fill_n(bytes.begin() + kPntTimeOffset, 6, std::uint8_t{0});
    std::fill_n(bytes.begin() + kPntChecksumOffset, 4, std::uint8_t{0});
    return bytes;
}

TEST(MemConversionFrontEnds, WriteTheSameRecordsTimeAsideForNamesOfEveryShape)
{
    testing::CTempDir dir;
    std::vector<testing::MemPoint> points;
    for (std::size_t k = 0; k < std::size(kNameCases); ++k) {
        const auto n = static_cast<std::uint32_t>(k);
        points.push_back({kNameCases[k].name, testing::StoredCoordinate(139 * 3600 + n, static_cast<std::uint8_t>(10 * n)),
                          testing::StoredCoordinate(35 * 3600 + 2 * n, static_cast<std::uint8_t>(3 * n))});
    }
    const std::string input = dir.File("in.mem");
    testing::WriteFileBytes(input, testing::MakeMemImage(points));

    // The window: the input on its command line, icon 77 typed, voice row 5 chosen, 変換.
    testing::CFakeWindowBackend ui;
    testing::CFixedClock clock;
    CConverterApp window(ui, clock);
    ui.OnModal(IDD_CONVERTER_DIALOG, [&](testing::CFakeWindow& w) {
        w.Type(IDC_ICON_NUMBER, "77");
        w.ChooseRow(IDC_VOICE, 5);
        w.PressEnter();
        EXPECT_FALSE(w.IsOpen());
    });
    window.Run({"/usr/bin/tavrik", input});
    ASSERT_EQ(ui.messageBoxes.size(), 1u); // the completion message only
    EXPECT_EQ(ui.messageBoxes[0].caption, "終了");
    const Bytes fromWindow = testing::ReadFileBytes(dir.File("in.PNT"));

    const testing::CliResult cli =
        testing::RunCli({"convert", "--icon", "77", "--voice", "5", "-o", "cli.PNT", "in.mem"}, dir.Path());
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    const Bytes fromCli = testing::ReadFileBytes(dir.File("cli.PNT"));

    ASSERT_EQ(fromWindow.size(), kPntFileSize);
    ASSERT_EQ(fromCli.size(), kPntFileSize);
    EXPECT_TRUE(std::equal(fromWindow.begin(), fromWindow.begin() + kPntHeaderSize, fromCli.begin()));
    for (int i = 0; i < kPntRecordCount; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        SCOPED_TRACE(k < std::size(kNameCases) ? kNameCases[k].what : "record " + std::to_string(i));
        const std::uint8_t* windowRecord = RecordAt(fromWindow, i);
        const std::uint8_t* cliRecord = RecordAt(fromCli, i);
        EXPECT_EQ(TimeAside(windowRecord), TimeAside(cliRecord));
        if (k >= std::size(kNameCases)) continue;
        const std::string name(reinterpret_cast<const char*>(windowRecord + kPntNameOffset));
        EXPECT_EQ(name, kNameCases[k].units);
        EXPECT_EQ(LoadBigEndian32(windowRecord + kPntChecksumOffset), testing::ExpectedChecksum(windowRecord));
        EXPECT_EQ(LoadBigEndian32(cliRecord + kPntChecksumOffset), testing::ExpectedChecksum(cliRecord));
    }
}

} // namespace
} // namespace tavrik
