/*
 * Checks the window layer below the converter's own dialogs, from plain functions up to whole
 * modal dialogs. The number model, file filter, command line and key text tests need no window.
 * The DialogTest cases drive a small probe dialog through CDialog and CWinApp, with a user script
 * run by the in-memory backend. The FakeWindowControlsTest cases leave CDialog out: they create
 * the map dialog's window directly and log what it reports, which pins the rule that user actions
 * are reported and calls from the program's side are not. In both groups the script must be
 * registered before the modal call that runs it.
 */
#include <array>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/file_cause.h"
#include "platform/window/controls.h"
#include "platform/window/dialog.h"
#include "platform/window/file_dialog_options.h"
#include "platform/window/up_down.h"
#include "platform/window/win_app.h"
#include "tests/app/fake_window_backend.h"
#include "tests/app/shell_fixture.h"
#include "res/resource_ids.h"
#include "res/resources.h"

namespace tavrik {
namespace {

using testing::CFakeWindow;
using testing::CFakeWindowBackend;
using testing::SeenMessageBox;

// `position` is expected twice, from the reading and from the model afterwards; in the failing
// cases it is 7, the position set beforehand.
struct ReadCase {
    std::string buddyText;
    int position;
    bool error;
};

// Blanks around the number and leading zeros are accepted, but the rest of the text must be an
// ASCII whole number from 1 to 180. "12a" is refused as a whole and not read as 12, and a number
// too long for an int counts as an error like any other.
TEST(UpDownModelTest, ReadsTheBuddysWholeNumberWithinTheRangeElseTheLastPosition)
{
    const ReadCase cases[] = {
        {"12", 12, false},   {" 12 ", 12, false}, {"012", 12, false},  {"180", 180, false},
        {"1", 1, false},     {"0", 7, true},      {"181", 7, true},    {"-3", 7, true},
        {"", 7, true},       {"abc", 7, true},    {"1.5", 7, true},    {"12a", 7, true},
        {"１２", 7, true}, // full-width digits
        {"99999999999999", 7, true},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE("\"" + c.buddyText + "\"");
        // A new model for each case, because a successful Read moves the position and the next
        // failing case would then fall back to that instead of 7.
        CUpDownModel model;
        model.SetRange(1, 180);
        model.SetPos(7);
        const UpDownReading reading = model.Read(c.buddyText);
        EXPECT_EQ(reading.position, c.position);
        EXPECT_EQ(reading.error, c.error);
        EXPECT_EQ(model.Pos(), c.position); // a valid number becomes the position
    }
}

// One model is used throughout, so the order of the calls matters: a text that can't be read steps
// from the position the call before it left.
TEST(UpDownModelTest, StepsFromTheBuddysNumberAndStopsAtTheEnds)
{
    CUpDownModel model;
    model.SetRange(1, 180);
    model.SetPos(1);
    EXPECT_EQ(model.Step("1", -1), 1);
    EXPECT_EQ(model.Step("1", +1), 2);
    // The position is 2 here, yet the result is 180: a readable text takes precedence over the
    // stored position.
    EXPECT_EQ(model.Step("179", +1), 180);
    EXPECT_EQ(model.Step("180", +1), 180);
    // The call before left 180, so one down gives 179. The empty text in the next call then starts
    // from 179 and gets back to 180.
    EXPECT_EQ(model.Step("nonsense", -1), 179); // from the last valid position
    EXPECT_EQ(model.Step("", +1), 180);

    // SetPos brings a value beyond the range to the nearest end, 500 to 180, rather than refusing
    // it.
    model.SetPos(500);
    EXPECT_EQ(model.Pos(), 180);

    // A range given upper-first: "up" still moves towards the upper value.
    CUpDownModel inverted;
    // The first argument is the lower end and the second the upper, so here "up" counts down: 5
    // goes to 4, 0 is the upper stop and 10 the lower one.
    inverted.SetRange(10, 0);
    inverted.SetPos(5);
    EXPECT_EQ(inverted.Step("5", +1), 4);
    EXPECT_EQ(inverted.Step("0", +1), 0);
    EXPECT_EQ(inverted.Step("10", -1), 10);
}

// Only the letters' case is changed, and only where the whole extension matches without regard to
// case. "x.pnt2" and "x.txt" stay as chosen, and a name without an extension gets none added.
TEST(FileFilterTest, ASavedNameTakesTheDefaultExtensionsLetters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/out/x.pnt", "/out/x.PNT"},   {"C:\\out\\x.Pnt", "C:\\out\\x.PNT"}, {"/out/x.PNT", "/out/x.PNT"},
        {"/out/x.pnt2", "/out/x.pnt2"}, {"/out/x.txt", "/out/x.txt"},             {"/out/x", "/out/x"},
        {"/a.pnt/x", "/a.pnt/x"},       {"C:\\a.pnt\\x", "C:\\a.pnt\\x"}, // a folder's extension is not the file's
    };
    for (const auto& [chosen, saved] : cases) EXPECT_EQ(WithDefaultExtensionLetters(chosen, "PNT"), saved) << chosen;
}

// The text alternates descriptions and patterns, parted by '|'. The closing "||" adds no empty
// entry and may be left out, as the second filter shows.
TEST(FileFilterTest, SplitsDescriptionsAndPatterns)
{
    const auto entries = ParseFileFilter("入力 ファイル (*.mem)|*.mem|すべてのファイル (*.*)|*.*||");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].description, "入力 ファイル (*.mem)");
    EXPECT_EQ(entries[0].patterns, std::vector<std::string>{"*.mem"});
    EXPECT_EQ(entries[1].description, "すべてのファイル (*.*)");
    EXPECT_EQ(entries[1].patterns, std::vector<std::string>{"*.*"});

    // One description can have several patterns, parted by semicolons; their order and letter case
    // are kept.
    const auto several = ParseFileFilter("Points|*.mem;*.PNT");
    ASSERT_EQ(several.size(), 1u);
    EXPECT_EQ(several[0].patterns, (std::vector<std::string>{"*.mem", "*.PNT"}));

    EXPECT_TRUE(ParseFileFilter("").empty());
    // A description without a pattern to go with it gives no entry, rather than an entry with an
    // empty pattern list.
    EXPECT_TRUE(ParseFileFilter("no pattern").empty());
}

