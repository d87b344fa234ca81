// How the main dialog's window looks to the user and to a screen reader: where selections
// show, how group frames and the opened voice list are drawn, and the controls' names.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include "core/points/voice_table.h"
#include "platform/qt/dialog_group_box.h"
#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_window_backend.h"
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
