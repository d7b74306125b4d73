/*
 * Catches standard exceptions that escape event delivery or given work and shows their text in an
 * error box titled with the program's name. notify wraps each event delivery. runReportingLater
 * wraps any work and queues the box instead. currentErrorText turns the exception in flight into
 * text.
 */
#include "platform/ui/errorreportingapplication.h"

#include "platform/ui/messagebox.h"
#include "storage/apperror.h"

ErrorReportingApplication::ErrorReportingApplication(int &argc, char **argv) : QApplication(argc, argv) {}

namespace {

// The text of the error being handled; call from inside a catch block.
QString currentErrorText()
{
    try {
        throw;
    } catch (const AppError &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Memória insuficiente para concluir a operação.");
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
}

} // namespace

bool ErrorReportingApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &) {
        reportError(currentErrorText());
    }
    // An event whose handler threw counts as not handled.
    return false;
}

void ErrorReportingApplication::reportErrorLater(const QString &text)
{
    // Queued on qApp, so the box opens only when the event loop next runs, after the current call
    // chain has unwound.
    QMetaObject::invokeMethod(qApp, [text] { reportError(text); }, Qt::QueuedConnection);
}

void ErrorReportingApplication::runReportingLater(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &) {
        reportErrorLater(currentErrorText());
    }
}

void ErrorReportingApplication::reportError(const QString &text)
{
    MessageBox::error(QApplication::activeWindow(), QStringLiteral("Orbilane"), text);
}
