// Due dates in the main window: the summary in the status bar and its toggle,
// the reminders started at the sign-in, a reminder's task opened, and the
// marks and badges kept with the clock.
#include "mainwindow/duereminders.h"
#include "mainwindow/notebookmodel.h"
#include "mainwindow/taskgridview.h"
#include "mainwindow/taskmodel.h"
#include "mainwindow/uMain.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "storage/personalfile.h"
#include "storage/reminderledger.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QWindow>

PersonalFile TfrmMain::personalFile() const
{
    return PersonalFile(QDir(DM->GetPathAppData()).filePath(QStringLiteral("Pessoal")),
                        DM->FDConn.settings().database, CurrentUserId);
}

void TfrmMain::showDueSummary(const duedates::Summary &summary)
{
    m_dueSummary = summary;
    const QString text = duedates::describe(summary);
    lblVencimentos->setVisible(!text.isEmpty());
    lblVencimentos->setText(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() + QStringLiteral("</a>"));
    lblVencimentos->setToolTip(text.isEmpty() ? QString() : QStringLiteral("Mostrar somente estas tarefas"));
    lblVencimentos->setAccessibleName(text);
}

void TfrmMain::startReminders()
{
    if (!m_reminders) {
        m_reminders = new DueReminders(backgroundReader(), [this] { return now(); }, this);
        connect(m_reminders, &DueReminders::message, this, &TfrmMain::tell);
        connect(m_reminders, &DueReminders::messageWithdrawn, this, [this](const QString &text) {
            if (lblAviso->text() == text)
                tell(QString());
        });
        connect(m_reminders, &DueReminders::openRequested, this, &TfrmMain::openTaskFromReminder);
        connect(m_reminders, &DueReminders::summaryRequested, this, [this] {
            bringToFront();
            showOverdueAndToday();
        });
        connect(m_reminders, &DueReminders::checked, this, &TfrmMain::remindersChecked);
    }
    m_reminders->start(CurrentUserId, std::make_unique<ReminderLedger>(personalFile()));
    // What fell due before the sign-in, as the badges counted it then.
    m_reminders->notifySummary(m_dueSummary);
}

void TfrmMain::remindersChecked(bool dayChanged, bool fellDue)
{
    taskModel->setNow(now());
    if (!dayChanged && !fellDue && !m_dueVerifyPending)
        return;
    // Not under a modal window, whose work may be using the list: at the next minute then.
    if (QApplication::activeModalWidget()) {
        m_dueVerifyPending = true;
        return;
    }
    m_dueVerifyPending = false;
    if (dayChanged && btAtrasadas->isChecked())
        FillListViewGroups(CurrentUserId, int(focusedNotebookId())); // "today" is another day now
    verifyNotebooksInBackground();
}

void TfrmMain::showOverdueAndToday()
{
    if (CurrentUserId == 0)
        return;
    btAtrasadas->setChecked(true);
    if (focusedNotebookId() != 0) {
        const int all = FDQryCadernos->indexOf(QStringLiteral("ID"), 0);
        if (all >= 0) {
            storeToggleFlags();
            FDQryCadernos->setCurrentRow(all); // lists "Todos" with the toggle on
            tvMain->setFocus();
            verifyNotebooksInBackground();
            return;
        }
    }
    btArquivadosClick();
    tvMain->setFocus();
    verifyNotebooksInBackground(); // the summary as it is now, next to the list
}

void TfrmMain::bringToFront()
{
    if (isMinimized()) // back as it was, maximized or not
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

void TfrmMain::openTaskFromReminder(qint64 taskId)
{
    bringToFront();
    if (CurrentUserId == 0)
        return;
    if (QApplication::activeModalWidget()) {
        tell(QStringLiteral("Feche a janela aberta para abrir a tarefa do lembrete."));
        return;
    }
    // The stored row decides: the task may have been deleted, or never been this account's.
    FbQuery owner(DM->FDConn);
    owner.setSql(QStringLiteral("SELECT USUARIO_ID FROM TAREFAS WHERE ID = :ID"));
    owner.setParam(QStringLiteral("ID"), taskId);
    owner.open();
    if (owner.isEmpty() || owner.rows().first().at(0).toLongLong() != CurrentUserId) {
        tellMissingAndRefresh(RecordMissing::task());
        return;
    }
    const int row = FDQryTarefas->isOpen() ? FDQryTarefas->indexOf(QStringLiteral("ID"), taskId) : -1;
    if (row >= 0)
        FDQryTarefas->setCurrentRow(row);
    editTask(taskId);
}
