// Tasks leaving a database and coming into another through an iCalendar
// file: every field, the description and the attachments byte for byte;
// notebooks found or made; a second import updating by UID instead of
// duplicating; all or nothing in one transaction; items that cannot be held
// left out while the rest comes in.
#include "storage/apperror.h"
#include "storage/attachments.h"
#include "storage/compression.h"
#include "storage/exchange/icalendar.h"
#include "storage/exchange/taskimport.h"
#include "storage/exchange/taskreading.h"
#include "storage/fbquery.h"
#include "tests/support/files.h"
#include "tests/support/testdatabase.h"

#include <QTextDocument>
#include <QtTest>

#include "platform/rtf/rtfreader.h"

namespace {

// A fixed instant for every write and apply call, so runs do not depend on the clock.
const QDateTime kNow(QDate(2026, 12, 13), QTime(15, 0));
// 1 MiB: attachments up to this size travel with their bytes, larger ones only by name.
constexpr qint64 kLimit = 1024 * 1024;

// Reads, in ORDEM order, the columns that must match between the two databases; the LEFT JOIN
// gives a null notebook name for tasks without one, so those rows compare too.
QList<Row> rowsOf(TestDatabase &db, int user)
{
    FbQuery q(db.connection());
    q.setSql(QStringLiteral("SELECT A.ASSUNTO, C.NAME, A.DATA_CADASTRO, A.DATA_INICIO, A.DATA_PREVISTA, "
                            "A.DATA_CONCLUSAO, A.STATUS, A.PRIORIDADE, A.ANDAMENTO FROM TAREFAS A "
                            "LEFT JOIN CADERNO C ON C.ID = A.CADERNO_ID WHERE A.USUARIO_ID = %1 ORDER BY A.ORDEM")
                 .arg(user));
    q.open();
    return q.rows();
}

// DESCRICAO holds compressed RTF: it is decompressed, loaded into a document and returned as plain
// text, to compare with descriptionText.
QString descriptionOf(TestDatabase &db, const QString &subject)
{
    QTextDocument document;
    rtf::loadInto(document, decompressedBytes(
                                db.scalar(QStringLiteral("SELECT DESCRICAO FROM TAREFAS WHERE ASSUNTO = '%1'").arg(subject))
                                    .toByteArray()));
    return document.toPlainText();
}

// Task ids in ORDEM order, the order readTasks receives them and rowsOf lists them.
QList<qint64> idsOf(TestDatabase &db, int user)
{
    FbQuery q(db.connection());
    q.setSql(QStringLiteral("SELECT ID FROM TAREFAS WHERE USUARIO_ID = %1 ORDER BY ORDEM").arg(user));
    q.open();
    QList<qint64> ids;
    for (const Row &row : q.rows())
        ids << row.at(0).toLongLong();
    return ids;
}

} // namespace

class TestTaskExchange : public QObject
{
    Q_OBJECT
private slots:
    void tasksTravelWholeToAnotherDatabase();
    void secondImportUpdatesByUidWhenAsked();
    void allOrNothingAndRefusedItemsLeftOut();
};

