#pragma once

#include <QString>
#include <QStringList>

// Opening a file with the application the desktop associates with its kind.
// Every such opening of the program goes through here, so that tests can
// record them instead of starting applications.
class ShellOpen
{
public:
    // False when the desktop could not be asked to open it.
    static bool openFile(const QString &path);

    // Test hooks: while recording, openFile only notes the path.
    static void setRecording(bool on);
    static QStringList recorded();
    static void resetForTest();
};
