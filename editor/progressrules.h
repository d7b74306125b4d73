#pragma once

#include <QDateTime>
#include <functional>
#include <QVariant>

// What a save does to the progress and the dates of a task, by the state
// chosen in the editor and the state the task had before.
struct TaskProgress
{
    QVariant andamento;                 // percent
    QVariant inicio, prevista, conclusao; // QDateTime or null
};

// chosen: the state code chosen (a null QVariant when none is); prior: the
// stored state before this save (0 for a new task). now is read for each date
// that gets set.
TaskProgress applyProgressRules(TaskProgress task, const QVariant &chosen, int prior,
                                const std::function<QDateTime()> &now);
