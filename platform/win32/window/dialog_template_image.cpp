/*
 * Turns a dialog template into the binary image the dialog manager reads, as one growing row of
 * 16-bit words. Style flags are first translated into window style bits, then header, optional
 * font and the controls are written strictly in the order of the format. Nothing in the image
 * names its fields, so a word too many or too few shifts the meaning of what follows it. The
 * finished words are returned by value and hold no pointers into the template.
 */
#include "platform/win32/window/dialog_template_image.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/win32/wide_text.h"

namespace tavrik::win32 {

namespace {

// Predefined window classes of a dialog item, by their atoms.
constexpr std::uint16_t kButtonAtom = 0x0080;
constexpr std::uint16_t kEditAtom = 0x0081;
constexpr std::uint16_t kStaticAtom = 0x0082;
constexpr std::uint16_t kListBoxAtom = 0x0083;
constexpr std::uint16_t kComboBoxAtom = 0x0085;

// Marks an ordinal in place of a string (class, text, menu).
constexpr std::uint16_t kOrdinalMarker = 0xFFFF;

// The extended template's version and signature.
constexpr std::uint16_t kTemplateVersion = 1;
// As the second word of the image it tells the dialog manager that the extended layout follows,
// not the older DLGTEMPLATE.
constexpr std::uint16_t kExtendedSignature = 0xFFFF;

// A font weight the dialog manager takes as "normal".
constexpr std::uint16_t kNormalWeight = FW_NORMAL;

// Appends the format's basic pieces to `words`. Positions are counted in words from the start of
// the image, so alignment can be worked out from the size alone.
class CTemplateWriter {
public:
    void Word(std::uint16_t value) { words.push_back(value); }
    // Low word first, as a 32-bit value lies in memory on Windows: 0x50010000 becomes 0x0000,
    // 0x5001.
    void DoubleWord(std::uint32_t value)
    {
        Word(static_cast<std::uint16_t>(value & 0xFFFF));
        Word(static_cast<std::uint16_t>(value >> 16));
    }
    // A negative coordinate keeps its two's complement bits: -1 is written as 0xFFFF.
    void Short(int value) { Word(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))); }
    // The closing zero is what ends a string in the format, so an empty text is a single 0 word.
    void Text(std::string_view text)
    {
        for (wchar_t c : Utf8ToWide(text)) Word(static_cast<std::uint16_t>(c));
        Word(0);
    }
    void Ordinal(std::uint16_t value)
    {
        Word(kOrdinalMarker);
        Word(value);
    }
    // Items start on a DWORD boundary of the image.
    void AlignToDoubleWord()
    {
        // One word is two bytes, so an odd count is off the boundary by exactly one word. The
        // header's fixed part is 15 words; with the caption "ABC" (4 words) and no font that makes
        // 19, and one zero brings it to 20.
        if (words.size() % 2 != 0) Word(0);
    }

    std::vector<std::uint16_t> words;
};

// Edit fields and static texts have different bits for the same alignment, so the caller passes
// its own pair. Left is 0 for both.
std::uint32_t TextAlignBits(TextAlign align, std::uint32_t centre, std::uint32_t right)
{
    switch (align) {
    case TextAlign::Centre: return centre;
    case TextAlign::Right: return right;
    case TextAlign::Left: break;
    }
    return 0;
}

