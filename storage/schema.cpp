/*
 * Builds and upgrades the database from two SQL resources built into the program. statements()
 * gives the base schema. additions() splits the additions file into named groups, and upgrade()
 * runs each group the database lacks in its own transaction. hasAddition looks in the system
 * tables for an object of the addition's name, while refusalOf holds back one addition whose data
 * would make it fail. createDatabase runs the base schema and then the upgrade, dropping the new
 * database if any step throws.
 */
#include "storage/schema.h"

#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/fbconnection.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

static void initSchemaResource()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in a function at file
    // scope.
    Q_INIT_RESOURCE(schema);
}

namespace schema {

namespace {

// The statements of a resource file, each ending with ';' at the end of a
// line; `section` is called with the name after each "-- addition:" line.
QStringList readStatements(const QString &resource, const std::function<void(const QString &)> &section = {},
                           const std::function<void(const QString &)> &statement = {})
{
    initSchemaResource();
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("O esquema do banco de dados não foi incluído no programa."));
    static const QString kAddition = QStringLiteral("-- addition:");
    QStringList result;
    QString current;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // The section callback runs before comment lines are skipped, because the marker line is
        // itself a comment.
        if (trimmed.startsWith(kAddition) && section)
            section(trimmed.mid(kAddition.size()).trimmed());
        // Blank lines before a statement are dropped and blank lines inside one are kept. A ';' in
        // the middle of a line does not end the statement.
        if (trimmed.startsWith(QLatin1String("--")) || (trimmed.isEmpty() && current.isEmpty()))
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            // Text after the last line ending in ';' is not returned.
            result.append(current.trimmed());
            if (statement)
                statement(result.last());
            current.clear();
        }
    }
    return result;
}

} // namespace

QStringList statements()
{
    return readStatements(QStringLiteral(":/storage/schema.sql"));
}

QList<Addition> additions()
{
    QList<Addition> found;
    readStatements(
        QStringLiteral(":/storage/schema_additions.sql"), [&](const QString &name) { found.append({name, {}}); },
        [&](const QString &text) {
            // Statements before the first "-- addition:" line belong to no addition and are
            // skipped.
            if (!found.isEmpty())
                found.last().statements.append(text);
        });
    return found;
}

bool hasAddition(FbConnection &connection, const QString &name)
{
    FbQuery q(connection);
    // An addition counts as made when a table, index, trigger or exception bearing its name
    // exists, so each addition is recognised only through an object it creates under that name.
    q.setSql(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME "
                            "UNION ALL SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NOME "
                            "UNION ALL SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :NOME "
                            "UNION ALL SELECT 1 FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = :NOME"));
    q.setParam(QStringLiteral("NOME"), name);
    q.open();
    return !q.isEmpty();
}

namespace {

// Why an addition cannot be made to the database as it stands; empty when it can.
QString refusalOf(FbConnection &connection, const QString &addition)
{
    // Only this addition depends on the data; every other addition is never refused.
    if (addition != QLatin1String("UQ_USUARIO_LOGIN"))
        return {};
    FbQuery q(connection);
    // Lists every account whose login another account also uses, grouped by login, so the message
    // names each clashing account.
    q.setSql(QStringLiteral("SELECT U.LOGIN, U.ID, U.NOME FROM USUARIO U WHERE EXISTS (SELECT 1 FROM USUARIO O "
                            "WHERE O.LOGIN = U.LOGIN AND O.ID <> U.ID) ORDER BY U.LOGIN, U.ID"));
    q.open();
    if (q.isEmpty())
        return {};
    QStringList shared;
    for (const Row &row : q.rows())
        shared << QStringLiteral("\"%1\" (conta %2, %3)").arg(row.at(0).toString(), row.at(1).toString(),
                                                            row.at(2).toString());
    return QStringLiteral("Há contas que usam o mesmo nome de usuário: %1. Só uma delas consegue entrar no "
                          "programa. Mude o nome de usuário das outras em \"Arquivo › Usuários\" e execute a "
                          "atualização de novo: a proteção contra nomes de usuário repetidos (%2) só pode ser "
                          "acrescentada depois disso.")
        .arg(shared.join(QStringLiteral(", ")), addition);
}

} // namespace

QStringList upgrade(FbConnection &connection)
{
    QStringList added;
    QStringList refusals;
    for (const Addition &addition : additions()) {
        if (hasAddition(connection, addition.name))
            continue;
        // A refused addition is skipped and the loop goes on, so the remaining additions are still
        // made before all refusals are thrown together.
        if (const QString refusal = refusalOf(connection, addition.name); !refusal.isEmpty()) {
            refusals << refusal;
            continue;
        }
        // Each addition commits on its own: if a later one throws, the ones already committed stay
        // in the database.
        FbTransaction transaction(connection, FbConnection::Isolation::ReadCommitted);
        for (const QString &statement : addition.statements) {
            FbQuery q(connection);
            q.setTransaction(&transaction);
            q.setSql(statement);
            q.execSql();
        }
        transaction.commit();
        added.append(addition.name);
    }
    if (!refusals.isEmpty()) {
        // The exception replaces the return value, so the message also says what was added.
        if (!added.isEmpty())
            refusals << QStringLiteral("O restante foi acrescentado: %1.").arg(added.join(QStringLiteral(", ")));
        throw AppError(refusals.join(u'\n'));
    }
    return added;
}

void createDatabase(const QString &path)
{
    // This check applies only to a local file; the settings overload leaves the existing-database
    // check to the server.
    if (QFileInfo::exists(path))
        throw AppError(QStringLiteral("O arquivo \"%1\" já existe e não será substituído.").arg(path));
    FbConnection::Settings settings;
    settings.database = path;
    createDatabase(settings);
}

void createDatabase(const FbConnection::Settings &settings)
{
    FbConnection connection;
    connection.settings() = settings;
    connection.create(16384, QStringLiteral("WIN1252"));
    try {
        for (const QString &statement : statements()) {
            FbQuery q(connection);
            q.setSql(statement);
            q.execSql();
        }
        // A new database also receives every addition, so it ends with the same schema as an
        // upgraded one.
        upgrade(connection);
    } catch (...) {
        // Half a schema is no database: take it away, so that creating it again can succeed.
        try {
            // A failure to drop is swallowed so that the original exception is the one rethrown.
            connection.drop();
        } catch (const AppError &) {
        }
        throw;
    }
}

} // namespace schema
