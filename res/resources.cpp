#include "res/resources.h"

#include <array>

#include "platform/window/window_ids.h"
#include "res/resource_ids.h"

namespace tavrik {

namespace {

constexpr std::string_view kDialogFontFace = "ＭＳ Ｐゴシック";

// About box: popup, caption, system menu, modal frame, set-font.
constexpr std::array kAboutBoxControls{
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticIcon, .text = "",
                    .rect = {11, 17, 20, 20}, .style = {}, .iconId = IDR_MAINFRAME},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "Tavrik Version " TAVRIK_VERSION,
                    .rect = {40, 10, 119, 8}, .style = {.group = true, .noPrefix = true}},
    ControlTemplate{.id = IDOK, .kind = ControlKind::DefaultPushButton, .text = "OK",
                    .rect = {178, 7, 50, 14}, .style = {.tabStop = true, .group = true}},
};

constexpr DialogTemplate kAboutBox{
    .id = IDD_ABOUTBOX,
    .width = 235,
    .height = 55,
    .caption = "Tavrikのﾊﾞｰｼﾞｮﾝ情報",
    .font = {9, kDialogFontFace, 1},
    .menu = nullptr,
    .style = {.popup = true, .caption = true, .systemMenu = true, .modalFrame = true, .setFont = true},
    .controls = kAboutBoxControls,
};

constexpr std::array kHelpMenuItems{
    MenuItemTemplate{ID_HELP_VERSION, "バーション"},
};
constexpr std::array kFileMenuItems{
    MenuItemTemplate{ID_FILE_MAP_CONVERT, "地図ファイルから変換(&M)..."},
};
constexpr std::array kMainMenuPopups{
    PopupMenuTemplate{"ファイル(&F)", kFileMenuItems},
    PopupMenuTemplate{"ヘルプ", kHelpMenuItems},
};
constexpr MenuTemplate kMainMenu{IDR_MAIN_MENU, kMainMenuPopups};

constexpr ControlStyle kPathEditStyle{.tabStop = true, .border = true, .autoHScroll = true};
constexpr ControlStyle kLabelStyle{.group = true, .align = TextAlign::Centre, .verticallyCentred = true,
                                   .sunken = true};

// Main dialog, in tab order. The group-box texts hold an ideographic space and full-width
// parentheses. The voice box is a drop-down list without an edit field, so one of its rows
// is always the current one.
constexpr std::array kConverterControls{
    ControlTemplate{.id = IDC_INPUT_PATH, .kind = ControlKind::Edit, .text = "",
                    .rect = {19, 22, 154, 19}, .style = kPathEditStyle},
    ControlTemplate{.id = IDC_OUTPUT_PATH, .kind = ControlKind::Edit, .text = "",
                    .rect = {19, 70, 154, 19}, .style = kPathEditStyle},
    ControlTemplate{.id = IDOK, .kind = ControlKind::DefaultPushButton, .text = "変換",
                    .rect = {141, 156, 50, 14}, .style = {.tabStop = true}},
    ControlTemplate{.id = IDCANCEL, .kind = ControlKind::PushButton, .text = "ｷｬﾝｾﾙ",
                    .rect = {212, 156, 50, 14}, .style = {.tabStop = true}},
    ControlTemplate{.id = IDC_BROWSE_INPUT, .kind = ControlKind::PushButton, .text = "参照",
                    .rect = {211, 25, 50, 14}, .style = {.tabStop = true}},
    ControlTemplate{.id = IDC_BROWSE_OUTPUT, .kind = ControlKind::PushButton, .text = "参照",
                    .rect = {211, 75, 50, 14}, .style = {.tabStop = true}},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::GroupBox, .text = "入力　ファイル名（.mem）",
                    .rect = {7, 7, 182, 42}, .style = {}},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::GroupBox, .text = "出力　ファイル名（.pnt）",
                    .rect = {7, 57, 182, 42}, .style = {}},
    ControlTemplate{.id = IDC_ICON_NUMBER, .kind = ControlKind::Edit, .text = "",
                    .rect = {53, 107, 25, 17},
                    .style = {.tabStop = true, .border = true, .staticEdge = true, .align = TextAlign::Right,
                              .autoHScroll = true}},
    ControlTemplate{.id = IDC_ICON_SPIN, .kind = ControlKind::UpDown, .text = "Spin1",
                    .rect = {96, 110, 9, 13},
                    .style = {.setBuddyInt = true, .alignRight = true, .arrowKeys = true}},
    ControlTemplate{.id = IDC_VOICE, .kind = ControlKind::ComboBox, .text = "",
                    .rect = {53, 134, 96, 94},
                    .style = {.tabStop = true, .dropDownEdit = false, .verticalScroll = true}},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "音声案内",
                    .rect = {7, 133, 39, 16}, .style = kLabelStyle},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "アイコン",
                    .rect = {7, 108, 39, 16}, .style = kLabelStyle},
};