void TestTaskExchange::tasksTravelWholeToAnotherDatabase()
{
    TestDatabase from;
    const int ana = from.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    const qint64 casa = from.addNotebook(ana, QStringLiteral("Casa, jardim"));
    // The \'e0 and \'e1 escapes under cp1252 and the \par must become "à", "á" and a line break in
    // the plain text read out.
    const QByteArray rtfText = "{\\rtf1\\ansi\\ansicpg1252 {\\b Comprar} tinta \\'e0 base de \\'e1gua\\par segunda linha}";
    const qint64 paint = from.addTask({.userId = ana, .subject = QStringLiteral("Pintar a cerca"), .notebookId = casa,
                                       .status = 2, .priority = 3, .progress = 35,
                                       .started = QDateTime(QDate(2026, 12, 1), QTime(8, 15)),
                                       .due = QDateTime(QDate(2026, 12, 20), QTime(17, 45)), .rtf = rtfText});
    from.addTask({.userId = ana, .subject = QStringLiteral("Pagar o IPTU"), .status = 3, .priority = 1, .progress = 100,
                  .due = QDateTime(QDate(2026, 2, 10), QTime(0, 0)),
                  .completed = QDateTime(QDate(2026, 2, 9), QTime(16, 20))});
    from.addTask({.userId = ana, .subject = QStringLiteral("Arquivada"), .status = 4});
    // 200000 bytes fits under the limit; 2 MiB is twice it.
    QByteArray small(200000, Qt::Uninitialized), large(2 * kLimit, 'x');
    for (int i = 0; i < small.size(); ++i)
        small[i] = char((i * 7919) >> 3);
    attachments::store(from.connection(), paint, writeFile(from.folder() + QStringLiteral("/orçamento.bin"), small), {});
    attachments::store(from.connection(), paint, writeFile(from.folder() + QStringLiteral("/grande.bin"), large), {});

    // The three tasks in ORDEM order, attachments over kLimit kept by name only.
    const QList<ExchangedTask> out = taskexchange::readTasks(from.connection(), ana, idsOf(from, ana), kLimit);
    QCOMPARE(out.size(), 3);
    QCOMPARE(out[0].descriptionText, QStringLiteral("Comprar tinta à base de água\nsegunda linha"));
    QCOMPARE(out[0].attachments.size(), 2);
    QVERIFY(out[0].attachments[0].content == small);
    QVERIFY(!out[0].attachments[1].included()); // over the limit: named only
    const QByteArray ics = icalendar::write(out, kNow);

    TestDatabase to;
    const int bia = to.addUser(QStringLiteral("Bia"), QStringLiteral("bia"), QStringLiteral("x"));
    // A task already present, so the imported ones must be placed after it.
    to.addTask({.userId = bia, .subject = QStringLiteral("Já estava")});
    const icalendar::ReadResult read = icalendar::read(ics);
    // With nothing remembered and no options, every item is new, and the notebook this database
    // lacks is planned to be made.
    const taskexchange::ImportPlan plan = taskexchange::plan(to.connection(), bia, read.items, {}, {});
    QCOMPARE(plan.tasks.size(), 3);
    QCOMPARE(plan.newNotebooks, QStringList{"Casa, jardim"});
    QCOMPARE(plan.updates(), 0);
    // apply returns the UIDs it stored, each with the id and creation time that a later plan
    // matches against.
    const taskexchange::KnownUids stored = taskexchange::apply(to.connection(), bia, read.items, plan, kNow);
    QCOMPARE(stored.size(), 3);

    // Every column is compared with the row one place later, the first row being the task already
    // present.
    const QList<Row> before = rowsOf(from, ana), after = rowsOf(to, bia);
    QCOMPARE(after.size(), 4);
    QCOMPARE(after.first().at(0).toString(), QStringLiteral("Já estava")); // the new ones at the end of the order
    for (int i = 0; i < 3; ++i) {
        for (int column = 0; column < before[i].size(); ++column)
            QVERIFY2(before[i].at(column) == after[i + 1].at(column),
                     qPrintable(QStringLiteral("task %1, column %2: %3 / %4")
                                    .arg(i).arg(column).arg(before[i].at(column).toString(), after[i + 1].at(column).toString())));
    }
    QCOMPARE(descriptionOf(to, QStringLiteral("Pintar a cerca")), out[0].descriptionText);
    // The same file again into that database: the tasks it made are updated, not made twice.
    const taskexchange::ImportPlan again = taskexchange::plan(to.connection(), bia, read.items, stored,
                                                              {.updateExisting = true});
    QCOMPARE(again.updates(), 3);
    QCOMPARE(again.newNotebooks, QStringList());
    const qint64 painted = stored.value(out[0].uid).id;
    // Only the small attachment arrived, byte for byte; the large one was only named in the file.
    const QList<attachments::Stored> files = attachments::load(to.connection(), painted);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().name, QStringLiteral("orçamento.bin"));
    QVERIFY(attachments::contentOf(to.connection(), files.first(), kLimit) == small);
}

