#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/window_backend.h"
#include "platform/window/window_ids.h"

namespace tavrik::testing {

class CFakeWindowBackend;

// A message box as the user saw it. A box with only OK is answered at once; one that asks is
// answered as the test said beforehand (CFakeWindowBackend::AnswerMessageBox).
struct SeenMessageBox {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    int ownerTemplateId = 0; // the template of the window it was modal over, 0 for none
    std::optional<MessageButtons> question{}; // the buttons of a box that asks
    bool operator==(const SeenMessageBox&) const = default;
};

// A file dialog as the user saw it.
struct SeenFileDialog {
    FileDialogOptions options;
    int ownerTemplateId = 0;
    bool severalFiles = false; // RunOpenFilesDialog
};

struct SystemMenuEntry {
    bool separator = false;
    unsigned id = 0;
    std::string text;
    bool operator==(const SystemMenuEntry&) const = default;
};

// The result RunModal gives when the test's script returned with the window still open.
inline constexpr int kLeftOpen = -100;

// A dialog window kept in memory. It shows what the user would see and lets a test act as the
// user; an action the real window would not allow (a closed window, a window under another
// modal one, an id the template lacks, typing into a list) fails the test.
class CFakeWindow : public IWindow {
public:
    CFakeWindow(CFakeWindowBackend& backend, const DialogTemplate& dialogTemplate, IWindowEvents& events,
                IWindow* owner);

    // What the user sees.
    const DialogTemplate& Template() const { return dialogTemplate; }
    int OwnerTemplateId() const; // the window this one is modal over, 0 for none
    bool IsOpen() const { return running && !ended; }
    std::string Text(int id) const { return GetControlText(id); }
    std::string Title() const { return title; }
    int Focus() const { return focus; }
    // Selection of an edit field in characters, -1 as end resolved to the text's length.
    std::pair<int, int> Selection(int id) const;
    bool WholeTextSelected(int id) const;
    bool CaretScrolledIntoView(int id) const;
    std::vector<std::string> ListItems(int id) const; // a combo box's rows
    // The rows of a list box (one text each) or a report list.
    std::vector<std::vector<std::string>> Rows(int id) const;
    int SelectedRow(int id) const { return GetSelectedRow(id); }
    std::vector<int> SelectedRows(int id) const { return GetSelectedRows(id); }
    bool RowChecked(int id, int row) const { return GetRowCheck(id, row); }
    std::vector<int> CheckedRows(int id) const;
    std::string RowTooltip(int id, int row) const;
    std::string ColumnTitle(int id, int column) const;
    std::pair<int, SortOrder> SortIndicator(int id) const; // {-1, None} when no header shows one
    // FitColumns was called since the rows or texts last changed.
    bool ColumnsFitContent(int id) const;
    // The items of the menu a row opens (commands with a text), in order.
    std::vector<ListCommand> RowMenu(int id) const;
    bool Checked(int id) const { return GetCheck(id); }
    int CurrentRow(int id) const { return GetCurSel(id); }
    int Icon(bool big) const { return big ? bigIcon : smallIcon; }
    const std::vector<SystemMenuEntry>& SystemMenu() const { return systemMenu; }
    bool AcceptsTyping(int id) const;
    std::pair<int, int> UpDownRange(int id) const;

    // The user's actions.
    void Type(int id, const std::string& text); // clicks into the field and replaces its text
    void Click(int id);                         // a push button, radio button or check box
    void PressEnter();                          // the default button
    void PressEscape();
    // Esc in a dialog that asks before it closes, its question (Yes and No) answered with
    // `answer`, IDYES or IDNO, and taken off the boxes seen, which keep the others; a failure
    // for the caller to expect when no such question was asked.
    [[nodiscard]] ::testing::AssertionResult PressEscapeAnswering(int answer);
    void PressCloseBox();
    void ChooseMenuItem(int commandId);         // from the menu bar
    void ChooseSystemMenuItem(unsigned id);
    void Drop(const std::vector<std::string>& paths);
    void ChooseRow(int id, int row);            // opens a combo box and picks a row, or clicks a list's row
    void Spin(int id, int direction);           // one press of an up-down arrow: +1 up, -1 down
    void PressArrowKey(int direction);          // Up (+1) or Down (-1) in the focused field
    // Report lists. Each focuses the list, as the click or key would.
    void ClickRowCheck(int id, int row);        // the check box of a row
    // Ctrl- and Shift-clicks or Shift with the arrows: these rows selected, `focusRow` (-1: the
    // last of them) the focused one.
    void SelectRows(int id, const std::vector<int>& rows, int focusRow = -1);
    void PressSelectAll(int id);                // Ctrl+A
    void PressSpace(int id);                    // toggles the checks of the selected rows
    void PressF2(int id);
    void DoubleClickRow(int id, int row);
    void ClickHeader(int id, int column);
    // A right click on `row` (selecting it alone unless it is selected) and the item chosen.
    void ChooseRowMenuItem(int id, int row, int commandId);
    void PressListKey(int id, const AcceleratorKey& key); // a command's key, while the list has the focus

