// Message boxes and file dialogs of the Qt backend, answered as a user answers them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <iostream>
#include <map>

#include "core/formats/format_table.h"
#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_window_backend.h"
#include "res/resources.h"
#include "tests/gui/converter_window_fixture.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/recording_events.h"
#include "tests/gui/user_script.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

// The names the file dialog lists in its current folder, sorted, once it has read the folder.
QStringList ListedNames(QFileDialog* dialog)
{
    // Qt's own file dialog gives its widgets these object names; a native dialog of the platform
    // would have no such children to find.
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    // A placeholder makes the caller's comparison fail with a readable value instead of crashing
    // on a null view.
    if (view == nullptr) return {QStringLiteral("<no list view>")};
    QStringList names;
    // The folder is read in the background; wait until the listing settles.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Waiting this way runs the event loop, which lets the background reader deliver its
        // results. A hundred rounds of 20 ms bound the wait at about two seconds.
        QTest::qWait(20);
        QStringList now;
        QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) now << model->index(row, 0, root).data().toString();
        // The sort goes by character code, so capitals come before small letters and Japanese
        // names after ASCII ones; the expected lists below follow that order.
        now.sort();
        // Settled means two equal readings in a row that are not empty. An empty folder therefore
        // takes all the rounds and returns an empty list.
        if (!now.isEmpty() && now == names) break;
        names = now;
    }
    return names;
}

// Replaces whatever name is in the field and confirms it with Return, as a user would. The key is
// delivered at once, so the dialog's reaction, including a message box it may open, can run inside
// this call. A failed assertion leaves only this helper, not the calling test.
void ChooseFile(QFileDialog* dialog, const QString& typed)
{
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(typed);
    QTest::keyClick(name, Qt::Key_Return);
}

// Gives each test a visible owner window, a temporary folder of its own and a scripted user. The
// backend's calls return only once their dialog is answered, so a test must queue the user's steps
// before making the call; otherwise nobody would be there to close the dialog.
class CommonDialogsTest : public ConverterWindowFixture {
protected:
    void SetUp() override
    {
        window->Dialog()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Dialog()));
    }

    // The three bytes matter: the test of the file list expects this size in its size column.
    void Touch(const std::string& name) { WriteFileBytes(dir.File(name), {1, 2, 3}); }

    // fileMustExist is left alone here, and a test below relies on that when it types the name of
    // a file that does not exist.
    FileDialogOptions InputOptions() const
    {
        FileDialogOptions options;
        options.openMode = true;
        options.title = "入力 ファイル指定";
        // Labels and patterns alternate, separated by '|', with "||" at the end, as in Windows
        // file dialogs. The dialog is expected to show the labels alone.
        options.filter = "入力 ファイル (*.mem)|*.mem|すべてのファイル (*.*)|*.*||";
        options.defaultExtension = "mem";
        options.initialFolder = dir.Path();
        options.hideReadOnly = true;
        options.overwritePrompt = true;
        return options;
    }

    FileDialogOptions OutputOptions() const
    {
        FileDialogOptions options;
        options.openMode = false;
        options.title = "出力 ファイル指定";
        options.filter = "出力 ファイル (*.PNT)|*.PNT|すべてのファイル (*.*)|*.*||";
        options.defaultExtension = "PNT";
        options.initialFolder = dir.Path();
        options.hideReadOnly = true;
        options.overwritePrompt = true;
        // This makes the dialog refuse a name in a missing folder, while overwritePrompt makes it
        // ask before an existing file is chosen.
        options.pathMustExist = true;
        return options;
    }

    CTempDir dir;
    CUserScript user;
};

