// The converter in its real window, offscreen: the program run as a user runs it, through the
// Qt backend, with the user's actions and answers scripted.
#include <filesystem>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/converter_app.h"
#include "core/formats/pnt/point_data_file.h"
#include "platform/qt/qt_window_backend.h"
#include "platform/qt/up_down_arrows.h"
#include "platform/window/window_ids.h"
#include "res/resource_ids.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/user_script.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

// Reads the bytes as UTF-8, so the Japanese file names in these tests reach Qt intact.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Null when the window has no such control, and also when the control is not a line edit, because
// the cast then fails.
QLineEdit* Field(QDialog* window, int id) { return qobject_cast<QLineEdit*>(ControlOf(window, id)); }
// A missing field gives a marker text in place of a null dereference, so the comparison in the
// test fails with a readable message and the script can go on.
QString FieldText(QDialog* window, int id)
{
    QLineEdit* field = Field(window, id);
    return field ? field->text() : QStringLiteral("<no field>");
}
// Asks the window for its own focus child, which it remembers even while it is not the active
// window. The result is 0 when nothing has the focus, and also when the focused widget carries no
// control id, since an invalid QVariant converts to 0.
int FocusedId(QDialog* window)
{
    QWidget* focused = window->focusWidget();
    return focused ? focused->property("tavrikControlId").toInt() : 0;
}
// A point of the window's background, away from every control.
QPoint Background(QDialog* window)
{
    // The point is in the client area's coordinates, not the window's: a client of 300 by 200
    // gives (297, 100). A caller that sends an event to the window itself maps it first with
    // mapTo.
    QWidget* client = ClientOf(window);
    return {client->width() - 3, client->height() / 2};
}

// What a message box showed, copied while it was open, so that it can be compared after Run has
// returned and the box is gone.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    bool ownedByMainWindow;
};

// Runs the whole program against a script. A test queues its steps on user, calls Run, which plays
// them from inside the program's event loop, and then checks what the steps collected and what was
// written to dir. The order of the members matters: app is constructed from backend and clock, so
// both must be declared before it, and dir, declared first, is destroyed last.
class ConverterWindowTest : public ::testing::Test {
protected:
    // The steps must be queued before this call, as it returns only when the program has ended.
    // Failures noted by the script are turned into test failures here, after the run, together
    // with a check that no step is left over.
    int Run(const std::vector<std::string>& arguments)
    {
        // The first entry stands for the program's own name, as in a real argument vector; the
        // arguments under test start at index 1.
        std::vector<std::string> argv{"/usr/bin/tavrik"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const int code = app.Run(argv);
        EXPECT_EQ(user.Remaining(), 0u) << "steps the program never got to";
        for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
        return code;
    }

    // Writes a file with the given number of points and returns its full path. The name may
    // contain a folder, but that folder has to exist already: the tests that use one create it
    // first.
    std::string WriteMem(const std::string& name, int points)
    {
        const std::string path = dir.File(name);
        WriteFileBytes(path, MakeMemImage(MakeNumberedPoints(points)));
        return path;
    }

    // A step that notes the message box and presses its OK button.
    std::function<void(QMessageBox*)> Answer()
    {
        return [this](QMessageBox* box) {
            // Everything is noted before OK is pressed, because the press ends the box. The parent
            // is compared here too, while the main window can still be found.
            seen.push_back({box->windowTitle(), box->text(), box->icon(),
                            box->parentWidget() == FindDialogWindow(IDD_CONVERTER_DIALOG)});
            PressOk(box);
        };
    }

    // Compares the boxes in the order they appeared, so an extra, missing or swapped box fails the
    // test.
    void ExpectBoxes(const std::vector<SeenBox>& expected)
    {
        // Stops at a different count, since the loop below indexes both lists with the same i.
        ASSERT_EQ(seen.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "message box " << i);
            EXPECT_EQ(seen[i].caption.toStdString(), expected[i].caption.toStdString());
            EXPECT_EQ(seen[i].text.toStdString(), expected[i].text.toStdString());
            EXPECT_EQ(seen[i].icon, expected[i].icon);
            // The main window must own each box that appeared; the flag in the expected entry is
            // not consulted.
            EXPECT_TRUE(seen[i].ownedByMainWindow);
        }
    }

