// Due dates: which tasks are overdue or due today, when each is reminded,
// the statement that finds the reminders of a minute, the sign-in summary,
// and the ledger that makes each reminder come once for all of a person's programs.
#include "storage/apperror.h"
#include "storage/duedates.h"
#include "storage/fbquery.h"
#include "storage/reminderledger.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

using duedates::Due;

namespace {

// A fixed "now" at 14:30 keeps every classification and range below independent of the real clock.
const QDate kToday(2026, 12, 13);
const QDateTime kNow(kToday, QTime(14, 30));

// Builds times relative to kToday. Without an hour it gives midnight, which these tests use as a
// whole-day due date: at(-1) is yesterday's whole day and at(0, 14, 10) is today at 14:10.
QDateTime at(int dayOffset, int hour = 0, int minute = 0)
{
    return QDateTime(kToday.addDays(dayOffset), QTime(hour, minute));
}

// Keeps the tasks' order, so comparing the lists checks order as well as membership.
QStringList subjects(const QList<duedates::DueTask> &tasks)
{
    QStringList names;
    for (const auto &t : tasks)
        names << t.subject;
    return names;
}

} // namespace

class TestDueDates : public QObject
{
    Q_OBJECT
private slots:
    void classify_data();
    void classify();
    void reminderTimeIsTheTimeOrNineOnAWholeDay();
    void fallingDueFindsTheRemindersOfARangeOnly();
    void countsAndListConditionAgreeWithClassify();
    void ledgerGivesEachReminderOnceAndAgainWhenPutOff();
    void ledgerIsOwnerOnlyAndPerDatabaseAndAccount();
};

void TestDueDates::classify_data()
{
    // Status and due are QVariant so that rows can pass NULL for either.
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QVariant>("due");
    QTest::addColumn<Due>("expected");
    const auto row = [](const char *name, QVariant status, QVariant due, Due expected) {
        QTest::newRow(name) << status << due << expected;
    };
    // Midnight marks a whole day: yesterday's is overdue, but today's is Today even though its
    // midnight has passed.
    row("whole day yesterday", 0, at(-1), Due::Overdue);
    row("whole day today", 1, at(0), Due::Today);
    row("whole day tomorrow", 2, at(1), Due::None);
    row("timed today, passed", 0, at(0, 9, 15), Due::Overdue);
    // A time equal to now already counts as overdue, so the bound is inclusive.
    row("timed today, this minute", 0, kNow, Due::Overdue);
    row("timed today, later", 1, at(0, 18), Due::Today);
    row("timed yesterday late", 2, at(-1, 23, 59), Due::Overdue);
    // Today means today's date only: a due time one minute past the coming midnight is None.
    row("timed tomorrow early", 0, at(1, 0, 1), Due::None);
    // Status 3 and 4 are never due, whatever the date; status 2 still counts, as rows 224 and 228
    // show.
    row("completed", 3, at(-5), Due::None);
    row("archived", 4, at(0), Due::None);
    row("no due date", 0, QVariant(), Due::None);
    row("no state", QVariant(), at(-1), Due::None);
}

void TestDueDates::classify()
{
    QFETCH(QVariant, status);
    QFETCH(QVariant, due);
    QFETCH(Due, expected);
    QCOMPARE(duedates::classify(status, due, kNow), expected);
}

void TestDueDates::reminderTimeIsTheTimeOrNineOnAWholeDay()
{
    // A whole day is reminded at 09:00 of that day; a timed due date keeps its own time.
    QCOMPARE(duedates::reminderTime(at(2)), at(2, 9));
    QCOMPARE(duedates::reminderTime(at(2, 7, 45)), at(2, 7, 45));
    // From 23:59:30 the next change of classification comes at the next midnight.
    QCOMPARE(duedates::nextChange(QDateTime(kToday, QTime(23, 59, 30))), at(1));
}

