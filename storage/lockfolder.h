#pragma once

#include <QString>

// Every program that opens one database must keep the engine's lock files in
// one folder that each of the people sharing the database may write. The
// engine's default (/tmp/firebird) belongs to whoever started first, so the
// folder lives beside the database instead: "lock" in the database's folder,
// owned by that folder's group, set-group-id and writable by the group only.
// Files the engine makes there take the folder's group and mode 0660.
namespace lockfolder {

QString pathFor(const QString &databasePath);

// Makes the lock folder when it is missing and names it to the engine. Must
// run before the process's first attachment: the engine reads the setting
// once. Throws AppError, having created nothing, when the person may not
// write the folder (or may not create it).
void useFor(const QString &databasePath);

// Gives the lock files that an administrator's run as root left to another
// group (the engine hands them to the account "firebird") back to the
// folder's group, readable and writable by it. Run by orbilane-createdb after
// it has let go of the database; does nothing to files already right.
void handBackFiles(const QString &databasePath);

// Throws AppError naming the folder's group when the database's folder exists
// but the person may not enter it (an account outside the group).
void requireAccess(const QString &databasePath);

// Throws AppError naming the database file, its group and mode, and the
// commands that mend them, when the person may not read and write it (a copy
// or a restore made as root).
void requireDatabaseFile(const QString &databasePath);

} // namespace lockfolder
