#pragma once

#include "storage/exchange/exchangedtask.h"

class FbConnection;

namespace taskexchange {

// What is read beside a task's own columns and its notebook's name.
struct Reading
{
    bool descriptionText = true;
    bool descriptionHtml = true;
    bool attachments = true;
    qint64 inlineLimit = 0; // attachments up to this size come with their content, the rest by name
};

// The account's tasks with these IDs, in this order, as they leave for
// another program. IDs of tasks the account does not own are left out.
// Throws AppError.
QList<ExchangedTask> readTasks(FbConnection &connection, int userId, const QList<qint64> &ids, const Reading &reading);

// Everything a calendar file carries.
inline QList<ExchangedTask> readTasks(FbConnection &connection, int userId, const QList<qint64> &ids,
                                      qint64 inlineLimit)
{
    return readTasks(connection, userId, ids, Reading{true, true, true, inlineLimit});
}

} // namespace taskexchange
