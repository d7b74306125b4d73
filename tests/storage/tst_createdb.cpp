// orbilane-createdb on a path whose folder is missing: it makes the database's
// own folder with the rights the people sharing it need, and never its parents.
#include "tests/support/smallfilesystem.h"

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

Run createdb(const QStringList &args, const QString &workingDirectory = QString())
{
    QProcess tool;
    tool.setWorkingDirectory(workingDirectory);
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-createdb"), args);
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
    void aReadOnlyFileSystemIsSaidAsSuch();
    void optionsAreNeverTakenForAPath_data();
    void optionsAreNeverTakenForAPath();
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
    const Run run = createdb({path});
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
    const Run run = createdb({folder + QStringLiteral("/DATA.FDB")});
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

// Root upgrading a database on a disk mounted read-only was once told to
// give the group "root" write permission, which mends nothing.
void TestCreateDb::aReadOnlyFileSystemIsSaidAsSuch()
{
    SmallFileSystem disk(QStringLiteral("size=16m"));
    if (!disk.mounted())
        QSKIP("mounting a file system needs root");
    const QString path = disk.path() + QStringLiteral("/Banco/DATA.FDB");
    QCOMPARE(createdb({path}).exitCode, 0);
    QCOMPARE(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), disk.path()}),
             0);
    const Run run = createdb({QStringLiteral("--atualizar"), path});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("montado somente para leitura")), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("permissão de escrita")) && !run.err.contains(QStringLiteral("Read-only")),
             qPrintable(run.err));
}

void TestCreateDb::optionsAreNeverTakenForAPath_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard output for 0, on standard error otherwise
    const QString usage = QStringLiteral("Uso: orbilane-createdb CAMINHO");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage;
    QTest::newRow("-?") << QStringList{"-?"} << 0 << usage;
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringLiteral("orbilane-createdb 1.");
    QTest::newRow("unknown option") << QStringList{"--ajuda"} << 2 << QStringLiteral("Opção desconhecida: \"--ajuda\"");
    QTest::newRow("unknown option after --atualizar")
        << QStringList{"--atualizar", "-f"} << 2 << QStringLiteral("Opção desconhecida: \"-f\"");
    QTest::newRow("option after the path") << QStringList{"novo.fdb", "--help"} << 2 << QStringLiteral("Opção desconhecida");
    QTest::newRow("nothing") << QStringList{} << 2 << usage;
    QTest::newRow("two paths") << QStringList{"a.fdb", "b.fdb"} << 2 << QStringLiteral("Argumentos demais");
}

// A mistyped option once became the name of a new database, made in the
// current folder with exit status 0.
void TestCreateDb::optionsAreNeverTakenForAPath()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const Run run = createdb(args, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    const QString text = exitCode == 0 ? run.out : run.err;
    QVERIFY2(text.contains(said), qPrintable(text));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestCreateDb)
#include "tst_createdb.moc"
