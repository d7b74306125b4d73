/*
 * Holds the rows of one SELECT for a window, with a current row and a Browse, Edit or Insert
 * state, and writes edits back through generated or given INSERT, UPDATE and DELETE statements. In
 * paged mode only keys, versions and orders are listed at first. Whole rows are read a page at a
 * time by key when first used, and are cached by key and version across opens. With a background
 * reader, open reads only the first rows whole; askKeys then fetches the full key list off the
 * window's thread, and takeKeys merges it into what is shown. Each change to the rows is announced
 * through the reset, insert, remove and change signals, so a view can follow it.
 */
#include "storage/dataset.h"

#include "storage/apperror.h"
#include "storage/backgroundreader.h"
#include "storage/fbtransaction.h"

#include <QPointer>

#include <algorithm>
#include <optional>

DataSet::DataSet(FbConnection &connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_select(connection)
{
}

// The key field names both the column and the :OLD_ parameter in the generated UPDATE and DELETE,
// and bindRow only sets parameters named after the field list.
void DataSet::setTable(const QString &table, const QString &keyField)
{
    m_table = table;
    m_keyField = keyField.toUpper();
}

// Paged fields are upper-cased to match fieldIndex. The cache is cleared because rows cached under
// the old row statement may not have the new columns.
void DataSet::setPaged(const QString &keyColumns, const QString &rowsSql, const QStringList &fields)
{
    m_keyColumns = keyColumns;
    m_rowsSql = rowsSql;
    m_pagedFields.clear();
    for (const QString &f : fields)
        m_pagedFields << f.toUpper();
    m_cache.clear();
}

void DataSet::open()
{
    openAt(QString(), QVariant());
}

void DataSet::openAt(const QString &field, const QVariant &value)
{
    emit aboutToReset();
    m_state = State::Inactive;
    m_rows.clear();
    m_current = -1;
    localChange();
    FbQuery keys(m_select);
    if (isPaged() && m_reader)
        // One more than the first page: a list of exactly that many is then known to be whole.
        keys.setSql(listStatement(QStringLiteral("FIRST %1 ").arg(m_firstRows + 1) + m_keyColumns +
                                  QStringLiteral(", ") + rowColumns()));
    else if (isPaged())
        keys.setSql(listStatement(m_keyColumns));
    // In paged mode the statement that runs is the key list built from m_select's text; otherwise
    // it is m_select itself.
    FbQuery &select = isPaged() ? keys : m_select;
    try {
        select.open();
    } catch (...) {
        // A failed open still closes the reset that aboutToReset began and reports no current row,
        // so a view is left with an empty, inactive list.
        emit wasReset();
        emit currentRowChanged(m_current);
        throw;
    }
    if (isPaged() && m_reader) {
        m_fields = m_pagedFields;
        m_keys.clear();
        m_versions.clear();
        m_orders.clear();
        m_rows.clear();
        const QList<Row> read = keys.takeRows();
        placeReadRows(read, 0);
        // Example: with m_firstRows at 50, 51 rows are asked for. If 50 or fewer come back, the
        // list is whole. If 51 come back, it stays incomplete and askKeys below fetches every key.
        m_complete = read.size() <= m_firstRows;
    } else if (isPaged()) {
        // Rows read at an earlier open are shown again when unchanged since.
        QHash<qint64, CachedRow> kept;
        const QList<Row> listed = keys.takeRows();
        m_fields = m_pagedFields;
        m_keys.resize(listed.size());
        m_versions.resize(listed.size());
        m_orders.resize(listed.size());
        m_rows = QList<Row>(listed.size());
        // A row not found in the cache at the same version stays empty, and loaded() reads it when
        // it is first shown.
        for (qsizetype i = 0; i < listed.size(); ++i) {
            m_keys[i] = listed.at(i).at(0).toLongLong();
            m_versions[i] = listed.at(i).value(1).toLongLong();
            m_orders[i] = listed.at(i).value(2).toLongLong();
            const auto cached = m_cache.constFind(m_keys[i]);
            if (cached != m_cache.constEnd() && cached->version == m_versions[i]) {
                m_rows[i] = cached->row;
                kept.insert(m_keys[i], *cached);
            }
        }
        // Only the entries for keys still listed at an unchanged version survive, so the cache
        // never grows beyond the last list.
        m_cache = std::move(kept);
    } else {
        m_fields = m_select.fieldNames();
        m_rows = m_select.takeRows();
    }
    m_select.close();
    m_state = State::Browse;
    // The row found by field and value becomes current; failing that, the first row, or -1 for an
    // empty list.
    const int found = field.isEmpty() ? -1 : rowWhere(fieldIndex(field), value);
    m_current = found >= 0 ? found : (m_rows.isEmpty() ? -1 : 0);
    emit wasReset();
    emit currentRowChanged(m_current);
    // An incomplete first page is filled out by the full key list, which is read in the
    // background.
    if (!m_complete)
        askKeys();
}

void DataSet::close()
{
    localChange();
    // Returns without any signal when the list is already inactive, so closing twice resets a view
    // only once.
    if (m_state == State::Inactive)
        return;
    emit aboutToReset();
    m_rows.clear();
    m_current = -1;
    m_state = State::Inactive;
    emit wasReset();
    emit currentRowChanged(m_current);
}

int DataSet::fieldIndex(const QString &name) const
{
    return int(m_fields.indexOf(name.toUpper()));
}

void DataSet::requireField(int index, const QString &name) const
{
    if (index < 0)
        throw AppError(QStringLiteral("A coluna \"%1\" não existe nesta lista.").arg(name));
}

// In paged mode an empty row means one not read yet. Reading it fills its whole neighbourhood, not
// just that row.
const Row &DataSet::loaded(int row) const
{
    if (isPaged() && m_rows.at(row).isEmpty())
        readPageAround(row);
    return m_rows.at(row);
}

void DataSet::readPageAround(int row) const
{
    // A screenful or two around the row, mostly below it, as a list is read.
    constexpr int before = 20, pageSize = 100;
    // Example: row 50 in a list of 500 covers rows 30 to 129, and row 5 covers rows 0 to 99. Only
    // the rows still empty among them are asked for.
    const int first = std::max(0, row - before);
    const int last = std::min(int(m_rows.size()), first + pageSize) - 1;
    QStringList keys;
    for (int r = first; r <= last; ++r) {
        if (m_rows.at(r).isEmpty())
            keys << QString::number(m_keys.at(r));
    }
    FbQuery q(m_connection);
    // The row statement's :KEYS is replaced by the comma-joined keys, for instance 12,15,40. Its
    // first column must be the key, because the read rows are matched by it.
    q.setSql(QString(m_rowsSql).replace(QStringLiteral(":KEYS"), keys.join(u',')));
    q.open();
    // The read rows are stored as they come, so their columns must be exactly m_fields, in the
    // same order.
    if (q.fieldNames() != m_fields)
        throw AppError(QStringLiteral("A lista lida por partes não tem as colunas esperadas."));
    QHash<qint64, Row> byKey;
    for (Row &r : q.takeRows())
        byKey.insert(r.at(0).toLongLong(), std::move(r));
    m_rowsRead += byKey.size();
    for (int r = first; r <= last; ++r) {
        if (!m_rows.at(r).isEmpty())
            continue;
        Row whole = byKey.value(m_keys.at(r));
        if (whole.isEmpty()) {
            // Deleted by someone else since the list was opened: the key alone,
            // until the next open leaves the row out.
            whole = Row(m_fields.size());
            whole[0] = m_keys.at(r);
        }
        m_rows[r] = whole;
        m_cache.insert(m_keys.at(r), CachedRow{m_versions.at(r), whole});
    }
}

void DataSet::setBackgroundReader(BackgroundReader *reader, int firstRows)
{
    m_reader = reader;
    m_firstRows = firstRows;
}

// Example: m_select text SELECT * FROM T WHERE L = :L ORDER BY POS, with columns ID, VER, POS and
// condition ID = 7, gives SELECT ID, VER, POS FROM T WHERE L = :L AND ID = 7 ORDER BY POS. The
// condition is always joined with AND.
QString DataSet::listStatement(const QString &columns, const QString &condition) const
{
    QString text = m_select.sqlText();
    const qsizetype from = text.indexOf(QStringLiteral(" FROM "));
    if (!text.startsWith(QStringLiteral("SELECT ")) || from < 0)
        throw AppError(QStringLiteral("A lista lida por partes precisa de um SELECT ... FROM."));
    text = QStringLiteral("SELECT ") + columns + text.mid(from);
    if (!condition.isEmpty()) {
        const qsizetype order = text.lastIndexOf(QStringLiteral(" ORDER BY "));
        const QString extra = QStringLiteral(" AND ") + condition;
        if (order < 0)
            text += extra;
        else
            text.insert(order, extra);
    }
    return text;
}

// Returns the text between SELECT and the first FROM of the row statement, so SELECT A, B FROM T
// gives A, B. This lets whole rows be read in the same statement as their key, version and order.
QString DataSet::rowColumns() const
{
    const qsizetype from = m_rowsSql.indexOf(QStringLiteral(" FROM "));
    return m_rowsSql.mid(7, from - 7); // after "SELECT "
}

// Each read row holds key, version and order, then the whole row. The rows are inserted one after
// another from `at`, which keeps m_keys, m_versions, m_orders and m_rows the same length, and each
// is cached at its version.
void DataSet::placeReadRows(const QList<Row> &read, int at)
{
    for (const Row &r : read) {
        const qint64 key = r.at(0).toLongLong();
        const Row whole = r.mid(3);
        m_keys.insert(at, key);
        m_versions.insert(at, r.at(1).toLongLong());
        m_orders.insert(at, r.at(2).toLongLong());
        m_rows.insert(at, whole);
        m_cache.insert(key, CachedRow{r.at(1).toLongLong(), whole});
        ++at;
    }
}

// m_orders is taken to be ascending. With orders 10, 20, 30, order 20 gives 1, before the row
// already there, and order 35 gives 3, the end.
int DataSet::placeForOrder(qint64 order) const
{
    return int(std::lower_bound(m_orders.begin(), m_orders.end(), order) - m_orders.begin());
}

void DataSet::verifyInBackground()
{
    askKeys();
}

// Only one key list is asked for at a time. m_keysAsked holds the generation it was asked in, and
// zero means none is on the way.
void DataSet::askKeys()
{
    if (!m_reader || !isPaged() || m_state == State::Inactive)
        return;
    if (m_keysAsked != 0) {
        m_keysWanted = true; // asked again once the answer on the way comes
        return;
    }
    m_keysAsked = m_generation;
    m_keysWanted = false;
    QPointer<DataSet> self(this);
    m_reader->read(listStatement(m_keyColumns), m_select.params(), [self](const QList<Row> &rows, const QString &error) {
        if (!self)
            return;
        // The keys count only if the generation is still the one they were asked in and nobody
        // asked again while they were being read.
        const bool current = self->m_keysAsked == self->m_generation && !self->m_keysWanted;
        self->m_keysAsked = 0;
        // In Edit or Insert the keys are asked for again rather than merged; an inactive list
        // makes askKeys return without asking.
        if (!current || self->m_state != State::Browse) {
            self->askKeys(); // the list changed meanwhile: these keys may be older than what it shows
            return;
        }
        if (error.isEmpty())
            self->takeKeys(rows);
        // On failure the list stays as shown; the next open reports the cause.
    });
}

// Merges a full key list (key, version and order per row) into the shown one in one of three ways:
// the same keys, the shown keys as the prefix of an incomplete list, or anything else, which
// resets the list.
void DataSet::takeKeys(const QList<Row> &listed)
{
    QList<qint64> keys(listed.size()), versions(listed.size()), orders(listed.size());
    for (qsizetype i = 0; i < listed.size(); ++i) {
        keys[i] = listed.at(i).at(0).toLongLong();
        versions[i] = listed.at(i).at(1).toLongLong();
        orders[i] = listed.at(i).at(2).toLongLong();
    }
    const qsizetype held = m_keys.size();
    // The && keeps std::equal from reading past the end of the new lists when fewer keys came back
    // than are held.
    const bool samePrefix = held <= keys.size() && std::equal(m_keys.begin(), m_keys.end(), keys.begin())
                            && std::equal(m_versions.begin(), m_versions.end(), versions.begin());

    if (held == keys.size() && std::equal(m_keys.begin(), m_keys.end(), keys.begin())) {
        // The same rows in the same order: those stored anew are read again when next shown.
        bool currentChanged = false;
        // Orders are copied for every row, but only the rows whose version changed are blanked and
        // announced.
        for (qsizetype i = 0; i < held; ++i) {
            m_orders[i] = orders.at(i);
            if (m_versions.at(i) == versions.at(i))
                continue;
            m_versions[i] = versions.at(i);
            m_cache.remove(m_keys.at(i));
            m_rows[i] = Row();
            currentChanged = currentChanged || i == m_current;
            emit rowChanged(int(i));
        }
        m_complete = true;
        if (currentChanged)
            emit currentRowChanged(m_current);
        emit keysTaken();
        return;
    }
    auto rowFor = [this](qint64 key, qint64 version) {
        const auto cached = m_cache.constFind(key);
        return cached != m_cache.constEnd() && cached->version == version ? cached->row : Row();
    };
    // Example: a first page of keys 1, 2, 3 and a full list 1, 2, 3, 4, 5 with the same versions
    // appends rows 3 and 4. They are filled from the cache where their version matches, and are
    // otherwise left to be read.
    if (samePrefix && !m_complete) {
        emit rowsAboutToBeAppended(int(held), int(keys.size()) - 1);
        for (qsizetype i = held; i < keys.size(); ++i)
            m_rows.append(rowFor(keys.at(i), versions.at(i)));
        m_keys = std::move(keys);
        m_versions = std::move(versions);
        m_orders = std::move(orders);
        m_complete = true;
        emit rowsAppended();
        emit keysTaken();
        return;
    }
    // Another program changed the list: shown as it is now, on the same key.
    const qint64 currentKey = m_current >= 0 ? m_keys.at(m_current) : 0;
    const qint64 currentVersion = m_current >= 0 ? m_versions.at(m_current) : 0;
    emit aboutToReset();
    m_rows = QList<Row>(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_rows[i] = rowFor(keys.at(i), versions.at(i));
    m_keys = std::move(keys);
    m_versions = std::move(versions);
    m_orders = std::move(orders);
    m_complete = true;
    // Key 0 stands for no current row. If the current key is gone, the first row becomes current.
    // currentRowChanged is held back only when the same row at the same version stays current.
    const qsizetype at = currentKey ? m_keys.indexOf(currentKey) : -1;
    const bool sameCurrent = at >= 0 && m_versions.at(at) == currentVersion;
    m_current = at >= 0 ? int(at) : (m_keys.isEmpty() ? -1 : 0);
    emit wasReset();
    if (!sameCurrent)
        emit currentRowChanged(m_current);
    emit keysTaken();
}

// Rereads one row by key and puts it where its order now places it. It is updated in place when
// the order is unchanged, otherwise removed and inserted again, or only removed when the statement
// no longer returns it. Returns the row's new index, or -1 when it is not shown.
int DataSet::rereadRow(qint64 key)
{
    FbQuery q(m_select);
    // Only the first of the key columns is compared, for example ID from ID, VER, POS.
    const QString keyColumn = m_keyColumns.section(QLatin1Char(','), 0, 0).trimmed();
    q.setSql(listStatement(m_keyColumns + QStringLiteral(", ") + rowColumns(),
                           keyColumn + QStringLiteral(" = ") + QString::number(key)));
    q.open();
    localChange();
    int at = int(m_keys.indexOf(key));
    const bool wasCurrent = at >= 0 && at == m_current;
    if (!q.isEmpty() && at >= 0 && m_orders.at(at) == q.rows().first().at(2).toLongLong()) {
        const Row &r = q.rows().first();
        m_rows[at] = r.mid(3);
        m_versions[at] = r.at(1).toLongLong();
        m_cache.insert(key, CachedRow{m_versions.at(at), m_rows.at(at)});
        emit rowChanged(at);
        return at;
    }
    if (at >= 0) {
        emit rowAboutToBeRemoved(at);
        forget(at);
        removeRowAt(at);
        emit rowRemoved(at);
        // Example: with rows 0 to 4 and current row 3, removing row 1 makes row 2 current.
        // Removing the last row while it is current moves current to the new last row.
        if (m_current > at || m_current >= m_rows.size())
            --m_current;
    }
    if (q.isEmpty()) {
        if (wasCurrent)
            emit currentRowChanged(m_current);
        return -1;
    }
    const qint64 order = q.rows().first().at(2).toLongLong();
    if (!m_complete && (m_orders.isEmpty() || order > m_orders.last()))
        return -1; // beyond the rows read so far: it comes with the rest of the keys
    at = placeForOrder(order);
    emit rowAboutToBeInserted(at);
    placeReadRows(q.rows(), at);
    emit rowInserted(at);
    // A row that was current stays current at its new place. Otherwise a current row at or after
    // the insertion point moves down by one.
    if (wasCurrent) {
        m_current = at;
        emit currentRowChanged(m_current);
    } else if (m_current >= at) {
        ++m_current;
    }
    return at;
}

// Moves each row whose order lies in first..last by `by`: with 5, 9 and 1, orders 5 to 9 become 6
// to 10. Rows not read yet only change in m_orders.
void DataSet::shiftOrders(qint64 first, qint64 last, qint64 by, const QString &orderField)
{
    localChange();
    const int f = fieldIndex(orderField);
    for (qsizetype i = 0; i < m_orders.size(); ++i) {
        if (m_orders.at(i) < first || m_orders.at(i) > last)
            continue;
        m_orders[i] += by;
        if (f >= 0 && !m_rows.at(i).isEmpty()) {
            m_rows[i][f] = m_orders.at(i);
            emit rowChanged(int(i));
        }
    }
}

// Dropping the cached row makes the next open or page read fetch it again. Outside paged mode
// there is no cache.
void DataSet::forget(int row)
{
    if (isPaged() && row >= 0 && row < m_keys.size())
        m_cache.remove(m_keys.at(row));
}

QVariant DataSet::value(int row, const QString &field) const
{
    const int f = fieldIndex(field);
    requireField(f, field);
    return loaded(row).at(f);
}

// An unknown field throws first; with no current row the value is a null QVariant.
QVariant DataSet::value(const QString &field) const
{
    const int f = fieldIndex(field);
    requireField(f, field);
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return loaded(m_current).at(f);
}

// A pending edit is posted first, so a failed post throws before the current row moves. A row
// below -1 or past the end goes to the last row, or to -1 when the list is empty: 10 in a list of
// 5 gives 4.
void DataSet::setCurrentRow(int row)
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (row < -1 || row >= m_rows.size())
        row = m_rows.isEmpty() ? -1 : int(m_rows.size()) - 1;
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(m_current);
}

int DataSet::rowWhere(int field, const QVariant &value) const
{
    // In paged mode the key is field 0 and is looked up in m_keys without reading any row; a null
    // value finds nothing. For any other field each row is loaded in turn, which may read pages.
    if (isPaged() && field == 0) {
        bool ok = false;
        const qint64 key = value.toLongLong(&ok);
        const qsizetype at = ok && !value.isNull() ? m_keys.indexOf(key) : -1;
        return int(at);
    }
    for (int i = 0; field >= 0 && i < m_rows.size(); ++i) {
        if (loaded(i).at(field) == value)
            return i;
    }
    return -1;
}

int DataSet::indexOf(const QString &field, const QVariant &value) const
{
    const int f = fieldIndex(field);
    requireField(f, field);
    return rowWhere(f, value);
}

bool DataSet::locate(const QString &field, const QVariant &value)
{
    const int row = indexOf(field, value);
    if (row >= 0)
        setCurrentRow(row);
    return row >= 0;
}

// Changes a shown value without entering Edit and without writing it. The row is loaded first so
// that a later page read does not overwrite the change.
void DataSet::setReadValue(int row, const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    requireField(f, field);
    loaded(row);
    if (m_rows.at(row).at(f) == value)
        return;
    m_rows[row][f] = value;
    emit rowChanged(row);
}

// Any pending edit is posted first. The new row goes at the end, all nulls, with key, version and
// order 0 in paged mode. The row that was current before it is kept for cancel.
void DataSet::append()
{
    if (m_state == State::Inactive)
        throw AppError(QStringLiteral("A lista não está aberta."));
    if (m_state != State::Browse)
        post();
    m_previousCurrent = m_current;
    emit rowAboutToBeInserted(int(m_rows.size()));
    m_rows.append(Row(m_fields.size()));
    if (isPaged()) {
        m_keys.append(0);
        m_versions.append(0);
        m_orders.append(0);
    }
    m_current = int(m_rows.size()) - 1;
    m_state = State::Insert;
    emit rowInserted(m_current);
    emit currentRowChanged(m_current);
}

void DataSet::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_current < 0)
        throw AppError(QStringLiteral("Não há registro selecionado para alterar."));
    // The row as it was is kept for cancel and supplies the OLD_ values used by the UPDATE.
    m_original = loaded(m_current);
    m_state = State::Edit;
}

