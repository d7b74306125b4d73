#pragma once

#include <QIODevice>
#include <QString>

// A file written under a short temporary name in its target's folder and
// renamed over the target once complete, so that a failure leaves whatever
// was there as it was. Unlike QSaveFile it keeps the system's error code of
// the call that failed (see fileErrorText), and its temporary name stays
// short, so that a target name of the system's full length can be written.
class ReplacingFile : public QIODevice
{
    Q_OBJECT
public:
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile() override; // removes the temporary file unless committed

    // Creates the temporary file: readable by its owner only with ownerOnly,
    // else with the replaced file's permissions or the usual ones for a new
    // file. False on failure, with systemError() set.
    bool create(bool ownerOnly);
    // Writes out, closes and renames onto the target; false on failure, the
    // temporary then removed and the target untouched.
    bool commit();
    // Abandons the writing: the temporary file goes, the target stays.
    void discard();

    // errno of the failed call, 0 when none failed.
    int systemError() const { return m_errno; }
    QString target() const { return m_target; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    bool fail(int code);

    QString m_target;
    QString m_temporary;
    int m_fd = -1;
    int m_errno = 0;
};
