/*
 * Ends the process on SIGTERM, SIGINT or SIGHUP by way of a socket pair: the handler only writes
 * one byte into it, and a QSocketNotifier on the other end runs `beforeEnding` and exits in the
 * event loop.
 */
#include "startup/terminationsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1); // async-signal-safe
}

} // namespace

void quitOnTerminationSignals(QCoreApplication &app, std::function<void()> beforeEnding)
{
    // A second call does nothing, so the first call's handlers and `beforeEnding` stay; if the
    // socket pair cannot be made, no handler is installed.
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [beforeEnding] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[1], &byte, 1);
        if (beforeEnding)
            beforeEnding();
        ::_exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