TEST_F(CommonDialogsTest, AMessageBoxShowsCaptionTextAndIconOverItsOwnerWithOneOkButton)
{
    // The values are copied while the box is open, because the expectations are checked after the
    // call has returned. The owner is kept only to compare its address.
    struct Seen {
        QString caption, text;
        QMessageBox::Icon icon;
        QWidget* owner;
    };
    std::vector<Seen> seen;
    const auto record = [&](QMessageBox* box) {
        seen.push_back({box->windowTitle(), box->text(), box->icon(), box->parentWidget()});
        // The second message contains "<a.mem>"; shown as rich text, that could be taken for a tag
        // and vanish from the message.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        if (seen.size() == 1) SaveScreenshot(box, "message-box");
        PressOk(box);
    };
    // One step for each of the two calls below, used up in order.
    user.InMessageBox(record).InMessageBox(record);
    backend.ShowMessageBox(window, "入力ファイルのファイルタイプが違います。\n拡張子[.mem]のファイルを選択して下さい。",
                           "Error", MessageIcon::Warning);
    backend.ShowMessageBox(window, "ファイル <a.mem> の読み込みに失敗しました", "ERROR", MessageIcon::None);

    // Asserted rather than expected, because the lines below index both elements.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(seen[0].text, QStringLiteral("入力ファイルのファイルタイプが違います。\n拡張子[.mem]のファイルを選択して下さい。"));
    EXPECT_EQ(seen[0].icon, QMessageBox::Warning);
    EXPECT_EQ(seen[0].owner, window->Dialog());
    EXPECT_EQ(seen[1].caption, QStringLiteral("ERROR"));
    EXPECT_EQ(seen[1].text, QStringLiteral("ファイル <a.mem> の読み込みに失敗しました"));
    EXPECT_EQ(seen[1].icon, QMessageBox::NoIcon);
    EXPECT_EQ(user.Remaining(), 0u);
    EXPECT_TRUE(user.Failures().empty());
}

TEST_F(CommonDialogsTest, TheOpenDialogListsExtensionsInAnyCaseAndEveryFileUnderStarDotStar)
{
    // Two of the names differ only in case, so the temporary folder must be on a case-sensitive
    // file system for both to exist.
    for (const char* name : {"A.MEM", "a.Mem", "b.mem", "notes.txt", "README"}) Touch(name);
    QStringList underMem, underAll, filters, withIcons;
    QString title, folder, suffix;
    user.InFileDialog([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        suffix = dialog->defaultSuffix();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // Without the combo box the list stays empty, and the comparison below fails instead of
        // the test crashing.
        for (int i = 0; types && i < types->count(); ++i) filters << types->itemText(i);
        underMem = ListedNames(dialog);
        // Filter 1 is the second one, "*.*". As on Windows it has to match README too, although
        // that name has no dot.
        dialog->selectNameFilter(dialog->nameFilters().at(1));
        underAll = ListedNames(dialog);
        withIcons = ButtonsWithIcons(dialog);
        SaveScreenshot(dialog, "input-file-dialog");
        // This closes the dialog, so it comes after everything that needs it open. The name
        // already has its extension in mixed case and must come back as typed, not with the
        // default "mem".
        ChooseFile(dialog, QStringLiteral("a.Mem"));
    });
    const std::optional<std::string> chosen = backend.RunFileDialog(window, InputOptions());

    EXPECT_EQ(title, QStringLiteral("入力 ファイル指定"));
    EXPECT_EQ(folder, QDir(QString::fromStdString(dir.Path())).absolutePath());
    EXPECT_EQ(suffix, QStringLiteral("mem"));
    EXPECT_EQ(filters, (QStringList{"入力 ファイル (*.mem)", "すべてのファイル (*.*)"}));
    EXPECT_EQ(underMem, (QStringList{"A.MEM", "a.Mem", "b.mem"}));
    EXPECT_EQ(underAll, (QStringList{"A.MEM", "README", "a.Mem", "b.mem", "notes.txt"}));
    EXPECT_EQ(chosen, std::optional<std::string>(dir.File("a.Mem")));
    EXPECT_EQ(withIcons, QStringList()) << "dialog buttons carry no icons";
    EXPECT_TRUE(user.Failures().empty());
}

