#include "tests/app/fake_window_backend.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace tavrik::testing {

namespace {

// Characters of a UTF-8 text: the bytes that do not continue a character.
int CharacterCount(const std::string& text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool IsButton(ControlKind kind)
{
    return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton
           || kind == ControlKind::RadioButton || kind == ControlKind::CheckBox;
}

bool IsList(ControlKind kind) { return kind == ControlKind::ListBox || kind == ControlKind::ReportList; }

bool IsCheckable(ControlKind kind) { return kind == ControlKind::RadioButton || kind == ControlKind::CheckBox; }

bool CanHaveFocus(ControlKind kind)
{
    return kind != ControlKind::GroupBox && kind != ControlKind::StaticText && kind != ControlKind::StaticIcon;
}

} // namespace

CFakeWindow::CFakeWindow(CFakeWindowBackend& backend, const DialogTemplate& dialogTemplate, IWindowEvents& events,
                         IWindow* owner)
    : backend(backend), dialogTemplate(dialogTemplate), events(events), owner(owner),
      title(dialogTemplate.caption)
{
    for (const ControlTemplate& source : dialogTemplate.controls) {
        if (source.id == IDC_STATIC) continue;
        Control& control = controls[source.id];
        control.source = &source;
        control.text = std::string(source.text);
    }
}

CFakeWindow::Control* CFakeWindow::Find(int id)
{
    auto it = controls.find(id);
    if (it == controls.end()) {
        ADD_FAILURE() << "template " << dialogTemplate.id << " has no control " << id;
        return nullptr;
    }
    return &it->second;
}

const CFakeWindow::Control* CFakeWindow::Find(int id) const { return const_cast<CFakeWindow*>(this)->Find(id); }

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

bool CFakeWindow::CanAct(const char* action) const
{
    if (!IsOpen()) {
        ADD_FAILURE() << action << ": dialog " << dialogTemplate.id << " is not open";
        return false;
    }
    if (backend.modalStack.empty() || backend.modalStack.back() != this) {
        ADD_FAILURE() << action << ": dialog " << dialogTemplate.id << " lies under another modal window";
        return false;
    }
    return true;
}

// ---- What the user sees.

int CFakeWindow::OwnerTemplateId() const { return CFakeWindowBackend::TemplateIdOf(owner); }

std::pair<int, int> CFakeWindow::Selection(int id) const
{
    const Control* control = Find(id, ControlKind::Edit);
    return control ? control->selection : std::pair{0, 0};
}

bool CFakeWindow::WholeTextSelected(int id) const
{
    const Control* control = Find(id, ControlKind::Edit);
    return control && control->selection == std::pair{0, CharacterCount(control->text)};
}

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
    Control& control = controls[id];
    focus = id;
    control.text = text;
    const int end = CharacterCount(text);
    control.selection = {end, end};
    control.caretScrolled = true; // typing keeps the caret in view
    if (control.source->kind == ControlKind::ComboBox) {
        auto row = std::find(control.rows.begin(), control.rows.end(), text);
        control.currentRow = row == control.rows.end() ? CB_ERR : static_cast<int>(row - control.rows.begin());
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
    if (!control->enabled) {
        ADD_FAILURE() << "control " << id << " is disabled";
        return;
    }
    focus = id;
    if (control->source->kind == ControlKind::CheckBox) SetCheck(id, !control->checked);
    if (control->source->kind == ControlKind::RadioButton) SetCheck(id, true);
    events.OnCommand(id);
}

void CFakeWindow::PressEnter()
{
    if (!CanAct("Enter")) return;
    int id = IDOK;
    for (const ControlTemplate& source : dialogTemplate.controls)
        if (source.kind == ControlKind::DefaultPushButton) id = source.id;
    events.OnCommand(id);
}

void CFakeWindow::PressEscape()
{
    if (!CanAct("Esc")) return;
    events.OnCommand(IDCANCEL);
}

void CFakeWindow::PressCloseBox()
{
    if (!CanAct("close box")) return;
    if (!dialogTemplate.style.systemMenu) {
        ADD_FAILURE() << "dialog " << dialogTemplate.id << " has no close box";
        return;
    }
    events.OnSysCommand(SC_CLOSE);
}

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
    const std::size_t rows = kind == ControlKind::ComboBox ? control->rows.size() : control->listRows.size();
    if (row < 0 || row >= static_cast<int>(rows)) {
        ADD_FAILURE() << "list " << id << " has no row " << row;
        return;
    }
    focus = id;
    if (IsList(kind)) {
        control->selectedRow = row;
        return;
    }
    control->currentRow = row;
    control->text = control->rows[static_cast<std::size_t>(row)];
    if (control->source->style.notifyChange) events.OnCommand(id);
}

void CFakeWindow::Spin(int id, int direction)
{
    if (!CanAct("spin")) return;
    Control* control = Find(id, ControlKind::UpDown);
    if (!control) return;
    const int buddy = control->upDown.buddyId;
    control->upDown.Step(buddy ? GetControlText(buddy) : std::string(), direction);
    SetBuddyText(*control);
}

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
    backend.modalStack.push_back(this);
    // A copy: the script may give this template a new script while it runs.
    auto found = backend.scripts.find(dialogTemplate.id);
    if (found != backend.scripts.end()) {
        CFakeWindowBackend::Script script = found->second;
        script(*this);
    } else {
        PressEscape();
    }
    backend.modalStack.pop_back();
    running = false;
    return ended ? result : kLeftOpen;
}

