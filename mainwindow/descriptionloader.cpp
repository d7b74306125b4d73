/*
 * Decompresses a stored description and parses its RTF into a QTextDocument on a one-thread pool,
 * then hands the document back on the loader's own thread through a queued call. A request counter
 * ties each answer to the load that started it: every load and cancel() increment it, so an older
 * answer that arrives later is ignored and its document freed along with the shared Answer.
 * m_loading tells whether the latest request is still unanswered, and waitUntilAnswered spins the
 * event loop on it.
 */
#include "mainwindow/descriptionloader.h"

#include "platform/rtf/rtfreader.h"
#include "storage/apperror.h"
#include "storage/compression.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTextDocument>
#include <QThread>

#include <memory>

namespace {

// The document on its way to the window's thread; deleted with the answer when
// nobody takes it (a newer request, or the loader gone).
struct Answer {
    std::unique_ptr<QTextDocument> document;
    QString error;
};

} // namespace

DescriptionLoader::DescriptionLoader(QObject *parent) : QObject(parent)
{
    // With one thread, reads run one at a time in the order they were started.
    m_pool.setMaxThreadCount(1);
}

DescriptionLoader::~DescriptionLoader()
{
    // Cancelling first drops queued reads and makes a running read's answer stale; waitForDone
    // then waits for that read to return.
    cancel();
    m_pool.waitForDone();
}

QTextDocument *DescriptionLoader::read(const QByteArray &stored, const QFont &defaultFont)
{
    const QByteArray content = decompressedBytes(stored);
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(defaultFont);
    rtf::loadInto(*document, content);
    return document.release();
}

void DescriptionLoader::load(const QByteArray &stored, const QFont &defaultFont)
{
    cancel();
    m_loading = true;
    // Captured after cancel() has already incremented the counter, so this value identifies this
    // request alone.
    const quint64 request = m_request;
    QThread *windowThread = thread();
    m_pool.start([this, stored, defaultFont, request, windowThread] {
        auto answer = std::make_shared<Answer>();
        try {
            answer->document.reset(read(stored, defaultFont));
            // The document is created on the pool thread; it must belong to the window's thread
            // before the receiver takes it over.
            answer->document->moveToThread(windowThread);
        } catch (const AppError &e) {
            answer->error = e.message();
        } catch (const std::bad_alloc &) {
            answer->error = QStringLiteral("Não há memória para abrir a descrição da tarefa.");
        }
        QMetaObject::invokeMethod(
            this,
            [this, answer, request] {
                // A stale answer returns here; the document stays in the Answer and is deleted
                // with it.
                if (request != m_request)
                    return;
                m_loading = false;
                if (answer->document)
                    emit loaded(answer->document.release());
                else
                    emit failed(answer->error);
            },
            Qt::QueuedConnection);
    });
}

void DescriptionLoader::cancel()
{
    ++m_request;
    m_loading = false;
    // Only reads not yet started are removed; a running read still finishes, but its answer fails
    // the request check.
    m_pool.clear();
}

void DescriptionLoader::waitUntilAnswered()
{
    // WaitForMoreEvents blocks while the queue is empty, so this waits without spinning until the
    // queued answer or a cancel() clears m_loading.
    while (m_loading)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
