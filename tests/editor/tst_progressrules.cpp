// What a save does to a task's progress and dates, by the state chosen and the state before.
#include "editor/progressrules.h"

#include <QtTest>

class TestProgressRules : public QObject
{
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
};

namespace {

// kNow carries seconds and milliseconds and lies months after kOld, so a date taken from the clock
// can't pass for a kept one, and any truncation of the time fails the comparison.
const QDateTime kOld(QDate(2026, 3, 1), QTime(8, 0));
const QDateTime kNow(QDate(2026, 12, 12), QTime(16, 30, 15, 123));

} // namespace

void TestProgressRules::rules_data()
{
    QTest::addColumn<QVariant>("chosen");
    QTest::addColumn<int>("prior");
    QTest::addColumn<bool>("datesSet"); // start, due and completion set before the save
    QTest::addColumn<int>("andamento");
    // Expected: progress, then each date as "old", "now" or "null".
    QTest::addColumn<int>("expectedAndamento");
    QTest::addColumn<QStringList>("expectedDates");
    // kept marks the rows in which all three dates, set to kOld beforehand, must come back
    // unchanged.
    const QStringList kept = {"old", "old", "old"};
    // Columns in order: state chosen, prior state, dates set, andamento before, expected
    // andamento, expected dates. Here 0 is chosen over a prior 1 with andamento 40, so andamento
    // becomes 0 and all three dates become null.
    QTest::newRow("not started, was started: cleared") << QVariant(0) << 1 << true << 40 << 0 << QStringList{"null", "null", "null"};
    QTest::newRow("not started, new task: nothing") << QVariant(0) << 0 << true << 40 << 40 << kept;
    QTest::newRow("started without start date") << QVariant(1) << 0 << false << 40 << 0 << QStringList{"now", "null", "null"};
    QTest::newRow("started with start date: as entered") << QVariant(1) << 2 << true << 40 << 40 << kept;
    QTest::newRow("completed now, empty dates filled") << QVariant(3) << 1 << false << 40 << 100 << QStringList{"now", "now", "now"};
    QTest::newRow("completed now, dates kept") << QVariant(3) << 1 << true << 40 << 100 << QStringList{"old", "old", "now"};
    QTest::newRow("already completed: untouched") << QVariant(3) << 3 << true << 40 << 40 << kept;
    QTest::newRow("paused clears completion") << QVariant(2) << 3 << true << 40 << 40 << QStringList{"old", "old", "null"};
    QTest::newRow("archived clears completion") << QVariant(4) << 3 << true << 100 << 100 << QStringList{"old", "old", "null"};
    QTest::newRow("no state chosen clears completion") << QVariant() << 1 << true << 10 << 10 << QStringList{"old", "old", "null"};
}

void TestProgressRules::rules()
{
    QFETCH(QVariant, chosen);
    QFETCH(int, prior);
    QFETCH(bool, datesSet);
    QFETCH(int, andamento);
    QFETCH(int, expectedAndamento);
    QFETCH(QStringList, expectedDates);
    // The same value fills start, due and completion, so a row has either all three dates or none.
    const QVariant date = datesSet ? QVariant(kOld) : QVariant();
    // clockReads counts calls to the clock function passed to applyProgressRules.
    int clockReads = 0;
    const TaskProgress result = applyProgressRules({andamento, date, date, date}, chosen, prior, [&] {
        ++clockReads;
        return kNow;
    });
    QCOMPARE(result.andamento.toInt(), expectedAndamento);
    const QList<QVariant> dates = {result.inicio, result.prevista, result.conclusao};
    for (int i = 0; i < 3; ++i) {
        const QString &expected = expectedDates.at(i);
        const QVariant &actual = dates.at(i);
        // On a null mismatch the message is the date's index: 0 start, 1 due, 2 completion.
        if (expected == QLatin1String("null"))
            QVERIFY2(actual.isNull(), qPrintable(QString::number(i)));
        else
            QCOMPARE(actual.toDateTime(), expected == QLatin1String("now") ? kNow : kOld);
    }
    // The clock must be read exactly once for each "now" date. "completed now, empty dates filled"
    // expects three reads, and rows with no "now" expect none.
    QCOMPARE(clockReads, int(expectedDates.count(QStringLiteral("now"))));
}

QTEST_GUILESS_MAIN(TestProgressRules)
#include "tst_progressrules.moc"
