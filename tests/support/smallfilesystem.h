#pragma once

#include <QProcess>
#include <QTemporaryDir>

// A small tmpfs of a test's own, for a disk that fills up or cannot be
// written (mounting needs root: tests skip without it).
class SmallFileSystem
{
public:
    // Options for mount -o, such as "size=4m" or "ro".
    explicit SmallFileSystem(const QString &options)
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                                QStringLiteral("-o"), options, QStringLiteral("tmpfs"),
                                                                m_dir.path()})
                    == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
