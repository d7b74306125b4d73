#pragma once

#include "storage/exchange/icalendar.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>

class FbConnection;

// Tasks from another program's file stored as the account's own: planned
// first (what will be created, what updated, which notebooks made), so that
// the person sees it before anything is stored, then stored all in one
// transaction or not at all.
namespace taskexchange {

struct ImportChoice
{
    // -1: the notebook each task names (CATEGORIES), made when the account has
    // none of that name; 0: in no notebook; otherwise that notebook.
    qint64 notebookId = -1;
    // A task imported before (the same UID) is updated instead of imported again as a new one.
    bool updateExisting = false;
};

// What the account imported before under each UID (another program's, or
// this program's from another database): the task
// each became, with the moment it was made (a database made anew at the same
// place has other tasks under the same IDs).
struct KnownTask
{
    qint64 id = 0;
    QDateTime created;
    bool operator==(const KnownTask &) const = default;
};
using KnownUids = QHash<QString, KnownTask>;

struct PlannedTask
{
    int item = 0;          // in the file's items
    qint64 existing = 0;   // the task it updates; 0: a new task
    QString notebook;      // the notebook's name; empty: none
    qint64 notebookId = 0; // 0 with a name: made by the import
};

struct ImportPlan
{
    QList<PlannedTask> tasks; // the items stored, in the file's order
    QList<int> refused;       // the items that cannot be held here
    QStringList newNotebooks; // made by the import
    int updates() const;
};

ImportPlan plan(FbConnection &connection, int userId, const QList<icalendar::ReadItem> &items, const KnownUids &known,
                const ImportChoice &choice);

// Stores the plan in one transaction, the new tasks at the end of the manual
// order. Returns each stored item's UID with its task (what to remember for
// the next import). Throws AppError (RecordMissing when a task to update is
// gone); nothing is stored then.
KnownUids apply(FbConnection &connection, int userId, const QList<icalendar::ReadItem> &items,
                const ImportPlan &plan, const QDateTime &now);

} // namespace taskexchange
