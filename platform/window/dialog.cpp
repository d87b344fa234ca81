#include "platform/window/dialog.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "platform/file_cause.h"
#include "platform/window/win_app.h"

namespace tavrik {

namespace {

// Shown when something other than a file operation fails inside a handler.
constexpr const char* kUnexpectedErrorText = "内部エラーが発生しました。操作を続けられませんでした。";
constexpr const char* kNoMemoryText = "メモリーが足りません";

// Memory put by while handlers run and given back while the message box that tells of memory
// running out is shown: a handler may run out with much still held where it cannot be let go
// (the rows a list has been given), and the box must still be made.
class CMemoryReserve {
public:
    static constexpr std::size_t kSize = 8 * 1024 * 1024;

    CMemoryReserve() : block(std::malloc(kSize)) {}
    ~CMemoryReserve() { std::free(block); }
    CMemoryReserve(const CMemoryReserve&) = delete;
    CMemoryReserve& operator=(const CMemoryReserve&) = delete;

    void Release()
    {
        std::free(block);
        block = nullptr;
    }
    void Renew()
    {
        if (block == nullptr) block = std::malloc(kSize);
    }

private:
    void* block;
};

CMemoryReserve& Reserve()
{
    static CMemoryReserve reserve;
    return reserve;
}

} // namespace

void DDX_Text(CDataExchange& dx, int id, std::string& value)
{
    if (dx.saveAndValidate)
        value = dx.window.GetControlText(id);
    else
        dx.window.SetControlText(id, value);
}

void DDX_Control(CDataExchange& dx, int id, CDialogControl& control)
{
    // DoDataExchange runs on every UpdateData, so later passes find the control already attached;
    // a second entry in the list is avoided this way.
    if (control.IsAttached()) return;
    control.Attach(dx.window, id);
    dx.attached.push_back(&control);
}

void CSystemMenu::AppendSeparator() { window.AppendSystemMenuSeparator(); }

void CSystemMenu::AppendItem(unsigned id, const std::string& text) { window.AppendSystemMenuItem(id, text); }

// Runs one handler inside the exception boundary: nothing a handler raises ends the program.
template <typename Handler> void CDialog::RunHandler(Handler&& handler)
{
    Reserve().Renew();
    // A handler may run inside another's (a message box's own loop): each names its own file.
    std::string outer;
    outer.swap(fileInHand);
    struct CRestore {
        std::string& fileInHand;
        std::string& outer;
        ~CRestore() { fileInHand.swap(outer); }
    } restore{fileInHand, outer};
    try {
        handler();
    } catch (const CFileException& error) {
        ReportException(error.Describe());
    } catch (const std::bad_alloc&) {
        // What the handler held is given back as the stack unwinds; nothing was written, since
        // an output is committed only once complete.
        ReportOutOfMemory();
    } catch (const std::exception&) {
        ReportException(kUnexpectedErrorText);
    }
}

// Hands the backend's events to the dialog's handlers, each inside the exception boundary.
class CDialog::CEventRouter final : public IWindowEvents {
public:
    explicit CEventRouter(CDialog& dialog) : dialog(dialog) {}

    void OnCommand(int id) override
    {
        dialog.RunHandler([&] { dialog.OnCommand(id); });
    }
    void OnSysCommand(unsigned id) override
    {
        dialog.RunHandler([&] { dialog.OnSysCommand(id); });
    }
    void OnDropFiles(const std::vector<std::string>& paths) override
    {
        dialog.RunHandler([&] { dialog.OnDropFiles(paths); });
    }
    void OnListEvent(int id, const ListEvent& event) override
    {
        dialog.RunHandler([&] { dialog.OnListEvent(id, event); });
    }

private:
    CDialog& dialog;
};

CDialog::CDialog(CWinApp& app, const DialogTemplate& dialogTemplate, CDialog* parent)
    : app(app), dialogTemplate(dialogTemplate), parent(parent)
{
}

// Defined here because destroying the router's unique_ptr needs the complete CEventRouter, which
// the header only declares.
CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    // Clears what an earlier run left, so the same object can be shown again.
    ended = false;
    endResult = IDCANCEL;
    // The window holds a reference to the router, so the router is made first.
    router = std::make_unique<CEventRouter>(*this);
    window = app.Backend().CreateDialogWindow(dialogTemplate, *router, OwnerWindow());
    if (!window) return -1;

