// The dialog of map files in its real window as a user prepares the device's points: the checks
// of a file of more than fit and the refusal they give, nearest first to a typed place with the
// distance column, the row menu, the edit dialog, and the window grown and maximised; a
// screenshot of each state.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <iostream>

#include "app/converter_app.h"
#include "platform/qt/qt_window_backend.h"
#include "res/resource_ids.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/user_script.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/map_file_texts.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

constexpr int kName = 1, kDistance = 4, kIcon = 5, kNote = 8;

QTreeWidget* PointsOf(QDialog* window) { return qobject_cast<QTreeWidget*>(ControlOf(window, IDC_MAP_POINTS)); }

QStringList Column(QDialog* window, int column)
{
    QStringList texts;
    QTreeWidget* points = PointsOf(window);
    for (int row = 0; row < points->topLevelItemCount(); ++row) texts << points->topLevelItem(row)->text(column);
    return texts;
}

QPoint CheckBoxOf(QTreeWidget* list, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualRect(list->model()->index(row, 0));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
}

// Types text a keyboard cannot give one key at a time (Japanese) as an input method commits it.
void TypeJapaneseInto(QWidget* edit, const QString& text)
{
    edit->setFocus(Qt::MouseFocusReason);
    auto* line = qobject_cast<QLineEdit*>(edit);
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(line, &commit);
}

void Shoot(QWidget* window, const std::string& name, QWidget* popup = nullptr)
{
    const std::string full = name + "-" + ScaleSuffix(window);
    std::cout << "screenshot: " << (popup ? SaveScreenshotWithPopup(window, popup, full) : SaveScreenshot(window, full)) << '\n';
    if (const std::string framed = SaveScreenWithFrame(window, "framed-" + full, popup); !framed.empty())
        std::cout << "screenshot: " << framed << '\n';
}

// Runs `action` on the first popup menu that opens (the row menu's exec blocks until then).
void WhenAMenuOpens(const std::function<void(QMenu*)>& action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        action(menu);
    });
    timer->start(20);
}

