// One copy per desktop session, with real processes of the program.
#include "platform/instance/singleinstance.h"
#include "tests/support/programfolder.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Path of the program built beside this test executable; every start uses it unless the path of a
// copied program is passed.
QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane");
}

// Starts the program with no arguments and returns at once, so callers must wait for the start or
// the finish themselves; the unique_ptr keeps the QProcess alive until the test drops it.
std::unique_ptr<QProcess> startWith(const QProcessEnvironment &env, const QString &program = programPath())
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->start(program, {});
    return p;
}

// The offscreen platform lets the program open its windows with no display, while every other
// variable of the test's own environment is passed on.
QProcessEnvironment offscreenEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Starts the program in the session whose runtime folder is sessionDir.
std::unique_ptr<QProcess> start(const QString &sessionDir, const QString &program = programPath())
{
    // Only XDG_RUNTIME_DIR tells sessions apart here, so two starts with the same sessionDir
    // compete for one lock and starts with different ones do not.
    QProcessEnvironment env = offscreenEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), sessionDir);
    return startWith(env, program);
}

// True once a copy holds the lock of that session (the test asks for it and lets go at once).
bool lockHeldIn(const QString &sessionDir)
{
    // The probe finds its session folder through this process's environment, so the variable is
    // swapped for the probe and put back afterwards.
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(sessionDir));
    bool held;
    {
        // A failed acquire means another process already holds the lock; the inner block ends the
        // probe before the environment is restored, so a lock it did take does not outlive the
        // check.
        SingleInstance probe;
        held = !probe.acquire();
    }
    qputenv("XDG_RUNTIME_DIR", old);
    return held;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartEndsAtOnceAndFirstGoesOn();
    void nextStartRunsAfterTheFirstCrashed();
    void differentSessionsRunSideBySide();
    void terminationSignalEndsTheProgram();
    void withoutDatabaseItReportsCreatesNothingAndCanBeEnded();
    void withoutSessionFolderOnlyAPrivateFolderServes_data();
    void withoutSessionFolderOnlyAPrivateFolderServes();
};

void TestSingleInstance::secondStartEndsAtOnceAndFirstGoesOn()
{
    QTemporaryDir session;
    auto first = start(session.path());
    QVERIFY(first->waitForStarted());
    // Polls until the first copy holds the lock; a second start before that moment could take the
    // lock itself and run.
    QTRY_VERIFY_WITH_TIMEOUT(lockHeldIn(session.path()), 10000);

    // The clock starts just before the second launch, so elapsed covers that copy's whole life up
    // to its exit.
    QElapsedTimer clock;
    clock.start();
    auto second = start(session.path());
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY2(clock.elapsed() < 900, "the second copy showed the splash or waited"); // well below the splash's second
    // The second copy must end silently, with nothing written to standard error.
    QCOMPARE(second->readAllStandardError(), QByteArray());
    QCOMPARE(first->state(), QProcess::Running);

    // kill sends SIGKILL, so cleanup does not depend on the program's own way of ending.
    first->kill();
    first->waitForFinished();
}

