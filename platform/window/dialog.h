#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/message_sink.h"
#include "platform/window/controls.h"
#include "platform/window/dialog_template.h"
#include "platform/window/window_backend.h"
#include "platform/window/window_ids.h"

namespace tavrik {

class CWinApp;

// Moves values between a dialog's members and its controls: towards the members when
// `saveAndValidate`, towards the controls otherwise.
class CDataExchange {
public:
    CDataExchange(IWindow& window, bool saveAndValidate, std::vector<CDialogControl*>& attached)
        : window(window), saveAndValidate(saveAndValidate), attached(attached) {}

    IWindow& window;
    const bool saveAndValidate;
    std::vector<CDialogControl*>& attached;
};

// Binds a text member to the text of a control.
void DDX_Text(CDataExchange& dx, int id, std::string& value);
// Attaches a control object to the control with this id, the first time only.
void DDX_Control(CDataExchange& dx, int id, CDialogControl& control);

// The window's system menu, as GetSystemMenu gives it while the dialog is open.
class CSystemMenu {
public:
    explicit CSystemMenu(IWindow& window) : window(window) {}
    void AppendSeparator();
    void AppendItem(unsigned id, const std::string& text);

private:
    IWindow& window;
};

// A modal dialog built from a template. DoModal makes the window, runs OnInitDialog and then
// the modal loop; the user's actions arrive at the virtual handlers below. A CFileException
// or other exception leaving a handler is caught here and reported in a message box (the
// file's name and what went wrong); the dialog stays open. Memory running out in a handler is
// told the same way, naming the file in hand (SetFileInHand).
class CDialog {
public:
    // `parent` null: the dialog is owned by the application's main window (unless it is that
    // window itself).
    CDialog(CWinApp& app, const DialogTemplate& dialogTemplate, CDialog* parent = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // The result given to EndDialog (IDOK by OnOK, IDCANCEL by OnCancel).
    int DoModal();
    // Ends the modal loop with `result` once the running handler returns.
    void EndDialog(int result);
    // Runs DoDataExchange; always true (no binding of ours refuses a value).
    bool UpdateData(bool saveAndValidate = true);

    const DialogTemplate& Template() const { return dialogTemplate; }
    // The open window, null before DoModal and after it has returned.
    IWindow* GetWindow() const { return window.get(); }

    // These act on the open window and do nothing while there is none.
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void SetIcon(int iconId, bool big);
    CSystemMenu* GetSystemMenu(); // null when the window has none
    // Moves the focus as the keyboard navigation does: an edit field gets its whole text selected.
    void GotoDlgCtrl(int id);
    // A modal message box owned by this dialog, single OK button.
    void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon);
    // One that asks, owned by this dialog: IDYES or IDNO, IDOK or IDCANCEL.
    int MessageBox(const std::string& text, const std::string& caption, MessageIcon icon, MessageButtons buttons);

protected:
    // Default: UpdateData(false); returning true puts the focus on the first tab stop.
    virtual bool OnInitDialog();
    // Default: UpdateData(true), then EndDialog(IDOK).
    virtual void OnOK();
    // Default: EndDialog(IDCANCEL).
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange& dx);

    // Default: IDOK to OnOK, IDCANCEL to OnCancel, the rest ignored.
    virtual void OnCommand(int id);
    // Default: SC_CLOSE to OnCancel, the rest ignored.
    virtual void OnSysCommand(unsigned id);
    // Default: ignored.
    virtual void OnDropFiles(const std::vector<std::string>& paths);
    // The user's action on a report list. Default: ignored.
    virtual void OnListEvent(int id, const ListEvent& event);

    // The file the running handler is reading or writing, named should memory run out; each
    // handler starts with none.
    void SetFileInHand(const std::string& path) { fileInHand = path; }

    CWinApp& app;

private:
    class CEventRouter;
    template <typename Handler> void RunHandler(Handler&& handler);
    void ReportException(const std::string& text);
    void ReportOutOfMemory();
    IWindow* OwnerWindow() const;
    int FirstTabStop() const;

    const DialogTemplate& dialogTemplate;
    CDialog* parent;
    std::unique_ptr<CEventRouter> router;
    std::unique_ptr<IWindow> window;
    std::unique_ptr<CSystemMenu> systemMenu;
    std::vector<CDialogControl*> attached;
    std::string fileInHand;
    bool ended = false;
    bool inModalLoop = false;
    int endResult = IDCANCEL;
};

} // namespace tavrik