// Main dialog: popup, visible, caption, system menu, minimise box, modal frame, set-font;
// extended: application window, static edge, client edge, accept files.
constexpr DialogTemplate kConverterDialog{
    .id = IDD_CONVERTER_DIALOG,
    .width = 269,
    .height = 174,
    .caption = "Tavrik",
    .font = {9, kDialogFontFace, 1},
    .menu = &kMainMenu,
    .style = {.popup = true, .visible = true, .caption = true, .systemMenu = true, .minimizeBox = true,
              .modalFrame = true, .setFont = true, .appWindow = true, .staticEdge = true,
              .clientEdge = true, .acceptFiles = true},
    .controls = kConverterControls,
};

// The map dialog's points list: what each point will be on the device.
// The number is left-aligned: the first column of a Win32 list view always is. The notes are
// long: their column runs past the list's width, which then scrolls sideways.
constexpr std::array kMapPointColumns{
    ListColumnTemplate{"番号", 22, TextAlign::Left},   ListColumnTemplate{"名前", 90, TextAlign::Left},
    ListColumnTemplate{"緯度", 48, TextAlign::Right},  ListColumnTemplate{"経度", 52, TextAlign::Right},
    ListColumnTemplate{"距離", 36, TextAlign::Right},
    ListColumnTemplate{"アイコン", 30, TextAlign::Right}, ListColumnTemplate{"音声", 50, TextAlign::Left},
    ListColumnTemplate{"日時", 70, TextAlign::Left},   ListColumnTemplate{"注意", 110, TextAlign::Left},
};

// The map dialog's input list: each file's name, then its folder (the whole path is the row's
// tooltip).
constexpr std::array kMapInputColumns{
    ListColumnTemplate{"ファイル名", 120, TextAlign::Left},
    ListColumnTemplate{"フォルダー", 190, TextAlign::Left},
};

// How the map dialog's controls follow its size: the input list takes the first 30 % of the
// growth in height and the points list the rest; what lies below the points list moves down
// with the bottom, the buttons and fields at the right edge move right with it.
constexpr ControlAnchors kStay{};
constexpr ControlAnchors kInputListGrows{.right = 100, .bottom = 30};
constexpr ControlAnchors kRightOfInputs{.left = 100, .right = 100};
constexpr ControlAnchors kBelowInputs{.top = 30, .bottom = 30};
constexpr ControlAnchors kPointsListGrows{.top = 30, .right = 100, .bottom = 100};
constexpr ControlAnchors kAlongTheBottom{.top = 100, .right = 100, .bottom = 100};
constexpr ControlAnchors kBottomLeft{.top = 100, .bottom = 100};
constexpr ControlAnchors kBottomRight{.left = 100, .top = 100, .right = 100, .bottom = 100};

// A label in front of the control it names; its mnemonic moves the focus to that control.
constexpr ControlStyle kMapLabelStyle{.group = true};
constexpr ControlStyle kMapRowLabelStyle{.group = true, .verticallyCentred = true};
constexpr ControlStyle kMapButtonStyle{.tabStop = true};

