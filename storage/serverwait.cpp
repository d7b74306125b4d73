#include "storage/serverwait.h"

#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/fbconnection.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <optional>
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

// The window that input may reach during a wait (InputDuringWaits), and how
// the innermost wait in progress is cancelled.
QPointer<QObject> g_inputWindow;
std::function<void()> g_cancelWait;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Keeps input from every object outside the input window while a wait runs.
// The platform's windows pass it on to their widgets, which are judged then.
class InputGate : public QObject
{
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (!isInput(event->type()) || (receiver->isWindowType() && event->type() != QEvent::Shortcut))
            return false;
        for (const QObject *o = receiver; o; o = o->parent()) {
            if (o == g_inputWindow)
                return false;
        }
        return true;
    }
};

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
    QElapsedTimer clock;
    clock.start();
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
    const auto waitedSeconds = [&clock] { return int((clock.elapsed() + 500) / 1000); };
    bool gaveUp = false;
    bool cancelled = false;
    // Input reaches the input window, if any, and nothing else; without one it waits for the end.
    std::optional<InputGate> gate;
    if (g_inputWindow)
        gate.emplace();
    const auto closeGate = [&] {
        if (gate)
            app->removeEventFilter(&*gate);
    };
    const auto openGate = [&] {
        if (gate)
            app->installEventFilter(&*gate);
    };
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, &loop, [&] {
        if (done || cancelled)
            return;
        const Prompt &ask = prompt();
        closeGate(); // the question takes the person's answer
        const bool waitOn = !ask || ask(waitedSeconds(), [&done] { return done.load(); }) || done || cancelled;
        openGate();
        if (waitOn) {
            patience.start(seconds * 1000);
            return;
        }
        gaveUp = true;
        cutConnection(attachment);
    });
    patience.start(seconds * 1000);
    std::function<void()> outerCancel = std::exchange(g_cancelWait, [&] {
        if (!done && !gaveUp && !std::exchange(cancelled, true))
            cutConnection(attachment);
    });
    openGate();
    ++g_depth;
    while (!done)
        loop.exec(gate ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    worker.join();
    closeGate();
    g_cancelWait = std::move(outerCancel);
    if (--g_depth == 0 && !g_afterWaits.isEmpty())
        runWhatWaited();
    attachment->release();

    if (gaveUp || cancelled) {
        connection.abandon(); // cut: the next statement connects again
        // The statement's own failure is the cut; what the person needs to know is why.
        if (failure && cancelled)
            throw Cancelled(QStringLiteral("A operação foi cancelada; o que ela gravaria não foi gravado."));
        if (failure)
            throw AppError(gaveUpText(waitedSeconds()));
        return; // answered just as the person gave up: done after all
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool waiting()
{
    return g_depth > 0;
}

void cancel()
{
    if (g_cancelWait)
        g_cancelWait();
}

InputDuringWaits::InputDuringWaits(QObject *window)
{
    g_inputWindow = window;
}

InputDuringWaits::~InputDuringWaits()
{
    g_inputWindow = nullptr;
}

void whenNotWaiting(QObject *context, std::function<void()> task)
{
    if (g_depth == 0)
        task();
    else
        g_afterWaits.append({QPointer<QObject>(context), std::move(task)});
}

} // namespace serverwait