TEST(MapChoosingWindowTest, AUserUnchecksOrdersAndEditsThePointsBeforeTheyAreWritten)
{
    CCurrentTempDir dir;
    // 260 points along a line north-east, and a name the device cuts.
    std::vector<MapPlace> places;
    for (int i = 0; i < 260; ++i) places.push_back({"地点 " + std::to_string(i + 1), 35.0 + i * 0.001, 139.0 + i * 0.001});
    places[3].name = "東京スカイツリー展望デッキ天望回廊入口前広場";
    const std::string kml = dir.File("many.kml");
    const std::string text = KmlText(places);
    WriteFileBytes(kml, std::vector<std::uint8_t>(text.begin(), text.end()));
    CQtWindowBackend backend;
    CFixedClock clock;
    CConverterApp app{backend, clock};
    CUserScript user;
    QStringList summaries, notes, names, distances, icons, menuItems;
    QString editShown;
    // Steps that act alternate with steps that look, each look ending with its screenshot: under
    // a window manager the screenshot runs the events, and with them the script's next step.
    user.InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            QTreeWidget* points = PointsOf(window);
            ASSERT_EQ(points->topLevelItemCount(), 260);
            summaries << TextOf(ControlOf(window, IDC_MAP_SUMMARY));
            // The rows that do not fit are marked with the reason.
            notes << points->topLevelItem(250)->text(kNote);
            // Shown with the notes, the last column.
            points->scrollTo(points->model()->index(255, kNote));
            Shoot(window, "map-choosing-refused");
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            // Ten rows unchecked, the last: one by its check box, nine by Shift with the arrows and Space.
            QTreeWidget* points = PointsOf(window);
            points->scrollTo(points->model()->index(259, 0));
            points->setFocus();
            QTest::mouseClick(points->viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxOf(points, 259));
            QTest::mouseClick(points->viewport(), Qt::LeftButton, Qt::NoModifier,
                              points->visualRect(points->model()->index(250, kName)).center());
            for (int k = 0; k < 8; ++k) QTest::keyClick(points, Qt::Key_Down, Qt::ShiftModifier);
            QTest::keyClick(points, Qt::Key_Space);
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            summaries << TextOf(ControlOf(window, IDC_MAP_SUMMARY));
            Shoot(window, "map-choosing-checks");
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            // Nearest first to a typed place, within 3 km.
            TypeInto(ControlOf(window, IDC_MAP_PLACE), QStringLiteral("35.1,139.1"));
            TypeInto(ControlOf(window, IDC_MAP_WITHIN), QStringLiteral("3"));
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            names << Column(window, kName).mid(0, 3);
            distances << Column(window, kDistance).mid(0, 3);
            summaries << TextOf(ControlOf(window, IDC_MAP_SUMMARY));
            PointsOf(window)->scrollToTop();
            Shoot(window, "map-choosing-near");
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            // The row menu of the fourth row, shown and closed; its command by its key.
            QTreeWidget* points = PointsOf(window);
            WhenAMenuOpens([&, window](QMenu* menu) {
                for (QAction* action : menu->actions()) menuItems << action->text();
                Shoot(window, "map-choosing-row-menu", menu);
                menu->close();
            });
            const QPoint at = points->visualRect(points->model()->index(3, kName)).center();
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, points->viewport()->mapToGlobal(at));
            QApplication::sendEvent(points->viewport(), &click);
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            QTreeWidget* points = PointsOf(window);
            points->setFocus();
            QTest::mouseClick(points->viewport(), Qt::LeftButton, Qt::NoModifier,
                              points->visualRect(points->model()->index(3, kName)).center());
            QTest::keyClick(points, Qt::Key_N, Qt::ControlModifier);
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            names << Column(window, kName).front();
            // F2 on the focused row opens the edit dialog.
            QTreeWidget* points = PointsOf(window);
            points->setFocus();
            QTest::mouseClick(points->viewport(), Qt::LeftButton, Qt::NoModifier,
                              points->visualRect(points->model()->index(0, kName)).center());
            QTest::keyClick(points, Qt::Key_F2);
        })
        .InWindow(IDD_POINT_EDIT_DIALOG, [&](QDialog* edit) {
            TypeJapaneseInto(ControlOf(edit, IDC_POINT_NAME), QStringLiteral("東京スカイツリー展望デッキ天望回廊入口前広場"));
            TypeInto(ControlOf(edit, IDC_POINT_ICON), QStringLiteral("42"));
            editShown = TextOf(ControlOf(edit, IDC_POINT_NAME_ON_DEVICE));
            Shoot(edit, "map-point-edit");
        })
        .InWindow(IDD_POINT_EDIT_DIALOG, [&](QDialog* edit) { PressEnter(edit); })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            names << Column(window, kName).front();
            icons << Column(window, kIcon).front();
            // Grown, then maximised: the lists take the room.
            window->resize(window->size() + QSize(300, 200));
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) { Shoot(window, "map-choosing-grown"); })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) { window->showMaximized(); })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) { Shoot(window, "map-choosing-maximised"); })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) { window->showNormal(); })
        .EscapeAnswering(IDD_MAP_DIALOG, IDYES);
    // Esc with points in the list, answered yes, leaves the dialog as before: the program ends.
    EXPECT_EQ(app.Run({"/usr/bin/tavrik", kml}), 0);
    EXPECT_EQ(user.Remaining(), 0u);
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    ASSERT_EQ(summaries.size(), 3);
    EXPECT_TRUE(summaries[0].startsWith(QStringLiteral("260 / 250 地点、注意 0 件。書き込めません: "))) << summaries[0].toStdString();
    EXPECT_EQ(notes, QStringList{QStringLiteral("250 個を超えるので書き込めません")});
    EXPECT_EQ(summaries[1], QStringLiteral("250 / 250 地点 (除外 10)、注意 1 件"));
    // Within 3 km of the 101st point: it and the 20 on each side of it, 144 m apart.
    EXPECT_EQ(summaries[2], QStringLiteral("41 / 250 地点 (除外 219)、注意 0 件"));
    EXPECT_EQ(names.mid(0, 3), (QStringList{QStringLiteral("地点 101"), QStringLiteral("地点 102"), QStringLiteral("地点 100")}));
    EXPECT_EQ(distances, (QStringList{QStringLiteral("0 m"), QStringLiteral("144 m"), QStringLiteral("144 m")}));
    EXPECT_EQ(menuItems, (QStringList{QStringLiteral("編集(&E)..."), QStringLiteral("この地点から近い順(&F)"),
                                      QStringLiteral("チェックを付ける(&K)"), QStringLiteral("チェックを外す(&U)")}));
    EXPECT_EQ(names.value(3), QStringLiteral("地点 103")) << "the fourth row, nearest to itself";
    EXPECT_EQ(editShown, QStringLiteral("機器では「東京スカイツリー展望デッキ天望回廊入口前」 (20 文字で切れます)"));
    EXPECT_EQ(names.value(4), QStringLiteral("東京スカイツリー展望デッキ天望回廊入口前"));
    EXPECT_EQ(icons, QStringList{QStringLiteral("42")});
}

