#pragma once

#include "storage/exchange/exchangedtask.h"

#include <QStringList>
#include <QVariantList>

// Tasks as a table, for a spreadsheet or a printed list: the grid's columns
// with the notebook, and the description as plain text where asked.
namespace tasktable {

QStringList headings(bool withDescription);
// One row in the headings' order: texts, numbers, and the dates as QDateTime
// (null where the task has none).
QVariantList cells(const ExchangedTask &task, bool withDescription);

} // namespace tasktable