void DataSet::setValue(const QString &field, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw AppError(QStringLiteral("O registro não está em edição."));
    const int f = fieldIndex(field);
    requireField(f, field);
    loaded(m_current);
    m_rows[m_current][f] = value;
    emit rowChanged(m_current);
}

// Every field is bound twice, as NEW_name and OLD_name. An old row shorter than the fields, such
// as an empty one, gives nulls.
void DataSet::bindRow(FbQuery &q, const Row &newRow, const Row &oldRow) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        q.setParam(QStringLiteral("NEW_") + m_fields.at(i), newRow.at(i));
        q.setParam(QStringLiteral("OLD_") + m_fields.at(i), oldRow.value(i));
    }
}

// The columns of a RETURNING row are copied into the fields with the same name, so values the
// database sets, such as a new key, reach the row.
void DataSet::copyReturned(const FbQuery &q, Row &row) const
{
    if (q.rows().isEmpty())
        return;
    const Row &returned = q.rows().first();
    for (int i = 0; i < q.fieldNames().size(); ++i) {
        const int f = fieldIndex(q.fieldNames().at(i));
        if (f >= 0)
            row[f] = returned.at(i);
    }
}

// Example: fields ID, NAME, POS with only NAME changed give UPDATE T SET NAME = :NEW_NAME WHERE ID
// = :OLD_ID. With nothing changed the text is empty.
QString DataSet::generatedUpdate(const Row &newRow, const Row &oldRow) const
{
    QStringList sets;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (newRow.at(i) != oldRow.at(i))
            sets.append(QStringLiteral("%1 = :NEW_%1").arg(m_fields.at(i)));
    }
    if (sets.isEmpty())
        return {};
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3").arg(m_table, sets.join(QStringLiteral(", ")), m_keyField);
}

