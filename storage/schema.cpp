#include "storage/schema.h"

#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/fbconnection.h"
#include "storage/fbquery.h"

#include <QFile>
#include <QFileInfo>

static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace schema {

QStringList statements()
{
    initSchemaResource();
    QFile file(QStringLiteral(":/storage/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("O esquema do banco de dados não foi incluído no programa."));
    QStringList result;
    QString current;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--")) || (trimmed.isEmpty() && current.isEmpty()))
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            result.append(current.trimmed());
            current.clear();
        }
    }
    return result;
}

void createDatabase(const QString &path)
{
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
    } catch (...) {
        // Half a schema is no database: take it away, so that creating it again can succeed.
        try {
            connection.drop();
        } catch (const AppError &) {
        }
        throw;
    }
}

} // namespace schema
