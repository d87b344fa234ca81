// Dialog windows built from the resource templates: kinds, texts, font, geometry, tab order.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_window_backend.h"
#include "platform/qt/up_down_arrows.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/recording_events.h"

namespace tavrik::testing {
namespace {

// Builds the dialogs through the Qt backend and compares the widgets with the very template they
// came from, so most expected values follow the templates. The suite's parameter is a dialog id,
// which TemplateOf resolves; Build then makes a fresh window with the fixture's recorder for its
// events. Widgets and templates are matched by position: entry i of ControlWidgets() belongs to
// entry i of the template's controls. The tab order test alone shows its window, as it needs the
// real keyboard focus. The main dialog's menus are checked outside the fixture, against literal
// texts.
QString ToQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The template of the dialog with this id.
const DialogTemplate& TemplateOf(int id)
{
    // The list holds addresses, so the caller gets a reference to the template itself and not to a
    // copy. A dialog added to the suite's ids has to be listed here too, or its tests end in the
    // exception below.
    for (const DialogTemplate* dialog : {&AboutBoxTemplate(), &ConverterDialogTemplate(), &MapDialogTemplate()})
        if (dialog->id == id) return *dialog;
    throw std::invalid_argument("no dialog template " + std::to_string(id));
}

// Each test keeps its windows in locals, so they are destroyed before the backend and the recorder
// they were created with.
class WindowBuildTest : public ::testing::TestWithParam<int> {
protected:
    const DialogTemplate& Template() const { return TemplateOf(GetParam()); }

    // The backend hands out an owning pointer to its general window type, while the tests need the
    // Qt class's accessors. Ownership is therefore released and taken up again under the derived
    // type. The cast is unchecked and relies on this backend creating a CQtDialogWindow.
    std::unique_ptr<CQtDialogWindow> Build()
    {
        auto window = backend.CreateDialogWindow(Template(), events, nullptr);
        return std::unique_ptr<CQtDialogWindow>(static_cast<CQtDialogWindow*>(window.release()));
    }

