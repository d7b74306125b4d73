// The program on a database that a Firebird server holds: opening it through
// servidor.conf, creating it with orbilane-createdb, and what a person sees
// when the server is down, refuses the account, or goes away and returns.
#include "storage/apperror.h"
#include "storage/fbblob.h"
#include "storage/backgroundreader.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"
#include "storage/ufDataModule.h"
#include "storage/serverwait.h"
#include "tests/support/errorof.h"
#include "tests/support/programfolder.h"
#include "tests/support/testserver.h"

#include <QElapsedTimer>
#include <memory>
#include <QProcess>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include "tests/support/loopback.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

QVariant scalar(FbConnection &connection, const QString &sql)
{
    FbQuery q(connection);
    q.setSql(sql);
    q.open();
    return q.rows().value(0).value(0);
}

// One more notebook, for the statements that meet a server in trouble.
const QString kInsertAnother =
    QStringLiteral("INSERT INTO CADERNO (ID, NAME) VALUES (gen_id(GEN_ID_CADERNO, 1), 'depois')");


struct ToolRun
{
    int exitCode;
    QString error;
};

ToolRun createdb(const QStringList &args)
{
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-createdb"), args);
    tool.waitForFinished(60000);
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

// A folder laid out like an installation that names the server's database.
struct ProgramOnServer
{
    QTemporaryDir dir;
    bool ready = false;
    ProgramOnServer(const TestServer &server, const QString &name, const QString &extraLines = QString())
    {
        ready = programfolder::copyEngineRoot(dir.path()) && server.writeConfig(dir.path(), name, extraLines);
    }
    QString config() const { return dir.filePath(QStringLiteral("servidor.conf")); }
};

// The database made on the server with orbilane-createdb, opened by the data
// module through the program folder's configuration, with one notebook stored.
void createOpenAndStoreOne(const ProgramOnServer &program, TDM &dm)
{
    QVERIFY(program.ready);
    QCOMPARE(createdb({QStringLiteral("--servidor"), program.config()}).exitCode, 0);
    dm.DataModuleCreate(program.dir.path());
    FbQuery insert(dm.FDConn);
    insert.setSql(QStringLiteral("INSERT INTO CADERNO (ID, NAME) VALUES (gen_id(GEN_ID_CADERNO, 1), 'gravado')"));
    insert.execSql();
}

} // namespace

class TestServerDatabase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void createdAndOpenedThroughTheConfiguration();
    void failuresToOpenAreExplainedWithoutThePassword_data();
    void failuresToOpenAreExplainedWithoutThePassword();
    void silentServerFailsWithinTheConnectTimeout();
    void wrongConfigurationIsWhatEveryStatementReports();
    void missingFileIsNeverHandedToALocalServer();
    void serverThatGoesAwayAndReturns();
    void vanishedServerMachineFailsWithinTheTimeout();
    void stalledServerIsAskedAboutWhileTheProgramGoesOn();
    void everyCallOfAWriteIsAskedAbout_data();
    void everyCallOfAWriteIsAskedAbout();
    void aBlobWriteWaitingOnTheServerCanBeCancelled();
    void backgroundReaderOnAStalledServerLetsTheProgramEnd();
    void backgroundAnswersWaitForTheStatementInProgress();

private:
    TestServer m_server;
};

void TestServerDatabase::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
}