// Joining only adds the spaces. Quote marks and commas pass through unchanged, since cutting the
// text into tokens is a later step that needs to see them.
TEST(CommandLineTest, JoinsTheArgumentsAfterTheProgramBySingleSpaces)
{
    EXPECT_EQ(JoinArguments({}), "");
    // The program's own path is dropped, so starting without arguments gives the same empty text
    // as an empty list.
    EXPECT_EQ(JoinArguments({"/usr/bin/tavrik"}), "");
    EXPECT_EQ(JoinArguments({"/usr/bin/tavrik", "/data/route.mem"}), "/data/route.mem");
    EXPECT_EQ(JoinArguments({"tavrik", "/My", "Data/route.mem"}), "/My Data/route.mem");
    EXPECT_EQ(JoinArguments({"tavrik", "\"a b\"", "c,d"}), "\"a b\" c,d");
    const char* argv[] = {"tavrik", "x", "y"};
    // ArgumentList keeps the program's path as the first element, which is what JoinArguments
    // expects to drop.
    EXPECT_EQ(ArgumentList(3, argv), (std::vector<std::string>{"tavrik", "x", "y"}));
}

// A small dialog of its own to exercise the base class: two fields, OK, Cancel, and buttons
// whose handlers fail.
constexpr int kFirstField = 10;
// These ids must differ from each other and from IDOK and IDCANCEL, because OnCommand tells the
// buttons apart by id alone.
constexpr int kSecondField = 11;
constexpr int kFailingFileButton = 20;
constexpr int kFailingOtherButton = 21;
constexpr int kEndingButton = 22;

// The label comes first and is no tab stop, so the focus test can tell "first tab stop" from
// "first control". The three extra buttons are no tab stops either; the tests reach them by
// clicking.
constexpr std::array kProbeControls{
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "label", .rect = {}, .style = {}},
    ControlTemplate{.id = kFirstField, .kind = ControlKind::Edit, .text = "", .rect = {}, .style = {.tabStop = true}},
    ControlTemplate{.id = kSecondField, .kind = ControlKind::Edit, .text = "", .rect = {}, .style = {.tabStop = true}},
    ControlTemplate{.id = IDOK, .kind = ControlKind::DefaultPushButton, .text = "OK", .rect = {}, .style = {.tabStop = true}},
    ControlTemplate{.id = IDCANCEL, .kind = ControlKind::PushButton, .text = "Cancel", .rect = {}, .style = {.tabStop = true}},
    ControlTemplate{.id = kFailingFileButton, .kind = ControlKind::PushButton, .text = "", .rect = {}, .style = {}},
    ControlTemplate{.id = kFailingOtherButton, .kind = ControlKind::PushButton, .text = "", .rect = {}, .style = {}},
    ControlTemplate{.id = kEndingButton, .kind = ControlKind::PushButton, .text = "", .rect = {}, .style = {}},
};
// The id is the key under which scripts are registered and owners reported, so the dialogs built
// on this template share one script slot.
constexpr DialogTemplate kProbeTemplate{.id = 900, .width = 100, .height = 50, .caption = "Probe", .font = {},
                                        .menu = nullptr, .style = {.caption = true, .systemMenu = true},
                                        .controls = kProbeControls};

