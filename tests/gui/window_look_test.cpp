// How the main dialog's window looks to the user and to a screen reader: where selections
// show, how group frames and the opened voice list are drawn, and the controls' names.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>

#include "core/points/voice_table.h"
#include "platform/qt/dialog_group_box.h"
#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_window_backend.h"
#include "platform/window/window_ids.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tests/gui/converter_window_fixture.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/recording_events.h"

namespace tavrik::testing {
namespace {

class WindowLookTest : public ConverterWindowFixture {
protected:
    void SetUp() override
    {
        for (const VoiceRow& row : VoiceTable()) window->AddListItem(IDC_VOICE, std::string(row.text));
        window->SetCurSel(IDC_VOICE, 1);
        window->Dialog()->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->Dialog()));
    }

    QComboBox* Voice() const { return qobject_cast<QComboBox*>(window->ControlWidget(IDC_VOICE)); }

    // Pixels of the selection colour in a field.
    int HighlightedPixels(int id) const
    {
        QLineEdit* edit = Edit(id);
        return CountPixels(edit, edit->rect(), QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    }

    // What a field shows (within `area`, all of it by default), pixel for pixel.
    QImage Shown(int id, const QRect& area = QRect()) const
    {
        QLineEdit* edit = Edit(id);
        return edit->grab(area.isNull() ? edit->rect() : area).toImage();
    }

    // What field `id` shows within `area` while the popup that `open` opens is up (then
    // closed by Esc).
    QImage ShownDuringPopup(int id, const QRect& area, const std::function<void()>& open) const
    {
        QImage shown;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            if (popup == nullptr || !popup->isVisible() || !shown.isNull()) return;
            shown = Shown(id, area);
            QTest::keyClick(popup, Qt::Key_Escape);
        });
        poll.start();
        open();
        WaitUntil([&] { return !shown.isNull() && QApplication::activePopupWidget() == nullptr; });
        return shown;
    }
};

TEST_F(WindowLookTest, ASelectionShowsOnlyInTheFocusedFieldAndIsKeptInTheOthers)
{
    window->SetControlText(IDC_INPUT_PATH, "/data/route.mem");
    window->SetControlText(IDC_OUTPUT_PATH, "/data/route.PNT");
    window->SetEditSel(IDC_INPUT_PATH, 0, -1);
    window->SetEditSel(IDC_OUTPUT_PATH, 0, -1);
    window->SetFocus(IDC_INPUT_PATH);
    window->SetFocus(IDC_OUTPUT_PATH);

    EXPECT_GT(HighlightedPixels(IDC_OUTPUT_PATH), 100) << "the focused field shows its selection";
    EXPECT_EQ(HighlightedPixels(IDC_INPUT_PATH), 0) << "a field without the focus shows none";
    EXPECT_EQ(Edit(IDC_INPUT_PATH)->selectedText(), QStringLiteral("/data/route.mem")) << "but keeps it";

    // Back in the first field: its kept selection shows again, and the other one's goes.
    window->SetFocus(IDC_INPUT_PATH);
    EXPECT_GT(HighlightedPixels(IDC_INPUT_PATH), 100);
    EXPECT_EQ(HighlightedPixels(IDC_OUTPUT_PATH), 0);
    EXPECT_EQ(Edit(IDC_OUTPUT_PATH)->selectedText(), QStringLiteral("/data/route.PNT"));
}

// The caret too shows only in the focused field: one the focus has left, for good or only for
// a moment, looks as it did before it ever had the focus.
TEST_F(WindowLookTest, AFieldTheFocusHasLeftShowsNeitherCaretNorSelection)
{
    window->SetControlText(IDC_INPUT_PATH, "/data/route.mem");
    window->SetControlText(IDC_OUTPUT_PATH, "/data/route.PNT");
    window->SetFocus(IDC_INPUT_PATH);
    QLineEdit* field = Edit(IDC_OUTPUT_PATH);
    // While its own menu is up the field keeps its focus ring, which the style draws over the
    // frame and the pixel or two inside it: there only what lies within counts.
    const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) + 2;
    const QRect inside = field->rect().adjusted(frame, frame, -frame, -frame);
    const QImage before = Shown(IDC_OUTPUT_PATH);
    const QImage insideBefore = Shown(IDC_OUTPUT_PATH, inside);

    struct Case {
        const char* name;
        // Takes the focus away from the field; what the field then shows.
        std::function<QImage()> leave;
        const QImage& expected;
        bool selectionKept;
    };
    const auto shownAfter = [&](const std::function<void()>& act) {
        return [this, act] {
            act();
            EXPECT_FALSE(Edit(IDC_OUTPUT_PATH)->hasFocus());
            return Shown(IDC_OUTPUT_PATH);
        };
    };
    const Case cases[] = {
        {"Tab on", shownAfter([&] { QTest::keyClick(field, Qt::Key_Tab); }), before, true},
        {"Shift+Tab back", shownAfter([&] { QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier); }), before,
         true},
        {"F10 to the menu bar", shownAfter([&] { QTest::keyClick(field, Qt::Key_F10); }), before, true},
        {"a click on a button",
         shownAfter([&] { QTest::mouseClick(window->ControlWidget(IDCANCEL), Qt::LeftButton); }), before, true},
        {"the dialog focusing the list", shownAfter([&] { window->SetFocus(IDC_VOICE); }), before, true},
        // With nothing selected, as a kept selection shows while the menu is up.
        {"its own menu up",
         [&] {
             QTest::keyClick(field, Qt::Key_End);
             return ShownDuringPopup(IDC_OUTPUT_PATH, inside,
                                     [&] { QTest::keyClick(field, Qt::Key_F10, Qt::ShiftModifier); });
         },
         insideBefore, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaitUntilActive();
        window->SetFocus(IDC_INPUT_PATH);
        QTest::keyClick(Edit(IDC_INPUT_PATH), Qt::Key_Tab); // which selects the field's text
        ASSERT_EQ(window->GetFocus(), IDC_OUTPUT_PATH);
        ASSERT_FALSE(Shown(IDC_OUTPUT_PATH) == before) << "the focused field shows its selection";

        EXPECT_TRUE(c.leave() == c.expected) << "the field looks as before it had the focus";
        if (c.selectionKept) {
            EXPECT_EQ(field->selectedText(), QStringLiteral("/data/route.PNT"));
        }
        if (window->MenuBar()->hasFocus()) QTest::keyClick(window->MenuBar(), Qt::Key_Escape);
    }
}

