#include "storage/dataset.h"

#include "storage/apperror.h"

DataSet::DataSet(FbConnection &connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_select(connection)
{
}

void DataSet::setTable(const QString &table, const QString &keyField)
{
    m_table = table;
    m_keyField = keyField.toUpper();
}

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
    FbQuery keys(m_select);
    if (isPaged()) {
        const QString text = m_select.sqlText();
        const qsizetype from = text.indexOf(QStringLiteral(" FROM "));
        if (!text.startsWith(QStringLiteral("SELECT ")) || from < 0)
            throw AppError(QStringLiteral("A lista lida por partes precisa de um SELECT ... FROM."));
        keys.setSql(QStringLiteral("SELECT ") + m_keyColumns + text.mid(from));
    }
    FbQuery &select = isPaged() ? keys : m_select;
    try {
        select.open();
    } catch (...) {
        emit wasReset();
        emit currentRowChanged(m_current);
        throw;
    }
    if (isPaged()) {
        // Rows read at an earlier open are shown again when unchanged since.
        QHash<qint64, CachedRow> kept;
        const QList<Row> listed = keys.takeRows();
        m_fields = m_pagedFields;
        m_keys.resize(listed.size());
        m_versions.resize(listed.size());
        m_rows = QList<Row>(listed.size());
        for (qsizetype i = 0; i < listed.size(); ++i) {
            m_keys[i] = listed.at(i).at(0).toLongLong();
            m_versions[i] = listed.at(i).value(1).toLongLong();
            const auto cached = m_cache.constFind(m_keys[i]);
            if (cached != m_cache.constEnd() && cached->version == m_versions[i]) {
                m_rows[i] = cached->row;
                kept.insert(m_keys[i], *cached);
            }
        }
        m_cache = std::move(kept);
    } else {
        m_fields = m_select.fieldNames();
        m_rows = m_select.takeRows();
    }
    m_select.close();
    m_state = State::Browse;
    const int found = field.isEmpty() ? -1 : rowWhere(fieldIndex(field), value);
    m_current = found >= 0 ? found : (m_rows.isEmpty() ? -1 : 0);
    emit wasReset();
    emit currentRowChanged(m_current);
}

void DataSet::close()
{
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
    const int first = std::max(0, row - before);
    const int last = std::min(int(m_rows.size()), first + pageSize) - 1;
    QStringList keys;
    for (int r = first; r <= last; ++r) {
        if (m_rows.at(r).isEmpty())
            keys << QString::number(m_keys.at(r));
    }
    FbQuery q(m_connection);
    q.setSql(QString(m_rowsSql).replace(QStringLiteral(":KEYS"), keys.join(u',')));
    q.open();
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

QVariant DataSet::value(const QString &field) const
{
    const int f = fieldIndex(field);
    requireField(f, field);
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return loaded(m_current).at(f);
}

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

bool DataSet::locate(const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    requireField(f, field);
    const int row = rowWhere(f, value);
    if (row >= 0)
        setCurrentRow(row);
    return row >= 0;
}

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

void DataSet::bindRow(FbQuery &q, const Row &newRow, const Row &oldRow) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        q.setParam(QStringLiteral("NEW_") + m_fields.at(i), newRow.at(i));
        q.setParam(QStringLiteral("OLD_") + m_fields.at(i), oldRow.value(i));
    }
}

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

void DataSet::write(bool undoOnFailure)
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    loaded(m_current);
    Row &row = m_rows[m_current];
    const bool inserting = m_state == State::Insert;
    const QString text = inserting ? m_insertSql : (m_updateSql.isEmpty() ? generatedUpdate(row, m_original) : m_updateSql);
    if (text.isEmpty() && (inserting || (m_updateSql.isEmpty() && m_table.isEmpty())))
        throw AppError(QStringLiteral("Esta lista não pode ser alterada."));
    try {
        if (!text.isEmpty()) {
            FbQuery q(m_connection);
            q.setSql(text);
            bindRow(q, row, inserting ? Row(m_fields.size()) : m_original);
            q.execSql();
            if (!inserting && q.rowsAffected() == 0)
                throw RecordMissing(QStringLiteral("O registro não foi encontrado no banco de dados: "
                                              "ele pode ter sido excluído por outro usuário."));
            copyReturned(q, row);
        }
    } catch (...) {
        if (undoOnFailure)
            cancel();
        throw;
    }
    m_state = State::Browse;
    m_original.clear();
    forget(m_current); // stored anew: its version changed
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
        m_current = std::min(m_previousCurrent, int(m_rows.size()) - 1);
        emit currentRowChanged(m_current);
    } else if (m_state == State::Edit) {
        m_rows[m_current] = m_original;
        m_original.clear();
        m_state = State::Browse;
        emit rowChanged(m_current);
    }
}

void DataSet::deleteCurrent()
{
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
    m_current = m_rows.isEmpty() ? -1 : std::min(removed, int(m_rows.size()) - 1);
    emit currentRowChanged(m_current);
}

void DataSet::removeRowAt(int row)
{
    m_rows.removeAt(row);
    if (isPaged()) {
        m_keys.removeAt(row);
        m_versions.removeAt(row);
    }
}
