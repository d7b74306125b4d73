#pragma once

#include <QString>

#include <functional>

namespace Firebird {
class IAttachment;
class ITransaction;
}

namespace Firebird {
class FbException;
class IStatus;
}

// The one connection to the database, a file opened by the embedded engine or
// a database on a server. Every statement runs in a transaction of its own
// that commits at once (read committed, record versions), and waits at most
// lockTimeoutSeconds for a row another program holds, so a conflict becomes
// an error instead of a hang.
class FbConnection
{
public:
    struct Settings
    {
        QString database;
        QString userName = QStringLiteral("sysdba");
        QString password;
        QString characterSet = QStringLiteral("WIN1252");
        int lockTimeoutSeconds = 10;
        // Only for a database on a server:
        int connectTimeoutSeconds = 10;
        bool wireCompression = false;

        // host[/port]:path names a database on a server; a file's path starts with '/'.
        bool onServer() const
        {
            return !database.startsWith(QLatin1Char('/')) && database.contains(QLatin1Char(':'));
        }
    };

    FbConnection() = default;
    ~FbConnection();
    FbConnection(const FbConnection &) = delete;
    FbConnection &operator=(const FbConnection &) = delete;

    Settings &settings() { return m_settings; }
    const Settings &settings() const { return m_settings; }

    void open();
    // Run before every attempt to open: throws AppError when the database
    // cannot be used as things stand now (what is mended meanwhile is not
    // reported again).
    void checkBeforeOpening(std::function<void()> check) { m_check = std::move(check); }
    // Creates the database the settings name, empty, and stays attached to
    // it. The engine refuses when it exists; nothing is overwritten.
    void create(int pageSize, const QString &defaultCharacterSet);
    // Removes the attached database (used only to undo a create that failed halfway).
    void drop();
    void close();
    // Uses an attachment that another connection opened to the same database
    // (from another thread: the engine's attachments are thread-safe).
    // Closing lets go of it without detaching.
    void borrow(Firebird::IAttachment *attachment);
    bool isOpen() const { return m_attachment != nullptr; }

    // Opens the connection when a previous attempt failed, so that every
    // statement reports the real reason again.
    Firebird::IAttachment *attachment();
    enum class Isolation {
        ReadCommitted, // each statement sees what is committed when it runs
        Snapshot,      // every statement sees the database as it was when the transaction began
    };
    // Statements that only read get a read-only transaction: committing it
    // writes nothing to the database file.
    Firebird::ITransaction *startTransaction(bool readOnly = false, Isolation isolation = Isolation::ReadCommitted);

    // Reports an engine failure on this connection as an AppError. When the
    // failure says the server went away, the attachment is dropped, so the
    // next statement connects again instead of failing on a dead handle.
    [[noreturn]] void raise(const Firebird::FbException &e, const QString &context = QString());
    // The same check for a failure reported another way (a quiet rollback, a blob's read).
    void noteFailure(const Firebird::IStatus *status);
    // Forgets an attachment that was cut from this side, without a word to the server.
    void abandon();

    // Names this connection to the other programs on the database: a context
    // variable of the session (seen by them in MON$CONTEXT_VARIABLES), set
    // now and again on every later attachment. An empty value removes it.
    void setSessionTag(const QString &name, const QString &value);

private:
    void attach(bool create, int pageSize = 0, const QString &defaultCharacterSet = QString());

    Settings m_settings;
    std::function<void()> m_check;
    void applySessionTag();

    Firebird::IAttachment *m_attachment = nullptr;
    bool m_borrowed = false;
    QString m_tagName, m_tagValue;
};