// Class and text are neighbouring fields of an item and are written together. The switch has no
// default: a new kind needs a case here, or its class field is missing and the text is read in its
// place.
void WriteClassAndText(CTemplateWriter& writer, const ControlTemplate& control)
{
    switch (control.kind) {
    case ControlKind::Edit: writer.Ordinal(kEditAtom); break;
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
    case ControlKind::GroupBox:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox: writer.Ordinal(kButtonAtom); break;
    case ControlKind::ListBox: writer.Ordinal(kListBoxAtom); break;
    // The common controls have no atom and go by their class name; the class must be registered
    // before the dialog is made, or its creation fails.
    case ControlKind::ReportList: writer.Text("SysListView32"); break;
    case ControlKind::StaticText:
    case ControlKind::StaticIcon: writer.Ordinal(kStaticAtom); break;
    case ControlKind::ComboBox: writer.Ordinal(kComboBoxAtom); break;
    case ControlKind::UpDown: writer.Text("msctls_updown32"); break;
    }
    if (control.kind == ControlKind::StaticIcon)
        writer.Ordinal(static_cast<std::uint16_t>(control.iconId)); // the dialog manager loads the icon
    else
        writer.Text(control.text);
}

// Window style and extended style bits of a dialog or control as the template gives them.
struct StyleBits {
    std::uint32_t style = 0;
    std::uint32_t extendedStyle = 0;
};

// DS_SETFONT does more than choose a look: it announces font fields after the caption.
// BuildDialogTemplateImage writes them on the same `setFont` flag, and the two must stay in step.
StyleBits DialogStyleBits(const DialogStyle& style)
{
    StyleBits bits;
    if (style.popup) bits.style |= WS_POPUP;
    if (style.visible) bits.style |= WS_VISIBLE;
    if (style.caption) bits.style |= WS_CAPTION;
    if (style.systemMenu) bits.style |= WS_SYSMENU;
    if (style.minimizeBox) bits.style |= WS_MINIMIZEBOX;
    if (style.modalFrame) bits.style |= DS_MODALFRAME;
    if (style.resizable) bits.style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
    if (style.setFont) bits.style |= DS_SETFONT;
    if (style.appWindow) bits.extendedStyle |= WS_EX_APPWINDOW;
    if (style.staticEdge) bits.extendedStyle |= WS_EX_STATICEDGE;
    if (style.clientEdge) bits.extendedStyle |= WS_EX_CLIENTEDGE;
    if (style.acceptFiles) bits.extendedStyle |= WS_EX_ACCEPTFILES;
    return bits;
}

// The bits below the WS_ ones mean something different for each window class, so flags such as
// `align` or `verticalScroll` are looked at only under the kinds that know them; for another kind
// they are ignored.
StyleBits ControlStyleBits(const ControlTemplate& control)
{
    const ControlStyle& style = control.style;
    StyleBits bits{WS_CHILD | WS_VISIBLE, 0};
    if (style.tabStop) bits.style |= WS_TABSTOP;
    if (style.group) bits.style |= WS_GROUP;
    if (style.border) bits.style |= WS_BORDER;
    if (style.staticEdge) bits.extendedStyle |= WS_EX_STATICEDGE;
    switch (control.kind) {
    case ControlKind::Edit:
        bits.style |= TextAlignBits(style.align, ES_CENTER, ES_RIGHT);
        if (style.autoHScroll) bits.style |= ES_AUTOHSCROLL;
        break;
    case ControlKind::PushButton: bits.style |= BS_PUSHBUTTON; break;
    case ControlKind::DefaultPushButton: bits.style |= BS_DEFPUSHBUTTON; break;
    case ControlKind::GroupBox: bits.style |= BS_GROUPBOX; break;
    case ControlKind::StaticText:
        bits.style |= TextAlignBits(style.align, SS_CENTER, SS_RIGHT);
        if (style.verticallyCentred) bits.style |= SS_CENTERIMAGE;
        if (style.sunken) bits.style |= SS_SUNKEN;
        if (style.noPrefix) bits.style |= SS_NOPREFIX;
        break;
    case ControlKind::StaticIcon: bits.style |= SS_ICON; break;
    case ControlKind::UpDown:
        if (style.setBuddyInt) bits.style |= UDS_SETBUDDYINT;
        if (style.alignRight) bits.style |= UDS_ALIGNRIGHT;
        if (style.arrowKeys) bits.style |= UDS_ARROWKEYS;
        break;
    case ControlKind::ComboBox:
        // With CBS_DROPDOWN the user can type a text of his own; with CBS_DROPDOWNLIST only a row
        // can be chosen.
        bits.style |= style.dropDownEdit ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
        if (style.verticalScroll) bits.style |= WS_VSCROLL;
        break;
    case ControlKind::ListBox:
        // Exactly the template's height, as the Qt backend shows it; a click is reported.
        bits.style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        if (style.verticalScroll) bits.style |= WS_VSCROLL;
        break;
    case ControlKind::ReportList:
        // LVS_SHOWSELALWAYS keeps the selected row marked while another control has the focus. The
        // two flags after it are negative in the API, hence the reversed tests.
        bits.style |= LVS_REPORT | LVS_SHOWSELALWAYS;
        if (!style.multipleSelection) bits.style |= LVS_SINGLESEL;
        if (!style.sortHeader) bits.style |= LVS_NOSORTHEADER;
        break;
    // The automatic style lets the button change its own state on a click and clear the others of
    // its group; WS_GROUP on a control marks where a group starts.
    case ControlKind::RadioButton: bits.style |= BS_AUTORADIOBUTTON; break;
    case ControlKind::CheckBox: bits.style |= BS_AUTOCHECKBOX; break;
    }
    return bits;
}

} // namespace

