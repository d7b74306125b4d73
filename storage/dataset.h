#pragma once

#include "storage/fbquery.h"

#include <QHash>
#include <QObject>

class FbConnection;

// The rows a window shows and edits: the result of one SELECT, a current row,
// an editing state, and the statements that write a change back (parameters
// :NEW_<column> hold the row after the change, :OLD_<column> before it).
// When no update or delete statement is given and a table is named, the
// update writes only the changed columns and the delete goes by key.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit DataSet(FbConnection &connection, QObject *parent = nullptr);

    QStringList &selectSql() { return m_select.sql(); }
    void setSelectSql(const QString &text) { m_select.setSql(text); }
    QString selectSqlText() const { return m_select.sqlText(); }
    void setParam(const QString &name, const QVariant &value) { m_select.setParam(name, value); }
    QVariant param(const QString &name) const { return m_select.param(name); }

    void setInsertSql(const QString &text) { m_insertSql = text; }
    void setUpdateSql(const QString &text) { m_updateSql = text; }
    void setDeleteSql(const QString &text) { m_deleteSql = text; }
    void setTable(const QString &table, const QString &keyField = QStringLiteral("ID"));

    // Rows read a page at a time, when first needed, instead of all at open.
    // At open, the select statement runs with its column list replaced by
    // keyColumns: the key (a BIGINT or INTEGER) and the row's version (e.g.
    // RDB$RECORD_VERSION), in the list's order. rowsSql gives the whole rows,
    // the `fields` (the key first), with ":KEYS" standing for a list of keys.
    // A row read once is kept, and shown again after a later open, for as
    // long as its version there is the same.
    void setPaged(const QString &keyColumns, const QString &rowsSql, const QStringList &fields);
    bool isPaged() const { return !m_rowsSql.isEmpty(); }
    // How many rows were read whole (paged lists), for measurements and tests.
    qint64 rowsRead() const { return m_rowsRead; }

    void open();
    // Opens with the first row whose field equals value as the current row
    // (the first row when none does), without passing through the first row.
    void openAt(const QString &field, const QVariant &value);
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    const QStringList &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    QVariant value(int row, int field) const { return loaded(row).at(field); }
    QVariant value(int row, const QString &field) const;
    // The current row's value; an invalid QVariant when there is no current row.
    QVariant value(const QString &field) const;

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // Makes the first row whose field equals value current; false when there is none.
    bool locate(const QString &field, const QVariant &value);

    // Puts a value into a row as a statement of its own read it (a count,
    // say): the row is not edited and nothing is written.
    void setReadValue(int row, const QString &field, const QVariant &value);

    void append();
    void edit();
    void setValue(const QString &field, const QVariant &value);
    // Writes the pending change; on failure the change is undone and the error passed on.
    void post();
    // The same, but on failure the record keeps its state and values, for the
    // person to correct and try again.
    void postKeepingChanges();
    void cancel();
    void deleteCurrent();

signals:
    void aboutToReset();
    void wasReset();
    void currentRowChanged(int row);
    void rowChanged(int row);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);

private:
    // The row, read first when it is a page's row not read yet.
    const Row &loaded(int row) const;
    void readPageAround(int row) const;
    // Keeps the whole rows of a paged list by key, with their versions.
    struct CachedRow
    {
        qint64 version = 0;
        Row row;
    };
    void forget(int row);
    void removeRowAt(int row);
    void requireField(int index, const QString &name) const;
    // The first row whose field (by index) equals value, -1 when none does.
    int rowWhere(int field, const QVariant &value) const;
    void bindRow(FbQuery &q, const Row &newRow, const Row &oldRow) const;
    void copyReturned(const FbQuery &q, Row &row) const;
    QString generatedUpdate(const Row &newRow, const Row &oldRow) const;
    void write(bool undoOnFailure);

    FbConnection &m_connection;
    FbQuery m_select;
    QString m_insertSql, m_updateSql, m_deleteSql;
    QString m_table, m_keyField;
    QStringList m_fields;
    // For a paged list, a row not read yet is an empty Row; m_keys and
    // m_versions hold every row's key and version.
    mutable QList<Row> m_rows;
    QList<qint64> m_keys, m_versions;
    QString m_keyColumns, m_rowsSql;
    QStringList m_pagedFields;
    mutable QHash<qint64, CachedRow> m_cache;
    mutable qint64 m_rowsRead = 0;
    Row m_original;       // the row as it was before edit()
    int m_previousCurrent = -1; // current row before append()
    int m_current = -1;
    State m_state = State::Inactive;
};