    CQtWindowBackend backend;
    RecordingEvents events;
};

TEST_P(WindowBuildTest, BuildsEveryControlWithItsKindAndText)
{
    auto window = Build();
    // Stops the test on a mismatch, because the loop indexes ControlWidgets() by the template's
    // count and would read past the end of a shorter list.
    ASSERT_EQ(window->ControlWidgets().size(), Template().controls.size());
    EXPECT_EQ(window->Dialog()->windowTitle(), ToQt(Template().caption));
    for (std::size_t i = 0; i < Template().controls.size(); ++i) {
        const ControlTemplate& control = Template().controls[i];
        QWidget* widget = window->ControlWidgets()[i];
        SCOPED_TRACE(::testing::Message() << "control " << i << " id " << control.id);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), window->ClientArea());
        // The dialog has not been shown, so isVisible() would be false for every control.
        // isVisibleTo() asks instead whether the control would appear once the dialog does.
        EXPECT_EQ(widget->isVisibleTo(window->Dialog()), true);
        // A qobject_cast to the wrong class gives null, and the ASSERT after it leaves the whole
        // test, not just this round of the loop: controls after the first one of a wrong class go
        // unchecked.
        switch (control.kind) {
        case ControlKind::Edit: {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), ToQt(control.text));
            // Only right alignment is carried over to a field; any other value in the template,
            // centred included, is expected as left. The mask below removes the vertical flags,
            // which would otherwise spoil the comparison.
            const Qt::Alignment expected =
                control.style.align == TextAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
            EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, expected);
            EXPECT_TRUE(edit->hasFrame());
            break;
        }
        // Both kinds are built as the same widget class, so the default flag is what tells them
        // apart, and it is checked in both directions.
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton: {
            auto* button = qobject_cast<QPushButton*>(widget);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), ToQt(control.text));
            EXPECT_EQ(button->isDefault(), control.kind == ControlKind::DefaultPushButton);
            break;
        }
        case ControlKind::GroupBox: {
            auto* group = qobject_cast<QGroupBox*>(widget);
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->title(), ToQt(control.text));
            break;
        }
        case ControlKind::StaticText: {
            auto* label = qobject_cast<QLabel*>(widget);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), ToQt(control.text));
            EXPECT_EQ(label->frameShadow() == QFrame::Sunken, control.style.sunken);
            // Alignment is checked one way only: a label whose template asks for neither kind of
            // centring is not held to any alignment. The sunken frame above is compared both ways.
            if (control.style.align == TextAlign::Centre) {
                EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
            }
            if (control.style.verticallyCentred) {
                EXPECT_TRUE(label->alignment() & Qt::AlignVCenter);
            }
            break;
        }
        case ControlKind::StaticIcon: {
            auto* label = qobject_cast<QLabel*>(widget);
            ASSERT_NE(label, nullptr);
            const QPixmap pixmap = label->pixmap();
            EXPECT_FALSE(pixmap.isNull()) << "icon " << control.iconId;
            EXPECT_EQ(pixmap.size(), QSize(32, 32));
            break;
        }
        case ControlKind::UpDown:
            // dynamic_cast goes by the C++ type alone, whereas qobject_cast would need the class
            // to carry Qt's Q_OBJECT macro.
            EXPECT_NE(dynamic_cast<CUpDownArrows*>(widget), nullptr);
            break;
        case ControlKind::ComboBox: {
            auto* combo = qobject_cast<QComboBox*>(widget);
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->isEditable(), control.style.dropDownEdit);
            EXPECT_EQ(combo->count(), 0);
            break;
        }
        case ControlKind::ListBox: {
            auto* list = qobject_cast<QListWidget*>(widget);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), 0);
            EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
            break;
        }
        case ControlKind::ReportList: {
            auto* list = qobject_cast<QTreeWidget*>(widget);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->topLevelItemCount(), 0);
            EXPECT_EQ(list->selectionMode(), control.style.multipleSelection ? QAbstractItemView::ExtendedSelection
                                                                              : QAbstractItemView::SingleSelection);
            EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
            EXPECT_EQ(list->header()->sectionsClickable(), control.style.sortHeader);
            EXPECT_FALSE(list->rootIsDecorated());
            // Must hold before the loop, which asks the header for each of the template's columns
            // by index.
            ASSERT_EQ(list->columnCount(), static_cast<int>(control.columns.size()));
            for (std::size_t c = 0; c < control.columns.size(); ++c) {
                const int column = static_cast<int>(c);
                EXPECT_EQ(list->headerItem()->text(column), ToQt(control.columns[c].title));
                // A column's width is converted by itself, unlike a control's, which is the
                // distance between its two converted edges.
                EXPECT_EQ(list->header()->sectionSize(column), window->BaseUnits().ToPixelsX(control.columns[c].width));
            }
            break;
        }
        case ControlKind::RadioButton: {
            auto* radio = qobject_cast<QRadioButton*>(widget);
            ASSERT_NE(radio, nullptr);
            EXPECT_EQ(radio->text(), ToQt(control.text));
            EXPECT_FALSE(radio->isChecked());
            break;
        }
        case ControlKind::CheckBox: {
            auto* check = qobject_cast<QCheckBox*>(widget);
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->text(), ToQt(control.text));
            EXPECT_FALSE(check->isChecked());
            break;
        }
        }
    }
}

TEST_P(WindowBuildTest, UsesAProportionalJapaneseGothicAtNinePoints)
{
    auto window = Build();
    for (QWidget* widget : window->ControlWidgets()) {
        // widget->font() tells only what was asked for. QFontInfo tells what the system really
        // supplied, so a missing font that was silently replaced shows up here.
        const QFontInfo font(widget->font());
        EXPECT_EQ(font.family(), QStringLiteral("IPAPGothic"));
        EXPECT_EQ(font.pointSize(), Template().font.pointSize);
        EXPECT_FALSE(font.fixedPitch());
    }
    // Every text of the window has its glyphs in that font: nothing falls back to another one.
    const QFontMetrics metrics(window->Dialog()->font());
    for (const ControlTemplate& control : Template().controls) {
        // Goes through the text by UTF-16 units, which are whole characters as long as the text
        // stays within the Basic Multilingual Plane.
        for (QChar c : ToQt(control.text)) EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();
        for (const ListColumnTemplate& column : control.columns)
            for (QChar c : ToQt(column.title)) EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();
    }
    for (QChar c : ToQt(Template().caption)) EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();
}

