#pragma once

#include "storage/fbquery.h"

#include <QHash>
#include <QObject>

#include <functional>

class BackgroundReader;
class FbConnection;
class FbTransaction;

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

    // With a reader, a paged list opens with its first `firstRows` rows read
    // at once and the rest of its keys read in the background: until they
    // come (keysTaken), it holds the first rows alone (isComplete() false).
    // keyColumns must then give the key, the version and the order value.
    void setBackgroundReader(BackgroundReader *reader, int firstRows = 200);
    bool isComplete() const { return m_complete; }
    // Reads the keys again in the background and, if they differ from those
    // held (another program changed the list), takes them, the current row
    // kept on its key while it is listed (the first row otherwise); a row
    // whose version changed is read again, and when it is the current row,
    // currentRowChanged says so.
    void verifyInBackground();
    bool isVerifying() const { return m_keysAsked != 0; }
    // The row of this key read again as the list's statement would read it:
    // changed where it is, moved or added at its place in the order, or
    // removed when the list's conditions no longer hold it. The current row
    // stays on its key while listed. Returns the row's place, -1 when not listed.
    int rereadRow(qint64 key);
    // What a renumbering of the manual order did to the rows held: every
    // order value from first to last moved by `by` (the rows keep their places).
    void shiftOrders(qint64 first, qint64 last, qint64 by, const QString &orderField);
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
    // The first row whose field equals value, -1 when none does; a paged
    // list finds a key without reading any row.
    int indexOf(const QString &field, const QVariant &value) const;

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
    // The same, in one snapshot transaction in which `check` runs first: a
    // check that throws (another program changed the row, say) ends it with
    // nothing written. What the check reads and what is written are one
    // moment of the database: a change committed in between fails the write.
    void postKeepingChanges(const std::function<void(FbTransaction &)> &check);
    // The same, with `alsoWrite` run in the transaction after the row is
    // written and before it commits: what it writes (rows that belong to this
    // one) is kept together with the row or not at all. `check` may be empty.
    void postKeepingChanges(const std::function<void(FbTransaction &)> &check,
                            const std::function<void(FbTransaction &)> &alsoWrite);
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
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
    // The keys read in the background were taken: the list is complete, and
    // what another program changed in it is shown.
    void keysTaken();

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
    // The statement of the list with its column list replaced by `columns`,
    // and `condition` added to its conditions.
    QString listStatement(const QString &columns, const QString &condition = QString()) const;
    QString rowColumns() const;
    // Puts the rows of a statement that gives key, version, order and the
    // row's fields into the list from `at` on.
    void placeReadRows(const QList<Row> &read, int at);
    void askKeys();
    void takeKeys(const QList<Row> &listed);
    int placeForOrder(qint64 order) const;
    void localChange() { ++m_generation; }
    void removeRowAt(int row);
    void requireField(int index, const QString &name) const;
    // The first row whose field (by index) equals value, -1 when none does.
    int rowWhere(int field, const QVariant &value) const;
    void bindRow(FbQuery &q, const Row &newRow, const Row &oldRow) const;
    void copyReturned(const FbQuery &q, Row &row) const;
    QString generatedUpdate(const Row &newRow, const Row &oldRow) const;
    void write(bool undoOnFailure, const std::function<void(FbTransaction &)> &check = {},
               const std::function<void(FbTransaction &)> &alsoWrite = {});

    FbConnection &m_connection;
    FbQuery m_select;
    QString m_insertSql, m_updateSql, m_deleteSql;
    QString m_table, m_keyField;
    QStringList m_fields;
    // For a paged list, a row not read yet is an empty Row; m_keys and
    // m_versions hold every row's key and version.
    mutable QList<Row> m_rows;
    QList<qint64> m_keys, m_versions, m_orders;
    BackgroundReader *m_reader = nullptr;
    int m_firstRows = 200;
    bool m_complete = true;
    // Every open and every change this list made itself counts one: keys read
    // in the background are taken only when nothing changed since they were asked.
    quint64 m_generation = 0;
    quint64 m_keysAsked = 0; // the generation of the keys being read, 0 when none
    bool m_keysWanted = false; // asked again while they were being read
    QString m_keyColumns, m_rowsSql;
    QStringList m_pagedFields;
    mutable QHash<qint64, CachedRow> m_cache;
    mutable qint64 m_rowsRead = 0;
    Row m_original;       // the row as it was before edit()
    int m_previousCurrent = -1; // current row before append()
    int m_current = -1;
    State m_state = State::Inactive;
};