    // IWindow.
    int RunModal() override;
    void EndModal(int result) override;
    void SetTitle(const std::string& text) override { title = text; }
    std::string GetTitle() const override { return title; }
    void SetIcon(int iconId, bool big) override { (big ? bigIcon : smallIcon) = iconId; }
    bool HasSystemMenu() const override { return dialogTemplate.style.systemMenu; }
    void AppendSystemMenuSeparator() override;
    void AppendSystemMenuItem(unsigned id, const std::string& text) override;
    void SetControlText(int id, const std::string& text) override;
    std::string GetControlText(int id) const override;
    void SetFocus(int id) override;
    int GetFocus() const override { return focus; }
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
    void SetRedraw(int, bool) override {}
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

private:
    struct Control {
        const ControlTemplate* source = nullptr;
        std::string text;
        std::pair<int, int> selection{0, 0};
        bool caretScrolled = false;
        std::vector<std::string> rows;        // combo boxes
        int currentRow = CB_ERR;
        std::vector<std::vector<std::string>> listRows; // list boxes and report lists
        std::vector<bool> rowChecks;                // one per row
        std::vector<std::string> rowTips;           // one per row
        std::vector<int> selectedRows;              // ascending
        int focusRow = -1;
        std::vector<std::string> columnTitles;
        std::pair<int, SortOrder> sortIndicator{-1, SortOrder::None};
        bool columnsFit = false;
        std::vector<ListCommand> commands;
        bool checked = false;
        bool enabled = true;
        CUpDownModel upDown;
        std::pair<int, int> upDownRange{0, 100}; // as the dialog set it, for UpDownRange
    };

    Control* Find(int id);
    const Control* Find(int id) const;
    Control* Find(int id, ControlKind kind);
    const Control* Find(int id, ControlKind kind) const;
    Control* FindList(int id);
    const Control* FindList(int id) const;
    Control* FindCheckable(int id);
    const Control* FindCheckable(int id) const;
    // Fails the test and returns false when the user could not act on this window now.
    bool CanAct(const char* action) const;
    void SetBuddyText(Control& upDown);
    // The report list the user acts on, focused; null (the test failed) when it is none.
    Control* ActOnReportList(const char* action, int id);
    bool IsRowOf(const Control& list, int row) const;
    void DeliverSelection(int id, Control& list, std::vector<int> rows, int focusRow);
    void InsertListRow(Control& list, int at, std::vector<std::string> texts);

    CFakeWindowBackend& backend;
    const DialogTemplate& dialogTemplate;
    IWindowEvents& events;
    IWindow* owner;
    std::map<int, Control> controls;
    std::string title;
    int focus = 0;
    int bigIcon = 0;
    int smallIcon = 0;
    std::vector<SystemMenuEntry> systemMenu;
    bool running = false;
    bool ended = false;
    int result = kLeftOpen;
};

// The in-memory window backend. A test says what the user does in each dialog with a script
// run as that dialog's modal loop, answers file dialogs in advance, and reads what was shown.
class CFakeWindowBackend : public IWindowBackend {
public:
    using Script = std::function<void(CFakeWindow&)>;

    // The script run each time a dialog of this template is shown. A dialog without one is
    // closed at once with Esc.
    void OnModal(int templateId, Script script) { scripts[templateId] = std::move(script); }

    // Answers for the next file dialogs, in order: a chosen path, or a cancel.
    void AnswerFileDialog(std::string path) { fileAnswers.push_back({false, {std::move(path)}}); }
    // Several files chosen in a dialog of RunOpenFilesDialog.
    void AnswerFilesDialog(std::vector<std::string> paths) { fileAnswers.push_back({false, std::move(paths)}); }
    void CancelFileDialog() { fileAnswers.push_back({true, {}}); }
    bool AllFileDialogsAnswered() const { return fileAnswers.empty(); }
    // The answer to the next message box that asks: IDYES, IDNO, IDOK or IDCANCEL.
    void AnswerMessageBox(int answer) { messageAnswers.push_back(answer); }
    bool AllMessageBoxesAnswered() const { return messageAnswers.empty(); }

    std::vector<SeenMessageBox> messageBoxes;
    std::vector<SeenFileDialog> fileDialogs;
    std::vector<int> dialogsShown; // template ids, in the order they opened

    // IWindowBackend.
    std::unique_ptr<IWindow> CreateDialogWindow(const DialogTemplate& dialogTemplate, IWindowEvents& events,
                                                IWindow* owner) override;
    void ShowMessageBox(IWindow* owner, const std::string& text, const std::string& caption,
                        MessageIcon icon) override;
    int AskMessageBox(IWindow* owner, const std::string& text, const std::string& caption, MessageIcon icon,
                      MessageButtons buttons) override;
    std::optional<std::string> RunFileDialog(IWindow* owner, const FileDialogOptions& options) override;
    std::vector<std::string> RunOpenFilesDialog(IWindow* owner, const FileDialogOptions& options) override;

private:
    struct FileAnswer {
        bool cancelled = false;
        std::vector<std::string> paths;
    };
    // The next answer, after recording the dialog; a cancel when the test gave none.
    FileAnswer NextFileAnswer(IWindow* owner, const FileDialogOptions& options, bool severalFiles);

    friend class CFakeWindow;
    static int TemplateIdOf(IWindow* window);

    std::map<int, Script> scripts;
    std::deque<FileAnswer> fileAnswers;
    std::deque<int> messageAnswers;
    std::vector<CFakeWindow*> modalStack; // the running windows, the topmost last
};

} // namespace tavrik::testing