void TestServerDatabase::createdAndOpenedThroughTheConfiguration()
{
    ProgramOnServer program(m_server, QStringLiteral("CRIADO.FDB"));
    QVERIFY(program.ready);
    const ToolRun made = createdb({QStringLiteral("--servidor"), program.config()});
    QVERIFY2(made.exitCode == 0, qPrintable(made.error));

    TDM dm;
    dm.DataModuleCreate(program.dir.path());
    QVERIFY(dm.FDConn.isOpen());
    QCOMPARE(dm.FDConn.settings().database, m_server.database(QStringLiteral("CRIADO.FDB")));
    QVERIFY(!QFileInfo::exists(program.dir.filePath(QStringLiteral("Banco"))));
    QCOMPARE(dm.GenID(QStringLiteral("CADERNO")), 1.0);
    // WIN1252 on the wire as in the file.
    FbQuery insert(dm.FDConn);
    insert.setSql(QStringLiteral("INSERT INTO CADERNO (ID, NAME) VALUES (1, :N)"));
    insert.setParam(QStringLiteral("N"), QStringLiteral("Ação “já” – 5 €"));
    insert.execSql();
    QCOMPARE(scalar(dm.FDConn, QStringLiteral("SELECT NAME FROM CADERNO")).toString(),
             QStringLiteral("Ação “já” – 5 €"));

    // A second run must not replace what the first made, in use or not; it
    // says so in the person's words, not the server's English ("object
    // DATABASE is in use", "O_CREAT", "File exists").
    for (bool inUse : {true, false}) {
        if (!inUse)
            dm.FDConn.close();
        const ToolRun again = createdb({QStringLiteral("--servidor"), program.config()});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.error.startsWith(QStringLiteral("Não foi possível criar o banco de dados")), qPrintable(again.error));
        QVERIFY2(again.error.contains(QStringLiteral("já existe e não será substituído")), qPrintable(again.error));
        QVERIFY2(!again.error.contains(QStringLiteral("O_CREAT")) && !again.error.contains(QStringLiteral("in use")),
                 qPrintable(again.error));
    }
    QCOMPARE(scalar(dm.FDConn, QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt(), 1);
}

void TestServerDatabase::failuresToOpenAreExplainedWithoutThePassword_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("wrong password") << "senha" << "recusou o usuário ou a senha";
    QTest::newRow("nobody listening") << "porta" << "O servidor do banco de dados não respondeu";
    QTest::newRow("no such database") << "caminho" << "Não foi possível abrir o banco de dados";
}

