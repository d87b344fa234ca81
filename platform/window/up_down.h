#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrik {

// What an up-down control reports as its position.
struct UpDownReading {
    int position = 0;
    bool error = false; // the buddy did not hold a number within the range
};

// The state and rules of an up-down control with a buddy field that shows its position as a
// decimal number. Both window backends keep one per up-down control, so that stepping and
// reading behave alike everywhere.
class CUpDownModel {
public:
    // The arrow "up" moves towards `upper`, which may be the smaller of the two.
    void SetRange(int lower, int upper);

    // Kept within the range.
    void SetPos(int pos);
    int Pos() const { return pos; }

    // The buddy's number when it is a whole number within the range (that number becomes the
    // position); otherwise the last position held, with the error flag set.
    UpDownReading Read(std::string_view buddyText);

    // One press of an arrow (+1 up, -1 down) from the buddy's position as Read gives it; stops
    // at the ends of the range. Returns the new position; the buddy then shows FormatPos of it.
    int Step(std::string_view buddyText, int direction);

    static std::string FormatPos(int pos);
    // An optional '-' and at most nine decimal digits, with spaces around allowed; nothing else.
    static std::optional<int> WholeNumber(std::string_view text);

    int buddyId = 0; // the field that shows the number, 0 while none is set

private:
    int lower = 0;
    int upper = 100;
    int pos = 0;
};

} // namespace tavrik
