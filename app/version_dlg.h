#pragma once

#include "platform/window/dialog.h"

namespace tavrik {

// The About box: the program's icon, name and version, and OK. No members or handlers of
// its own; OK, Esc and the close box end it.
class CVersionDlg : public CDialog {
public:
    // Without a parent the application's main window owns it.
    explicit CVersionDlg(CWinApp& app, CDialog* parent = nullptr);
};

} // namespace tavrik
