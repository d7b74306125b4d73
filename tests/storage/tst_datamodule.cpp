// The data module: where the database is, generators, the per-user folder,
// the schema the tool makes, and the failures a person can meet when opening.
#include "storage/apperror.h"
#include "storage/fbquery.h"
#include "storage/schema.h"
#include "storage/ufDataModule.h"
#include "storage/win1252.h"
#include "tests/support/programfolder.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

class TestDataModule : public QObject
{
    Q_OBJECT
private slots:
    void databaseIsBesideTheExecutableWhateverTheCurrentFolder();
    void genIdIgnoresCaseAndCountsUp();
    void genIdRejectsNonIdentifiersAndMissingGenerators();
    void appDataFolder_data();
    void appDataFolder();
    void schemaHasEveryColumnInOrder();
    void generatorsStartAtOne();
    void notebookCountLeavesOutClosedTasks();
    void deletingTaskDeletesItsAttachments();
    void createDbRefusesToOverwrite();
    void openFailuresAreReportedAndCreateNothing_data();
    void openFailuresAreReportedAndCreateNothing();
    void databaseHeldByTheOtherServerModeIsReported();
    void upperCaseMatchesTheDatabase();
    void incompleteEngineRootIsRefused_data();
    void incompleteEngineRootIsRefused();
};

// The current folder is moved to the temp folder before DataModuleCreate, so a database path
// resolved against the current folder would not match the applicationDirPath-based path expected
// below.
void TestDataModule::databaseIsBesideTheExecutableWhateverTheCurrentFolder()
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    TDM dm;
    try {
        // May throw when no database sits beside the test program. The settings are filled either
        // way, and they are what is checked.
        dm.DataModuleCreate();
    } catch (const AppError &) {
        // No database beside the test program: only the path matters here.
    }
    // The folder is restored before any QCOMPARE, because a failing QCOMPARE returns at once and
    // would leave the process in the temp folder.
    QDir::setCurrent(before);
    QCOMPARE(dm.FDConn.settings().database,
             QCoreApplication::applicationDirPath() + QStringLiteral("/Banco/DATA.FDB"));
    QCOMPARE(dm.FDConn.settings().characterSet, QStringLiteral("WIN1252"));
    QCOMPARE(dm.FDConn.settings().userName, QStringLiteral("sysdba"));
}

