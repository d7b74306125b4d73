// The notebook pane: the list, its refresh, adding, renaming and deleting.
#include "mainwindow/notebookmodel.h"
#include "mainwindow/uMain.h"
#include "mainwindow/uNovoCaderno.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/errorreportingapplication.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/backgroundreader.h"
#include "storage/dataset.h"
#include "storage/duedates.h"
#include "storage/fbquery.h"
#include "storage/trash.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QHash>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>

// The counts come after open because showBadgeCounts writes them into the rows that open has just
// read.
void TfrmMain::OpenCadernos()
{
    FDQryCadernos->close();
    FDQryCadernos->setParam(QStringLiteral("USUARIO_ID"), CurrentUserId);
    FDQryCadernos->open(); // "Todos" becomes the focused row, which builds the first task list
    fillNotebookCounts();
}

// The focused ID is remembered, and the list is reopened and searched for it while focus changes
// are silenced. After that, one explicit focus change rebuilds the task list once. If the
// remembered notebook is gone, locate fails and the focus stays where open left it.
void TfrmMain::RefreshCadernos()
{
    const QVariant focused = FDQryCadernos->value(QStringLiteral("ID"));
    {
        // The rollback puts the previous value of m_silentFocus back when the block ends, also
        // when an exception leaves it.
        const QScopedValueRollback silence(m_silentFocus, true);
        FDQryCadernos->open();
        if (focused.isValid())
            FDQryCadernos->locate(QStringLiteral("ID"), focused);
        fillNotebookCounts();
    }
    gdCadernosDBTableView1FocusedRecordChanged();
}

namespace {

// A task counts in the badges while it is neither completed nor archived.
bool counted(const QVariant &status)
{
    // A task with a null status is not counted either.
    return !status.isNull() && status.toInt() != 3 && status.toInt() != 4;
}

} // namespace

void TfrmMain::fillNotebookCounts()
{
    FbQuery counts(DM->FDConn);
    counts.setSql(duedates::countsByNotebookSql());
    const QVariantMap params = duedates::countsByNotebookParams(CurrentUserId, now());
    for (auto it = params.begin(); it != params.end(); ++it)
        counts.setParam(it.key(), it.value());
    counts.open();
    // Raising m_badgeChanges marks any background count asked for before this point as out of
    // date. verifyNotebooksInBackground's answer then discards its rows.
    ++m_badgeChanges;
    showBadgeCounts(counts.rows());
}

// Every badge from one pass over the user's tasks: "Todos" counts them all,
// each notebook its own; the overdue ones, and the summary of what is due.
void TfrmMain::showBadgeCounts(const QList<Row> &rows)
{
    duedates::NotebookCounts total;
    // total is filled through the pointer with the sum over every notebook.
    const QHash<qint64, duedates::NotebookCounts> byNotebook = duedates::countsByNotebook(rows, &total);
    QHash<qint64, qint64> overdue;
    for (int r = 0; r < FDQryCadernos->rowCount(); ++r) {
        const qint64 id = FDQryCadernos->value(r, QStringLiteral("ID")).toLongLong();
        // The row with ID 0 shows total. A notebook with no entry in the hash gets
        // default-constructed counts.
        const duedates::NotebookCounts counts = id == 0 ? total : byNotebook.value(id);
        FDQryCadernos->setReadValue(r, QStringLiteral("QTD"), counts.counted);
        // Only notebooks with overdue tasks go into the map, so an absent ID means none are
        // overdue.
        if (counts.due.overdue > 0)
            overdue.insert(id, counts.due.overdue);
    }
    notebookModel->setOverdue(overdue);
    showDueSummary(total.due);
}

BackgroundReader *TfrmMain::backgroundReader()
{
    // The reader is made on first use and is owned by this window through its parent.
    if (!m_reader)
        m_reader = new BackgroundReader(DM->FDConn, this);
    return m_reader;
}

// The row with ID 0 always moves, along with the row of the given notebook. A null notebook moves
// only the ID-0 row. The value never goes below 0: QTD 0 with delta -1 stays 0, and QTD 3 with
// delta -1 becomes 2.
void TfrmMain::moveBadges(const QVariant &notebook, int delta)
{
    ++m_badgeChanges;
    for (int r = 0; r < FDQryCadernos->rowCount(); ++r) {
        const QVariant id = FDQryCadernos->value(r, QStringLiteral("ID"));
        if (id.toLongLong() == 0 || (!notebook.isNull() && id.toLongLong() == notebook.toLongLong()))
            FDQryCadernos->setReadValue(
                r, QStringLiteral("QTD"),
                std::max<qint64>(0, FDQryCadernos->value(r, QStringLiteral("QTD")).toLongLong() + delta));
    }
}