void TestDueDates::fallingDueFindsTheRemindersOfARangeOnly()
{
    TestDatabase db;
    const int ana = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    const int bia = db.addUser(QStringLiteral("Bia"), QStringLiteral("bia"), QStringLiteral("x"));
    const qint64 casa = db.addNotebook(ana, QStringLiteral("Casa"));
    const auto add = [&](const char *subject, const QDateTime &due, int status = 0, int user = 0) {
        return db.addTask({.userId = user ? user : ana, .subject = QString::fromUtf8(subject), .notebookId = casa,
                           .status = status, .due = due});
    };
    // The range asked below runs from 14:00, left out, to 14:30, taken in. Completed (3) and
    // archived (4) tasks, another person's task, and a task with a NULL USUARIO_ID are excluded;
    // the paused one (2) is kept.
    add("no início, fora", at(0, 14, 0));
    add("dentro", at(0, 14, 10));
    add("no fim, dentro", at(0, 14, 30));
    add("depois", at(0, 14, 31));
    add("dia inteiro de amanhã", at(1));
    add("concluída", at(0, 14, 20), 3);
    add("arquivada", at(0, 14, 20), 4);
    add("pausada", at(0, 14, 20), 2);
    add("de outra pessoa", at(0, 14, 20), 0, bia);
    const qint64 trashed = add("na lixeira", at(0, 14, 20));
    db.exec(QStringLiteral("UPDATE TAREFAS SET USUARIO_ID = NULL WHERE ID = %1").arg(trashed));

    const QList<duedates::DueTask> found = duedates::fallingDue(db.connection(), ana, at(0, 14, 0), kNow);
    // The order follows the due time: 14:10, 14:20, 14:30.
    QCOMPARE(subjects(found), (QStringList{"dentro", "pausada", "no fim, dentro"}));
    QCOMPARE(found.first().notebook, QStringLiteral("Casa"));
    QCOMPARE(found.first().due, at(0, 14, 10));

    // A whole day's reminder comes at 09:00 of it, whatever its midnight's range.
    add("dia inteiro de hoje", at(0));
    // The whole-day task's 09:00 reminder lies in (08:59, 09:00], so it is found.
    QCOMPARE(subjects(duedates::fallingDue(db.connection(), ana, at(0, 8, 59), at(0, 9))),
             QStringList{"dia inteiro de hoje"});
    QVERIFY(duedates::fallingDue(db.connection(), ana, at(0, 9), at(0, 9, 1)).isEmpty());
    // A range across its midnight misses it, because the reminder is at 09:00, not 00:00.
    QVERIFY(duedates::fallingDue(db.connection(), ana, at(-1, 23), at(0, 1)).isEmpty());

    // Without the index the upgrade step adds, the same answer.
    db.exec(QStringLiteral("DROP INDEX IX_TAREFAS_PREVISTA"));
    QCOMPARE(subjects(duedates::fallingDue(db.connection(), ana, at(0, 14, 0), kNow)),
             (QStringList{"dentro", "pausada", "no fim, dentro"}));

    // A reminder put off is given while its task is open and due as it was.
    const qint64 dentro = found.first().id;
    // Builds the query from the ids, binds the person, then has stillDue keep only the rows whose
    // due time still equals the one reminded.
    const auto stillDue = [&](int user, const QList<QPair<qint64, QDateTime>> &reminders) {
        QList<qint64> ids;
        for (const auto &r : reminders)
            ids << r.first;
        FbQuery q(db.connection());
        q.setSql(duedates::stillDueSql(ids));
        q.setParam(QStringLiteral("USUARIO_ID"), user);
        q.open();
        return subjects(duedates::stillDue(q.rows(), reminders));
    };
    // The trashed task has no owner any more, so only dentro is given.
    QCOMPARE(stillDue(ana, {{dentro, at(0, 14, 10)}, {trashed, at(0, 14, 20)}}), QStringList{"dentro"});
    // A due time one minute off means the task's date changed since the reminder, so nothing is
    // given.
    QVERIFY(stillDue(ana, {{dentro, at(0, 14, 11)}}).isEmpty());
    QVERIFY(stillDue(bia, {{dentro, at(0, 14, 10)}}).isEmpty());
    // An empty list of reminders still yields a query that runs and gives nothing.
    QVERIFY(stillDue(ana, {}).isEmpty());
    db.exec(QStringLiteral("UPDATE TAREFAS SET STATUS = 3 WHERE ID = %1").arg(dentro));
    QVERIFY(stillDue(ana, {{dentro, at(0, 14, 10)}}).isEmpty());
}