    CCurrentTempDir dir;
    CQtWindowBackend backend;
    CFixedClock clock;
    CConverterApp app{backend, clock};
    CUserScript user;
    std::vector<SeenBox> seen;
};

// The plain success path by keyboard: the step fills in the window and presses Enter, the program
// converts, reports in one box and ends by itself once that box is answered.
TEST_F(ConverterWindowTest, TypedPathsAndEnterConvertAndEndTheProgram)
{
    const std::string input = WriteMem("route.mem", 3);
    const std::string output = dir.File("route.PNT");
    // The step only gets queued here and runs during Run. It captures the locals by reference,
    // which holds because they live until the end of the test, after Run has returned.
    user.InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("tavrik"));
            EXPECT_EQ(FocusedId(window), IDC_INPUT_PATH);
            EXPECT_EQ(FieldText(window, IDC_ICON_NUMBER), QStringLiteral("1"));
            auto* voice = qobject_cast<QComboBox*>(ControlOf(window, IDC_VOICE));
            // Inside a step a failed ASSERT leaves only the lambda, not the test; the program
            // keeps running with whatever the step had done so far.
            ASSERT_NE(voice, nullptr);
            EXPECT_EQ(voice->count(), 17);
            EXPECT_EQ(voice->currentText(), QStringLiteral("ファンファーレ"));

            QTest::keyClicks(Field(window, IDC_INPUT_PATH), Q(input));
            // Moves on with Tab instead of setting the focus, so that the tab order from the input
            // path to the output path is tested as well.
            QTest::keyClick(Field(window, IDC_INPUT_PATH), Qt::Key_Tab);
            EXPECT_EQ(FocusedId(window), IDC_OUTPUT_PATH);
            QTest::keyClicks(Field(window, IDC_OUTPUT_PATH), Q(output));
            TypeInto(Field(window, IDC_ICON_NUMBER), QStringLiteral("12"));
            voice->setFocus(Qt::MouseFocusReason);
            // Each press moves one entry down. The second condition ends the loop on the last
            // entry, so a missing name cannot hang the test: with 17 entries it stops at index 16,
            // as 17 < 17 is false.
            while (voice->currentText() != QStringLiteral("サイレン") && voice->currentIndex() + 1 < voice->count())
                QTest::keyClick(voice, Qt::Key_Down);
            PressEnter(window);
        })
        .InMessageBox(Answer());

    EXPECT_EQ(Run({}), 0);
    ExpectBoxes({{"終了", "変換が終了しました。\nOKボタンを押して下さい。", QMessageBox::NoIcon, true}});
    EXPECT_EQ(FindDialogWindow(IDD_CONVERTER_DIALOG), nullptr) << "the window has gone";

    const std::vector<std::uint8_t> pnt = ReadFileBytes(output);
    // The size must be right before the bytes are indexed below. It does not depend on the number
    // of points: three are written here, and other tests expect the same size from two.
    ASSERT_EQ(pnt.size(), kPntFileSize);
    for (int i = 0; i < 3; ++i) {
        // Records follow the header without gaps, so for i = 2 the record starts two record sizes
        // after the header. All three are checked because the chosen icon and voice apply to every
        // point, not just the first.
        const std::size_t record = kPntHeaderSize + static_cast<std::size_t>(i) * kPntRecordSize;
        EXPECT_EQ(pnt[record + kPntIconOffset], 12) << "record " << i;
        // The voice takes two neighbouring bytes; checking them one by one also fixes their order
        // in the file.
        EXPECT_EQ(pnt[record + kPntVoiceOffset], 0x80) << "record " << i;
        EXPECT_EQ(pnt[record + kPntVoiceOffset + 1], 0x40) << "record " << i;
    }
}

