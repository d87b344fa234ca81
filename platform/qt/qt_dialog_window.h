#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "platform/qt/dialog_units.h"
#include "platform/window/window_backend.h"

class QButtonGroup;
class QDialog;
class QMenuBar;
class QPoint;
class QWidget;

namespace tavrik {

class CDialogWidget;
class CReportList;
class CUpDownArrows;

// A dialog window on Qt Widgets, built from a template: every control at its rectangle in
// dialog units of the template's font, in tab order, with its text and styles. The window
// has a fixed size unless the template makes it resizable, when the controls follow its size
// by their anchors; its menu bar (if the template names a menu) sits above the client area.
// Built in qt_dialog_window_build.cpp; the keys that open menus and the system menu are in
// qt_dialog_window_menus.cpp, the IWindow calls on the controls in qt_dialog_window.cpp.
class CQtDialogWindow : public IWindow {
public:
    CQtDialogWindow(const DialogTemplate& dialogTemplate, IWindowEvents& events, QWidget* owner);
    ~CQtDialogWindow() override;
    CQtDialogWindow(const CQtDialogWindow&) = delete;
    CQtDialogWindow& operator=(const CQtDialogWindow&) = delete;

    int RunModal() override;
    void EndModal(int result) override;

    void SetTitle(const std::string& text) override;
    std::string GetTitle() const override;
    void SetIcon(int iconId, bool big) override;

    bool HasSystemMenu() const override;
    void AppendSystemMenuSeparator() override;
    void AppendSystemMenuItem(unsigned id, const std::string& text) override;

    void SetControlText(int id, const std::string& text) override;
    std::string GetControlText(int id) const override;

    void SetFocus(int id) override;
    int GetFocus() const override;

    void SetEditSel(int id, int start, int end) override;
    void ScrollCaret(int id) override;

    int AddListItem(int id, const std::string& text) override;
    int GetListCount(int id) const override;
    void ClearListItems(int id) override;
    void SetCurSel(int id, int index) override;
    int GetCurSel(int id) const override;

    void SetUpDownBuddy(int id, int buddyId) override;
    void SetUpDownRange(int id, int lower, int upper) override;
    void SetUpDownPos(int id, int pos) override;
    UpDownReading GetUpDownPos(int id) override;

    int InsertRow(int id, int row, const std::vector<std::string>& texts) override;
    void DeleteRow(int id, int row) override;
    void ClearRows(int id) override;
    int GetRowCount(int id) const override;
    void SetSelectedRow(int id, int row) override;
    int GetSelectedRow(int id) const override;

    void SetCheck(int id, bool checked) override;
    bool GetCheck(int id) const override;
    void EnableControl(int id, bool enabled) override;
    void SetRedraw(int id, bool redraw) override;
    bool IsControlEnabled(int id) const override;

    void SetRows(int id, const std::vector<ListRow>& rows) override;
    void SetRowTexts(int id, int row, const std::vector<std::string>& texts) override;
    void SetRowCheck(int id, int row, bool checked) override;
    bool GetRowCheck(int id, int row) const override;
    void SetSelectedRows(int id, const std::vector<int>& rows) override;
    std::vector<int> GetSelectedRows(int id) const override;
    void SetColumnTitle(int id, int column, const std::string& title) override;
    void SetSortIndicator(int id, int column, SortOrder order) override;
    void FitColumns(int id) override;
    void SetListCommands(int id, const std::vector<ListCommand>& commands) override;

    // The Qt side, for the backend (owners of message boxes and file dialogs) and for tests.
    QDialog* Dialog() const;
    QWidget* ClientArea() const { return client; }
    QMenuBar* MenuBar() const { return menuBar; }
    // The widget of the first control with this id, null if there is none.
    QWidget* ControlWidget(int id) const;
    // Every control's widget in template order.
    const std::vector<QWidget*>& ControlWidgets() const { return widgets; }
    const DialogBaseUnits& BaseUnits() const { return units; }
    const DialogTemplate& Template() const { return dialogTemplate; }

    // The window's commands offered on a right click on its background, on Alt+Space and on
    // Shift+F10 or the menu key where the focused control has no menu of its own: minimise and
    // close, then the items appended to the system menu.
    void ShowSystemMenu(const QPoint& globalPos);
    // Dropped files, delivered to the events once the drop itself has finished.
    void DeliverDroppedFiles(const std::vector<std::string>& paths);
    // An arrow of an up-down control pressed, or an arrow key in its buddy.
    void StepUpDown(int id, int direction);
    // The up-down control whose buddy is this widget with arrow keys on, 0 if none.
    int UpDownOfBuddy(const QWidget* widget) const;
    // The dialog took a new size: the menu bar, the client area and the controls follow it.
    void LayOutControls();

private:
    struct SystemMenuEntry {
        bool separator = false;
        unsigned id = 0;
        std::string text;
    };

    // The control's id, kept on its widget.
    static constexpr char kControlIdProperty[] = "tavrikControlId";

    void BuildMenuBar();
    void BuildControls();
    QWidget* BuildControl(const ControlTemplate& control);
    QWidget* BuildReportList(const ControlTemplate& control);
    // Radio buttons of one template group are exclusive among themselves only.
    QButtonGroup* RadioGroupOf(const ControlTemplate& control);
    void SetTabOrder();
    void SetAccessibleNames();
    // Alt+Space, Shift+F10, the menu key and F10.
    void BindWindowKeys();
    void ShowSystemMenuByKeyboard();
    void ShowContextMenuOfFocus();
    void ToggleMenuBarKeyboard();
    void SetStackingOrder();
    const ControlTemplate* ControlOf(int id) const;
    CUpDownModel* ModelOf(int id);
    CReportList* ReportListOf(int id) const;

    const DialogTemplate& dialogTemplate;
    IWindowEvents& events;
    QPointer<CDialogWidget> dialog;
    QWidget* client = nullptr;
    QMenuBar* menuBar = nullptr;
    DialogBaseUnits units;
    std::vector<QWidget*> widgets;           // template order
    // The controls' rectangles at the template's size, taken when the window first grows (the
    // dialog has attached its up-downs by then), in template order.
    std::vector<QRect> baseRects;
    QSize baseClientSize;
    std::map<int, CUpDownModel> upDowns;     // by up-down id
    std::map<const ControlTemplate*, QButtonGroup*> radioGroups; // by the group's first control
    std::vector<SystemMenuEntry> systemMenu; // appended items
    std::unique_ptr<QObject> eventFilter;
};

} // namespace tavrik
