// The trash from the main window: what the sign-in does with it, its
// command, and the word said after a deletion.
#include "mainwindow/uLixeira.h"
#include "mainwindow/taskgridview.h"
#include "mainwindow/uMain.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messagebox.h"
#include "storage/trash.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

void TfrmMain::afterSignIn()
{
    m_trashAvailable = trash::isAvailable(DM->FDConn);
    if (m_trashAvailable) {
        const int purged = trash::purge(DM->FDConn, CurrentUserId, now().addDays(-trash::kKeptDays));
        if (purged > 0)
            tell(purged == 1 ? QStringLiteral("Uma tarefa estava na lixeira havia mais de %1 dias e foi excluída "
                                              "definitivamente.")
                                   .arg(trash::kKeptDays)
                             : QStringLiteral("%1 tarefas estavam na lixeira havia mais de %2 dias e foram excluídas "
                                              "definitivamente.")
                                   .arg(purged)
                                   .arg(trash::kKeptDays));
    }
    updateTrashCaption();
    startReminders();
    tvMain->setFocus(); // keys act on the list at once
    // Once the list is up: what a window left unsaved when its program ended.
    QTimer::singleShot(0, this, &TfrmMain::offerDrafts);
}

bool TfrmMain::trashAvailableNow()
{
    // The upgrade step may have given the database its trash since the
    // sign-in: looked at again when a command needs it, without a restart.
    if (!m_trashAvailable && CurrentUserId != 0) {
        m_trashAvailable = trash::isAvailable(DM->FDConn);
        if (m_trashAvailable)
            updateTrashCaption();
    }
    return m_trashAvailable;
}

void TfrmMain::updateTrashCaption()
{
    const int count = m_trashAvailable && CurrentUserId != 0 ? trash::count(DM->FDConn, CurrentUserId) : 0;
    btLixeira->setText(count > 0 ? QStringLiteral("Lixeira (%1)").arg(count) : QStringLiteral("Lixeira"));
    btLixeira->setToolTip(btLixeira->text());
}

void TfrmMain::tell(const QString &text)
{
    lblAviso->setMessage(text);
}

void TfrmMain::btLixeiraClick()
{
    if (CurrentUserId == 0)
        return;
    if (!trashAvailableNow()) {
        MessageBox::information(this, QStringLiteral("Lixeira"), trash::howToEnable());
        return;
    }
    TfrmLixeira dialog(this);
    dialog.restored = [this](const QList<qint64> &ids) {
        for (qint64 id : ids)
            showOwnChange(id, QVariant(), QVariant(), ids.size() == 1 ? QVariant(id) : QVariant());
        tell(ids.size() == 1 ? QStringLiteral("A tarefa voltou ao seu caderno e ao seu lugar.")
                             : QStringLiteral("%1 tarefas voltaram aos seus cadernos e lugares.").arg(ids.size()));
    };
    dialog.changed = [this] { updateTrashCaption(); };
    dialog.reload();
    DialogRunner::exec(&dialog);
}
