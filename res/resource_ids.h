#pragma once

namespace tavrik {

// Dialog templates.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_CONVERTER_DIALOG = 102;
inline constexpr int IDD_MAP_DIALOG = 103;
inline constexpr int IDD_POINT_EDIT_DIALOG = 104;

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

// Controls of the dialog that converts map files.
inline constexpr int IDC_MAP_INPUT_LIST = 1030;
inline constexpr int IDC_MAP_ADD_INPUT = 1031;
inline constexpr int IDC_MAP_REMOVE_INPUT = 1032;
inline constexpr int IDC_MAP_MOVE_UP = 1033;
inline constexpr int IDC_MAP_MOVE_DOWN = 1034;
inline constexpr int IDC_MAP_POINTS = 1035;
inline constexpr int IDC_MAP_SUMMARY = 1036;
inline constexpr int IDC_MAP_DATUM_TOKYO = 1037;
inline constexpr int IDC_MAP_DATUM_WGS84 = 1038;
inline constexpr int IDC_MAP_SKIP_OUTSIDE = 1039;
inline constexpr int IDC_MAP_ALL_POINTS = 1040;
inline constexpr int IDC_MAP_SPREAD = 1041;
inline constexpr int IDC_MAP_ICON_NUMBER = 1042;
inline constexpr int IDC_MAP_ICON_SPIN = 1043;
inline constexpr int IDC_MAP_VOICE = 1044;
inline constexpr int IDC_MAP_OUTPUT_PATH = 1045;
inline constexpr int IDC_MAP_BROWSE_OUTPUT = 1046;
inline constexpr int IDC_MAP_NAME_FIELD = 1047;
inline constexpr int IDC_MAP_PLACE = 1048;
inline constexpr int IDC_MAP_WITHIN = 1049;
inline constexpr int IDC_MAP_DROP_DUPLICATES = 1050;

// Controls of the dialog that edits points of the map dialog's list.
inline constexpr int IDC_POINT_NAME = 1060;
inline constexpr int IDC_POINT_NAME_ON_DEVICE = 1061;
inline constexpr int IDC_POINT_ICON = 1062;
inline constexpr int IDC_POINT_ICON_SPIN = 1063;
inline constexpr int IDC_POINT_VOICE = 1064;

// Menu command "バーション" of the "ヘルプ" menu.
inline constexpr int ID_HELP_VERSION = 32774;
// Menu command "地図ファイルから変換" of the "ファイル" menu.
inline constexpr int ID_FILE_MAP_CONVERT = 32775;

// Commands of the map dialog's points list (its row menu and keys).
inline constexpr int ID_MAP_NEAR_THIS_POINT = 32776;
inline constexpr int ID_MAP_EDIT_POINTS = 32777;
inline constexpr int ID_MAP_CHECK_POINTS = 32778;
inline constexpr int ID_MAP_UNCHECK_POINTS = 32779;

// System-menu command of the About item (compared after masking with 0xFFF0).
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;

} // namespace tavrik
