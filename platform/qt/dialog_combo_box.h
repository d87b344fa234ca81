#pragma once

#include <QComboBox>

namespace tavrik {

// A dialog's drop-down list: it opens below the box with as many rows as fit into the height
// the template leaves it under the box, and a scroll bar for the rest.
class CDialogComboBox : public QComboBox {
public:
    explicit CDialogComboBox(QWidget* parent) : QComboBox(parent) {}

    // The pixels the opened list may take under the box.
    void SetListHeight(int height) { listHeight = height; }

    void showPopup() override;

private:
    int listHeight = 0;
};

} // namespace tavrik