// Map dialog, in tab order: each label comes just before the control it names. The first radio
// button starts the group of the two; the check box after them starts the next group.
constexpr std::array kMapControls{
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "入力ファイル(&I)",
                    .rect = {7, 7, 120, 8}, .style = kMapLabelStyle, .anchors = kStay},
    ControlTemplate{.id = IDC_MAP_INPUT_LIST, .kind = ControlKind::ReportList, .text = "",
                    .rect = {7, 17, 320, 62}, .style = {.tabStop = true, .group = true, .border = true},
                    .columns = kMapInputColumns, .anchors = kInputListGrows},
    ControlTemplate{.id = IDC_MAP_ADD_INPUT, .kind = ControlKind::PushButton, .text = "追加(&A)...",
                    .rect = {335, 17, 58, 14}, .style = {.tabStop = true, .group = true},
                    .anchors = kRightOfInputs},
    ControlTemplate{.id = IDC_MAP_REMOVE_INPUT, .kind = ControlKind::PushButton, .text = "削除(&D)",
                    .rect = {335, 33, 58, 14}, .style = kMapButtonStyle, .anchors = kRightOfInputs},
    ControlTemplate{.id = IDC_MAP_MOVE_UP, .kind = ControlKind::PushButton, .text = "上へ(&U)",
                    .rect = {335, 49, 58, 14}, .style = kMapButtonStyle, .anchors = kRightOfInputs},
    ControlTemplate{.id = IDC_MAP_MOVE_DOWN, .kind = ControlKind::PushButton, .text = "下へ(&N)",
                    .rect = {335, 65, 58, 14}, .style = kMapButtonStyle, .anchors = kRightOfInputs},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "名前の列(&L)",
                    .rect = {7, 85, 54, 13}, .style = kMapRowLabelStyle, .anchors = kBelowInputs},
    ControlTemplate{.id = IDC_MAP_NAME_FIELD, .kind = ControlKind::ComboBox, .text = "",
                    .rect = {63, 85, 130, 94},
                    .style = {.tabStop = true, .group = true, .dropDownEdit = false, .verticalScroll = true,
                              .notifyChange = true},
                    .anchors = kBelowInputs},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "変換する地点(&P)",
                    .rect = {7, 104, 200, 8}, .style = kMapLabelStyle, .anchors = kBelowInputs},
    ControlTemplate{.id = IDC_MAP_POINTS, .kind = ControlKind::ReportList, .text = "",
                    .rect = {7, 114, 386, 110},
                    .style = {.tabStop = true, .group = true, .border = true, .checkBoxes = true,
                              .multipleSelection = true, .sortHeader = true},
                    .columns = kMapPointColumns, .anchors = kPointsListGrows},
    // Two lines: a refusal follows the counts with its way out.
    ControlTemplate{.id = IDC_MAP_SUMMARY, .kind = ControlKind::StaticText, .text = "0 / 250 地点",
                    .rect = {7, 227, 386, 17}, .style = {.group = true, .noPrefix = true}, .anchors = kAlongTheBottom},
    // The choosing by place and by repeats: nearest first to the place typed (緯度,経度) while
    // the field holds one, within the distance from it, and the repeats left out.
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "近い順(&H)",
                    .rect = {7, 248, 40, 13}, .style = kMapRowLabelStyle, .anchors = kBottomLeft},
    ControlTemplate{.id = IDC_MAP_PLACE, .kind = ControlKind::Edit, .text = "",
                    .rect = {49, 248, 130, 13},
                    .style = {.tabStop = true, .group = true, .border = true, .autoHScroll = true, .notifyChange = true},
                    .anchors = kBottomLeft},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "範囲 (km)(&G)",
                    .rect = {186, 248, 46, 13}, .style = kMapRowLabelStyle, .anchors = kBottomLeft},
    ControlTemplate{.id = IDC_MAP_WITHIN, .kind = ControlKind::Edit, .text = "",
                    .rect = {234, 248, 36, 13},
                    .style = {.tabStop = true, .group = true, .border = true, .align = TextAlign::Right,
                              .autoHScroll = true, .notifyChange = true},
                    .anchors = kBottomLeft},
    ControlTemplate{.id = IDC_MAP_DROP_DUPLICATES, .kind = ControlKind::CheckBox, .text = "重複を除く(&X)",
                    .rect = {278, 250, 80, 10}, .style = {.tabStop = true, .group = true}, .anchors = kBottomLeft},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::GroupBox, .text = "機器の測地系",
                    .rect = {7, 267, 110, 44}, .style = {}, .anchors = kBottomLeft},
    ControlTemplate{.id = IDC_MAP_DATUM_TOKYO, .kind = ControlKind::RadioButton, .text = "日本測地系(&T)",
                    .rect = {15, 280, 94, 10}, .style = {.tabStop = true, .group = true}, .anchors = kBottomLeft},
    ControlTemplate{.id = IDC_MAP_DATUM_WGS84, .kind = ControlKind::RadioButton, .text = "世界測地系(&W)",
                    .rect = {15, 294, 94, 10}, .style = {}, .anchors = kBottomLeft},
    ControlTemplate{.id = IDC_MAP_SKIP_OUTSIDE, .kind = ControlKind::CheckBox, .text = "機器に入らない地点を除く(&S)",
                    .rect = {124, 271, 150, 10}, .style = {.tabStop = true, .group = true}, .anchors = kBottomLeft},
    ControlTemplate{.id = IDC_MAP_ALL_POINTS, .kind = ControlKind::CheckBox, .text = "ルートとトラックの点も使う(&R)",
                    .rect = {124, 285, 150, 10}, .style = kMapButtonStyle, .anchors = kBottomLeft},
    ControlTemplate{.id = IDC_MAP_SPREAD, .kind = ControlKind::CheckBox, .text = "全体から均等に選ぶ(&E)",
                    .rect = {134, 299, 140, 10}, .style = kMapButtonStyle, .anchors = kBottomLeft},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "アイコン(&K)",
                    .rect = {282, 271, 42, 13}, .style = kMapRowLabelStyle, .anchors = kBottomRight},
    // Each change typed is told, so that the dialog reads the number as the user typed it.
    ControlTemplate{.id = IDC_MAP_ICON_NUMBER, .kind = ControlKind::Edit, .text = "",
                    .rect = {326, 271, 40, 13},
                    .style = {.tabStop = true, .group = true, .border = true, .align = TextAlign::Right,
                              .autoHScroll = true, .notifyChange = true},
                    .anchors = kBottomRight},
    ControlTemplate{.id = IDC_MAP_ICON_SPIN, .kind = ControlKind::UpDown, .text = "",
                    .rect = {366, 271, 9, 13},
                    .style = {.setBuddyInt = true, .alignRight = true, .arrowKeys = true}, .anchors = kBottomRight},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "音声案内(&V)",
                    .rect = {282, 290, 42, 13}, .style = kMapRowLabelStyle, .anchors = kBottomRight},
    ControlTemplate{.id = IDC_MAP_VOICE, .kind = ControlKind::ComboBox, .text = "",
                    .rect = {326, 290, 67, 94},
                    .style = {.tabStop = true, .group = true, .dropDownEdit = false, .verticalScroll = true,
                              .notifyChange = true},
                    .anchors = kBottomRight},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "出力ファイル(&O)",
                    .rect = {7, 319, 54, 13}, .style = kMapRowLabelStyle, .anchors = kBottomLeft},
    ControlTemplate{.id = IDC_MAP_OUTPUT_PATH, .kind = ControlKind::Edit, .text = "",
                    .rect = {63, 319, 272, 13}, .style = {.tabStop = true, .group = true, .border = true,
                                                         .autoHScroll = true},
                    .anchors = kAlongTheBottom},
    ControlTemplate{.id = IDC_MAP_BROWSE_OUTPUT, .kind = ControlKind::PushButton, .text = "参照(&B)",
                    .rect = {343, 318, 50, 14}, .style = kMapButtonStyle, .anchors = kBottomRight},
    ControlTemplate{.id = IDOK, .kind = ControlKind::DefaultPushButton, .text = "変換(&C)",
                    .rect = {287, 339, 50, 14}, .style = {.tabStop = true, .group = true}, .anchors = kBottomRight},
    ControlTemplate{.id = IDCANCEL, .kind = ControlKind::PushButton, .text = "キャンセル",
                    .rect = {343, 339, 50, 14}, .style = kMapButtonStyle, .anchors = kBottomRight},
};

