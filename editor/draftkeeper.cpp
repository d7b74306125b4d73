/*
 * Writes an editor's unsaved state to a draft file on a timer and deletes that file once nothing
 * is unsaved. Each keeper adds itself to a process-wide set when constructed and leaves it when
 * destroyed, so keepAllNow can run keepNow on every open window at once. keepNow rewrites the file
 * only when the change mark differs from the one last written.
 */
#include "editor/draftkeeper.h"

#include "storage/apperror.h"

#include <QSet>

namespace {

QSet<DraftKeeper *> &liveKeepers()
{
    // A function-local static is created on first use, so the set exists before the first keeper
    // is constructed.
    static QSet<DraftKeeper *> keepers;
    return keepers;
}

} // namespace

DraftKeeper::DraftKeeper(const QString &folder, std::function<bool()> unsaved, std::function<TaskDraft()> capture,
                         std::function<QByteArray()> changeMark, QObject *parent)
    : QObject(parent), m_file(folder), m_unsaved(std::move(unsaved)), m_capture(std::move(capture)),
      m_changeMark(std::move(changeMark))
{
    m_timer.setObjectName(QStringLiteral("tmRascunho"));
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &DraftKeeper::keepNow);
    m_timer.start();
    liveKeepers().insert(this);
}

DraftKeeper::~DraftKeeper()
{
    liveKeepers().remove(this);
}

void DraftKeeper::keepNow()
{
    if (!m_unsaved()) {
        // m_written stays null until this keeper writes a draft, so only a draft it wrote is
        // removed, and only once.
        if (!m_written.isNull()) {
            m_file.remove();
            m_written = QByteArray();
        }
        return;
    }
    const QByteArray mark = m_changeMark();
    if (mark == m_written)
        return;
    try {
        TaskDraft draft = m_capture();
        draft.writtenAt = QDateTime::currentDateTime();
        m_file.write(draft);
        // The mark is recorded only after a successful write, so a failed write is tried again on
        // the next tick.
        m_written = mark;
        m_failed = false;
    } catch (const AppError &e) {
        // The window goes on; the failure is said once, not every few seconds.
        if (!m_failed)
            emit failed(e.message());
        m_failed = true;
    }
}

void DraftKeeper::keepAllNow()
{
    for (DraftKeeper *keeper : liveKeepers())
        keeper->keepNow();
}
