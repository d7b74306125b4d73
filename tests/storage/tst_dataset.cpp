// The rows a window shows, read a page at a time: what is read and when, and
// what another program changed or deleted meanwhile.
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/fbconnection.h"
#include "storage/fbquery.h"
#include "tests/support/testdatabase.h"

#include <QSignalSpy>
#include <QtTest>

// Checks a DataSet paged over one person's tasks. Open learns every row's key but reads no row,
// and reading a value loads only the page around that row. Each test builds its own PagedList,
// whose constructor sets the table, select, parameter and paging before any open. Another
// program's changes are played through a second FbConnection or through the fixture database's own
// statements. Each test then checks what a later open or openAt keeps, reads again or drops, and
// whether edits, deletions and setReadValue reach the table.
class TestDataSet : public QObject
{
    Q_OBJECT
private slots:
    void pagedListReadsOnlyThePagesAsked();
    void nextOpenReadsOnlyWhatChangedAndLeavesOutWhatWasDeleted();
    void rowDeletedAfterOpeningShowsItsKeyAlone();
    void editsAndDeletionsThroughAPagedListReachTheTable();
    void readValueChangesTheRowWithoutWriting();
};

namespace {

constexpr int kTasks = 1000;

// Members are initialised in declaration order: db first, then user, which needs db, then list,
// which takes db's connection. Reordering them would use db before it exists.
struct PagedList
{
    TestDatabase db;
    int user = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    DataSet list{db.connection()};

    PagedList()
    {
        // Subjects "0000" .. "0999", in reverse of the manual order.
        db.exec(QStringLiteral("INSERT INTO TAREFAS (ID, USUARIO_ID, ASSUNTO, STATUS, ORDEM) "
                               "WITH RECURSIVE N AS (SELECT 0 I FROM RDB$DATABASE UNION ALL "
                               "SELECT I + 1 FROM N WHERE I < %1 - 1) "
                               "SELECT GEN_ID(GEN_ID_TAREFAS, 1), %2, LPAD(I, 4, '0'), 0, %1 - I FROM N")
                    .arg(kTasks)
                    .arg(user));
        list.setTable(QStringLiteral("TAREFAS"));
        list.setSelectSql(QStringLiteral("SELECT A.ID, A.ASSUNTO, A.ORDEM FROM TAREFAS A WHERE A.USUARIO_ID = :ID "
                                         "ORDER BY A.ORDEM"));
        list.setParam(QStringLiteral("ID"), user);
        // The first argument is what open reads for every row: the ID plus Firebird's
        // RDB$RECORD_VERSION, which a later open can compare to find kept rows that changed. The
        // second reads whole rows for a page of keys bound to :KEYS, and the third names the
        // fields it fills.
        list.setPaged(QStringLiteral("A.ID, A.RDB$RECORD_VERSION"),
                      QStringLiteral("SELECT A.ID, A.ASSUNTO, A.ORDEM FROM TAREFAS A WHERE A.ID IN (:KEYS)"),
                      {QStringLiteral("ID"), QStringLiteral("ASSUNTO"), QStringLiteral("ORDEM")});
    }
    // Both helpers go through value, which reads the row's page if it was not read yet, so calling
    // them moves rowsRead.
    QString subject(int row) const { return list.value(row, QStringLiteral("ASSUNTO")).toString(); }
    qint64 id(int row) const { return list.value(row, QStringLiteral("ID")).toLongLong(); }
};

} // namespace

void TestDataSet::pagedListReadsOnlyThePagesAsked()
{
    PagedList f;
    f.list.open();
    QCOMPARE(f.list.rowCount(), kTasks);
    QCOMPARE(f.list.rowsRead(), 0);
    QCOMPARE(f.list.currentRow(), 0);

    // Row 500 has ORDEM 501, so I = 499 and the subject is "0499".
    QCOMPARE(f.subject(500), QStringLiteral("0499")); // ordered by ORDEM, which runs backwards
    const qint64 afterOnePage = f.list.rowsRead();
    // The page size is not pinned; the one read must have loaded between 1 and 100 rows.
    QVERIFY2(afterOnePage > 0 && afterOnePage <= 100, qPrintable(QString::number(afterOnePage)));
    QCOMPARE(f.subject(520), QStringLiteral("0479")); // on the same page
    QCOMPARE(f.list.rowsRead(), afterOnePage);
    QCOMPARE(f.subject(999), QStringLiteral("0000"));
    QCOMPARE(f.subject(0), QStringLiteral("0999"));

    // Locating by key reads nothing; the row found is then read with its page.
    QVERIFY(f.list.locate(QStringLiteral("ID"), f.id(999)));
    QCOMPARE(f.list.currentRow(), 999);
    QVERIFY(!f.list.locate(QStringLiteral("ID"), qint64(-5)));
    QVERIFY(f.list.rowsRead() < kTasks / 2);
}

