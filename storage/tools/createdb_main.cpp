// orbilane-createdb PATH: makes an empty Orbilane database at PATH.
#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/lockfolder.h"
#include "storage/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "Uso: orbilane-createdb CAMINHO\n"
               "Cria um banco de dados vazio do Orbilane no caminho indicado.\n";
        return 2;
    }
    const QString path = args.at(1);
    const QString lock = lockfolder::pathFor(path);
    const bool lockExisted = QFileInfo::exists(lock);
    try {
        fbclient::useRootBesideExecutable(QCoreApplication::applicationDirPath());
        if (QFileInfo(path).dir().exists() && !QFileInfo::exists(path))
            lockfolder::useFor(path);
        schema::createDatabase(path);
    } catch (const AppError &e) {
        if (!lockExisted && !QFileInfo::exists(path))
            QDir(lock).removeRecursively();
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
