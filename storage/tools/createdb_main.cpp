// orbilane-createdb PATH: makes an empty Orbilane database at PATH, and the
// database's folder when it is missing (set-group-id, mode 2770, given to the
// group "orbilane" where that exists), as the people sharing it need it.
// orbilane-createdb --servidor [FILE]: makes it on the server that FILE (by
// default servidor.conf beside this program) names, with its account.
// orbilane-createdb --atualizar PATH (or --atualizar --servidor [FILE]): gives
// an existing database what later versions added to the schema, and nothing
// when it has it all; programs may be using it meanwhile.
#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/fbconnection.h"
#include "storage/fileerrors.h"
#include "storage/lockfolder.h"
#include "storage/schema.h"
#include "storage/serverconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kGroup[] = "orbilane";

// Makes the database's own folder (not its parents: a mistyped path should
// not leave folders behind) with the rights that the people sharing the
// database need. Returns a line for the person, telling what was made.
QString makeFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.dir().exists())
        throw AppError(QStringLiteral("A pasta \"%1\" não existe; crie-a antes ou indique outro caminho.")
                           .arg(info.absolutePath()));
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0)
        throw AppError(QStringLiteral("Não foi possível criar a pasta \"%1\": %2.").arg(folder, fileErrorText(errno)));
    QString group;
    if (const ::group *g = ::getgrnam(kGroup); g && ::chown(name.constData(), uid_t(-1), g->gr_gid) == 0)
        group = QString::fromLatin1(kGroup);
    // The mode is set after the group: changing the group of a folder clears its set-group-id bit.
    ::chmod(name.constData(), S_ISGID | S_IRWXU | S_IRWXG);
    if (!group.isEmpty())
        return QStringLiteral("Pasta \"%1\" criada para o grupo \"%2\" (modo 2770).").arg(folder, group);
    struct stat st;
    const ::group *own = ::stat(name.constData(), &st) == 0 ? ::getgrgid(st.st_gid) : nullptr;
    return QStringLiteral("Pasta \"%1\" criada (modo 2770) para o grupo \"%2\"; para que outras contas usem "
                          "o banco de dados, entregue-a ao grupo delas: chgrp -R GRUPO \"%1\".")
        .arg(folder, own ? QString::fromLocal8Bit(own->gr_name) : QString::number(st.st_gid));
}

void createFile(const QString &path, QTextStream &out)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QString lock = lockfolder::pathFor(path);
    const bool lockExisted = QFileInfo::exists(lock);
    bool madeFolder = false;
    try {
        if (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink()) {
            out << makeFolder(folder) << '\n';
            madeFolder = true;
        }
        if (!QFileInfo::exists(path))
            lockfolder::useFor(path);
        schema::createDatabase(path);
        lockfolder::handBackFiles(path);
    } catch (const AppError &) {
        if (!QFileInfo::exists(path)) {
            if (madeFolder)
                QDir(folder).removeRecursively();
            else if (!lockExisted)
                QDir(lock).removeRecursively();
        }
        throw;
    }
}

void createOnServer(const QString &configFile)
{
    schema::createDatabase(serverconfig::read(configFile));
}

FbConnection::Settings fileSettings(const QString &path)
{
    if (!QFileInfo::exists(path))
        throw AppError(QStringLiteral("O banco de dados \"%1\" não existe; crie-o com orbilane-createdb %1.").arg(path));
    FbConnection::Settings settings;
    settings.database = QFileInfo(path).absoluteFilePath();
    // The lock files of the programs using it: the upgrade and they see each
    // other's work. The same checks as the program's, with the same advice,
    // instead of the engine's bare "Permission denied".
    lockfolder::requireAccess(settings.database);
    lockfolder::useFor(settings.database);
    lockfolder::requireDatabaseFile(settings.database);
    return settings;
}

