/*
 * Checks how the converter dialog picks its input and output paths, through browse dialogs and
 * dropped files, against an in-memory window backend. A test queues the answer to a file dialog,
 * then clicks or drops inside the script that Run plays while the dialog is open. The field texts,
 * focus and selection are checked inside that script; the recorded file dialogs and message boxes
 * are checked after Run returns. Both kinds of selection update the folder in which the next
 * dialog opens, so many tests end with a cancelled dialog whose starting folder reveals the state
 * held behind the fields. The drop tests build a new backend and program for each case.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "res/resource_ids.h"
#include "tests/app/shell_fixture.h"

namespace tavrik::testing {
namespace {

// The refusal text for a dropped file of another type. The comparison covers the whole message, so
// a changed line break or word in the program fails these tests.
constexpr const char* kWrongTypeText =
    "入力ファイルのファイルタイプが違います。\n拡張子[.mem]のファイルを選択して下さい。";

// Adds one shared check to the fixture; `ui`, `dir`, `clock` and `currentFolder` come from
// ShellTest.
class FileSelectionTest : public ShellTest {
protected:
    // After a browse the user should be able to type over the output path at once: the field has
    // the focus, its whole text is selected and the caret end is in view, which matters for paths
    // longer than the field.
    static void ExpectOutputFieldSelected(CFakeWindow& w)
    {
        EXPECT_EQ(w.Focus(), IDC_OUTPUT_PATH);
        EXPECT_TRUE(w.WholeTextSelected(IDC_OUTPUT_PATH));
        EXPECT_TRUE(w.CaretScrolledIntoView(IDC_OUTPUT_PATH));
    }
};

TEST_F(FileSelectionTest, InputDialogSetsBothPathsAndMovesBothFoldersToTheChosenFile)
{
    Run({}, [&](CFakeWindow& w) {
        // The answer is queued before the click because the file dialog opens and closes within
        // Click. The upper case .MEM shows that replacing the extension ignores case: trip.MEM
        // gives trip.PNT.
        ui.AnswerFileDialog("/pts/trip.MEM");
        w.Click(IDC_BROWSE_INPUT);
        EXPECT_EQ(w.Text(IDC_INPUT_PATH), "/pts/trip.MEM");
        EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), "/pts/trip.PNT");
        ExpectOutputFieldSelected(w);

        // A chosen output path is taken as typed, with its lower case .pnt, and leaves the input
        // field alone.
        ui.AnswerFileDialog("/out/x.pnt");
        w.Click(IDC_BROWSE_OUTPUT);
        EXPECT_EQ(w.Text(IDC_INPUT_PATH), "/pts/trip.MEM");
        EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), "/out/x.pnt");
        ExpectOutputFieldSelected(w);

        // The output folder follows the input file, not the chosen output file.
        ui.CancelFileDialog();
        w.Click(IDC_BROWSE_OUTPUT);
        ui.CancelFileDialog();
        w.Click(IDC_BROWSE_INPUT);
        w.PressEscape();
    });
    // Two answered and two cancelled dialogs make four records. ASSERT stops the test here if
    // fewer were opened, since the indexing below would then run past the end.
    ASSERT_EQ(ui.fileDialogs.size(), 4u);

    const FileDialogOptions& input = ui.fileDialogs[0].options;
    EXPECT_TRUE(input.openMode);
    EXPECT_EQ(input.title, "入力 ファイル指定");
    EXPECT_EQ(input.filter, "入力 ファイル (*.mem)|*.mem|すべてのファイル (*.*)|*.*||");
    EXPECT_EQ(input.defaultExtension, "mem");
    // The dialog opens with no file name although a path may already be in the field; the same
    // holds for the output dialog.
    EXPECT_EQ(input.initialFileName, "");
    // No file was chosen or given at the start, so the first dialog opens in the current folder.
    EXPECT_EQ(input.initialFolder, currentFolder);
    EXPECT_TRUE(input.hideReadOnly);
    EXPECT_TRUE(input.overwritePrompt);
    // The input dialog lets a path that does not exist through, while the output dialog below
    // demands an existing folder.
    EXPECT_FALSE(input.pathMustExist);
    EXPECT_FALSE(input.fileMustExist);
    EXPECT_EQ(ui.fileDialogs[0].ownerTemplateId, IDD_CONVERTER_DIALOG);

    const FileDialogOptions& output = ui.fileDialogs[1].options;
    EXPECT_FALSE(output.openMode);
    EXPECT_EQ(output.title, "出力 ファイル指定");
    EXPECT_EQ(output.filter, "出力 ファイル (*.PNT)|*.PNT|すべてのファイル (*.*)|*.*||");
    EXPECT_EQ(output.defaultExtension, "PNT");
    EXPECT_EQ(output.initialFileName, "");
    // This dialog opened after /pts/trip.MEM was chosen, so the input's folder already applies to
    // the output side.
    EXPECT_EQ(output.initialFolder, "/pts/");
    EXPECT_TRUE(output.hideReadOnly);
    EXPECT_TRUE(output.overwritePrompt);
    EXPECT_TRUE(output.pathMustExist);
    EXPECT_FALSE(output.fileMustExist);
    EXPECT_EQ(ui.fileDialogs[1].ownerTemplateId, IDD_CONVERTER_DIALOG);

    // Record 2 is the output dialog and record 3 the input dialog, both opened after /out/x.pnt
    // was chosen. Neither moved to /out/.
    EXPECT_EQ(ui.fileDialogs[2].options.initialFolder, "/pts/");
    EXPECT_EQ(ui.fileDialogs[3].options.initialFolder, "/pts/");
    EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST_F(FileSelectionTest, InputDialogTakesAFileOfAnotherTypeAndDerivesItsOutput)
{
    Run({}, [&](CFakeWindow& w) {
        // The dialog's filter offers all files, and the type check that refuses a dropped .txt
        // does not apply here: no message box appears.
        ui.AnswerFileDialog("/docs/notes.txt");
        w.Click(IDC_BROWSE_INPUT);
        EXPECT_EQ(w.Text(IDC_INPUT_PATH), "/docs/notes.txt");
        EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), "/docs/notes.PNT");
        w.PressEscape();
    });
    EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST_F(FileSelectionTest, CancelledInputDialogChangesNothingAndSelectsTheInputField)
{
    // The start file fills both fields before the script runs, so there is a state that cancelling
    // could spoil.
    Run({"/start/s.mem"}, [&](CFakeWindow& w) {
        ui.CancelFileDialog();
        w.Click(IDC_BROWSE_INPUT);
        EXPECT_EQ(w.Text(IDC_INPUT_PATH), "/start/s.mem");
        EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), "/start/s.PNT");
        EXPECT_EQ(w.Focus(), IDC_INPUT_PATH);
        EXPECT_TRUE(w.WholeTextSelected(IDC_INPUT_PATH));
        EXPECT_TRUE(w.CaretScrolledIntoView(IDC_INPUT_PATH));
        // The folders are still those of the start.
        ui.CancelFileDialog();
        w.Click(IDC_BROWSE_OUTPUT);
        w.PressEscape();
    });
    ASSERT_EQ(ui.fileDialogs.size(), 2u);
    EXPECT_EQ(ui.fileDialogs[1].options.initialFolder, "/start/");
    EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST_F(FileSelectionTest, CancelledOutputDialogChangesNothingAndSelectsTheOutputField)
{
    Run({"/start/s.mem"}, [&](CFakeWindow& w) {
        // The typed path differs from the derived /start/s.PNT, so a cancel that derived the
        // output again would show up here.
        w.Type(IDC_OUTPUT_PATH, "/typed/o.PNT");
        ui.CancelFileDialog();
        w.Click(IDC_BROWSE_OUTPUT);
        EXPECT_EQ(w.Text(IDC_INPUT_PATH), "/start/s.mem");
        EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), "/typed/o.PNT");
        ExpectOutputFieldSelected(w);
        w.PressEscape();
    });
    EXPECT_TRUE(ui.messageBoxes.empty());
}

// The output dialog rewrites field 1001 only: text typed into field 1000 is the user's and stays.
TEST_F(FileSelectionTest, OutputDialogKeepsTextTypedIntoTheInputField)
{
    // A real file with one point is needed because this test goes on to convert it; the start path
    // serves just as the path held by the dialog.
    const std::string typed = WriteMem("typed.mem", MakeNumberedPoints(1));
    const std::string output = dir.File("chosen.PNT");
    Run({"/start/s.mem"}, [&](CFakeWindow& w) {
        w.Type(IDC_INPUT_PATH, typed);
        ui.AnswerFileDialog(output);
        w.Click(IDC_BROWSE_OUTPUT);
        EXPECT_EQ(w.Text(IDC_INPUT_PATH), typed);
        EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), output);
        ExpectOutputFieldSelected(w);
        // The output folder comes from the input path the dialog holds.
        ui.CancelFileDialog();
        w.Click(IDC_BROWSE_OUTPUT);
        // Convert takes the typed input.
        w.PressEnter();
        EXPECT_FALSE(w.IsOpen());
    });
    // The cancelled dialog is the second record. Its folder is /start/, so typing into the input
    // field did not move it.
    ASSERT_EQ(ui.fileDialogs.size(), 2u);
    EXPECT_EQ(ui.fileDialogs[1].options.initialFolder, "/start/");
    EXPECT_EQ(ReadFileBytes(output).size(), 64048u);
    EXPECT_EQ(ui.messageBoxes,
              std::vector{DialogMessage("変換が終了しました。\nOKボタンを押して下さい。", "終了", MessageIcon::None)});
}

// One drop and the state expected afterwards. For a refused drop, `input` and `output` repeat the
// start values.
struct DropCase {
    const char* name;
    std::vector<std::string> paths;
    bool accepted;
    std::string input;  // field 1000 afterwards
    std::string output; // field 1001 afterwards
};

TEST_F(FileSelectionTest, DropTakesTheLastFileWhenItIsAMemoryPointFile)
{
    // The folder is 302 characters long, so with r.mem the path has 307, more than the classic 260
    // character path limit of Windows.
    const std::string longFolder = "/" + std::string(300, 'l') + "/";
    const DropCase cases[] = {
        {"one file", {"/x/A.Mem"}, true, "/x/A.Mem", "/x/A.PNT"},
        {"several files", {"/a/first.mem", "/b/last.mem"}, true, "/b/last.mem", "/b/last.PNT"},
        {"the last of another type", {"/a/a.mem", "/b/b.txt"}, false, "/start/s.mem", "/start/s.PNT"},
        {"another type", {"/x/notes.txt"}, false, "/start/s.mem", "/start/s.PNT"},
        {"a comma in the path", {"/a,b/route.mem"}, false, "/start/s.mem", "/start/s.PNT"},
        {"spaces in the path", {"/My Data/r.mem"}, true, "/My Data/r.mem", "/My Data/r.PNT"},
        {"a long path", {longFolder + "r.mem"}, true, longFolder + "r.mem", longFolder + "r.PNT"},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own backend and program, so the counts of dialogs and messages below
        // start from zero and no folder carries over from the case before.
        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            w.Drop(c.paths);
            EXPECT_EQ(w.Text(IDC_INPUT_PATH), c.input);
            EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), c.output);
            // An accepted drop moves both folders along.
            fresh.CancelFileDialog();
            w.Click(IDC_BROWSE_INPUT);
            w.PressEscape();
        });
        // The first argument is the program's own path and the second the start file, which sets
        // the fields that a refused drop must leave alone.
        program.Run({"/usr/bin/tavrik", "/start/s.mem"});

        // The folder keeps its trailing slash: for /b/last.mem the last slash is at index 2, so
        // three characters remain, "/b/". A refused drop leaves the folder of the start file.
        const std::string folder = c.accepted ? c.input.substr(0, c.input.rfind('/') + 1) : "/start/";
        ASSERT_EQ(fresh.fileDialogs.size(), 1u);
        EXPECT_EQ(fresh.fileDialogs[0].options.initialFolder, folder);
        if (c.accepted)
            EXPECT_TRUE(fresh.messageBoxes.empty());
        else
            EXPECT_EQ(fresh.messageBoxes, std::vector{DialogMessage(kWrongTypeText, "Error", MessageIcon::Warning)});
    }
}

// A dropped file arrives as its whole path: one with a comma or a quote mark that names an
// existing file is taken as it is; a path that names none is cut at the delimiter.
TEST_F(FileSelectionTest, DropOfAnExistingFileWithACommaTakesItsWholePath)
{
    // The folder must exist before route.mem can be written into it, and the file must exist for
    // its comma to be kept.
    std::filesystem::create_directories(dir.File("a,b"));
    const std::string inCommaFolder = WriteMem("a,b/route.mem", MakeNumberedPoints(1));
    const std::string quoted = WriteMem("\"q\".mem", MakeNumberedPoints(1));
    const std::string base = dir.Path() + "/";
    // The last two paths name no existing file. The first is cut to a path ending in "a", which
    // has no .mem extension, and is refused; the second is cut to x.mem and accepted, although
    // x.mem does not exist either.
    const DropCase cases[] = {
        {"a comma in the folder", {inCommaFolder}, true, inCommaFolder, base + "a,b/route.PNT"},
        {"a quote mark in the name", {quoted}, true, quoted, base + "\"q\".PNT"},
        {"cut to a path of another type", {base + "a,b/none.mem"}, false, "/start/s.mem", "/start/s.PNT"},
        {"cut to a memory point file", {base + "x.mem,y.mem"}, true, base + "x.mem", base + "x.PNT"},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            w.Drop(c.paths);
            EXPECT_EQ(w.Text(IDC_INPUT_PATH), c.input);
            EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), c.output);
            w.PressEscape();
        });
        program.Run({"/usr/bin/tavrik", "/start/s.mem"});
        if (c.accepted)
            EXPECT_TRUE(fresh.messageBoxes.empty());
        else
            EXPECT_EQ(fresh.messageBoxes, std::vector{DialogMessage(kWrongTypeText, "Error", MessageIcon::Warning)});
    }
}

// After a refused drop the dialog holds the refused path; the fields still show the earlier
// one, and choosing an output file does not put the refused path into field 1000.
TEST_F(FileSelectionTest, RefusedDropLeavesTheFieldsAsTheyWere)
{
    Run({"/start/s.mem"}, [&](CFakeWindow& w) {
        w.Drop({"/x/notes.txt"});
        // The refused path is already held when the output dialog closes, which is the moment a
        // refresh of both fields would reveal it.
        ui.AnswerFileDialog("/out/o.PNT");
        w.Click(IDC_BROWSE_OUTPUT);
        EXPECT_EQ(w.Text(IDC_INPUT_PATH), "/start/s.mem");
        EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), "/out/o.PNT");
        w.PressEscape();
    });
    EXPECT_EQ(ui.messageBoxes, std::vector{DialogMessage(kWrongTypeText, "Error", MessageIcon::Warning)});
}

} // namespace
} // namespace tavrik::testing
