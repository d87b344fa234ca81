/*
 * Simulates dialogs in memory, so that tests can play the user without a screen. A window copies
 * the texts of its template's controls into a map by id; the program changes that state through
 * the window interface, and the test's actions change it and then send the matching event. Running
 * a dialog modally means running the script registered for its template, on the caller's stack,
 * between a push and a pop on the backend's modal stack. User actions are accepted only on the
 * topmost open dialog. Message boxes and file dialogs are recorded and answered from queues that
 * the test must fill beforehand. Wrong use by a test is reported as a test failure, after which
 * the call returns a neutral value.
 */
#include "tests/app/fake_window_backend.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace tavrik::testing {

namespace {

// Characters of a UTF-8 text: the bytes that do not continue a character.
int CharacterCount(const std::string& text)
{
    // Bytes of the form 10xxxxxx continue a character and are not counted. The two full-width
    // digits "１２" take six bytes and count as 2.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool IsButton(ControlKind kind)
{
    return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton
           || kind == ControlKind::RadioButton || kind == ControlKind::CheckBox;
}

// These two kinds keep their rows in `listRows`, with check marks and tooltips beside them. A
// combo box uses `rows` instead.
bool IsList(ControlKind kind) { return kind == ControlKind::ListBox || kind == ControlKind::ReportList; }

bool IsCheckable(ControlKind kind) { return kind == ControlKind::RadioButton || kind == ControlKind::CheckBox; }

bool CanHaveFocus(ControlKind kind)
{
    return kind != ControlKind::GroupBox && kind != ControlKind::StaticText && kind != ControlKind::StaticIcon;
}

} // namespace

// The window keeps references to the backend, the template and the event sink, and each control
// points at its entry in the template, so all of these must outlive the window.
CFakeWindow::CFakeWindow(CFakeWindowBackend& backend, const DialogTemplate& dialogTemplate, IWindowEvents& events,
                         IWindow* owner)
    : backend(backend), dialogTemplate(dialogTemplate), events(events), owner(owner),
      title(dialogTemplate.caption)
{
    for (const ControlTemplate& source : dialogTemplate.controls) {
        // Controls with this id cannot be told apart by id, so they get no entry in the map and
        // cannot be looked up.
        if (source.id == IDC_STATIC) continue;
        Control& control = controls[source.id];
        control.source = &source;
        control.text = std::string(source.text);
        for (const ListColumnTemplate& column : source.columns) control.columnTitles.emplace_back(column.title);
    }
}

// An unknown id marks the test as failed but does not stop it. Callers therefore have to test for
// null and go on with a harmless value.
CFakeWindow::Control* CFakeWindow::Find(int id)
{
    auto it = controls.find(id);
    if (it == controls.end()) {
        ADD_FAILURE() << "template " << dialogTemplate.id << " has no control " << id;
        return nullptr;
    }
    return &it->second;
}

// Shares the lookup of the non-const version; casting the const away is acceptable because the
// lookup changes nothing in the window.
const CFakeWindow::Control* CFakeWindow::Find(int id) const { return const_cast<CFakeWindow*>(this)->Find(id); }

// Also fails the test when the control exists but is of another kind, such as an edit function
// used on a combo box.
CFakeWindow::Control* CFakeWindow::Find(int id, ControlKind kind)
{
    Control* control = Find(id);
    if (control && control->source->kind != kind) {
        ADD_FAILURE() << "control " << id << " of template " << dialogTemplate.id << " is not of the kind used";
        return nullptr;
    }
    return control;
}

const CFakeWindow::Control* CFakeWindow::Find(int id, ControlKind kind) const
{
    return const_cast<CFakeWindow*>(this)->Find(id, kind);
}

CFakeWindow::Control* CFakeWindow::FindList(int id)
{
    Control* control = Find(id);
    if (control && !IsList(control->source->kind)) {
        ADD_FAILURE() << "control " << id << " of template " << dialogTemplate.id << " is no list box or report list";
        return nullptr;
    }
    return control;
}

const CFakeWindow::Control* CFakeWindow::FindList(int id) const { return const_cast<CFakeWindow*>(this)->FindList(id); }

CFakeWindow::Control* CFakeWindow::FindCheckable(int id)
{
    Control* control = Find(id);
    if (control && !IsCheckable(control->source->kind)) {
        ADD_FAILURE() << "control " << id << " of template " << dialogTemplate.id << " is no radio button or check box";
        return nullptr;
    }
    return control;
}

const CFakeWindow::Control* CFakeWindow::FindCheckable(int id) const
{
    return const_cast<CFakeWindow*>(this)->FindCheckable(id);
}

// Guards the user's actions only. The program's own calls on the window do not pass through here,
// so it can fill controls before the dialog runs.
bool CFakeWindow::CanAct(const char* action) const
{
    if (!IsOpen()) {
        ADD_FAILURE() << action << ": dialog " << dialogTemplate.id << " is not open";
        return false;
    }
    // While a second dialog runs on top, the one below takes no input, as with real modal windows.
    // A script that keeps using the lower window fails here.
    if (backend.modalStack.empty() || backend.modalStack.back() != this) {
        ADD_FAILURE() << action << ": dialog " << dialogTemplate.id << " lies under another modal window";
        return false;
    }
    return true;
}

// ---- What the user sees.

int CFakeWindow::OwnerTemplateId() const { return CFakeWindowBackend::TemplateIdOf(owner); }

// Start and end count characters, not bytes of the UTF-8 text.
std::pair<int, int> CFakeWindow::Selection(int id) const
{
    const Control* control = Find(id, ControlKind::Edit);
    return control ? control->selection : std::pair{0, 0};
}

// An empty text with the selection {0, 0} counts as wholly selected.
bool CFakeWindow::WholeTextSelected(int id) const
{
    const Control* control = Find(id, ControlKind::Edit);
    return control && control->selection == std::pair{0, CharacterCount(control->text)};
}

// Set by typing and by `ScrollCaret`, and cleared when the program sets the text. A true result
// thus means the caret was brought into view after the last text set by the program.
bool CFakeWindow::CaretScrolledIntoView(int id) const
{
    const Control* control = Find(id, ControlKind::Edit);
    return control && control->caretScrolled;
}

std::vector<std::string> CFakeWindow::ListItems(int id) const
{
    const Control* control = Find(id, ControlKind::ComboBox);
    return control ? control->rows : std::vector<std::string>{};
}

std::vector<std::vector<std::string>> CFakeWindow::Rows(int id) const
{
    const Control* control = FindList(id);
    return control ? control->listRows : std::vector<std::vector<std::string>>{};
}

// A combo box takes typing only if its style has an edit field; a pure drop-down list does not.
bool CFakeWindow::AcceptsTyping(int id) const
{
    const Control* control = Find(id);
    if (!control) return false;
    const ControlTemplate& source = *control->source;
    return source.kind == ControlKind::Edit || (source.kind == ControlKind::ComboBox && source.style.dropDownEdit);
}

std::pair<int, int> CFakeWindow::UpDownRange(int id) const
{
    const Control* control = Find(id, ControlKind::UpDown);
    return control ? control->upDownRange : std::pair{0, 0};
}

// ---- The user's actions.

void CFakeWindow::Type(int id, const std::string& text)
{
    if (!CanAct("Type")) return;
    if (!AcceptsTyping(id)) {
        ADD_FAILURE() << "control " << id << " takes no typing";
        return;
    }
    // Indexing cannot create an entry here, since `AcceptsTyping` has just found the control.
    Control& control = controls[id];
    focus = id;
    control.text = text;
    // After typing, the caret stands behind the last character with nothing selected.
    const int end = CharacterCount(text);
    control.selection = {end, end};
    control.caretScrolled = true; // typing keeps the caret in view
    // Typed text that equals a list entry exactly makes that entry the current row; with any other
    // text no row is current.
    if (control.source->kind == ControlKind::ComboBox) {
        auto row = std::find(control.rows.begin(), control.rows.end(), text);
        control.currentRow = row == control.rows.end() ? CB_ERR : static_cast<int>(row - control.rows.begin());
    }
    // Only edit fields that notify of changes go on from here. For a combo box the text is stored
    // and no event is sent.
    if (control.source->kind != ControlKind::Edit || !control.source->style.notifyChange) return;
    // The whole text selected and typed over, one character at a time, each a change; an empty
    // text is the selection deleted.
    std::vector<std::string> shown;
    // Cuts the text before each byte that starts a character, and at its end. "12" gives "1" and
    // "12", while a single three-byte character gives one step, never a broken part of it.
    for (std::size_t at = 1; at <= text.size(); ++at)
        if (at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) shown.push_back(text.substr(0, at));
    if (shown.empty()) shown.push_back({});
    for (const std::string& typed : shown) {
        // Set anew for each step, so a handler that changed the field during one step does not
        // disturb the next.
        control.text = typed;
        events.OnCommand(id);
        // A handler may end the dialog in the middle of the typing; the remaining characters then
        // go nowhere.
        if (!IsOpen()) return;
    }
}

void CFakeWindow::Click(int id)
{
    if (!CanAct("Click")) return;
    const Control* control = Find(id);
    if (!control) return;
    if (!IsButton(control->source->kind)) {
        ADD_FAILURE() << "control " << id << " is no button";
        return;
    }
    // A disabled button fails the test instead of being ignored, so that a script cannot mistake a
    // dead click for a working one.
    if (!control->enabled) {
        ADD_FAILURE() << "control " << id << " is disabled";
        return;
    }
    focus = id;
    // The check mark changes before the event is sent, so the handler already reads the new state.
    // A check box flips, while a radio button only turns on and clears the others of its group.
    if (control->source->kind == ControlKind::CheckBox) SetCheck(id, !control->checked);
    if (control->source->kind == ControlKind::RadioButton) SetCheck(id, true);
    events.OnCommand(id);
}

void CFakeWindow::PressEnter()
{
    if (!CanAct("Enter")) return;
    // Used when the template has no default button. The focus stays where it was, unlike after a
    // click.
    int id = IDOK;
    for (const ControlTemplate& source : dialogTemplate.controls)
        if (source.kind == ControlKind::DefaultPushButton) id = source.id;
    events.OnCommand(id);
}

void CFakeWindow::PressEscape()
{
    if (!CanAct("Esc")) return;
    // Sent as the cancel command whether or not the template has a cancel button.
    events.OnCommand(IDCANCEL);
}

::testing::AssertionResult CFakeWindow::PressEscapeAnswering(int answer)
{
    // Remembers how many boxes were shown before, so that only a question asked by this key press
    // is looked for below.
    const std::size_t seen = backend.messageBoxes.size();
    // Queued first, because the question is asked and answered while `PressEscape` is still
    // running.
    backend.AnswerMessageBox(answer);
    PressEscape();
    if (!backend.AllMessageBoxesAnswered()) {
        // An answer left over would be taken by some later, unrelated question.
        backend.messageAnswers.clear();
        return ::testing::AssertionFailure() << "Esc closed without asking";
    }
    // Boxes that merely inform have no value in `question` and are skipped here.
    const auto question = std::ranges::find_if(backend.messageBoxes.begin() + static_cast<std::ptrdiff_t>(seen),
                                               backend.messageBoxes.end(), [](const SeenMessageBox& box) { return box.question.has_value(); });
    if (question == backend.messageBoxes.end() || question->question != MessageButtons::YesNo)
        return ::testing::AssertionFailure() << "Esc asked no Yes/No question";
    // The question has been dealt with, so it is taken off the list. Tests that compare the whole
    // list afterwards see only the other boxes.
    backend.messageBoxes.erase(question);
    return ::testing::AssertionSuccess();
}

void CFakeWindow::PressCloseBox()
{
    if (!CanAct("close box")) return;
    if (!dialogTemplate.style.systemMenu) {
        ADD_FAILURE() << "dialog " << dialogTemplate.id << " has no close box";
        return;
    }
    // The close box arrives as a system command, not as the cancel command that Esc sends, so the
    // two take different paths through the program.
    events.OnSysCommand(SC_CLOSE);
}

// The id must occur in a popup of the template's menu. This keeps a test from sending a command
// that a user could not reach.
void CFakeWindow::ChooseMenuItem(int commandId)
{
    if (!CanAct("menu")) return;
    bool found = false;
    if (dialogTemplate.menu)
        for (const PopupMenuTemplate& popup : dialogTemplate.menu->popups)
            for (const MenuItemTemplate& item : popup.items) found = found || item.commandId == commandId;
    if (!found) {
        ADD_FAILURE() << "dialog " << dialogTemplate.id << " has no menu item " << commandId;
        return;
    }
    events.OnCommand(commandId);
}

// Only entries that the program has appended can be chosen. Separators are stored with the id 0
// and are left out of the search.
void CFakeWindow::ChooseSystemMenuItem(unsigned id)
{
    if (!CanAct("system menu")) return;
    auto it = std::find_if(systemMenu.begin(), systemMenu.end(),
                           [&](const SystemMenuEntry& entry) { return !entry.separator && entry.id == id; });
    if (it == systemMenu.end()) {
        ADD_FAILURE() << "the system menu has no item " << id;
        return;
    }
    events.OnSysCommand(id);
}

void CFakeWindow::Drop(const std::vector<std::string>& paths)
{
    if (!CanAct("drop")) return;
    if (!dialogTemplate.style.acceptFiles) {
        ADD_FAILURE() << "dialog " << dialogTemplate.id << " accepts no files";
        return;
    }
    events.OnDropFiles(paths);
}

void CFakeWindow::ChooseRow(int id, int row)
{
    if (!CanAct("choose a row")) return;
    Control* control = Find(id);
    if (!control) return;
    const ControlKind kind = control->source->kind;
    if (kind != ControlKind::ComboBox && !IsList(kind)) {
        ADD_FAILURE() << "control " << id << " has no rows";
        return;
    }
    // The two families keep their rows in different members, so the range check must use the right
    // one.
    const std::size_t rows = kind == ControlKind::ComboBox ? control->rows.size() : control->listRows.size();
    if (row < 0 || row >= static_cast<int>(rows)) {
        ADD_FAILURE() << "list " << id << " has no row " << row;
        return;
    }
    focus = id;
    if (IsList(kind)) {
        // In a report list the selection goes through `DeliverSelection`, which tells the program
        // if it changed. A plain list box only stores the row and sends nothing.
        if (kind == ControlKind::ReportList)
            DeliverSelection(id, *control, {row}, row);
        else
            control->selectedRows = {row};
        return;
    }
    // Row and text are both updated before the event, so the handler can read either.
    control->currentRow = row;
    control->text = control->rows[static_cast<std::size_t>(row)];
    if (control->source->style.notifyChange) events.OnCommand(id);
}

void CFakeWindow::Spin(int id, int direction)
{
    if (!CanAct("spin")) return;
    Control* control = Find(id, ControlKind::UpDown);
    if (!control) return;
    // 0 means that the control has no buddy; the step is then made with an empty text.
    const int buddy = control->upDown.buddyId;
    // The model gets the buddy's text as it stands now, because the user may have typed there
    // since the last step.
    control->upDown.Step(buddy ? GetControlText(buddy) : std::string(), direction);
    SetBuddyText(*control);
    // The arrows change the buddy's text as typing does.
    const Control* field = buddy ? Find(buddy) : nullptr;
    if (field && field->source->kind == ControlKind::Edit && field->source->style.notifyChange) events.OnCommand(buddy);
}

// The key goes to the up-down control whose buddy has the focus and whose style allows arrow keys;
// without one, nothing happens. The test against 0 keeps a control with no buddy from matching a
// window with no focus.
void CFakeWindow::PressArrowKey(int direction)
{
    if (!CanAct("arrow key")) return;
    for (auto& [id, control] : controls) {
        if (control.source->kind == ControlKind::UpDown && control.source->style.arrowKeys &&
            control.upDown.buddyId == focus && focus != 0) {
            Spin(id, direction);
            return;
        }
    }
}

// ---- IWindow.

int CFakeWindow::RunModal()
{
    running = true;
    backend.dialogsShown.push_back(dialogTemplate.id);
    // Put on the stack before the script starts, because `CanAct` accepts actions only on the
    // topmost window.
    backend.modalStack.push_back(this);
    // A copy: the script may give this template a new script while it runs.
    auto found = backend.scripts.find(dialogTemplate.id);
    if (found != backend.scripts.end()) {
        CFakeWindowBackend::Script script = found->second;
        script(*this);
    } else {
        // A dialog without a script is dismissed with Esc.
        PressEscape();
    }
    backend.modalStack.pop_back();
    running = false;
    // `EndModal` only notes the result; the script still runs to its end before the caller gets
    // it. A dialog that nobody ended returns `kLeftOpen`, which tests can tell from a real result.
    return ended ? result : kLeftOpen;
}

void CFakeWindow::EndModal(int endResult)
{
    // Ending twice, or before the dialog runs, fails the test. The result given last is stored all
    // the same.
    if (!running || ended) ADD_FAILURE() << "EndModal on dialog " << dialogTemplate.id << " that is not running";
    ended = true;
    result = endResult;
}

void CFakeWindow::AppendSystemMenuSeparator() { systemMenu.push_back({true, 0, {}}); }

void CFakeWindow::AppendSystemMenuItem(unsigned id, const std::string& text) { systemMenu.push_back({false, id, text}); }

// Clears the selection and the scrolled mark, so the program has to select and scroll after
// setting the text, not before. No change event is sent.
void CFakeWindow::SetControlText(int id, const std::string& text)
{
    Control* control = Find(id);
    if (!control) return;
    control->text = text;
    control->selection = {0, 0};
    control->caretScrolled = false;
}

std::string CFakeWindow::GetControlText(int id) const
{
    const Control* control = Find(id);
    return control ? control->text : std::string();
}

void CFakeWindow::SetFocus(int id)
{
    const Control* control = Find(id);
    if (!control) return;
    if (!CanHaveFocus(control->source->kind)) {
        ADD_FAILURE() << "control " << id << " cannot take the focus";
        return;
    }
    focus = id;
}

void CFakeWindow::SetEditSel(int id, int start, int end)
{
    Control* control = Find(id, ControlKind::Edit);
    if (!control) return;
    const int length = CharacterCount(control->text);
    // A negative or too large position becomes the end of the text: 0 to -1 on the eight
    // characters of "trip.PNT" selects 0 to 8.
    auto resolve = [length](int position) { return position < 0 || position > length ? length : position; };
    control->selection = {resolve(start), resolve(end)};
}

void CFakeWindow::ScrollCaret(int id)
{
    if (Control* control = Find(id, ControlKind::Edit)) control->caretScrolled = true;
}

// New entries go to the end, so the index returned is the old count.
int CFakeWindow::AddListItem(int id, const std::string& text)
{
    Control* control = Find(id, ControlKind::ComboBox);
    if (!control) return CB_ERR;
    control->rows.push_back(text);
    return static_cast<int>(control->rows.size()) - 1;
}

int CFakeWindow::GetListCount(int id) const
{
    const Control* control = Find(id, ControlKind::ComboBox);
    return control ? static_cast<int>(control->rows.size()) : 0;
}

void CFakeWindow::ClearListItems(int id)
{
    if (Control* control = Find(id, ControlKind::ComboBox)) {
        control->rows.clear();
        control->currentRow = CB_ERR;
        control->text.clear();
    }
}

// An index outside the list, such as -1, leaves no current row and an empty text. No event is
// sent, unlike when the user chooses a row.
void CFakeWindow::SetCurSel(int id, int index)
{
    Control* control = Find(id, ControlKind::ComboBox);
    if (!control) return;
    if (index < 0 || index >= static_cast<int>(control->rows.size())) {
        control->currentRow = CB_ERR;
        control->text.clear();
        return;
    }
    control->currentRow = index;
    control->text = control->rows[static_cast<std::size_t>(index)];
}

int CFakeWindow::GetCurSel(int id) const
{
    const Control* control = Find(id, ControlKind::ComboBox);
    return control ? control->currentRow : CB_ERR;
}

void CFakeWindow::SetUpDownBuddy(int id, int buddyId)
{
    Control* control = Find(id, ControlKind::UpDown);
    // Both controls must exist, or the old buddy stays. The buddy's text is not touched until the
    // position is next set or stepped.
    if (control && Find(buddyId)) control->upDown.buddyId = buddyId;
}

void CFakeWindow::SetUpDownRange(int id, int lower, int upper)
{
    if (Control* control = Find(id, ControlKind::UpDown)) {
        control->upDown.SetRange(lower, upper);
        // Kept beside the model so that tests can read back the range exactly as the program gave
        // it.
        control->upDownRange = {lower, upper};
    }
}

void CFakeWindow::SetUpDownPos(int id, int pos)
{
    Control* control = Find(id, ControlKind::UpDown);
    if (!control) return;
    control->upDown.SetPos(pos);
    // The text is made from the position the model holds after the call, not from the argument.
    SetBuddyText(*control);
}

UpDownReading CFakeWindow::GetUpDownPos(int id)
{
    Control* control = Find(id, ControlKind::UpDown);
    if (!control) return {0, true};
    const int buddy = control->upDown.buddyId;
    // Reads the buddy's text at the moment of the call, so a number typed after the last spin
    // counts.
    return control->upDown.Read(buddy ? GetControlText(buddy) : std::string());
}

void CFakeWindow::InsertListRow(Control& list, int at, std::vector<std::string> texts)
{
    // A list box shows one text; a report list one per column, empty where none was given.
    const std::size_t columns = list.source->kind == ControlKind::ListBox ? 1 : list.source->columns.size();
    // Missing columns become empty texts and surplus ones are dropped, so every inserted row is as
    // wide as the list.
    texts.resize(columns);
    // Rows, check marks and tooltips are three parallel vectors. They must grow and shrink
    // together, since `IsRowOf` checks an index against the first and it is then used on the
    // others.
    list.listRows.insert(list.listRows.begin() + at, std::move(texts));
    list.rowChecks.insert(list.rowChecks.begin() + at, false);
    list.rowTips.insert(list.rowTips.begin() + at, std::string());
    // New content may be wider than the columns, so the program has to fit them again.
    list.columnsFit = false;
}

bool CFakeWindow::IsRowOf(const Control& list, int row) const
{
    return row >= 0 && row < static_cast<int>(list.listRows.size());
}

int CFakeWindow::InsertRow(int id, int row, const std::vector<std::string>& texts)
{
    Control* control = FindList(id);
    if (!control) return -1;
    const int count = static_cast<int>(control->listRows.size());
    // A row outside the list, including a negative one, means the end. The return value tells the
    // caller where the row went.
    const int at = row < 0 || row > count ? count : row;
    InsertListRow(*control, at, texts);
    // The selection stays with its rows: with 1 and 3 selected, an insertion at 1 makes it 2 and
    // 4. A focus row of -1 stays, since `at` is never negative.
    for (int& selected : control->selectedRows)
        if (selected >= at) ++selected;
    if (control->focusRow >= at) ++control->focusRow;
    return at;
}

void CFakeWindow::DeleteRow(int id, int row)
{
    Control* control = FindList(id);
    if (!control || !IsRowOf(*control, row)) return;
    control->listRows.erase(control->listRows.begin() + row);
    control->rowChecks.erase(control->rowChecks.begin() + row);
    control->rowTips.erase(control->rowTips.begin() + row);
    // The deleted row leaves the selection and later ones move up: deleting row 2 from the
    // selection 1, 2, 4 leaves 1 and 3. The program is sent no event for this.
    std::vector<int> kept;
    for (int selected : control->selectedRows)
        if (selected != row) kept.push_back(selected > row ? selected - 1 : selected);
    control->selectedRows = kept;
    if (control->focusRow == row)
        control->focusRow = -1;
    else if (control->focusRow > row)
        --control->focusRow;
}

void CFakeWindow::ClearRows(int id)
{
    // Going through `SetRows` also drops check marks, tooltips, the selection and the focus row.
    if (FindList(id)) SetRows(id, {});
}

int CFakeWindow::GetRowCount(int id) const
{
    const Control* control = FindList(id);
    return control ? static_cast<int>(control->listRows.size()) : 0;
}

void CFakeWindow::SetSelectedRow(int id, int row)
{
    Control* control = FindList(id);
    if (!control) return;
    if (IsRowOf(*control, row)) {
        control->selectedRows = {row};
        control->focusRow = row;
    } else {
        // A row that does not exist clears the selection, but the focus row stays, as both are
        // kept apart.
        control->selectedRows.clear();
    }
}

int CFakeWindow::GetSelectedRow(int id) const
{
    const Control* control = FindList(id);
    // The selection is kept in ascending order, so with several rows selected this is the topmost
    // one.
    return control && !control->selectedRows.empty() ? control->selectedRows.front() : -1;
}

void CFakeWindow::SetRows(int id, const std::vector<ListRow>& rows)
{
    Control* control = FindList(id);
    if (!control) return;
    control->listRows.clear();
    control->rowChecks.clear();
    control->rowTips.clear();
    // The old selection refers to rows that no longer exist, so it is dropped here and no event is
    // sent.
    control->selectedRows.clear();
    control->focusRow = -1;
    control->columnsFit = false;
    for (const ListRow& row : rows) {
        const int at = static_cast<int>(control->listRows.size());
        InsertListRow(*control, at, row.texts);
        // A check mark is kept only where the list's style has check boxes, so no row can be
        // checked that the user could not uncheck.
        control->rowChecks[static_cast<std::size_t>(at)] = row.checked && control->source->style.checkBoxes;
        control->rowTips[static_cast<std::size_t>(at)] = row.tooltip;
    }
}

void CFakeWindow::SetRowTexts(int id, int row, const std::vector<std::string>& texts)
{
    Control* control = FindList(id);
    if (!control || !IsRowOf(*control, row)) return;
    std::vector<std::string>& shown = control->listRows[static_cast<std::size_t>(row)];
    const std::size_t columns = shown.size();
    shown = texts;
    // The row keeps its old width, whatever number of texts was given.
    shown.resize(columns);
    control->columnsFit = false;
}

void CFakeWindow::SetRowCheck(int id, int row, bool checked)
{
    Control* control = FindList(id);
    if (!control || !IsRowOf(*control, row) || !control->source->style.checkBoxes) return;
    control->rowChecks[static_cast<std::size_t>(row)] = checked;
}

bool CFakeWindow::GetRowCheck(int id, int row) const
{
    const Control* control = FindList(id);
    return control && IsRowOf(*control, row) && control->rowChecks[static_cast<std::size_t>(row)];
}

std::vector<int> CFakeWindow::CheckedRows(int id) const
{
    std::vector<int> rows;
    if (const Control* control = FindList(id))
        for (std::size_t row = 0; row < control->rowChecks.size(); ++row)
            if (control->rowChecks[row]) rows.push_back(static_cast<int>(row));
    return rows;
}

void CFakeWindow::SetSelectedRows(int id, const std::vector<int>& rows)
{
    Control* control = FindList(id);
    if (!control) return;
    std::vector<int> valid;
    for (int row : rows)
        if (IsRowOf(*control, row)) valid.push_back(row);
    // A list for single selection keeps the first valid row in the order given, which is why this
    // comes before the sorting.
    if (!control->source->style.multipleSelection && valid.size() > 1) valid.resize(1);
    // The focus also goes to the first row as given, so it is taken before the sorting. In a list
    // with multiple selection, {4, 1, 4} selects 1 and 4 and puts the focus on 4. An empty choice
    // leaves the focus alone.
    control->focusRow = valid.empty() ? control->focusRow : valid.front();
    std::sort(valid.begin(), valid.end());
    valid.erase(std::unique(valid.begin(), valid.end()), valid.end());
    control->selectedRows = valid;
}

std::vector<int> CFakeWindow::GetSelectedRows(int id) const
{
    const Control* control = FindList(id);
    return control ? control->selectedRows : std::vector<int>{};
}

void CFakeWindow::SetColumnTitle(int id, int column, const std::string& title)
{
    Control* control = Find(id, ControlKind::ReportList);
    // A column that does not exist is ignored without a failure.
    if (!control || column < 0 || column >= static_cast<int>(control->columnTitles.size())) return;
    control->columnTitles[static_cast<std::size_t>(column)] = title;
}

std::string CFakeWindow::ColumnTitle(int id, int column) const
{
    const Control* control = Find(id, ControlKind::ReportList);
    if (!control || column < 0 || column >= static_cast<int>(control->columnTitles.size())) return {};
    return control->columnTitles[static_cast<std::size_t>(column)];
}

void CFakeWindow::SetSortIndicator(int id, int column, SortOrder order)
{
    Control* control = Find(id, ControlKind::ReportList);
    if (!control) return;
    // No order and no such column are both stored as the same pair, so a test has one value to
    // compare with when no arrow is shown.
    const bool none = order == SortOrder::None || column < 0 || column >= static_cast<int>(control->columnTitles.size());
    control->sortIndicator = none ? std::pair{-1, SortOrder::None} : std::pair{column, order};
}

std::pair<int, SortOrder> CFakeWindow::SortIndicator(int id) const
{
    const Control* control = Find(id, ControlKind::ReportList);
    return control ? control->sortIndicator : std::pair{-1, SortOrder::None};
}

void CFakeWindow::FitColumns(int id)
{
    // Widths are not simulated. The mark says that the columns were fitted and that no row has
    // since been inserted or given new texts.
    if (Control* control = Find(id, ControlKind::ReportList)) control->columnsFit = true;
}

bool CFakeWindow::ColumnsFitContent(int id) const
{
    const Control* control = Find(id, ControlKind::ReportList);
    return control && control->columnsFit;
}

void CFakeWindow::SetListCommands(int id, const std::vector<ListCommand>& commands)
{
    if (Control* control = Find(id, ControlKind::ReportList)) control->commands = commands;
}

std::vector<ListCommand> CFakeWindow::RowMenu(int id) const
{
    std::vector<ListCommand> menu;
    if (const Control* control = Find(id, ControlKind::ReportList))
        for (const ListCommand& command : control->commands)
            if (!command.text.empty()) menu.push_back(command);
    return menu;
}

std::string CFakeWindow::RowTooltip(int id, int row) const
{
    const Control* control = FindList(id);
    return control && IsRowOf(*control, row) ? control->rowTips[static_cast<std::size_t>(row)] : std::string();
}

// ---- The user's actions on report lists.

CFakeWindow::Control* CFakeWindow::ActOnReportList(const char* action, int id)
{
    if (!CanAct(action)) return nullptr;
    Control* control = Find(id, ControlKind::ReportList);
    if (!control) return nullptr;
    // The program may disable a list while it works; acting on it then is a mistake in the test.
    if (!control->enabled) {
        ADD_FAILURE() << action << ": list " << id << " is disabled";
        return nullptr;
    }
    focus = id;
    return control;
}

void CFakeWindow::DeliverSelection(int id, Control& list, std::vector<int> rows, int focusRow)
{
    // Sorted and without repeats, the rows can be compared directly with the stored selection,
    // which has the same form.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    list.focusRow = focusRow;
    // Choosing the same rows again sends no event, though the focus row has already moved.
    if (rows == list.selectedRows) return;
    // Stored before the event, because the handler asks the window for the selection.
    list.selectedRows = std::move(rows);
    events.OnListEvent(id, {ListEventKind::SelectionChanged, -1, -1, {}});
}

void CFakeWindow::ClickRowCheck(int id, int row)
{
    Control* list = ActOnReportList("click a check box", id);
    if (!list) return;
    if (!list->source->style.checkBoxes || !IsRowOf(*list, row)) {
        ADD_FAILURE() << "list " << id << " has no check box in row " << row;
        return;
    }
    // Only this row's mark flips; the selection stays as it is, and the event names the one row.
    list->rowChecks[static_cast<std::size_t>(row)] = !list->rowChecks[static_cast<std::size_t>(row)];
    events.OnListEvent(id, {ListEventKind::ChecksChanged, -1, -1, {row}});
}

void CFakeWindow::SelectRows(int id, const std::vector<int>& rows, int focusRow)
{
    Control* list = ActOnReportList("select rows", id);
    if (!list) return;
    // All rows are checked before anything changes, so a wrong one leaves the selection untouched.
    for (int row : rows)
        if (!IsRowOf(*list, row)) {
            ADD_FAILURE() << "list " << id << " has no row " << row;
            return;
        }
    if (rows.size() > 1 && !list->source->style.multipleSelection) {
        ADD_FAILURE() << "list " << id << " selects one row at most";
        return;
    }
    // Unless the test names a focus row, the last row given gets the focus, as if it had been
    // clicked last; an empty selection leaves none.
    DeliverSelection(id, *list, rows, focusRow >= 0 ? focusRow : (rows.empty() ? -1 : rows.back()));
}

void CFakeWindow::PressSelectAll(int id)
{
    Control* list = ActOnReportList("Ctrl+A", id);
    // In a list that selects one row at most the key does nothing, and this is no test failure.
    if (!list || !list->source->style.multipleSelection) return;
    std::vector<int> rows;
    for (int row = 0; row < static_cast<int>(list->listRows.size()); ++row) rows.push_back(row);
    DeliverSelection(id, *list, rows, list->focusRow);
}

void CFakeWindow::PressSpace(int id)
{
    Control* list = ActOnReportList("Space", id);
    if (!list || !list->source->style.checkBoxes || list->selectedRows.empty()) return;
    const int focused = IsRowOf(*list, list->focusRow) ? list->focusRow : list->selectedRows.front();
    // All selected rows take the opposite of the focused row's state instead of each flipping on
    // its own. If the focused row is checked and the others are not, all end up unchecked.
    const bool checked = !list->rowChecks[static_cast<std::size_t>(focused)];
    for (int row : list->selectedRows) list->rowChecks[static_cast<std::size_t>(row)] = checked;
    events.OnListEvent(id, {ListEventKind::ChecksChanged, -1, -1, list->selectedRows});
}

void CFakeWindow::PressF2(int id)
{
    Control* list = ActOnReportList("F2", id);
    // Without a focused row the key has no effect.
    if (!list || !IsRowOf(*list, list->focusRow)) return;
    events.OnListEvent(id, {ListEventKind::EditRow, list->focusRow, -1, {}});
}

void CFakeWindow::DoubleClickRow(int id, int row)
{
    Control* list = ActOnReportList("double-click", id);
    if (!list) return;
    if (!IsRowOf(*list, row)) {
        ADD_FAILURE() << "list " << id << " has no row " << row;
        return;
    }
    DeliverSelection(id, *list, {row}, row);
    // The selection event comes first, and its handler may have closed the dialog; the edit event
    // is then not sent.
    if (IsOpen()) events.OnListEvent(id, {ListEventKind::EditRow, row, -1, {}});
}

void CFakeWindow::ClickHeader(int id, int column)
{
    Control* list = ActOnReportList("click a header", id);
    if (!list) return;
    if (!list->source->style.sortHeader || column < 0 || column >= static_cast<int>(list->columnTitles.size())) {
        ADD_FAILURE() << "list " << id << " has no header button " << column;
        return;
    }
    // The window does not sort by itself. The program gets the column and has to reorder the rows
    // and set the arrow.
    events.OnListEvent(id, {ListEventKind::HeaderClicked, -1, column, {}});
}

void CFakeWindow::ChooseRowMenuItem(int id, int row, int commandId)
{
    Control* list = ActOnReportList("row menu", id);
    if (!list) return;
    if (!IsRowOf(*list, row)) {
        ADD_FAILURE() << "list " << id << " has no row " << row;
        return;
    }
    // Checked against the visible menu, so a command that exists only as a key cannot be chosen
    // here.
    const std::vector<ListCommand> menu = RowMenu(id);
    if (std::none_of(menu.begin(), menu.end(), [&](const ListCommand& item) { return item.commandId == commandId; })) {
        ADD_FAILURE() << "the menu of list " << id << " has no item " << commandId;
        return;
    }
    // A right click on a row outside the selection selects that row alone, as list views do.
    if (std::find(list->selectedRows.begin(), list->selectedRows.end(), row) == list->selectedRows.end())
        DeliverSelection(id, *list, {row}, row);
    else
        list->focusRow = row;
    // The command is sent after the selection has changed, since it is meant for the selected
    // rows, and only if the selection handler left the dialog open.
    if (IsOpen()) events.OnCommand(commandId);
}

void CFakeWindow::PressListKey(int id, const AcceleratorKey& key)
{
    Control* list = ActOnReportList("list key", id);
    if (!list) return;
    // A key code of 0 marks a command without a key. The first match gets the key, and a key that
    // no command uses is ignored.
    for (const ListCommand& command : list->commands)
        if (command.key.code != 0 && command.key == key) return events.OnCommand(command.commandId);
}

void CFakeWindow::SetCheck(int id, bool checked)
{
    Control* control = FindCheckable(id);
    if (!control) return;
    control->checked = checked;
    // Only turning on a radio button affects other controls. Turning one off leaves its group with
    // none checked.
    if (!checked || control->source->kind != ControlKind::RadioButton) return;
    // Buttons with the static id must be skipped: they have no entry in the map, and indexing
    // would create one that points at no template control.
    for (const ControlTemplate& other : dialogTemplate.GroupOf(*control->source))
        if (other.kind == ControlKind::RadioButton && other.id != id && other.id != IDC_STATIC)
            controls[other.id].checked = false;
}

bool CFakeWindow::GetCheck(int id) const
{
    const Control* control = FindCheckable(id);
    return control && control->checked;
}

void CFakeWindow::SetBuddyText(Control& upDown)
{
    // Writes only if there is a buddy and the style asks for its text to be kept up to date. It
    // uses `SetControlText`, so the buddy's selection is reset too.
    if (upDown.upDown.buddyId != 0 && upDown.source->style.setBuddyInt)
        SetControlText(upDown.upDown.buddyId, CUpDownModel::FormatPos(upDown.upDown.Pos()));
}

// ---- The backend.

std::unique_ptr<IWindow> CFakeWindowBackend::CreateDialogWindow(const DialogTemplate& dialogTemplate,
                                                                IWindowEvents& events, IWindow* owner)
{
    return std::make_unique<CFakeWindow>(*this, dialogTemplate, events, owner);
}

int CFakeWindowBackend::TemplateIdOf(IWindow* window)
{
    auto* fake = dynamic_cast<CFakeWindow*>(window);
    // A null owner gives 0 as well, because the cast of a null pointer yields null.
    return fake ? fake->Template().id : 0;
}

void CFakeWindowBackend::ShowMessageBox(IWindow* owner, const std::string& text, const std::string& caption,
                                        MessageIcon icon)
{
    // Recorded without a `question`, which is how boxes that only inform are told from those that
    // ask.
    messageBoxes.push_back({text, caption, icon, TemplateIdOf(owner)});
}

int CFakeWindowBackend::AskMessageBox(IWindow* owner, const std::string& text, const std::string& caption,
                                      MessageIcon icon, MessageButtons buttons)
{
    messageBoxes.push_back({text, caption, icon, TemplateIdOf(owner), buttons});
    // The answer used when the test gave none or one that the box has no button for. The program
    // then takes the path of a user who declined.
    const int refusal = buttons == MessageButtons::YesNo ? IDNO : IDCANCEL;
    if (messageAnswers.empty()) {
        ADD_FAILURE() << "a message box asked \"" << text << "\" that the test did not answer";
        return refusal;
    }
    const int answer = messageAnswers.front();
    // Taken off the queue even if it turns out not to fit, so that later questions still get the
    // answers meant for them.
    messageAnswers.pop_front();
    const bool fits = buttons == MessageButtons::YesNo ? (answer == IDYES || answer == IDNO)
                                                       : (answer == IDOK || answer == IDCANCEL);
    if (!fits) ADD_FAILURE() << "the box \"" << text << "\" has no button " << answer;
    return fits ? answer : refusal;
}

CFakeWindowBackend::FileAnswer CFakeWindowBackend::NextFileAnswer(IWindow* owner, const FileDialogOptions& options,
                                                                  bool severalFiles)
{
    // Recorded before the answer is looked up, so tests can check the options of cancelled dialogs
    // as well.
    fileDialogs.push_back({options, TemplateIdOf(owner), severalFiles});
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "a file dialog \"" << options.title << "\" opened that the test did not answer";
        // Counts as cancelled, so the program can go on after the failure is noted.
        return {true, {}};
    }
    FileAnswer answer = std::move(fileAnswers.front());
    fileAnswers.pop_front();
    return answer;
}

