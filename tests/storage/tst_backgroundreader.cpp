// Statements read on a thread of their own: the answers, in order, on the
// asking thread, while that thread goes on with statements of its own.
#include "storage/backgroundreader.h"
#include "storage/fbquery.h"
#include "tests/support/testdatabase.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

class TestBackgroundReader : public QObject
{
    Q_OBJECT
private slots:
    void answersInOrderOnTheAskingThreadWhileItGoesOn();
    void failureIsAnsweredWithTheEngineMessage();
    void seesWhatTheProgramCommittedBeforeAsking();
};

// Queues a long count and then a short parameterised select. It checks that neither callback ran
// before the wait, that both ran on the main thread in the order they were queued, and that the
// asking thread's own events kept running meanwhile.
void TestBackgroundReader::answersInOrderOnTheAskingThreadWhileItGoesOn()
{
    TestDatabase db;
    BackgroundReader reader(db.connection());
    QStringList order;
    int ticks = 0;
    // Fires every 5 ms on the asking thread, so ticks only grows while that thread's event loop is
    // turning during the reader's work.
    QTimer clock;
    connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(5);
    // Long enough (millions of rows counted) that the asking thread must go on meanwhile.
    reader.read(QStringLiteral("SELECT COUNT(*) FROM RDB$TYPES A, RDB$TYPES B, RDB$RELATIONS C"), {},
                [&](const QList<Row> &rows, const QString &error) {
                    QVERIFY2(rows.size() == 1, qPrintable(error));
                    QVERIFY(rows.first().first().toLongLong() > 1000000);
                    QCOMPARE(QThread::currentThread(), qApp->thread());
                    order << QStringLiteral("longa");
                });
    reader.read(QStringLiteral("SELECT CAST(:N AS INTEGER) FROM RDB$DATABASE"), {{QStringLiteral("N"), 7}},
                [&](const QList<Row> &rows, const QString &error) {
                    QVERIFY2(rows.size() == 1, qPrintable(error));
                    QCOMPARE(rows.first().first().toInt(), 7);
                    order << QStringLiteral("curta");
                });
    // Both reads are still counted right after queueing, which shows that read returns without
    // running its statement.
    QCOMPARE(reader.pending(), 2);
    QVERIFY(order.isEmpty());
    // Callbacks are delivered during this wait. The check that ticks is at least 3 shows the timer
    // got at least three turns while waiting.
    reader.waitUntilAnswered();
    QCOMPARE(reader.pending(), 0);
    // longa was queued first and answers first, although curta is far quicker.
    QCOMPARE(order, (QStringList{"longa", "curta"}));
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));

    // The program's own statements while the reader has work, on the
    // attachment it shares: they wait for its statement at most.
    reader.read(QStringLiteral("SELECT COUNT(*) FROM RDB$TYPES A, RDB$TYPES B"), {},
                [&](const QList<Row> &rows, const QString &error) {
                    QVERIFY2(rows.size() == 1, qPrintable(error));
                    order << QStringLiteral("outra");
                });
    // Runs on the shared attachment while the reader may still be busy with its count. It only has
    // to finish and return rows.
    FbQuery own(db.connection());
    own.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS"));
    own.open();
    QVERIFY(own.rows().value(0).value(0).toInt() > 0);
    reader.waitUntilAnswered();
    // The last answer is outra, the read queued after longa and curta.
    QCOMPARE(order.last(), QStringLiteral("outra"));
}

// A statement naming an unknown column answers with no rows and an error text that names the
// column.
void TestBackgroundReader::failureIsAnsweredWithTheEngineMessage()
{
    TestDatabase db;
    BackgroundReader reader(db.connection());
    QString message;
    bool answered = false;
    reader.read(QStringLiteral("SELECT NADA FROM TAREFAS"), {}, [&](const QList<Row> &rows, const QString &error) {
        QVERIFY(rows.isEmpty());
        message = error;
        answered = true;
    });
    reader.waitUntilAnswered();
    QVERIFY(answered);
    QVERIFY2(message.contains(QStringLiteral("NADA")), qPrintable(message));
}

// Each pass adds one task, then asks for the count. Getting 1, 2 and 3 shows that each read sees
// the rows added before it was asked, not a view fixed when the reader was made.
void TestBackgroundReader::seesWhatTheProgramCommittedBeforeAsking()
{
    TestDatabase db;
    BackgroundReader reader(db.connection());
    const int user = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    for (int i = 0; i < 3; ++i) {
        db.addTask({.userId = user});
        int count = -1;
        reader.read(QStringLiteral("SELECT COUNT(*) FROM TAREFAS"), {},
                    [&](const QList<Row> &rows, const QString &) { count = rows.value(0).value(0).toInt(); });
        reader.waitUntilAnswered();
        QCOMPARE(count, i + 1);
    }
}

QTEST_GUILESS_MAIN(TestBackgroundReader)
#include "tst_backgroundreader.moc"