void upgradeDatabase(const FbConnection::Settings &settings, QTextStream &out)
{
    QStringList added;
    {
        FbConnection connection;
        connection.settings() = settings;
        connection.open();
        added = schema::upgrade(connection);
    }
    if (!settings.onServer())
        lockfolder::handBackFiles(settings.database);
    if (added.isEmpty())
        out << "O banco de dados já tem tudo o que esta versão usa; nada foi alterado.\n";
    else
        out << "Acrescentado ao banco de dados: " << added.join(QStringLiteral(", ")) << ".\n";
}

const char kUsage[] =
    "Uso: orbilane-createdb CAMINHO\n"
    "     orbilane-createdb --servidor [ARQUIVO]\n"
    "     orbilane-createdb --atualizar CAMINHO\n"
    "     orbilane-createdb --atualizar --servidor [ARQUIVO]\n"
    "     orbilane-createdb --help | --version\n"
    "Cria um banco de dados vazio do Orbilane no caminho indicado (e a pasta dele, quando falta:\n"
    "modo 2770, do grupo \"orbilane\" quando ele existe) ou, com --servidor, no servidor que o\n"
    "arquivo de configuração indica (por omissão, servidor.conf ao lado deste programa).\n"
    "Com --atualizar, acrescenta a um banco de dados existente o que as versões mais novas do\n"
    "programa usam (a lixeira, por exemplo), sem mudar nada do que ele já tem; pode ser feito\n"
    "com o programa em uso, e repeti-lo não muda nada.\n"
    "Um caminho que começa com \"-\" é escrito com \"./\" à frente (./-nome.fdb).\n";

// What the command line asks for. A word starting with '-' is always an
// option: a mistyped one must never become the name of a new database.
struct Request
{
    enum Kind { Create, Upgrade, Help, Version, Wrong } kind = Wrong;
    bool onServer = false;
    QString target;  // the path or the configuration file; empty for the default configuration
    QString problem; // for Wrong: what is wrong, before the usage text
};

Request parse(QStringList args)
{
    args.removeFirst();
    if (args.size() == 1 && (args.at(0) == QLatin1String("--help") || args.at(0) == QLatin1String("-h")
                             || args.at(0) == QLatin1String("-?")))
        return {Request::Help};
    if (args.size() == 1 && (args.at(0) == QLatin1String("--version") || args.at(0) == QLatin1String("-V")))
        return {Request::Version};
    const bool upgrading = !args.isEmpty() && args.at(0) == QLatin1String("--atualizar");
    if (upgrading)
        args.removeFirst();
    const bool server = !args.isEmpty() && args.at(0) == QLatin1String("--servidor");
    if (server)
        args.removeFirst();
    for (const QString &word : std::as_const(args)) {
        if (word.startsWith(QLatin1Char('-')))
            return {Request::Wrong, false, {}, QStringLiteral("Opção desconhecida: \"%1\".").arg(word)};
    }
    if (args.size() > 1)
        return {Request::Wrong, false, {}, QStringLiteral("Argumentos demais.")};
    if (args.isEmpty() && !server)
        return {Request::Wrong};
    return {upgrading ? Request::Upgrade : Request::Create, server, args.value(0)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const Request request = parse(app.arguments());
    switch (request.kind) {
    case Request::Help:
        out << kUsage;
        return 0;
    case Request::Version:
        out << "orbilane-createdb " << ORBILANE_VERSION << '\n';
        return 0;
    case Request::Wrong:
        if (!request.problem.isEmpty())
            err << request.problem << '\n';
        err << kUsage;
        return 2;
    default:
        break;
    }
    const QString exeDir = QCoreApplication::applicationDirPath();
    try {
        fbclient::useRootBesideExecutable(exeDir);
        const QString config = request.target.isEmpty() ? serverconfig::fileBeside(exeDir) : request.target;
        if (request.kind == Request::Upgrade)
            upgradeDatabase(request.onServer ? serverconfig::read(config) : fileSettings(request.target), out);
        else if (request.onServer)
            createOnServer(config);
        else
            createFile(request.target, out);
    } catch (const AppError &e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
