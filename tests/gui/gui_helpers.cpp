/*
 * Finds the widgets of the program's dialog windows, plays drags on them, waits by running the
 * event loop, and saves pictures of what they show. Lookup rests on marks the widgets carry: an
 * object name for a dialog and its client area, a dynamic property for a control. Both kinds of
 * drag go through one routine that sends the events in Qt's order. Waiting runs handlers on the
 * caller's thread, so windows can change or close before a wait returns.
 */
#include "tests/gui/gui_helpers.h"

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>

namespace tavrik::testing {

QDialog* FindDialogWindow(int templateId)
{
    // Template 100, for example, is looked up as "dialog100".
    const QString name = QStringLiteral("dialog%1").arg(templateId);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->objectName() == name) return dialog;
    }
    return nullptr;
}

QWidget* ControlOf(QWidget* dialogWindow, int id)
{
    if (dialogWindow == nullptr) return nullptr;
    for (QWidget* child : dialogWindow->findChildren<QWidget*>()) {
        const QVariant childId = child->property("tavrikControlId");
        // The validity test matters for id 0: a widget without the property would convert to 0 and
        // be taken for that control.
        if (childId.isValid() && childId.toInt() == id) return child;
    }
    return nullptr;
}

QWidget* ClientOf(QWidget* dialogWindow)
{
    // Looks at direct children only, so a widget of the same name deeper inside a control is not
    // mistaken for the client area.
    return dialogWindow ? dialogWindow->findChild<QWidget*>(QStringLiteral("client"), Qt::FindDirectChildrenOnly)
                        : nullptr;
}

// Tries the known kinds in turn; any other widget, and null, gives an empty text.
QString TextOf(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    return {};
}

QStringList ButtonsWithIcons(QWidget* window)
{
    QStringList texts;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (!button->icon().isNull()) texts << button->text();
    return texts;
}

namespace {

// Sends what Qt would deliver for a real drag: enter, then move and drop, or leave if the enter
// was refused. The mime data belongs to the caller and outlives the events handled here.
bool Drop(QWidget* target, const QPoint& pos, QMimeData& mime)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return false;
    }
    QDragMoveEvent move(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(pos), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Lets work that the drop handler queued run before the caller looks at the result.
    ProcessEvents();
    return drop.isAccepted();
}

} // namespace

bool DropFiles(QWidget* target, const QPoint& pos, const std::vector<std::string>& paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    mime.setUrls(urls);
    // File managers offer the paths as text too.
    QStringList texts;
    for (const QUrl& url : urls) texts << url.toString();
    mime.setText(texts.join(u'\n'));
    return Drop(target, pos, mime);
}

bool DropText(QWidget* target, const QPoint& pos, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    return Drop(target, pos, mime);
}

// Keeps going for about 20 ms even when nothing is pending, so that events posted by other
// handlers get their turn too.
void ProcessEvents()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns at once, and one
    // met by the last batch of events still counts after the time is up.
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// On X without a window manager the two rectangles stay equal, so a false answer there costs the
// full second.
bool FramedByWindowManager(QWidget* window)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return false;
    // The frame's size arrives from the window manager a moment after the window is mapped.
    return WaitUntil([window] { return window->frameGeometry() != window->geometry(); }, 1000);
}

// Where the pictures of the window alone go. The run under a window manager takes the same
// pictures as the run on a bare X display beside it, at the same scale and on the same platform:
// it keeps them in a folder of its own (TAVRIK_SCREENSHOT_SUBDIR), so that neither reads back a
// file the other is writing. The pictures with the window manager's frame are that run's alone.
std::filesystem::path ScreenshotFolder()
{
    std::filesystem::path folder = TAVRIK_SCREENSHOT_DIR;
    // A variable that is set but empty counts as not set.
    if (const char* subfolder = std::getenv("TAVRIK_SCREENSHOT_SUBDIR"); subfolder != nullptr && *subfolder != '\0')
        folder /= subfolder;
    return folder;
}

std::string SaveScreenshot(QWidget* window, const std::string& name)
{
    const std::filesystem::path folder = ScreenshotFolder();
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    window->grab().save(QString::fromStdString(path));
    return path;
}

std::string SaveScreenshotWithPopup(QWidget* window, QWidget* popup, const std::string& name)
{
    const std::filesystem::path folder = ScreenshotFolder();
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    // The smallest rectangle around both. A window at (100,100) of 400x300 and a popup at
    // (150,350) of 200x150 give 400x400 from (100,100), with the popup drawn at (50,250).
    const QRect area = window->geometry().united(popup->geometry());
    const qreal ratio = window->devicePixelRatioF();
    // Allocated in device pixels, 800x800 for that example at ratio 2; with the ratio set, the
    // painter still works in logical coordinates.
    QPixmap canvas(area.size() * ratio);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::darkGray);
    QPainter painter(&canvas);
    painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    painter.drawPixmap(popup->geometry().topLeft() - area.topLeft(), popup->grab());
    // Painting must end before the pixmap is saved.
    painter.end();
    canvas.save(QString::fromStdString(path));
    return path;
}

std::string SaveScreenWithFrame(QWidget* window, const std::string& name, QWidget* popup)
{
    if (!FramedByWindowManager(window)) return {};
    // The window manager draws its frame on its own time.
    QTest::qWait(300);
    QRect area = window->frameGeometry();
    if (popup != nullptr) area = area.united(popup->geometry());
    // Leaves 8 pixels around the frame on each side, so 400x300 becomes 416x316.
    area = area.adjusted(-8, -8, 8, 8);
    const std::filesystem::path folder = TAVRIK_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(QString::fromStdString(path));
    return path;
}

std::string ScaleSuffix(QWidget* window)
{
    // Rounds to a whole number, so a ratio of 1.5 gives "2x".
    return std::to_string(qRound(window->devicePixelRatioF())) + "x";
}

// The area is in logical coordinates but the count is in device pixels: at ratio 2 an area of
// 10x10 can give up to 400. Only exact matches count, without alpha, so blended edge pixels are
// left out.
int CountPixels(QWidget* widget, const QRect& area, const QColor& colour)
{
    const QPixmap shown = widget->grab(area);
    const QImage image = shown.toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = colour.rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) ++count;
    return count;
}

} // namespace tavrik::testing
