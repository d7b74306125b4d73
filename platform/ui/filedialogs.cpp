/*
 * Routes every file and folder chooser through one process-wide State. A queued answer, or a
 * cancel in never-block mode, is returned without any window. Otherwise Qt's dialog opens at
 * startFolder, and the folder of what was picked is remembered for the next chooser. Each request
 * logs its caption first.
 */
#include "platform/ui/filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// answers is consumed from the front, one list per chooser, and an empty list stands for a cancel.
// shown grows with every caption until resetForTest.
struct State {
    QList<QStringList> answers;
    QStringList shown;
    bool neverBlock = false;
    QString lastFolder; // of the last file or folder picked in a real chooser
};

State &state()
{
    // A function-local static, built on first use and shared by all choosers.
    static State s;
    return s;
}

// Returns true with the queued answer in `answer` when the chooser must not be shown.
bool answeredWithoutWindow(const QString &caption, QStringList &answer)
{
    State &s = state();
    // Logged before the answer is decided, so choosers answered from the queue or cancelled are
    // counted too.
    s.shown.append(caption);
    if (!s.answers.isEmpty()) {
        answer = s.answers.takeFirst();
        return true;
    }
    if (s.neverBlock) {
        qWarning("FileDialogs: no answer queued for \"%s\"; answering cancelled without showing it",
                 qUtf8Printable(caption));
        answer.clear();
        return true;
    }
    return false;
}

// What a chooser picked: its folder is where the next one starts.
QStringList remember(const QStringList &picked, bool pickedFolder)
{
    // A cancelled chooser leaves the last folder unchanged. For a file the folder is its own, e.g.
    // /home/a/x.rtf gives /home/a.
    if (!picked.isEmpty())
        state().lastFolder = pickedFolder ? picked.first() : QFileInfo(picked.first()).absolutePath();
    return picked;
}

} // namespace

QString FileDialogs::startFolder()
{
    const QString last = state().lastFolder;
    // Never the program's working folder (often "/" when started from the menu).
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

QStringList FileDialogs::getOpenFileNames(QWidget *parent, const QString &caption, const QString &filter)
{
    QStringList answer;
    if (answeredWithoutWindow(caption, answer))
        return answer;
    return remember(QFileDialog::getOpenFileNames(parent, caption, startFolder(), filter), false);
}

QString FileDialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                                     const QString &suggestedName)
{
    QStringList answer;
    if (answeredWithoutWindow(caption, answer))
        return answer.value(0);

    // A bare name is suggested in the start folder; a path stays as given.
    const QString suggested = suggestedName.isEmpty() || QFileInfo(suggestedName).isAbsolute()
                                  ? suggestedName
                                  : QDir(startFolder()).filePath(suggestedName);
    // With no suggestion the dialog opens on the start folder itself.
    QFileDialog dialog(parent, caption, suggested.isEmpty() ? startFolder() : suggested, filter);
    dialog.setObjectName(QStringLiteral("saveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffixOf(filter));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return remember(dialog.selectedFiles(), false).value(0);
}

QString FileDialogs::getExistingDirectory(QWidget *parent, const QString &caption, const QString &acceptLabel)
{
    QStringList answer;
    if (answeredWithoutWindow(caption, answer))
        return answer.value(0);
    if (acceptLabel.isEmpty()) {
        // Qt's static chooser returns an empty string on cancel. It becomes an empty list so that
        // remember leaves the last folder alone.
        const QString folder = QFileDialog::getExistingDirectory(parent, caption, startFolder());
        return remember(folder.isEmpty() ? QStringList() : QStringList{folder}, true).value(0);
    }
    QFileDialog dialog(parent, caption, startFolder());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return remember(dialog.selectedFiles(), true).value(0);
}

QString FileDialogs::defaultSuffixOf(const QString &filter)
{
    QString patterns = filter.section(QStringLiteral(";;"), 0, 0);
    const qsizetype open = patterns.indexOf(QLatin1Char('('));
    if (open >= 0)
        patterns = patterns.mid(open + 1).section(QLatin1Char(')'), 0, 0);
    const QString first = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    static const QRegularExpression plainExtension(QStringLiteral(R"(^\*\.([A-Za-z0-9_]+)$)"));
    return plainExtension.match(first).captured(1);
}

void FileDialogs::setNextPaths(const QStringList &paths)
{
    state().answers.append(paths);
}

void FileDialogs::setNextPath(const QString &path)
{
    // An empty path queues an empty list, so the next chooser answers cancelled.
    state().answers.append(path.isEmpty() ? QStringList() : QStringList{path});
}

bool FileDialogs::hasPendingAnswers()
{
    return !state().answers.isEmpty();
}

QStringList FileDialogs::shownCaptions()
{
    return state().shown;
}

void FileDialogs::resetForTest()
{
    state().answers.clear();
    state().shown.clear();
}

void FileDialogs::setNeverBlock(bool on)
{
    state().neverBlock = on;
}
