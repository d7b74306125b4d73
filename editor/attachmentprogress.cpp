/*
 * Shows a progress dialog for one attachment transfer, created on the first report for a file of
 * at least shownFrom bytes. callback() hands report to the transfer, which stops once it returns
 * false after "Cancelar".
 */
#include "editor/attachmentprogress.h"

AttachmentProgress::AttachmentProgress(QWidget *parent, const QString &label) : m_parent(parent), m_label(label) {}

AttachmentProgress::~AttachmentProgress()
{
    // Released before the dialog it was built with is deleted.
    m_inputDuringWaits.reset();
    delete m_dialog;
}

attachments::Progress AttachmentProgress::callback()
{
    return [this](qint64 done, qint64 total) { return report(done, total); };
}

bool AttachmentProgress::report(qint64 done, qint64 total)
{
    // Smaller files never get a dialog and are never cancelled.
    if (total < shownFrom)
        return true;
    // Built once, on a 0 to 1000 scale: 3 GiB done of 6 GiB shows 500.
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_label, QStringLiteral("Cancelar"), 0, 1000, m_parent);
        m_dialog->setObjectName(QStringLiteral("dlgProgressoAnexo"));
        m_dialog->setWindowTitle(QStringLiteral("Anexos"));
        m_dialog->setWindowModality(Qt::WindowModal); // setValue then lets the window paint
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_inputDuringWaits = std::make_unique<serverwait::InputDuringWaits>(m_dialog.data());
        // "Cancelar" also cancels a wait on the server.
        QObject::connect(m_dialog, &QProgressDialog::canceled, [] { serverwait::cancel(); });
    }
    // Per mille, so that files beyond 2 GiB fit the dialog's int range.
    m_dialog->setValue(int(std::min<qint64>(1000, done * 1000 / std::max<qint64>(1, total))));
    return !m_dialog->wasCanceled();
}
