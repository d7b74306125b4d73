#pragma once

#include <QString>
#include <stdexcept>

// The one exception type the program raises for failures a person can meet.
// Its text is what the error box shows, so it is always a complete sentence
// (in Portuguese, or the engine's own message where that is more precise).
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    QString message() const { return m_message; }

private:
    QString m_message;
};

// A row that another program deleted after this one read it.
class RecordMissing : public AppError
{
public:
    using AppError::AppError;
    // The text for a task.
    static RecordMissing task()
    {
        return RecordMissing(QStringLiteral("A tarefa não foi encontrada no banco de dados: ela pode ter sido "
                                            "excluída por outro usuário."));
    }
};

// Another program holds or has just changed the row a statement writes.
class ConcurrentUpdate : public AppError
{
public:
    ConcurrentUpdate()
        : AppError(QStringLiteral("Os dados estão sendo alterados por outro usuário neste momento. "
                                  "Aguarde um instante e tente novamente."))
    {
    }
};

// The account signed in was removed or made inactive by an administrator
// after the sign-in: the database refused to store anything for it.
class AccountGone : public AppError
{
public:
    AccountGone()
        : AppError(QStringLiteral("A sua conta foi removida ou desativada por um administrador depois que você "
                                  "entrou; nada foi gravado."))
    {
    }
};