// Each hook adds one thing to test and hands the rest to CDialog. The public members are the data
// the two fields show, set before DoModal and read after it.
class CProbeDlg : public CDialog {
public:
    // The parent may be left out; the dialog is then owned by the application's main window, if
    // one is set.
    explicit CProbeDlg(CWinApp& app, CDialog* parent = nullptr) : CDialog(app, kProbeTemplate, parent) {}

    std::string first = "one";
    std::string second = "two";
    // Set before DoModal to make the dialog end itself during initialisation.
    bool endAtOnce = false;
    int okCalls = 0;

protected:
    // The base class goes first, so that EndDialog is called on a dialog already initialised. 77
    // is no button's result, so a caller that gets it knows it came from here.
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (endAtOnce) EndDialog(77);
        return true;
    }
    // Serves both directions: the members fill the fields when the dialog opens, and OK brings the
    // typed texts back into the members. A field missing here would neither show its member nor
    // give it back.
    void DoDataExchange(CDataExchange& dx) override
    {
        DDX_Text(dx, kFirstField, first);
        DDX_Text(dx, kSecondField, second);
    }
    // The base call is what takes over the fields and ends the dialog with IDOK; without it Enter
    // and OK would leave the dialog open.
    void OnOK() override
    {
        ++okCalls;
        CDialog::OnOK();
    }
    // The throws are meant to leave the handler, so that the layer above it has to catch them. Ids
    // not handled here must go on to the base class.
    void OnCommand(int id) override
    {
        if (id == kFailingFileButton) throw CFileException(FileCause::diskFull, "/data/out.PNT", 28);
        if (id == kFailingOtherButton) throw std::runtime_error("boom");
        if (id == kEndingButton) {
            // Ends without going through OnOK, so the typed texts are not taken over and the
            // caller gets 42.
            EndDialog(42);
            return;
        }
        CDialog::OnCommand(id);
    }
};

class DialogTest : public ::testing::Test {
protected:
    // The script has to be registered before DoModal, which runs it and returns only when the
    // dialog has ended. A second Show replaces the script of the first.
    int Show(CProbeDlg& dialog, CFakeWindowBackend::Script user)
    {
        ui.OnModal(kProbeTemplate.id, std::move(user));
        return dialog.DoModal();
    }

    // Declared before the application, which is built on it: members are constructed in this order
    // and destroyed in reverse, so the backend outlives the application.
    CFakeWindowBackend ui;
    CWinApp app{ui};
};

TEST_F(DialogTest, ShowsTheMembersAndFocusesTheFirstTabStopWithItsTextSelected)
{
    CProbeDlg dialog(app);
    Show(dialog, [&](CFakeWindow& w) {
        EXPECT_EQ(w.Title(), "Probe");
        EXPECT_EQ(w.Text(kFirstField), "one");
        EXPECT_EQ(w.Text(kSecondField), "two");
        EXPECT_EQ(w.Focus(), kFirstField);
        EXPECT_TRUE(w.WholeTextSelected(kFirstField));
        // 0 stands for no owner: there is neither a parent nor a main window in this test.
        EXPECT_EQ(w.OwnerTemplateId(), 0);
        w.PressEscape();
    });
}

// std::function here, so a case could also hold a lambda with captures. `membersTaken` tells
// whether the typed text should reach the dialog's member.
struct CloseCase {
    const char* name;
    std::function<void(CFakeWindow&)> close;
    int result;
    bool membersTaken;
};

