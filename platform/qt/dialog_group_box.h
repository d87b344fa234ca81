#pragma once

#include <QGroupBox>

namespace tavrik {

// A dialog's group box: an etched frame whose top line runs through the middle of the title,
// the title cut out of it near the left end. Nothing is shaded, and the frame takes no room
// of its own: the controls the template places inside lie below its top line.
class CDialogGroupBox : public QGroupBox {
public:
    CDialogGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

    // Where the title is drawn, in the box's coordinates.
    QRect TitleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavrik
