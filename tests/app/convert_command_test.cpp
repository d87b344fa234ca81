/*
 * Runs the converter dialog against a fake window backend, from the command line and the path
 * fields through to the bytes of the written file. Each dialog run has a script that types, spins
 * and presses keys while the dialog is open; the message boxes and the output file are then
 * checked, some of them from within the script. Tests that loop over rows build a new backend and
 * program per row, so messages and answers of one row can't leak into the next. The input must be
 * written before the program runs, and a script must be registered before the dialog it serves
 * opens.
 */
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <vector>

#include <gtest/gtest.h>

#include "core/formats/big_endian.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/voice_table.h"
#include "res/resource_ids.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/lock_holder.h"

namespace tavrik::testing {
namespace {

// Compared as a whole with the text the program shows, so the line break and the punctuation have
// to match as well.
constexpr const char* kDoneText = "変換が終了しました。\nOKボタンを押して下さい。";

using Bytes = std::vector<std::uint8_t>;

// Record 0 starts right behind the header. Nothing checks `i` against the file's size, and the
// pointer aims into the vector's storage, so `file` must hold the record and outlive the pointer.
const std::uint8_t* PointRecord(const Bytes& file, int i) { return file.data() + kPntHeaderSize + i * kPntRecordSize; }

class ConvertCommandTest : public ShellTest {
protected:
    SeenMessageBox Done() const { return DialogMessage(kDoneText, "終了", MessageIcon::None); }
    // The path appears in the message exactly as the input field holds it, so callers pass the
    // same string they gave the program.
    SeenMessageBox ReadFailed(const std::string& path) const
    {
        return DialogMessage("ファイル " + path + " の読み込みに失敗しました", "ERROR", MessageIcon::None);
    }

    // Starts with a one-point input, moves the spin up `spinSteps` times, types `iconText` into
    // the icon field and converts; the file written.
    Bytes ConvertWithIconText(const std::string& iconText, int spinSteps)
    {
        const std::string input = WriteMem("in.mem", MakeNumberedPoints(1));
        // A backend of its own lets a test call this in a loop: the check for a single closing
        // message below would fail if boxes of earlier calls were still listed.
        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            for (int i = 0; i < spinSteps; ++i) w.Spin(IDC_ICON_SPIN, +1);
            w.Type(IDC_ICON_NUMBER, iconText);
            w.PressEnter();
            EXPECT_FALSE(w.IsOpen());
        });
        program.Run({"/usr/bin/tavrik", input});
        EXPECT_EQ(fresh.messageBoxes, std::vector{Done()});
        // No output path is typed. The dialog proposes one from the input on the command line, so
        // in.mem becomes in.PNT in the same folder.
        return ReadFileBytes(dir.File("in.PNT"));
    }
};

// One row: what is typed into the two path fields, then what they show and where the focus lies
// after Convert has refused.
struct CheckCase {
    const char* name;
    std::string input;
    std::string output;
    int focus;
    std::string inputShown;
    std::string outputShown;
    std::string folder; // where both file dialogs open afterwards
};

