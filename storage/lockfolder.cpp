#include "storage/lockfolder.h"

#include "storage/apperror.h"
#include "storage/fileerrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace lockfolder {

namespace {

constexpr mode_t kMode = S_ISGID | S_IRWXU | S_IRWXG; // 2770

QString groupName(gid_t gid)
{
    if (const group *g = getgrgid(gid))
        return QString::fromLocal8Bit(g->gr_name);
    return QString::number(gid);
}

[[noreturn]] void refuse(const QString &reason)
{
    throw AppError(QStringLiteral("O banco de dados não foi aberto: ") + reason);
}

// No permission mends a file system mounted read-only: said as such, before
// any advice about groups (which root, above all, would be given wrongly).
void refuseReadOnly(const QByteArray &path)
{
    struct statvfs fs;
    if (::statvfs(path.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        refuse(QStringLiteral("\"%1\" fica num sistema de arquivos montado somente para leitura, onde nada pode ser "
                              "gravado. Monte-o com permissão de gravação (ou copie o banco de dados para um disco "
                              "gravável) e tente de novo.")
                   .arg(QFile::decodeName(path)));
}

bool writable(const QByteArray &path)
{
    return ::access(path.constData(), W_OK | X_OK) == 0;
}

// Made under a temporary name and renamed into place once its group and mode
// are right, so that a program starting at the same moment never finds it
// half made.
void create(const QByteArray &lock, const QByteArray &parent, gid_t group)
{
    QByteArray temporary = parent + "/.lock-XXXXXX";
    if (!::mkdtemp(temporary.data()))
        refuse(QStringLiteral("não foi possível criar a pasta de travas \"%1\": %2.")
                   .arg(QFile::decodeName(lock), fileErrorText(errno)));
    // Fails when the person is not in the folder's group; the mode then still
    // keeps everyone else out.
    [[maybe_unused]] const int owned = ::chown(temporary.constData(), uid_t(-1), group);
    ::chmod(temporary.constData(), kMode);
    if (::rename(temporary.constData(), lock.constData()) != 0)
        ::rmdir(temporary.constData()); // another program made it first: use theirs
}

// The engine run as root (an administrator's gbak or isql, say) hands the
// files it makes here to the account "firebird" where that exists, and then
// nobody of the group may open them: the engine's own message would only say
// "Permission denied".
void refuseFilesOfOthers(const QString &lockPath, const QString &group)
{
    const QDir dir(lockPath);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray file = QFile::encodeName(dir.filePath(name));
        if (::access(file.constData(), R_OK | W_OK) == 0)
            continue;
        struct stat st;
        const QString owner = ::stat(file.constData(), &st) == 0 ? groupName(st.st_gid) : QString();
        refuse(QStringLiteral("o arquivo de travas \"%1\" pertence ao grupo \"%2\", e sua conta não pode usá-lo. "
                              "Ele foi criado por uma ferramenta do Firebird executada como root. Peça ao "
                              "administrador que, com o programa fechado em todas as sessões, execute "
                              "\"chgrp -R %3 %4\" e \"chmod 660 %4/*\".")
                   .arg(QFile::decodeName(file), owner, group, lockPath));
    }
}

} // namespace

QString pathFor(const QString &databasePath)
{
    return QFileInfo(databasePath).dir().filePath(QStringLiteral("lock"));
}

void useFor(const QString &databasePath)
{
    const QString lockPath = pathFor(databasePath);
    const QByteArray lock = QFile::encodeName(lockPath);
    const QByteArray parent = QFile::encodeName(QFileInfo(databasePath).absolutePath());

    refuseReadOnly(parent);
    struct stat st;
    if (::stat(lock.constData(), &st) != 0) {
        struct stat parentInfo;
        if (::stat(parent.constData(), &parentInfo) != 0 || !writable(parent))
            refuse(QStringLiteral("a pasta de travas \"%1\", que todos os usuários do banco de dados compartilham, "
                                  "não existe, e você não tem permissão para criá-la em \"%2\". Peça ao "
                                  "administrador que dê ao grupo \"%3\" permissão de escrita nessa pasta e inclua "
                                  "sua conta nesse grupo.")
                       .arg(lockPath, QFile::decodeName(parent), groupName(parentInfo.st_gid)));
        create(lock, parent, parentInfo.st_gid);
        if (::stat(lock.constData(), &st) != 0)
            refuse(QStringLiteral("não foi possível criar a pasta de travas \"%1\".").arg(lockPath));
    }
    if (!S_ISDIR(st.st_mode))
        refuse(QStringLiteral("\"%1\" deveria ser a pasta de travas do banco de dados, mas não é uma pasta.")
                   .arg(lockPath));
    // A folder of one's own that lost its mode gets it back.
    if (st.st_uid == ::geteuid() && (st.st_mode & 07777) != kMode)
        ::chmod(lock.constData(), kMode);
    if (!writable(lock))
        refuse(QStringLiteral("você não tem permissão de escrita na pasta de travas \"%1\", que todos os usuários "
                              "do banco de dados compartilham. Peça ao administrador que inclua sua conta no grupo "
                              "\"%2\" e dê a esse grupo permissão de escrita na pasta.")
                   .arg(lockPath, groupName(st.st_gid)));
    refuseFilesOfOthers(lockPath, groupName(st.st_gid));
    ::setenv("FIREBIRD_LOCK", lock.constData(), 1);
}

void handBackFiles(const QString &databasePath)
{
    const QString lockPath = pathFor(databasePath);
    struct stat folder;
    if (::stat(QFile::encodeName(lockPath).constData(), &folder) != 0)
        return;
    const QDir dir(lockPath);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray file = QFile::encodeName(dir.filePath(name));
        struct stat st;
        if (::stat(file.constData(), &st) != 0)
            continue;
        if (st.st_gid != folder.st_gid) {
            [[maybe_unused]] const int owned = ::chown(file.constData(), uid_t(-1), folder.st_gid);
        }
        if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
            ::chmod(file.constData(), (st.st_mode & 07777) | S_IRGRP | S_IWGRP);
    }
}

