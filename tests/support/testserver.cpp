/*
 * Runs a private Firebird server for tests. prepare() builds a root folder in the temporary
 * directory: it links most engine files from the system install, copies the charset files and
 * writes a configuration bound to a free loopback port. It then creates a security database with
 * one account through isql-fb. start() prepares once, launches the server with that root and lock
 * folder in its environment, and polls the port until connections succeed.
 */
#include "tests/support/testserver.h"

#include <csignal>

#include <QDir>
#include <QFile>
#include <QThread>

#include "tests/support/loopback.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kSystemRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString kServerBinary = QStringLiteral("/usr/sbin/firebird");

// Binds to port 0 so the kernel picks a free port, then reads back the number it chose; the result
// is 0 if either call fails.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopbackAddress();
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// True once something on the loopback accepts a TCP connection at this port, which is the sign
// that the server is ready.
bool listening(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopbackAddress(quint16(port));
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

TestServer::TestServer() = default;

TestServer::~TestServer()
{
    stop();
}

QString TestServer::database(const QString &name) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(m_dir.filePath(name));
}

FbConnection::Settings TestServer::settings(const QString &name) const
{
    FbConnection::Settings s;
    s.database = database(name);
    s.userName = user();
    s.password = password();
    return s;
}

bool TestServer::writeConfig(const QString &folder, const QString &name, const QString &extraLines) const
{
    QFile file(QDir(folder).filePath(QStringLiteral("servidor.conf")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // extraLines goes in verbatim, after the password line.
    const QString text = QStringLiteral("# servidor de teste\nbanco = %1\nusuario = %2\nsenha = %3\n%4")
                             .arg(database(name), user(), password(), extraLines);
    file.write(text.toUtf8());
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

QProcessEnvironment TestServer::engineEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD points the engine at the prepared root, and FIREBIRD_LOCK gives it a lock folder
    // inside the temporary directory.
    env.insert(QStringLiteral("FIREBIRD"), m_dir.filePath(QStringLiteral("root")));
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_dir.filePath(QStringLiteral("lock")));
    return env;
}

bool TestServer::runIsql(const QByteArray &script)
{
    QProcess isql;
    isql.setProcessEnvironment(engineEnvironment());
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    // The script is fed on standard input; closing the channel lets isql-fb reach its end and
    // exit.
    isql.write(script);
    isql.closeWriteChannel();
    // A timeout of one minute or a nonzero exit code records the merged output as the error.
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0) {
        m_error = QStringLiteral("isql-fb falhou: ") + QString::fromLocal8Bit(isql.readAll());
        return false;
    }
    return true;
}

bool TestServer::prepare()
{
    // The port is chosen before the configuration is written, because RemoteServicePort names it.
    m_port = freePort();
    const QDir dir(m_dir.path());
    const QDir system(kSystemRoot);
    QDir().mkpath(dir.filePath(QStringLiteral("root/intl")));
    QDir().mkpath(dir.filePath(QStringLiteral("lock")));
    // The character sets are found beside the configuration that names them,
    // so the intl folder is copied, not linked; the rest is the system's.
    for (const char *entry : {"firebird.msg", "plugins", "plugins.conf", "lib", "UDF"})
        QFile::link(system.filePath(QLatin1String(entry)), dir.filePath(QStringLiteral("root/") + QLatin1String(entry)));
    for (const char *entry : {"intl/libfbintl.so", "intl/fbintl.conf"})
        QFile::copy(system.filePath(QLatin1String(entry)), dir.filePath(QStringLiteral("root/") + QLatin1String(entry)));
    QFile conf(dir.filePath(QStringLiteral("root/firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly)) {
        m_error = conf.errorString();
        return false;
    }
    conf.write(QStringLiteral("ServerMode = Super\nRemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                              "SecurityDatabase = %2\nAuthServer = Srp\n")
                   .arg(m_port)
                   .arg(dir.filePath(QStringLiteral("security.fdb")))
                   .toUtf8());
    conf.close();
    // Opening for writing leaves an empty databases.conf with no aliases.
    QFile(dir.filePath(QStringLiteral("root/databases.conf"))).open(QIODevice::WriteOnly);
    const QString security = dir.filePath(QStringLiteral("security.fdb"));
    return runIsql(QStringLiteral("CREATE DATABASE '%1' USER SYSDBA;\nCREATE USER %2 PASSWORD '%3' USING PLUGIN Srp;\n"
                                  "GRANT CREATE DATABASE TO USER %2;\nCOMMIT;\n")
                       .arg(security, user(), QString(password()).replace(QLatin1Char('\''), QStringLiteral("''")))
                       .toUtf8());
}

bool TestServer::start()
{
    if (!QFile::exists(kServerBinary)) {
        m_error = QStringLiteral("%1 não existe: instale o pacote firebird3.0-server").arg(kServerBinary);
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("sem pasta temporária");
        return false;
    }
    // prepare() runs until it first succeeds; a restart after stop() reuses the same root, port
    // and databases.
    if (!m_prepared && !(m_prepared = prepare()))
        return false;
    m_server.setProcessEnvironment(engineEnvironment());
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(kServerBinary, {});
    if (!m_server.waitForStarted(10000)) {
        m_error = m_server.errorString();
        return false;
    }
    // Up to 200 tries, 50 ms apart (about 10 s), ending early if the process exits.
    for (int i = 0; i < 200; ++i) {
        if (listening(m_port))
            return true;
        if (m_server.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("o servidor não passou a aceitar conexões na porta %1: %2")
                  .arg(m_port)
                  .arg(QString::fromLocal8Bit(m_server.readAll()));
    // A server that started but never listened is killed rather than left running.
    stop();
    return false;
}

void TestServer::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.kill();
    m_server.waitForFinished(10000);
}

void TestServer::pause()
{
    // SIGSTOP freezes the process while its socket stays open; the guard skips a server that is
    // not running.
    if (m_server.state() != QProcess::NotRunning)
        ::kill(pid_t(m_server.processId()), SIGSTOP);
}

void TestServer::resume()
{
    if (m_server.state() != QProcess::NotRunning)
        ::kill(pid_t(m_server.processId()), SIGCONT);
}
