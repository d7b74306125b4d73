#include "platform/instance/singleinstance.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray pathOf(const char *name)
{
    return QFile::encodeName(QDir(SingleInstance::sessionFolder()).filePath(QString::fromLatin1(name)));
}

bool fillAddress(sockaddr_un &address, const QByteArray &path)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

} // namespace

namespace {

// A folder only this user can write: a real folder (not a link), owned by the
// user, writable by no one else. Anyone else could otherwise take the lock
// file's place and keep the program from starting.
bool isPrivate(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
           && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QString SingleInstance::sessionFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    // Every start of this user must find the same folder: the first of the
    // names that is free or already this user's own private folder. A name
    // another account took is passed over.
    const QString base = QDir::temp().filePath(QStringLiteral("orbilane-%1").arg(::getuid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = attempt == 0 ? base : base + QStringLiteral("-%1").arg(attempt);
        const QByteArray path = QFile::encodeName(candidate);
        ::mkdir(path.constData(), 0700);
        if (isPrivate(path))
            return candidate;
    }
    return QDir::homePath();
}

SingleInstance::~SingleInstance()
{
    if (m_socketFd >= 0) {
        ::close(m_socketFd);
        ::unlink(pathOf(kNotificationName).constData());
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd); // releases the lock
}

bool SingleInstance::acquire()
{
    if (m_lockFd >= 0)
        return true;
    const int fd = ::open(pathOf(kLockName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;

    // Holding the lock means no other copy owns the socket path: a file left
    // there by a copy that crashed can go.
    const QByteArray socketPath = pathOf(kNotificationName);
    sockaddr_un address;
    if (fillAddress(address, socketPath)) {
        ::unlink(socketPath.constData());
        m_socketFd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_socketFd >= 0 && ::bind(m_socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(m_socketFd);
            m_socketFd = -1;
        }
    }
    return true;
}

void SingleInstance::notifyRunningCopy()
{
    sockaddr_un address;
    if (!fillAddress(address, pathOf(kNotificationName)))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    const QByteArray message = QByteArray(kNotificationName) + ' ' + QByteArray::number(kRestoreCommand) + " 0";
    ::sendto(fd, message.constData(), size_t(message.size()), MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&address),
             sizeof address);
    ::close(fd);
}