    // Stays true if OnInitDialog throws: the error is reported and the dialog still opens with the
    // default focus.
    bool defaultFocus = true;
    RunHandler([&] { defaultFocus = OnInitDialog(); });
    if (defaultFocus && !ended) {
        if (int first = FirstTabStop(); first != 0) GotoDlgCtrl(first);
    }

    int result = endResult;
    // When OnInitDialog has already called EndDialog, the loop is skipped and its result returned:
    // EndDialog(IDOK) there makes DoModal return IDOK.
    if (!ended) {
        inModalLoop = true;
        result = window->RunModal();
        inModalLoop = false;
    }

    // The controls and the system menu refer to the window, so they let go of it before it is
    // destroyed.
    for (CDialogControl* control : attached) control->Detach();
    attached.clear();
    systemMenu.reset();
    window.reset();
    return result;
}

void CDialog::EndDialog(int result)
{
    ended = true;
    endResult = result;
    // Before the loop starts there is nothing to stop; DoModal sees `ended` and does not enter it.
    if (window && inModalLoop) window->EndModal(result);
}

bool CDialog::UpdateData(bool saveAndValidate)
{
    // False only when no window is open, in which case DoDataExchange is not run.
    if (!window) return false;
    CDataExchange dx(*window, saveAndValidate, attached);
    DoDataExchange(dx);
    return true;
}

void CDialog::SetWindowText(const std::string& text)
{
    if (window) window->SetTitle(text);
}

std::string CDialog::GetWindowText() const { return window ? window->GetTitle() : std::string(); }

void CDialog::SetIcon(int iconId, bool big)
{
    if (window) window->SetIcon(iconId, big);
}

CSystemMenu* CDialog::GetSystemMenu()
{
    if (!window || !window->HasSystemMenu()) return nullptr;
    // Made on first use and destroyed at the end of DoModal, so callers must not keep the pointer
    // longer.
    if (!systemMenu) systemMenu = std::make_unique<CSystemMenu>(*window);
    return systemMenu.get();
}

void CDialog::GotoDlgCtrl(int id)
{
    if (!window) return;
    window->SetFocus(id);
    // The kind comes from the template, so a combo box with an edit field gets the focus but no
    // selection.
    const ControlTemplate* control = dialogTemplate.FindControl(id);
    if (control && control->kind == ControlKind::Edit) window->SetEditSel(id, 0, -1);
}

void CDialog::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon)
{
    app.Backend().ShowMessageBox(window.get(), text, caption, icon);
}

int CDialog::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon, MessageButtons buttons)
{
    return app.Backend().AskMessageBox(window.get(), text, caption, icon, buttons);
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    // If the exchange throws, EndDialog is not reached and the dialog stays open.
    UpdateData(true);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange&) {}

void CDialog::OnCommand(int id)
{
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

void CDialog::OnSysCommand(unsigned id)
{
    // Windows uses the low four bits of a system command internally, so they are masked off:
    // 0xF063 still compares equal to SC_CLOSE, 0xF060.
    if ((id & 0xFFF0) == SC_CLOSE) OnCancel();
}

void CDialog::OnDropFiles(const std::vector<std::string>&) {}

void CDialog::OnListEvent(int, const ListEvent&) {}

void CDialog::ReportException(const std::string& text)
{
    app.Backend().ShowMessageBox(window.get(), text, app.AppName(), MessageIcon::Warning);
}

void CDialog::ReportOutOfMemory()
{
    Reserve().Release();
    try {
        ReportException(fileInHand.empty() ? std::string(kNoMemoryText) : fileInHand + "\n    " + kNoMemoryText);
    } catch (const std::bad_alloc&) {
        // Not even the box could be made: the dialog stays as it is.
    }
    // Put by again as the next handler starts: the dialog is drawn again meanwhile.
}

IWindow* CDialog::OwnerWindow() const
{
    // A given parent decides alone: if it has no open window, the dialog is unowned and the main
    // window is not tried.
    if (parent) return parent->GetWindow();
    CDialog* main = app.GetMainWnd();
    return main && main != this ? main->GetWindow() : nullptr;
}

int CDialog::FirstTabStop() const
{
    // IDC_STATIC is shared by controls that nobody addresses, so it can't name a focus target. The
    // result 0 means no tab stop was found.
    for (const ControlTemplate& control : dialogTemplate.controls)
        if (control.style.tabStop && control.id != IDC_STATIC) return control.id;
    return 0;
}

} // namespace tavrik
