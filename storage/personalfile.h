#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

// A small JSON file of one person's (owner-only, in their data folder) for one
// account of one database, which several programs of that person may read
// and change at once: each change is made under a lock, on what is stored at
// that moment, so that no program undoes another's.
class PersonalFile
{
public:
    // The file of `account` on `database` (a file's path or host:path) inside `folder`.
    PersonalFile(const QString &folder, const QString &database, int account);

    // What is stored; an empty object when nothing is, or the file cannot be read.
    QJsonObject read() const;
    // Reads what is stored, lets `change` alter it and stores it, in one step
    // no other program's change comes between. Throws AppError when the file
    // cannot be written (nothing is stored then).
    void update(const std::function<void(QJsonObject &)> &change);

    QString path() const { return m_path; }

private:
    QString m_path;
};
