// orbilane-createdb on a path whose folder is missing: it makes the database's
// own folder with the rights the people sharing it need, and never its parents.
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run
{
    int exitCode;
    QString out;
    QString err;
};

Run createdb(const QString &path)
{
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-createdb"), {path});
    if (!tool.waitForFinished(30000))
        return {-1, {}, QStringLiteral("orbilane-createdb did not finish")};
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError())};
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

gid_t groupOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
}

} // namespace

class TestCreateDb : public QObject
{
    Q_OBJECT
private slots:
    void missingFolder_data();
    void missingFolder();
    void newFolderGoesToTheGroupOfThePackage();
};

void TestCreateDb::missingFolder_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("made");
    // The README's steps: the installation's folder is there, Banco is not.
    QTest::newRow("database folder missing") << "Banco/DATA.FDB" << true;
    // A mistyped parent is reported, and nothing is left behind.
    QTest::newRow("its parent missing too") << "opt/Banco/DATA.FDB" << false;
}

void TestCreateDb::missingFolder()
{
    QFETCH(QString, relative);
    QFETCH(bool, made);
    QTemporaryDir dir;
    const QString path = dir.filePath(relative);
    // A strict umask must not take the group's rights away.
    const mode_t previous = ::umask(077);
    const Run run = createdb(path);
    ::umask(previous);

    const QString folder = QFileInfo(path).absolutePath();
    if (made) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(QFileInfo(path).size() > 0);
        QCOMPARE(modeOf(folder), mode_t(S_ISGID | S_IRWXU | S_IRWXG));
        // The engine's lock folder is made inside, as for an existing folder.
        QCOMPARE(modeOf(folder + QStringLiteral("/lock")), mode_t(S_ISGID | S_IRWXU | S_IRWXG));
        QVERIFY2(run.out.contains(folder), qPrintable(run.out));
    } else {
        QCOMPARE(run.exitCode, 1);
        const QString parent = QFileInfo(folder).absolutePath();
        QVERIFY2(run.err.contains(QStringLiteral("\"%1\" não existe").arg(parent)), qPrintable(run.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

void TestCreateDb::newFolderGoesToTheGroupOfThePackage()
{
    if (::geteuid() != 0)
        QSKIP("making the group \"orbilane\" needs root");
    // The package's group, made here for the test when this machine has none.
    const bool existed = ::getgrnam("orbilane") != nullptr;
    if (!existed)
        QCOMPARE(QProcess::execute(QStringLiteral("/usr/sbin/groupadd"), {QStringLiteral("--system"), QStringLiteral("orbilane")}), 0);
    const auto removeGroup = qScopeGuard([existed] {
        if (!existed)
            QProcess::execute(QStringLiteral("/usr/sbin/groupdel"), {QStringLiteral("orbilane")});
    });
    const ::group *g = ::getgrnam("orbilane");
    QVERIFY(g);
    const gid_t gid = g->gr_gid;

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Banco"));
    const Run run = createdb(folder + QStringLiteral("/DATA.FDB"));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(groupOf(folder), gid);
    QCOMPARE(modeOf(folder), mode_t(S_ISGID | S_IRWXU | S_IRWXG));
    QCOMPARE(groupOf(folder + QStringLiteral("/DATA.FDB")), gid);
    QCOMPARE(groupOf(folder + QStringLiteral("/lock")), gid);
    // The engine run as root hands its lock files to another account: they
    // come back to the group, after the creation and after an upgrade.
    const QDir lock(folder + QStringLiteral("/lock"));
    const QStringList files = lock.entryList(QDir::Files | QDir::Hidden);
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) {
        QCOMPARE(groupOf(lock.filePath(name)), gid);
        QVERIFY((modeOf(lock.filePath(name)) & 0060) == 0060);
        QCOMPARE(::chown(QFile::encodeName(lock.filePath(name)).constData(), uid_t(-1), 0), 0);
        ::chmod(QFile::encodeName(lock.filePath(name)).constData(), 0600);
    }
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-createdb"),
               {QStringLiteral("--atualizar"), folder + QStringLiteral("/DATA.FDB")});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    for (const QString &name : lock.entryList(QDir::Files | QDir::Hidden)) {
        QCOMPARE(groupOf(lock.filePath(name)), gid);
        QVERIFY((modeOf(lock.filePath(name)) & 0060) == 0060);
    }
}

QTEST_GUILESS_MAIN(TestCreateDb)
#include "tst_createdb.moc"
