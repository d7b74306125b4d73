// Several people on one machine share one database: real Unix accounts made by
// the test, each running its own process on the same file.
#include "storage/fbconnection.h"
#include "storage/fbquery.h"
#include "storage/lockfolder.h"
#include "tests/support/programfolder.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Starts the program and waits up to 30 seconds; it counts as success only if the program finished
// within that time, ended normally and returned exit code 0. A program that fails to start or runs
// too long gives false.
bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Every path hangs under base. QTemporaryDir deletes its folder when destroyed, so a Layout must
// outlive the processes started on it.
struct Layout
{
    QTemporaryDir base;
    QString app, banco, database, lock;
};

} // namespace

class TestSharing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void groupMembersShareOneDatabase_data();
    void groupMembersShareOneDatabase();
    void whoMayNotWriteTheLockFolderIsToldAndNothingIsCreated_data();
    void whoMayNotWriteTheLockFolderIsToldAndNothingIsCreated();
    void aDatabaseFileOfTheWrongGroupOrModeIsNamedAndLookedAtAgain_data();
    void aDatabaseFileOfTheWrongGroupOrModeIsNamedAndLookedAtAgain();

private:
    // The program's folder with its engine root, and Banco/ of the group with a fresh database.
    void layOut(Layout &l, mode_t bancoMode = 02770);
    // Returns the process already started and does not wait; the caller reads its output and waits
    // for it.
    std::unique_ptr<QProcess> startAs(const QString &user, const QString &umask, const Layout &l, const QString &name,
                                      const QStringList &more = {});

    // These stay empty if initTestCase skipped before naming them, and cleanupTestCase relies on
    // that.
    QString m_group, m_first, m_second, m_outsider;
    gid_t m_gid = 0;
};

void TestSharing::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("making Unix accounts needs root");
    if (QStandardPaths::findExecutable(QStringLiteral("useradd")).isEmpty()
        && !QFileInfo::exists(QStringLiteral("/usr/sbin/useradd")))
        QSKIP("useradd is not installed");
    // The process id keeps the names apart between runs. For example, pid 4321 gives the group
    // orbt4321 and the accounts orbt4321a, orbt4321b and orbt4321c.
    const QString tag = QStringLiteral("orbt%1").arg(QCoreApplication::applicationPid());
    m_group = tag;
    m_first = tag + QStringLiteral("a");
    m_second = tag + QStringLiteral("b");
    m_outsider = tag + QStringLiteral("c");
    QVERIFY(run(QStringLiteral("/usr/sbin/groupadd"), {QStringLiteral("--system"), m_group}));
    for (const QString &user : {m_first, m_second, m_outsider}) {
        QStringList args{QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--user-group"),
                         QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), user};
        // The outsider gets only its own user group, so it has no right to anything owned by
        // m_group.
        if (user != m_outsider)
            args << QStringLiteral("--groups") << m_group;
        QVERIFY(run(QStringLiteral("/usr/sbin/useradd"), args));
    }
    // The numeric gid is needed later because chown and stat work with numbers, not names.
    const group *g = getgrnam(m_group.toLocal8Bit().constData());
    QVERIFY(g);
    m_gid = g->gr_gid;
}

void TestSharing::cleanupTestCase()
{
    // An empty name means initTestCase stopped before creating that account, so there is nothing
    // to delete.
    for (const QString &user : {m_first, m_second, m_outsider}) {
        if (!user.isEmpty())
            run(QStringLiteral("/usr/sbin/userdel"), {user});
    }
    if (!m_group.isEmpty())
        run(QStringLiteral("/usr/sbin/groupdel"), {m_group});
}