void TestDataSet::nextOpenReadsOnlyWhatChangedAndLeavesOutWhatWasDeleted()
{
    PagedList f;
    f.list.open();
    for (int r = 0; r < 200; r += 50)
        f.subject(r); // the first 200 rows read
    // Row 10 holds "0989" and row 20 holds "0979", both on pages already read.
    const qint64 changed = f.id(10), deleted = f.id(20);

    // A second connection with the same settings plays another program; its statements commit on
    // their own, before the list opens again.
    FbConnection other;
    other.settings() = f.db.settings();
    other.open();
    FbQuery write(other);
    write.setSql(QStringLiteral("UPDATE TAREFAS SET ASSUNTO = 'mudou' WHERE ID = %1").arg(changed));
    write.execSql();
    write.setSql(QStringLiteral("DELETE FROM TAREFAS WHERE ID = %1").arg(deleted));
    write.execSql();

    const qint64 before = f.list.rowsRead();
    // openAt reopens and makes current the row whose ID is changed. That row is still row 10,
    // since the deleted row came after it.
    f.list.openAt(QStringLiteral("ID"), changed);
    QCOMPARE(f.list.rowCount(), kTasks - 1);
    QCOMPARE(f.list.currentRow(), 10);
    QCOMPARE(f.subject(10), QStringLiteral("mudou"));
    QCOMPARE(f.list.rowsRead() - before, 1); // only the changed row: the rest were kept
    QCOMPARE(f.subject(20), QStringLiteral("0978")); // the deleted row's place taken by the next one
    QCOMPARE(f.list.rowsRead() - before, 1);
}

void TestDataSet::rowDeletedAfterOpeningShowsItsKeyAlone()
{
    PagedList f;
    f.list.open();
    const qint64 id = f.id(0); // reads the first page
    // ORDEM 500 means I = 500, subject "0500", at row 1000 - 500 = 499, beyond the first page
    // read.
    f.db.exec(QStringLiteral("DELETE FROM TAREFAS WHERE ORDEM = 500")); // on a page not read yet
    QCOMPARE(f.list.rowCount(), kTasks);
    QCOMPARE(f.subject(499), QString()); // no subject: it is no more
    QVERIFY(f.id(499) > 0);
    // Row 498 has ORDEM 499, so I = 501 and its subject is "0501".
    QCOMPARE(f.subject(498), QStringLiteral("0501"));
    QCOMPARE(f.id(0), id);
    f.list.open();
    QCOMPARE(f.list.rowCount(), kTasks - 1);
}

void TestDataSet::editsAndDeletionsThroughAPagedListReachTheTable()
{
    PagedList f;
    f.list.open();
    f.list.setCurrentRow(700);
    f.list.edit();
    f.list.setValue(QStringLiteral("ASSUNTO"), QStringLiteral("editada"));
    f.list.post();
    const qint64 edited = f.id(700);
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT ASSUNTO FROM TAREFAS WHERE ID = %1").arg(edited)).toString(),
             QStringLiteral("editada"));

    f.list.setCurrentRow(800);
    const qint64 gone = f.id(800);
    // Read before deleting, so it can be compared with what moves up into row 800.
    const QString next = f.subject(801);
    f.list.deleteCurrent();
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE ID = %1").arg(gone)).toInt(), 0);
    QCOMPARE(f.list.rowCount(), kTasks - 1);
    QCOMPARE(f.list.currentRow(), 800);
    QCOMPARE(f.subject(800), next);

    // What was written is read anew at the next open, not taken from the page kept.
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET ASSUNTO = 'depois' WHERE ID = %1").arg(edited));
    f.list.open();
    QCOMPARE(f.subject(700), QStringLiteral("depois"));
}

void TestDataSet::readValueChangesTheRowWithoutWriting()
{
    PagedList f;
    f.list.open();
    QSignalSpy changed(&f.list, &DataSet::rowChanged);
    const qint64 id = f.id(3);
    // Only the value kept for row 3 changes: the state stays Browse and nothing is written to
    // TAREFAS.
    f.list.setReadValue(3, QStringLiteral("ASSUNTO"), QStringLiteral("contada"));
    QCOMPARE(f.subject(3), QStringLiteral("contada"));
    QCOMPARE(changed.count(), 1);
    f.list.setReadValue(3, QStringLiteral("ASSUNTO"), QStringLiteral("contada"));
    QCOMPARE(changed.count(), 1); // the same value: no change told
    QCOMPARE(f.list.state(), DataSet::State::Browse);
    // Row 3 has ORDEM 4, so I = 996 and the table still holds "0996".
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT ASSUNTO FROM TAREFAS WHERE ID = %1").arg(id)).toString(),
             QStringLiteral("0996"));
}

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