// Only the two ways that go through OnOK take over the typed text. The three ways of cancelling
// share one result, and EndDialog passes its own number on without touching the members.
TEST_F(DialogTest, EndsWithTheResultOfHowItWasClosed)
{
    const CloseCase cases[] = {
        {"Enter", [](CFakeWindow& w) { w.PressEnter(); }, IDOK, true},
        {"OK button", [](CFakeWindow& w) { w.Click(IDOK); }, IDOK, true},
        {"Esc", [](CFakeWindow& w) { w.PressEscape(); }, IDCANCEL, false},
        {"Cancel button", [](CFakeWindow& w) { w.Click(IDCANCEL); }, IDCANCEL, false},
        {"close box", [](CFakeWindow& w) { w.PressCloseBox(); }, IDCANCEL, false},
        {"EndDialog", [](CFakeWindow& w) { w.Click(kEndingButton); }, 42, false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeDlg dialog(app);
        const int result = Show(dialog, [&](CFakeWindow& w) {
            // The member starts as "one", so after closing the text shows which way was taken:
            // "typed" if the fields were read back, "one" if not.
            w.Type(kFirstField, "typed");
            c.close(w);
            EXPECT_FALSE(w.IsOpen());
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dialog.first, c.membersTaken ? "typed" : "one");
        // The window is gone once DoModal returns, so code that runs later must use the members
        // and not the controls.
        EXPECT_EQ(dialog.GetWindow(), nullptr);
    }
    EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST_F(DialogTest, EndDialogDuringInitialisationSkipsTheModalLoop)
{
    CProbeDlg dialog(app);
    dialog.endAtOnce = true;
    // The script must not run, hence the failure inside it. The backend lists a dialog as shown
    // only when its modal loop runs, so the list stays empty although initialisation took place.
    EXPECT_EQ(Show(dialog, [](CFakeWindow&) { ADD_FAILURE() << "the dialog was shown"; }), 77);
    EXPECT_TRUE(ui.dialogsShown.empty());
}

TEST_F(DialogTest, ReportsAnExceptionOfAHandlerAndStaysOpen)
{
    // Gives the application its name before a message needs it: folder and extension are dropped
    // from the path, and "probe" becomes the caption of both boxes.
    app.Run({"/opt/bin/probe.bin"});
    CProbeDlg dialog(app);
    const int result = Show(dialog, [&](CFakeWindow& w) {
        w.Click(kFailingFileButton);
        w.Click(kFailingOtherButton);
        EXPECT_TRUE(w.IsOpen());
        // Enter still ends the dialog with IDOK, so the two failures have not left it in a state
        // where it no longer reacts.
        w.PressEnter();
    });
    EXPECT_EQ(result, IDOK);
    // The expected text is taken from an equal exception, so its wording can change without
    // touching this test; the next line still demands that the file's path is named.
    const std::string described = CFileException(FileCause::diskFull, "/data/out.PNT", 28).Describe();
    EXPECT_NE(described.find("/data/out.PNT"), std::string::npos);
    // A file error is shown with its own description. Any other exception gets a general text, so
    // "boom" does not reach the user. Both boxes belong to the dialog whose handler failed.
    EXPECT_EQ(ui.messageBoxes,
              (std::vector<SeenMessageBox>{{described, "probe", MessageIcon::Warning, kProbeTemplate.id},
                                           {"内部エラーが発生しました。操作を続けられませんでした。", "probe",
                                            MessageIcon::Warning, kProbeTemplate.id}}));
}

TEST_F(DialogTest, ADialogWithoutParentIsOwnedByTheMainWindow)
{
    CProbeDlg main(app);
    app.SetMainWnd(&main);
    Show(main, [&](CFakeWindow& w) {
        // Made without a parent on purpose, so its owner has to come from SetMainWnd.
        CProbeDlg inner(app);
        // The inner dialog runs its own script: it is the same template, so switch scripts.
        ui.OnModal(kProbeTemplate.id, [&](CFakeWindow& innerWindow) {
            // Both windows come from the same template, so the ids can't tell them apart;
            // comparing addresses shows that the inner dialog has a window of its own.
            EXPECT_NE(&innerWindow, &w);
            EXPECT_EQ(innerWindow.OwnerTemplateId(), kProbeTemplate.id);
            app.ShowMessage("application message", "probe", MessageIcon::Warning);
            innerWindow.PressEscape();
        });
        EXPECT_EQ(inner.DoModal(), IDCANCEL);
        // Cancelling the inner dialog ends that one only; the outer dialog goes on until its own
        // Esc.
        EXPECT_TRUE(w.IsOpen());
        w.PressEscape();
    });
    // `main` is a local object while the application belongs to the fixture and lives longer, so
    // the pointer is taken back before it would dangle.
    app.SetMainWnd(nullptr);
    // Application messages go over the main window.
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.messageBoxes[0].ownerTemplateId, kProbeTemplate.id);
}

// The in-memory window's lists, radio buttons, check boxes and several-file dialogs, as the map
// dialog's code will use them.
struct CommandLog : IWindowEvents {
    // Keeps the order of the commands and any repeats, so a test can compare the whole sequence
    // and notice one too many.
    void OnCommand(int id) override { commands.push_back(id); }
    void OnSysCommand(unsigned /*id*/) override {}
    void OnDropFiles(const std::vector<std::string>& /*paths*/) override {}
    void OnListEvent(int id, const ListEvent& event) override { listEvents.push_back({id, event}); }
    std::vector<int> commands;
    std::vector<std::pair<int, ListEvent>> listEvents;
};

TEST(FakeWindowControlsTest, ClicksCheckARadioButtonOfItsGroupOrToggleACheckBoxAndAreCommands)
{
    CFakeWindowBackend backend;
    // Created before the window, which gets a reference to it, so that it is also destroyed after
    // the window.
    CommandLog log;
    auto window = backend.CreateDialogWindow(MapDialogTemplate(), log, nullptr);
    // Checked by a call and not by a click. The expected commands hold this id once, for the later
    // click, so the call itself was not reported.
    window->SetCheck(IDC_MAP_SKIP_OUTSIDE, true);
    backend.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& user) {
        user.Click(IDC_MAP_DATUM_TOKYO);
        user.Click(IDC_MAP_DATUM_WGS84);
        // Choosing one datum clears the other one of its group, though the program has no code for
        // this in the handler: the log only records.
        EXPECT_FALSE(user.Checked(IDC_MAP_DATUM_TOKYO));
        EXPECT_TRUE(user.Checked(IDC_MAP_DATUM_WGS84));
        EXPECT_TRUE(user.Checked(IDC_MAP_SKIP_OUTSIDE)) << "another group";
        user.Click(IDC_MAP_SKIP_OUTSIDE);
        EXPECT_FALSE(user.Checked(IDC_MAP_SKIP_OUTSIDE));
        EXPECT_EQ(user.Focus(), IDC_MAP_SKIP_OUTSIDE);
        user.ChooseRow(IDC_MAP_VOICE, 1); // the map dialog's voice list tells of the choice
    });
    // The list can be filled after the script is registered, since the script first runs inside
    // RunModal; row 1 must exist by then.
    window->AddListItem(IDC_MAP_VOICE, "音声無し");
    window->AddListItem(IDC_MAP_VOICE, "ﾎﾟｰﾝ");
    window->RunModal();
    // One command for each click and one for the choice in the voice list, in the order of the
    // user's actions.
    EXPECT_EQ(log.commands, (std::vector<int>{IDC_MAP_DATUM_TOKYO, IDC_MAP_DATUM_WGS84, IDC_MAP_SKIP_OUTSIDE,
                                              IDC_MAP_VOICE}));
}

