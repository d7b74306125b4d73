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
    // A web address, with the default browser; false when it could not be asked.
    static bool openUrl(const QString &url);
    // Whether the desktop names an application for the kind of this file
    // (its MIME type, as xdg-mime answers), before anything is opened.
    static bool hasApplicationFor(const QString &path);

    // Test hooks: while recording, openFile and openUrl only note what they
    // were given, and hasApplicationFor answers as set.
    static void setRecording(bool on, bool applicationsAvailable = true);
    static QStringList recorded();
    static void resetForTest();
};
