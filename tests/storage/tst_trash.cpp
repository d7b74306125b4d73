// The trash: added to an existing database by the upgrade step (once), tasks
// moved there and back with their notebook, place and attachments, deleted
// for good, purged after their days, and never seen by the first schema's
// statements meanwhile.
#include "storage/apperror.h"
#include "storage/attachments.h"
#include "storage/fbquery.h"
#include "storage/schema.h"
#include "storage/trash.h"
#include "tests/support/files.h"
#include "tests/support/testdatabase.h"

#include <QProcess>
#include <QtTest>

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(12, 0));

QString run(const QStringList &args, int *exitCode = nullptr)
{
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-createdb"), args);
    tool.waitForFinished(60000);
    if (exitCode)
        *exitCode = tool.exitCode();
    return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()).trimmed();
}

// What the engine knows of the database's structure, to compare before and after.
QString structure(TestDatabase &db)
{
    FbQuery q(db.connection());
    // The engine's own names (RDB$..., INTEG_...) are numbered anew each time: left out.
    q.setSql(QStringLiteral("SELECT N FROM (SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) N "
                            "FROM RDB$RELATION_FIELDS UNION ALL SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                            "UNION ALL SELECT TRIM(RDB$CONSTRAINT_NAME) || ' ' || TRIM(RDB$CONSTRAINT_TYPE) "
                            "FROM RDB$RELATION_CONSTRAINTS) WHERE N NOT STARTING WITH 'RDB$' AND N NOT STARTING WITH "
                            "'INTEG_' ORDER BY 1"));
    q.open();
    QStringList names;
    for (const Row &row : q.rows())
        names << row.at(0).toString();
    return names.join(u' ');
}

QStringList listedFor(TestDatabase &db, int user)
{
    FbQuery q(db.connection());
    q.setSql(QStringLiteral("SELECT ASSUNTO FROM TAREFAS WHERE USUARIO_ID = %1 ORDER BY ORDEM").arg(user));
    q.open();
    QStringList subjects;
    for (const Row &row : q.rows())
        subjects << row.at(0).toString();
    return subjects;
}

} // namespace

class TestTrash : public QObject
{
    Q_OBJECT
private slots:
    void upgradeAddsTheTrashOnceWhileTheDatabaseIsInUse();
    void taskGoesToTheTrashAndComesBackWhole();
    void deletedForGoodAndPurgedAfterItsDays();
    void firstSchemaStatementsNeverSeeATrashedTask();
};

void TestTrash::upgradeAddsTheTrashOnceWhileTheDatabaseIsInUse()
{
    if (qEnvironmentVariableIntValue("ORBILANE_TEST_SERVER"))
        QSKIP("the tool is run on the file");
    TestDatabase db;
    const QString full = structure(db);
    db.exec(QStringLiteral("DROP TABLE LIXEIRA")); // a database made before the trash
    const int user = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    db.addTask({.userId = user, .subject = QStringLiteral("Antes")});
    QVERIFY(!trash::isAvailable(db.connection()));
    const QString before = structure(db);

    // This connection stays open and has used TAREFAS: a program in use. The
    // tool works with the lock files beside the database, as the program does;
    // they are this test program's own, there.
    QVERIFY(QFile::link(QString::fromLocal8Bit(qgetenv("FIREBIRD_LOCK")), db.folder() + QStringLiteral("/lock")));
    int code = -1;
    QString said = run({QStringLiteral("--atualizar"), db.path()}, &code);
    QCOMPARE(code, 0);
    QVERIFY2(said.contains(QStringLiteral("LIXEIRA")), qPrintable(said));
    QVERIFY(trash::isAvailable(db.connection()));
    QCOMPARE(structure(db), full); // what a new database has
    QVERIFY(structure(db) != before);

    said = run({QStringLiteral("--atualizar"), db.path()}, &code);
    QCOMPARE(code, 0);
    QVERIFY2(said.contains(QStringLiteral("nada foi alterado")), qPrintable(said));
    QCOMPARE(structure(db), full);
    QCOMPARE(listedFor(db, user), QStringList{QStringLiteral("Antes")});

    said = run({QStringLiteral("--atualizar"), db.folder() + QStringLiteral("/nenhum.fdb")}, &code);
    QCOMPARE(code, 1);
    QVERIFY2(said.contains(QStringLiteral("não existe")), qPrintable(said));
}