// The selection belongs to the row and not to its index. Row 1 is selected; an insert at 0 makes
// it 2, deleting row 0 makes it 1 again, and deleting it leaves -1.
TEST(FakeWindowControlsTest, RowsKeepTheirSelectionAcrossInsertsAndDeletesAndAUsersChoiceIsNoCommand)
{
    CFakeWindowBackend backend;
    CommandLog log;
    auto window = backend.CreateDialogWindow(MapDialogTemplate(), log, nullptr);
    // Gives access to the queries that only the in-memory window has. The pointer is borrowed:
    // `window` keeps the ownership and must outlive its use.
    auto* fake = static_cast<CFakeWindow*>(window.get());
    window->AddRow(IDC_MAP_POINTS, {"1", "清水寺"});
    window->AddRow(IDC_MAP_POINTS, {"2", "金閣寺"});
    window->SetSelectedRow(IDC_MAP_POINTS, 1);
    EXPECT_EQ(window->InsertRow(IDC_MAP_POINTS, 0, {"0", "東寺"}), 0);
    EXPECT_EQ(window->GetSelectedRow(IDC_MAP_POINTS), 2) << "the selected row moved down";
    window->DeleteRow(IDC_MAP_POINTS, 0);
    EXPECT_EQ(window->GetSelectedRow(IDC_MAP_POINTS), 1);
    window->DeleteRow(IDC_MAP_POINTS, 1);
    EXPECT_EQ(window->GetSelectedRow(IDC_MAP_POINTS), -1) << "the selected row went";
    // Stops the test if the row is missing, since the lines below index it.
    ASSERT_EQ(fake->Rows(IDC_MAP_POINTS).size(), 1u);
    EXPECT_EQ(fake->Rows(IDC_MAP_POINTS)[0].size(), MapDialogTemplate().FindControl(IDC_MAP_POINTS)->columns.size()) << "one text per column, empty where none was given";
    EXPECT_EQ(fake->Rows(IDC_MAP_POINTS)[0][1], "清水寺");

    window->AddRow(IDC_MAP_INPUT_LIST, {"a.kml"});
    window->AddRow(IDC_MAP_INPUT_LIST, {"b.gpx"});
    // The script's choice changes the selection, as the check after RunModal shows, but unlike the
    // map dialog's voice list this one sends no command.
    backend.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& user) { user.ChooseRow(IDC_MAP_INPUT_LIST, 1); });
    window->RunModal();
    EXPECT_EQ(window->GetSelectedRow(IDC_MAP_INPUT_LIST), 1);
    EXPECT_TRUE(log.commands.empty());
}

