/*
 * Turns an exchanged task into a table row. headings gives the column titles and cells one task's
 * values in the same order, with the description column last and present in both only when
 * withDescription is set, so both must get the same flag.
 */
#include "storage/exchange/tasktable.h"

#include "storage/tasknames.h"

namespace tasktable {

QStringList headings(bool withDescription)
{
    QStringList names{QStringLiteral("Assunto"),       QStringLiteral("Caderno"),   QStringLiteral("Prioridade"),
                      QStringLiteral("Situação"),      QStringLiteral("Cadastro"),  QStringLiteral("Inicia em"),
                      QStringLiteral("Andamento (%)"), QStringLiteral("Previsão"),  QStringLiteral("Conclusão")};
    if (withDescription)
        names << QStringLiteral("Descrição");
    return names;
}

QVariantList cells(const ExchangedTask &task, bool withDescription)
{
    QVariantList row{task.subject,
                     task.notebook,
                     tasknames::priority(task.priority),
                     tasknames::state(task.status),
                     task.created,
                     task.start,
                     task.progress,
                     task.due,
                     task.completed};
    if (withDescription)
        row << task.descriptionText;
    return row;
}

} // namespace tasktable
