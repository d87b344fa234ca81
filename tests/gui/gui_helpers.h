#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

class QColor;
class QDialog;
class QPoint;
class QRect;
class QWidget;

namespace tavrik::testing {

// The open dialog window built from template `templateId`, null if there is none.
QDialog* FindDialogWindow(int templateId);
// The widget of control `id` in a dialog window, null if there is none.
QWidget* ControlOf(QWidget* dialogWindow, int id);
// The client area of a dialog window (under its menu bar).
QWidget* ClientOf(QWidget* dialogWindow);

QString TextOf(QWidget* control);
// The texts of the push buttons in a window that show an icon.
QStringList ButtonsWithIcons(QWidget* window);

// Drags the files (as local file URLs) onto `target` at `pos` and drops them, as a file
// manager does; true if the target accepted the drag. Queued deliveries are then processed.
bool DropFiles(QWidget* target, const QPoint& pos, const std::vector<std::string>& paths);
// Drags plain text instead; true if accepted.
bool DropText(QWidget* target, const QPoint& pos, const QString& text);

// Runs the events that are ready, repeatedly, for a short while.
void ProcessEvents();
// Runs events until `done` holds, for at most `ms` milliseconds; whether it came to hold.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

// Whether a window manager frames `window` (on X; offscreen, or on a bare X server, nothing
// does). Only then does a window become active again by itself once a dialog over it closes.
bool FramedByWindowManager(QWidget* window);

// Saves what the window shows as build/screenshots/<name>.png; the path written.
std::string SaveScreenshot(QWidget* window, const std::string& name);
// Saves the window with a popup of it (an opened list) drawn where it lies on the screen.
std::string SaveScreenshotWithPopup(QWidget* window, QWidget* popup, const std::string& name);
// Under a window manager, saves the screen where the window lies, with the window manager's
// frame around it (and a popup of it, if given), as build/screenshots/<name>.png; the path
// written, empty when no window manager frames the window.
std::string SaveScreenWithFrame(QWidget* window, const std::string& name, QWidget* popup = nullptr);
// The screenshot names' suffix for the screen's scale: "1x", "2x".
std::string ScaleSuffix(QWidget* window);

// How many pixels of this colour `widget` shows within `area` (its own coordinates).
int CountPixels(QWidget* widget, const QRect& area, const QColor& colour);

} // namespace tavrik::testing

// Readable failures for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) *out << (i ? ", \"" : "\"") << texts[i].toStdString() << '"';
    *out << '}';
}
