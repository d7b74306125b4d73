// A notification service for tests: it owns org.freedesktop.Notifications on
// the session bus, as a desktop's notification daemon does, and records each
// Notify call. Tests read the record and press a notification's action
// through its second object, /recorder (interface org.orbilane.Recorder):
//   Calls() -> a JSON array of {id, app, summary, body, actions, hints}
//   Closed() -> a JSON array of the ids programs asked to close
//   Invoke(id, action) emits ActionInvoked(id, action) and closes it.
// With "--markup" it says it reads markup in bodies, as most daemons do.
// It prints "pronto" once the name is its own and runs until killed.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <cstdio>

class Notifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QJsonArray calls;
    QJsonArray closed; // the ids a program asked to close
    uint lastId = 0;
    bool markup = false;

public slots:
    QStringList GetCapabilities()
    {
        QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
        if (markup)
            capabilities << QStringLiteral("body-markup");
        return capabilities;
    }

    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("Orbilane tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("notificationrecorder");
    }

    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replaces)
        Q_UNUSED(icon)
        Q_UNUSED(timeout)
        const uint id = ++lastId;
        QJsonObject hintTexts;
        for (auto it = hints.begin(); it != hints.end(); ++it)
            hintTexts.insert(it.key(), it.value().toString());
        calls.append(QJsonObject{{QStringLiteral("id"), int(id)},
                                 {QStringLiteral("app"), app},
                                 {QStringLiteral("summary"), summary},
                                 {QStringLiteral("body"), body},
                                 {QStringLiteral("actions"), QJsonArray::fromStringList(actions)},
                                 {QStringLiteral("hints"), hintTexts}});
        return id;
    }

    void CloseNotification(uint id)
    {
        closed.append(int(id));
        emit NotificationClosed(id, 3);
    }

signals:
    void ActionInvoked(uint id, const QString &action);
    void NotificationClosed(uint id, uint reason);
};

class Recorder : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.orbilane.Recorder")
public:
    explicit Recorder(Notifications *service) : m_service(service) {}

public slots:
    QString Calls() { return QString::fromUtf8(QJsonDocument(m_service->calls).toJson(QJsonDocument::Compact)); }
    QString Closed() { return QString::fromUtf8(QJsonDocument(m_service->closed).toJson(QJsonDocument::Compact)); }

    void Invoke(uint id, const QString &action)
    {
        emit m_service->ActionInvoked(id, action);
        emit m_service->NotificationClosed(id, 2);
    }

private:
    Notifications *m_service;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Notifications service;
    service.markup = app.arguments().contains(QStringLiteral("--markup"));
    Recorder recorder(&service);
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        || !bus.registerObject(QStringLiteral("/recorder"), &recorder, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "o serviço de notificações não pôde ser registrado: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("pronto\n");
    std::fflush(stdout);
    return app.exec();
}

#include "notificationrecorder_main.moc"