void TestSharing::layOut(Layout &l, mode_t bancoMode)
{
    QVERIFY(l.base.isValid());
    ::chmod(QFile::encodeName(l.base.path()).constData(), 0755);
    l.app = l.base.filePath(QStringLiteral("app"));
    l.banco = l.app + QStringLiteral("/Banco");
    l.database = l.banco + QStringLiteral("/DATA.FDB");
    // The lock path comes from the database path alone, so it can be known before anything is
    // created.
    l.lock = lockfolder::pathFor(l.database);
    QVERIFY(QDir().mkpath(l.banco));
    QVERIFY(programfolder::copyEngineRoot(l.app));
    QVERIFY(programfolder::copyExecutable(QStringLiteral("orbilane-test-dbclient"), l.app));
    QVERIFY(QFile::copy(TestDatabase::templatePath(), l.database));
    // Root owns both the folder and the file, and the test group holds them. The modes are set
    // last, after ownership.
    for (const QString &path : {l.banco, l.database})
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 0, m_gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(l.database).constData(), 0660), 0);
    // With the default 02770, the setgid bit makes new entries in Banco inherit the group. With
    // 02750, the group can read Banco but cannot create anything in it.
    QCOMPARE(::chmod(QFile::encodeName(l.banco).constData(), bancoMode), 0);
}

std::unique_ptr<QProcess> TestSharing::startAs(const QString &user, const QString &umask, const Layout &l,
                                               const QString &name, const QStringList &more)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing these variables keeps the child from inheriting the test's own engine root and lock
    // folder.
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.insert(QStringLiteral("HOME"), l.base.path());
    p->setProcessEnvironment(env);
    // setpriv switches the real and effective uid and gid to the account and loads its
    // supplementary groups, including m_group. It then runs sh, which sets the umask and execs $0
    // with $@. Here $0 is the client path and $@ is name followed by more. For example, umask 077
    // runs "orbilane-test-dbclient orbt4321a" with 077 in force.
    const QStringList args{QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user,
                           QStringLiteral("--init-groups"), QStringLiteral("--"), QStringLiteral("/bin/sh"),
                           QStringLiteral("-c"), QStringLiteral("umask %1; exec \"$0\" \"$@\"").arg(umask),
                           l.app + QStringLiteral("/orbilane-test-dbclient"), name};
    p->start(QStringLiteral("setpriv"), args + more);
    return p;
}

void TestSharing::groupMembersShareOneDatabase_data()
{
    QTest::addColumn<QString>("firstUmask");
    QTest::addColumn<QString>("secondUmask");
    QTest::addColumn<bool>("swap");
    // A strict umask such as 077 on the first process would leave the lock files unusable by the
    // group unless the code grants the rights itself. swap changes which account creates them.
    QTest::newRow("strict umask starts first") << "077" << "022" << false;
    QTest::newRow("the other person first, loose umask") << "002" << "077" << true;
}

void TestSharing::groupMembersShareOneDatabase()
{
    QFETCH(QString, firstUmask);
    QFETCH(QString, secondUmask);
    QFETCH(bool, swap);
    Layout l;
    layOut(l);
    const QString first = swap ? m_second : m_first, second = swap ? m_first : m_second;

    auto a = startAs(first, firstUmask, l, first);
    // The first client must report "aberto" before the second one starts, so the lock folder is
    // always created by the first. On timeout, its stderr is shown.
    QVERIFY2(a->waitForReadyRead(30000), qPrintable(QString::fromUtf8(a->readAllStandardError())));
    QCOMPARE(a->readLine().trimmed(), QByteArray("aberto"));
    auto b = startAs(second, secondUmask, l, second);
    QVERIFY2(b->waitForReadyRead(30000), qPrintable(QString::fromUtf8(b->readAllStandardError())));
    QCOMPARE(b->readLine().trimmed(), QByteArray("aberto"));

    // Both hold the database open; each sees the other's notebook.
    for (QProcess *p : {a.get(), b.get()}) {
        // A newline tells the client to finish. The clients are finished one after the other, a
        // first and then b.
        p->write("\n");
        QVERIFY(p->waitForFinished(30000));
        QVERIFY2(p->exitCode() == 0, qPrintable(QString::fromUtf8(p->readAllStandardError())));
        QCOMPARE(p->readAllStandardOutput().trimmed(), QByteArray("cadernos 2"));
    }

    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(l.lock).constData(), &st), 0);
    QCOMPARE(st.st_gid, m_gid);
    // Only the permission bits are compared: the folder must come out as exactly 02770 whatever
    // umask its creator had.
    QCOMPARE(st.st_mode & 07777, mode_t(02770));
    // QDir::System also lists entries that are neither plain files nor folders.
    const QFileInfoList files = QDir(l.lock).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    QVERIFY2(!files.isEmpty(), "the engine kept its lock files elsewhere");
    for (const QFileInfo &f : files) {
        QCOMPARE(::stat(QFile::encodeName(f.filePath()).constData(), &st), 0);
        QVERIFY2(st.st_gid == m_gid, qPrintable(f.fileName()));
        // 0060 is group read and write, and 0007 is any right for others.
        QVERIFY2((st.st_mode & 0060) == 0060, qPrintable(f.fileName() + QStringLiteral(" is not writable by the group")));
        QVERIFY2((st.st_mode & 0007) == 0, qPrintable(f.fileName() + QStringLiteral(" is open to others")));
    }
}

