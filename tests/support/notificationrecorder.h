/*
 * Runs a helper executable from the test binary's folder and asks it over the session bus which
 * notifications were sent and closed, or has it invoke an action on one. The constructor blocks
 * until the helper announces it is ready, and stop() and the destructor kill it. Each query builds
 * its own D-Bus interface and parses the JSON array the helper returns as text.
 */
#pragma once

#include <QCoreApplication>
#include <QDBusInterface>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

// The tests' notification service (orbilane-test-notificationrecorder) run
// for one test, on the session bus the test runs inside.
class NotificationRecorder
{
public:
    explicit NotificationRecorder(const QStringList &arguments = {})
    {
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-test-notificationrecorder"),
                        arguments);
        // Waits up to ten seconds for the first output; if that output does not begin with the
        // ready word, the test program stops with the helper's error output.
        if (!m_process.waitForStarted() || !m_process.waitForReadyRead(10000)
            || !m_process.readAllStandardOutput().startsWith("pronto"))
            qFatal("the notification recorder did not start: %s", m_process.readAllStandardError().constData());
    }
    ~NotificationRecorder() { stop(); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

    QJsonArray calls() const
    {
        QDBusInterface recorder(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/recorder"),
                                QStringLiteral("org.orbilane.Recorder"));
        const QDBusReply<QString> reply = recorder.call(QStringLiteral("Calls"));
        // A failed call gives an empty string, which parses to an empty array.
        return QJsonDocument::fromJson(reply.value().toUtf8()).array();
    }

    QJsonArray closed() const
    {
        QDBusInterface recorder(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/recorder"),
                                QStringLiteral("org.orbilane.Recorder"));
        const QDBusReply<QString> reply = recorder.call(QStringLiteral("Closed"));
        return QJsonDocument::fromJson(reply.value().toUtf8()).array();
    }

    // The calls once `count` have come, or as they are after a few seconds.
    QJsonArray waitForCalls(int count) const
    {
        QJsonArray now;
        // Polls every 20 ms for about 5 s; e.g. with count 3 and only 2 calls arrived, those 2
        // come back after the wait.
        for (int waited = 0; waited < 5000; waited += 20) {
            now = calls();
            if (now.size() >= count)
                break;
            QTest::qWait(20);
        }
        return now;
    }

    void invoke(int id, const QString &action) const
    {
        QDBusInterface recorder(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/recorder"),
                                QStringLiteral("org.orbilane.Recorder"));
        recorder.call(QStringLiteral("Invoke"), uint(id), action);
    }

private:
    QProcess m_process;
};
