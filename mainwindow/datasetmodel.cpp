/*
 * Makes a DataSet usable as a flat Qt table model. Each DataSet notification is forwarded to the
 * matching begin/end pair of QAbstractTableModel, so attached views keep in step with resets,
 * single-row inserts and removals, appended blocks and edited rows.
 */
#include "mainwindow/datasetmodel.h"

#include "storage/dataset.h"

DataSetModel::DataSetModel(DataSet *data, QObject *parent) : QAbstractTableModel(parent), m_data(data)
{
    connect(data, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(data, &DataSet::wasReset, this, [this] { endResetModel(); });
    connect(data, &DataSet::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(data, &DataSet::rowInserted, this, [this] { endInsertRows(); });
    connect(data, &DataSet::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(data, &DataSet::rowRemoved, this, [this] { endRemoveRows(); });
    connect(data, &DataSet::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(data, &DataSet::rowsAppended, this, [this] { endInsertRows(); });
    // An edited row repaints every column of that row, since the signal carries no column.
    connect(data, &DataSet::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a child of a cell, and a flat table has none.
    return parent.isValid() ? 0 : m_data->rowCount();
}
