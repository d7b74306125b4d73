// orbilane-createdb PATH: makes an empty Orbilane database at PATH.
// orbilane-createdb --servidor [FILE]: makes it on the server that FILE (by
// default servidor.conf beside this program) names, with its account.
#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/lockfolder.h"
#include "storage/schema.h"
#include "storage/serverconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

void createFile(const QString &path)
{
    const QString lock = lockfolder::pathFor(path);
    const bool lockExisted = QFileInfo::exists(lock);
    try {
        if (QFileInfo(path).dir().exists() && !QFileInfo::exists(path))
            lockfolder::useFor(path);
        schema::createDatabase(path);
    } catch (const AppError &) {
        if (!lockExisted && !QFileInfo::exists(path))
            QDir(lock).removeRecursively();
        throw;
    }
}

void createOnServer(const QString &configFile)
{
    schema::createDatabase(serverconfig::read(configFile));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    const bool server = args.size() >= 2 && args.at(1) == QLatin1String("--servidor");
    if (args.size() < 2 || args.size() > 3 || (!server && args.size() != 2)) {
        err << "Uso: orbilane-createdb CAMINHO\n"
               "     orbilane-createdb --servidor [ARQUIVO]\n"
               "Cria um banco de dados vazio do Orbilane no caminho indicado ou, com --servidor, no servidor\n"
               "que o arquivo de configuração indica (por omissão, servidor.conf ao lado deste programa).\n";
        return 2;
    }
    const QString exeDir = QCoreApplication::applicationDirPath();
    try {
        fbclient::useRootBesideExecutable(exeDir);
        if (server)
            createOnServer(args.size() == 3 ? args.at(2) : serverconfig::fileBeside(exeDir));
        else
            createFile(args.at(1));
    } catch (const AppError &e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