void TfrmMain::verifyNotebooksInBackground()
{
    if (!FDQryCadernos->isOpen() || m_badgesAsked)
        return;
    // Only one check runs at a time. The flag is cleared in the counts callback, so a new check
    // cannot start before the counts have been answered.
    m_badgesAsked = true;
    // This is a snapshot of the change counter, compared when the counts come back.
    const quint64 asked = m_badgeChanges;
    const QVariantMap params{{QStringLiteral("USUARIO_ID"), CurrentUserId}};
    const QVariantMap countParams = duedates::countsByNotebookParams(CurrentUserId, now());
    // The QPointer makes the callbacks do nothing once the window is gone.
    QPointer<TfrmMain> self(this);
    // The notebooks themselves (another program may have added, renamed or
    // removed one), then their counts.
    backgroundReader()->read(FDQryCadernos->selectSqlText(), params, [self](const QList<Row> &rows, const QString &error) {
        // While a notebook is being added or edited, the dataset is not in Browse, and the
        // comparison is skipped.
        if (!self || !error.isEmpty() || self->FDQryCadernos->state() != DataSet::State::Browse)
            return;
        const DataSet &shown = *self->FDQryCadernos;
        // Rows are compared by position. The read uses the pane's own select text, so the shown
        // dataset's field indexes also fit the rows that were read.
        bool same = rows.size() == shown.rowCount();
        for (int r = 0; same && r < rows.size(); ++r) {
            for (const char *field : {"ID", "NAME", "IMAGEINDEX"})
                same = same && rows.at(r).at(shown.fieldIndex(QString::fromLatin1(field)))
                                   == shown.value(r, QString::fromLatin1(field));
        }
        if (!same)
            self->RefreshCadernos(); // as the pane's own refresh shows them
    });
    backgroundReader()->read(duedates::countsByNotebookSql(), countParams,
                             [self, asked](const QList<Row> &rows, const QString &error) {
        if (!self)
            return;
        self->m_badgesAsked = false;
        // For example, asked is 5 but moveBadges has since made the counter 6. The rows are then
        // dropped, and a new check is started.
        if (asked != self->m_badgeChanges) {
            self->verifyNotebooksInBackground(); // counted before this window's last change: count again
            return;
        }
        if (error.isEmpty())
            self->showBadgeCounts(rows);
    });
}

void TfrmMain::focusTaskOrFirst(const QVariant &taskId)
{
    // If the id is invalid or not listed, the first row is used. In an empty list the row is -1.
    int row = taskId.isValid() ? FDQryTarefas->indexOf(QStringLiteral("ID"), taskId) : -1;
    if (row < 0 && !FDQryTarefas->isEmpty())
        row = 0;
    FDQryTarefas->setCurrentRow(row);
}

// The stored row is read again, the badges are moved out of the old notebook and into the current
// one, and the task list is reread before the database is checked in the background.
void TfrmMain::showOwnChange(qint64 changed, const QVariant &oldStatus, const QVariant &oldNotebook,
                             const QVariant &focusTask)
{
    FbQuery stored(DM->FDConn);
    stored.setSql(QStringLiteral("SELECT STATUS, CADERNO_ID, USUARIO_ID FROM TAREFAS WHERE ID = :ID"));
    stored.setParam(QStringLiteral("ID"), changed);
    stored.open();
    // Take a counted task moved from notebook 7 to 9. Notebook 7 goes down by one and 9 up by one,
    // while the ID-0 row goes down and up, ending unchanged. A deleted task gives an empty result,
    // so it is only subtracted.
    if (counted(oldStatus))
        moveBadges(oldNotebook, -1);
    // The task is added again only if it is still counted and still belongs to the signed-in user.
    if (!stored.isEmpty() && counted(stored.rows().first().at(0))
        && stored.rows().first().at(2).toLongLong() == CurrentUserId)
        moveBadges(stored.rows().first().at(1), +1);
    // A paged list rereads just this row. Otherwise the list is reopened at the task to focus.
    if (FDQryTarefas->isPaged())
        FDQryTarefas->rereadRow(changed);
    else
        FDQryTarefas->openAt(QStringLiteral("ID"), focusTask);
    focusTaskOrFirst(focusTask);
    showItemCount();
    // Both checks come after the local adjustments, so what is stored corrects them.
    FDQryTarefas->verifyInBackground();
    verifyNotebooksInBackground();
}

void TfrmMain::waitForBackgroundChecks()
{
    // The first wait covers an answer already pending.
    if (m_reader)
        m_reader->waitUntilAnswered();
    // An answer may have asked again (a change came meanwhile).
    while (m_reader && m_reader->pending() > 0)
        m_reader->waitUntilAnswered();
}

