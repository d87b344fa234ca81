#include "platform/qt/dialog_group_box.h"

#include <algorithm>

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace tavrik {

namespace {

// The title starts a character width in from the frame's left edge, with a little space on
// either side of it where the line is cut.
constexpr int kTitleGap = 2;

} // namespace

QRect CDialogGroupBox::TitleRect() const
{
    const QFontMetrics metrics = fontMetrics();
    const int indent = metrics.averageCharWidth();
    const int width = metrics.horizontalAdvance(title()) + 2 * kTitleGap;
    return {indent, 0, std::min(width, std::max(0, this->width() - 2 * indent)), metrics.height()};
}

void CDialogGroupBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect titleRect = TitleRect();
    const int lineY = title().isEmpty() ? 0 : titleRect.height() / 2;

    QRegion frameArea(rect());
    if (!title().isEmpty()) frameArea -= titleRect;
    painter.setClipRegion(frameArea);
    // Sunken with a light line inside the dark one: the etched look of a group frame.
    qDrawShadeRect(&painter, 0, lineY, width(), height() - lineY, palette(), true, 1, 0);
    painter.setClipping(false);

    if (!title().isEmpty())
        style()->drawItemText(&painter, titleRect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                              palette(), isEnabled(), title(), QPalette::WindowText);
}

} // namespace tavrik
