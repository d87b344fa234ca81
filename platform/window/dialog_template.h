#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tavrik {

// A dialog described as data, the way resources describe it: both window backends build the
// real window from it. Every text is UTF-8.

// In dialog units: x and width in quarters of the dialog font's average character width,
// y and height in eighths of its character height.
struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class ControlKind {
    Edit,              // a single-line edit field
    PushButton,
    DefaultPushButton, // the button that Enter presses
    GroupBox,
    StaticText,
    StaticIcon,        // shows the icon resource `iconId`
    UpDown,            // a pair of arrows that steps a number shown in its buddy field
    ComboBox,          // a drop-down list; with `dropDownEdit` also an edit field on top
    ListBox,           // a list of one-line texts, at most one row selected
    ReportList,        // rows under column headers (`columns`); one row selected unless
                       // `multipleSelection`, a check box in each row with `checkBoxes`
    RadioButton,       // checked by a click; unchecks the other radio buttons of its group
    CheckBox,          // a click toggles it
};

enum class TextAlign { Left, Centre, Right };

// The styles that change what the user sees or can do; everything else is left to the backend.
struct ControlStyle {
    bool tabStop = false;
    bool group = false;          // starts a group of the keyboard navigation
    bool border = false;
    bool staticEdge = false;     // a thin sunken edge around the control
    TextAlign align = TextAlign::Left; // edit and static text
    // Edit fields.
    bool autoHScroll = false;    // text may grow past the visible width
    // Static texts.
    bool verticallyCentred = false;
    bool sunken = false;
    bool noPrefix = false;       // '&' is shown as it is, not as a mnemonic
    // Combo boxes.
    bool dropDownEdit = false;   // false: the user can only pick a row of the list
    bool verticalScroll = false; // combo boxes: the opened list scrolls; list boxes: a scroll bar
    // Combo boxes: the user's choice of a row is delivered as OnCommand(id). Edit fields: every
    // change the user makes to the text (each typed character, a paste, a cut, the arrows of
    // an up-down whose buddy it is) is delivered as OnCommand(id); the dialog's own SetControlText
    // and SetUpDownPos deliver nothing.
    bool notifyChange = false;
    // Report lists.
    bool checkBoxes = false;        // a check box in front of each row (OnListEvent ChecksChanged)
    bool multipleSelection = false; // Shift and Ctrl with clicks and keys, Ctrl+A: several rows
    bool sortHeader = false;        // a click on a column's header is delivered (HeaderClicked)
    // Up-down controls.
    bool setBuddyInt = false;    // the buddy field shows the position as a decimal number
    bool alignRight = false;     // placed just right of its buddy
    bool arrowKeys = false;      // Up and Down keys step it while the buddy has the focus
};

// A column of a report list: its header, its width in horizontal dialog units and where its
// texts sit.
struct ListColumnTemplate {
    std::string_view title;
    int width = 0;
    TextAlign align = TextAlign::Left;
};

// How a control follows the window when a resizable dialog grows: each edge moves by its share,
// in percent, of the growth in its direction. {} stays where it is; {.right = 100} grows with
// the width; {.left = 100, .right = 100} moves with the right edge; {.top = 30, .bottom = 100}
// takes what a control above it ending at 30 leaves of the height.
struct ControlAnchors {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct ControlTemplate {
    int id = -1; // -1 for controls nobody addresses
    ControlKind kind = ControlKind::StaticText;
    std::string_view text;
    DialogRect rect;             // for a combo box the height includes the opened list
    ControlStyle style;
    int iconId = 0;              // StaticIcon only
    std::span<const ListColumnTemplate> columns{}; // ReportList only, left to right
    ControlAnchors anchors{};    // resizable dialogs only
};

struct DialogFont {
    int pointSize = 9;
    std::string_view face;
    int charset = 1;             // 1: the system's default character set
};

struct DialogStyle {
    bool popup = false;
    bool visible = false;
    bool caption = false;        // a title bar
    bool systemMenu = false;     // the title bar's window menu and close box
    bool minimizeBox = false;
    bool modalFrame = false;     // a fixed-size dialog frame; never resizable
    // A sizing frame and a maximise box; never smaller than the template. The controls follow
    // the size by their anchors.
    bool resizable = false;
    bool setFont = false;        // the controls use the template's font
    // Extended styles.
    bool appWindow = false;      // shown in the task bar
    bool staticEdge = false;
    bool clientEdge = false;
    bool acceptFiles = false;    // files dropped on the window reach OnDropFiles
};

struct MenuItemTemplate {
    int commandId = 0;
    std::string_view text;
};

struct PopupMenuTemplate {
    std::string_view text;
    std::span<const MenuItemTemplate> items;
};

// A menu bar: pop-up menus from left to right.
struct MenuTemplate {
    int id = 0;
    std::span<const PopupMenuTemplate> popups;
};

struct DialogTemplate {
    int id = 0;
    int width = 0;               // dialog units
    int height = 0;
    std::string_view caption;
    DialogFont font;
    const MenuTemplate* menu = nullptr;
    DialogStyle style;
    std::span<const ControlTemplate> controls; // in tab order

    // The first control with this id, or null.
    const ControlTemplate* FindControl(int controlId) const
    {
        for (const ControlTemplate& control : controls)
            if (control.id == controlId) return &control;
        return nullptr;
    }

    // The controls of the keyboard group that holds `control` (an element of `controls`):
    // from the nearest control at or before it with the group style up to the next one with
    // that style. The radio buttons among them are one group of choices.
    std::span<const ControlTemplate> GroupOf(const ControlTemplate& control) const
    {
        std::size_t first = static_cast<std::size_t>(&control - controls.data());
        while (first > 0 && !controls[first].style.group) --first;
        std::size_t end = first + 1;
        while (end < controls.size() && !controls[end].style.group) ++end;
        return controls.subspan(first, end - first);
    }
};

} // namespace tavrik