void DataSet::post()
{
    write(true);
}

void DataSet::postKeepingChanges()
{
    write(false);
}

void DataSet::postKeepingChanges(const std::function<void(FbTransaction &)> &check)
{
    write(false, check);
}

void DataSet::postKeepingChanges(const std::function<void(FbTransaction &)> &check,
                                 const std::function<void(FbTransaction &)> &alsoWrite)
{
    write(false, check, alsoWrite);
}

// post cancels the edit when the write fails, while the postKeepingChanges forms leave it in place
// for another try. check and alsoWrite run in one transaction with the write, check before it and
// alsoWrite after it.
void DataSet::write(bool undoOnFailure, const std::function<void(FbTransaction &)> &check,
                    const std::function<void(FbTransaction &)> &alsoWrite)
{
    localChange();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    loaded(m_current);
    Row &row = m_rows[m_current];
    const bool inserting = m_state == State::Insert;
    const QString text = inserting ? m_insertSql : (m_updateSql.isEmpty() ? generatedUpdate(row, m_original) : m_updateSql);
    // An empty generated UPDATE on a table, meaning nothing changed, is allowed: the loop is
    // skipped and the row only returns to Browse. An insert needs m_insertSql.
    if (text.isEmpty() && (inserting || (m_updateSql.isEmpty() && m_table.isEmpty())))
        throw AppError(QStringLiteral("Esta lista não pode ser alterada."));
    try {
        // A change another program commits between the check and the write
        // fails the write: the check then runs again and sees it.
        for (int attempt = 1; !text.isEmpty(); ++attempt) {
            try {
                std::optional<FbTransaction> transaction;
                if (check || alsoWrite)
                    transaction.emplace(m_connection);
                if (check)
                    check(*transaction);
                FbQuery q(m_connection);
                q.setTransaction(transaction ? &*transaction : nullptr);
                q.setSql(text);
                bindRow(q, row, inserting ? Row(m_fields.size()) : m_original);
                q.execSql();
                // An UPDATE that matches no row means the row is gone, and it is reported as
                // RecordMissing.
                if (!inserting && q.rowsAffected() == 0)
                    throw RecordMissing(QStringLiteral("O registro não foi encontrado no banco de dados: "
                                                       "ele pode ter sido excluído por outro usuário."));
                if (alsoWrite)
                    alsoWrite(*transaction);
                if (transaction)
                    transaction->commit();
                copyReturned(q, row);
                break;
            } catch (const ConcurrentUpdate &) {
                // Only a write inside a transaction is retried, and after five attempts the
                // ConcurrentUpdate reaches the caller.
                if (!(check || alsoWrite) || attempt == 5)
                    throw;
            }
        }
    } catch (...) {
        if (undoOnFailure)
            cancel();
        throw;
    }
    m_state = State::Browse;
    m_original.clear();
    forget(m_current); // stored anew: its version changed
    // An inserted row's key is taken from its first column, which copyReturned may have filled, so
    // the row can be found by key afterwards.
    if (isPaged() && inserting)
        m_keys[m_current] = row.at(0).toLongLong();
    emit rowChanged(m_current);
}

