#include "storage/serverwait.h"

#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/fbconnection.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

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

// Waits in progress on the program's thread, and what must run after them.
int g_depth = 0;
QList<QPair<QPointer<QObject>, std::function<void()>>> g_afterWaits;

void runWhatWaited()
{
    const auto tasks = std::exchange(g_afterWaits, {});
    for (const auto &[context, task] : tasks) {
        // From the event loop, after the command that waited; a wait that
        // begins meanwhile defers it again.
        if (context)
            QMetaObject::invokeMethod(
                context.data(), [context = context.data(), task] { whenNotWaiting(context, task); },
                Qt::QueuedConnection);
    }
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
    ++g_depth;
    while (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (--g_depth == 0 && !g_afterWaits.isEmpty())
        runWhatWaited();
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

bool waiting()
{
    return g_depth > 0;
}

void whenNotWaiting(QObject *context, std::function<void()> task)
{
    if (g_depth == 0)
        task();
    else
        g_afterWaits.append({QPointer<QObject>(context), std::move(task)});
}

} // namespace serverwait
