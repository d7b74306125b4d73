// Several statements that take effect together: all of them or none, on one
// consistent view of the database, and a conflict instead of a lost change.
#include "storage/apperror.h"
#include "storage/fbconnection.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

namespace {

// Runs one statement through the given transaction; the tests pass nullptr for a statement that
// runs outside any transaction.
void run(FbConnection &connection, FbTransaction *transaction, const QString &sql)
{
    FbQuery q(connection);
    q.setTransaction(transaction);
    q.setSql(sql);
    q.execSql();
}

QVariant read(FbConnection &connection, FbTransaction *transaction, const QString &sql)
{
    FbQuery q(connection);
    q.setTransaction(transaction);
    q.setSql(sql);
    q.open();
    // Gives the first column of the first row, or an invalid QVariant when the query returns no
    // rows.
    return q.isEmpty() ? QVariant() : q.rows().first().first();
}

QString names(TestDatabase &db)
{
    FbQuery q(db.connection());
    // LIST joins the names in ID order, so rows 1 'b' and 2 'c' give "b,c". This reads on the test
    // database's own connection with no transaction, so it sees only what has been committed.
    q.setSql(QStringLiteral("SELECT LIST(NAME, ',') FROM (SELECT NAME FROM CADERNO ORDER BY ID)"));
    q.open();
    return q.rows().first().first().toString();
}

} // namespace

class TestFbTransaction : public QObject
{
    Q_OBJECT
private slots:
    void statementsTakeEffectTogetherAtCommit();
    void aFailedStatementUndoesTheOnesBeforeIt();
    void readsSeeTheDatabaseAsItWasAtTheStart();
    void aRowChangedMeanwhileIsAConflict();
};

void TestFbTransaction::statementsTakeEffectTogetherAtCommit()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO CADERNO (ID, NAME) VALUES (1, 'a')"));
    FbConnection other;
    // A second connection with the same settings has its own view of the database, the way another
    // program would.
    other.settings() = db.settings();
    {
        FbTransaction tx(db.connection());
        run(db.connection(), &tx, QStringLiteral("UPDATE CADERNO SET NAME = 'b' WHERE ID = 1"));
        run(db.connection(), &tx, QStringLiteral("INSERT INTO CADERNO (ID, NAME) VALUES (2, 'c')"));
        // Its own changes are visible inside, nobody else's view changes yet.
        QCOMPARE(read(db.connection(), &tx, QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt(), 2);
        // The other connection still reads 'a', because tx has not committed yet.
        QCOMPARE(read(other, nullptr, QStringLiteral("SELECT NAME FROM CADERNO WHERE ID = 1")).toString(), QStringLiteral("a"));
        tx.commit();
    }
    QCOMPARE(names(db), QStringLiteral("b,c"));
}

void TestFbTransaction::aFailedStatementUndoesTheOnesBeforeIt()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO CADERNO (ID, NAME) VALUES (1, 'a')"));
    try {
        FbTransaction tx(db.connection());
        run(db.connection(), &tx, QStringLiteral("UPDATE CADERNO SET NAME = 'b' WHERE ID = 1"));
        // ID 1 already exists, so this insert throws AppError before commit. The stack unwinds
        // past tx without a commit, and the check below expects the earlier update to be gone.
        run(db.connection(), &tx, QStringLiteral("INSERT INTO CADERNO (ID, NAME) VALUES (1, 'duplicate key')"));
        tx.commit();
        QFAIL("the duplicate key went through");
    } catch (const AppError &) {
    }
    QCOMPARE(names(db), QStringLiteral("a"));
    // The connection goes on working after the rollback.
    run(db.connection(), nullptr, QStringLiteral("UPDATE CADERNO SET NAME = 'd' WHERE ID = 1"));
    QCOMPARE(names(db), QStringLiteral("d"));
}

void TestFbTransaction::readsSeeTheDatabaseAsItWasAtTheStart()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO CADERNO (ID, NAME) VALUES (1, 'a')"));
    FbConnection other;
    other.settings() = db.settings();
    FbTransaction tx(db.connection());
    QCOMPARE(read(db.connection(), &tx, QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt(), 1);
    run(other, nullptr, QStringLiteral("INSERT INTO CADERNO (ID, NAME) VALUES (2, 'b')"));
    // The other connection's insert has already run, but tx was started before it, so tx still
    // counts 1.
    QCOMPARE(read(db.connection(), &tx, QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt(), 1);
    tx.commit();
    // After commit, a read outside tx sees the other connection's row as well.
    QCOMPARE(read(db.connection(), nullptr, QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt(), 2);
}

void TestFbTransaction::aRowChangedMeanwhileIsAConflict()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO CADERNO (ID, NAME) VALUES (1, 'a')"));
    db.exec(QStringLiteral("INSERT INTO CADERNO (ID, NAME) VALUES (2, 'b')"));
    FbConnection other;
    other.settings() = db.settings();
    try {
        FbTransaction tx(db.connection());
        // tx changes row 2 first, so it is already under way when the other connection changes row
        // 1.
        run(db.connection(), &tx, QStringLiteral("UPDATE CADERNO SET NAME = 'mine' WHERE ID = 2"));
        run(other, nullptr, QStringLiteral("UPDATE CADERNO SET NAME = 'theirs' WHERE ID = 1"));
        // Row 1 was changed after tx began, so this update has to fail instead of overwriting
        // 'theirs'.
        run(db.connection(), &tx, QStringLiteral("UPDATE CADERNO SET NAME = 'mine' WHERE ID = 1"));
        QFAIL("the row changed by the other program was overwritten");
    } catch (const AppError &e) {
        // The failure must reach the caller as an AppError with this Portuguese wording, not as
        // the raw engine text.
        QVERIFY2(e.message().contains(QStringLiteral("outro usuário")), qPrintable(e.message()));
    }
    // The committed 'theirs' survives, and tx's change to row 2 is gone, so row 2 reads 'b' again.
    QCOMPARE(names(db), QStringLiteral("theirs,b"));
}

QTEST_GUILESS_MAIN(TestFbTransaction)
#include "tst_fbtransaction.moc"
