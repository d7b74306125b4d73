#pragma once

#include <QString>
#include <QStringList>

class FbConnection;

// The statements that write an account from the accounts dialog. Each one
// also checks, against the rows stored when it runs, that the change leaves
// every login to one account and at least one active administrator, so that
// a change another program made after the list was read is not overlooked.

// The account insert statement, except that a login another account already
// has (compared as sign-in compares it) leaves ID empty, which the primary
// key refuses: the statement fails and stores nothing.
QStringList guardedAccountInsertSql();

// The account modify statement, except that it changes no row (the data set
// then reports the row as missing) when the new login belongs to another
// account while the row held a different one, or when the row is the last
// active administrator and would stop being one.
QStringList guardedAccountUpdateSql();

// Why the stored rows refuse writing an account with these values; id is 0
// for a new account.
enum class AccountConflict { None, LoginTaken, LastActiveAdministrator };
AccountConflict findAccountConflict(FbConnection &connection, int id, const QString &login, bool administrator,
                                    bool active); // throws AppError

// The account delete statement, except that it removes nothing while the
// account owns a task or is the last active administrator.
QString guardedAccountDeleteSql();

// Why the stored rows keep an account from being removed.
enum class RemovalConflict { None, OwnsTasks, LastActiveAdministrator };
RemovalConflict findRemovalConflict(FbConnection &connection, int id); // throws AppError
bool accountIsStored(FbConnection &connection, int id);                  // throws AppError

// The session variable under which a signed-in program names its account,
// and how many other programs are signed in with account `id` now (0 when the
// engine will not say).
inline constexpr char kSessionAccountTag[] = "ORBILANE_CONTA";
int sessionsSignedInAs(FbConnection &connection, int id);
