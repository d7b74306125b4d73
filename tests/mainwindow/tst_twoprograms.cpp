// Two copies of the program, two processes and two session folders on one
// database, reordering and changing the same tasks as fast as they can.
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"

#include "storage/fbquery.h"

#include <QProcess>
#include <QtTest>

#include <algorithm>

namespace {

QList<qint64> sortedOrders(TestDatabase &db)
{
    FbQuery q(db.connection());
    q.setSql(QStringLiteral("SELECT ORDEM FROM TAREFAS ORDER BY ORDEM"));
    q.open();
    QList<qint64> orders;
    for (const Row &r : q.rows())
        orders << r.first().toLongLong();
    return orders;
}

} // namespace

class TestTwoPrograms : public QObject
{
    Q_OBJECT
private slots:
    void dropsAndStateCommandsKeepEveryPlaceDistinct_data();
    void dropsAndStateCommandsKeepEveryPlaceDistinct();
};

void TestTwoPrograms::dropsAndStateCommandsKeepEveryPlaceDistinct_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("one database file") << false;
    QTest::newRow("a database on a server") << true;
}

// ORBILANE_STRESS_COMMANDS sets the commands per program (500 for the long
// form; the test command runs a short one).
void TestTwoPrograms::dropsAndStateCommandsKeepEveryPlaceDistinct()
{
    QFETCH(bool, onServer);
    TestServer server;
    if (onServer)
        QVERIFY2(server.start(), qPrintable(server.error()));
    std::unique_ptr<TestDatabase> made = onServer ? std::make_unique<TestDatabase>(server)
                                                  : std::make_unique<TestDatabase>();
    TestDatabase &db = *made;
    const int user = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    QCOMPARE(user, 1);
    // Places without gaps: each drop then only permutes the values of its
    // range, so that every value there was must still be held, by one task.
    for (int i = 0; i < 24; ++i)
        db.addTask({.userId = user, .subject = QStringLiteral("t%1").arg(i), .status = i % 5, .order = 10 + i});
    const QList<qint64> before = sortedOrders(db);

    const QByteArray commands = qEnvironmentVariableIsSet("ORBILANE_STRESS_COMMANDS")
                                    ? qgetenv("ORBILANE_STRESS_COMMANDS")
                                    : QByteArray("80");
    const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-test-mainclient");
    QString target = db.path();
    if (onServer) {
        QVERIFY(server.writeConfig(db.folder(), db.path().section(QLatin1Char('/'), -1)));
        target = db.folder() + QStringLiteral("/servidor.conf");
    }
    QProcess a, b;
    int seed = 1;
    for (QProcess *p : {&a, &b}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString session = db.folder() + QStringLiteral("/sessao%1").arg(seed);
        env.insert(QStringLiteral("HOME"), session);
        env.insert(QStringLiteral("XDG_DATA_HOME"), session + QStringLiteral("/dados"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), session + QStringLiteral("/run"));
        QDir().mkpath(session + QStringLiteral("/run"));
        QFile::setPermissions(session + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        p->setProcessEnvironment(env);
        p->start(client, {target, QString::fromLatin1(commands), QString::number(seed++)});
    }
    for (QProcess *p : {&a, &b}) {
        QVERIFY2(p->waitForFinished(300000), "a program hung");
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAllStandardError().constData());
        const QByteArray out = p->readAllStandardOutput().trimmed();
        QVERIFY2(out.startsWith("feito " + commands + " falhas "), out.constData());
        qInfo("%s", out.constData());
    }
    // Every task has a place of its own, and the places are those there were.
    const QList<qint64> after = sortedOrders(db);
    QCOMPARE(after, before);
}

QTEST_GUILESS_MAIN(TestTwoPrograms)
#include "tst_twoprograms.moc"