void TestSingleInstance::nextStartRunsAfterTheFirstCrashed()
{
    QTemporaryDir session;
    auto first = start(session.path());
    QVERIFY(first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(lockHeldIn(session.path()), 10000);
    ::kill(pid_t(first->processId()), SIGKILL);
    // SIGKILL gives the program no chance to let go of the lock, so the next start shows that a
    // dead copy does not keep the session locked.
    QVERIFY(first->waitForFinished());

    auto next = start(session.path());
    QVERIFY(next->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(lockHeldIn(session.path()), 10000);
    // waitForFinished returning false after 1.5 seconds means the process is still running.
    QVERIFY(!next->waitForFinished(1500)); // it runs instead of ending
    next->kill();
    next->waitForFinished();
}

void TestSingleInstance::differentSessionsRunSideBySide()
{
    QTemporaryDir one, two;
    auto a = start(one.path());
    auto b = start(two.path());
    // Both folders are probed in one condition, so the poll goes on until each copy has taken its
    // own lock.
    QTRY_VERIFY_WITH_TIMEOUT(lockHeldIn(one.path()) && lockHeldIn(two.path()), 10000);
    QCOMPARE(a->state(), QProcess::Running);
    QCOMPARE(b->state(), QProcess::Running);
    a->kill();
    b->kill();
    a->waitForFinished();
    b->waitForFinished();
}

void TestSingleInstance::terminationSignalEndsTheProgram()
{
    QTemporaryDir session;
    auto p = start(session.path());
    QVERIFY(p->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(lockHeldIn(session.path()), 10000);
    QTest::qWait(1500); // past the splash: the database engine is loaded by now
    p->terminate(); // SIGTERM, as when the desktop session ends
    QVERIFY2(p->waitForFinished(10000), "the program ignored SIGTERM");
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    // Once the program has ended on SIGTERM, nothing of it may keep the session locked.
    QVERIFY(!lockHeldIn(session.path()));
}

void TestSingleInstance::withoutDatabaseItReportsCreatesNothingAndCanBeEnded()
{
    // A copy of the program whose folder has no Banco folder.
    QTemporaryDir folder, session;
    // The program and the engine root are copied into an empty folder, so the database folder is
    // the only thing missing.
    QVERIFY(programfolder::copyExecutable(QStringLiteral("orbilane"), folder.path()));
    QVERIFY(programfolder::copyEngineRoot(folder.path()));
    // The listing is taken before the start, to prove afterwards that the program added no entry
    // to its folder.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // The second argument runs the copied program instead of the one beside the test.
    auto p = start(session.path(), folder.filePath(QStringLiteral("orbilane")));
    QVERIFY(p->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(lockHeldIn(session.path()), 10000);
    QTest::qWait(1800); // the splash has gone and the error box is up
    // The program stays running while it shows the error instead of exiting.
    QCOMPARE(p->state(), QProcess::Running);
    p->terminate();
    QVERIFY2(p->waitForFinished(10000), "the program could not be ended while it showed the error");
    // The exit code is still 0, although the database could not be opened.
    QCOMPARE(p->exitCode(), 0);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before); // no Banco, no file
}

void TestSingleInstance::withoutSessionFolderOnlyAPrivateFolderServes_data()
{
    // Each row names what is planted at the fallback path before the program looks for its folder.
    QTest::addColumn<QString>("planted");
    QTest::newRow("folder of another account") << "other-owner";
    QTest::newRow("own folder others may write") << "world-writable";
    QTest::newRow("link to a folder") << "link";
}

// With no session runtime folder, another account must not be able to keep
// this user's program from starting by making the fallback folder first.
void TestSingleInstance::withoutSessionFolderOnlyAPrivateFolderServes()
{
    QFETCH(QString, planted);
    // Only the other-owner row needs root, for chown; the other rows run under any account.
    if (planted == QLatin1String("other-owner") && geteuid() != 0)
        QSKIP("handing a folder to another account needs root");
    QTemporaryDir tmp, elsewhere;
    // The planted path is the entry named after this user's id inside the temporary folder that
    // TMPDIR will point to.
    const QString taken = tmp.filePath(QStringLiteral("orbilane-%1").arg(getuid()));
    const QByteArray takenPath = QFile::encodeName(taken);
    if (planted == QLatin1String("link")) {
        // A symbolic link to another folder; the final check that elsewhere stays empty shows that
        // the link was not used.
        QVERIFY(QFile::link(elsewhere.path(), taken));
    } else {
        // A folder owned by this user but with mode 0777, so any account may write into it.
        QVERIFY(QDir().mkdir(taken));
        QCOMPARE(::chmod(takenPath.constData(), 0777), 0);
        if (planted == QLatin1String("other-owner"))
            QCOMPARE(::chown(takenPath.constData(), 65534, 65534), 0);
    }

    // Both variables are changed for sessionFolder in this process; the scope guard puts them back
    // even when a QVERIFY returns early.
    const QByteArray oldTmp = qgetenv("TMPDIR"), oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    qunsetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", oldTmp);
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    });
    const QString folder = SingleInstance::sessionFolder();
    QVERIFY2(folder != taken, qPrintable(folder));
    struct stat st;
    // lstat and not stat, so a link is reported as a link and not as the folder it points to.
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_uid, getuid());
    // Only the owner may read, write or enter the folder.
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    QCOMPARE(SingleInstance::sessionFolder(), folder); // every start finds the same one

    // Real starts agree on it: the first runs, the second ends at once.
    QProcessEnvironment env = offscreenEnvironment();
    // The children get the same TMPDIR and no runtime folder, so they reach the same fallback as
    // the calls above.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    auto first = startWith(env);
    QVERIFY(first->waitForStarted());
    // The probe runs in this process, whose environment still points at tmp with no runtime
    // folder, so it checks the folder the children use.
    QTRY_VERIFY_WITH_TIMEOUT(!SingleInstance().acquire(), 10000);
    auto second = startWith(env);
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished();
    // No lock or other file went through the link into elsewhere.
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    // For the link row, taken resolves into elsewhere, which the line above already checked.
    if (planted != QLatin1String("link"))
        QVERIFY(QDir(taken).isEmpty());
}

// No GUI application object is made here; the program's windows exist only in the child processes.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
