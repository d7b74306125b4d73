#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QDBusPendingCallWatcher;

// Notifications through the desktop's notification service (the freedesktop
// interface org.freedesktop.Notifications on the session bus). Each
// notification carries a tag of the caller's, handed back with the action
// the person chose on it. Where no service answers, nothing fails: the
// notifications are dropped and unavailable() is emitted once.
class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    using Actions = QList<QPair<QString, QString>>; // key and caption; "default" is a click on the notification

    explicit DesktopNotifier(QObject *parent = nullptr);
    DesktopNotifier(const QDBusConnection &bus, QObject *parent);

    // Sends it without waiting for the service. `summary` and `body` are
    // plain text (escaped where the service reads markup).
    void show(const QString &tag, const QString &summary, const QString &body, const Actions &actions);

    // The name the notifications carry and the desktop entry they belong to.
    static QString applicationName() { return QStringLiteral("Orbilane"); }

signals:
    void actionInvoked(const QString &tag, const QString &action);
    // Once per notifier, when the service does not answer (with the reason, in Portuguese).
    void unavailable(const QString &reason);

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    struct Pending
    {
        QString tag, summary, body;
        Actions actions;
    };
    void askCapabilities();
    void capabilitiesAnswered(QDBusPendingCallWatcher *call);
    void send(const Pending &notification);
    void fail(const QString &detail);

    QDBusConnection m_bus;
    enum class State { Unknown, Asking, Ready } m_state = State::Unknown;
    bool m_markup = false;
    bool m_toldUnavailable = false;
    QList<Pending> m_waiting;
    QHash<uint, QString> m_tags; // the service's id of each notification shown, and its tag
};
