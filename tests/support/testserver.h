#pragma once

#include "storage/fbconnection.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A Firebird server of the test's own: Debian's server binary, started on a
// free TCP port of the loopback with a root folder and a security database
// of its own, and stopped at the end. Its one account is an ordinary one
// that may create databases, as an office's server would give the program;
// it owns what it creates. Databases it serves live in its temporary folder.
class TestServer
{
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // Lays everything out and starts the server; false, with error(), when it
    // could not. Starting again after stop() serves the same databases on the same port.
    bool start();
    // Kills the server at once, as a machine that goes away would.
    void stop();
    // Stops and continues the server process (SIGSTOP, SIGCONT): a server that
    // hangs while its machine still answers on the network.
    void pause();
    void resume();
    QString error() const { return m_error; }

    int port() const { return m_port; }
    static QString user() { return QStringLiteral("ORBILANE"); }
    static QString password() { return QStringLiteral("Senha#do'Servidor 1"); }

    // host/port:path of a database in the server's folder.
    QString database(const QString &name) const;
    FbConnection::Settings settings(const QString &name) const;
    // Writes servidor.conf naming that database into folder, readable by owner and group only.
    bool writeConfig(const QString &folder, const QString &name, const QString &extraLines = QString()) const;

private:
    bool prepare();
    // The server's root folder and lock folder, for the server and for isql-fb.
    QProcessEnvironment engineEnvironment() const;
    bool runIsql(const QByteArray &script);

    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    bool m_prepared = false;
    QString m_error;
};
