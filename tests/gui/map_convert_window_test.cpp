// The dialog of map files in its real window, offscreen: opened from the main dialog's menu,
// a KML dropped on it, its points shown, and closed back to the main dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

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

// The steps are queued on the script first and run while app.Run blocks on the dialogs. They fill
// the lists captured by reference, and the comparisons come after Run has returned.
TEST(MapConvertWindowTest, TheMenuOpensTheDialogAndADroppedKmlShowsItsPoints)
{
    CCurrentTempDir dir;
    const std::string kml = dir.File("trip.kml");
    const std::string text = KmlText({{"東京駅", 35.681236, 139.767125}, {"皇居", 35.685175, 139.7528}});
    WriteFileBytes(kml, std::vector<std::uint8_t>(text.begin(), text.end()));
    CQtWindowBackend backend;
    CFixedClock clock;
    CConverterApp app{backend, clock};
    CUserScript user;
    QStringList names, summary, output;
    user.InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
            QMenuBar* menuBar = window->findChild<QMenuBar*>();
            ASSERT_NE(menuBar, nullptr);
            // value(0) gives null for an empty menu bar instead of failing on the index, so the
            // next check can report it. A failed ASSERT in here leaves this step, not the whole
            // test.
            QAction* file = menuBar->actions().value(0);
            ASSERT_NE(file, nullptr);
            QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(file).center());
        })
        .InMenu([](QMenu* menu) {
            // Returning from the loop at the match ends the step. Falling through means no such
            // item, and the menu is then closed so that its event loop ends.
            for (QAction* action : menu->actions())
                if (action->text().contains(QStringLiteral("地図ファイルから変換"))) return action->trigger();
            ADD_FAILURE() << "no item for map files";
            menu->close();
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            // The map dialog is owned by the main dialog, which is still there behind it.
            EXPECT_EQ(window->parentWidget(), FindDialogWindow(IDD_CONVERTER_DIALOG));
            EXPECT_TRUE(DropFiles(ControlOf(window, IDC_MAP_INPUT_LIST), QPoint(4, 4), {kml}));
        })
        .InWindow(IDD_MAP_DIALOG, [&](QDialog* window) {
            auto* points = qobject_cast<QTreeWidget*>(ControlOf(window, IDC_MAP_POINTS));
            ASSERT_NE(points, nullptr);
            // Column 1 holds the name; column 0 has the check box.
            for (int row = 0; row < points->topLevelItemCount(); ++row) names << points->topLevelItem(row)->text(1);
            summary << TextOf(ControlOf(window, IDC_MAP_SUMMARY));
            output << TextOf(ControlOf(window, IDC_MAP_OUTPUT_PATH));
            std::cout << "screenshot: " << SaveScreenshot(window, "map-dialog-kml") << '\n';
        })
        .EscapeAnswering(IDD_MAP_DIALOG, IDYES)
        .InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) { PressEscape(window); });

    EXPECT_EQ(app.Run({"/usr/bin/tavrik"}), 0);
    // Zero steps left proves that the last Escape, on the main dialog, was reached as well.
    EXPECT_EQ(user.Remaining(), 0u);
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(names, (QStringList{QStringLiteral("東京駅"), QStringLiteral("皇居")}));
    EXPECT_EQ(summary, QStringList{QStringLiteral("2 / 250 地点、注意 0 件")});
    // The proposed output follows the dropped file: the same folder and stem, with trip.kml
    // becoming trip.PNT.
    EXPECT_EQ(output, QStringList{QString::fromStdString(dir.File("trip.PNT"))});
}

} // namespace
} // namespace tavrik::testing
