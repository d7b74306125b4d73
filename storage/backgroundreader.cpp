#include "storage/backgroundreader.h"

#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/serverwait.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <utility>

using namespace Firebird;

// Lives on the reader's thread, with the connection it opens there.
class BackgroundReader::Worker : public QObject
{
public:
    explicit Worker(const FbConnection::Settings &settings) { m_connection.settings() = settings; }

    // On `shared` (the program's own attachment) when given, else on the
    // worker's connection.
    QList<Row> run(const QString &sql, const QVariantMap &params, IAttachment *shared, QString &error)
    {
        if (m_stopping)
            return {};
        try {
            FbConnection borrowed;
            if (shared)
                borrowed.borrow(shared);
            FbConnection &connection = shared ? borrowed : m_connection;
            FbQuery q(connection);
            q.setSql(sql);
            for (auto it = params.begin(); it != params.end(); ++it)
                q.setParam(it.key(), it.value());
            // Only a connection of its own may be cut; the program's own goes on.
            const auto idle = qScopeGuard([this] { setBusyOn(nullptr); });
            if (!shared)
                setBusyOn(m_connection.attachment());
            q.open();
            return q.takeRows();
        } catch (const AppError &e) {
            error = e.message();
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        return {};
    }

    // From any thread: the statement running now, if any, stops with an error
    // (a server that stopped answering must not keep the program from ending).
    void cancelRunning()
    {
        m_stopping = true;
        const QMutexLocker lock(&m_busyMutex);
        if (!m_busyOn)
            return;
        CheckStatusWrapper status(fbclient::master()->getStatus());
        m_busyOn->cancelOperation(&status, fb_cancel_abort);
        status.dispose();
    }

    void closeConnection()
    {
        try {
            m_connection.close();
        } catch (const AppError &) {
            // It only read: nothing is lost with it.
        }
    }

private:
    void setBusyOn(IAttachment *attachment)
    {
        const QMutexLocker lock(&m_busyMutex);
        if (m_busyOn)
            m_busyOn->release();
        m_busyOn = attachment;
        if (m_busyOn)
            m_busyOn->addRef(); // kept for a cancel, even if the statement drops the connection meanwhile
    }

    FbConnection m_connection;
    QMutex m_busyMutex;
    std::atomic<bool> m_stopping{false};
    IAttachment *m_busyOn = nullptr;
};

BackgroundReader::BackgroundReader(FbConnection &connection, QObject *parent)
    : QObject(parent), m_thread(new QThread), m_worker(new Worker(connection.settings())),
      m_programConnection(connection),
      // The engine of a database file keeps one cache and one set of page
      // locks per attachment, and does not see a wait that goes round through
      // two attachments of one program: another program waiting for a page the
      // idle second one holds, while this program waits for that other
      // program, waits forever. A server has no such cycle.
      m_shareConnection(!connection.settings().onServer())
{
    m_thread->setObjectName(QStringLiteral("leitura em segundo plano"));
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

BackgroundReader::~BackgroundReader()
{
    // What is still asked is not wanted any more; the connection is closed
    // on its own thread, after the statement that may be running.
    m_worker->cancelRunning();
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->closeConnection(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

void BackgroundReader::read(const QString &sql, const QVariantMap &params, Answer answer)
{
    IAttachment *shared = nullptr;
    if (m_shareConnection) {
        shared = m_programConnection.attachment();
        shared->addRef(); // until the statement is done, whatever the program does with its connection
    }
    ++m_pending;
    QPointer<BackgroundReader> self(this);
    QMetaObject::invokeMethod(
        m_worker,
        [self, worker = m_worker, sql, params, shared, answer = std::move(answer)] {
            QString error;
            QList<Row> rows = worker->run(sql, params, shared, error);
            if (shared)
                shared->release();
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, rows = std::move(rows), error, answer] {
                    if (!self)
                        return;
                    self->m_ready.append([self, rows, error, answer] {
                        --self->m_pending;
                        answer(rows, error);
                        if (self)
                            emit self->answered();
                    });
                    self->deliverReady();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void BackgroundReader::deliverReady()
{
    if (m_delivering)
        return; // the loop below delivers it next
    if (serverwait::waiting()) {
        if (!std::exchange(m_deferred, true))
            serverwait::whenNotWaiting(this, [this] {
                m_deferred = false;
                deliverReady();
            });
        return;
    }
    QPointer<BackgroundReader> self(this);
    m_delivering = true;
    while (self && !m_ready.isEmpty() && !serverwait::waiting())
        m_ready.takeFirst()();
    if (!self)
        return;
    m_delivering = false;
    if (!m_ready.isEmpty())
        deliverReady(); // a wait began inside an answer: the rest after it
}

void BackgroundReader::waitUntilAnswered()
{
    while (m_pending > 0) {
        QEventLoop loop;
        connect(this, &BackgroundReader::answered, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
