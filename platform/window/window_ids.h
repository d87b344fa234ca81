#pragma once

namespace tavrik {

// The ids the window layer itself gives a meaning to.
inline constexpr int IDOK = 1;       // the default button, and Enter
inline constexpr int IDCANCEL = 2;   // Esc, and the close box through SC_CLOSE
// The answers of a message box with Yes and No buttons.
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDC_STATIC = -1;

// System command of the close box; delivered to OnSysCommand, whose default closes the
// dialog as Cancel does.
inline constexpr unsigned SC_CLOSE = 0xF060;

// GetCurSel of a list with no current row.
inline constexpr int CB_ERR = -1;

} // namespace tavrik
