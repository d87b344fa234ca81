/*
 * An About box made wholly by CDialog from a resource template.
 */
#include "app/version_dlg.h"

#include "res/resources.h"

namespace tavrik {

CVersionDlg::CVersionDlg(CWinApp& app, CDialog* parent) : CDialog(app, AboutBoxTemplate(), parent) {}

} // namespace tavrik
