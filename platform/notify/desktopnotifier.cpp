/*
 * Sends desktop notifications over D-Bus in two asynchronous steps. The first show() while the
 * state is Unknown queues the notification and asks the service for its capabilities. The answer
 * settles whether bodies are escaped for markup, and the queue is then flushed through send().
 * Each Notify reply links the service's id to the caller's tag, which ActionInvoked turns back
 * into actionInvoked() and NotificationClosed forgets. A failed call sets the state back to
 * Unknown so the next show() asks again, and it reports through fail(), which emits unavailable()
 * only once per notifier.
 */
#include "platform/notify/desktopnotifier.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Why the service did not answer, for the person.
QString reasonOf(const QDBusError &error)
{
    // NoReply, Timeout and TimedOut all count as silence; any other error is a refusal and carries
    // the service's own message.
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
        return QStringLiteral("nenhum serviço de notificações está em execução");
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return QStringLiteral("o serviço de notificações não respondeu");
    default:
        return QStringLiteral("o serviço de notificações recusou o pedido: ") + error.message();
    }
}

QDBusMessage callOf(const QString &method)
{
    // Every call goes to the same service name, object path and interface; only the method
    // differs.
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

} // namespace

DesktopNotifier::DesktopNotifier(QObject *parent) : DesktopNotifier(QDBusConnection::sessionBus(), parent) {}

DesktopNotifier::DesktopNotifier(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    // Without a connection no signals are subscribed; show() then reports the missing bus through
    // fail() instead of queuing.
    if (!m_bus.isConnected())
        return;
    // These subscriptions also receive other programs' notifications; the handlers keep to the ids
    // held in m_tags.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));
}

void DesktopNotifier::show(const QString &tag, const QString &summary, const QString &body, const Actions &actions)
{
    if (!m_bus.isConnected()) {
        fail(QStringLiteral("esta sessão não tem o barramento de mensagens D-Bus"));
        return;
    }
    const Pending notification{tag, summary, body, actions};
    if (m_state == State::Ready) {
        send(notification);
        return;
    }
    // What the service can show (markup, actions) is asked first; a service
    // that did not answer before may have started since.
    m_waiting.append(notification);
    // In Asking, the question is already out and this notification goes out with its answer; only
    // Unknown starts a new question.
    if (m_state == State::Unknown)
        askCapabilities();
}

void DesktopNotifier::askCapabilities()
{
    m_state = State::Asking;
    // Five-second timeout; the watcher is parented to the notifier and deleted once it has
    // answered.
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(callOf(QStringLiteral("GetCapabilities")), 5000), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &DesktopNotifier::capabilitiesAnswered);
}

void DesktopNotifier::capabilitiesAnswered(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    const QDBusPendingReply<QStringList> reply = *call;
    // On error the queued notifications are discarded rather than kept, and Unknown makes the next
    // show() ask again.
    if (reply.isError()) {
        m_state = State::Unknown;
        m_waiting.clear();
        fail(reasonOf(reply.error()));
        return;
    }
    m_state = State::Ready;
    // With body-markup, send() HTML-escapes each body so that characters such as < and & show
    // literally; the summary is never escaped.
    m_markup = reply.value().contains(QStringLiteral("body-markup"));
    for (const Pending &notification : std::exchange(m_waiting, {}))
        send(notification);
}

void DesktopNotifier::send(const Pending &notification)
{
    QStringList actions;
    // Notify takes actions as one flat list of key, caption pairs: {("default", "Open")} becomes
    // ["default", "Open"].
    for (const auto &[key, caption] : notification.actions)
        actions << key << caption;
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("orbilane")},
                            {QStringLiteral("category"), QStringLiteral("reminder")}};
    QDBusMessage message = callOf(QStringLiteral("Notify"));
    // Notify's arguments in order: application name, replaces id 0 (always a new notification),
    // icon, summary, body, actions, hints, and expire timeout -1 (the server's default).
    message << applicationName() << uint(0) << QStringLiteral("orbilane") << notification.summary
            << (m_markup ? notification.body.toHtmlEscaped() : notification.body) << actions << hints << int(-1);
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(message, 5000), this);
    const QString tag = notification.tag;
    // The tag is copied into the lambda because the Pending passed in by reference may be gone
    // when the reply arrives.
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, tag](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        const QDBusPendingReply<uint> reply = *answered;
        if (reply.isError()) {
            m_state = State::Unknown; // asked again with the next one
            fail(reasonOf(reply.error()));
            return;
        }
        // Ids stay in m_tags until the person acts on the notification or NotificationClosed
        // arrives.
        m_tags.insert(reply.value(), tag);
    });
}

void DesktopNotifier::fail(const QString &detail)
{
    // m_toldUnavailable is never reset, so later failures stay silent even when their reason
    // differs.
    if (m_toldUnavailable)
        return;
    m_toldUnavailable = true;
    emit unavailable(QStringLiteral("As notificações da área de trabalho não estão disponíveis: %1.").arg(detail));
}

void DesktopNotifier::onActionInvoked(uint id, const QString &action)
{
    const auto it = m_tags.constFind(id);
    if (it == m_tags.constEnd())
        return; // another program's
    const QString tag = *it;
    // Erasing the id first means a second action on the same notification is ignored.
    m_tags.erase(it);
    // Answered: gone from the screen, also where the service keeps it after an action.
    QDBusMessage close = callOf(QStringLiteral("CloseNotification"));
    close << id;
    // The reply to CloseNotification is not watched; a failure there is not reported.
    m_bus.asyncCall(close);
    emit actionInvoked(tag, action);
}

void DesktopNotifier::onClosed(uint id, uint)
{
    // An id that is not in m_tags, such as another program's, is simply not found.
    m_tags.remove(id);
}