// The extension checks stop Convert without a message: the user sees where to look.
TEST_F(ConvertCommandTest, StopsAtAPathOfTheWrongTypeWithoutAMessage)
{
    // The input is judged first: while it is wrong, the output field is left as it was. With a
    // valid input, a wrong output is replaced by a proposal made from the input, so /out/x.txt
    // beside /c/a.mem turns into /c/a.PNT. The trailing space row shows that the path is not
    // trimmed before its extension is compared.
    const CheckCase cases[] = {
        {"both empty", "", "", IDC_INPUT_PATH, "", "", ""},
        {"input of another type", "/d/x.txt", "/d/x.PNT", IDC_INPUT_PATH, "/d/x.txt", "/d/x.PNT", ""},
        {"input with a trailing space", "/d/x.mem ", "/d/x.PNT", IDC_INPUT_PATH, "/d/x.mem ", "/d/x.PNT", ""},
        {"empty output", "/c/a.mem", "", IDC_OUTPUT_PATH, "/c/a.mem", "/c/a.PNT", "/c/"},
        {"output of another type", "/c/a.mem", "/out/x.txt", IDC_OUTPUT_PATH, "/c/a.mem", "/c/a.PNT", "/c/"},
        {"input without a folder", "trip.mem", "/out/x.txt", IDC_OUTPUT_PATH, "trip.mem", "trip.PNT", "-"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            w.Type(IDC_INPUT_PATH, c.input);
            w.Type(IDC_OUTPUT_PATH, c.output);
            w.Click(IDOK);
            EXPECT_TRUE(w.IsOpen());
            EXPECT_EQ(w.Text(IDC_INPUT_PATH), c.inputShown);
            EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), c.outputShown);
            EXPECT_EQ(w.Focus(), c.focus);
            // For an empty field this holds too: its selection from 0 to 0 is the whole text.
            EXPECT_TRUE(w.WholeTextSelected(c.focus));
            if (c.focus == IDC_OUTPUT_PATH) {
                EXPECT_TRUE(w.CaretScrolledIntoView(IDC_OUTPUT_PATH));
            }
            // The answer has to be queued before the click, since the fake file dialog takes it
            // while the click is being handled. Even a cancelled dialog records its options, and
            // the starting folder is read from there below.
            fresh.CancelFileDialog();
            w.Click(IDC_BROWSE_INPUT);
            fresh.CancelFileDialog();
            w.Click(IDC_BROWSE_OUTPUT);
            w.PressEscape();
        });
        program.Run({"/usr/bin/tavrik"});
        EXPECT_TRUE(fresh.messageBoxes.empty());
        // A "-" in the row means that the dialogs get an empty folder, while an empty string means
        // the fixture's current folder. An input typed without a folder thus gives no folder at
        // all.
        const std::string folder = c.folder == "-" ? "" : c.folder.empty() ? currentFolder : c.folder;
        // An assertion that ends the test, because the next two lines index into the list.
        ASSERT_EQ(fresh.fileDialogs.size(), 2u);
        EXPECT_EQ(fresh.fileDialogs[0].options.initialFolder, folder);
        EXPECT_EQ(fresh.fileDialogs[1].options.initialFolder, folder);
    }
    EXPECT_TRUE(dir.List().empty());
}

// With an empty output field the first Enter only fills in the proposed path and leaves the dialog
// open. Nothing is converted until the user has seen the path and pressed again.
TEST_F(ConvertCommandTest, ProposedOutputPathConvertsOnTheSecondPress)
{
    const std::string input = WriteMem("a.mem", MakeNumberedPoints(2));
    Run({}, [&](CFakeWindow& w) {
        w.Type(IDC_INPUT_PATH, input);
        w.PressEnter();
        EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), dir.File("a.PNT"));
        EXPECT_TRUE(ui.messageBoxes.empty());
        w.PressEnter();
        EXPECT_FALSE(w.IsOpen());
    });
    EXPECT_EQ(ReadFileBytes(dir.File("a.PNT")).size(), kPntFileSize);
    EXPECT_EQ(ui.messageBoxes, std::vector{Done()});
}

// Both .Mem and .pnt pass the checks, and the output keeps the spelling that was typed instead of
// being changed to .PNT.
TEST_F(ConvertCommandTest, ExtensionsMatchInAnyLetterCase)
{
    const std::string input = WriteMem("A.Mem", MakeNumberedPoints(1));
    const std::string output = dir.File("b.pnt");
    EXPECT_EQ(Run({input}, [&](CFakeWindow& w) {
                  w.Type(IDC_OUTPUT_PATH, output);
                  w.PressEnter();
                  EXPECT_FALSE(w.IsOpen());
              }),
              0);
    EXPECT_EQ(ReadFileBytes(output).size(), kPntFileSize);
    EXPECT_EQ(ui.messageBoxes, std::vector{Done()});
}

struct LoadFailureCase {
    const char* name;
    std::string file;       // in the test folder
    long size;              // bytes written there, -1 for none
    bool locked;
    std::string readerText; // the reader's own message; "%s" for the path
};

TEST_F(ConvertCommandTest, UnreadableInputShowsTheReadersMessageThenTheReadFailure)
{
    // The rows of 10000 and 10805 bytes fail by their size. The held file has 10804 bytes, the
    // size the reader accepts, so that only the lock can make it fail.
    const LoadFailureCase cases[] = {
        {"missing", "none.mem", -1, false, "ファイルが見つかりませんでした。"},
        {"in a missing folder", "nodir/a.mem", -1, false, "書き込みに失敗しました。"},
        {"wrong size", "short.mem", 10000, false, "%s\n    は認識できないファイルです"},
        {"one byte too long", "long.mem", 10805, false, "%s\n    は認識できないファイルです"},
        {"held by another program", "held.mem", 10804, true, "ファイルの共有違反です"},
    };
    for (const LoadFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = dir.File(c.file);
        if (c.size >= 0) WriteFileBytes(input, Bytes(static_cast<std::size_t>(c.size), 0x01));
        // Taken after the file is written, and kept in an optional so that rows without a lock
        // create none. It lives to the end of the pass and so covers the whole program run.
        std::optional<CLockHolder> lock;
        if (c.locked) lock.emplace(input);

        std::string readerText = c.readerText;
        if (auto at = readerText.find("%s"); at != std::string::npos) readerText.replace(at, 2, input);

        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        // An output path of the right type, so that Convert gets past the extension checks and the
        // failure comes from reading the input.
        const std::string output = dir.File("out.PNT");
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            w.Type(IDC_OUTPUT_PATH, output);
            w.PressEnter();
            EXPECT_TRUE(w.IsOpen());
            EXPECT_EQ(w.Text(IDC_INPUT_PATH), input);
            EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), output);
            w.PressEscape();
        });
        program.Run({"/usr/bin/tavrik", input});
        // Two boxes in a fixed order: first the reader's specific reason, then the general failure
        // that names the file.
        EXPECT_EQ(fresh.messageBoxes, (std::vector{AppMessage(readerText), ReadFailed(input)}));
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

