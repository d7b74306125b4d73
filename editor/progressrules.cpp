/*
 * Adjusts a copy of a task's progress and dates for a save, from the chosen state code and the
 * prior stored one, and returns the copy.
 */
#include "editor/progressrules.h"

TaskProgress applyProgressRules(TaskProgress task, const QVariant &chosen, int prior,
                                const std::function<QDateTime()> &now)
{
    // A null choice becomes -1 and falls to the default branch, which clears only the completion
    // date.
    const int state = chosen.isNull() ? -1 : chosen.toInt();
    switch (state) {
    case 0: // "Não iniciada"
        if (prior != 0) {
            task.andamento = 0;
            task.inicio = task.prevista = task.conclusao = QVariant();
        }
        break;
    case 1: // "Iniciada"
        if (task.inicio.isNull()) {
            task.andamento = 0;
            task.inicio = now();
        }
        break;
    case 3: // "Concluída"
        // The dates are set only on entering Concluída, so saving an already finished task again
        // keeps its completion date and progress.
        if (prior != 3) {
            if (task.inicio.isNull())
                task.inicio = now();
            if (task.prevista.isNull())
                task.prevista = now();
            task.andamento = 100;
            task.conclusao = now();
        }
        break;
    default: // "Pausada", "Arquivada", or no state chosen
        task.conclusao = QVariant();
        break;
    }
    return task;
}
