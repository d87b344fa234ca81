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
    ControlTemplate{.id = IDC_STATIC, .kind = ControlKind::StaticText, .text = "Tavrik Version 1.1",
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
constexpr std::array kMainMenuPopups{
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

} // namespace

const DialogTemplate& AboutBoxTemplate() { return kAboutBox; }
const DialogTemplate& ConverterDialogTemplate() { return kConverterDialog; }
const MenuTemplate& MainMenuTemplate() { return kMainMenu; }

const DialogTemplate* FindDialogTemplate(int id)
{
    if (id == IDD_ABOUTBOX) return &kAboutBox;
    if (id == IDD_CONVERTER_DIALOG) return &kConverterDialog;
    return nullptr;
}

std::string_view LoadResourceString(int id)
{
    if (id == IDS_ABOUTBOX) return "Tavrik のﾊﾞｰｼﾞｮﾝ情報(&A)...";
    return {};
}

} // namespace tavrik