// A failed write leaves both fields as typed, so the user corrects only the output and converts
// again in the same dialog.
TEST_F(ConvertCommandTest, OutputInAMissingFolderFailsUntilTheFieldIsCorrected)
{
    const std::string input = WriteMem("route.mem", MakeNumberedPoints(3));
    const std::string missing = dir.File("nodir/route.PNT");
    const std::string corrected = dir.File("route.PNT");
    EXPECT_EQ(Run({input}, [&](CFakeWindow& w) {
                  w.Type(IDC_OUTPUT_PATH, missing);
                  w.PressEnter();
                  EXPECT_TRUE(w.IsOpen());
                  EXPECT_EQ(w.Text(IDC_INPUT_PATH), input);
                  EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), missing);
                  // Checked inside the script, while the failure is the only message; the second
                  // attempt adds the closing one.
                  EXPECT_EQ(ui.messageBoxes, std::vector{AppMessage("書き込みに失敗しました。")});

                  w.Type(IDC_OUTPUT_PATH, corrected);
                  w.Click(IDOK);
                  EXPECT_FALSE(w.IsOpen());
              }),
              0);
    EXPECT_EQ(ui.messageBoxes, (std::vector{AppMessage("書き込みに失敗しました。"), Done()}));
    EXPECT_EQ(ReadFileBytes(corrected).size(), kPntFileSize);
}

TEST_F(ConvertCommandTest, ConvertsThreePointsWithTheChosenIconAndVoiceAndEnds)
{
    const std::string input = WriteMem("route.mem", MakeNumberedPoints(3));
    const std::string output = dir.File("route.PNT");
    int result = kLeftOpen;
    ui.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
        // The spin starts at 1, so the eleven steps of this loop end at 12.
        for (int i = 1; i < 12; ++i) w.Spin(IDC_ICON_SPIN, +1);
        EXPECT_EQ(w.Text(IDC_ICON_NUMBER), "12");
        w.ChooseRow(IDC_VOICE, 3);
        EXPECT_EQ(w.Text(IDC_VOICE), "サイレン");
        EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), output);
        w.PressEnter();
        EXPECT_FALSE(w.IsOpen());
    });
    result = app.Run({"/usr/bin/tavrik", input});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ui.messageBoxes, std::vector{Done()});

    const Bytes file = ReadFileBytes(output);
    ASSERT_EQ(file.size(), kPntFileSize);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::uint8_t* record = PointRecord(file, i);
        EXPECT_EQ(record[3], 1);
        // 0x0C is 12, the number reached with the spin.
        EXPECT_EQ(record[kPntIconOffset], 0x0C);
        // The voice code takes two bytes, high byte first: row 3 is written as 0x80 0x40.
        EXPECT_EQ(record[kPntVoiceOffset], 0x80);
        EXPECT_EQ(record[kPntVoiceOffset + 1], 0x40);
        // "P00i" as FF-prefixed units.
        EXPECT_EQ(record[kPntNameOffset + 1], 'P');
        // Each character takes two bytes, 0xFF and then the character, so the four characters lie
        // at offsets 1, 3, 5 and 7. The last one is the point's digit, counted from 0.
        EXPECT_EQ(record[kPntNameOffset + 7], '0' + i);
        // 12:34:56 on 2006-02-10 from the fixed clock.
        EXPECT_EQ(Bytes(record + kPntTimeOffset, record + kPntTimeOffset + 6), (Bytes{12, 34, 56, 6, 2, 10}));
        // The stored checksum, high byte first, must equal the one computed anew from the record.
        EXPECT_EQ(LoadBigEndian32(record + kPntChecksumOffset), PointRecordChecksum(record));
    }
    // The file has the same size for any number of points tested here. With three points,
    // everything from record 3 to the end has to be zero.
    const std::uint8_t* fourth = PointRecord(file, 3);
    EXPECT_TRUE(std::all_of(fourth, file.data() + file.size(), [](std::uint8_t b) { return b == 0; }));
}

