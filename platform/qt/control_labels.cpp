/*
 * Finds a control's label by geometry alone, in dialog units. LabelOf walks the template once,
 * keeps the best candidate of each of three kinds, and ranks the kinds only after the walk, so
 * template order decides only between equals. The result points into the template and must not
 * outlive it.
 */
#include "platform/qt/control_labels.h"

namespace tavrik {

namespace {

bool Contains(const DialogRect& outer, const DialogRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
           && inner.y + inner.height <= outer.y + outer.height;
}

// Strict comparisons: rects that only touch share no row, as with y 10, height 10 against y 20.
bool SharesARow(const DialogRect& a, const DialogRect& b) { return a.y < b.y + b.height && b.y < a.y + a.height; }

bool SharesAColumn(const DialogRect& a, const DialogRect& b) { return a.x < b.x + b.width && b.x < a.x + a.width; }

// A label ends at most this many dialog units above the control it names.
constexpr int kMaxGapBelowLabel = 4;

int Area(const DialogRect& rect) { return rect.width * rect.height; }

} // namespace

const ControlTemplate* LabelOf(const DialogTemplate& dialogTemplate, const ControlTemplate& control)
{
    const ControlTemplate* group = nullptr;
    const ControlTemplate* left = nullptr;
    const ControlTemplate* above = nullptr;
    for (const ControlTemplate& other : dialogTemplate.controls) {
        // Compared by address, so `control` must be the template's own element; a copy would not
        // be skipped.
        if (&other == &control || other.text.empty()) continue;
        if (other.kind == ControlKind::GroupBox && Contains(other.rect, control.rect)) {
            if (group == nullptr || Area(other.rect) < Area(group->rect)) group = &other;
        } else if (other.kind == ControlKind::StaticText && SharesARow(other.rect, control.rect)
                   && other.rect.x + other.rect.width <= control.rect.x) {
            if (left == nullptr || other.rect.x > left->rect.x) left = &other;
        } else if (other.kind == ControlKind::StaticText && SharesAColumn(other.rect, control.rect)
                   && other.rect.y + other.rect.height <= control.rect.y
                   && other.rect.y + other.rect.height >= control.rect.y - kMaxGapBelowLabel) {
            // For a control at y 30, only texts ending at 26 to 30 get here; the lowest top edge
            // wins.
            if (above == nullptr || other.rect.y > above->rect.y) above = &other;
        }
    }
    if (group != nullptr) return group;
    return left != nullptr ? left : above;
}

} // namespace tavrik
