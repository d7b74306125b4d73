#pragma once

#include "storage/apperror.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class FbConnection;
class FbTransaction;

// A task's columns that a person changes in the editor, as one program last
// read or wrote them. A save compares the stored ones with those its editor
// loaded, inside the transaction that writes: anything different is another
// program's change, which the save must not silently overwrite. ORDEM is not
// among them: reordering, by anyone, renumbers tasks nobody is editing.
class TaskRevision
{
public:
    static const QStringList &columns();

    TaskRevision() = default;
    // The values `valueOf` gives for each of columns().
    static TaskRevision of(const std::function<QVariant(const QString &)> &valueOf);
    // The task as stored now (in `transaction` when given); nullopt when it is not.
    static std::optional<TaskRevision> read(FbConnection &connection, qint64 id,
                                            FbTransaction *transaction = nullptr);

    QVariant value(const QString &column) const;
    // The values in the order of columns(), to keep and to read back.
    const QList<QVariant> &values() const { return m_values; }
    static TaskRevision fromValues(const QList<QVariant> &values);
    // The columns whose values differ; a null value equals only a null value.
    QStringList differences(const TaskRevision &other) const;
    bool operator==(const TaskRevision &other) const { return differences(other).isEmpty(); }

private:
    QList<QVariant> m_values;
};

// Both values null, or both set and equal (numbers of any width compared by value).
bool sameStoredValue(const QVariant &a, const QVariant &b);

// A save found the task changed by another program since its editor loaded it.
class EditConflict : public AppError
{
public:
    explicit EditConflict(TaskRevision stored)
        : AppError(QStringLiteral("A tarefa foi alterada por outro usuário depois que você a abriu.")),
          m_stored(std::move(stored))
    {
    }
    const TaskRevision &stored() const { return m_stored; }

private:
    TaskRevision m_stored;
};
