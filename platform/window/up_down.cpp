/*
 * Step first lets Read take over the buddy's number, then moves through SetPos, whose clamp also
 * serves SetRange; the bounds may come in either order.
 */
#include "platform/window/up_down.h"

#include <algorithm>
#include <optional>

namespace tavrik {

namespace {

// More digits than any int range this control is given can hold.
constexpr std::size_t kMaxDigits = 9;

} // namespace

std::optional<int> CUpDownModel::WholeNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    // At most 999999999, so the sum below fits a 32-bit int; a lone '-' is refused as empty.
    if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

void CUpDownModel::SetRange(int newLower, int newUpper)
{
    lower = newLower;
    upper = newUpper;
    // Pulls the position into the new range: 80 becomes 50 under 0 to 50.
    SetPos(pos);
}

void CUpDownModel::SetPos(int newPos) { pos = std::clamp(newPos, std::min(lower, upper), std::max(lower, upper)); }

UpDownReading CUpDownModel::Read(std::string_view buddyText)
{
    std::optional<int> number = WholeNumber(buddyText);
    if (number && *number >= std::min(lower, upper) && *number <= std::max(lower, upper)) {
        pos = *number;
        return {pos, false};
    }
    return {pos, true};
}

int CUpDownModel::Step(std::string_view buddyText, int direction)
{
    // Unusable text leaves pos alone, so the step starts from the last position held.
    Read(buddyText);
    // With lower 10 and upper 0, up takes 5 to 4.
    SetPos(pos + (upper >= lower ? direction : -direction));
    return pos;
}

std::string CUpDownModel::FormatPos(int value) { return std::to_string(value); }

} // namespace tavrik