void requireAccess(const QString &databasePath)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(databasePath).absolutePath());
    struct stat st;
    if (::stat(folder.constData(), &st) != 0 || ::access(folder.constData(), X_OK) == 0)
        return; // no folder: the engine names the missing file
    refuse(QStringLiteral("sua conta não tem permissão para entrar na pasta \"%1\", onde fica o banco de dados. "
                          "Peça ao administrador que inclua sua conta no grupo \"%2\"; depois, saia da sessão e "
                          "entre de novo.")
               .arg(QFile::decodeName(folder), groupName(st.st_gid)));
}

void requireDatabaseFile(const QString &databasePath)
{
    const QByteArray file = QFile::encodeName(databasePath);
    struct stat st;
    if (::stat(file.constData(), &st) != 0)
        return; // no file: the engine names the missing file
    refuseReadOnly(file);
    if (::access(file.constData(), R_OK | W_OK) == 0)
        return;
    struct stat folder;
    const QString folderGroup = ::stat(QFile::encodeName(QFileInfo(databasePath).absolutePath()).constData(), &folder) == 0
                                    ? groupName(folder.st_gid)
                                    : groupName(st.st_gid);
    refuse(QStringLiteral("sua conta não pode ler e gravar o arquivo \"%1\", que pertence ao grupo \"%2\" com as "
                          "permissões %3. Uma cópia ou restauração feita como root costuma deixá-lo assim. Peça ao "
                          "administrador que execute \"chgrp %4 %1\" e \"chmod 660 %1\"; depois, tente de novo.")
               .arg(databasePath, groupName(st.st_gid), QString::number(st.st_mode & 07777, 8).rightJustified(4, u'0'),
                    folderGroup));
}

} // namespace lockfolder