// The name's case does not matter. Three calls with caderno, CADERNO and Caderno return 1, 2 and
// 3. Reading GEN_ID_CADERNO with an increment of 0 then gives 3, so all three calls advanced the
// same generator.
void TestDataModule::genIdIgnoresCaseAndCountsUp()
{
    TestDatabase db;
    QCOMPARE(db.dm().GenID(QStringLiteral("caderno")), 1.0);
    QCOMPARE(db.dm().GenID(QStringLiteral("CADERNO")), 2.0);
    QCOMPARE(db.dm().GenID(QStringLiteral("Caderno")), 3.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT gen_id(GEN_ID_CADERNO, 0) FROM RDB$DATABASE")).toLongLong(), 3);
    // A first call for another table still returns 1, because advancing CADERNO's generator left
    // this one untouched.
    QCOMPARE(db.dm().GenID(QStringLiteral("tarefas")), 1.0); // generators are separate
}

// A name carrying punctuation and SQL text throws AppError, and so does a name with no generator.
// The following GenID still returns 1, so neither rejected call advanced GEN_ID_CADERNO.
void TestDataModule::genIdRejectsNonIdentifiersAndMissingGenerators()
{
    TestDatabase db;
    QVERIFY_THROWS_EXCEPTION(AppError, db.dm().GenID(QStringLiteral("CADERNO, 1) FROM RDB$DATABASE; --")));
    QVERIFY_THROWS_EXCEPTION(AppError, db.dm().GenID(QStringLiteral("NAO_EXISTE")));
    QCOMPARE(db.dm().GenID(QStringLiteral("CADERNO")), 1.0);
}

// Setting APPDATA with or without a trailing separator must give the same perfil/Tarefas folder.
// An existing folder must keep its contents. An empty APPDATA falls back to XDG_DATA_HOME/Tarefas.
void TestDataModule::appDataFolder_data()
{
    QTest::addColumn<bool>("setAppData");
    QTest::addColumn<QString>("appDataSuffix");
    QTest::addColumn<bool>("exists");
    QTest::newRow("set") << true << "/perfil" << false;
    QTest::newRow("set with separator") << true << "/perfil/" << false;
    QTest::newRow("already there") << true << "/perfil" << true;
    QTest::newRow("empty: desktop data folder") << false << "" << false;
}

void TestDataModule::appDataFolder()
{
    QFETCH(bool, setAppData);
    QFETCH(QString, appDataSuffix);
    QFETCH(bool, exists);
    QTemporaryDir home;
    const QByteArray oldAppData = qgetenv("APPDATA");
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME always points inside the temporary home, so the fallback row never touches the
    // real user data folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("xdg"))));
    // In the last row APPDATA is set to an empty value, not removed, and that empty value must
    // still lead to the fallback.
    qputenv("APPDATA", setAppData ? QFile::encodeName(home.path() + appDataSuffix) : QByteArray());

    // Both "/perfil" and "/perfil/" expect the same path, so no doubled separator may show in the
    // result.
    const QString expected = setAppData ? home.filePath(QStringLiteral("perfil/Tarefas"))
                                        : home.filePath(QStringLiteral("xdg/Tarefas"));
    QFile marker(expected + QStringLiteral("/kept.txt"));
    if (exists) {
        QDir().mkpath(expected);
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("x");
        marker.close();
    }
    // Construction alone must not remove a folder that already exists: the marker is checked after
    // GetPathAppData.
    TDM dm;
    // GetPathAppData also makes the folder. The marker is only present in the "already there" row,
    // which shows existing files survive.
    QCOMPARE(dm.GetPathAppData(), expected);
    QVERIFY(QFileInfo(expected).isDir());
    QCOMPARE(marker.exists(), exists);

    qputenv("APPDATA", oldAppData);
    qputenv("XDG_DATA_HOME", oldXdg);
}

// Each catalogue row is rendered as TABLE.COLUMN TYPE, with a blob's sub type appended, so BLOB0
// is sub type 0. Rows are sorted by table and then field position, so the comparison checks column
// order as well as presence. Any type outside the listed codes shows as OTHER and fails the
// comparison.
void TestDataModule::schemaHasEveryColumnInOrder()
{
    TestDatabase db;
    FbQuery q(db.connection());
    q.setSql(QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ' ' || "
        "CASE F.RDB$FIELD_TYPE WHEN 7 THEN 'SMALLINT' WHEN 8 THEN 'INTEGER' WHEN 16 THEN 'BIGINT' "
        "WHEN 35 THEN 'TIMESTAMP' WHEN 37 THEN 'VARCHAR' WHEN 261 THEN 'BLOB' || F.RDB$FIELD_SUB_TYPE "
        "ELSE 'OTHER' END "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME IN ('USUARIO', 'CADERNO', 'TAREFAS', 'ANEXOS') "
        "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"));
    q.open();
    QStringList columns;
    for (const Row &row : q.rows())
        columns << row.first().toString();
    const QStringList expected = {
        "ANEXOS.ID INTEGER", "ANEXOS.ID_TAREFA BIGINT", "ANEXOS.NOME VARCHAR", "ANEXOS.EXTENSAO VARCHAR",
        "ANEXOS.ARQUIVO BLOB0",
        "CADERNO.ID BIGINT", "CADERNO.USUARIO_ID BIGINT", "CADERNO.PARENTID BIGINT", "CADERNO.BOXNUMBER INTEGER",
        "CADERNO.BOXKIND INTEGER", "CADERNO.NAME VARCHAR", "CADERNO.VISIVEL INTEGER", "CADERNO.IMAGEINDEX INTEGER",
        "CADERNO.QTD BIGINT",
        "TAREFAS.ID BIGINT", "TAREFAS.USUARIO_ID BIGINT", "TAREFAS.ASSUNTO VARCHAR", "TAREFAS.CADERNO_ID BIGINT",
        "TAREFAS.DATA_CADASTRO TIMESTAMP", "TAREFAS.DATA_INICIO TIMESTAMP", "TAREFAS.DATA_PREVISTA TIMESTAMP",
        "TAREFAS.DATA_CONCLUSAO TIMESTAMP", "TAREFAS.DATA_UPDATE TIMESTAMP", "TAREFAS.STATUS SMALLINT",
        "TAREFAS.PRIORIDADE SMALLINT", "TAREFAS.ANDAMENTO SMALLINT", "TAREFAS.ORDEM BIGINT",
        "TAREFAS.DESCRICAO BLOB0",
        "USUARIO.ID INTEGER", "USUARIO.NOME VARCHAR", "USUARIO.LOGIN VARCHAR", "USUARIO.SENHA VARCHAR",
        "USUARIO.ADMINISTRADOR INTEGER", "USUARIO.ATIVO INTEGER", "USUARIO.FLAG_PAINEL_LEITURA INTEGER",
        "USUARIO.FLAG_ARQUIVADOS INTEGER", "USUARIO.FLAG_INICIADO INTEGER", "USUARIO.FLAG_CONCLUIDO INTEGER",
    };
    QCOMPARE(columns, expected);
    // The database's default character set must be WIN1252, matching the connection's
    // characterSet.
    QCOMPARE(db.scalar(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE")).toString().trimmed(),
             QStringLiteral("WIN1252"));
    // The type list carries no lengths, so the length of TAREFAS.ASSUNTO is read separately from
    // RDB$FIELDS.
    QCOMPARE(db.scalar(QStringLiteral("SELECT F.RDB$FIELD_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                      "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = "
                                      "'TAREFAS' AND RF.RDB$FIELD_NAME = 'ASSUNTO'")).toInt(), 200);
}

// Each of the four tables has a generator of its own, and on a fresh database each one's first
// GenID returns 1.
void TestDataModule::generatorsStartAtOne()
{
    TestDatabase db;
    for (const char *table : {"USUARIO", "CADERNO", "TAREFAS", "ANEXOS"})
        QCOMPARE(db.dm().GenID(QString::fromLatin1(table)), 1.0);
}

// Adds five tasks to the notebook with status 0 to 4, and one task with notebook 0. QTD ends at 3,
// so two of those statuses are not counted, and the task outside the notebook adds nothing.
void TestDataModule::notebookCountLeavesOutClosedTasks()
{
    TestDatabase db;
    const qint64 home = db.addNotebook(1, QStringLiteral("Casa"));
    for (int status = 0; status <= 4; ++status)
        db.addTask({.userId = 1, .notebookId = home, .status = status});
    db.addTask({.userId = 1, .notebookId = 0});
    QCOMPARE(db.scalar(QStringLiteral("SELECT QTD FROM CADERNO WHERE ID = %1").arg(home)).toInt(), 3);
}

// Deleting one task removes only its own attachment. LIST(ID) over what remains gives "2", the
// attachment of the kept task.
void TestDataModule::deletingTaskDeletesItsAttachments()
{
    TestDatabase db;
    const qint64 kept = db.addTask({});
    const qint64 gone = db.addTask({});
    db.exec(QStringLiteral("INSERT INTO ANEXOS (ID, ID_TAREFA, NOME, EXTENSAO, ARQUIVO) VALUES (1, %1, 'a.pdf', '.pdf', NULL)").arg(gone));
    db.exec(QStringLiteral("INSERT INTO ANEXOS (ID, ID_TAREFA, NOME, EXTENSAO, ARQUIVO) VALUES (2, %1, 'b.pdf', '.pdf', NULL)").arg(kept));
    db.exec(QStringLiteral("DELETE FROM TAREFAS WHERE ID = %1").arg(gone));
    QCOMPARE(db.scalar(QStringLiteral("SELECT LIST(ID) FROM ANEXOS")).toString(), QStringLiteral("2"));
}

// orbilane-createdb on an existing file exits 1 and says "já existe", leaving the bytes untouched.
// A new name in the same folder then succeeds, so the refusal is not caused by the folder.
void TestDataModule::createDbRefusesToOverwrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EXISTE.FDB"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();

    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-createdb"), {path});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("já existe")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("not a database"));

    const QString fresh = dir.filePath(QStringLiteral("NOVO.FDB"));
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-createdb"), {fresh});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(QFileInfo(fresh).size() > 0);
}

