#pragma once

#include "storage/fbconnection.h"

#include <QString>
#include <QStringList>

namespace schema {

// The statements that give an empty database the program's tables,
// generators and indexes, in the order they must run.
QStringList statements();

// What was added to the schema later (see schema_additions.sql): each
// addition's name and its statements, in order.
struct Addition
{
    QString name;
    QStringList statements;
};
QList<Addition> additions();

// Gives the database every addition it lacks, each in a transaction of its
// own; returns the names of those added (none when it had them all).
// Throws AppError; also, after making every other addition, when one cannot
// be made as the data stands (logins shared by two accounts), saying what
// to change first and what was added.
QStringList upgrade(FbConnection &connection);
// Whether the database has the addition `name`.
bool hasAddition(FbConnection &connection, const QString &name);

// Creates the database file at path and gives it the schema and its additions. Refuses, with an
// AppError, when the file exists; nothing is overwritten. On failure the
// half-made file is removed.
void createDatabase(const QString &path);

// The same for the database the settings name, a file or a database on a
// server (which refuses, by itself, to replace one that exists).
void createDatabase(const FbConnection::Settings &settings);

} // namespace schema
