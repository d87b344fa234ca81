#include "app/converter_app.h"

#include "app/converter_dlg.h"
#include "app/map_convert_dlg.h"
#include "app/map_files.h"
#include "app/path_helpers.h"
#include "core/formats/format_table.h"

namespace tavrik {

CConverterApp::CConverterApp(IWindowBackend& backend, IClock& clock) : CWinApp(backend), clock(clock) {}

bool CConverterApp::InitInstance()
{
    // A map file on the command line (or opened by its association) goes to the dialog of map
    // files, the program's only window then.
    if (const std::string path = InputPathOfCommandLine(*this);
        !path.empty() && !HasExtension(path, MainExtension(PointFormat::mem)) && IsMapFile(path)) {
        CMapConvertDlg dialog(*this, clock, {path});
        SetMainWnd(&dialog);
        dialog.DoModal();
        SetMainWnd(nullptr);
        return false;
    }
    CConverterDlg dialog(*this, clock);
    SetMainWnd(&dialog);
    dialog.DoModal();
    SetMainWnd(nullptr);
    return false; // whatever the result: the program ends with its dialog
}

} // namespace tavrik