// Answers are used up in the order they were queued: the first call gets the two paths, the second
// the cancel, which comes back as an empty list and not as an error.
TEST(FakeWindowControlsTest, TheSeveralFilesDialogGivesTheAnsweredPathsOrNoneOnCancel)
{
    CFakeWindowBackend backend;
    FileDialogOptions options;
    options.title = "追加";
    backend.AnswerFilesDialog({"/maps/a.gpx", "/maps/b.csv"});
    backend.CancelFileDialog();
    EXPECT_EQ(backend.RunOpenFilesDialog(nullptr, options), (std::vector<std::string>{"/maps/a.gpx", "/maps/b.csv"}));
    EXPECT_TRUE(backend.RunOpenFilesDialog(nullptr, options).empty());
    ASSERT_EQ(backend.fileDialogs.size(), 2u);
    // The record notes the kind of dialog; the options passed in were given only a title.
    EXPECT_TRUE(backend.fileDialogs[0].severalFiles);
    EXPECT_TRUE(backend.AllFileDialogsAnswered());
}

TEST(FakeWindowControlsTest, AReportListTellsTheUsersChecksSelectionEditsHeadersAndCommandsButNotTheDialogsCalls)
{
    CFakeWindowBackend backend;
    CommandLog log;
    auto window = backend.CreateDialogWindow(MapDialogTemplate(), log, nullptr);
    auto* fake = static_cast<CFakeWindow*>(window.get());
    std::vector<ListRow> rows;
    // Rows 0 and 2 start checked because their index is even; the single call below adds row 1,
    // which makes 0, 1 and 2.
    for (int i = 0; i < 4; ++i) rows.push_back({{std::to_string(i + 1), "地点"}, i % 2 == 0, {}});
    window->SetRows(IDC_MAP_POINTS, rows);
    window->SetRowCheck(IDC_MAP_POINTS, 1, true);
    // Given as 2, 0 but read back as 0, 2: selected rows are returned in ascending order, not in
    // the order of selection.
    window->SetSelectedRows(IDC_MAP_POINTS, {2, 0});
    window->SetColumnTitle(IDC_MAP_POINTS, 2, "緯度 (日本測地系)");
    window->SetSortIndicator(IDC_MAP_POINTS, 1, SortOrder::Descending);
    // The second command has no text, so it can be reached by its key only and is missing from the
    // row menu checked below.
    window->SetListCommands(IDC_MAP_POINTS, {{901, "この地点から近い順", {'N', true}}, {902, "", {kKeyDelete}}});
    EXPECT_EQ(fake->CheckedRows(IDC_MAP_POINTS), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(window->GetSelectedRows(IDC_MAP_POINTS), (std::vector<int>{0, 2}));
    EXPECT_EQ(fake->ColumnTitle(IDC_MAP_POINTS, 2), "緯度 (日本測地系)");
    EXPECT_EQ(fake->SortIndicator(IDC_MAP_POINTS), (std::pair{1, SortOrder::Descending}));
    EXPECT_EQ(fake->RowMenu(IDC_MAP_POINTS), (std::vector<ListCommand>{{901, "この地点から近い順", {'N', true}}}));
    // Up to here only the program's side has acted, so nothing may have been logged. The dialog
    // can update its list without having to handle its own changes.
    EXPECT_TRUE(log.listEvents.empty());

    using Kind = ListEventKind;
    backend.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& user) {
        // Checks row 3, so now all four rows are checked; the event names just the row that
        // changed.
        user.ClickRowCheck(IDC_MAP_POINTS, 3);
        user.SelectRows(IDC_MAP_POINTS, {1, 2, 3});      // the focus on the last
        // Space gives the whole selection the opposite of the focused row's state, so 1, 2 and 3
        // are cleared, only row 0 stays checked, and a single event lists the three.
        user.PressSpace(IDC_MAP_POINTS);                  // row 3 is checked: all three unchecked
        user.PressSelectAll(IDC_MAP_POINTS);
        // Selecting all rows leaves the focus on row 3, so F2 asks to edit row 3. The double click
        // then first selects row 1 and after that asks to edit it, two events in that order.
        user.PressF2(IDC_MAP_POINTS);
        user.DoubleClickRow(IDC_MAP_POINTS, 1);
        user.ClickHeader(IDC_MAP_POINTS, 2);
        user.ChooseRowMenuItem(IDC_MAP_POINTS, 0, 901);   // row 0 outside the selection of row 1
        // Del runs 902 by its key alone. The menu choice before it moved the selection to row 0
        // first, which is the last SelectionChanged expected below, and then sent 901.
        user.PressListKey(IDC_MAP_POINTS, {kKeyDelete});
        user.PressListKey(IDC_MAP_POINTS, {'X', true});   // no command's key: nothing
    });
    window->RunModal();
    EXPECT_EQ(fake->CheckedRows(IDC_MAP_POINTS), std::vector<int>{0});
    EXPECT_EQ(window->GetSelectedRows(IDC_MAP_POINTS), std::vector<int>{0});
    // The numbers after the kind are row and column, -1 where an event has none; the list holds
    // the rows whose check changed. A selection event does not say which rows are selected, so the
    // receiver has to ask the window.
    const std::vector<std::pair<int, ListEvent>> expected{
        {IDC_MAP_POINTS, {Kind::ChecksChanged, -1, -1, {3}}},
        {IDC_MAP_POINTS, {Kind::SelectionChanged, -1, -1, {}}},
        {IDC_MAP_POINTS, {Kind::ChecksChanged, -1, -1, {1, 2, 3}}},
        {IDC_MAP_POINTS, {Kind::SelectionChanged, -1, -1, {}}},
        {IDC_MAP_POINTS, {Kind::EditRow, 3, -1, {}}},
        {IDC_MAP_POINTS, {Kind::SelectionChanged, -1, -1, {}}},
        {IDC_MAP_POINTS, {Kind::EditRow, 1, -1, {}}},
        {IDC_MAP_POINTS, {Kind::HeaderClicked, -1, 2, {}}},
        {IDC_MAP_POINTS, {Kind::SelectionChanged, -1, -1, {}}},
    };
    EXPECT_EQ(log.listEvents, expected);
    // Commands arrive through OnCommand and not as list events, the same way for a menu item and
    // for a key.
    EXPECT_EQ(log.commands, (std::vector<int>{901, 902}));
    EXPECT_EQ(fake->SortIndicator(IDC_MAP_POINTS), (std::pair{1, SortOrder::Descending})) << "the dialog's mark until it moves it";

    // Rows replaced at once lose the selection and the fit of their columns.
    window->FitColumns(IDC_MAP_POINTS);
    EXPECT_TRUE(fake->ColumnsFitContent(IDC_MAP_POINTS));
    window->SetRowTexts(IDC_MAP_POINTS, 0, {"1", "東寺"});
    // Changing the texts of one row is enough to lose the fit, so FitColumns has to be called
    // again after such a change.
    EXPECT_FALSE(fake->ColumnsFitContent(IDC_MAP_POINTS));
    EXPECT_EQ(fake->Rows(IDC_MAP_POINTS)[0][1], "東寺");
    // The third member of a row is its tooltip, and the new row replaces the four old ones
    // together with their checks and selection.
    window->SetRows(IDC_MAP_POINTS, {{{"1"}, true, "whole"}});
    EXPECT_TRUE(window->GetSelectedRows(IDC_MAP_POINTS).empty());
    EXPECT_EQ(fake->RowTooltip(IDC_MAP_POINTS, 0), "whole");
}