void CFakeWindow::EndModal(int endResult)
{
    if (!running || ended) ADD_FAILURE() << "EndModal on dialog " << dialogTemplate.id << " that is not running";
    ended = true;
    result = endResult;
}

void CFakeWindow::AppendSystemMenuSeparator() { systemMenu.push_back({true, 0, {}}); }

void CFakeWindow::AppendSystemMenuItem(unsigned id, const std::string& text) { systemMenu.push_back({false, id, text}); }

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
    auto resolve = [length](int position) { return position < 0 || position > length ? length : position; };
    control->selection = {resolve(start), resolve(end)};
}

void CFakeWindow::ScrollCaret(int id)
{
    if (Control* control = Find(id, ControlKind::Edit)) control->caretScrolled = true;
}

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
    if (control && Find(buddyId)) control->upDown.buddyId = buddyId;
}

void CFakeWindow::SetUpDownRange(int id, int lower, int upper)
{
    if (Control* control = Find(id, ControlKind::UpDown)) {
        control->upDown.SetRange(lower, upper);
        control->upDownRange = {lower, upper};
    }
}

void CFakeWindow::SetUpDownPos(int id, int pos)
{
    Control* control = Find(id, ControlKind::UpDown);
    if (!control) return;
    control->upDown.SetPos(pos);
    SetBuddyText(*control);
}

UpDownReading CFakeWindow::GetUpDownPos(int id)
{
    Control* control = Find(id, ControlKind::UpDown);
    if (!control) return {0, true};
    const int buddy = control->upDown.buddyId;
    return control->upDown.Read(buddy ? GetControlText(buddy) : std::string());
}

int CFakeWindow::InsertRow(int id, int row, const std::vector<std::string>& texts)
{
    Control* control = FindList(id);
    if (!control) return -1;
    const int count = static_cast<int>(control->listRows.size());
    const int at = row < 0 || row > count ? count : row;
    std::vector<std::string> shown = texts;
    // A list box shows one text; a report list one per column, empty where none was given.
    const std::size_t columns = control->source->kind == ControlKind::ListBox ? 1 : control->source->columns.size();
    shown.resize(columns);
    control->listRows.insert(control->listRows.begin() + at, std::move(shown));
    if (control->selectedRow >= at) ++control->selectedRow;
    return at;
}

void CFakeWindow::DeleteRow(int id, int row)
{
    Control* control = FindList(id);
    if (!control || row < 0 || row >= static_cast<int>(control->listRows.size())) return;
    control->listRows.erase(control->listRows.begin() + row);
    if (control->selectedRow == row)
        control->selectedRow = -1;
    else if (control->selectedRow > row)
        --control->selectedRow;
}

void CFakeWindow::ClearRows(int id)
{
    if (Control* control = FindList(id)) {
        control->listRows.clear();
        control->selectedRow = -1;
    }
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
    control->selectedRow = row >= 0 && row < static_cast<int>(control->listRows.size()) ? row : -1;
}

int CFakeWindow::GetSelectedRow(int id) const
{
    const Control* control = FindList(id);
    return control ? control->selectedRow : -1;
}

void CFakeWindow::SetCheck(int id, bool checked)
{
    Control* control = FindCheckable(id);
    if (!control) return;
    control->checked = checked;
    if (!checked || control->source->kind != ControlKind::RadioButton) return;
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
    return fake ? fake->Template().id : 0;
}

void CFakeWindowBackend::ShowMessageBox(IWindow* owner, const std::string& text, const std::string& caption,
                                        MessageIcon icon)
{
    messageBoxes.push_back({text, caption, icon, TemplateIdOf(owner)});
}

CFakeWindowBackend::FileAnswer CFakeWindowBackend::NextFileAnswer(IWindow* owner, const FileDialogOptions& options,
                                                                  bool severalFiles)
{
    fileDialogs.push_back({options, TemplateIdOf(owner), severalFiles});
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "a file dialog \"" << options.title << "\" opened that the test did not answer";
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
    if (answer.paths.size() != 1) {
        ADD_FAILURE() << "the file dialog \"" << options.title << "\" takes one file, not " << answer.paths.size();
        return std::nullopt;
    }
    return answer.paths.front();
}

std::vector<std::string> CFakeWindowBackend::RunOpenFilesDialog(IWindow* owner, const FileDialogOptions& options)
{
    FileAnswer answer = NextFileAnswer(owner, options, true);
    return answer.cancelled ? std::vector<std::string>{} : std::move(answer.paths);
}

void CFakeWindow::EnableControl(int id, bool enabled)
{
    if (Control* control = Find(id)) control->enabled = enabled;
}

bool CFakeWindow::IsControlEnabled(int id) const
{
    const Control* control = Find(id);
    return control != nullptr && control->enabled;
}

} // namespace tavrik::testing