// One run with three attempts: an input that does not exist, an output folder that does not exist,
// and a valid pair. After each failure the next InWindow step needs the main window again, so the
// script itself would stall if the program ended early.
TEST_F(ConverterWindowTest, FailedReadsAndWritesAreReportedAndTheWindowStaysOpenUntilAConversionSucceeds)
{
    const std::string missing = dir.File("none.mem");
    const std::string input = WriteMem("route.mem", 2);
    // Each attempt overwrites both fields, so nothing of the previous attempt's paths takes part
    // in the next one.
    const auto fill = [](QDialog* window, const std::string& in, const std::string& out) {
        TypeInto(Field(window, IDC_INPUT_PATH), Q(in));
        TypeInto(Field(window, IDC_OUTPUT_PATH), Q(out));
        PressEnter(window);
    };
    // A failed read brings two boxes, a general warning and then one that names the file, hence
    // two answers in a row; a failed write brings one.
    user.InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) { fill(window, missing, dir.File("none.PNT")); })
        .InMessageBox(Answer())
        .InMessageBox(Answer())
        .InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) { fill(window, input, dir.File("no/such/x.PNT")); })
        .InMessageBox(Answer())
        .InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
            EXPECT_EQ(FieldText(window, IDC_OUTPUT_PATH), Q(dir.File("no/such/x.PNT"))) << "fields as they were";
            fill(window, input, dir.File("x.PNT"));
        })
        .InMessageBox(Answer());

    EXPECT_EQ(Run({}), 0);
    ExpectBoxes({
        {"tavrik", "ファイルが見つかりませんでした。", QMessageBox::Warning, true},
        {"ERROR", Q("ファイル " + missing + " の読み込みに失敗しました"), QMessageBox::NoIcon, true},
        {"tavrik", "書き込みに失敗しました。", QMessageBox::Warning, true},
        {"終了", "変換が終了しました。\nOKボタンを押して下さい。", QMessageBox::NoIcon, true},
    });
    // Only the third attempt names x.PNT, so the file shows that the success box was earned by the
    // last pair of paths.
    EXPECT_EQ(ReadFileBytes(dir.File("x.PNT")).size(), kPntFileSize);
}

// A dropped file sets the input path and derives the output path from it: same folder, same base
// name, with .mem replaced by .PNT. A file of another type leaves both fields alone.
TEST_F(ConverterWindowTest, ADroppedFileFillsBothFieldsAndAnotherTypeIsRefused)
{
    const std::string input = WriteMem("ルート 1.mem", 1);
    const std::string notes = dir.File("notes.txt");
    WriteFileBytes(notes, {'x'});
    user.InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
            // Dropped on the edit field itself, which must hand files to the program and not
            // insert their URLs as text.
            EXPECT_TRUE(DropFiles(Field(window, IDC_INPUT_PATH), QPoint(4, 4), {input}));
        })
        .InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
            EXPECT_EQ(FieldText(window, IDC_INPUT_PATH), Q(input));
            EXPECT_EQ(FieldText(window, IDC_OUTPUT_PATH), Q(dir.File("ルート 1.PNT")));
            // Plain text is turned away even though it ends in .mem; only files count.
            EXPECT_FALSE(DropText(window, Background(window), QStringLiteral("ルート 1.mem")));
            // The drag itself is accepted, as the type is judged only after the drop: the refusal
            // comes as a message box in the next step. The point is mapped because the window, not
            // its client area, receives the events.
            EXPECT_TRUE(DropFiles(window, ClientOf(window)->mapTo(window, Background(window)), {notes}));
        })
        .InMessageBox(Answer())
        .InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
            EXPECT_EQ(FieldText(window, IDC_INPUT_PATH), Q(input)) << "the fields keep their text";
            EXPECT_EQ(FieldText(window, IDC_OUTPUT_PATH), Q(dir.File("ルート 1.PNT")));
            PressEscape(window);
        });

    EXPECT_EQ(Run({}), 0);
    ExpectBoxes({{"Error", "入力ファイルのファイルタイプが違います。\n拡張子[.mem]のファイルを選択して下さい。",
                  QMessageBox::Warning, true}});
}

