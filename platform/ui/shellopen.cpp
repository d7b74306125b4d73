#include "platform/ui/shellopen.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

bool g_recording = false;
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

void ShellOpen::setRecording(bool on)
{
    g_recording = on;
}

QStringList ShellOpen::recorded()
{
    return g_recorded;
}

void ShellOpen::resetForTest()
{
    g_recorded.clear();
}
