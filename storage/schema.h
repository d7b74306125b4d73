#pragma once

#include "storage/fbconnection.h"

#include <QString>
#include <QStringList>

namespace schema {

// The statements that give an empty database the program's tables,
// generators and indexes, in the order they must run.
QStringList statements();

// Creates the database file at path and gives it the schema. Refuses, with an
// AppError, when the file exists; nothing is overwritten. On failure the
// half-made file is removed.
void createDatabase(const QString &path);

// The same for the database the settings name, a file or a database on a
// server (which refuses, by itself, to replace one that exists).
void createDatabase(const FbConnection::Settings &settings);

} // namespace schema