void TestDueDates::countsAndListConditionAgreeWithClassify()
{
    TestDatabase db;
    const int ana = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    // A task's subject is its index here. At kNow, 0 to 3 are overdue (3 exactly now), 4 and 5 are
    // due today, 6 is tomorrow, 7 and 8 are completed and archived, and 9 has no date.
    const QList<QPair<int, QDateTime>> tasks = {
        {0, at(-3)},       {1, at(-1, 23, 59)}, {2, at(0, 9)}, {0, kNow},       {0, at(0)},
        {1, at(0, 20)},    {0, at(1)},          {3, at(-2)},   {4, at(0)},      {0, QDateTime()},
    };
    int overdue = 0, today = 0;
    QStringList expectedListed;
    for (int i = 0; i < tasks.size(); ++i) {
        const auto &[status, due] = tasks.at(i);
        const QString subject = QString::number(i);
        db.addTask({.userId = ana, .subject = subject, .status = status, .due = due});
        // An invalid QDateTime becomes a NULL QVariant, which is how classify is told there is no
        // due date.
        const Due d = duedates::classify(status, due.isValid() ? QVariant(due) : QVariant(), kNow);
        // Each comparison adds 1 when true and 0 when false.
        overdue += d == Due::Overdue;
        today += d == Due::Today;
        if (d != Due::None)
            expectedListed << subject;
    }
    QCOMPARE(overdue, 4);
    QCOMPARE(today, 2);
    // The notebook pane's counts: two notebooks, and tasks in none.
    const qint64 casa = db.addNotebook(ana, QStringLiteral("Casa"));
    db.exec(QStringLiteral("UPDATE TAREFAS SET CADERNO_ID = %1 WHERE ASSUNTO IN ('0', '3', '5', '7')").arg(casa));
    FbQuery counts(db.connection());
    counts.setSql(duedates::countsByNotebookSql());
    const QVariantMap countParams = duedates::countsByNotebookParams(ana, kNow);
    for (auto it = countParams.begin(); it != countParams.end(); ++it)
        counts.setParam(it.key(), it.value());
    counts.open();
    duedates::NotebookCounts total;
    // The map is keyed by notebook id, with 0 for tasks in no notebook; the total over all of them
    // is written through the pointer.
    const auto byNotebook = duedates::countsByNotebook(counts.rows(), &total);
    QCOMPARE(total.counted, 8); // neither completed nor archived
    QCOMPARE(total.due.overdue, overdue);
    QCOMPARE(total.due.today, today);
    QCOMPARE(byNotebook.value(casa).counted, 3); // '7' is completed
    QCOMPARE(byNotebook.value(casa).due.overdue, 2);
    QCOMPARE(byNotebook.value(casa).due.today, 1);
    // Tasks 1 and 2 stay outside any notebook and are both overdue.
    QCOMPARE(byNotebook.value(0).due.overdue, 2);
    const duedates::Summary summary = total.due;
    QCOMPARE(duedates::describe(summary), QStringLiteral("4 tarefas atrasadas, 2 vencem hoje"));
    QCOMPARE(duedates::describe({1, 0}), QStringLiteral("1 tarefa atrasada"));
    QCOMPARE(duedates::describe({0, 1}), QStringLiteral("1 vence hoje"));

    FbQuery listed(db.connection());
    // The condition is appended right after the WHERE clause and takes the time inline, so no
    // parameter is bound. The subjects listed must be exactly those that classify calls due, in
    // ORDEM order.
    listed.setSql(QStringLiteral("SELECT A.ASSUNTO FROM TAREFAS A WHERE A.USUARIO_ID = %1").arg(ana) +
                  duedates::overdueOrTodayCondition(kNow) + QStringLiteral(" ORDER BY A.ORDEM"));
    listed.open();
    QStringList got;
    for (const Row &row : listed.rows())
        got << row.at(0).toString();
    QCOMPARE(got, expectedListed);

    FbQuery perTask(db.connection());
    perTask.setSql(QStringLiteral("SELECT ASSUNTO, ") + duedates::overdueExpression() +
                   QStringLiteral(" FROM TAREFAS ORDER BY ORDEM"));
    const QVariantMap params = duedates::overdueParams(kNow);
    for (auto it = params.begin(); it != params.end(); ++it)
        perTask.setParam(it.key(), it.value());
    perTask.open();
    for (const Row &row : perTask.rows()) {
        // The subject is the index into tasks, which pairs each row with the status and date it
        // was created from.
        const auto &[status, due] = tasks.at(row.at(0).toInt());
        QCOMPARE(row.at(1).toInt() == 1,
                 duedates::classify(status, due.isValid() ? QVariant(due) : QVariant(), kNow) == Due::Overdue);
    }
}