void TestTrash::taskGoesToTheTrashAndComesBackWhole()
{
    TestDatabase db;
    FbConnection &c = db.connection();
    const int ana = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    const int bia = db.addUser(QStringLiteral("Bia"), QStringLiteral("bia"), QStringLiteral("x"));
    const qint64 casa = db.addNotebook(ana, QStringLiteral("Casa"));
    const qint64 first = db.addTask({.userId = ana, .subject = QStringLiteral("Primeira"), .notebookId = casa});
    const qint64 doomed = db.addTask({.userId = ana, .subject = QStringLiteral("Excluída"), .notebookId = casa,
                                      .rtf = "{\\rtf1 texto}"});
    db.addTask({.userId = ana, .subject = QStringLiteral("Última"), .notebookId = casa});
    QByteArray bytes(300000, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 3);
    const QString file = writeFile(db.folder() + QStringLiteral("/anexo.bin"), bytes);
    attachments::store(c, doomed, file, {});
    const QVariant storedBlob = db.scalar(QStringLiteral("SELECT ARQUIVO FROM ANEXOS"));
    const qint64 order = db.scalar(QStringLiteral("SELECT ORDEM FROM TAREFAS WHERE ID = %1").arg(doomed)).toLongLong();

    trash::moveToTrash(c, doomed, ana, kNow);
    QCOMPARE(listedFor(db, ana), (QStringList{"Primeira", "Última"}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT QTD FROM CADERNO WHERE ID = %1").arg(casa)).toInt(), 2);
    const QList<trash::Item> items = trash::list(c, ana);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().subject, QStringLiteral("Excluída"));
    QCOMPARE(items.first().notebook, QStringLiteral("Casa"));
    QCOMPARE(items.first().deletedAt, kNow);
    QCOMPARE(items.first().attachments, 1);
    QCOMPARE(trash::count(c, bia), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ANEXOS")).toInt(), 1); // no second copy
    // Only the owner's trash holds it; another account cannot trash or restore it.
    QVERIFY_THROWS_EXCEPTION(RecordMissing, trash::moveToTrash(c, first, bia, kNow));
    QVERIFY_THROWS_EXCEPTION(RecordMissing, trash::restore(c, doomed, bia));

    QCOMPARE(trash::restore(c, doomed, ana), casa);
    QCOMPARE(listedFor(db, ana), (QStringList{"Primeira", "Excluída", "Última"})); // at its place
    QCOMPARE(db.scalar(QStringLiteral("SELECT ORDEM FROM TAREFAS WHERE ID = %1").arg(doomed)).toLongLong(), order);
    QCOMPARE(db.scalar(QStringLiteral("SELECT ARQUIVO FROM ANEXOS")), storedBlob);
    const auto back = attachments::load(c, doomed);
    QCOMPARE(back.size(), 1);
    const QString copy = db.folder() + QStringLiteral("/de-volta.bin");
    attachments::extract(c, back.first(), copy, true);
    QCOMPARE(readFile(copy), bytes);
    QCOMPARE(trash::count(c, ana), 0);
    QVERIFY_THROWS_EXCEPTION(RecordMissing, trash::restore(c, doomed, ana)); // restored once

    // Its notebook deleted meanwhile: back in no notebook. A whole notebook goes at once.
    trash::moveToTrash(c, doomed, ana, kNow);
    QCOMPARE(trash::moveNotebookToTrash(c, casa, ana, kNow), 2);
    db.exec(QStringLiteral("DELETE FROM CADERNO WHERE ID = %1").arg(casa));
    QCOMPARE(trash::count(c, ana), 3);
    QCOMPARE(trash::restore(c, doomed, ana), qint64(0));
    QCOMPARE(db.scalar(QStringLiteral("SELECT CADERNO_ID FROM TAREFAS WHERE ID = %1").arg(doomed)).toLongLong(), 0);
}

void TestTrash::deletedForGoodAndPurgedAfterItsDays()
{
    TestDatabase db;
    FbConnection &c = db.connection();
    const int ana = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    const int bia = db.addUser(QStringLiteral("Bia"), QStringLiteral("bia"), QStringLiteral("x"));
    const int gone = db.addUser(QStringLiteral("Ex"), QStringLiteral("ex"), QStringLiteral("x"));
    QList<qint64> ids;
    for (int i = 0; i < 6; ++i)
        ids << db.addTask({.userId = i < 4 ? ana : (i == 4 ? bia : gone), .subject = QString::number(i)});
    attachments::store(c, ids[0], writeFile(db.folder() + QStringLiteral("/a.txt"), "a"), {});
    trash::moveToTrash(c, ids[0], ana, kNow.addDays(-31)); // old enough to go
    trash::moveToTrash(c, ids[1], ana, kNow.addDays(-29));
    trash::moveToTrash(c, ids[2], ana, kNow);
    trash::moveToTrash(c, ids[4], bia, kNow.addDays(-40)); // another account's: goes at her sign-in
    trash::moveToTrash(c, ids[5], gone, kNow);
    db.exec(QStringLiteral("DELETE FROM USUARIO WHERE ID = %1").arg(gone)); // its trash has no owner left

    QCOMPARE(trash::purge(c, ana, kNow.addDays(-trash::kKeptDays)), 2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ANEXOS")).toInt(), 0);
    QCOMPARE(trash::count(c, ana), 2);
    QCOMPARE(trash::count(c, bia), 1);
    QCOMPARE(trash::purge(c, ana, kNow.addDays(-trash::kKeptDays)), 0);

    QCOMPARE(trash::deleteForGood(c, {ids[1]}, ana), 1);
    // Gone already, alive, or another account's: none of them is deleted.
    QCOMPARE(trash::deleteForGood(c, {ids[1], ids[3], ids[4]}, ana), 0);
    QCOMPARE(trash::deleteForGood(c, {ids[2]}, ana), 1);
    QCOMPARE(trash::count(c, ana), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS")).toInt(), 2); // the alive one and Bia's
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM LIXEIRA")).toInt(), 1);
}

void TestTrash::firstSchemaStatementsNeverSeeATrashedTask()
{
    TestDatabase db;
    FbConnection &c = db.connection();
    const int ana = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    const qint64 casa = db.addNotebook(ana, QStringLiteral("Casa"));
    const qint64 task = db.addTask({.userId = ana, .subject = QStringLiteral("Lixo"), .notebookId = casa});
    trash::moveToTrash(c, task, ana, kNow);
    // The open-task count of "Todos" and the notebook's deletion, as older copies run them.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE USUARIO_ID = %1 AND STATUS NOT IN (3, 4)")
                           .arg(ana)).toInt(), 0);
    db.exec(QStringLiteral("DELETE FROM TAREFAS WHERE CADERNO_ID = %1").arg(casa));
    QCOMPARE(trash::count(c, ana), 1);
    // An older editor that had the task open writes its owner back: alive again,
    // out of the trash, and its leftover row goes at the next purge.
    db.exec(QStringLiteral("UPDATE TAREFAS SET USUARIO_ID = %1, CADERNO_ID = 0 WHERE ID = %2").arg(ana).arg(task));
    QCOMPARE(trash::count(c, ana), 0);
    trash::purge(c, ana, kNow.addDays(-trash::kKeptDays));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM LIXEIRA")).toInt(), 0);
    trash::moveToTrash(c, task, ana, kNow); // and it can be deleted again
    QCOMPARE(trash::count(c, ana), 1);
}

// The engine's lock files in a folder of this program's own, which the
// upgrade test shows to the tool as the one beside its database.
int main(int argc, char **argv)
{
    QTemporaryDir locks;
    qputenv("FIREBIRD_LOCK", QFile::encodeName(locks.path()));
    QCoreApplication app(argc, argv);
    TestTrash test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_trash.moc"
