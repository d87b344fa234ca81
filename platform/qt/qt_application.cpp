#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStyle>
#include <QThreadPool>
#include <QTranslator>
#include <new>

#include "platform/qt/dialog_style.h"
#include "platform/qt/icon_resources.h"
#include "res/resource_ids.h"

namespace tavrik {

namespace {

// Every event passes here on its way to a widget. The dialogs' handlers catch what they raise
// themselves; what the backend allocates on the way to them (the paths of a drop, the texts of
// a control) may still run out of memory, which would otherwise leave Qt's event loop and end
// the program. Told in a message box instead, the window left as it was.
class CGuardedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            try {
                QMessageBox::warning(activeWindow(), applicationName(), QStringLiteral("メモリーが足りません"));
            } catch (const std::bad_alloc&) {
                // Not even the box could be made.
            }
            return false;
        }
    }
};

} // namespace

CQtApplication::CQtApplication(const char* programPath)
{
    argv[0] = const_cast<char*>(programPath);
    application = std::make_unique<CGuardedApplication>(argc, argv);
    // Qt fills large areas in pieces on its global thread pool and waits for them. A piece given
    // to a thread that cannot start (memory running short: every thread needs a stack of its
    // own) is lost, and the drawing waits for ever. The pool gets one thread, started here and
    // kept, so that no drawing ever needs a new one; the dialogs are small enough to be drawn
    // by one.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    pool->start([] {});
    pool->waitForDone();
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