// Esc with points in the list asks first: No leaves the list, its checks, the typed icon and
// the focus as they were; Yes ends the program, nothing written.
TEST(MapChoosingWindowTest, EscWithPointsAsksAndNoKeepsThemWhileYesEndsTheProgram)
{
    CCurrentTempDir dir;
    const std::string kml = dir.File("trip.kml");
    const std::string text = KmlText({{"東京駅", 35.681236, 139.767125}, {"皇居", 35.685175, 139.7528}});
    WriteFileBytes(kml, std::vector<std::uint8_t>(text.begin(), text.end()));
    CQtWindowBackend backend;
    CFixedClock clock;
    CConverterApp app{backend, clock};
    CUserScript user;
    QString question;
    QStringList icons;
    std::vector<Qt::CheckState> checks;
    bool focusKept = false;
    user.InWindow(IDD_MAP_DIALOG, [&](QDialog* window) { EXPECT_EQ(PointsOf(window)->topLevelItemCount(), 2); })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            QTreeWidget* points = PointsOf(window);
            points->setFocus();
            QTest::mouseClick(points->viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxOf(points, 1));
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            TypeInto(ControlOf(window, IDC_MAP_ICON_NUMBER), QStringLiteral("7"));
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) { PressEscape(window); })
        .InMessageBox([&](QMessageBox* box) {
            question = box->text();
            Shoot(box, "map-discard-question");
            box->button(QMessageBox::No)->click();
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            icons = Column(window, kIcon);
            for (int row = 0; row < PointsOf(window)->topLevelItemCount(); ++row)
                checks.push_back(PointsOf(window)->topLevelItem(row)->checkState(0));
            focusKept = window->focusWidget() == ControlOf(window, IDC_MAP_ICON_NUMBER);
        })
        .EscapeAnswering(IDD_MAP_DIALOG, IDYES);
    EXPECT_EQ(app.Run({"/usr/bin/tavrik", kml}), 0);
    EXPECT_EQ(user.Remaining(), 0u);
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(question, QStringLiteral("変換していない地点が 2 個あります。閉じてもよろしいですか?"));
    EXPECT_EQ(icons, (QStringList{QStringLiteral("7"), QStringLiteral("7")}));
    EXPECT_EQ(checks, (std::vector{Qt::Checked, Qt::Unchecked}));
    EXPECT_TRUE(focusKept);
    EXPECT_FALSE(std::filesystem::exists(dir.File("trip.PNT")));
}

} // namespace
} // namespace tavrik::testing
