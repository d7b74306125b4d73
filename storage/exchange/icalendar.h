#pragma once

#include "storage/exchange/exchangedtask.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Tasks as iCalendar to-dos (RFC 5545 VTODO), written and read by libical.
// Times go in UTC; a due date without a time of day (00:00) goes as a date.
namespace icalendar {

// The UID of a stored task: the same for the same task at every export, and
// not the same for two databases' tasks (it carries the moment it was made).
QString uidFor(qint64 taskId, const QDateTime &created);
// The task's ID in a UID this program made, 0 for any other UID.
qint64 taskIdOf(const QString &uid, QDateTime *created = nullptr);

// RFC 5545's PRIORITY (1 highest .. 9 lowest, 0 none) and back.
int toIcalPriority(int priority);
int fromIcalPriority(int icalPriority);

// One VCALENDAR holding the tasks, stamped with `now`.
QByteArray write(const QList<ExchangedTask> &tasks, const QDateTime &now);

struct ReadItem
{
    ExchangedTask task;
    QString label;   // how the person recognises it: its subject, or its place in the file
    QString problem; // why it cannot be held here; empty when it can
};
struct ReadResult
{
    QList<ReadItem> items; // the to-dos, in the file's order
    QString error;         // the file as a whole is not iCalendar
};
// The VTODOs of a file (and nothing else in it).
ReadResult read(const QByteArray &bytes);

} // namespace icalendar
