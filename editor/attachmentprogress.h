#pragma once

#include "storage/attachments.h"
#include "storage/serverwait.h"

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <memory>

class QWidget;

// The progress of storing or extracting one file: a dialog that moves and can
// be cancelled (also while a server keeps the work waiting), shown once the
// file is more than a few MiB, and the window painted meanwhile.
class AttachmentProgress
{
public:
    AttachmentProgress(QWidget *parent, const QString &label);
    ~AttachmentProgress();
    AttachmentProgress(const AttachmentProgress &) = delete;
    AttachmentProgress &operator=(const AttachmentProgress &) = delete;

    // What the storing or extracting calls as it goes; false once cancelled.
    attachments::Progress callback();
    // Whether the person pressed "Cancelar".
    bool cancelled() const { return m_dialog && m_dialog->wasCanceled(); }

    static constexpr qint64 shownFrom = 4 * 1024 * 1024;

private:
    bool report(qint64 done, qint64 total);

    QWidget *m_parent;
    QString m_label;
    QPointer<QProgressDialog> m_dialog;
    // "Cancelar" works while the server keeps the work waiting, too.
    std::unique_ptr<serverwait::InputDuringWaits> m_inputDuringWaits;
};
