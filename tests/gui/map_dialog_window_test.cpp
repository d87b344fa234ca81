// The map dialog's template on the Qt backend: its lists, radio buttons and check boxes as the
// keyboard and the dialog's code work them, its mnemonics and its accessible names.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <set>

#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_window_backend.h"
#include "res/resource_ids.h"
#include "platform/window/window_ids.h"
#include "res/resources.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/recording_events.h"

namespace tavrik::testing {
namespace {

// The letter after a single '&' of a text, 0 when it has none.
QChar MnemonicOf(std::string_view text)
{
    // The length is passed along because a string_view need not end in a zero byte.
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Stopping one short of the end lets shown[i + 1] be read in the body; a lone '&' at the very
    // end counts as no mnemonic, and an empty text skips the loop.
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        if (shown[i] != u'&') continue;
        if (shown[i + 1] != u'&') return shown[i + 1].toUpper();
        // Steps over the second half of "&&", which stands for a plain ampersand. In "A&&B(&C)"
        // the pair at 1 and 2 is passed, and the '&' at 5 gives C.
        ++i;
    }
    return {};
}

// Tells whether the keyboard can land on a control. Labels, group boxes, icons and spin arrows do
// not count, nor does a control with id -1, which cannot be looked up by its id.
bool TakesFocus(const ControlTemplate& control)
{
    switch (control.kind) {
    case ControlKind::GroupBox:
    case ControlKind::StaticText:
    case ControlKind::StaticIcon:
    case ControlKind::UpDown: return false;
    default: return control.id != -1;
    }
}

// Each mnemonic of the template and the control it reaches: a button itself, or for a label
// the next control in tab order that takes the focus.
std::map<QChar, int> MnemonicTargets(const DialogTemplate& dialogTemplate)
{
    std::map<QChar, int> targets;
    const auto controls = dialogTemplate.controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const QChar letter = MnemonicOf(controls[i].text);
        // With noPrefix set, an '&' in the text is not taken as a mnemonic mark.
        if (letter.isNull() || controls[i].style.noPrefix) continue;
        int target = controls[i].id;
        // A label hands its letter to the first later control that takes the focus, so the order
        // of the template's controls matters: one inserted between a label and its field would
        // take over the field's mnemonic.
        if (controls[i].kind == ControlKind::StaticText)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                if (TakesFocus(controls[j])) {
                    target = controls[j].id;
                    break;
                }
        // emplace keeps the first entry when a letter comes twice, so the clash is reported here
        // and the first control stays the target.
        EXPECT_TRUE(targets.emplace(letter, target).second) << "mnemonic " << QString(letter).toStdString() << " twice";
    }
    return targets;
}

// Gives each test a fresh, active window made from the map dialog's template, with a recorder in
// place of the dialog's own code. What the tests see is therefore the backend's behaviour alone.
class MapDialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        made = backend.CreateDialogWindow(MapDialogTemplate(), events, nullptr);
        window = static_cast<CQtDialogWindow*>(made.get());
        window->Dialog()->show();
        // Focus changes and shortcuts need an active window. If it does not become active, the
        // failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->Dialog()));
    }

    QWidget* Widget(int id) const { return window->ControlWidget(id); }
    // Looks through the commands gathered since the last clear, so a test clears them first when
    // an earlier one could match.
    bool Received(int id) const
    {
        return std::find(events.commands.begin(), events.commands.end(), id) != events.commands.end();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // window goes before the recorder and the backend it was made with.
    CQtWindowBackend backend;
    RecordingEvents events;
    std::unique_ptr<IWindow> made;
    // Borrowed from made, which owns the window; it gives access to the Qt side that IWindow does
    // not offer.
    CQtDialogWindow* window = nullptr;
};

