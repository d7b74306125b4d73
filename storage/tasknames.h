#pragma once

#include <QString>

// What a person calls a task's STATUS and PRIORIDADE.
namespace tasknames {

// "Não iniciada", "Iniciada", "Pausada", "Concluída", "Arquivada".
QString state(int status);
// "Normal", "Baixa", "Média", "Alta".
QString priority(int priority);

} // namespace tasknames