void TfrmMain::gdCadernosDBTableView1FocusedRecordChanged()
{
    const int row = FDQryCadernos->currentRow();
    const QModelIndex index = notebookModel->index(row, 0);
    // The view's current index follows the dataset row even while focus changes are silenced.
    if (gdCadernos->currentIndex() != index)
        gdCadernos->setCurrentIndex(index);
    if (m_silentFocus || !FDQryCadernos->isOpen())
        return;
    FillListViewGroups(CurrentUserId, int(focusedNotebookId()));
}

// The row is appended with the task list silenced. If GenID throws, the row is cancelled before
// the error goes on. Whether the dialog posts or cancels, one focus change afterwards rebuilds the
// task list.
void TfrmMain::btAddCadernosClick()
{
    if (!FDQryCadernos->isOpen())
        return;
    {
        const QScopedValueRollback silence(m_silentFocus, true);
        FDQryCadernos->append();
        try {
            FDQryCadernos->setValue(QStringLiteral("ID"), qint64(DM->GenID(QStringLiteral("CADERNO"))));
        } catch (...) {
            FDQryCadernos->cancel(); // nothing of a failed add stays in the pane
            throw;
        }
        FDQryCadernos->setValue(QStringLiteral("USUARIO_ID"), qint64(CurrentUserId));
        FDQryCadernos->setValue(QStringLiteral("IMAGEINDEX"), 15);
        FDQryCadernos->setValue(QStringLiteral("NAME"), QString());
        FDQryCadernos->setValue(QStringLiteral("VISIVEL"), 1);
        runNotebookDialog(QStringLiteral("Adicionar Caderno"));
    }
    gdCadernosDBTableView1FocusedRecordChanged();
}

void TfrmMain::Editar1Click()
{
    // A row of 0 or -1 is not renamed, so the ID-0 row cannot be edited.
    if (FDQryCadernos->currentRow() <= 0)
        return;
    FDQryCadernos->edit();
    runNotebookDialog(QStringLiteral("Editar Caderno"));
}

// The row that was appended or put in edit is cancelled when the dialog is rejected and posted
// when it is accepted.
void TfrmMain::runNotebookDialog(const QString &caption)
{
    TfrmNovoCaderno dialog(FDQryCadernos, this);
    dialog.setWindowTitle(caption);
    if (DialogRunner::exec(&dialog) != QDialog::Accepted) {
        FDQryCadernos->cancel();
        return;
    }
    try {
        FDQryCadernos->post();
    } catch (const AppError &e) {
        // Another copy of the program may have changed or deleted the
        // notebook: after the message the pane shows what is stored now.
        ErrorReportingApplication::reportError(e.message());
        RefreshCadernos();
    }
}

void TfrmMain::Excluir1Click()
{
    // The ID-0 row, or no row at all, is never deleted.
    if (FDQryCadernos->currentRow() <= 0)
        return;
    if (MessageBox::question(this, QStringLiteral("Exclusão"),
                             QStringLiteral("Confirma a exclusão deste Caderno? Todas as tarefas relacionadas "
                                            "serão excluídas.")) != MessageBox::Yes)
        return;
    // The notebook's tasks are removed first, then its row.
    if (trashAvailableNow()) {
        // Its tasks go to the trash, from which each can come back (to no notebook then).
        trash::moveNotebookToTrash(DM->FDConn, focusedNotebookId(), CurrentUserId, now());
    } else {
        FbQuery tasks(DM->FDConn);
        tasks.setSql(QStringLiteral("DELETE FROM TAREFAS WHERE CADERNO_ID = ") + QString::number(focusedNotebookId()));
        tasks.execSql(); // on failure the error is shown and the notebook stays
    }
    {
        const QScopedValueRollback silence(m_silentFocus, true);
        FDQryCadernos->deleteCurrent(); // the neighbouring row takes the focus
    }
    // The counts changed too: refresh the pane, which lists the neighbour's tasks.
    RefreshCadernos();
    // The trash caption is brought up to date after tasks may have gone to the trash.
    updateTrashCaption();
}

bool TfrmMain::pmCadernosPopup()
{
    // The menu is offered only for a real notebook, not for the ID-0 row.
    return FDQryCadernos->isOpen() && FDQryCadernos->currentRow() > 0;
}

void TfrmMain::showNotebookMenu(const QPoint &pos)
{
    // A right-click on a row focuses it first, so the menu acts on the clicked notebook. A click
    // on empty space leaves the focus alone and shows no menu.
    const QModelIndex index = gdCadernos->indexAt(pos);
    if (index.isValid())
        FDQryCadernos->setCurrentRow(index.row());
    if (!index.isValid() || !pmCadernosPopup())
        return;
    pmCadernos->popup(gdCadernos->viewport()->mapToGlobal(pos));
}
