/*
 * Splits its area between two tool buttons and turns their clicks into onStep calls, keeping no
 * value of its own.
 */
#include "platform/qt/up_down_arrows.h"

#include <QToolButton>

namespace tavrik {

namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    return button;
}

} // namespace

CUpDownArrows::CUpDownArrows(QWidget* parent)
    : QWidget(parent), up(MakeArrow(this, Qt::UpArrow)), down(MakeArrow(this, Qt::DownArrow))
{
    setFocusPolicy(Qt::NoFocus);
    // onStep is looked up at each click, so it may be set after construction.
    QObject::connect(up, &QToolButton::clicked, this, [this] { if (onStep) onStep(+1); });
    QObject::connect(down, &QToolButton::clicked, this, [this] { if (onStep) onStep(-1); });
}

void CUpDownArrows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The odd pixel goes to the upper button: a height of 21 gives 11 and 10.
    const int upperHeight = (height() + 1) / 2;
    up->setGeometry(0, 0, width(), upperHeight);
    down->setGeometry(0, upperHeight, width(), height() - upperHeight);
}

} // namespace tavrik