std::vector<std::uint16_t> BuildDialogTemplateImage(const DialogTemplate& dialogTemplate, bool hidden)
{
    CTemplateWriter writer;
    StyleBits dialogBits = DialogStyleBits(dialogTemplate.style);
    if (hidden) dialogBits.style &= ~static_cast<std::uint32_t>(WS_VISIBLE);

    writer.Word(kTemplateVersion);
    writer.Word(kExtendedSignature);
    writer.DoubleWord(0); // help id
    writer.DoubleWord(dialogBits.extendedStyle);
    writer.DoubleWord(dialogBits.style);
    // The dialog manager reads exactly this many items after the header, in the order of the loop
    // below.
    writer.Word(static_cast<std::uint16_t>(dialogTemplate.controls.size()));
    writer.Short(0); // x, y: the dialog manager places the window
    writer.Short(0);
    // Sizes here and in the items are dialog units, which the dialog manager scales by the
    // dialog's font.
    writer.Short(dialogTemplate.width);
    writer.Short(dialogTemplate.height);
    writer.Word(0); // no menu resource
    writer.Word(0); // the standard dialog class
    writer.Text(dialogTemplate.caption);
    if (dialogTemplate.style.setFont) {
        writer.Word(static_cast<std::uint16_t>(dialogTemplate.font.pointSize));
        writer.Word(kNormalWeight);
        // Two byte fields share this word: italic is the low byte, the charset the high one. A
        // charset of 128 gives 0x8000, which lies in memory as 00 80.
        writer.Word(static_cast<std::uint16_t>((dialogTemplate.font.charset & 0xFF) << 8)); // italic 0, charset
        writer.Text(dialogTemplate.font.face);
    }

    for (const ControlTemplate& control : dialogTemplate.controls) {
        // The padding goes before an item, not after it, since the header's and the previous
        // item's texts may end on an odd word.
        writer.AlignToDoubleWord();
        const StyleBits bits = ControlStyleBits(control);
        writer.DoubleWord(0); // help id
        writer.DoubleWord(bits.extendedStyle);
        writer.DoubleWord(bits.style);
        writer.Short(control.rect.x);
        writer.Short(control.rect.y);
        writer.Short(control.rect.width);
        writer.Short(control.rect.height);
        // The extended item holds its id in 32 bits, so an id of -1 is written as 0xFFFFFFFF.
        writer.DoubleWord(static_cast<std::uint32_t>(control.id));
        WriteClassAndText(writer, control);
        writer.Word(0); // no creation data
    }
    return writer.words;
}

} // namespace tavrik::win32
