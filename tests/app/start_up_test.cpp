/*
 * Starts the converter through its command line and plays a user in the main dialog of an
 * in-memory window backend. A script registered with OnModal for a dialog's template runs while
 * Run shows that dialog; it reads the fields, acts, and has to close the window so that Run can
 * return. What the backend recorded, such as dialogs, file dialogs and message boxes, is checked
 * after Run. Tests that loop over cases build a new backend and program for each case, so records
 * and scripts don't carry over, while the fixture's clock and temporary folder are shared.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/points/voice_table.h"
#include "res/resource_ids.h"
#include "tests/app/shell_fixture.h"

namespace tavrik::testing {
namespace {

// One command line and what the dialog should show for it. `arguments` leaves out the program's
// own path, which the loop puts in front.
struct StartCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string output;
    std::string folder; // "" where the current directory is meant: see `inCurrentFolder`
    // Needed beside `folder` because an empty folder is a real expectation too: "route.mem" has no
    // folder part and gives "", while a command line without a path gives the current directory,
    // known only at run time.
    bool inCurrentFolder;
};

class StartUpTest : public ShellTest {};

// Quote marks and commas end a token, spaces do not. So "/data/a.mem,/out/b.pnt" gives the input
// /data/a.mem, and the output is derived from that input as /data/a.PNT, not taken from the second
// path. "/My" and "Data/route.mem" are joined again to one path.
TEST_F(StartUpTest, TakesTheInputPathFromTheFirstTokenOfTheCommandLine)
{
    // 411 characters: a slash, 400 letters and the ten of "/route.mem". Cutting the last four,
    // ".mem", leaves the stem to which the expected output adds ".PNT".
    const std::string longPath = "/" + std::string(400, 'p') + "/route.mem";
    const StartCase cases[] = {
        {"no arguments", {}, "", "", "", true},
        {"quoted", {"\"/data/route.mem\""}, "/data/route.mem", "/data/route.PNT", "/data/", false},
        {"with a comma", {"/data/a.mem,/out/b.pnt"}, "/data/a.mem", "/data/a.PNT", "/data/", false},
        {"spaces, split by the shell", {"/My", "Data/route.mem"}, "/My Data/route.mem", "/My Data/route.PNT",
         "/My Data/", false},
        {"spaces, one argument", {"/My Data/route.mem"}, "/My Data/route.mem", "/My Data/route.PNT", "/My Data/",
         false},
        {"another extension", {"/data/notes.txt"}, "/data/notes.txt", "/data/notes.PNT", "/data/", false},
        {"delimiters only", {"\",\""}, "", "", "", true},
        {"no folder", {"route.mem"}, "route.mem", "route.PNT", "", false},
        {"long path", {longPath}, longPath, longPath.substr(0, longPath.size() - 4) + ".PNT",
         "/" + std::string(400, 'p') + "/", false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            EXPECT_EQ(w.Text(IDC_INPUT_PATH), c.input);
            EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), c.output);
            EXPECT_EQ(w.Focus(), IDC_INPUT_PATH);
            // Both file dialogs open in the folder the input path gives.
            fresh.CancelFileDialog();
            // The click runs the file dialog before it returns, so the answer has to be queued
            // before it, one for each of the two clicks.
            w.Click(IDC_BROWSE_INPUT);
            fresh.CancelFileDialog();
            w.Click(IDC_BROWSE_OUTPUT);
            // Cancelling either file dialog must leave both paths as they were.
            EXPECT_EQ(w.Text(IDC_INPUT_PATH), c.input);
            EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), c.output);
            w.PressEscape();
        });
        std::vector<std::string> argv{"/usr/bin/tavrik"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(program.Run(argv), 0);

        const std::string folder = c.inCurrentFolder ? currentFolder : c.folder;
        // An assertion that stops the test, since the next lines index both records; the order is
        // that of the clicks, input first.
        ASSERT_EQ(fresh.fileDialogs.size(), 2u);
        EXPECT_EQ(fresh.fileDialogs[0].options.initialFolder, folder);
        EXPECT_EQ(fresh.fileDialogs[1].options.initialFolder, folder);
        EXPECT_TRUE(fresh.messageBoxes.empty());
    }
}

// The arguments arrive as whole paths: one that names an existing file is taken as it is,
// delimiters and all; any other command line gives its first token.
TEST_F(StartUpTest, TakesACommandLineThatNamesAnExistingFileWhole)
{
    // The first two folders must exist before files are written into them. The third is a folder
    // named like a point file: it exists but is no file, so the command line is still cut at its
    // comma, giving "folder" as the input.
    std::filesystem::create_directories(dir.File("a,b"));
    std::filesystem::create_directories(dir.File("My,Data"));
    std::filesystem::create_directories(dir.File("folder,x.mem"));
    const std::string inCommaFolder = WriteMem("a,b/route.mem", MakeNumberedPoints(1));
    const std::string commaName = WriteMem("one,two.mem", MakeNumberedPoints(1));
    const std::string spaced = WriteMem("My,Data/r 1.mem", MakeNumberedPoints(1));
    const std::string first = WriteMem("a.mem", MakeNumberedPoints(1));
    // The expected tokens start with this path, so the cases cut at a comma rely on the temporary
    // folder's own path holding none.
    const std::string base = dir.Path() + "/";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string output;
    };
    // A vector and not an array, so that the quote mark case can be added where the platform
    // allows such a file name. In the case of two paths the joined text names no file, so its
    // first token is taken, although that token exists as well.
    std::vector<Case> cases = {
        {"a comma in the folder", {inCommaFolder}, inCommaFolder, base + "a,b/route.PNT"},
        {"a comma in the name", {commaName}, commaName, base + "one,two.PNT"},
        {"a comma and a space, split by the shell", {base + "My,Data/r", "1.mem"}, spaced, base + "My,Data/r 1.PNT"},
        {"two paths, the first one existing", {first + "," + base + "b.pnt"}, first, base + "a.PNT"},
        {"no such file", {base + "none,x.mem"}, base + "none", base + "none.PNT"},
        {"a folder", {base + "folder,x.mem"}, base + "folder", base + "folder.PNT"},
    };
#ifndef _WIN32 // a Windows file name cannot hold a quote mark
    // Quote marks would end a token; here they survive because the whole text names an existing
    // file.
    const std::string quoteName = WriteMem("say \"hi\".mem", MakeNumberedPoints(1));
    cases.push_back({"a quote mark in the name", {quoteName}, quoteName, base + "say \"hi\".PNT"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            EXPECT_EQ(w.Text(IDC_INPUT_PATH), c.input);
            EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), c.output);
            w.PressEscape();
        });
        std::vector<std::string> argv{"/usr/bin/tavrik"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(program.Run(argv), 0);
    }
}

// After the one-file switch, as a file type's registered command passes the file, the rest is
// one path whatever it holds and whether or not the file is there; the switch is no path.
TEST_F(StartUpTest, TakesTheFileAfterTheOneFileSwitchWhole)
{
    // The missing "none,x.mem" keeps its comma here, whereas without the switch the same path is
    // cut to "none". In the last case the switch isn't first, so the usual rule applies: the comma
    // after "/data/a.mem" ends the token and "--file" is dropped.
    const std::string base = dir.Path() + "/";
    const std::string existing = WriteMem("one,two.mem", MakeNumberedPoints(1));
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string output;
    } cases[] = {
        {"an existing file with a comma", {"--file", existing}, existing, base + "one,two.PNT"},
        {"no such file, a comma in it", {"--file", base + "none,x.mem"}, base + "none,x.mem", base + "none,x.PNT"},
        {"quote marks and tabs in the path", {"--file", "/a\"b\tc.mem"}, "/a\"b\tc.mem", "/a\"b\tc.PNT"},
        {"spaces, split by the shell", {"--file", "/My", "Data,1/r.mem"}, "/My Data,1/r.mem", "/My Data,1/r.PNT"},
        {"the switch alone", {"--file"}, "", ""},
        {"the switch typed after a path", {"/data/a.mem,", "--file"}, "/data/a.mem", "/data/a.PNT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            EXPECT_EQ(w.Text(IDC_INPUT_PATH), c.input);
            EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), c.output);
            w.PressEscape();
        });
        std::vector<std::string> argv{"/usr/bin/tavrik"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(program.Run(argv), 0);
        // The switch only changes how the path is read; the main dialog is still the one dialog
        // that opens.
        EXPECT_EQ(fresh.dialogsShown, std::vector<int>{IDD_CONVERTER_DIALOG});
    }
}

// The expected voice texts come from VoiceTable, so the list must match it in number and order.
// The literal texts for row 0 and the selected row pin these two rows even if the table is edited.
TEST_F(StartUpTest, SetsUpTitleIconsSystemMenuVoiceListAndIconSpin)
{
    std::vector<std::string> voiceTexts;
    for (const VoiceRow& row : VoiceTable()) voiceTexts.emplace_back(row.text);

    Run({}, [&](CFakeWindow& w) {
        EXPECT_EQ(w.Title(), "tavrik");
        EXPECT_EQ(w.Icon(true), IDR_MAINFRAME);
        EXPECT_EQ(w.Icon(false), IDR_MAINFRAME);
        EXPECT_EQ(w.SystemMenu(), (std::vector<SystemMenuEntry>{
                                      {true, 0, ""}, {false, IDM_ABOUTBOX, "Tavrik のﾊﾞｰｼﾞｮﾝ情報(&A)..."}}));
        EXPECT_EQ(w.ListItems(IDC_VOICE), voiceTexts);
        EXPECT_EQ(w.ListItems(IDC_VOICE).front(), "音声無し");
        // Rows count from 0, so the dialog starts on the second voice and not on the "no voice"
        // row above it.
        EXPECT_EQ(w.CurrentRow(IDC_VOICE), 1);
        EXPECT_EQ(w.Text(IDC_VOICE), "ファンファーレ");
        EXPECT_EQ(w.UpDownRange(IDC_ICON_SPIN), (std::pair{1, 180}));
        EXPECT_EQ(w.Text(IDC_ICON_NUMBER), "1");
        w.PressEscape();
    });
    EXPECT_EQ(ui.dialogsShown, std::vector<int>{IDD_CONVERTER_DIALOG});
}

TEST_F(StartUpTest, VoiceBoxOffersOnlyItsRowsSoOneIsAlwaysSelected)
{
    Run({}, [&](CFakeWindow& w) {
        EXPECT_FALSE(w.AcceptsTyping(IDC_VOICE)); // a list without an edit field
        // Choosing each row in turn, row 0 included, shows that no row is a mere heading that
        // refuses selection.
        for (int row = 0; row < kVoiceRowCount; ++row) {
            w.ChooseRow(IDC_VOICE, row);
            EXPECT_EQ(w.CurrentRow(IDC_VOICE), row);
        }
        w.PressEscape();
    });
}

TEST_F(StartUpTest, SpinMovesTheIconNumberWithinOneTo180AndStopsAtTheEnds)
{
    Run({}, [&](CFakeWindow& w) {
        w.Spin(IDC_ICON_SPIN, -1);
        EXPECT_EQ(w.Text(IDC_ICON_NUMBER), "1");
        w.Spin(IDC_ICON_SPIN, +1);
        EXPECT_EQ(w.Text(IDC_ICON_NUMBER), "2");
        // From 2, the first 178 steps reach 180 and the other 22 must change nothing: the number
        // neither wraps to 1 nor passes the end.
        for (int i = 0; i < 200; ++i) w.Spin(IDC_ICON_SPIN, +1);
        EXPECT_EQ(w.Text(IDC_ICON_NUMBER), "180");
        // The arrow keys step it while its buddy has the focus.
        w.Type(IDC_ICON_NUMBER, "179");
        // Starts one below the top, so the first arrow reaches 180, the second is held there, and
        // the arrow down gives 179 at once, with no surplus step to undo.
        w.PressArrowKey(+1);
        EXPECT_EQ(w.Text(IDC_ICON_NUMBER), "180");
        w.PressArrowKey(+1);
        EXPECT_EQ(w.Text(IDC_ICON_NUMBER), "180");
        w.PressArrowKey(-1);
        EXPECT_EQ(w.Text(IDC_ICON_NUMBER), "179");
        w.PressEscape();
    });
}

// A plain function pointer is enough, because the lambdas in the table capture nothing; one that
// captures would not convert to it.
struct CloseCase {
    const char* name;
    void (*close)(CFakeWindow&);
};

TEST_F(StartUpTest, CancelEscAndTheCloseBoxEndTheProgramWithoutConverting)
{
    const CloseCase cases[] = {
        {"Cancel button", [](CFakeWindow& w) { w.Click(IDCANCEL); }},
        {"Esc", [](CFakeWindow& w) { w.PressEscape(); }},
        {"close box", [](CFakeWindow& w) { w.PressCloseBox(); }},
    };
    // A valid file with points is given, so a conversion would be possible and an absent output
    // file can be put down to the way the dialog was closed.
    const std::string input = WriteMem("route.mem", MakeNumberedPoints(2));
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            c.close(w);
            EXPECT_FALSE(w.IsOpen());
        });
        EXPECT_EQ(program.Run({"/usr/bin/tavrik", input}), 0);
        EXPECT_TRUE(fresh.messageBoxes.empty());
    }
    // Checked after the three runs: a conversion in any of them would have left a route.PNT beside
    // the input, so the input must be the only file in the folder.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"route.mem"});
}

// Pairs a way to open the about box with a way to close it, so four cases cover both menus and
// four ways of closing.
struct AboutCase {
    const char* name;
    void (*open)(CFakeWindow&);
    void (*close)(CFakeWindow&);
};

TEST_F(StartUpTest, AboutBoxOpensFromTheMenuAndTheSystemMenuAndLeavesTheFieldsAlone)
{
    const AboutCase cases[] = {
        {"menu, OK", [](CFakeWindow& w) { w.ChooseMenuItem(ID_HELP_VERSION); }, [](CFakeWindow& a) { a.Click(IDOK); }},
        {"menu, Esc", [](CFakeWindow& w) { w.ChooseMenuItem(ID_HELP_VERSION); },
         [](CFakeWindow& a) { a.PressEscape(); }},
        {"system menu, Enter", [](CFakeWindow& w) { w.ChooseSystemMenuItem(IDM_ABOUTBOX); },
         [](CFakeWindow& a) { a.PressEnter(); }},
        {"system menu, close box", [](CFakeWindow& w) { w.ChooseSystemMenuItem(IDM_ABOUTBOX); },
         [](CFakeWindow& a) { a.PressCloseBox(); }},
    };
    for (const AboutCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        // Counts the runs of the script below. Its expectations would be skipped without a sound
        // if the about box did not open, so the count is checked after Run.
        int aboutShown = 0;
        fresh.OnModal(IDD_ABOUTBOX, [&](CFakeWindow& about) {
            ++aboutShown;
            EXPECT_EQ(about.Title(), "Tavrikのﾊﾞｰｼﾞｮﾝ情報");
            EXPECT_EQ(about.Text(IDOK), "OK");
            EXPECT_EQ(about.OwnerTemplateId(), IDD_CONVERTER_DIALOG);
            c.close(about);
            EXPECT_FALSE(about.IsOpen());
        });
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            // The three fields are moved away from their starting values first; a reset by the
            // about box would otherwise go unseen.
            w.Type(IDC_INPUT_PATH, "/typed/here.mem");
            w.Spin(IDC_ICON_SPIN, +1);
            w.ChooseRow(IDC_VOICE, 5);
            // Opening is modal: the call comes back after the about script has closed its window,
            // so the checks below see the main dialog as it is afterwards.
            c.open(w);
            EXPECT_TRUE(w.IsOpen());
            EXPECT_EQ(w.Text(IDC_INPUT_PATH), "/typed/here.mem");
            // Still the output derived from the command line's /in/x.mem: typing another input
            // path does not derive it again.
            EXPECT_EQ(w.Text(IDC_OUTPUT_PATH), "/in/x.PNT");
            EXPECT_EQ(w.Text(IDC_ICON_NUMBER), "2");
            EXPECT_EQ(w.CurrentRow(IDC_VOICE), 5);
            w.PressEscape();
        });
        EXPECT_EQ(program.Run({"/usr/bin/tavrik", "/in/x.mem"}), 0);
        EXPECT_EQ(aboutShown, 1);
        EXPECT_EQ(fresh.dialogsShown, (std::vector<int>{IDD_CONVERTER_DIALOG, IDD_ABOUTBOX}));
        EXPECT_TRUE(fresh.messageBoxes.empty());
    }
}

} // namespace
} // namespace tavrik::testing