void TestTaskExchange::secondImportUpdatesByUidWhenAsked()
{
    TestDatabase db;
    const int ana = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    const int bia = db.addUser(QStringLiteral("Bia"), QStringLiteral("bia"), QStringLiteral("x"));
    const qint64 trabalho = db.addNotebook(ana, QStringLiteral("Trabalho"));
    // A file from another program: its UIDs are its own.
    ExchangedTask foreign;
    // A UID not in our form, so only the remembered map can match it to a task.
    foreign.uid = QStringLiteral("0f5a1c2e@outro");
    foreign.subject = QStringLiteral("Da agenda");
    foreign.notebook = QStringLiteral("Trabalho");
    foreign.progress = 10;
    QList<icalendar::ReadItem> items = icalendar::read(icalendar::write({foreign}, kNow)).items;
    taskexchange::KnownUids known = taskexchange::apply(
        db.connection(), ana, items, taskexchange::plan(db.connection(), ana, items, {}, {}), kNow);
    // The item's category finds Ana's existing notebook by name.
    QCOMPARE(db.scalar(QStringLiteral("SELECT CADERNO_ID FROM TAREFAS WHERE ASSUNTO = 'Da agenda'")).toLongLong(),
             trabalho); // the notebook of that name, not a new one

    // Changed there and imported again: updated when asked, duplicated otherwise.
    foreign.progress = 80;
    foreign.subject = QStringLiteral("Da agenda, revista");
    items = icalendar::read(icalendar::write({foreign}, kNow)).items;
    // Remembered UID plus updateExisting: the item updates the task it made.
    taskexchange::ImportPlan again = taskexchange::plan(db.connection(), ana, items, known, {.updateExisting = true});
    QCOMPARE(again.updates(), 1);
    taskexchange::apply(db.connection(), ana, items, again, kNow);
    // Still one task, updated in place.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE USUARIO_ID = %1").arg(ana)).toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT ANDAMENTO FROM TAREFAS WHERE ASSUNTO = 'Da agenda, revista'")).toInt(), 80);
    // Without updateExisting the same UID is planned as new, which would store a second task.
    taskexchange::ImportPlan duplicate = taskexchange::plan(db.connection(), ana, items, known, {});
    QCOMPARE(duplicate.updates(), 0);
    // What was remembered for a database made anew at the same place names
    // another task of that number: never updated.
    taskexchange::KnownUids elsewhere = known;
    // A creation time 60 s off marks the remembered entry as belonging to another database with a
    // task of the same number, so it matches nothing.
    elsewhere[foreign.uid].created = elsewhere[foreign.uid].created.addSecs(-60);
    QCOMPARE(taskexchange::plan(db.connection(), ana, items, elsewhere, {.updateExisting = true}).updates(), 0);

    // Our own UIDs name the task they came from; another account's import makes its own.
    const QList<ExchangedTask> mine = taskexchange::readTasks(db.connection(), ana, idsOf(db, ana), kLimit);
    items = icalendar::read(icalendar::write(mine, kNow)).items;
    QCOMPARE(taskexchange::plan(db.connection(), ana, items, {}, {.updateExisting = true}).updates(), 1);
    // For Bia the UIDs name Ana's task, so nothing is updated, and notebooks belong to each user,
    // so Trabalho is new for her.
    const taskexchange::ImportPlan forBia = taskexchange::plan(db.connection(), bia, items, {}, {.updateExisting = true});
    QCOMPARE(forBia.updates(), 0);
    QCOMPARE(forBia.newNotebooks, QStringList{"Trabalho"});

    // The task deleted between the plan and the import: nothing stored, and said so.
    const taskexchange::ImportPlan stale = taskexchange::plan(db.connection(), ana, items, {}, {.updateExisting = true});
    db.exec(QStringLiteral("DELETE FROM TAREFAS WHERE USUARIO_ID = %1").arg(ana));
    QVERIFY_THROWS_EXCEPTION(RecordMissing, taskexchange::apply(db.connection(), ana, items, stale, kNow));
}

void TestTaskExchange::allOrNothingAndRefusedItemsLeftOut()
{
    TestDatabase db;
    const int ana = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    QList<ExchangedTask> tasks(4);
    tasks[0].subject = QStringLiteral("Primeira");
    tasks[0].notebook = QStringLiteral("Novo caderno");
    tasks[1].subject = QStringLiteral("Com ω, que o banco não guarda");
    tasks[2].subject = QStringLiteral("Terceira");
    tasks[2].attachments = {{QStringLiteral("nota.txt"), 5, QByteArray("nota!")}};
    tasks[3].subject = QStringLiteral("falha");
    const QList<icalendar::ReadItem> items = icalendar::read(icalendar::write(tasks, kNow)).items;
    const taskexchange::ImportPlan plan = taskexchange::plan(db.connection(), ana, items, {}, {});
    // refused holds the index of the item with the Greek letter; the plan keeps the other three.
    QCOMPARE(plan.refused, QList<int>{1});
    QCOMPARE(plan.tasks.size(), 3);

    // The engine refuses the last one: nothing of the others stays, notebook included.
    db.exec(QStringLiteral("CREATE EXCEPTION RECUSADA 'recusada'"));
    // The trigger makes the engine reject the insert of the task named falha, which the plan had
    // accepted.
    db.exec(QStringLiteral("CREATE TRIGGER RECUSA FOR TAREFAS BEFORE INSERT AS BEGIN "
                           "IF (NEW.ASSUNTO = 'falha') THEN EXCEPTION RECUSADA; END"));
    // The failure undoes the other tasks, the new notebook and the attachment too, so all three
    // tables stay empty.
    QVERIFY_THROWS_EXCEPTION(AppError, taskexchange::apply(db.connection(), ana, items, plan, kNow));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ANEXOS")).toInt(), 0);

    db.exec(QStringLiteral("DROP TRIGGER RECUSA"));
    // The same plan, applied once nothing blocks it, stores the three tasks and the one
    // attachment.
    taskexchange::apply(db.connection(), ana, items, plan, kNow);
    QCOMPARE(rowsOf(db, ana).size(), 3);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ANEXOS")).toInt(), 1);
}

QTEST_MAIN(TestTaskExchange)
#include "tst_taskexchange.moc"
