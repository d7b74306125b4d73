// A copy of the main window in a process of its own, for tests of several
// programs working on one database: signed in as user 1 with every state
// listed, it makes COUNT commands picked at random with SEED (drops of a
// random task onto another, state commands, deletions into the trash,
// restores from it, undo and redo, and saves in the editor that overwrite
// or keep the other program's change when they meet one), then prints
// "feito COUNT falhas F". A failure must come with a message: a
// command failing without one prints it to standard error and exits with 1.
// Usage: orbilane-test-mainclient PATH COUNT SEED, where PATH is the
// database file or a servidor.conf naming a database on a server.
// With "--lembrete SIGNIN CHECK" instead of COUNT SEED (ISO times), it signs
// in at SIGNIN by its clock, checks the reminders at CHECK, waits until what
// it sends the notification service has gone, and prints "verificado".
#include "editor/conflictdialog.h"
#include "editor/uTarefas.h"
#include "mainwindow/duereminders.h"
#include "mainwindow/taskgridview.h"
#include "mainwindow/uLixeira.h"
#include "mainwindow/uMain.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/fbclient.h"
#include "storage/serverconfig.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && !(args.size() == 5 && args.at(2) == QLatin1String("--lembrete")))
        return 2;
    MessageBox::setNeverBlock(true);
    int failures = 0;
    const int count = args.at(2).toInt();
    try {
        fbclient::useRootBesideExecutable(QCoreApplication::applicationDirPath());
        TDM dm;
        DM = &dm;
        if (args.at(1).endsWith(QLatin1String(".conf")))
            dm.FDConn.settings() = serverconfig::read(args.at(1));
        else
            dm.FDConn.settings().database = args.at(1);
        dm.FDConn.settings().lockTimeoutSeconds = 2;
        dm.FDConn.open();
        CurrentUserId = 1;
        TfrmMain window;
        if (args.at(2) == QLatin1String("--lembrete")) {
            QDateTime clock = QDateTime::fromString(args.at(3), Qt::ISODate);
            window.now = [&clock] { return clock; };
            window.OpenCadernos();
            window.afterSignIn();
            clock = QDateTime::fromString(args.at(4), Qt::ISODate);
            window.reminders()->check();
            window.waitForBackgroundChecks();
            QEventLoop calls; // the notifications' calls on the bus
            QTimer::singleShot(1000, &calls, &QEventLoop::quit);
            calls.exec();
            std::printf("verificado\n");
            return 0;
        }
        for (QAction *toggle : {window.btAndamento, window.btConcluido, window.btArquivados})
            toggle->setChecked(true);
        window.OpenCadernos();
        window.afterSignIn();
        QRandomGenerator random(args.at(3).toUInt());
        for (int i = 0; i < count; ++i) {
            const int rows = window.FDQryTarefas->rowCount();
            if (rows < 2)
                throw AppError(QStringLiteral("a lista tem %1 tarefas").arg(rows));
            MessageBox::resetForTest(); // no answer left over from the command before
            try {
                const int dragged = int(random.bounded(rows));
                window.FDQryTarefas->setCurrentRow(dragged);
                switch (random.bounded(12)) {
                case 0: window.btIniciarClick(); break;
                case 1: window.btPausarClick(); break;
                case 2: window.btConcluirClick(); break;
                case 3: window.btArquivarClick(); break;
                case 4:
                    MessageBox::setNextAnswer(MessageBox::Yes);
                    window.btExcluirClick();
                    break;
                case 5: window.btDesfazerClick(); break;
                case 6: window.btRefazerClick(); break;
                case 7: // the trash's first task restored from its window
                    DialogRunner::queue(QStringLiteral("frmLixeira"), [](QDialog *d) {
                        auto *trash = static_cast<TfrmLixeira *>(d);
                        if (trash->lstLixeira->topLevelItemCount() > 0) {
                            trash->lstLixeira->topLevelItem(0)->setSelected(true);
                            trash->btRestaurar->click();
                        }
                        return 0;
                    });
                    window.btLixeiraClick();
                    break;
                case 8: { // an edit saved; a change met meanwhile is overwritten or kept
                    const int choice = random.bounded(2) ? ConflictDialog::Overwrite : ConflictDialog::KeepStored;
                    DialogRunner::queue(QStringLiteral("frmTarefas"), [choice, i](QDialog *d) {
                        auto *editor = static_cast<TfrmTarefas *>(d);
                        editor->edtAssunto->setText(QStringLiteral("editada %1").arg(i));
                        editor->cbAndamento->setValue(i % 101);
                        DialogRunner::queue(QStringLiteral("frmConflito"), [choice](QDialog *) { return choice; });
                        editor->btSalvarClick();
                        DialogRunner::resetForTest(); // a conflict answer not used
                        return 0;
                    });
                    window.EditarTarefa();
                    break;
                }
                default: {
                    int target = int(random.bounded(rows - 1));
                    if (target >= dragged)
                        ++target;
                    window.tvMainDragDrop(window.FDQryTarefas->value(target, QStringLiteral("ID")).toLongLong());
                }
                }
            } catch (const AppError &e) {
                DialogRunner::resetForTest();
                if (e.message().trimmed().isEmpty())
                    throw AppError(QStringLiteral("um comando falhou sem mensagem"));
                ++failures;
                // As after the error box: the list as it is stored now.
                window.RefreshCadernos();
            }
        }
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    std::printf("feito %d falhas %d\n", count, failures);
    return 0;
}
