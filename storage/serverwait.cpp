#include "storage/serverwait.h"

#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/fbconnection.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

using namespace Firebird;

namespace serverwait {

namespace {

Prompt &prompt()
{
    static Prompt installed;
    return installed;
}

// Closes this side of the attachment: a call blocked on the server's answer returns with an error.
void cutConnection(IAttachment *attachment)
{
    CheckStatusWrapper status(fbclient::master()->getStatus());
    attachment->cancelOperation(&status, fb_cancel_abort);
    status.dispose();
}

QString gaveUpText(int seconds)
{
    return QStringLiteral("O servidor do banco de dados não respondeu em %1 segundos e a operação foi interrompida. "
                          "O que já estava gravado continua gravado; a alteração em andamento pode não ter sido "
                          "gravada. Tente de novo quando o servidor voltar a responder.")
        .arg(seconds);
}

} // namespace

void setPrompt(Prompt installed)
{
    prompt() = std::move(installed);
}

void run(FbConnection &connection, const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    IAttachment *attachment = connection.isOpen() ? connection.attachment() : nullptr;
    if (!connection.settings().onServer() || !attachment || !app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    attachment->addRef(); // kept for a cut, even if the statement drops the connection meanwhile

    QEventLoop loop;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });

    const int seconds = qMax(1, connection.settings().connectTimeoutSeconds);
    bool gaveUp = false;
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, &loop, [&] {
        if (done)
            return;
        const Prompt &ask = prompt();
        if (!ask || ask(seconds, [&done] { return done.load(); }) || done) {
            patience.start(seconds * 1000);
            return;
        }
        gaveUp = true;
        cutConnection(attachment);
    });
    patience.start(seconds * 1000);
    while (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    attachment->release();

    if (gaveUp) {
        connection.abandon(); // cut: the next statement connects again
        // The statement's own failure is the cut; what the person needs to know is why.
        if (failure)
            throw AppError(gaveUpText(seconds));
        return; // answered just as the person gave up: done after all
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace serverwait