void TestDataModule::openFailuresAreReportedAndCreateNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing folder") << "missing-folder";
    QTest::newRow("missing file") << "missing-file";
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("read-only file") << "read-only";
}

void TestDataModule::openFailuresAreReportedAndCreateNothing()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Banco/DATA.FDB"));
    QByteArray garbage(40000, 'x');
    // Every kind except missing-folder gets the Banco folder, so each case fails on the file
    // itself.
    if (kind != QLatin1String("missing-folder"))
        QDir().mkpath(dir.filePath(QStringLiteral("Banco")));
    if (kind == QLatin1String("garbage")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    if (kind == QLatin1String("read-only")) {
        // A real database made read-only for owner and group, so only the permission can make the
        // open fail.
        QVERIFY(QFile::copy(TestDatabase::templatePath(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    }
    // before holds the file's bytes, or is empty when there is no file. Afterwards it is used to
    // check both that a missing file was not created and that an existing file was not changed.
    const QByteArray before = QFileInfo::exists(path) ? [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }() : QByteArray();

    TDM dm;
    // Points the connection straight at the path, without going through DataModuleCreate.
    dm.FDConn.settings().database = path;
    try {
        dm.FDConn.open();
        // Root's writes ignore permission bits, so under root the read-only file may open. The
        // case is then skipped, not failed.
        if (kind == QLatin1String("read-only") && geteuid() == 0)
            QSKIP("root writes read-only files; the permission case cannot be shown here");
        QFAIL("the database opened");
    } catch (const AppError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Não foi possível abrir o banco de dados")), qPrintable(e.message()));
        // At least two line breaks: the fixed sentence first, then the engine's own message.
        QVERIFY2(e.message().count(QLatin1Char('\n')) >= 2, "the engine's own message follows the sentence");
    }
    // A second attempt reports again instead of pretending to be open.
    QVERIFY_THROWS_EXCEPTION(AppError, dm.FDConn.attachment());
    QCOMPARE(QFileInfo::exists(path), !before.isEmpty());
    if (!before.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    // With the folder missing, the failed open must not create Banco.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Banco"))) || kind != QLatin1String("missing-folder"));
}

void TestDataModule::databaseHeldByTheOtherServerModeIsReported()
{
    // isql-fb is used as a second program that holds the database under the system's own engine
    // setup.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        QSKIP("isql-fb is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DATA.FDB"));
    QVERIFY(QFile::copy(TestDatabase::templatePath(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    // isql with the system's own configuration runs the engine in its default
    // (Super) mode and keeps the file open until its input ends.
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing FIREBIRD makes isql use the system installation's configuration, not any engine
    // root this process points to.
    env.remove(QStringLiteral("FIREBIRD"));
    holder.setProcessEnvironment(env);
    holder.start(isql, {QStringLiteral("-user"), QStringLiteral("sysdba"), path});
    QVERIFY(holder.waitForStarted());
    // Scans the holder's open descriptors under /proc. It compares each link target with the
    // database's canonical path, so a symlinked temp folder still matches.
    const auto holdsFile = [&] {
        QDir fds(QStringLiteral("/proc/%1/fd").arg(holder.processId()));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() == QFileInfo(path).canonicalFilePath())
                return true;
        }
        return false;
    };
    // isql opens the file some time after it starts, so the check is polled for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(), 10000);

    TDM dm;
    dm.FDConn.settings().database = path;
    try {
        dm.FDConn.open();
        QFAIL("the database opened while another server mode held it");
    } catch (const AppError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Não foi possível abrir o banco de dados")), qPrintable(e.message()));
    }
    // Ending isql's input makes it exit and release the file.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));

    // Once the other program lets go, the same connection opens.
    dm.FDConn.open();
    QVERIFY(dm.FDConn.isOpen());
}

// Searches upper-case what was typed and compare it with UPPER of the
// subject: both must agree on every character a subject can hold.
void TestDataModule::upperCaseMatchesTheDatabase()
{
    QString every;
    // Bytes 0x20 to 0xFF give 224 candidates. Those that decode to control characters, and ƒ, are
    // left out, so the remaining text fits the VARCHAR(300) cast below.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        const QString c = win1252::decode(QByteArray(1, char(byte)));
        // The five bytes Windows-1252 leaves undefined are no characters to
        // the engine, and its UPPER fails on "ƒ", whose capital is not in the
        // code page (ours keeps it).
        if (c.at(0).category() != QChar::Other_Control && c != QStringLiteral("ƒ"))
            every += c;
    }
    // Our upper leaves ƒ unchanged, although it is kept out of the text sent to the database.
    QCOMPARE(win1252::upper(QStringLiteral("ƒ")), QStringLiteral("ƒ"));
    // Spot-checks that characters with unusual case rules survived the filter above.
    for (QChar c : QStringLiteral("çÿœšžµß"))
        QVERIFY(every.contains(c));
    TestDatabase db;
    FbQuery q(db.connection());
    q.setSql(QStringLiteral("SELECT UPPER(CAST(:T AS VARCHAR(300) CHARACTER SET WIN1252)) FROM RDB$DATABASE"));
    q.setParam(QStringLiteral("T"), every);
    try {
        q.open();
    } catch (const AppError &e) {
        QFAIL(qPrintable(e.message()));
    }
    const QString byDatabase = q.rows().first().first().toString();
    const QString ours = win1252::upper(every);
    // Compares position by position, so a failure message names the character and both upper-case
    // results.
    for (qsizetype i = 0; i < every.size(); ++i)
        QVERIFY2(ours.at(i) == byDatabase.at(i), qPrintable(QStringLiteral("%1: database %2, ours %3")
                                                             .arg(every.at(i), byDatabase.at(i), ours.at(i))));
    QCOMPARE(ours.size(), byDatabase.size());
}

// damage is an action followed by a path in the engine root. rm removes the path, dangle replaces
// it with a link to nothing, and super or comment rewrite the configuration. named is the text the
// refusal must contain.
void TestDataModule::incompleteEngineRootIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("named");
    QTest::newRow("no engine folder") << "rm firebird" << "firebird/firebird.conf";
    QTest::newRow("no configuration") << "rm firebird/firebird.conf" << "firebird/firebird.conf";
    QTest::newRow("unreadable configuration") << "dangle firebird/firebird.conf" << "firebird/firebird.conf";
    QTest::newRow("configuration of the exclusive mode") << "super firebird/firebird.conf" << "ServerMode = Classic";
    QTest::newRow("commented-out Classic mode") << "comment firebird/firebird.conf" << "ServerMode = Classic";
    QTest::newRow("no character sets") << "rm firebird/intl/libfbintl.so" << "firebird/intl/libfbintl.so";
}

// Without its root folder the engine would run in its exclusive mode and lock
// everyone else out: the database is not opened at all.
void TestDataModule::incompleteEngineRootIsRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, named);
    QTemporaryDir dir;
    QVERIFY(programfolder::copyEngineRoot(dir.path()));
    QDir().mkpath(dir.filePath(QStringLiteral("Banco")));
    // Puts a valid database where the program expects it, so the refusal can only come from the
    // damaged engine root.
    QVERIFY(QFile::copy(TestDatabase::templatePath(), TDM::databasePathBeside(dir.path())));
    // For "rm firebird", action is rm and target is dir/firebird. section(1) keeps everything
    // after the first space.
    const QString action = damage.section(QLatin1Char(' '), 0, 0);
    const QString target = dir.filePath(damage.section(QLatin1Char(' '), 1));
    if (action == QLatin1String("rm")) {
        // A folder is removed with its contents; a single file is removed on its own.
        QVERIFY(QFileInfo(target).isDir() ? QDir(target).removeRecursively() : QFile::remove(target));
    } else if (action == QLatin1String("dangle")) {
        QVERIFY(QFile::remove(target));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), target));
    } else {
        QFile conf(target);
        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // super writes a Super mode line, and comment writes a Classic line commented out. Neither
        // is accepted, and both refusals must name "ServerMode = Classic".
        conf.write(action == QLatin1String("super") ? "ServerMode = Super\n" : "#ServerMode = Classic\n");
    }

    TDM dm;
    try {
        // Takes the temporary folder as the program folder, so the engine root and database are
        // looked for there.
        dm.DataModuleCreate(dir.path());
        QFAIL("the database was opened");
    } catch (const AppError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("O banco de dados não foi aberto")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
    // After the refusal the connection is closed, and no lock folder appears beside the database,
    // so nothing tried to open it.
    QVERIFY(!dm.FDConn.isOpen());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Banco/lock"))));
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