TEST_P(WindowBuildTest, PlacesControlsAtTheirRectanglesInDialogUnitsOfTheFont)
{
    auto window = Build();
    // The dialog units of the font the controls use: a quarter of the average width of the
    // Latin letters, an eighth of the character height.
    const QFontMetrics metrics(window->ControlWidgets().front()->font());
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing the width of 52 letters by 26 gives twice the average, and adding 1 before halving
    // rounds it to the nearest pixel. With 330 pixels: 330 / 26 = 12, (12 + 1) / 2 = 6. With 340
    // pixels: 13, then 14 / 2 = 7.
    const int unitWidth = (letters / 26 + 1) / 2;
    const int unitHeight = metrics.height();
    // Everything below is computed from these two numbers, so a mismatch ends the test here. The
    // equality would hold at any font size, as both sides measure a font; the bounds that follow
    // pin the size itself down.
    ASSERT_EQ(window->BaseUnits().width, unitWidth);
    ASSERT_EQ(window->BaseUnits().height, unitHeight);
    // A 9-point font at 96 dpi.
    EXPECT_GE(unitWidth, 5);
    EXPECT_LE(unitWidth, 9);
    EXPECT_GE(unitHeight, 11);
    EXPECT_LE(unitHeight, 17);

    // Dialog units to pixels, rounded to the nearest with halves going up, by adding half the
    // divisor first. With a unit width of 6, 7 units are (42 + 2) / 4 = 11 pixels for an exact
    // 10.5; with a unit height of 12, 13 units are (156 + 4) / 8 = 20 for 19.5.
    const auto x = [&](int units) { return (units * unitWidth + 2) / 4; };
    const auto y = [&](int units) { return (units * unitHeight + 4) / 8; };
    EXPECT_EQ(window->ClientArea()->size(), QSize(x(Template().width), y(Template().height)));

    for (std::size_t i = 0; i < Template().controls.size(); ++i) {
        const ControlTemplate& control = Template().controls[i];
        // Relative to the client area, the controls' parent, so a menu bar above it does not shift
        // these numbers.
        const QRect geometry = window->ControlWidgets()[i]->geometry();
        SCOPED_TRACE(::testing::Message() << "control " << i << " id " << control.id);
        const DialogRect& r = control.rect;
        EXPECT_EQ(geometry.x(), x(r.x));
        EXPECT_EQ(geometry.y(), y(r.y));
        if (control.kind == ControlKind::StaticIcon) {
            EXPECT_EQ(geometry.size(), QSize(32, 32)); // an icon keeps its own size
        } else if (control.kind == ControlKind::ComboBox) {
            // The size is the difference of the converted edges, not the converted size, so that
            // controls touching in dialog units also touch in pixels. With a unit width of 6, x =
            // 7 and width = 7 give 21 - 11 = 10 pixels, where converting the width alone would
            // give 11.
            EXPECT_EQ(geometry.width(), x(r.x + r.width) - x(r.x));
            // The template's height of a combo box spans the box together with its opened list, so
            // the closed widget has to be strictly lower.
            EXPECT_LT(geometry.height(), y(r.y + r.height) - y(r.y)); // the list opens below
        } else {
            EXPECT_EQ(geometry.width(), x(r.x + r.width) - x(r.x));
            EXPECT_EQ(geometry.height(), y(r.y + r.height) - y(r.y));
        }
    }
}

TEST_P(WindowBuildTest, HasTheSameGeometryEveryTime)
{
    // Both windows are alive at once, so the second is built while the first still exists.
    auto first = Build();
    auto second = Build();
    EXPECT_EQ(first->Dialog()->size(), second->Dialog()->size());
    for (std::size_t i = 0; i < first->ControlWidgets().size(); ++i)
        EXPECT_EQ(first->ControlWidgets()[i]->geometry(), second->ControlWidgets()[i]->geometry()) << i;
}