std::optional<std::string> CFakeWindowBackend::RunFileDialog(IWindow* owner, const FileDialogOptions& options)
{
    FileAnswer answer = NextFileAnswer(owner, options, false);
    if (answer.cancelled) return std::nullopt;
    // A dialog for one file cannot return several or none without being cancelled; the program
    // then sees a cancelled dialog.
    if (answer.paths.size() != 1) {
        ADD_FAILURE() << "the file dialog \"" << options.title << "\" takes one file, not " << answer.paths.size();
        return std::nullopt;
    }
    return answer.paths.front();
}

std::vector<std::string> CFakeWindowBackend::RunOpenFilesDialog(IWindow* owner, const FileDialogOptions& options)
{
    FileAnswer answer = NextFileAnswer(owner, options, true);
    // Cancelling gives an empty list, so the program need not tell it from a choice of no files.
    return answer.cancelled ? std::vector<std::string>{} : std::move(answer.paths);
}

void CFakeWindow::EnableControl(int id, bool enabled)
{
    // Looked at by `Click` and by the actions on report lists, which fail the test on a disabled
    // control.
    if (Control* control = Find(id)) control->enabled = enabled;
}

bool CFakeWindow::IsControlEnabled(int id) const
{
    const Control* control = Find(id);
    return control != nullptr && control->enabled;
}

} // namespace tavrik::testing
