/*
 * Checks that DesktopNotifier sends each notification to the desktop notifications service on the
 * session bus and reports back what that service does. In most tests a NotificationRecorder stands
 * in as the service, and its recorded calls are read back as JSON objects and compared field by
 * field with what show() was given. Signal spies on unavailable and actionInvoked capture what the
 * notifier reports. An action is only sent after the service's replies, which carry the ids, have
 * had time to reach the notifier. The last two tests cover a bus with no service and a connection
 * that never reached a bus.
 */
#include "platform/notify/desktopnotifier.h"

#include "../support/notificationrecorder.h"

#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>

// Runs inside a session bus of its own (dbus-run-session), with the tests'
// notification service started per test.
class TestDesktopNotifier : public QObject
{
    Q_OBJECT
private slots:
    void notificationCarriesTextActionsAndDesktopEntry()
    {
        NotificationRecorder recorder;
        DesktopNotifier notifier;
        QSignalSpy unavailable(&notifier, &DesktopNotifier::unavailable);
        // The first argument is the tag that actionInvoked later returns. Each action is a key and
        // label pair, sent flattened in order (key, label, key, label), as the comparison of
        // "actions" below expects.
        notifier.show(QStringLiteral("tarefa-7"), QStringLiteral("Tarefa vencida"),
                      QStringLiteral("Relatório <b>mensal</b> & anexos\nCaderno: Trabalho"),
                      {{QStringLiteral("default"), QStringLiteral("Abrir")},
                       {QStringLiteral("adiar"), QStringLiteral("Adiar 1 hora")}});
        // The size check makes sure that a single show() produced exactly one recorded call.
        const QJsonArray calls = recorder.waitForCalls(1);
        QCOMPARE(calls.size(), 1);
        const QJsonObject call = calls.first().toObject();
        // The application name and the desktop-entry hint are fixed values. They do not depend on
        // the tag or the text.
        QCOMPARE(call.value(QStringLiteral("app")).toString(), QStringLiteral("Orbilane"));
        QCOMPARE(call.value(QStringLiteral("summary")).toString(), QStringLiteral("Tarefa vencida"));
        // The recorder reads no markup: the text goes as it was typed.
        QCOMPARE(call.value(QStringLiteral("body")).toString(),
                 QStringLiteral("Relatório <b>mensal</b> & anexos\nCaderno: Trabalho"));
        QCOMPARE(call.value(QStringLiteral("actions")).toArray(),
                 QJsonArray({"default", "Abrir", "adiar", "Adiar 1 hora"}));
        QCOMPARE(call.value(QStringLiteral("hints")).toObject().value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("orbilane"));
        // A service was present, so the notifier must not report itself unavailable.
        QCOMPARE(unavailable.count(), 0);
    }

    void textIsEscapedWhereTheServiceReadsMarkup()
    {
        // With "--markup" the recorder acts as a service that reads markup. The body is then
        // expected with <, > and & escaped as entities, while the summary is sent unchanged.
        NotificationRecorder recorder({QStringLiteral("--markup")});
        DesktopNotifier notifier;
        notifier.show(QStringLiteral("t"), QStringLiteral("<i>Assunto</i>"), QStringLiteral("<b>x</b> & y"), {});
        const QJsonArray calls = recorder.waitForCalls(1);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().toObject().value(QStringLiteral("body")).toString(),
                 QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; y"));
        // The summary is plain text for every service.
        QCOMPARE(calls.first().toObject().value(QStringLiteral("summary")).toString(), QStringLiteral("<i>Assunto</i>"));
    }

    void actionComesBackWithItsTagOnly()
    {
        NotificationRecorder recorder;
        DesktopNotifier notifier;
        // The spy on this second notifier checks that an action for an id it never sent does not
        // reach it.
        DesktopNotifier other; // another program's notifier on the same bus
        QSignalSpy actions(&notifier, &DesktopNotifier::actionInvoked);
        QSignalSpy otherActions(&other, &DesktopNotifier::actionInvoked);
        notifier.show(QStringLiteral("a"), QStringLiteral("A"), QString(), {{QStringLiteral("default"), QStringLiteral("Abrir")}});
        notifier.show(QStringLiteral("b"), QStringLiteral("B"), QString(), {{QStringLiteral("default"), QStringLiteral("Abrir")}});
        const QJsonArray calls = recorder.waitForCalls(2);
        QCOMPARE(calls.size(), 2);
        // Its id as the service gave it, whatever the order of the replies.
        QTest::qWait(200); // the service's replies, with the ids, reach the notifier
        // calls.at(1) is the second show(), the one tagged "b". Its id is the one the service
        // handed out.
        const int idOfB = calls.at(1).toObject().value(QStringLiteral("id")).toInt();
        // "adiar" was not among B's actions. The key is still passed on as given, so actionInvoked
        // carries ("b", "adiar").
        recorder.invoke(idOfB, QStringLiteral("adiar"));
        QTRY_COMPARE(actions.count(), 1);
        QCOMPARE(actions.first().at(0).toString(), QStringLiteral("b"));
        QCOMPARE(actions.first().at(1).toString(), QStringLiteral("adiar"));
        // Answered, it is closed, also on a service that would keep it on the screen.
        QTRY_COMPARE(recorder.closed(), QJsonArray({idOfB}));
        QTest::qWait(100);
        QCOMPARE(otherActions.count(), 0);
        // Closed by the service: a late action of it is not taken.
        recorder.invoke(idOfB, QStringLiteral("default"));
        QTest::qWait(100);
        QCOMPARE(actions.count(), 1);
    }

    void withoutAServiceNothingFailsAndItIsSaidOnce()
    {
        // Precondition: no recorder has been started yet, so nothing owns the notifications name
        // on this bus.
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.Notifications")));
        DesktopNotifier notifier;
        QSignalSpy unavailable(&notifier, &DesktopNotifier::unavailable);
        notifier.show(QStringLiteral("a"), QStringLiteral("A"), QString(), {});
        QTRY_COMPARE(unavailable.count(), 1);
        QCOMPARE(unavailable.first().at(0).toString(),
                 QStringLiteral("As notificações da área de trabalho não estão disponíveis: nenhum serviço de "
                                "notificações está em execução."));
        // The second failure within 300 ms must not repeat the message.
        notifier.show(QStringLiteral("b"), QStringLiteral("B"), QString(), {});
        QTest::qWait(300);
        QCOMPARE(unavailable.count(), 1);

        // A service started later is used.
        NotificationRecorder recorder;
        // The same notifier, once a service exists, sends to it instead of staying unavailable.
        notifier.show(QStringLiteral("c"), QStringLiteral("C"), QString(), {});
        const QJsonArray calls = recorder.waitForCalls(1);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().toObject().value(QStringLiteral("summary")).toString(), QStringLiteral("C"));
    }

    void withoutASessionBusNothingFails()
    {
        // A connection under a name that was never opened. It reaches no bus at all.
        DesktopNotifier notifier(QDBusConnection(QStringLiteral("nenhum")), nullptr);
        QSignalSpy unavailable(&notifier, &DesktopNotifier::unavailable);
        notifier.show(QStringLiteral("a"), QStringLiteral("A"), QString(), {});
        // This is checked right after show() without QTRY, so the signal is expected before show()
        // returns.
        QCOMPARE(unavailable.count(), 1);
    }
};

// No widgets are used, so a QCoreApplication-based main is enough.
QTEST_GUILESS_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier.moc"