// The voice box is a list only: whatever row is chosen, its code reaches the file.
TEST_F(ConvertCommandTest, EveryVoiceRowWritesItsCode)
{
    const std::string input = WriteMem("in.mem", MakeNumberedPoints(1));
    const std::string output = dir.File("in.PNT");
    // Each pass writes to the same output path, so the file is read right after its own run,
    // before the next row replaces it.
    for (int row = 0; row < kVoiceRowCount; ++row) {
        SCOPED_TRACE(row);
        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            w.ChooseRow(IDC_VOICE, row);
            w.PressEnter();
            EXPECT_FALSE(w.IsOpen());
        });
        program.Run({"/usr/bin/tavrik", input});
        const Bytes file = ReadFileBytes(output);
        EXPECT_EQ(LoadBigEndian16(PointRecord(file, 0) + kPntVoiceOffset), VoiceCodeAt(row));
        EXPECT_EQ(fresh.messageBoxes, std::vector{Done()});
    }
}

struct IconTextCase {
    std::string typed;
    std::uint8_t icon; // after the spin was moved to 5 first
};

// The icon number is the buddy's number when it is a whole number in 1..180, otherwise the
// spin's last valid position: typed nonsense never reaches the file.
TEST_F(ConvertCommandTest, IconNumberIsTheTypedNumberWithinTheRangeElseTheSpinsLastPosition)
{
    // 180 and 181 lie on either side of the upper limit, and 255 would still fit a byte but is out
    // of range. A leading space is accepted; a trailing letter or full-width digits make the text
    // no number.
    const IconTextCase cases[] = {
        {"12", 12}, {"180", 180}, {" 7", 7}, {"0", 5}, {"181", 5}, {"255", 5}, {"-1", 5},
        {"abc", 5}, {"", 5},      {"3x", 5}, {"１２", 5},
    };
    for (const IconTextCase& c : cases) {
        SCOPED_TRACE("\"" + c.typed + "\"");
        // Four steps from 1 bring the spin to 5. A fallback to 5 can therefore be told apart from
        // a spin that went back to its starting value.
        const Bytes file = ConvertWithIconText(c.typed, 4);
        ASSERT_EQ(file.size(), kPntFileSize);
        EXPECT_EQ(PointRecord(file, 0)[kPntIconOffset], c.icon);
    }
}

#ifndef _WIN32 // no file-size limit on Windows: tests/cli/full_disk_test.sh fills a small drive instead
// A write that fails after the output was opened is reported with the file's name; the
// dialog stays open and the next Convert succeeds.
TEST_F(ConvertCommandTest, WriteErrorIsReportedAndTheDialogStaysOpen)
{
    const std::string input = WriteMem("route.mem", MakeNumberedPoints(3));
    const std::string output = dir.File("route.PNT");

    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default this signal ends the process when a file grows past the limit. Ignored, it lets
    // the write return an error that the program can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);

    Run({input}, [&](CFakeWindow& w) {
        // Files may not grow past a tenth of the point data file: the write fails with EFBIG.
        rlimit small = previous;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again afterwards.
        small.rlim_cur = kPntFileSize / 10;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        w.PressEnter();
        // Restored before anything is checked, so that the second Convert can write the whole
        // file.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);

        EXPECT_TRUE(w.IsOpen());
        ASSERT_EQ(ui.messageBoxes.size(), 1u);
        EXPECT_EQ(ui.messageBoxes[0],
                  AppMessage("ファイル " + output + " の読み書きに失敗しました（ディスクの空きが足りません）"));
        // The output opened for the failed write must be gone again, so that no cut-off file is
        // left behind.
        EXPECT_FALSE(std::filesystem::exists(output));

        w.PressEnter();
        EXPECT_FALSE(w.IsOpen());
    });
    // A failed ASSERT inside the script leaves only the script, not the test. Restoring here as
    // well keeps the small limit from reaching later tests in the process.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_EQ(ui.messageBoxes.size(), 2u);
    EXPECT_EQ(ui.messageBoxes[1], Done());
    EXPECT_EQ(ReadFileBytes(output).size(), kPntFileSize);
}
#endif

} // namespace
} // namespace tavrik::testing
