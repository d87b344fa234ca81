#include "platform/qt/control_labels.h"

namespace tavrik {

namespace {

bool Contains(const DialogRect& outer, const DialogRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
           && inner.y + inner.height <= outer.y + outer.height;
}

bool SharesARow(const DialogRect& a, const DialogRect& b) { return a.y < b.y + b.height && b.y < a.y + a.height; }

int Area(const DialogRect& rect) { return rect.width * rect.height; }

} // namespace

const ControlTemplate* LabelOf(const DialogTemplate& dialogTemplate, const ControlTemplate& control)
{
    const ControlTemplate* group = nullptr;
    const ControlTemplate* left = nullptr;
    for (const ControlTemplate& other : dialogTemplate.controls) {
        if (&other == &control || other.text.empty()) continue;
        if (other.kind == ControlKind::GroupBox && Contains(other.rect, control.rect)) {
            if (group == nullptr || Area(other.rect) < Area(group->rect)) group = &other;
        } else if (other.kind == ControlKind::StaticText && SharesARow(other.rect, control.rect)
                   && other.rect.x + other.rect.width <= control.rect.x) {
            if (left == nullptr || other.rect.x > left->rect.x) left = &other;
        }
    }
    return group != nullptr ? group : left;
}

} // namespace tavrik