TEST_P(WindowBuildTest, HasTheTemplatesSizeAtLeastAndTheTitleBarButtonsOfTheTemplate)
{
    auto window = Build();
    QDialog* dialog = window->Dialog();
    // A resizable dialog is never smaller than the template; any other keeps its size.
    if (Template().style.resizable) {
        EXPECT_GT(dialog->maximumSize().width(), dialog->minimumSize().width());
        EXPECT_GT(dialog->maximumSize().height(), dialog->minimumSize().height());
    } else {
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    }
    // The window starts out at its smallest size, whether or not it can grow.
    EXPECT_EQ(dialog->size(), dialog->minimumSize());
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // The template has no separate style for the maximize button here: it is expected exactly when
    // the dialog is resizable.
    EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), Template().style.resizable);
    EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), Template().style.minimizeBox);
    // A dialog without a menu has no menu bar, and its client area then starts at the top. With
    // one, the bar's height is added to that of the client area instead of being taken from it: a
    // bar of 22 above an area of 300 makes a dialog 322 high.
    const int menuHeight = window->MenuBar() ? window->MenuBar()->height() : 0;
    EXPECT_EQ(dialog->height(), menuHeight + window->ClientArea()->height());
    EXPECT_EQ(window->ClientArea()->y(), menuHeight);
}

TEST_P(WindowBuildTest, TabVisitsTheTabStopsInTemplateOrder)
{
    auto window = Build();
    std::vector<int> expected;
    for (const ControlTemplate& control : Template().controls)
        if (control.style.tabStop) expected.push_back(control.id);
    ASSERT_FALSE(expected.empty());

    window->Dialog()->show();
    // Widgets get the keyboard focus only in an active window, so without this wait the focus
    // calls below could come too early.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->Dialog()));
    window->SetFocus(expected.front());
    std::vector<int> visited{window->GetFocus()};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The key goes to whichever widget has the focus at that moment, so the walk follows the
        // window's real tab chain. For stops a, b, c it records a, b, c, a: one entry more than
        // there are stops, which proves that the chain closes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(window->GetFocus());
    }
    expected.push_back(expected.front()); // round again to the first
    EXPECT_EQ(visited, expected);
    window->Dialog()->hide();
}

INSTANTIATE_TEST_SUITE_P(Templates, WindowBuildTest, ::testing::Values(IDD_ABOUTBOX, IDD_CONVERTER_DIALOG, IDD_MAP_DIALOG),
                         [](const auto& info) {
                             // These names become part of the test names and must differ from one
                             // another. An id not named here would also be called MapDialog, and
                             // GoogleTest refuses duplicates.
                             return info.param == IDD_ABOUTBOX ? "AboutBox"
                                    : info.param == IDD_CONVERTER_DIALOG ? "MainDialog"
                                                                         : "MapDialog";
                         });

TEST(MainDialogWindow, HasTheFileMenuWithTheMapItemThenTheHelpMenuWithTheVersionItem)
{
    CQtWindowBackend backend;
    RecordingEvents events;
    auto window = backend.CreateDialogWindow(ConverterDialogTemplate(), events, nullptr);
    QMenuBar* menuBar = static_cast<CQtDialogWindow*>(window.get())->MenuBar();
    ASSERT_NE(menuBar, nullptr);
    // With exactly two entries, front() and back() below are known to exist and to be different
    // menus.
    ASSERT_EQ(menuBar->actions().size(), 2);
    QAction* file = menuBar->actions().front();
    // The & is Qt's mark for the mnemonic letter and belongs to text(), so it has to appear in the
    // expected string.
    EXPECT_EQ(file->text(), QStringLiteral("ファイル(&F)"));
    // menu() is null for an action that opens no submenu, hence the stop before it is used.
    ASSERT_NE(file->menu(), nullptr);
    ASSERT_EQ(file->menu()->actions().size(), 1);
    EXPECT_EQ(file->menu()->actions().front()->text(), QStringLiteral("地図ファイルから変換(&M)..."));
    QAction* help = menuBar->actions().back();
    EXPECT_EQ(help->text(), QStringLiteral("ヘルプ"));
    ASSERT_NE(help->menu(), nullptr);
    ASSERT_EQ(help->menu()->actions().size(), 1);
    EXPECT_EQ(help->menu()->actions().front()->text(), QStringLiteral("バーション"));
}

} // namespace
} // namespace tavrik::testing
