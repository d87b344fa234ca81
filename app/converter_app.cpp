#include "app/converter_app.h"

#include "app/converter_dlg.h"

namespace tavrik {

CConverterApp::CConverterApp(IWindowBackend& backend, IClock& clock) : CWinApp(backend), clock(clock) {}

bool CConverterApp::InitInstance()
{
    CConverterDlg dialog(*this, clock);
    SetMainWnd(&dialog);
    dialog.DoModal();
    SetMainWnd(nullptr);
    return false; // whatever the result: the program ends with its dialog
}

} // namespace tavrik
