#pragma once

#include <QApplication>

#include <functional>

// The program's one global error handler: an error that escapes an event
// handler is shown in a message box with its text, and the program goes on.
class ErrorReportingApplication : public QApplication
{
public:
    ErrorReportingApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows an error that was caught outside the event loop (at start-up).
    static void reportError(const QString &text);
    // Shows it once control is back in the event loop: for errors met in the
    // middle of Qt's own work (a selection or focus change of a view), where
    // a modal box, or an exception unwinding through Qt, would leave the view
    // half updated.
    static void reportErrorLater(const QString &text);
    // Runs work; an error it raises is reported later, never passed on.
    static void runReportingLater(const std::function<void()> &work);
};