// Clicks and keys are played in one step, and the field's text is recorded after each of them, so
// a single list comparison shows where a limit broke.
TEST_F(ConverterWindowTest, TheIconSpinStopsAtOneAnd180)
{
    user.InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
        auto* arrows = dynamic_cast<CUpDownArrows*>(ControlOf(window, IDC_ICON_SPIN));
        ASSERT_NE(arrows, nullptr);
        QLineEdit* number = Field(window, IDC_ICON_NUMBER);
        QStringList shown;
        const auto click = [&](QWidget* arrow) {
            QTest::mouseClick(arrow, Qt::LeftButton);
            shown << number->text();
        };
        // The keys go to the number field, not to the arrows, so the field has to pass Up and Down
        // on to the spin.
        const auto key = [&](Qt::Key k) {
            QTest::keyClick(number, k);
            shown << number->text();
        };
        click(arrows->DownButton());
        click(arrows->UpButton());
        click(arrows->DownButton());
        click(arrows->DownButton());
        TypeInto(number, QStringLiteral("179"));
        click(arrows->UpButton());
        click(arrows->UpButton());
        key(Qt::Key_Up);
        key(Qt::Key_Down);
        // From the initial 1: down stays at 1, up gives 2, down 1, down stays at 1. After 179 is
        // typed, which is not recorded: up gives 180, up stays, the Up key stays, and the Down key
        // gives 179.
        EXPECT_EQ(shown, (QStringList{"1", "2", "1", "1", "180", "180", "180", "179"}));
        PressEscape(window);
    });
    EXPECT_EQ(Run({}), 0);
}

TEST_F(ConverterWindowTest, TheAboutBoxOpensFromTheHelpMenuAndFromTheSystemMenu)
{
    // Shared by both ways of opening the box, so that they are held to the same contents.
    const auto checkAbout = [&](QDialog* about) {
        EXPECT_EQ(about->windowTitle(), QStringLiteral("Tavrikのﾊﾞｰｼﾞｮﾝ情報"));
        EXPECT_EQ(about->parentWidget(), FindDialogWindow(IDD_CONVERTER_DIALOG)) << "owned by the main window";
        EXPECT_TRUE(about->isModal());
        QStringList texts;
        bool hasIcon = false;
        for (QLabel* label : about->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) texts << label->text();
            if (!label->pixmap().isNull()) hasIcon = true;
        }
        // Empty labels, such as one that shows only a picture, were skipped above, so this demands
        // exactly one label with text.
        EXPECT_EQ(texts, QStringList{QStringLiteral("Tavrik Version " TAVRIK_VERSION)});
        EXPECT_TRUE(hasIcon);
        auto* ok = qobject_cast<QPushButton*>(ControlOf(about, IDOK));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    };
    // Filled by a step during the run and read after it, so it has to live outside the steps.
    QStringList systemMenu;
    user.InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
            TypeInto(Field(window, IDC_INPUT_PATH), QStringLiteral("typed.mem"));
            QMenuBar* menuBar = window->findChild<QMenuBar*>();
            ASSERT_NE(menuBar, nullptr);
            // The second entry of the menu bar; value() gives null when there are fewer, which the
            // next line catches.
            QAction* help = menuBar->actions().value(1);
            ASSERT_NE(help, nullptr);
            EXPECT_EQ(help->text(), QStringLiteral("ヘルプ"));
            // A menu bar entry is an action without a widget of its own, so the click goes to the
            // bar, at the centre of the entry's rectangle.
            QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(help).center());
        })
        .InMenu([](QMenu* menu) {
            SaveScreenshot(menu, "help-menu");
            ChooseMenuItem(menu, QStringLiteral("バーション"));
        })
        .InWindow(IDD_ABOUTBOX, [&](QDialog* about) {
            checkAbout(about);
            std::cout << "screenshot: " << SaveScreenshot(about, "about-box") << '\n';
            PressEnter(about);
        })
        .InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
            EXPECT_EQ(FieldText(window, IDC_INPUT_PATH), QStringLiteral("typed.mem")) << "fields unchanged";
            QWidget* client = ClientOf(window);
            // The event carries the same point twice, in the client area's coordinates and in the
            // screen's, where a menu is placed.
            QContextMenuEvent rightClick(QContextMenuEvent::Mouse, Background(window),
                                         client->mapToGlobal(Background(window)));
            QApplication::sendEvent(client, &rightClick);
        })
        .InMenu([&](QMenu* menu) {
            for (QAction* action : menu->actions()) systemMenu << (action->isSeparator() ? "-" : action->text());
            SaveScreenshot(menu, "system-menu");
            ChooseMenuItem(menu, QStringLiteral("Tavrik のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
        })
        .InWindow(IDD_ABOUTBOX, [&](QDialog* about) {
            checkAbout(about);
            PressEscape(about);
        })
        .InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
            EXPECT_EQ(FieldText(window, IDC_INPUT_PATH), QStringLiteral("typed.mem")) << "fields unchanged";
            window->close();
        });

    EXPECT_EQ(Run({}), 0);
    // Guards the subtraction below, which would give a negative start for a shorter list.
    ASSERT_GE(systemMenu.size(), 2);
    // Only the end of the menu is fixed: a separator and then the about item. What comes before
    // them is left open.
    EXPECT_EQ(systemMenu.mid(systemMenu.size() - 2),
              (QStringList{QStringLiteral("-"), QStringLiteral("Tavrik のﾊﾞｰｼﾞｮﾝ情報(&A)...")}));
}

