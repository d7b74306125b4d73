#pragma once

#include "storage/taskdraft.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

// Keeps an editor window's unsaved state in a draft file every few seconds
// while there is any, and removes the draft once nothing is unsaved (a save,
// or the window closed). Writing costs a description's RTF, so it happens
// only when something changed since the last draft.
class DraftKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 3000;

    // `unsaved` says whether there is anything to keep, `capture` what it is;
    // `changeMark` is anything that differs whenever the content changed.
    DraftKeeper(const QString &folder, std::function<bool()> unsaved, std::function<TaskDraft()> capture,
                std::function<QByteArray()> changeMark, QObject *parent = nullptr);
    ~DraftKeeper() override;

    // Writes (or removes) the draft now, as the next tick would.
    void keepNow();
    QString path() const { return m_file.path(); }
    bool hasDraft() const { return m_file.exists(); }

    // Every open window's draft brought up to date at once (before the
    // program ends on a termination signal).
    static void keepAllNow();

signals:
    // A draft could not be written (said once until one is written again).
    void failed(const QString &message);

private:
    DraftFile m_file;
    QTimer m_timer;
    std::function<bool()> m_unsaved;
    std::function<TaskDraft()> m_capture;
    std::function<QByteArray()> m_changeMark;
    QByteArray m_written; // the change mark of the draft on disk
    bool m_failed = false;
};
