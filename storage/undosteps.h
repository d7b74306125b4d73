#pragma once

#include "storage/apperror.h"
#include "storage/taskorder.h"
#include "storage/taskstates.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class FbConnection;

// A step that cannot be taken back or done again, because another program
// changed what it wrote since: nothing was written.
class ChangedElsewhere : public AppError
{
public:
    using AppError::AppError;
};

// One command of this session that the person may take back (undo) and do
// again (redo). Each knows what it wrote and judges the stored rows: when
// they no longer show what the step left (or, to redo, what it found), the
// step is refused with ChangedElsewhere and nothing is written.
class UndoStep
{
public:
    enum class Kind { Columns, Move, Trash };

    virtual ~UndoStep() = default;
    virtual Kind kind() const = 0;
    // What the person did, as the ribbon names it, with the task's subject.
    virtual QString caption() const = 0;
    qint64 taskId() const { return m_taskId; }
    QString subject() const { return m_subject; }

    virtual void undo(FbConnection &connection) = 0;
    virtual void redo(FbConnection &connection) = 0;
    // For a move: what the last undo or redo did to the places between.
    virtual taskorder::Shift lastShift() const { return {}; }

protected:
    UndoStep(qint64 taskId, QString subject) : m_taskId(taskId), m_subject(std::move(subject)) {}

private:
    qint64 m_taskId;
    QString m_subject;
};

// A state command: the columns it wrote, before and after.
std::unique_ptr<UndoStep> columnsStep(qint64 taskId, const QString &subject, taskstates::Command command,
                                      const taskstates::Applied &applied);
// A drop of one task.
std::unique_ptr<UndoStep> moveStep(const QString &subject, const taskorder::OneMove &move);
// A deletion into the trash of the account.
std::unique_ptr<UndoStep> trashStep(qint64 taskId, const QString &subject, int userId);

// The steps taken and taken back, newest last. A new step forgets those taken back.
class UndoHistory
{
public:
    void push(std::unique_ptr<UndoStep> step);
    UndoStep *nextUndo() const { return m_done.empty() ? nullptr : m_done.back().get(); }
    UndoStep *nextRedo() const { return m_undone.empty() ? nullptr : m_undone.back().get(); }
    // The step was taken back (or done again): it moves to the other side.
    void undone();
    void redone();
    // The step was refused: it can never apply again, and goes.
    void dropNextUndo();
    void dropNextRedo();
    void clear();

private:
    std::vector<std::unique_ptr<UndoStep>> m_done, m_undone;
};