// What a field showed each time it told of a change.
struct TextLog : CommandLog {
    // Reads the field while the command is being handled, so the window must have stored the new
    // text before it reports the change.
    void OnCommand(int id) override { texts.push_back(window->GetControlText(id)); }
    // Must be set before the first command arrives. It can't be passed when the log is made,
    // because the window needs the log for its own creation.
    IWindow* window = nullptr;
    std::vector<std::string> texts;
};

TEST(FakeWindowControlsTest, AFieldThatTellsItsChangesTellsEachTypedCharacterAndEachArrow)
{
    CFakeWindowBackend backend;
    TextLog log;
    auto window = backend.CreateDialogWindow(MapDialogTemplate(), log, nullptr);
    log.window = window.get();
    CSpinButtonCtrl spin;
    spin.Attach(*window, IDC_MAP_ICON_SPIN);
    spin.SetBuddy(IDC_MAP_ICON_NUMBER);
    spin.SetRange(1, 180);
    // Set after the range, since SetPos holds the value to the range in force. Neither this nor
    // the text set below is logged, as both come from the program.
    spin.SetPos(12);
    window->SetControlText(IDC_MAP_OUTPUT_PATH, "x.PNT");
    backend.OnModal(IDD_MAP_DIALOG, [&](CFakeWindow& user) {
        // Three characters make three commands, with the field showing 2, 20 and 200 in turn.
        user.Type(IDC_MAP_ICON_NUMBER, "200");
        // The 2 and the 20 passed on the way were valid numbers but did not become positions: the
        // spin reads its field when it steps, and by then it holds 200, which is out of range. So
        // 12 goes to 11.
        user.Spin(IDC_MAP_ICON_SPIN, -1); // from the last valid position, 12
        user.Type(IDC_MAP_OUTPUT_PATH, "y.PNT");
    });
    window->RunModal();
    EXPECT_EQ(log.texts, (std::vector<std::string>{"2", "20", "200", "11"})) << "the output field tells nothing";

    // As typed, where the spin's own reading keeps its last position.
    window->SetControlText(IDC_MAP_ICON_NUMBER, "200");
    // GetBuddyNumber does not apply the range, so a caller can tell a number that is too large,
    // here 200, from a text that is no number, which gives nullopt. GetPos gives the last valid
    // position and sets the error flag for both.
    EXPECT_EQ(spin.GetBuddyNumber(), 200);
    bool error = false;
    EXPECT_EQ(spin.GetPos(&error), 11);
    EXPECT_TRUE(error);
    // Two letters O and not zeros, so the text only looks like a number.
    window->SetControlText(IDC_MAP_ICON_NUMBER, "2OO");
    EXPECT_EQ(spin.GetBuddyNumber(), std::nullopt);
    EXPECT_EQ(log.texts.size(), 4u) << "the dialog's own texts tell nothing";
}

