/*
 * Opens files and web addresses through the desktop, or, while the module-level recording flag is
 * on, only appends what it was given to a list that tests read back. hasApplicationFor asks
 * xdg-mime for the default handler of the file's MIME type.
 */
#include "platform/ui/shellopen.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace {

bool g_recording = false;
bool g_applicationsAvailable = true;
QStringList g_recorded;

} // namespace

bool ShellOpen::openFile(const QString &path)
{
    if (g_recording) {
        g_recorded << path;
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool ShellOpen::openUrl(const QString &url)
{
    if (g_recording) {
        g_recorded << url;
        return true;
    }
    return QDesktopServices::openUrl(QUrl(url));
}

bool ShellOpen::hasApplicationFor(const QString &path)
{
    if (g_recording)
        return g_applicationsAvailable;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    // Waits up to 5 seconds; a timeout, a crash, a non-zero exit or an empty answer all count as
    // no application.
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

void ShellOpen::setRecording(bool on, bool applicationsAvailable)
{
    g_recording = on;
    g_applicationsAvailable = applicationsAvailable;
}

QStringList ShellOpen::recorded()
{
    return g_recorded;
}

// Empties the list only; the recording flag stays as setRecording left it.
void ShellOpen::resetForTest()
{
    g_recorded.clear();
}
