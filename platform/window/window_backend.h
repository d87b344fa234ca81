#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_sink.h"
#include "platform/window/dialog_template.h"
#include "platform/window/file_dialog_options.h"
#include "platform/window/list_rows.h"
#include "platform/window/up_down.h"

namespace tavrik {

// What the user does to a window, delivered by the backend to the dialog that owns it.
// Calls arrive on the user-interface thread, one at a time, only while the window runs its
// modal loop and no window above it is modal. A handler may end the dialog
// (IWindow::EndModal) or open further modal windows before it returns.
class IWindowEvents {
public:
    virtual ~IWindowEvents() = default;

    // A push button was pressed, Enter pressed the default button (IDOK), Esc was pressed
    // (IDCANCEL), an item of the window's menu was chosen (its command id), a radio button or
    // check box was clicked, the user chose a row of a combo box with `notifyChange` or
    // changed the text of an edit field with it, or gave a list command (SetListCommands).
    virtual void OnCommand(int id) = 0;

    // An item appended to the system menu was chosen (its id), or the close box was used
    // (SC_CLOSE).
    virtual void OnSysCommand(unsigned id) = 0;

    // Files dropped on the window, as full paths in drop order. Only for templates with
    // `acceptFiles`; drops of anything but files are ignored by the backend.
    virtual void OnDropFiles(const std::vector<std::string>& paths) = 0;

    // The user acted on report list `id`. A check or selection change is told once the
    // backend has finished with the click or key that made it, once for all the rows it
    // touched. Default: ignored.
    virtual void OnListEvent(int id, const ListEvent& event)
    {
        (void)id;
        (void)event;
    }
};

// One dialog window built from a template, with its controls addressed by their ids. Calls
// naming an id the template does not have, or a control of another kind, do nothing (getters
// give an empty text, 0 or CB_ERR). Painting, minimising and moving the window are the
// backend's and the window manager's business: a minimised window shows the window icon.
class IWindow {
public:
    virtual ~IWindow() = default;

    // Shows the window (modal over its owner) and delivers events until EndModal; returns the
    // result given to EndModal.
    virtual int RunModal() = 0;
    // Ends the modal loop once the current event handler has returned; the window disappears.
    virtual void EndModal(int result) = 0;

    // The title bar.
    virtual void SetTitle(const std::string& text) = 0;
    virtual std::string GetTitle() const = 0;
    // An icon resource as the window's big (task switcher) or small (title bar) icon.
    virtual void SetIcon(int iconId, bool big) = 0;

    // The system menu: the window menu of the title bar, or wherever the platform offers the
    // window's own commands. Items appended to it come back through OnSysCommand.
    virtual bool HasSystemMenu() const = 0;
    virtual void AppendSystemMenuSeparator() = 0;
    virtual void AppendSystemMenuItem(unsigned id, const std::string& text) = 0;

    // Texts of edit fields, buttons and static texts.
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual std::string GetControlText(int id) const = 0;

    // Keyboard focus: the id of the focused control, 0 when none of the window's.
    virtual void SetFocus(int id) = 0;
    virtual int GetFocus() const = 0;

    // Edit fields. Selection in characters, end -1 meaning the end of the text: (0, -1) selects
    // the whole text. The selection is kept while the field has no focus.
    virtual void SetEditSel(int id, int start, int end) = 0;
    // Scrolls the field's text so that the caret is visible.
    virtual void ScrollCaret(int id) = 0;

    // Combo boxes: rows and the current row.
    virtual int AddListItem(int id, const std::string& text) = 0; // the new row's index
    virtual int GetListCount(int id) const = 0;
    virtual void ClearListItems(int id) = 0;                      // every row, and the current row
    virtual void SetCurSel(int id, int index) = 0;                // -1 clears the selection
    virtual int GetCurSel(int id) const = 0;                      // CB_ERR when none

    // List boxes and report lists: rows of texts, one per column of a report list (a list box
    // shows the first). Rows are numbered from 0; a new row does not become the selected one.
    // Inserts before `row`, or at the end when `row` is -1 or past the end; the new row's index,
    // -1 for a control of another kind.
    virtual int InsertRow(int id, int row, const std::vector<std::string>& texts) = 0;
    int AddRow(int id, const std::vector<std::string>& texts) { return InsertRow(id, -1, texts); }
    virtual void DeleteRow(int id, int row) = 0;
    virtual void ClearRows(int id) = 0;
    virtual int GetRowCount(int id) const = 0;
    // The selected row (the first of several), -1 when none. Selecting scrolls the row into
    // view and makes it the focused row; -1 clears the selection.
    virtual void SetSelectedRow(int id, int row) = 0;
    virtual int GetSelectedRow(int id) const = 0;