// Once a file dialog has closed, the focus is in the field that the answer concerns, its text
// selected: the chosen file's output path, or the input path again after Cancel; under a
// window manager the window is active again too.
TEST_F(ConverterWindowTest, AClosedFileDialogGivesTheFocusBackToTheFieldItsAnswerConcerns)
{
    const std::string input = WriteMem("route.mem", 1);
    const auto browse = [](QDialog* window) {
        QTest::mouseClick(ControlOf(window, IDC_BROWSE_INPUT), Qt::LeftButton);
    };
    // Makes a check for one field. The returned step runs long after this call, so it holds copies
    // of id and text.
    const auto back = [](int id, const QString& text) {
        return [id, text](QDialog* window) {
            // Without a window manager nothing makes the window active again, and waiting for it
            // would fail; the focus inside the window is checked either way.
            if (FramedByWindowManager(window)) {
                EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window; })) << "active again";
            }
            EXPECT_EQ(FocusedId(window), id);
            EXPECT_EQ(Field(window, id)->selectedText(), text);
        };
    };
    user.InWindow(IDD_CONVERTER_DIALOG, browse)
        .InFileDialog([](QFileDialog* dialog) { dialog->reject(); })
        .InWindow(IDD_CONVERTER_DIALOG,
                  [&](QDialog* window) {
                      // Nothing has been typed yet, so the selected text of the input field is
                      // empty after Cancel.
                      back(IDC_INPUT_PATH, QString())(window);
                      browse(window);
                  })
        .InFileDialog([&](QFileDialog* dialog) {
            // The object name that Qt gives the name field in its own file dialog; a native dialog
            // would have no such child.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(Q(input));
            QTest::keyClick(name, Qt::Key_Return);
        })
        .InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
            back(IDC_OUTPUT_PATH, Q(dir.File("route.PNT")))(window);
            PressEscape(window);
        });
    EXPECT_EQ(Run({}), 0);
}

