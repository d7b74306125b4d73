#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class FbConnection;

// The trash ("Lixeira"), on databases that have it (see schema_additions.sql):
// a deleted task keeps its row, description and attachments and belongs to
// nobody in TAREFAS until it is restored or deleted for good. Every call
// acts on the stored rows and only on tasks of the account it is given.
namespace trash {

// Whether the database has the trash (`orbilane-createdb --atualizar` adds it).
bool isAvailable(FbConnection &connection);

// The sentence that tells a person how the trash is turned on.
QString howToEnable();

// Moves the task to its owner's trash; throws RecordMissing when it is not a
// stored task of `userId`.
void moveToTrash(FbConnection &connection, qint64 taskId, int userId, const QDateTime &when);
// Moves every task of the notebook to the trash; returns how many.
int moveNotebookToTrash(FbConnection &connection, qint64 notebookId, int userId, const QDateTime &when);

struct Item
{
    qint64 taskId = 0;
    QString subject;
    QString notebook;   // its name; empty when it was in no notebook or the notebook is gone
    QDateTime deletedAt;
    int status = 0;
    int attachments = 0;
};
// The account's trash, the most recently deleted first.
QList<Item> list(FbConnection &connection, int userId);
int count(FbConnection &connection, int userId);

// Puts the task back, in its notebook (in none when that notebook is gone)
// and at its place in the manual order. Returns the notebook it went to.
// Throws RecordMissing when the task is no longer in this account's trash.
qint64 restore(FbConnection &connection, qint64 taskId, int userId);
// Deletes the tasks for good, with their attachments, in one transaction;
// returns how many of them were still in the account's trash.
int deleteForGood(FbConnection &connection, const QList<qint64> &taskIds, int userId);
// Deletes for good the account's tasks deleted before `limit`, and those of
// accounts that no longer exist; returns how many went.
int purge(FbConnection &connection, int userId, const QDateTime &limit);

// How long a task stays in the trash before it goes at a sign-in.
constexpr int kKeptDays = 30;

} // namespace trash
