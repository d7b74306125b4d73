/*
 * Lists a dataset's rows as one column for the notebook pane: roles read the NAME, ID, QTD and
 * IMAGEINDEX columns, while overdue counts come from a separate hash keyed by ID. setOverdue
 * replaces that hash and repaints only the overdue role.
 */
#include "mainwindow/notebookmodel.h"

#include "storage/dataset.h"
#include "storage/duedates.h"

int NotebookModel::columnCount(const QModelIndex &parent) const
{
    // Items have no children, so the list is flat.
    return parent.isValid() ? 0 : 1;
}

QVariant NotebookModel::data(const QModelIndex &index, int role) const
{
    // Rows past the dataset's end give nothing.
    if (!index.isValid() || index.row() >= m_data->rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_data->value(index.row(), QStringLiteral("NAME"));
    case IdRole:
        return m_data->value(index.row(), QStringLiteral("ID"));
    case QtdRole:
        return m_data->value(index.row(), QStringLiteral("QTD"));
    case ImageIndexRole:
        return m_data->value(index.row(), QStringLiteral("IMAGEINDEX"));
    case OverdueRole:
        // A notebook missing from the hash counts 0 overdue, which draws no badge.
        return m_overdue.value(m_data->value(index.row(), QStringLiteral("ID")).toLongLong());
    case Qt::AccessibleTextRole: {
        // The badges in words: "Casa, 12 tarefas, 3 tarefas atrasadas".
        const qint64 count = m_data->value(index.row(), QStringLiteral("QTD")).toLongLong();
        const qint64 overdue = m_overdue.value(m_data->value(index.row(), QStringLiteral("ID")).toLongLong());
        QString text = m_data->value(index.row(), QStringLiteral("NAME")).toString() + QStringLiteral(", ") +
                       (count == 1 ? QStringLiteral("1 tarefa") : QStringLiteral("%1 tarefas").arg(count));
        if (overdue > 0)
            text += QStringLiteral(", ") + duedates::describe({overdue, 0});
        return text;
    }
    case Qt::ToolTipRole: {
        const qint64 overdue = m_overdue.value(m_data->value(index.row(), QStringLiteral("ID")).toLongLong());
        return overdue > 0 ? duedates::describe({overdue, 0}) : QVariant();
    }
    default:
        return {};
    }
}

void NotebookModel::setOverdue(const QHash<qint64, qint64> &overdue)
{
    // An unchanged hash triggers no repaint.
    if (overdue == m_overdue)
        return;
    m_overdue = overdue;
    // Every row is signalled, since any notebook's count may have changed.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {OverdueRole});
}
