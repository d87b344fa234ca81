#pragma once

namespace tavrik {

// Dialog templates.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_CONVERTER_DIALOG = 102;

// String table: the About item of the system menu.
inline constexpr int IDS_ABOUTBOX = 101;

// The application icon (a 32 x 32 picture in 16 colours).
inline constexpr int IDR_MAINFRAME = 128;

// The main dialog's menu bar.
inline constexpr int IDR_MAIN_MENU = 131;

// Controls of the main dialog.
inline constexpr int IDC_INPUT_PATH = 1000;
inline constexpr int IDC_OUTPUT_PATH = 1001;
inline constexpr int IDC_BROWSE_INPUT = 1006;
inline constexpr int IDC_BROWSE_OUTPUT = 1007;
inline constexpr int IDC_ICON_NUMBER = 1010;
inline constexpr int IDC_ICON_SPIN = 1020;
inline constexpr int IDC_VOICE = 1022;

// Menu command "バーション" of the "ヘルプ" menu.
inline constexpr int ID_HELP_VERSION = 32774;

// System-menu command of the About item (compared after masking with 0xFFF0).
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;

} // namespace tavrik