// A button's or check box's mnemonic clicks it where it is; any other moves the focus there.
TEST_F(MapDialogWindowTest, EveryControlThatTakesTheFocusHasItsOwnMnemonicAndAltWithItReachesIt)
{
    const std::map<QChar, int> targets = MnemonicTargets(MapDialogTemplate());
    std::set<int> reached;
    for (const auto& target : targets) {
        // Copies, not a structured binding: the lambdas below capture them (clang 14 takes no
        // binding into a lambda).
        const QChar letter = target.first;
        const int id = target.second;
        SCOPED_TRACE(QString(letter).toStdString());
        const ControlKind kind = MapDialogTemplate().FindControl(id)->kind;
        // These kinds answer their mnemonic with a command. The others, radio buttons among them,
        // are checked by where the focus ends up.
        const bool clicks = kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton
                            || kind == ControlKind::CheckBox;
        // The focus starts on some other control than the target, otherwise the focus check would
        // pass without the key doing anything.
        window->SetFocus(IDC_MAP_OUTPUT_PATH == id ? IDC_MAP_POINTS : IDC_MAP_OUTPUT_PATH);
        // A command left from the letter before must not count for this one.
        events.commands.clear();
        // Through the window, as the keyboard delivers keys: the shortcut map sees them first.
        QTest::keyClick(window->Dialog()->windowHandle(), static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
        if (clicks) {
            // The command may arrive only after Qt has run its events, so it is waited for instead
            // of being read at once.
            EXPECT_TRUE(WaitUntil([&] { return Received(id); })) << "no command " << id;
        } else {
            EXPECT_TRUE(WaitUntil([&] { return window->GetFocus() == id; })) << "focus on " << window->GetFocus();
        }
        reached.insert(id);
    }
    // Esc is the cancel button's key.
    for (const ControlTemplate& control : MapDialogTemplate().controls) {
        // The converse of the loop above: a focusable control added to the template without a
        // mnemonic fails here by its id.
        if (TakesFocus(control) && control.id != IDCANCEL) {
            EXPECT_TRUE(reached.count(control.id)) << control.id;
        }
    }
}

TEST_F(MapDialogWindowTest, TheKeyboardChecksRadioButtonsAndTogglesCheckBoxesAndEachClickIsACommand)
{
    EXPECT_FALSE(window->GetCheck(IDC_MAP_DATUM_TOKYO));
    EXPECT_FALSE(window->GetCheck(IDC_MAP_DATUM_WGS84)) << "no datum chosen at first";
    window->SetFocus(IDC_MAP_DATUM_TOKYO);
    QTest::keyClick(Widget(IDC_MAP_DATUM_TOKYO), Qt::Key_Space);
    EXPECT_TRUE(window->GetCheck(IDC_MAP_DATUM_TOKYO));
    EXPECT_TRUE(Received(IDC_MAP_DATUM_TOKYO));
    // An arrow key inside the group moves the focus and the check together, and the newly checked
    // button reports its own command.
    QTest::keyClick(Widget(IDC_MAP_DATUM_TOKYO), Qt::Key_Down);
    EXPECT_EQ(window->GetFocus(), IDC_MAP_DATUM_WGS84);
    EXPECT_TRUE(window->GetCheck(IDC_MAP_DATUM_WGS84));
    EXPECT_FALSE(window->GetCheck(IDC_MAP_DATUM_TOKYO));
    EXPECT_TRUE(Received(IDC_MAP_DATUM_WGS84));

    // Tab into the group stops at its checked button.
    window->SetFocus(IDC_MAP_DROP_DUPLICATES);
    // Tokyo is the other button of the group, so landing on WGS84 shows that Tab looks for the
    // checked one.
    QTest::keyClick(Widget(IDC_MAP_DROP_DUPLICATES), Qt::Key_Tab);
    EXPECT_EQ(window->GetFocus(), IDC_MAP_DATUM_WGS84);

    window->SetFocus(IDC_MAP_SKIP_OUTSIDE);
    QTest::keyClick(Widget(IDC_MAP_SKIP_OUTSIDE), Qt::Key_Space);
    EXPECT_TRUE(window->GetCheck(IDC_MAP_SKIP_OUTSIDE));
    // Cleared between the two presses, so that the comparison below proves one command for one
    // toggle, not two.
    events.commands.clear();
    QTest::keyClick(Widget(IDC_MAP_SKIP_OUTSIDE), Qt::Key_Space);
    EXPECT_FALSE(window->GetCheck(IDC_MAP_SKIP_OUTSIDE));
    EXPECT_EQ(events.commands, std::vector<int>{IDC_MAP_SKIP_OUTSIDE});

    // The dialog's own calls deliver nothing; checking one radio button unchecks the other,
    // and both may be cleared again.
    events.commands.clear();
    window->SetCheck(IDC_MAP_DATUM_TOKYO, true);
    EXPECT_FALSE(window->GetCheck(IDC_MAP_DATUM_WGS84));
    // A Qt exclusive group keeps its checked button when asked to uncheck it, so clearing the last
    // one is a case of its own. Afterwards neither datum is chosen, as when the dialog opens.
    window->SetCheck(IDC_MAP_DATUM_TOKYO, false);
    EXPECT_FALSE(window->GetCheck(IDC_MAP_DATUM_TOKYO));
    EXPECT_FALSE(window->GetCheck(IDC_MAP_DATUM_WGS84));
    window->SetCheck(IDC_MAP_ALL_POINTS, true);
    EXPECT_TRUE(window->GetCheck(IDC_MAP_ALL_POINTS));
    EXPECT_TRUE(events.commands.empty());
}

TEST_F(MapDialogWindowTest, BothListsInsertDeleteAndSelectRowsAndTheUsersClickSelectsAWholeRow)
{
    // Both lists go through the same steps: b, d, then a in front, c at 2 and e appended by -1
    // make a, b, c, d, e. Deleting row 0 leaves b, c, d, e, which the checks after the loop rely
    // on.
    for (int id : {IDC_MAP_INPUT_LIST, IDC_MAP_POINTS}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(window->AddRow(id, {"b", "2"}), 0);
        EXPECT_EQ(window->AddRow(id, {"d", "4"}), 1);
        EXPECT_EQ(window->InsertRow(id, 0, {"a", "1"}), 0);
        EXPECT_EQ(window->InsertRow(id, 2, {"c", "3"}), 2);
        EXPECT_EQ(window->InsertRow(id, -1, {"e", "5"}), 4);
        ASSERT_EQ(window->GetRowCount(id), 5);
        // Adding rows selects none of them; -1 stands for no selection, both when read and when
        // set.
        EXPECT_EQ(window->GetSelectedRow(id), -1);
        window->SetSelectedRow(id, 3);
        EXPECT_EQ(window->GetSelectedRow(id), 3);
        window->DeleteRow(id, 0);
        window->SetSelectedRow(id, 0);
        EXPECT_EQ(window->GetSelectedRow(id), 0);
        window->SetSelectedRow(id, -1);
        EXPECT_EQ(window->GetSelectedRow(id), -1);
    }
    auto* files = qobject_cast<QTreeWidget*>(Widget(IDC_MAP_INPUT_LIST));
    ASSERT_EQ(files->topLevelItemCount(), 4);
    EXPECT_EQ(files->topLevelItem(0)->text(0), QStringLiteral("b"));
    EXPECT_EQ(files->topLevelItem(3)->text(1), QStringLiteral("5")) << "the folder column";

    auto* points = qobject_cast<QTreeWidget*>(Widget(IDC_MAP_POINTS));
    ASSERT_EQ(points->topLevelItemCount(), 4);
    EXPECT_EQ(points->topLevelItem(1)->text(0), QStringLiteral("c"));
    EXPECT_EQ(points->topLevelItem(1)->text(1), QStringLiteral("3"));
    // The mask drops the vertical part of the alignment, which would otherwise spoil the
    // comparison.
    EXPECT_EQ(points->topLevelItem(1)->textAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignRight) << "latitude";
    const QRect row = points->visualItemRect(points->topLevelItem(2));
    // The notes' column runs past the list's width: the click goes to the rightmost column shown.
    const int right = std::min(row.right(), points->viewport()->width() - 1);
    // Five pixels in from the right edge is still inside the last visible cell, far from the first
    // column, so the selection of row 2 must come from the whole row being sensitive.
    QTest::mouseClick(points->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(right - 5, row.center().y()));
    EXPECT_EQ(window->GetSelectedRow(IDC_MAP_POINTS), 2) << "a click on the rightmost column shown selects its row";
    QTest::keyClick(points, Qt::Key_Up);
    EXPECT_EQ(window->GetSelectedRow(IDC_MAP_POINTS), 1);
    window->ClearRows(IDC_MAP_POINTS);
    EXPECT_EQ(window->GetRowCount(IDC_MAP_POINTS), 0);
    EXPECT_EQ(window->GetSelectedRow(IDC_MAP_POINTS), -1);
    EXPECT_TRUE(events.commands.empty()) << "choosing a row is no command";
}

TEST_F(MapDialogWindowTest, TheVoiceListTellsOfTheUsersChoiceOnlyWhileTheMainDialogsDoesNot)
{
    for (const char* voice : {"音声無し", "ﾎﾟｰﾝ", "注意"}) window->AddListItem(IDC_MAP_VOICE, voice);
    // Selecting from code reports nothing; only the key press further down does.
    window->SetCurSel(IDC_MAP_VOICE, 0);
    EXPECT_TRUE(events.commands.empty());
    window->SetFocus(IDC_MAP_VOICE);
    QTest::keyClick(Widget(IDC_MAP_VOICE), Qt::Key_Down);
    EXPECT_EQ(window->GetCurSel(IDC_MAP_VOICE), 1);
    EXPECT_EQ(events.commands, std::vector<int>{IDC_MAP_VOICE});

    // A recorder of its own keeps the main dialog's commands apart from those of the fixture's
    // window.
    RecordingEvents mainEvents;
    auto main = backend.CreateDialogWindow(ConverterDialogTemplate(), mainEvents, nullptr);
    auto* mainWindow = static_cast<CQtDialogWindow*>(main.get());
    for (const char* voice : {"音声無し", "ﾎﾟｰﾝ"}) main->AddListItem(IDC_VOICE, voice);
    main->SetCurSel(IDC_VOICE, 0);
    mainWindow->Dialog()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow->Dialog()));
    main->SetFocus(IDC_VOICE);
    QTest::keyClick(mainWindow->ControlWidget(IDC_VOICE), Qt::Key_Down);
    // The choice did move, so the empty command list below means silence and not a key that went
    // astray.
    EXPECT_EQ(main->GetCurSel(IDC_VOICE), 1);
    EXPECT_TRUE(mainEvents.commands.empty());
}

TEST_F(MapDialogWindowTest, FieldsAndListsAreNamedByTheirLabelsWithoutTheMnemonicMark)
{
    // Only the '&' is dropped from the label; the letter in brackets stays part of the accessible
    // name.
    const std::pair<int, const char*> cases[] = {
        {IDC_MAP_INPUT_LIST, "入力ファイル(I)"}, {IDC_MAP_POINTS, "変換する地点(P)"},
        {IDC_MAP_ICON_NUMBER, "アイコン(K)"},    {IDC_MAP_VOICE, "音声案内(V)"},
        {IDC_MAP_OUTPUT_PATH, "出力ファイル(O)"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(Widget(id)->accessibleName(), QString::fromUtf8(name)) << id;
    window->SetFocus(IDC_MAP_DATUM_TOKYO);
    SaveScreenshot(window->Dialog(), "map-dialog-" + ScaleSuffix(window->Dialog()));
}

} // namespace
} // namespace tavrik::testing