    // Report lists (and list boxes, which show each row's first text). None of these calls
    // delivers an event.
    // Replaces every row at once, drawing the list once when all are in; clears the selection.
    virtual void SetRows(int id, const std::vector<ListRow>& rows) = 0;
    // The texts of one row, in place.
    virtual void SetRowTexts(int id, int row, const std::vector<std::string>& texts) = 0;
    // Check boxes of lists with `checkBoxes`.
    virtual void SetRowCheck(int id, int row, bool checked) = 0;
    virtual bool GetRowCheck(int id, int row) const = 0;
    // Several rows of a list with `multipleSelection` (one row of another list: the first);
    // the first becomes the focused row and is scrolled into view. Rows ascending.
    virtual void SetSelectedRows(int id, const std::vector<int>& rows) = 0;
    virtual std::vector<int> GetSelectedRows(int id) const = 0;
    // A column's header text.
    virtual void SetColumnTitle(int id, int column, const std::string& title) = 0;
    // The sort mark in a column's header (-1 or SortOrder::None: none); the user's click on a
    // header changes it only through the dialog.
    virtual void SetSortIndicator(int id, int column, SortOrder order) = 0;
    // Every column as wide as its widest text or its header, whichever is wider.
    virtual void FitColumns(int id) = 0;
    // The commands of the list's rows: its row menu and keys, replacing those set before.
    virtual void SetListCommands(int id, const std::vector<ListCommand>& commands) = 0;

    // Radio buttons and check boxes. A click by the user (or its mnemonic, or Space) checks a
    // radio button or toggles a check box and then delivers OnCommand(id). Checking a radio
    // button here unchecks the other radio buttons of its group (DialogTemplate::GroupOf);
    // nothing is delivered.
    virtual void SetCheck(int id, bool checked) = 0;
    virtual bool GetCheck(int id) const = 0;

    // Any control: a disabled one shows greyed, takes no focus and delivers nothing.
    virtual void EnableControl(int id, bool enabled) = 0;
    virtual bool IsControlEnabled(int id) const = 0;
    // Any control: stops drawing it while many of its rows change, and resumes, drawing it anew.
    virtual void SetRedraw(int id, bool redraw) = 0;

    // Up-down controls, kept by the backend in a CUpDownModel: the arrows and the arrow keys
    // step it and the buddy shows the number.
    virtual void SetUpDownBuddy(int id, int buddyId) = 0;
    virtual void SetUpDownRange(int id, int lower, int upper) = 0;
    virtual void SetUpDownPos(int id, int pos) = 0;              // the buddy shows it
    virtual UpDownReading GetUpDownPos(int id) = 0;              // CUpDownModel::Read of the buddy
};

enum class MessageButtons { YesNo, OkCancel };

// Creates windows and runs the platform's modal common dialogs.
class IWindowBackend {
public:
    virtual ~IWindowBackend() = default;

    // Builds a window with every control of the template, hidden until RunModal. `owner` is
    // the window it will be modal over, null for a top-level window.
    virtual std::unique_ptr<IWindow> CreateDialogWindow(const DialogTemplate& dialogTemplate,
                                                        IWindowEvents& events, IWindow* owner) = 0;

    // A modal message box over `owner` (null: over no window) with a single OK button; returns
    // once the user has pressed it.
    virtual void ShowMessageBox(IWindow* owner, const std::string& text, const std::string& caption,
                                MessageIcon icon) = 0;

    // A modal message box that asks: with Yes and No, or OK and Cancel, worded by the system.
    // The answer: IDYES or IDNO, IDOK or IDCANCEL; Esc and the close box give IDNO or IDCANCEL.
    // The first button is the default one.
    virtual int AskMessageBox(IWindow* owner, const std::string& text, const std::string& caption,
                              MessageIcon icon, MessageButtons buttons) = 0;

    // A modal open or save file dialog over `owner`: the chosen file's full path, or nothing
    // when the user cancelled.
    virtual std::optional<std::string> RunFileDialog(IWindow* owner, const FileDialogOptions& options) = 0;

    // A modal open file dialog over `owner` in which the user may choose several files of one
    // folder (`options.openMode` is taken as true): their full paths in the order the dialog
    // gives them, empty when the user cancelled.
    virtual std::vector<std::string> RunOpenFilesDialog(IWindow* owner, const FileDialogOptions& options) = 0;
};

} // namespace tavrik
