// Manual ordering of the task list: dragging a task onto another, or moving
// the focused one from the keyboard.
#include "mainwindow/taskgridview.h"
#include "storage/taskorder.h"
#include "mainwindow/uMain.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "storage/ufDataModule.h"
#include "storage/undosteps.h"

#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScopeGuard>

bool TfrmMain::tvMainDragOver(const QModelIndex &index) const
{
    // Any data cell of a task row but the dragged (focused) one.
    return index.isValid() && index.row() != FDQryTarefas->currentRow();
}

void TfrmMain::reopenTaskList()
{
    FDQryTarefas->close();
    const auto count = qScopeGuard([this] { showItemCount(); });
    FDQryTarefas->open();
}

void TfrmMain::tvMainDragDrop(qint64 targetId)
{
    // The selected rows in the grid's order: the grid selects one row at a time.
    QList<qint64> dragged;
    QString subject; // of the first, for the undo step
    const QModelIndexList selected = tvMain->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected) {
        dragged << FDQryTarefas->value(index.row(), QStringLiteral("ID")).toLongLong();
        if (subject.isNull())
            subject = FDQryTarefas->value(index.row(), QStringLiteral("ASSUNTO")).toString();
    }
    if (dragged.isEmpty() && hasFocusedTask()) {
        dragged << FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
        subject = FDQryTarefas->value(QStringLiteral("ASSUNTO")).toString();
    }
    if (dragged.isEmpty() || dragged.contains(targetId))
        return;
    moveTasksOnto(dragged, subject, targetId, QVariant());
}

void TfrmMain::moveFocusedTaskTo(int row)
{
    if (!hasFocusedTask() || FDQryTarefas->state() != DataSet::State::Browse || row < 0
        || row >= FDQryTarefas->rowCount() || row == FDQryTarefas->currentRow())
        return;
    const qint64 id = FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
    const qint64 target = FDQryTarefas->value(row, QStringLiteral("ID")).toLongLong();
    const QString subject = FDQryTarefas->value(QStringLiteral("ASSUNTO")).toString();
    // Up or down as the person sees it, judged by the stored order: when
    // another program has put the neighbour on the other side meanwhile, the
    // move would go the wrong way, so the list shows the stored order instead.
    FbQuery stored(DM->FDConn);
    stored.setSql(QStringLiteral("SELECT ID, ORDEM FROM TAREFAS WHERE ID IN (:TAREFA, :ALVO)"));
    stored.setParam(QStringLiteral("TAREFA"), id);
    stored.setParam(QStringLiteral("ALVO"), target);
    stored.open();
    QHash<qint64, qint64> order;
    for (const Row &r : stored.rows())
        order.insert(r.at(0).toLongLong(), r.at(1).toLongLong());
    const bool down = row > FDQryTarefas->currentRow();
    if (order.size() == 2 && (down ? order.value(target) < order.value(id) : order.value(target) > order.value(id))) {
        reopenTaskList();
        focusTaskOrFirst(id);
        MessageBox::information(this, QStringLiteral("Orbilane"),
                                QStringLiteral("A ordem das tarefas foi alterada em outro programa; a lista mostra agora "
                                               "a ordem gravada e a tarefa \"%1\" não foi movida.")
                                    .arg(subject));
        return;
    }
    moveTasksOnto({id}, subject, target, id); // a task gone meanwhile is told there
}

void TfrmMain::moveTasksOnto(const QList<qint64> &ids, const QString &subject, qint64 targetId, const QVariant &focus)
{
    const BusyCursor busy;
    taskorder::Shift shift;
    taskorder::OneMove moved;
    try {
        shift = taskorder::moveTasks(DM->FDConn, ids, targetId, &moved);
    } catch (const AppError &) {
        // Nothing of the move took effect. The list shows the order as it is
        // stored now (another program may have changed it), then the message.
        try {
            reopenTaskList();
            focusTaskOrFirst(focus);
        } catch (const AppError &) {
            // The move's own message says what went wrong.
        }
        throw;
    }
    showMoved(shift, ids, focus);
    if (moved.id != 0)
        remember(moveStep(subject, moved));
}

void TfrmMain::showMoved(const taskorder::Shift &shift, const QList<qint64> &moved, const QVariant &focus)
{
    // As the reopened list would show it: the rows between moved by the
    // shift, the moved ones at their new places, the focus on `focus` (the
    // first row when it is not listed).
    FDQryTarefas->shiftOrders(shift.first, shift.last, shift.by, QStringLiteral("ORDEM"));
    for (qint64 id : moved)
        FDQryTarefas->rereadRow(id);
    focusTaskOrFirst(focus);
    showItemCount();
    FDQryTarefas->verifyInBackground();
}
