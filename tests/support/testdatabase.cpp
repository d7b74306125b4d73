/*
 * Gives each test a fresh, open database, either as a copy of one template file built once per
 * program or as a new database on a test server. Both paths end in attach(), which opens a TDM's
 * connection and makes it the global DM. It also remembers the previous DM for the destructor to
 * restore. The helpers below run SQL and insert users, notebooks and tasks through that
 * connection.
 */
#include "tests/support/testdatabase.h"

#include "storage/apperror.h"
#include "storage/compression.h"
#include "storage/cripto.h"
#include "storage/fbclient.h"
#include "storage/fbquery.h"
#include "storage/schema.h"
#include "storage/ufDataModule.h"
#include "tests/support/testserver.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

QString TestDatabase::templatePath()
{
    // The statics build the template only once for the whole program; later calls return the same
    // path.
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        fbclient::useRootBesideExecutable(QCoreApplication::applicationDirPath());
        fbclient::cacheLocalTimeZone();
        path = dir.filePath(QStringLiteral("TEMPLATE.FDB"));
        schema::createDatabase(path);
    }
    return path;
}

TestServer &TestDatabase::sharedServer()
{
    static TestServer *server = nullptr;
    if (!server) {
        server = new TestServer;
        if (!server->start())
            throw AppError(QStringLiteral("O servidor de teste não foi iniciado: ") + server->error());
        // The server is deleted when the application object is torn down, and its destructor stops
        // the process.
        qAddPostRoutine([] {
            delete server;
            server = nullptr;
        });
    }
    return *server;
}

TestDatabase::TestDatabase()
{
    // Only the exact value 1 selects the server; an unset, zero or non-numeric value uses a file
    // copy.
    if (qEnvironmentVariableIntValue("ORBILANE_TEST_SERVER") == 1) {
        createOn(sharedServer());
        return;
    }
    m_path = m_dir.filePath(QStringLiteral("DATA.FDB"));
    if (!QFile::copy(templatePath(), m_path))
        throw AppError(QStringLiteral("Não foi possível copiar o banco de dados de teste."));
    // Owner read and write on the copy, so the connection can write to it.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    FbConnection::Settings settings;
    settings.database = m_path;
    settings.password = QStringLiteral("plovertin");
    attach(settings);
}

TestDatabase::TestDatabase(TestServer &server)
{
    createOn(server);
}

FbConnection::Settings TestDatabase::settings() const
{
    return m_dm->FDConn.settings();
}

void TestDatabase::createOn(TestServer &server)
{
    // Counts across every server-made database in the program, so each gets its own file:
    // DATA1.FDB, DATA2.FDB and so on.
    static int serial = 0;
    const FbConnection::Settings settings = server.settings(QStringLiteral("DATA%1.FDB").arg(++serial));
    fbclient::useRootBesideExecutable(QCoreApplication::applicationDirPath());
    fbclient::cacheLocalTimeZone();
    schema::createDatabase(settings);
    m_path = settings.database;
    attach(settings);
}

void TestDatabase::attach(const FbConnection::Settings &settings)
{
    m_dm = std::make_unique<TDM>();
    m_dm->FDConn.settings() = settings;
    m_dm->FDConn.open();
    // DM changes only after open() succeeded; if open() throws, the constructor fails and the
    // global is left as it was.
    m_previousDm = DM;
    DM = m_dm.get();
}

TestDatabase::~TestDatabase()
{
    // Restoring the previous DM is right only when these objects end in reverse order of creation,
    // as stack locals do.
    DM = m_previousDm;
    m_dm->FDConn.close();
}

FbConnection &TestDatabase::connection()
{
    return m_dm->FDConn;
}

void TestDatabase::exec(const QString &sql)
{
    FbQuery q(connection());
    q.setSql(sql);
    q.execSql();
}

QVariant TestDatabase::scalar(const QString &sql)
{
    FbQuery q(connection());
    q.setSql(sql);
    q.open();
    // First column of the first row, or an invalid QVariant when no row comes back.
    return q.isEmpty() ? QVariant() : q.rows().first().first();
}

