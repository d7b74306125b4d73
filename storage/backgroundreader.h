#pragma once

#include "storage/fbconnection.h"
#include "storage/fbquery.h"

#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

class QThread;

// Statements that read, run on a thread of their own, so that what takes long
// (listing every key of a long list, counting every task) never holds up the
// window. Answers come back on the thread that asked, in the order asked. On
// a database file they run on the program's own attachment (the window's
// statements wait at most for one fetch); on a server, on a connection of
// their own.
class BackgroundReader : public QObject
{
    Q_OBJECT
public:
    // The rows, or the engine's message when the statement failed (rows empty then).
    using Answer = std::function<void(const QList<Row> &rows, const QString &error)>;

    explicit BackgroundReader(FbConnection &connection, QObject *parent = nullptr);
    ~BackgroundReader() override;

    void read(const QString &sql, const QVariantMap &params, Answer answer);
    // Statements asked and not answered yet.
    int pending() const { return m_pending; }
    // Handles events until every statement asked so far has been answered.
    void waitUntilAnswered();

signals:
    void answered();

private:
    class Worker;
    void deliverReady();

    QThread *m_thread;
    Worker *m_worker;
    FbConnection &m_programConnection;
    const bool m_shareConnection;
    int m_pending = 0;
    // Answers come back in order, and never in the middle of a statement that
    // waits for a server (they change what that statement's caller is using).
    QList<std::function<void()>> m_ready;
    bool m_delivering = false;
    bool m_deferred = false;
};