TEST_F(CommonDialogsTest, TheOpenFilesDialogReturnsEveryChosenFileAndNothingOnCancel)
{
    for (const char* name : {"trip.kml", "ルート.gpx", "points.csv", "notes.txt"}) Touch(name);
    FileDialogOptions options;
    // No default extension is given, since the files are picked from the list and not typed.
    options.title = "地図ファイルの追加";
    options.filter = "地図ファイル (*.gpx;*.kml;*.csv)|*.gpx;*.kml;*.csv|すべてのファイル (*.*)|*.*||";
    options.initialFolder = dir.Path();
    options.fileMustExist = true;
    QStringList listed;
    // Starts with a value other than the expected one, so the check below fails if the step never
    // runs.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    user.InFileDialog([&](QFileDialog* dialog) {
            mode = dialog->fileMode();
            listed = ListedNames(dialog);
            // Two files picked in the list with Ctrl held, then 開く.
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            ASSERT_NE(view, nullptr);
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                // The selection is made on the name column and extended to the row. Select without
                // Clear adds to what is already chosen, so the second file does not replace the
                // first.
                const QModelIndex index = view->model()->index(row, 0, root);
                const QString name = index.data().toString();
                if (name == QStringLiteral("ルート.gpx") || name == QStringLiteral("points.csv"))
                    view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
            // QFileDialog declares accept() protected, so it is called by name through the
            // meta-object system.
            QMetaObject::invokeMethod(dialog, "accept");
        })
        ;
    std::vector<std::string> chosen = backend.RunOpenFilesDialog(window, options);
    user.InFileDialog([&](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    const std::vector<std::string> cancelled = backend.RunOpenFilesDialog(window, options);

    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    // notes.txt is missing because the three patterns joined by ';' act as one filter, and it fits
    // none of them.
    EXPECT_EQ(listed, (QStringList{"points.csv", "trip.kml", "ルート.gpx"}));
    // The order in which the dialog returns its files is not part of what is tested.
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<std::string>{dir.File("points.csv"), dir.File("ルート.gpx")}));
    EXPECT_TRUE(cancelled.empty());
    EXPECT_EQ(user.Remaining(), 0u);
    EXPECT_TRUE(user.Failures().empty());
}

