// A copy of the task editor in a process of its own, for tests of several
// programs saving one task: opens the task ID of the database at PATH as user 1,
// changes its subject and description to LABEL n and saves it, COUNT times,
// then prints "salvo COUNT". A save that finds the other program's change
// overwrites it. An error's text goes to standard error and the exit code is 1.
// Usage: orbilane-test-editorclient PATH ID LABEL COUNT
// With LABEL "--digitar" it instead shows the task (a new one for ID 0) in its window and types
// into the description, a letter every 100 ms (a to z, then again), printing
// "digitado N" after each, until it is killed.
#include "editor/conflictdialog.h"
#include "editor/uTarefas.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/richtextedit.h"
#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

// The other program may change the task again while this one overwrites.
void overwriteEveryConflict()
{
    if (!DialogRunner::hasPending(QStringLiteral("frmConflito")))
        DialogRunner::queue(QStringLiteral("frmConflito"), [](QDialog *) {
            overwriteEveryConflict();
            return int(ConflictDialog::Overwrite);
        });
}

int typeUntilKilled(qint64 id)
{
    TfrmTarefas editor;
    editor.PreencheCadernos();
    if (id == 0)
        editor.NovaTarefa();
    else
        editor.AbreTarefa(id);
    editor.show();
    editor.Editor->setFocus();
    editor.Editor->moveCursor(QTextCursor::End);
    int typed = 0;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        const QString letter(QChar(u'a' + typed % 26));
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_A + typed % 26, Qt::NoModifier, letter);
            QApplication::sendEvent(editor.Editor, &key);
        }
        std::printf("digitado %d\n", ++typed);
        std::fflush(stdout);
    });
    typing.start(100);
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    try {
        fbclient::useRootBesideExecutable(QCoreApplication::applicationDirPath());
        TDM dm;
        DM = &dm;
        dm.FDConn.settings().database = args.at(1);
        dm.FDConn.open();
        CurrentUserId = 1;
        if (args.at(3) == QLatin1String("--digitar"))
            return typeUntilKilled(args.at(2).toLongLong());
        const int count = args.at(4).toInt();
        for (int i = 1; i <= count; ++i) {
            TfrmTarefas editor;
            editor.PreencheCadernos();
            editor.AbreTarefa(args.at(2).toLongLong());
            editor.edtAssunto->setText(QStringLiteral("%1 %2").arg(args.at(3)).arg(i));
            editor.Editor->setPlainText(QStringLiteral("%1 %2").arg(args.at(3)).arg(i));
            overwriteEveryConflict();
            editor.btSalvarClick();
            if (editor.lastSaveStopped())
                throw AppError(QStringLiteral("a save was stopped"));
        }
        std::printf("salvo %d\n", count);
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
