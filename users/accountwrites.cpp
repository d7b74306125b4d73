/*
 * Builds the account statements that refuse unsafe writes on their own, and the checks that ask
 * the same questions beforehand so the user can be told why. The SQL fragments below are shared:
 * findAccountConflict and findRemovalConflict run them through exists(), and the insert, update
 * and delete statements embed them. A change made by another connection between check and write is
 * therefore still caught by the statement itself. An id of 0 stands for an account not yet stored
 * and is passed as NULL. sessionsSignedInAs reads the monitoring tables for other connections
 * tagged with an account's ID.
 */
#include "users/accountwrites.h"

#include "storage/apperror.h"
#include "storage/fbquery.h"
#include "users/accountsql.h"

namespace {

// LOGIN = :x is the comparison sign-in makes (the column's collation, blanks
// at the end ignored): two logins it finds equal would share a sign-in.
const QString kLoginOfAnother = QStringLiteral(
    "EXISTS (SELECT 1 FROM USUARIO U WHERE U.LOGIN = :NEW_LOGIN AND U.ID IS DISTINCT FROM :OLD_ID)");

// Another account that is an active administrator; with a NULL :OLD_ID the comparison is never
// true, so it finds nothing.
const QString kAnotherActiveAdministrator = QStringLiteral(
    "EXISTS (SELECT 1 FROM USUARIO U WHERE U.ID <> :OLD_ID AND U.ADMINISTRADOR >= 1 AND U.ATIVO = 1)");

const QString kIsActiveAdministrator = QStringLiteral(
    "EXISTS (SELECT 1 FROM USUARIO S WHERE S.ID = :OLD_ID AND S.ADMINISTRADOR >= 1 AND S.ATIVO = 1)");

// Any task row owned by the account blocks its removal.
const QString kOwnsTasks = QStringLiteral("EXISTS (SELECT 1 FROM TAREFAS T WHERE T.USUARIO_ID = :OLD_ID)");

// Wraps a condition in a one-row query on RDB$DATABASE, so the result has a row exactly when the
// condition holds. Both parameters are set every time, whichever the condition uses.
bool exists(FbConnection &connection, const QString &condition, int id, const QString &login)
{
    FbQuery q(connection);
    q.setSql(QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE ") + condition);
    q.setParam(QStringLiteral("OLD_ID"), id == 0 ? QVariant() : QVariant(id));
    q.setParam(QStringLiteral("NEW_LOGIN"), login);
    q.open();
    return !q.isEmpty();
}

} // namespace

// Swaps the generated ID for IIF(login held by another account, NULL, generator), so the row gets
// a NULL ID instead of a new one when the login is taken at the moment of storing. Callers must
// set :OLD_ID, NULL for a new account, as the concurrency test does.
QStringList guardedAccountInsertSql()
{
    QStringList sql = accountInsertSql();
    const QString generated = QStringLiteral("gen_id(GEN_ID_USUARIO , 1)");
    for (QString &line : sql)
        line.replace(generated, QStringLiteral("IIF(%1, NULL, %2)").arg(kLoginOfAnother, generated));
    return sql;
}

// When a guard fails, the WHERE matches nothing, no row changes and RETURNING yields none.
// Example: the only active administrator clears ATIVO, so :NEW_ATIVO is 0 while the stored row
// holds ADMINISTRADOR 1 and ATIVO 1, and no other active administrator exists; every alternative
// is false. COALESCE counts a NULL right as not held.
QStringList guardedAccountUpdateSql()
{
    return {
        QStringLiteral("UPDATE USUARIO"),
        QStringLiteral("SET ID = :NEW_ID, NOME = :NEW_NOME, LOGIN = :NEW_LOGIN, SENHA = :NEW_SENHA, "),
        QStringLiteral("  ADMINISTRADOR = :NEW_ADMINISTRADOR, ATIVO = :NEW_ATIVO, "),
        QStringLiteral("  FLAG_PAINEL_LEITURA = :NEW_FLAG_PAINEL_LEITURA, FLAG_ARQUIVADOS = :NEW_FLAG_ARQUIVADOS, "),
        QStringLiteral("  FLAG_INICIADO = :NEW_FLAG_INICIADO, FLAG_CONCLUIDO = :NEW_FLAG_CONCLUIDO"),
        QStringLiteral("WHERE ID = :OLD_ID"),
        // An account keeps a login it already shares with an older twin.
        QStringLiteral("  AND (LOGIN = :NEW_LOGIN OR NOT ") + kLoginOfAnother + u')',
        QStringLiteral("  AND ((:NEW_ADMINISTRADOR >= 1 AND :NEW_ATIVO = 1)"),
        QStringLiteral("    OR COALESCE(ADMINISTRADOR, 0) < 1 OR COALESCE(ATIVO, 0) <> 1"),
        QStringLiteral("    OR ") + kAnotherActiveAdministrator + u')',
        QStringLiteral("RETURNING ID, NOME, LOGIN, SENHA, ADMINISTRADOR, ATIVO, FLAG_PAINEL_LEITURA, "
                       "FLAG_ARQUIVADOS, FLAG_INICIADO, FLAG_CONCLUIDO"),
    };
}

// Login first: it is taken only when the account does not already hold exactly this login and
// another account has it; for id 0 the first query finds nothing. The administrator check runs
// only for a stored account losing either right: an account saved with active false while it is
// the only active administrator gives LastActiveAdministrator.
AccountConflict findAccountConflict(FbConnection &connection, int id, const QString &login, bool administrator,
                                    bool active)
{
    const QString keepsOwnLogin = QStringLiteral("EXISTS (SELECT 1 FROM USUARIO S WHERE S.ID = :OLD_ID AND "
                                                 "S.LOGIN = :NEW_LOGIN)");
    if (!exists(connection, keepsOwnLogin, id, login) && exists(connection, kLoginOfAnother, id, login))
        return AccountConflict::LoginTaken;
    if (id != 0 && !(administrator && active)) {
        if (exists(connection, kIsActiveAdministrator, id, login)
            && !exists(connection, kAnotherActiveAdministrator, id, login))
            return AccountConflict::LastActiveAdministrator;
    }
    return AccountConflict::None;
}

// Uses the same fragments as the checks, joined with newlines: an account owning tasks, or the
// last active administrator, matches nothing and stays.
QString guardedAccountDeleteSql()
{
    return QStringList{
        QStringLiteral("DELETE FROM USUARIO"),
        QStringLiteral("WHERE ID = :OLD_ID"),
        QStringLiteral("  AND NOT ") + kOwnsTasks,
        QStringLiteral("  AND (COALESCE(ADMINISTRADOR, 0) < 1 OR COALESCE(ATIVO, 0) <> 1 OR ")
            + kAnotherActiveAdministrator + u')',
    }.join(u'\n');
}

// Tasks are checked first, so an account that owns tasks and is also the last active administrator
// reports OwnsTasks.
RemovalConflict findRemovalConflict(FbConnection &connection, int id)
{
    if (exists(connection, kOwnsTasks, id, QString()))
        return RemovalConflict::OwnsTasks;
    if (exists(connection, kIsActiveAdministrator, id, QString())
        && !exists(connection, kAnotherActiveAdministrator, id, QString()))
        return RemovalConflict::LastActiveAdministrator;
    return RemovalConflict::None;
}

// With id 0 the parameter is NULL and the answer is false.
bool accountIsStored(FbConnection &connection, int id)
{
    return exists(connection, QStringLiteral("EXISTS (SELECT 1 FROM USUARIO S WHERE S.ID = :OLD_ID)"), id, QString());
}

// Counts other connections, excluding this one, whose context variable named kSessionAccountTag
// holds the ID as text; each connection counts once, however many such variables it has.
int sessionsSignedInAs(FbConnection &connection, int id)
{
    FbQuery q(connection);
    q.setSql(QStringLiteral("SELECT COUNT(DISTINCT V.MON$ATTACHMENT_ID) FROM MON$CONTEXT_VARIABLES V "
                            "WHERE V.MON$VARIABLE_NAME = :NOME AND V.MON$VARIABLE_VALUE = :ID "
                            "AND V.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    q.setParam(QStringLiteral("NOME"), QString::fromLatin1(kSessionAccountTag));
    q.setParam(QStringLiteral("ID"), QString::number(id));
    try {
        q.open();
    } catch (const AppError &) {
        return 0; // the monitoring tables refused: nothing known, nothing said
    }
    return q.rows().value(0).value(0).toInt();
}
