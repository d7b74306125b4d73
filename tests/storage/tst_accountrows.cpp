// What the upgrade step adds to keep accounts sound: one account per login
// (logins already shared are named, and the rest of the upgrade is made), and
// no task or notebook stored for an account that was removed or made inactive
// while a program was still signed in with it.
#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/fbquery.h"
#include "storage/schema.h"
#include "tests/support/errorof.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <functional>

namespace {

void insertTask(TestDatabase &db, int userId)
{
    db.exec(QStringLiteral("INSERT INTO TAREFAS (ID, USUARIO_ID, ASSUNTO, ORDEM) VALUES "
                           "(gen_id(GEN_ID_TAREFAS, 1), %1, 'nova', 1)").arg(userId));
}

} // namespace

class TestAccountRows : public QObject
{
    Q_OBJECT
private slots:
    void sharedLoginsAreNamedAndTheRestIsAdded();
    void rowsForAGoneAccountAreRefused_data();
    void rowsForAGoneAccountAreRefused();
    void renumberingAnInactiveAccountsTasksGoesOn();
};

void TestAccountRows::sharedLoginsAreNamedAndTheRestIsAdded()
{
    TestDatabase db;
    // A database from before both additions, whose accounts share a login.
    for (const char *drop : {"DROP INDEX UQ_USUARIO_LOGIN", "DROP TRIGGER TG_TAREFAS_CONTA",
                             "DROP TRIGGER TG_CADERNO_CONTA", "DROP EXCEPTION E_CONTA_AUSENTE"})
        db.exec(QLatin1String(drop));
    const int first = db.addUser(QStringLiteral("Ana Souza"), QStringLiteral("ana"), QStringLiteral("a"));
    const int twin = db.addUser(QStringLiteral("Ana Lima"), QStringLiteral("ana"), QStringLiteral("b"));
    db.addUser(QStringLiteral("Bia"), QStringLiteral("bia"), QStringLiteral("c"));

    const QString said = errorOf([&] { schema::upgrade(db.connection()); });
    QVERIFY2(said.contains(QStringLiteral("\"ana\" (conta %1, Ana Souza), \"ana\" (conta %2, Ana Lima)")
                               .arg(first).arg(twin)),
             qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Arquivo › Usuários")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("O restante foi acrescentado: E_CONTA_AUSENTE, TG_TAREFAS_CONTA.")),
             qPrintable(said));
    QVERIFY(!schema::hasAddition(db.connection(), QStringLiteral("UQ_USUARIO_LOGIN")));
    QVERIFY(schema::hasAddition(db.connection(), QStringLiteral("TG_TAREFAS_CONTA")));

    db.exec(QStringLiteral("UPDATE USUARIO SET LOGIN = 'ana.lima' WHERE ID = %1").arg(twin));
    QCOMPARE(schema::upgrade(db.connection()), QStringList{QStringLiteral("UQ_USUARIO_LOGIN")});
    QVERIFY(!errorOf([&] { db.addUser(QStringLiteral("Outra"), QStringLiteral("ana"), QStringLiteral("x")); })
                 .isEmpty());
    QCOMPARE(schema::upgrade(db.connection()), QStringList());
}

void TestAccountRows::rowsForAGoneAccountAreRefused_data()
{
    QTest::addColumn<QString>("account"); // what happened to it after its program signed in
    QTest::addColumn<bool>("refused");
    QTest::newRow("active") << "ativa" << false;
    QTest::newRow("removed") << "removida" << true;
    QTest::newRow("made inactive") << "desativada" << true;
}

// The program still signed in with the account writes a new task, a new
// notebook, a change to a task it had, and a task back from the trash.
void TestAccountRows::rowsForAGoneAccountAreRefused()
{
    QFETCH(QString, account);
    QFETCH(bool, refused);
    TestDatabase db;
    const int user = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("a"));
    const int other = db.addUser(QStringLiteral("Bia"), QStringLiteral("bia"), QStringLiteral("b"));
    const qint64 task = account == QLatin1String("removida") ? 0 : db.addTask({.userId = user});
    if (account == QLatin1String("removida"))
        db.exec(QStringLiteral("DELETE FROM USUARIO WHERE ID = %1").arg(user));
    else if (account == QLatin1String("desativada"))
        db.exec(QStringLiteral("UPDATE USUARIO SET ATIVO = 0 WHERE ID = %1").arg(user));
    int told = 0;
    fbclient::onAccountGone([&told] { ++told; });

    QList<std::function<void()>> writes{
        [&] { insertTask(db, user); },
        [&] { db.addNotebook(user, QStringLiteral("Novo")); },
        [&] { // a task of another account's, given to this one (as a restore from the trash does)
            const qint64 given = db.addTask({.userId = other});
            db.exec(QStringLiteral("UPDATE TAREFAS SET USUARIO_ID = %1 WHERE ID = %2").arg(user).arg(given));
        },
    };
    if (task) // a removed account had none
        writes << [&] { db.exec(QStringLiteral("UPDATE TAREFAS SET ASSUNTO = 'mudada' WHERE ID = %1").arg(task)); };
    for (const auto &write : writes) {
        bool gone = false;
        try {
            write();
        } catch (const AccountGone &) {
            gone = true;
        }
        QCOMPARE(gone, refused);
    }
    const int rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE USUARIO_ID = %1").arg(user)).toInt()
                     + db.scalar(QStringLiteral("SELECT COUNT(*) FROM CADERNO WHERE USUARIO_ID = %1").arg(user)).toInt();
    QCOMPARE(rows, refused ? (task ? 1 : 0) : 4);
    QCoreApplication::processEvents();
    QCOMPARE(told, refused ? int(writes.size()) : 0);
    fbclient::onAccountGone({});

    // Rows made by hand for an ID no account ever had stay possible.
    insertTask(db, 1000);
}

// Moving tasks renumbers many rows of every account: no check for those.
void TestAccountRows::renumberingAnInactiveAccountsTasksGoesOn()
{
    TestDatabase db;
    const int user = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("a"));
    db.addTask({.userId = user});
    db.exec(QStringLiteral("UPDATE USUARIO SET ATIVO = 0 WHERE ID = %1").arg(user));
    db.exec(QStringLiteral("UPDATE TAREFAS SET ORDEM = ORDEM + 1"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT ORDEM FROM TAREFAS")).toLongLong(), qint64(2));
}

QTEST_GUILESS_MAIN(TestAccountRows)
#include "tst_accountrows.moc"
