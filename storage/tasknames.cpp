/*
 * Turns the stored STATUS number (0 to 4) and PRIORIDADE number (0 to 3) into the names a person
 * reads; any other number gives an empty string.
 */
#include "storage/tasknames.h"

namespace tasknames {

QString state(int status)
{
    static const char *const names[] = {"Não iniciada", "Iniciada", "Pausada", "Concluída", "Arquivada"};
    return status >= 0 && status <= 4 ? QString::fromUtf8(names[status]) : QString();
}

QString priority(int priority)
{
    static const char *const names[] = {"Normal", "Baixa", "Média", "Alta"};
    return priority >= 0 && priority <= 3 ? QString::fromUtf8(names[priority]) : QString();
}

} // namespace tasknames