// The tests run in the C locale: the file list is Japanese all the same, and no column is cut. A
// memory point file's type is the name the package's MIME type gives it (the tests' own copy).
TEST_F(CommonDialogsTest, TheFileListShowsSizesTypesAndDatesInJapaneseInColumnsWideEnough)
{
    Touch("route.mem");
    Touch("notes.txt");
    // Read before the dialog opens, to be compared with the text of the date column.
    const QDateTime modified = QFileInfo(QString::fromStdString(dir.File("route.mem"))).lastModified();
    std::map<QString, QStringList> rows;
    QStringList cut;
    user.InFileDialog([&](QFileDialog* dialog) {
        // Under the first filter notes.txt would be hidden, and the test needs a row for both
        // files.
        dialog->selectNameFilter(dialog->nameFilters().at(1));
        // Called only for its wait: the rows are read below once the listing has settled, and the
        // names themselves are not used.
        ListedNames(dialog);
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        QAbstractItemModel* model = details->model();
        const QModelIndex root = details->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) {
            QStringList columns;
            for (int column = 0; column < model->columnCount(root); ++column) {
                const QModelIndex index = model->index(row, column, root);
                columns << index.data().toString();
                const int needed = details->fontMetrics().horizontalAdvance(columns.back());
                // A text counts as cut when it is wider than its column: one needing 90 pixels in
                // a section of 80 is recorded. Column 0, the file name, is exempt, as names can be
                // of any length.
                if (column > 0 && needed > details->header()->sectionSize(column)) cut << columns.back();
            }
            // Keyed by file name, so the order in which the view sorts its rows does not matter.
            rows[columns.front()] = columns;
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    backend.RunFileDialog(window, InputOptions());

    ASSERT_EQ(rows.size(), 2u);
    const QStringList mem = rows[QStringLiteral("route.mem")];
    const QStringList text = rows[QStringLiteral("notes.txt")];
    // Looking up an absent name in the map yields an empty list, so these assertions also guard
    // the indexing below.
    ASSERT_EQ(mem.size(), 4);
    ASSERT_EQ(text.size(), 4);
    EXPECT_EQ(mem[1], QStringLiteral("3 バイト"));
    // A string_view need not end in a null character, so its length is passed along with the
    // pointer.
    const std::string_view memName = FormatRowOf(PointFormat::mem).name;
    EXPECT_EQ(mem[2], QString::fromUtf8(memName.data(), static_cast<qsizetype>(memName.size())));
    EXPECT_EQ(text[2], QStringLiteral("平文テキストドキュメント"));
    // The single H leaves the hour unpadded, as in 9:05, while month, day and minutes keep two
    // digits.
    EXPECT_EQ(mem[3], modified.toString(QStringLiteral("yyyy/MM/dd H:mm")));
    EXPECT_EQ(cut, QStringList());
    EXPECT_TRUE(user.Failures().empty());
}

TEST_F(CommonDialogsTest, TheOpenDialogTakesATypedNameWithTheDefaultExtensionOrNothingOnCancel)
{
    std::optional<std::string> chosen;
    user.InFileDialog([](QFileDialog* dialog) { ChooseFile(dialog, QStringLiteral("trip")); });
    chosen = backend.RunFileDialog(window, InputOptions());
    EXPECT_EQ(chosen, std::optional<std::string>(dir.File("trip.mem"))) << "a name that need not exist yet";

    // Cancelling must give no value at all, which a caller can tell from a chosen path.
    user.InFileDialog([](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    chosen = backend.RunFileDialog(window, InputOptions());
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_TRUE(user.Failures().empty());
}

TEST_F(CommonDialogsTest, TheSaveDialogAsksBeforeReplacingAFile)
{
    Touch("old.PNT");
    QString question;
    // All four steps belong to the single call below: the name is chosen, the question is answered
    // with No, the dialog is there again, and the second attempt is answered with Yes. Returning
    // after the No would leave steps over.
    user.InFileDialog([](QFileDialog* dialog) { ChooseFile(dialog, QStringLiteral("old.PNT")); })
        .InMessageBox([&](QMessageBox* box) {
            question = box->text();
            EXPECT_EQ(ButtonsWithIcons(box), QStringList()) << "dialog buttons carry no icons";
            // If the box has no such button it is dismissed anyway, so that the test can go on
            // instead of waiting on an open box.
            box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->reject();
        })
        .InFileDialog([](QFileDialog* dialog) { ChooseFile(dialog, QStringLiteral("old.PNT")); })
        .InMessageBox([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    const std::optional<std::string> chosen = backend.RunFileDialog(window, OutputOptions());
    EXPECT_TRUE(question.contains(QStringLiteral("old.PNT"))) << question.toStdString();
    EXPECT_EQ(chosen, std::optional<std::string>(dir.File("old.PNT")));
    EXPECT_EQ(user.Remaining(), 0u);
    EXPECT_TRUE(user.Failures().empty());
}

TEST_F(CommonDialogsTest, TheSaveDialogOpensWithTheGivenNameAndAddsTheDefaultExtensionInItsOwnLetters)
{
    FileDialogOptions options = OutputOptions();
    options.initialFileName = "京都.PNT";
    QString shown;
    user.InFileDialog([&](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Read before Return closes the dialog. Nothing is typed, so the name returned is the one
        // the dialog was opened with.
        shown = name->text();
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(backend.RunFileDialog(window, options), std::optional<std::string>(dir.File("京都.PNT")));
    EXPECT_EQ(shown, QStringLiteral("京都.PNT"));

    // A name typed without an extension, or with it in other letters, gets "PNT" as the
    // default extension writes it, as on Windows.
    const std::pair<const char*, const char*> cases[] = {{"out", "out.PNT"}, {"out.pnt", "out.PNT"}};
    for (const auto& [typed, saved] : cases) {
        const QString name = QString::fromUtf8(typed);
        // The name is captured by value, so the queued step does not depend on the loop's
        // variable.
        user.InFileDialog([name](QFileDialog* dialog) { ChooseFile(dialog, name); });
        // The dialog only returns a path and creates nothing, so the second case, which also ends
        // as out.PNT, meets no question about replacing a file.
        EXPECT_EQ(backend.RunFileDialog(window, options), std::optional<std::string>(dir.File(saved))) << typed;
    }
    EXPECT_TRUE(user.Failures().empty());
}

TEST_F(CommonDialogsTest, TheSaveDialogRefusesAFolderThatDoesNotExist)
{
    QString refusal;
    // Again one call covers all the steps: after the refusal is acknowledged the dialog must still
    // accept another name, here "x", which gains the default extension.
    user.InFileDialog([](QFileDialog* dialog) { ChooseFile(dialog, QStringLiteral("missing/x.PNT")); })
        .InMessageBox([&](QMessageBox* box) {
            // Title and text are joined by '|', so that the check for the title followed by '|'
            // covers the whole title and not just its beginning.
            refusal = box->windowTitle() + u'|' + box->text();
            PressOk(box);
        })
        .InFileDialog([](QFileDialog* dialog) { ChooseFile(dialog, QStringLiteral("x")); });
    const std::optional<std::string> chosen = backend.RunFileDialog(window, OutputOptions());
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("出力 ファイル指定|"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("missing"))) << refusal.toStdString();
    EXPECT_EQ(chosen, std::optional<std::string>(dir.File("x.PNT")));
    EXPECT_TRUE(user.Failures().empty());
}

} // namespace
} // namespace tavrik::testing
