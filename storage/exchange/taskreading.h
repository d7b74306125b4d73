#pragma once

#include "storage/exchange/exchangedtask.h"

class FbConnection;

namespace taskexchange {

// The account's tasks with these IDs, in this order, as they leave for
// another program: the notebook by its name, the description as plain text
// and as HTML, attachments of up to `inlineLimit` bytes with their content
// and the larger ones by name. IDs of tasks the account does not own are
// left out. Throws AppError.
QList<ExchangedTask> readTasks(FbConnection &connection, int userId, const QList<qint64> &ids, qint64 inlineLimit);

} // namespace taskexchange
