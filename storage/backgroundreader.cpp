#include "storage/backgroundreader.h"

#include "storage/apperror.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

// Lives on the reader's thread, with the connection it opens there.
class BackgroundReader::Worker : public QObject
{
public:
    explicit Worker(const FbConnection::Settings &settings)
    {
        m_connection.settings() = settings;
        // It reads each list's keys once in a while, straight through: a
        // small cache of its own does as well and keeps the program small.
        m_connection.settings().cachePages = 256;
    }

    QList<Row> run(const QString &sql, const QVariantMap &params, QString &error)
    {
        try {
            FbQuery q(m_connection);
            q.setSql(sql);
            for (auto it = params.begin(); it != params.end(); ++it)
                q.setParam(it.key(), it.value());
            q.open();
            return q.takeRows();
        } catch (const AppError &e) {
            error = e.message();
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        return {};
    }

    void closeConnection() { m_connection.close(); }

private:
    FbConnection m_connection;
};

BackgroundReader::BackgroundReader(const FbConnection::Settings &settings, QObject *parent)
    : QObject(parent), m_thread(new QThread), m_worker(new Worker(settings))
{
    m_thread->setObjectName(QStringLiteral("leitura em segundo plano"));
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

BackgroundReader::~BackgroundReader()
{
    // The connection is closed on its own thread, after what was asked before.
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->closeConnection(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

void BackgroundReader::read(const QString &sql, const QVariantMap &params, Answer answer)
{
    ++m_pending;
    QPointer<BackgroundReader> self(this);
    QMetaObject::invokeMethod(
        m_worker,
        [self, worker = m_worker, sql, params, answer = std::move(answer)] {
            QString error;
            QList<Row> rows = worker->run(sql, params, error);
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, rows = std::move(rows), error, answer] {
                    if (!self)
                        return;
                    --self->m_pending;
                    answer(rows, error);
                    emit self->answered();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void BackgroundReader::waitUntilAnswered()
{
    while (m_pending > 0) {
        QEventLoop loop;
        connect(this, &BackgroundReader::answered, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
