/*
 * Sets up the process-wide Qt state in its constructor; the QApplication comes first because the
 * style, translator and icon calls build on it.
 */
#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QTranslator>

#include "platform/qt/dialog_style.h"
#include "platform/qt/icon_resources.h"
#include "res/resource_ids.h"

namespace tavrik {

CQtApplication::CQtApplication(const char* programPath)
{
    // QApplication keeps references to argc and argv, hence the members; the string at
    // `programPath` must live as long.
    argv[0] = const_cast<char*>(programPath);
    application = std::make_unique<QApplication>(argc, argv);
    QApplication::setStyle(new CDialogStyle(QApplication::style()->name()));
    // Qt's own texts, dates and file types in Japanese whatever the user's locale.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator.get());
    QApplication::setWindowIcon(LoadIconResource(IDR_MAINFRAME));
    QGuiApplication::setDesktopFileName(QStringLiteral("tavrik"));
}

// Defaulted here, where the types held by unique_ptr are complete.
CQtApplication::~CQtApplication() = default;

} // namespace tavrik