void DataSet::cancel()
{
    if (m_state == State::Insert) {
        const int row = m_current;
        m_state = State::Browse;
        emit rowAboutToBeRemoved(row);
        removeRowAt(row);
        emit rowRemoved(row);
        // Returns to the row that was current before append, or to the new last row when that
        // index is now past the end.
        m_current = std::min(m_previousCurrent, int(m_rows.size()) - 1);
        emit currentRowChanged(m_current);
    } else if (m_state == State::Edit) {
        m_rows[m_current] = m_original;
        m_original.clear();
        m_state = State::Browse;
        emit rowChanged(m_current);
    }
}

// Any pending edit is cancelled first. The row is bound as both NEW_ and OLD_, so a given DELETE
// may use either.
void DataSet::deleteCurrent()
{
    localChange();
    if (m_state == State::Insert || m_state == State::Edit)
        cancel();
    if (m_current < 0)
        return;
    const QString text = m_deleteSql.isEmpty() && !m_table.isEmpty()
                             ? QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(m_table, m_keyField)
                             : m_deleteSql;
    if (text.isEmpty())
        throw AppError(QStringLiteral("Esta lista não permite excluir registros."));
    FbQuery q(m_connection);
    q.setSql(text);
    const Row &row = loaded(m_current);
    bindRow(q, row, row);
    q.execSql();
    const int removed = m_current;
    emit rowAboutToBeRemoved(removed);
    forget(removed);
    removeRowAt(removed);
    emit rowRemoved(removed);
    // The row now at the deleted index becomes current, or the new last row when the last row was
    // deleted: deleting row 4 of 5 makes row 3 current.
    m_current = m_rows.isEmpty() ? -1 : std::min(removed, int(m_rows.size()) - 1);
    emit currentRowChanged(m_current);
}

// In paged mode the key, version and order lists shrink with the rows, so all four stay aligned by
// index.
void DataSet::removeRowAt(int row)
{
    m_rows.removeAt(row);
    if (isPaged()) {
        m_keys.removeAt(row);
        m_versions.removeAt(row);
        m_orders.removeAt(row);
    }
}