TEST_F(ConverterWindowTest, StartsWithThePathOfTheCommandLineInBothFields)
{
    // Has to come before WriteMem, which writes into this folder.
    std::filesystem::create_directory(dir.File("My Data"));
    const std::string input = WriteMem("My Data/route.mem", 1);
    user.InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
        EXPECT_EQ(FieldText(window, IDC_INPUT_PATH), Q(input));
        EXPECT_EQ(FieldText(window, IDC_OUTPUT_PATH), Q(dir.File("My Data/route.PNT")));
        EXPECT_EQ(FocusedId(window), IDC_INPUT_PATH);
        PressEscape(window);
    });
    // The shell splits the unquoted path at its space; the program joins the arguments again.
    const std::size_t space = input.find(' ');
    // For a path ending in "My Data/route.mem" the program gets one argument ending in "My" and
    // another, "Data/route.mem". The space itself is in neither, so the program must put it back
    // to find the file.
    EXPECT_EQ(Run({input.substr(0, space), input.substr(space + 1)}), 0);
}

// The desktop entry hands over a file as one argument and a file manager drops whole paths:
// a comma in them is part of the name of the file that exists.
TEST_F(ConverterWindowTest, PathsWithACommaFromTheCommandLineAndFromADropAreTakenWhole)
{
    std::filesystem::create_directory(dir.File("a,b"));
    const std::string started = WriteMem("a,b/route.mem", 1);
    const std::string dropped = WriteMem("c,d.mem", 2);
    user.InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
            EXPECT_EQ(FieldText(window, IDC_INPUT_PATH), Q(started));
            EXPECT_EQ(FieldText(window, IDC_OUTPUT_PATH), Q(dir.File("a,b/route.PNT")));
            // The drop has to replace the paths that came from the command line, in both fields.
            EXPECT_TRUE(DropFiles(window, ClientOf(window)->mapTo(window, Background(window)), {dropped}));
        })
        .InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
            EXPECT_EQ(FieldText(window, IDC_INPUT_PATH), Q(dropped));
            EXPECT_EQ(FieldText(window, IDC_OUTPUT_PATH), Q(dir.File("c,d.PNT")));
            PressEnter(window);
        })
        .InMessageBox(Answer());

    EXPECT_EQ(Run({started}), 0);
    ExpectBoxes({{"終了", "変換が終了しました。\nOKボタンを押して下さい。", QMessageBox::NoIcon, true}});
    // Enter came after the drop, so the result lies beside the dropped file, under a name that
    // keeps its comma.
    EXPECT_EQ(ReadFileBytes(dir.File("c,d.PNT")).size(), kPntFileSize);
}

// The input is given on the command line, so both fields are already filled and a conversion would
// be possible; a missing route.PNT therefore shows that leaving did not start one.
TEST_F(ConverterWindowTest, CancelEscAndTheCloseBoxEndTheProgramWithoutConverting)
{
    const std::string input = WriteMem("route.mem", 1);
    const std::pair<const char*, std::function<void(QDialog*)>> ways[] = {
        {"ｷｬﾝｾﾙ", [](QDialog* window) { QTest::mouseClick(ControlOf(window, IDCANCEL), Qt::LeftButton); }},
        {"Esc", [](QDialog* window) { PressEscape(window); }},
        {"close box", [](QDialog* window) { window->close(); }},
    };
    // Each way gets a run and a script of its own, while the same app object is run three times,
    // so Run must leave it fit to start again. The fixture's user stays without steps here.
    for (const auto& [way, act] : ways) {
        SCOPED_TRACE(way);
        CUserScript script;
        script.InWindow(IDD_CONVERTER_DIALOG, act);
        std::vector<std::string> argv{"/usr/bin/tavrik", input};
        EXPECT_EQ(app.Run(argv), 0);
        EXPECT_EQ(script.Remaining(), 0u);
        EXPECT_TRUE(script.Failures().empty());
        EXPECT_FALSE(std::filesystem::exists(dir.File("route.PNT")));
    }
}

} // namespace
} // namespace tavrik::testing
