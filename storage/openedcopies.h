#pragma once

#include <QSet>
#include <QString>

// The copies of attachments extracted for viewing, in the person's own folder
// (TDM::GetPathAppData). Each opening gets a subfolder of its own, so that no
// opening overwrites a copy a viewer still shows, and the copy's state right
// after extraction (size, modification time, inode) is recorded beside it.
// Tidying removes only copies that no process holds open and that nobody
// changed since: a viewer's edits saved into a copy are never lost. Linux has
// no locks that show a file in use, so open handles and mappings are looked
// for in /proc.
class OpenedCopies
{
public:
    explicit OpenedCopies(const QString &folder);

    // A new, empty subfolder for one opening, readable by its owner only;
    // throws AppError when it cannot be made.
    QString newPlace() const;
    // Records the state of `copy`, just written into a place of newPlace().
    void remember(const QString &copy) const;
    // Removes a place whose extraction failed or was cancelled.
    void abandon(const QString &place) const;

    // Removes each place whose copy is unchanged and held by no process, and
    // the folder's own loose files (copies of earlier versions) that no
    // process holds. A place without a record is removed once it is some
    // minutes old (an extraction that stopped half-way); a younger one may
    // be another window's extraction under way.
    void tidy() const;

    // The canonical paths of files under `folder` that some process has open
    // or mapped into memory (those of other accounts cannot be seen).
    static QSet<QString> heldOpen(const QString &folder);

private:
    QString m_folder;
};
