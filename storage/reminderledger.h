#pragma once

#include "storage/personalfile.h"

#include <QDateTime>
#include <QList>
#include <QPair>

// What a person has been reminded of, shared by all of their programs on one
// database and kept across restarts: each task's reminder of a due date is
// given once, by the first program that claims it, and again only when the
// person put it off.
class ReminderLedger
{
public:
    explicit ReminderLedger(PersonalFile file);

    // True for the first claim of the reminder of `taskId` due at `due`:
    // that program gives it, no other does. Throws AppError when the ledger
    // cannot be written.
    bool claim(qint64 taskId, const QDateTime &due, const QDateTime &now);
    // The reminder comes again at `until`, once.
    void putOff(qint64 taskId, const QDateTime &due, const QDateTime &until);
    // The reminders put off until `now` or before, taken from the ledger:
    // the caller gives them, another program no longer finds them.
    QList<QPair<qint64, QDateTime>> takePutOff(const QDateTime &now);

    // Reminders given this long ago are forgotten (their due dates are long past).
    static constexpr int kKeptDays = 60;

private:
    PersonalFile m_file;
};
