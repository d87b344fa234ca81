#include "platform/qt/icon_resources.h"

#include "res/resource_ids.h"

namespace tavrik {

QIcon LoadIconResource(int iconId)
{
    // res/tavrik.png, compiled into the library under this path.
    if (iconId == IDR_MAINFRAME) return QIcon(QStringLiteral(":/tavrik/tavrik.png"));
    return {};
}

} // namespace tavrik
