#pragma once

#include <string>
#include <vector>

#include <QObject>

class QMimeData;

namespace tavrik {

class CQtDialogWindow;

// Watches a dialog window and its edit fields: drags of local files are accepted anywhere on
// the window (when the template accepts files) and delivered as paths; Up and Down in the
// buddy of an up-down control with arrow keys step that control.
class CWindowEventFilter : public QObject {
public:
    CWindowEventFilter(CQtDialogWindow& window, bool acceptFiles) : window(window), acceptFiles(acceptFiles) {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CQtDialogWindow& window;
    bool acceptFiles;
};

// The local paths of a drag, in order; empty unless it carries only local file URLs.
std::vector<std::string> DroppedFilePaths(const QMimeData* mime);

} // namespace tavrik
