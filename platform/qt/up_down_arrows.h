#pragma once

#include <functional>

#include <QWidget>

class QToolButton;

namespace tavrik {

// The two arrows of an up-down control, one above the other. They take no focus; each press
// (repeated while held) reports +1 for the upper arrow and -1 for the lower one.
class CUpDownArrows : public QWidget {
public:
    explicit CUpDownArrows(QWidget* parent);

    std::function<void(int direction)> onStep;

    QToolButton* UpButton() const { return up; }
    QToolButton* DownButton() const { return down; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up;
    QToolButton* down;
};

} // namespace tavrik
