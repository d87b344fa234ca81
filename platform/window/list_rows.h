#pragma once

#include <string>
#include <vector>

namespace tavrik {

// What report lists show and tell, for IWindow and IWindowEvents.

// One row of a list: a text per column (a list box shows the first), its check box, and what
// hovering it shows. Without a tooltip of its own, a cell whose text is cut shows it whole.
struct ListRow {
    std::vector<std::string> texts;
    bool checked = false;  // lists with check boxes
    std::string tooltip;
    bool operator==(const ListRow&) const = default;
};

enum class SortOrder { None, Ascending, Descending };

// What the user did to a report list.
enum class ListEventKind {
    ChecksChanged,    // the user toggled the check boxes of `rows`: a click on one, or Space,
                      // which gives every selected row the opposite of the focused row's check
    SelectionChanged, // the user changed which rows are selected (clicks, arrows, Ctrl+A)
    EditRow,          // F2 on the focused row, or a double-click on `row`
    HeaderClicked,    // a click on the header of `column` (lists with sortHeader)
};

struct ListEvent {
    ListEventKind kind = ListEventKind::SelectionChanged;
    int row = -1;          // EditRow
    int column = -1;       // HeaderClicked
    std::vector<int> rows; // ChecksChanged, ascending
    bool operator==(const ListEvent&) const = default;
};

// The keys of list commands: a letter or digit as its upper-case character ('A'..'Z',
// '0'..'9'), or one of these (the virtual-key codes of Windows).
inline constexpr int kKeyDelete = 0x2E;
inline constexpr int kKeyF1 = 0x70; // F1..F12 are kKeyF1 + 0..11

struct AcceleratorKey {
    int code = 0; // 0: no key
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool operator==(const AcceleratorKey&) const = default;
};

// "Ctrl+Shift+N", "Del", "F5": the key as a menu shows it beside its item.
std::string KeyText(const AcceleratorKey& key);

// A command of a report list, delivered as OnCommand(commandId): an item of the menu the row
// under the pointer or the focused row opens (right click, the context-menu key, Shift+F10),
// when it has a text, and the key that gives it while the list has the focus, when it has one.
struct ListCommand {
    int commandId = 0;
    std::string text; // empty: by its key only
    AcceleratorKey key;
    bool operator==(const ListCommand&) const = default;
};

} // namespace tavrik
