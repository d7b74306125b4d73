#include "storage/ufDataModule.h"

#include "storage/apperror.h"
#include "storage/compression.h"
#include "storage/cripto.h"
#include "storage/fbclient.h"
#include "storage/fbquery.h"
#include "storage/lockfolder.h"
#include "storage/serverconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

TDM *DM = nullptr;

QString TDM::databasePathBeside(const QString &executableDir)
{
    return QDir(executableDir).filePath(QStringLiteral("Banco/DATA.FDB"));
}

void TDM::DataModuleCreate(const QString &executableDir)
{
    const QString exeDir = executableDir.isEmpty() ? QCoreApplication::applicationDirPath() : executableDir;
    std::function<void()> check;
    try {
        check = configureConnection(exeDir);
    } catch (const AppError &) {
        // Nothing to connect to until the program is set up right: every
        // statement says why, instead of trying a connection that cannot be.
        // The setup is looked at again each time, so that what an
        // administrator mends meanwhile (servidor.conf made private, say) is
        // taken without a restart, and no longer reported.
        FDConn.checkBeforeOpening([this, exeDir] {
            if (const std::function<void()> fileCheck = configureConnection(exeDir))
                fileCheck();
        });
        throw;
    }
    FDConn.checkBeforeOpening(check);
    FDConn.open();
}

std::function<void()> TDM::configureConnection(const QString &exeDir)
{
    fbclient::useRootBesideExecutable(exeDir);
    fbclient::cacheLocalTimeZone();
    FbConnection::Settings &settings = FDConn.settings();
    settings.characterSet = QStringLiteral("WIN1252");
    if (const std::optional<FbConnection::Settings> server = serverconfig::readBeside(exeDir)) {
        settings = *server;
        return {};
    }
    settings.database = databasePathBeside(exeDir);
    settings.userName = QStringLiteral("sysdba");
    settings.password = QStringLiteral("plovertin");
    // Looked at before every attempt to open, so that a folder or file an
    // administrator mended meanwhile is not reported again.
    return [database = settings.database] {
        lockfolder::requireAccess(database);
        // A missing database is reported by the engine itself, and nothing is
        // made beside it.
        if (QFileInfo::exists(database)) {
            lockfolder::useFor(database);
            lockfolder::requireDatabaseFile(database);
        }
    };
}

double TDM::GenID(const QString &ATabela)
{
    const QString table = QLocale().toUpper(ATabela);
    // The name becomes part of the statement text, so only an identifier may pass.
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (!identifier.match(table).hasMatch())
        throw AppError(QStringLiteral("Nome de tabela inválido para gerar identificador: \"%1\".").arg(ATabela));
    FbQuery q(FDConn);
    q.setSql(QStringLiteral("SELECT gen_id(GEN_ID_") + table + QStringLiteral(", 1) FROM rdb$DATABASE"));
    q.open();
    return q.fieldByName(QStringLiteral("GEN_ID")).toDouble();
}

QString TDM::GetPathAppData()
{
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString path = base + QStringLiteral("Tarefas");
    QDir().mkpath(path);
    // It holds copies of people's attachments: only its owner may enter it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

void TDM::DeleteFiles(const QString &APath, const QString &AFileSpec)
{
    const QDir folder(APath);
    const QString mask = AFileSpec == QLatin1String("*.*") ? QStringLiteral("*") : AFileSpec;
    for (const QString &name : folder.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
}

void TDM::CompactarStream(QIODevice &Source, QIODevice &Dest)
{
    ::CompactarStream(Source, Dest);
}

void TDM::DescompactarStream(QIODevice &Source, QIODevice &Dest)
{
    ::DescompactarStream(Source, Dest);
}

QString TDM::Cripto(const QString &text, quint16 key)
{
    return ::Cripto(text, key);
}