// The flags after the key code are Ctrl, Shift and Alt, in that order, and default to off. A
// function key is counted from F1, so F1 + 4 is F5. A key without a name here, such as code 0x20,
// gives an empty text and no error.
TEST(KeyTextTest, NamesAKeyAsAMenuShowsItBesideItsItem)
{
    const std::pair<AcceleratorKey, const char*> cases[] = {
        {{'N', true}, "Ctrl+N"},          {{'N', true, true}, "Ctrl+Shift+N"},
        {{kKeyDelete}, "Del"},            {{kKeyF1 + 4}, "F5"},
        {{'7', false, false, true}, "Alt+7"}, {{0x20}, ""},
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(KeyText(key), text);
}

// A dialog that asks before it discards what it holds, as the map dialog's Esc will.
class CAskingDlg : public CProbeDlg {
public:
    using CProbeDlg::CProbeDlg;

protected:
    // Esc and the close box both come through here. The base call is what ends the dialog, so
    // leaving it out after any answer other than Yes keeps the dialog open with its contents.
    void OnCancel() override
    {
        if (MessageBox("破棄しますか?", "probe", MessageIcon::Warning, MessageButtons::YesNo) == IDYES) CDialog::OnCancel();
    }
};

TEST_F(DialogTest, AQuestionOwnedByTheDialogIsAnsweredAsTheUserChose)
{
    CAskingDlg dialog(app);
    // Queued before the dialog runs and used in this order: Esc gets No and the dialog stays, the
    // close box gets Yes and it ends.
    ui.AnswerMessageBox(IDNO);
    ui.AnswerMessageBox(IDYES);
    const int result = Show(dialog, [&](CFakeWindow& w) {
        w.PressEscape();
        EXPECT_TRUE(w.IsOpen()) << "No keeps it open";
        w.PressCloseBox();
        EXPECT_FALSE(w.IsOpen());
    });
    EXPECT_EQ(result, IDCANCEL);
    // The owner is the dialog itself and not the main window, as the question was asked through
    // the dialog's own MessageBox. It is expected twice, once for each attempt to close.
    const SeenMessageBox question{"破棄しますか?", "probe", MessageIcon::Warning, kProbeTemplate.id, MessageButtons::YesNo};
    EXPECT_EQ(ui.messageBoxes, (std::vector<SeenMessageBox>{question, question}));
    // No answer may be left over; one would mean that a way of closing had skipped the question.
    EXPECT_TRUE(ui.AllMessageBoxesAnswered());
}

} // namespace
} // namespace tavrik