TEST_F(WindowLookTest, TheVoiceListDropsDownBelowItsBoxAsHighAsTheTemplateSaysWithAScrollBar)
{
    QComboBox* voice = Voice();
    voice->showPopup();
    ProcessEvents();
    QWidget* popup = voice->view()->window();
    ASSERT_TRUE(popup->isVisible());

    const ControlTemplate* control = ConverterDialogTemplate().FindControl(IDC_VOICE);
    const int listHeight = window->BaseUnits().ToPixelsY(control->rect.height) - voice->height();
    const int rowHeight = voice->view()->visualRect(voice->model()->index(0, 0)).height();
    const QRect box(voice->mapToGlobal(QPoint(0, 0)), voice->size());
    EXPECT_GE(popup->geometry().top(), box.bottom()) << "below the box, not over it";
    EXPECT_LE(popup->geometry().top(), box.bottom() + 2);
    EXPECT_NEAR(popup->height(), listHeight, rowHeight);
    EXPECT_LT(popup->height(), (kVoiceRowCount - 2) * rowHeight) << "not every row at once";
    EXPECT_TRUE(voice->view()->verticalScrollBar()->isVisible());
    voice->hidePopup();
}

TEST_F(WindowLookTest, GroupBoxesDrawAFrameWithTheTitleOnItsTopLine)
{
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        auto* group = window->ClientArea()->findChildren<CDialogGroupBox*>().value(index);
        ASSERT_NE(group, nullptr);
        const QRect title = group->TitleRect();
        const int lineY = title.center().y();
        const QColor background = group->palette().color(QPalette::Window);
        const QColor dark = group->palette().color(QPalette::Dark);
        // The top line runs left of the title and right of it, and not through it.
        EXPECT_GT(CountPixels(group, QRect(1, lineY, title.left() - 1, 1), dark), 0);
        EXPECT_GT(CountPixels(group, QRect(title.right() + 1, lineY, group->width() - title.right() - 3, 1), dark), 0);
        EXPECT_EQ(CountPixels(group, QRect(title.left(), lineY, 2, 1), dark), 0);
        // Inside, the window's own background: no shaded panel.
        const QRect inside(4, lineY + 4, group->width() - 8, group->height() - lineY - 8);
        EXPECT_EQ(CountPixels(group, QRect(inside.left(), inside.bottom(), inside.width(), 1), background),
                  inside.width());
    }
    // The fields sit below the frames' top lines.
    for (int id : {IDC_INPUT_PATH, IDC_OUTPUT_PATH}) {
        QWidget* field = window->ControlWidget(id);
        for (CDialogGroupBox* group : window->ClientArea()->findChildren<CDialogGroupBox*>()) {
            if (!group->geometry().contains(field->geometry())) continue;
            EXPECT_GT(field->geometry().top(), group->geometry().top() + group->TitleRect().center().y()) << id;
        }
    }
}

TEST_F(WindowLookTest, FieldsAndTheListAreNamedByTheirLabelsForAScreenReader)
{
    const std::pair<int, const char*> names[] = {
        {IDC_INPUT_PATH, "入力　ファイル名（.mem）"},
        {IDC_OUTPUT_PATH, "出力　ファイル名（.pnt）"},
        {IDC_ICON_NUMBER, "アイコン"},
        {IDC_VOICE, "音声案内"},
    };
    for (const auto& [id, name] : names) {
        SCOPED_TRACE(id);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window->ControlWidget(id));
        ASSERT_NE(accessible, nullptr);
        // What a screen reader reads for it: its name, and the names of what labels it.
        QStringList read{accessible->text(QAccessible::Name)};
        for (const auto& [other, relation] : accessible->relations(QAccessible::Label)) read << other->text(QAccessible::Name);
        EXPECT_TRUE(read.contains(QString::fromUtf8(name))) << read.join(u'|').toStdString();
        EXPECT_EQ(window->ControlWidget(id)->accessibleName(), QString::fromUtf8(name));
    }
}

} // namespace
} // namespace tavrik::testing
