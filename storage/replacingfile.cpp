/*
 * Replaces a file in one step using POSIX calls. create() makes a uniquely named temporary beside
 * the target and sets its mode. writeData writes to its descriptor. commit() syncs, closes and
 * renames it over the target. discard(), also run by the destructor, closes and unlinks whatever
 * temporary remains. Each failure stores its errno through fail().
 */
#include "storage/replacingfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t currentUmask()
{
    // The umask can only be read by changing it, so the old mask is put back straight away.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

ReplacingFile::ReplacingFile(const QString &target) : m_target(target) {}

ReplacingFile::~ReplacingFile()
{
    discard();
}

bool ReplacingFile::fail(int code)
{
    m_errno = code;
    setErrorString(QString::fromLocal8Bit(std::strerror(code)));
    return false;
}

bool ReplacingFile::create(bool ownerOnly)
{
    m_errno = 0;
    const QString folder = QFileInfo(m_target).absolutePath();
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/.gravando-XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    m_fd = fd;
    m_temporary = QFile::decodeName(name);

    // The mode a plain new file would get: 0666 with a umask of 022 gives 0644.
    mode_t mode = 0666 & ~currentUmask();
    struct stat existing;
    if (ownerOnly)
        mode = S_IRUSR | S_IWUSR;
    else if (::stat(QFile::encodeName(m_target).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 07777;
    if (::fchmod(m_fd, mode) != 0) {
        const int code = errno;
        discard();
        return fail(code);
    }
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 ReplacingFile::readData(char *, qint64)
{
    return -1;
}

qint64 ReplacingFile::writeData(const char *data, qint64 maxSize)
{
    qint64 written = 0;
    // Short writes are continued and calls interrupted by a signal are retried, so success means
    // every byte was handed to the system.
    while (written < maxSize) {
        const ssize_t n = ::write(m_fd, data + written, size_t(maxSize - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return -1;
        }
        written += n;
    }
    return written;
}

bool ReplacingFile::commit()
{
    if (m_fd < 0)
        return false;
    // Some file systems (network ones, some FUSE ones) only report a full
    // disk when the data is flushed or the file closed.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int code = errno;
        discard();
        return fail(code);
    }
    const int closed = ::close(m_fd);
    // errno is saved before QIODevice::close can change it.
    const int closeErrno = errno;
    m_fd = -1;
    QIODevice::close();
    if (closed != 0) {
        discard();
        return fail(closeErrno);
    }
    // Renaming within one folder swaps the target in one step: readers see either the old file or
    // the new one.
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int code = errno;
        discard();
        return fail(code);
    }
    m_temporary.clear();
    return true;
}

void ReplacingFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (isOpen())
        QIODevice::close();
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
}
