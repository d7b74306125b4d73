#pragma once

#include "mainwindow/datasetmodel.h"

#include <QHash>

// The notebook list as the pane shows it: one column, the name, with the
// count and icon number as roles the drawing reads.
class NotebookModel : public DataSetModel
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, QtdRole, ImageIndexRole, OverdueRole };
    using DataSetModel::DataSetModel;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // How many overdue tasks each notebook holds (by ID; 0 is "Todos").
    void setOverdue(const QHash<qint64, qint64> &overdue);

private:
    QHash<qint64, qint64> m_overdue;
};