void TestDueDates::ledgerGivesEachReminderOnceAndAgainWhenPutOff()
{
    QTemporaryDir folder;
    const QString database = QStringLiteral("/srv/orbilane/DATA.FDB");
    // Two programs of one person: each has a ledger of its own over one file.
    ReminderLedger first(PersonalFile(folder.path(), database, 1));
    ReminderLedger second(PersonalFile(folder.path(), database, 1));
    // A reminder is keyed by task and due time: the first claim wins, and any later claim of the
    // same pair fails, from either ledger and at any time.
    QVERIFY(first.claim(7, at(0, 14), kNow));
    QVERIFY(!second.claim(7, at(0, 14), kNow));
    QVERIFY(!first.claim(7, at(0, 14), kNow.addSecs(60)));
    QVERIFY(second.claim(7, at(0, 15), kNow)); // its due date changed: a new reminder
    QVERIFY(second.claim(8, at(0, 14), kNow));

    // Putting off by an hour stores the reminder with a time before which takePutOff gives
    // nothing.
    first.putOff(7, at(0, 14), kNow.addSecs(3600));
    QVERIFY(second.takePutOff(kNow.addSecs(3599)).isEmpty());
    // At exactly that time it is given, so the bound is inclusive.
    const auto taken = second.takePutOff(kNow.addSecs(3600));
    QCOMPARE(taken.size(), 1);
    QCOMPARE(taken.first().first, 7);
    QCOMPARE(taken.first().second, at(0, 14));
    QVERIFY(first.takePutOff(kNow.addSecs(7200)).isEmpty()); // taken once
    // Being taken does not free the claim: the reminder is still not given twice.
    QVERIFY(!first.claim(7, at(0, 14), kNow.addSecs(7200)));

    // Forgotten when long past: the file does not grow for ever.
    const QDateTime later = kNow.addDays(ReminderLedger::kKeptDays + 1);
    // Claiming kKeptDays + 1 days later drops the entries that old, so the file keeps only task 9
    // under "lembretes".
    QVERIFY(first.claim(9, later, later));
    const QJsonObject stored = PersonalFile(folder.path(), database, 1).read();
    QCOMPARE(stored.value(QStringLiteral("lembretes")).toObject().keys().size(), 1);
}

void TestDueDates::ledgerIsOwnerOnlyAndPerDatabaseAndAccount()
{
    QTemporaryDir parent;
    // The folder does not exist yet; the first claim creates it, which is why its permissions can
    // be checked below.
    const QString folder = parent.filePath(QStringLiteral("Lembretes"));
    ReminderLedger ana(PersonalFile(folder, QStringLiteral("/a/DATA.FDB"), 1));
    QVERIFY(ana.claim(1, at(0), kNow));
    // Another account on the same database gets its own file, so the same reminder is claimable
    // again; likewise for another database name.
    QVERIFY(ReminderLedger(PersonalFile(folder, QStringLiteral("/a/DATA.FDB"), 2)).claim(1, at(0), kNow));
    QVERIFY(ReminderLedger(PersonalFile(folder, QStringLiteral("servidor:/a/DATA.FDB"), 1)).claim(1, at(0), kNow));
    const QString path = PersonalFile(folder, QStringLiteral("/a/DATA.FDB"), 1).path();
    // Only owner and current-user read and write bits may be set on the file.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    QCOMPARE(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
             QFile::Permissions());

    // A file that cannot be written: the claim fails loudly instead of repeating reminders silently.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // A process that can still write to a read-only folder cannot show the failure, so the check
    // is skipped.
    if (QFileInfo(folder).isWritable())
        QSKIP("running as root: permissions do not stop writing");
    QVERIFY_THROWS_EXCEPTION(AppError, ana.claim(2, at(0), kNow));
    // Write permission is given back so the temporary folder can be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QTEST_GUILESS_MAIN(TestDueDates)
#include "tst_duedates.moc"
