#pragma once

#include "mainwindow/datasetmodel.h"

#include <QColor>
#include <QDateTime>
#include <QFont>

// The task list as the grid shows it, one column per field, completed tasks
// struck through in grey in every column, open tasks overdue or due today
// marked in their subject and due date.
class TaskModel : public DataSetModel
{
    Q_OBJECT
public:
    enum Column {
        dbcPriority, dbcSubject, dbcDateCreated, dbcDateStart, dbcCompleted, dbcDateDue, dbcDateCompleted,
        dbcFlagStatus, dbcID, dbcOrdem, ColumnCount
    };
    enum Role { ProgressRole = Qt::UserRole + 1, StatusRole, DueRole /* duedates::Due as an int */ };

    using DataSetModel::DataSetModel;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Rows can be dragged (to reorder them); the grid makes the drag itself.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The time the due marks are judged at; each change of it repaints them.
    void setNow(const QDateTime &now);
    QDateTime now() const { return m_now; }

    static QString fieldOf(int column);
    // The style of a completed task's row: struck through, grey.
    static QFont stBaixadoFont();
    static QColor stBaixadoColor() { return QColor(128, 128, 128); }
    static QString formatDate(const QVariant &value);

private:
    QDateTime m_now = QDateTime::currentDateTime();
};
