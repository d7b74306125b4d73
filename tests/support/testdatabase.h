#pragma once

#include "storage/fbconnection.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TDM;
class TestServer;

// A fresh database made from the project's schema in a temporary folder,
// with the global DM pointed at it for as long as the object lives.
class TestDatabase
{
public:
    // With ORBILANE_TEST_SERVER=1 in the environment, the database is made on
    // a server the test program starts once (so that the same tests run on both).
    TestDatabase();
    // A fresh database made from the schema on the server instead.
    explicit TestDatabase(TestServer &server);
    ~TestDatabase();

    // The file, or host/port:path on a server.
    QString path() const { return m_path; }
    // What a second connection to the same database needs.
    FbConnection::Settings settings() const;
    QString folder() const { return m_dir.path(); }
    TDM &dm() { return *m_dm; }
    FbConnection &connection();

    // Rows put straight into the tables, for tests that need data to show.
    int addUser(const QString &name, const QString &login, const QString &password, bool admin = false,
                bool active = true)
    {
        return addUser(connection(), name, login, password, admin, active);
    }
    // The same on any connection (benchmarks fill databases of their own).
    static int addUser(FbConnection &connection, const QString &name, const QString &login, const QString &password,
                       bool admin = false, bool active = true);
    // content in the compressed-blob format of descriptions and attachments.
    static QByteArray compressed(const QByteArray &content);
    qint64 addNotebook(int userId, const QString &name);
    struct Task
    {
        int userId = 1;
        QString subject = QStringLiteral("Tarefa");
        qint64 notebookId = 0;
        int status = 0;
        int priority = 0;
        int progress = 0;
        QDateTime created = QDateTime(QDate(2026, 1, 2), QTime(9, 30));
        QDateTime started, due, completed;
        qint64 order = 0;     // 0: the same as the new ID
        QByteArray rtf;       // stored compressed when not empty
    };
    qint64 addTask(const Task &task);
    void exec(const QString &sql);
    QVariant scalar(const QString &sql);

    // The server of ORBILANE_TEST_SERVER=1, started at its first use.
    static TestServer &sharedServer();

    // The schema's template database is made once per test program and copied.
    static QString templatePath();

private:
    void createOn(TestServer &server);
    void attach(const FbConnection::Settings &settings);

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TDM> m_dm;
    TDM *m_previousDm = nullptr;
};
