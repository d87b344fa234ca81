#include "platform/qt/dialog_combo_box.h"

#include <algorithm>

#include <QAbstractItemView>

namespace tavrik {

void CDialogComboBox::showPopup()
{
    // The rows' height is known only once there are rows to measure.
    if (count() > 0) {
        const int rowHeight = view()->sizeHintForRow(0);
        const int frame = 2 * view()->frameWidth();
        if (rowHeight > 0) setMaxVisibleItems(std::max(1, (listHeight - frame) / rowHeight));
    }
    QComboBox::showPopup();
}

} // namespace tavrik
