/*
 * Holds a task's editable columns as a list of values in the fixed order of columns(), built from
 * a callback, from a stored list or from a query, and compares two revisions column by column with
 * sameStoredValue.
 */
#include "storage/taskrevision.h"

#include "storage/fbquery.h"

const QStringList &TaskRevision::columns()
{
    static const QStringList names{
        QStringLiteral("USUARIO_ID"),     QStringLiteral("ASSUNTO"),       QStringLiteral("CADERNO_ID"),
        QStringLiteral("DATA_INICIO"),    QStringLiteral("DATA_PREVISTA"), QStringLiteral("DATA_CONCLUSAO"),
        QStringLiteral("STATUS"),         QStringLiteral("PRIORIDADE"),    QStringLiteral("ANDAMENTO"),
        QStringLiteral("DESCRICAO"),
    };
    return names;
}

TaskRevision TaskRevision::of(const std::function<QVariant(const QString &)> &valueOf)
{
    TaskRevision revision;
    for (const QString &column : columns())
        revision.m_values.append(valueOf(column));
    return revision;
}

TaskRevision TaskRevision::fromValues(const QList<QVariant> &values)
{
    TaskRevision revision;
    revision.m_values = values;
    // Pads with null values or drops the extras, so a list of another length still lines up: 8
    // values leave the last two columns null.
    revision.m_values.resize(columns().size());
    return revision;
}

std::optional<TaskRevision> TaskRevision::read(FbConnection &connection, qint64 id, FbTransaction *transaction)
{
    FbQuery q(connection);
    q.setTransaction(transaction);
    q.setSql(QStringLiteral("SELECT %1 FROM TAREFAS WHERE ID = :ID").arg(columns().join(QStringLiteral(", "))));
    q.setParam(QStringLiteral("ID"), id);
    q.open();
    // When no row has the id, the result is nullopt rather than an empty revision.
    if (q.isEmpty())
        return std::nullopt;
    return of([&q](const QString &column) { return q.fieldByName(column); });
}

QVariant TaskRevision::value(const QString &column) const
{
    const qsizetype at = columns().indexOf(column);
    // A column that is not in columns(), or one beyond the end of a short list, reads as null.
    return at >= 0 && at < m_values.size() ? m_values.at(at) : QVariant();
}

QStringList TaskRevision::differences(const TaskRevision &other) const
{
    QStringList differing;
    for (const QString &column : columns()) {
        if (!sameStoredValue(value(column), other.value(column)))
            differing.append(column);
    }
    return differing;
}

bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    // An empty byte array counts as null, so an empty blob read back equals a value that was never
    // set.
    const bool aNull = a.isNull() || (a.typeId() == QMetaType::QByteArray && a.toByteArray().isEmpty());
    const bool bNull = b.isNull() || (b.typeId() == QMetaType::QByteArray && b.toByteArray().isEmpty());
    if (aNull || bNull)
        return aNull == bNull;
    // Numbers of different types, such as an int and a qint64, compare by value here.
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}