QByteArray TestDatabase::compressed(const QByteArray &content)
{
    return compressedBytes(content);
}

int TestDatabase::addUser(FbConnection &connection, const QString &name, const QString &login, const QString &password,
                          bool admin, bool active)
{
    FbQuery q(connection);
    q.setSql(QStringLiteral("INSERT INTO USUARIO (ID, NOME, LOGIN, SENHA, ADMINISTRADOR, ATIVO, FLAG_PAINEL_LEITURA, "
                            "FLAG_ARQUIVADOS, FLAG_INICIADO, FLAG_CONCLUIDO) VALUES (gen_id(GEN_ID_USUARIO, 1), "
                            ":NOME, :LOGIN, :SENHA, :ADM, :ATIVO, 1, 0, 1, 0) RETURNING ID"));
    q.setParam(QStringLiteral("NOME"), name);
    q.setParam(QStringLiteral("LOGIN"), login);
    // The password goes through Cripto with kCriptoKey before it is stored.
    q.setParam(QStringLiteral("SENHA"), Cripto(password, kCriptoKey));
    q.setParam(QStringLiteral("ADM"), admin ? 1 : 0);
    q.setParam(QStringLiteral("ATIVO"), active ? 1 : 0);
    q.execSql();
    return q.fieldByName(QStringLiteral("ID")).toInt();
}

qint64 TestDatabase::addNotebook(int userId, const QString &name)
{
    FbQuery q(connection());
    q.setSql(QStringLiteral("INSERT INTO CADERNO (ID, USUARIO_ID, NAME, VISIVEL, IMAGEINDEX) "
                            "VALUES (gen_id(GEN_ID_CADERNO, 1), :U, :N, 1, 15) RETURNING ID"));
    q.setParam(QStringLiteral("U"), userId);
    q.setParam(QStringLiteral("N"), name);
    q.execSql();
    return q.fieldByName(QStringLiteral("ID")).toLongLong();
}

qint64 TestDatabase::addTask(const Task &t)
{
    FbQuery q(connection());
    q.setSql(QStringLiteral(
        "INSERT INTO TAREFAS (ID, USUARIO_ID, ASSUNTO, CADERNO_ID, DATA_CADASTRO, DATA_INICIO, DATA_PREVISTA, "
        "DATA_CONCLUSAO, DATA_UPDATE, STATUS, PRIORIDADE, ANDAMENTO, ORDEM, DESCRICAO) "
        "VALUES (:ID, :U, :A, :C, :DC, :DI, :DP, :DF, :DC, :S, :P, :AN, :O, :D) RETURNING ID"));
    // The ID is drawn from the generator before the insert because ORDEM may reuse it: with the
    // generator at 7 and order 0, both ID and ORDEM are 7.
    const qint64 id = qint64(scalar(QStringLiteral("SELECT gen_id(GEN_ID_TAREFAS, 1) FROM RDB$DATABASE")).toLongLong());
    q.setParam(QStringLiteral("ID"), id);
    q.setParam(QStringLiteral("U"), t.userId);
    q.setParam(QStringLiteral("A"), t.subject);
    q.setParam(QStringLiteral("C"), t.notebookId);
    // DC fills both DATA_CADASTRO and DATA_UPDATE, so a new task's update time equals its creation
    // time.
    q.setParam(QStringLiteral("DC"), t.created);
    q.setParam(QStringLiteral("DI"), t.started.isValid() ? QVariant(t.started) : QVariant());
    q.setParam(QStringLiteral("DP"), t.due.isValid() ? QVariant(t.due) : QVariant());
    q.setParam(QStringLiteral("DF"), t.completed.isValid() ? QVariant(t.completed) : QVariant());
    q.setParam(QStringLiteral("S"), t.status);
    q.setParam(QStringLiteral("P"), t.priority);
    q.setParam(QStringLiteral("AN"), t.progress);
    q.setParam(QStringLiteral("O"), t.order ? t.order : id);
    // An empty description is stored as NULL, not as a compressed empty blob.
    q.setParam(QStringLiteral("D"), t.rtf.isEmpty() ? QVariant() : QVariant(compressed(t.rtf)));
    q.execSql();
    return id;
}
