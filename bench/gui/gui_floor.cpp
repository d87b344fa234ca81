// The floor of the start-up measurement: a bare Qt 6 dialog written by hand with the widgets
// of the converter's window (menu bar, three edit fields, four buttons, two group boxes, two
// labels, two arrow buttons, a drop-down list of 17 rows), its font and icon, and no layer.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "bench/gui/shown_probe.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The filter goes on the application object, so this has to follow the QApplication and
    // precede the first paint.
    tavrik::bench::ExitWhenADialogIsShown();

    // CustomizeWindowHint turns off the default decorations, so the title bar has just the parts
    // named here and no maximize button.
    QDialog dialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    dialog.setWindowTitle(QStringLiteral("tavrik"));
    dialog.setWindowIcon(QIcon(QStringLiteral(":/tavrik/tavrik.png")));
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSize(9);
    // Set before the widgets are made: they inherit the font, and the size hints below are
    // measured with it.
    dialog.setFont(font);

    auto* menuBar = new QMenuBar(&dialog);
    // Keeps the bar inside the dialog on desktops with a global menu; the layout below counts on
    // its height.
    menuBar->setNativeMenuBar(false);
    menuBar->addMenu(QStringLiteral("ヘルプ"))->addAction(QStringLiteral("バーション"));
    // The height depends on font and style, so it is asked for; a bar of 22 pixels puts the client
    // area at 22 and makes the window 305 high.
    const int menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, 471, menuHeight);
    // Holds the controls, so their coordinates count from below the menu bar.
    auto* client = new QWidget(&dialog);
    client->setGeometry(0, menuHeight, 471, 283);

    const auto place = [](QWidget* widget, int x, int y, int w, int h) { widget->setGeometry(x, y, w, h); };
    place(new QLineEdit(client), 33, 36, 270, 31);
    place(new QLineEdit(client), 33, 114, 270, 31);
    auto* convert = new QPushButton(QStringLiteral("変換"), client);
    convert->setDefault(true);
    place(convert, 247, 254, 87, 23);
    place(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), client), 371, 254, 87, 23);
    place(new QPushButton(QStringLiteral("参照"), client), 369, 41, 88, 23);
    place(new QPushButton(QStringLiteral("参照"), client), 369, 122, 88, 23);
    place(new QGroupBox(QStringLiteral("入力　ファイル名（.mem）"), client), 12, 11, 319, 69);
    place(new QGroupBox(QStringLiteral("出力　ファイル名（.pnt）"), client), 12, 93, 319, 68);
    auto* number = new QLineEdit(QStringLiteral("1"), client);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(number, 93, 174, 28, 28);
    // The arrows stand flush against the number field: its right edge is 93 + 28 = 121, and two
    // heights of 14 fill its 28.
    auto* up = new QToolButton(client);
    up->setArrowType(Qt::UpArrow);
    place(up, 121, 174, 16, 14);
    auto* down = new QToolButton(client);
    down->setArrowType(Qt::DownArrow);
    place(down, 121, 188, 16, 14);
    auto* voice = new QComboBox(client);
    for (int row = 0; row < 17; ++row) voice->addItem(QStringLiteral("音声 %1").arg(row));
    voice->setCurrentIndex(1);
    place(voice, 93, 218, 168, voice->sizeHint().height());
    // The first element names std::pair because the list's type is deduced from it; the second can
    // then be plain braces.
    for (const auto& [text, y] : {std::pair{QStringLiteral("音声案内"), 216}, {QStringLiteral("アイコン"), 176}}) {
        auto* label = new QLabel(text, client);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        place(label, 12, y, 68, 26);
    }

    dialog.setFixedSize(471, menuHeight + 283);
    // Painting happens inside this loop, and the probe ends the process from there once the dialog
    // is shown.
    return dialog.exec();
}