// Map dialog: popup, caption, system menu, a sizing frame and a maximise box, set-font; extended:
// application window (it is the program's only window when opened from the command line),
// accept files.
constexpr DialogTemplate kMapDialog{
    .id = IDD_MAP_DIALOG,
    .width = 400,
    .height = 360,
    .caption = "地図ファイルから変換",
    .font = {9, kDialogFontFace, 1},
    .menu = nullptr,
    .style = {.popup = true, .caption = true, .systemMenu = true, .resizable = true, .setFont = true,
              .appWindow = true, .acceptFiles = true},
    .controls = kMapControls,
};

// Point edit dialog, in tab order: the name with what the device will show of it below, the
// icon with its arrows, the voice.
constexpr std::array kPointEditControls{
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "名前(&N)",
                    .rect = {7, 7, 40, 13}, .style = kMapRowLabelStyle},
    ControlTemplate{.id = IDC_POINT_NAME, .kind = ControlKind::Edit, .text = "",
                    .rect = {49, 7, 170, 13},
                    .style = {.tabStop = true, .group = true, .border = true, .autoHScroll = true, .notifyChange = true}},
    ControlTemplate{.id = IDC_POINT_NAME_ON_DEVICE, .kind = ControlKind::StaticText, .text = "",
                    .rect = {49, 23, 170, 18}, .style = {.group = true, .noPrefix = true}},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "アイコン(&I)",
                    .rect = {7, 44, 40, 13}, .style = kMapRowLabelStyle},
    ControlTemplate{.id = IDC_POINT_ICON, .kind = ControlKind::Edit, .text = "",
                    .rect = {49, 44, 40, 13},
                    .style = {.tabStop = true, .group = true, .border = true, .align = TextAlign::Right, .autoHScroll = true}},
    ControlTemplate{.id = IDC_POINT_ICON_SPIN, .kind = ControlKind::UpDown, .text = "",
                    .rect = {89, 44, 9, 13}, .style = {.setBuddyInt = true, .alignRight = true, .arrowKeys = true}},
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "音声案内(&V)",
                    .rect = {7, 62, 40, 13}, .style = kMapRowLabelStyle},
    ControlTemplate{.id = IDC_POINT_VOICE, .kind = ControlKind::ComboBox, .text = "",
                    .rect = {49, 62, 100, 94},
                    .style = {.tabStop = true, .group = true, .dropDownEdit = false, .verticalScroll = true}},
    ControlTemplate{.id = IDOK, .kind = ControlKind::DefaultPushButton, .text = "OK",
                    .rect = {113, 84, 50, 14}, .style = {.tabStop = true, .group = true}},
    ControlTemplate{.id = IDCANCEL, .kind = ControlKind::PushButton, .text = "キャンセル",
                    .rect = {169, 84, 50, 14}, .style = kMapButtonStyle},
};

constexpr DialogTemplate kPointEditDialog{
    .id = IDD_POINT_EDIT_DIALOG,
    .width = 226,
    .height = 105,
    .caption = "地点の編集",
    .font = {9, kDialogFontFace, 1},
    .menu = nullptr,
    .style = {.popup = true, .caption = true, .systemMenu = true, .modalFrame = true, .setFont = true},
    .controls = kPointEditControls,
};

} // namespace

const DialogTemplate& AboutBoxTemplate() { return kAboutBox; }
const DialogTemplate& ConverterDialogTemplate() { return kConverterDialog; }
const DialogTemplate& MapDialogTemplate() { return kMapDialog; }
const DialogTemplate& PointEditDialogTemplate() { return kPointEditDialog; }

std::string_view LoadResourceString(int id)
{
    if (id == IDS_ABOUTBOX) return "Tavrik のﾊﾞｰｼﾞｮﾝ情報(&A)...";
    return {};
}

} // namespace tavrik
