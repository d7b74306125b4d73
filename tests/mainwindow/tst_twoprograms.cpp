// Two copies of the program, two processes and two session folders on one
// database, reordering, changing, editing, deleting, restoring and taking
// back the same tasks as fast as they can; the database is checked after.
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"

#include "storage/attachments.h"
#include "storage/fbquery.h"
#include "tests/support/files.h"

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
    // They are the IDs' own values in reverse, all below the ID (and place)
    // of a task added later, as in any database the program made.
    for (int i = 0; i < 24; ++i)
        db.addTask({.userId = user, .subject = QStringLiteral("t%1").arg(i), .status = i % 5, .order = 24 - i});
    for (int i = 1; i <= 24; i += 6)
        attachments::store(db.connection(), i, writeFile(db.folder() + QStringLiteral("/a%1.txt").arg(i), "anexo"), {});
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
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 (QByteArray("exit ") + QByteArray::number(int(p->exitStatus())) + " code " + QByteArray::number(p->exitCode()) + ": " + p->readAllStandardError().right(2000)).constData());
        const QByteArray out = p->readAllStandardOutput().trimmed();
        QVERIFY2(out.startsWith("feito " + commands + " falhas "), out.constData());
        qInfo("%s", out.constData());
    }
    // Every task has a place of its own, and while no task was added (an edit
    // saved as a new one, whose place is its ID) the places are those there were.
    const QList<qint64> after = sortedOrders(db);
    if (after.size() == before.size())
        QCOMPARE(after, before);
    const auto count = [&db](const char *sql) { return db.scalar(QString::fromLatin1(sql)).toInt(); };
    QCOMPARE(count("SELECT COUNT(DISTINCT ORDEM) - COUNT(*) FROM TAREFAS"), 0);
    // Nothing was deleted for good: every attachment is there, and each has its task.
    QCOMPARE(count("SELECT COUNT(*) FROM ANEXOS"), 4);
    QCOMPARE(count("SELECT COUNT(*) FROM ANEXOS A WHERE NOT EXISTS (SELECT 1 FROM TAREFAS T WHERE T.ID = A.ID_TAREFA)"), 0);
    // A task is in the trash exactly when it belongs to nobody in TAREFAS.
    QCOMPARE(count("SELECT COUNT(*) FROM TAREFAS T WHERE T.USUARIO_ID IS NULL AND NOT EXISTS "
                   "(SELECT 1 FROM LIXEIRA L WHERE L.TAREFA_ID = T.ID)"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM LIXEIRA L JOIN TAREFAS T ON T.ID = L.TAREFA_ID WHERE T.USUARIO_ID IS NOT NULL "
                   "OR T.CADERNO_ID IS NOT NULL"), 0);
    qInfo("in the trash: %d, tasks: %d", count("SELECT COUNT(*) FROM LIXEIRA"), count("SELECT COUNT(*) FROM TAREFAS"));
    if (!onServer) {
        // The engine's own validation of every page and record.
        db.connection().close();
        QProcess gfix;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), QCoreApplication::applicationDirPath() + QStringLiteral("/firebird"));
        gfix.setProcessEnvironment(env);
        gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"),
                                            QStringLiteral("-user"), QStringLiteral("SYSDBA"), db.path()});
        QVERIFY(gfix.waitForFinished(120000));
        const QByteArray said = gfix.readAllStandardOutput() + gfix.readAllStandardError();
        QVERIFY2(gfix.exitCode() == 0 && said.trimmed().isEmpty(), said.constData());
    }
}

QTEST_GUILESS_MAIN(TestTwoPrograms)
#include "tst_twoprograms.moc"