void TestServerDatabase::failuresToOpenAreExplainedWithoutThePassword()
{
    QFETCH(QString, change);
    QFETCH(QString, sentence);
    ProgramOnServer program(m_server, QStringLiteral("ABRIR.FDB"));
    QVERIFY(program.ready);
    if (!QFileInfo::exists(m_server.database(QStringLiteral("ABRIR.FDB")).section(QLatin1Char(':'), 1)))
        QCOMPARE(createdb({QStringLiteral("--servidor"), program.config()}).exitCode, 0);

    QFile file(program.config());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    if (change == QLatin1String("senha"))
        text.replace(TestServer::password(), QStringLiteral("Outra senha secreta"));
    else if (change == QLatin1String("porta"))
        text.replace(QStringLiteral("/%1:").arg(m_server.port()), QStringLiteral("/1:"));
    else
        text.replace(QStringLiteral("ABRIR.FDB"), QStringLiteral("NENHUM.FDB"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();

    TDM dm;
    const QString message = errorOf([&] { dm.DataModuleCreate(program.dir.path()); });
    QVERIFY2(message.contains(sentence), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("secreta")), qPrintable(message));
    QVERIFY2(!message.contains(TestServer::password()), qPrintable(message));
    // The engine's own words follow the sentence.
    QVERIFY2(message.contains(QStringLiteral("\n\n")), qPrintable(message));
    QVERIFY(!dm.FDConn.isOpen());
}

void TestServerDatabase::silentServerFailsWithinTheConnectTimeout()
{
    // Something accepts the connection and never answers, as a hung server would.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopbackAddress();
    socklen_t length = sizeof address;
    QVERIFY(::bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    QVERIFY(::listen(silent, 4) == 0);
    QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length) == 0);
    const auto closeSilent = qScopeGuard([silent] { ::close(silent); });
    QTemporaryDir dir;
    QVERIFY(programfolder::copyEngineRoot(dir.path()));
    QFile conf(dir.filePath(QStringLiteral("servidor.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("banco = 127.0.0.1/%1:/x/DATA.FDB\nusuario = u\nsenha = p\ntempo_conexao = 2\n")
                   .arg(ntohs(address.sin_port))
                   .toUtf8());
    conf.close();
    QVERIFY(conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    TDM dm;
    QElapsedTimer clock;
    clock.start();
    const QString message = errorOf([&] { dm.DataModuleCreate(dir.path()); });
    QVERIFY2(message.contains(QStringLiteral("não respondeu")), qPrintable(message));
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
}

void TestServerDatabase::wrongConfigurationIsWhatEveryStatementReports()
{
    QTemporaryDir dir;
    QVERIFY(programfolder::copyEngineRoot(dir.path()));
    QFile conf(dir.filePath(QStringLiteral("servidor.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("banco = h:/x\nusuario = u\nsenha = p\nservidor = outro\n");
    conf.close();
    QVERIFY(conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    TDM dm;
    const QString atStart = errorOf([&] { dm.DataModuleCreate(dir.path()); });
    QVERIFY2(atStart.contains(conf.fileName()) && atStart.contains(QStringLiteral("na linha 4")), qPrintable(atStart));
    FbQuery q(dm.FDConn);
    q.setSql(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    QCOMPARE(errorOf([&] { q.open(); }), atStart);

    // Mended while the program runs: the next statement reads the file again
    // and goes on, with no word of the old fault.
    ProgramOnServer program(m_server, QStringLiteral("CONFIGURADO.FDB"));
    QVERIFY(program.ready);
    QCOMPARE(createdb({QStringLiteral("--servidor"), program.config()}).exitCode, 0);
    QFile shared(program.config());
    QVERIFY(shared.setPermissions(shared.permissions() | QFile::ReadOther));
    TDM later;
    const QString readable = errorOf([&] { later.DataModuleCreate(program.dir.path()); });
    QVERIFY2(readable.contains(QStringLiteral("pode ser lido por qualquer conta")), qPrintable(readable));
    FbQuery again(later.FDConn);
    again.setSql(QStringLiteral("SELECT COUNT(*) FROM CADERNO"));
    QCOMPARE(errorOf([&] { again.open(); }), readable);
    QVERIFY(shared.setPermissions(shared.permissions() & ~QFile::ReadOther));
    QCOMPARE(errorOf([&] { again.open(); }), QString());
    QCOMPARE(again.rows().value(0).value(0).toInt(), 0);
}

void TestServerDatabase::missingFileIsNeverHandedToALocalServer()
{
    // Where the client library would look for a server of this machine.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const auto closeListener = qScopeGuard([listener] { ::close(listener); });
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const sockaddr_in address = loopbackAddress(3050);
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0)
        QSKIP("port 3050 is taken on this machine");

    QTemporaryDir dir;
    QVERIFY(programfolder::copyEngineRoot(dir.path()));
    TDM dm;
    QVERIFY_THROWS_EXCEPTION(AppError, dm.DataModuleCreate(dir.path()));
    // A server opening the file in its own mode would lock every program out of it.
    QCOMPARE(::accept(listener, nullptr, nullptr), -1);
}

void TestServerDatabase::serverThatGoesAwayAndReturns()
{
    ProgramOnServer program(m_server, QStringLiteral("QUEDA.FDB"));
    TDM dm;
    createOpenAndStoreOne(program, dm);
    if (QTest::currentTestFailed())
        return;
    FbQuery insert(dm.FDConn);
    insert.setSql(kInsertAnother);

    {
        // A transaction open when the server dies is released without harm.
        FbTransaction open(dm.FDConn);
        m_server.stop();
        FbQuery q(dm.FDConn);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM CADERNO"));
        const QString message = errorOf([&] { q.open(); });
        QVERIFY2(message.contains(QStringLiteral("A conexão com o servidor do banco de dados foi perdida")),
                 qPrintable(message));
        QVERIFY(!dm.FDConn.isOpen());
    }

    // While it is down, each command says so again, quickly.
    const QString whileDown = errorOf([&] { insert.execSql(); });
    QVERIFY2(whileDown.contains(QStringLiteral("não respondeu")), qPrintable(whileDown));

    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    insert.execSql(); // the next command works again
    QCOMPARE(scalar(dm.FDConn, QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt(), 2);
}

// The server's machine switched off or cut from the network: nothing answers,
// nothing refuses. Simulated by taking the loopback down, which is only done
// inside a network namespace of the test's own (tests/storage/in-own-network.sh).
void TestServerDatabase::vanishedServerMachineFailsWithinTheTimeout()
{
    if (qEnvironmentVariableIntValue("ORBILANE_PRIVATE_NETWORK") != 1)
        QSKIP("needs a network namespace of its own (run through in-own-network.sh)");
    ProgramOnServer program(m_server, QStringLiteral("SUMIU.FDB"), QStringLiteral("tempo_conexao = 3\n"));
    TDM dm;
    createOpenAndStoreOne(program, dm);
    if (QTest::currentTestFailed())
        return;
    FbQuery insert(dm.FDConn);
    insert.setSql(kInsertAnother);

    QCOMPARE(QProcess::execute(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"),
                                                       QStringLiteral("lo"), QStringLiteral("down")}), 0);
    QElapsedTimer clock;
    clock.start();
    const QString message = errorOf([&] { insert.execSql(); });
    QVERIFY2(message.contains(QStringLiteral("perdida")), qPrintable(message));
    const qint64 waited = clock.elapsed();
    QCOMPARE(QProcess::execute(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"),
                                                       QStringLiteral("lo"), QStringLiteral("up")}), 0);
    QVERIFY2(waited < 10000, qPrintable(QStringLiteral("waited %1 ms").arg(waited)));

    insert.execSql(); // back on the network: the next command works
    QCOMPARE(scalar(dm.FDConn, QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt(), 2);
}

// The server process stopped (SIGSTOP) while its machine still answers TCP: a
// statement would wait for it for ever. The program's thread goes on, the
// person is asked after the timeout, and may wait on or give up.
void TestServerDatabase::stalledServerIsAskedAboutWhileTheProgramGoesOn()
{
    ProgramOnServer program(m_server, QStringLiteral("PARADO.FDB"), QStringLiteral("tempo_conexao = 2\n"));
    TDM dm;
    createOpenAndStoreOne(program, dm);
    if (QTest::currentTestFailed())
        return;
    FbQuery insert(dm.FDConn);
    insert.setSql(kInsertAnother);
    int ticks = 0;
    QTimer ticker; // stands for the windows painting meanwhile
    ticker.setInterval(50);
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start();
    const auto noPrompt = qScopeGuard([] { serverwait::setPrompt({}); });

    // Waited on once, then given up.
    QList<int> asked;
    serverwait::setPrompt([&](int seconds, const std::function<bool()> &answered) {
        asked << seconds;
        return !answered() && asked.size() < 2;
    });
    m_server.pause();
    QElapsedTimer clock;
    clock.start();
    const QString message = errorOf([&] { insert.execSql(); });
    const qint64 waited = clock.elapsed();
    m_server.resume();
    // The seconds really waited: the second question says twice as many.
    QVERIFY2(message.contains(QStringLiteral("não respondeu em 4 segundos")), qPrintable(message));
    QCOMPARE(asked, (QList<int>{2, 4}));
    QVERIFY2(waited >= 3500 && waited < 10000, qPrintable(QStringLiteral("waited %1 ms").arg(waited)));
    QVERIFY2(ticks >= 40, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(waited)));
    QVERIFY(!dm.FDConn.isOpen());
    insert.execSql(); // the next statement connects again

    // Waited on until the server answers: the statement simply completes.
    asked.clear();
    serverwait::setPrompt([&](int seconds, const std::function<bool()> &) {
        asked << seconds;
        m_server.resume();
        return true;
    });
    const int before = scalar(dm.FDConn, QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt();
    m_server.pause();
    insert.execSql();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(scalar(dm.FDConn, QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt(), before + 1);
}

void TestServerDatabase::everyCallOfAWriteIsAskedAbout_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("waitOn"); // the answer: "Aguardar" (the server comes back) or "Desistir"
    for (const char *call : {"transaction start", "blob", "commit", "rollback"}) {
        QTest::addRow("%s, Aguardar", call) << QString::fromLatin1(call) << true;
        QTest::addRow("%s, Desistir", call) << QString::fromLatin1(call) << false;
    }
}

// A save starts a transaction, writes its blobs and rows and commits; a
// failed one rolls back. Each is a round trip that a stopped server never
// answers: each is asked about, and the program's thread goes on meanwhile.
void TestServerDatabase::everyCallOfAWriteIsAskedAbout()
{
    QFETCH(QString, call);
    QFETCH(bool, waitOn);
    static int serial = 0;
    ProgramOnServer program(m_server, QStringLiteral("ESCRITA%1.FDB").arg(++serial), QStringLiteral("tempo_conexao = 1\n"));
    TDM dm;
    createOpenAndStoreOne(program, dm);
    if (QTest::currentTestFailed())
        return;
    const auto resume = qScopeGuard([this] { m_server.resume(); });
    const auto noPrompt = qScopeGuard([] { serverwait::setPrompt({}); });
    int asked = 0;
    serverwait::setPrompt([&](int, const std::function<bool()> &) {
        ++asked;
        if (waitOn)
            m_server.resume();
        return waitOn;
    });
    int ticks = 0;
    QTimer ticker; // stands for the windows painting meanwhile
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);

    std::unique_ptr<FbTransaction> transaction;
    if (call != QLatin1String("transaction start"))
        transaction = std::make_unique<FbTransaction>(dm.FDConn, FbConnection::Isolation::ReadCommitted);
    QString error;
    m_server.pause();
    if (call == QLatin1String("transaction start")) {
        error = errorOf([&] { transaction = std::make_unique<FbTransaction>(dm.FDConn); });
    } else if (call == QLatin1String("blob")) {
        error = errorOf([&] {
            FbBlobDevice blob(dm.FDConn, *transaction);
            if (blob.write(QByteArray(4 << 20, 'x')) < 0)
                throw AppError(blob.errorString());
            blob.close();
        });
    } else if (call == QLatin1String("commit")) {
        FbQuery insert(dm.FDConn);
        m_server.resume();
        insert.setTransaction(transaction.get());
        insert.setSql(kInsertAnother);
        insert.execSql();
        m_server.pause();
        error = errorOf([&] { transaction->commit(); });
    } else {
        transaction.reset(); // rolls back; reports nothing
    }
    QCOMPARE(asked, 1);
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    if (waitOn) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else {
        if (call != QLatin1String("rollback"))
            QVERIFY2(error.contains(QStringLiteral("não respondeu em 1 segundos")), qPrintable(error));
        QVERIFY(!dm.FDConn.isOpen()); // cut; the next statement connects again
    }
    transaction.reset();
    m_server.resume();
    const int stored = scalar(dm.FDConn, QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt();
    if (call == QLatin1String("commit") && !waitOn) {
        // A commit already on its way may still be carried out when the
        // server wakes: the message says the change may not have been stored.
        QVERIFY2(stored == 1 || stored == 2, qPrintable(QString::number(stored)));
        QVERIFY2(error.contains(QStringLiteral("pode não ter sido gravada")), qPrintable(error));
    } else {
        QCOMPARE(stored, call == QLatin1String("commit") ? 2 : 1);
    }
}

// The progress window of an attachment lets the person cancel while the
// server keeps the work waiting: the wait ends at once, without the question.
void TestServerDatabase::aBlobWriteWaitingOnTheServerCanBeCancelled()
{
    ProgramOnServer program(m_server, QStringLiteral("CANCELADO.FDB"), QStringLiteral("tempo_conexao = 5\n"));
    TDM dm;
    createOpenAndStoreOne(program, dm);
    if (QTest::currentTestFailed())
        return;
    const auto resume = qScopeGuard([this] { m_server.resume(); });
    const auto noPrompt = qScopeGuard([] { serverwait::setPrompt({}); });
    bool asked = false;
    serverwait::setPrompt([&](int, const std::function<bool()> &) { return !(asked = true); });
    auto transaction = std::make_unique<FbTransaction>(dm.FDConn, FbConnection::Isolation::ReadCommitted);
    FbBlobDevice blob(dm.FDConn, *transaction);
    m_server.pause();
    QTimer::singleShot(700, [] { serverwait::cancel(); });
    QElapsedTimer clock;
    clock.start();
    const qint64 written = blob.write(QByteArray(4 << 20, 'x'));
    QCOMPARE(written, qint64(-1));
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!asked);
    QVERIFY2(blob.errorString().contains(QStringLiteral("cancelada")), qPrintable(blob.errorString()));
    m_server.resume();
    QVERIFY(!dm.FDConn.isOpen());
    QCOMPARE(scalar(dm.FDConn, QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt(), 1);
}

// The background reader's connection hangs on a stopped server like any
// other: ending the program (destroying the reader) must not wait for it.
void TestServerDatabase::backgroundReaderOnAStalledServerLetsTheProgramEnd()
{
    ProgramOnServer program(m_server, QStringLiteral("LEITOR.FDB"), QStringLiteral("tempo_conexao = 2\n"));
    TDM dm;
    createOpenAndStoreOne(program, dm);
    if (QTest::currentTestFailed())
        return;
    const auto resume = qScopeGuard([this] { m_server.resume(); });
    QElapsedTimer clock;
    {
        auto reader = std::make_unique<BackgroundReader>(dm.FDConn);
        bool first = false;
        reader->read(QStringLiteral("SELECT COUNT(*) FROM CADERNO"), {},
                     [&first](const QList<Row> &rows, const QString &) { first = rows.size() == 1; });
        reader->waitUntilAnswered();
        QVERIFY(first);
        m_server.pause();
        bool answered = false;
        for (int i = 0; i < 3; ++i)
            reader->read(QStringLiteral("SELECT COUNT(*) FROM CADERNO"), {},
                         [&answered](const QList<Row> &, const QString &) { answered = true; });
        QTest::qWait(300); // the first of them is now waiting on the server
        clock.start();
        reader.reset();
        QVERIFY(!answered);
    }
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

// A statement on a server handles events while it waits: an answer from the
// background arriving then must wait until the statement and its caller are
// done, since it changes what the caller is using.
void TestServerDatabase::backgroundAnswersWaitForTheStatementInProgress()
{
    ProgramOnServer program(m_server, QStringLiteral("RESPOSTAS.FDB"));
    TDM dm;
    createOpenAndStoreOne(program, dm);
    if (QTest::currentTestFailed())
        return;
    BackgroundReader reader(dm.FDConn);
    QStringList events;
    bool deliveredDuringAWait = false;
    for (int i = 0; i < 2; ++i)
        reader.read(QStringLiteral("SELECT COUNT(*) FROM CADERNO"), {},
                    [&, i](const QList<Row> &rows, const QString &error) {
                        QVERIFY2(error.isEmpty(), qPrintable(error));
                        deliveredDuringAWait |= serverwait::waiting();
                        events << QStringLiteral("resposta %1: %2").arg(i).arg(rows.value(0).value(0).toInt());
                    });
    // The command waits for a row another program holds until that program
    // lets go, long after both answers came back.
    FbConnection other;
    other.settings() = dm.FDConn.settings();
    auto held = std::make_unique<FbTransaction>(other, FbConnection::Isolation::ReadCommitted);
    FbQuery hold(other);
    hold.setTransaction(held.get());
    hold.setSql(QStringLiteral("UPDATE CADERNO SET NAME = 'segura'"));
    hold.execSql();
    QTimer::singleShot(1500, [&held] { held.reset(); });
    FbQuery command(dm.FDConn);
    command.setSql(QStringLiteral("UPDATE CADERNO SET NAME = 'depois'"));
    command.execSql();
    events << QStringLiteral("comando");
    QVERIFY(!held);
    reader.waitUntilAnswered();
    QCOMPARE(events, QStringList({QStringLiteral("comando"), QStringLiteral("resposta 0: 1"),
                                  QStringLiteral("resposta 1: 1")}));
    QVERIFY(!deliveredDuringAWait);
}

QTEST_GUILESS_MAIN(TestServerDatabase)
#include "tst_server.moc"