void TestSharing::whoMayNotWriteTheLockFolderIsToldAndNothingIsCreated_data()
{
    QTest::addColumn<bool>("lockOfAnotherGroup");
    QTest::addColumn<bool>("outsider");
    QTest::addColumn<bool>("rootsLockFile");
    QTest::addColumn<QString>("said");
    QTest::newRow("lock folder another account made for itself")
        << true << false << false << "não tem permissão de escrita";
    QTest::newRow("no lock folder, and no right to make one") << false << false << false << "não existe";
    QTest::newRow("an account outside the group") << false << true << false << "não tem permissão para entrar na pasta";
    QTest::newRow("a lock file the engine made as root") << false << false << true << "fb_init";
}

void TestSharing::whoMayNotWriteTheLockFolderIsToldAndNothingIsCreated()
{
    QFETCH(bool, lockOfAnotherGroup);
    QFETCH(bool, outsider);
    QFETCH(bool, rootsLockFile);
    QFETCH(QString, said);
    Layout l;
    // Banco is 02750 only in the "no lock folder" row. That leaves the member unable to create the
    // lock folder; every other row keeps Banco group-writable.
    layOut(l, lockOfAnotherGroup || outsider || rootsLockFile ? 02770 : 02750);
    if (rootsLockFile) {
        // As the engine leaves it when root runs it: the folder is right, a file in it is not.
        QVERIFY(QDir().mkdir(l.lock));
        // The folder is correct, with the group and 02770. fb_init is root:root with mode 0660, so
        // the group has no write access to it.
        QCOMPARE(::chown(QFile::encodeName(l.lock).constData(), 0, m_gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(l.lock).constData(), 02770), 0);
        QFile init(l.lock + QStringLiteral("/fb_init"));
        QVERIFY(init.open(QIODevice::WriteOnly));
        init.close();
        QCOMPARE(::chown(QFile::encodeName(init.fileName()).constData(), 0, 0), 0);
        QCOMPARE(::chmod(QFile::encodeName(init.fileName()).constData(), 0660), 0);
    }
    if (lockOfAnotherGroup) {
        // Root creates this folder inside a setgid Banco. Mode 0700 then shuts every group member
        // out of it.
        QVERIFY(QDir().mkdir(l.lock));
        QCOMPARE(::chmod(QFile::encodeName(l.lock).constData(), 0700), 0);
    }
    // This snapshot lets the test prove that the refused open left nothing new in Banco.
    const QStringList before = QDir(l.banco).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const QString user = outsider ? m_outsider : m_first;
    auto p = startAs(user, QStringLiteral("022"), l, user);
    QVERIFY(p->waitForFinished(30000));
    QCOMPARE(p->exitCode(), 1);
    const QString message = QString::fromUtf8(p->readAllStandardError());
    QVERIFY2(message.startsWith(QStringLiteral("O banco de dados não foi aberto")), qPrintable(message));
    // An outsider cannot enter Banco, so the message must name Banco. In the other cases it must
    // name the lock folder.
    QVERIFY2(message.contains(said) && message.contains(outsider ? l.banco : l.lock), qPrintable(message));
    // The root-owned file case expects a recursive chgrp command built from the group name. The
    // other cases expect the group name in quotes.
    const QString naming = rootsLockFile ? QStringLiteral("chgrp -R %1 ") : QStringLiteral("grupo \"%1\"");
    QVERIFY2(message.contains(naming.arg(m_group)), qPrintable(message));
    QCOMPARE(QDir(l.banco).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    if (lockOfAnotherGroup)
        QVERIFY(QDir(l.lock).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    if (rootsLockFile)
        QCOMPARE(QDir(l.lock).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("fb_init")});
    // The test process opens the database itself and expects zero rows in CADERNO, which shows the
    // refused client wrote nothing.
    FbConnection connection;
    connection.settings().database = l.database;
    FbQuery count(connection);
    count.setSql(QStringLiteral("SELECT COUNT(*) FROM CADERNO"));
    count.open();
    QCOMPARE(count.rows().first().first().toLongLong(), 0);
}

void TestSharing::aDatabaseFileOfTheWrongGroupOrModeIsNamedAndLookedAtAgain_data()
{
    QTest::addColumn<bool>("rootsGroup");
    QTest::addColumn<int>("mode");
    QTest::newRow("copied as root: root:root 660") << true << 0660;
    QTest::newRow("restored with mode 640") << false << 0640;
}

void TestSharing::aDatabaseFileOfTheWrongGroupOrModeIsNamedAndLookedAtAgain()
{
    QFETCH(bool, rootsGroup);
    QFETCH(int, mode);
    Layout l;
    layOut(l);
    const QByteArray database = QFile::encodeName(l.database);
    // The first row hands the file to root:root; both rows then apply their mode.
    if (rootsGroup)
        QCOMPARE(::chown(database.constData(), 0, 0), 0);
    QCOMPARE(::chmod(database.constData(), mode_t(mode)), 0);

    // With --de-novo, the refused client prints a line starting with "recusado:" and, as the steps
    // below show, waits for a newline before trying again.
    auto p = startAs(m_first, QStringLiteral("022"), l, m_first, {QStringLiteral("--de-novo")});
    QVERIFY(p->waitForReadyRead(30000));
    const QString message = QString::fromUtf8(p->readLine()).trimmed();
    QVERIFY2(message.startsWith(QStringLiteral("recusado: O banco de dados não foi aberto")), qPrintable(message));
    QVERIFY2(message.contains(l.database) && message.contains(QStringLiteral("chgrp %1 %2").arg(m_group, l.database))
                 && message.contains(QStringLiteral("chmod 660 %1").arg(l.database)),
             qPrintable(message));
    // The message must also name the cause: the root group in the first row, or mode 0640 in the
    // second.
    QVERIFY2(message.contains(rootsGroup ? QStringLiteral("grupo \"root\"") : QStringLiteral("0640")), qPrintable(message));

    // The upgrade step, run by a member of the group, gives the same advice
    // instead of the engine's bare "Permission denied".
    QVERIFY(programfolder::copyExecutable(QStringLiteral("orbilane-createdb"), l.app));
    QProcess upgrade;
    // This call has no sh wrapper, so no umask is set. It runs as a member of the group, on the
    // same file.
    upgrade.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=") + m_first, QStringLiteral("--regid=") + m_first,
                                              QStringLiteral("--init-groups"), QStringLiteral("--"),
                                              l.app + QStringLiteral("/orbilane-createdb"), QStringLiteral("--atualizar"),
                                              l.database});
    QVERIFY(upgrade.waitForFinished(30000));
    // Exit code 1 means refused. stderr must carry the chgrp and chmod advice and must not contain
    // "Permission".
    QCOMPARE(upgrade.exitCode(), 1);
    const QString said = QString::fromUtf8(upgrade.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("chgrp %1 %2").arg(m_group, l.database))
                 && said.contains(QStringLiteral("chmod 660 %1").arg(l.database)) && !said.contains(QStringLiteral("Permission")),
             qPrintable(said));

    // Mended while the program waits: it looks again and opens, with no word of the old fault.
    QCOMPARE(::chown(database.constData(), 0, m_gid), 0);
    QCOMPARE(::chmod(database.constData(), 0660), 0);
    // This newline makes the waiting client look again. It must now print "aberto", and the next
    // newline ends it with exit code 0.
    p->write("\n");
    QVERIFY(p->waitForReadyRead(30000));
    QCOMPARE(QString::fromUtf8(p->readLine()).trimmed(), QStringLiteral("aberto"));
    p->write("\n");
    QVERIFY(p->waitForFinished(30000));
    QCOMPARE(p->exitCode(), 0);
}

// This expands to a main that runs TestSharing under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSharing)
#include "tst_sharing.moc"
