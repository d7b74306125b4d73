// The trash from the main window: a deletion goes there and comes back to its
// notebook and place, deletion for good and emptying ask first, old ones go
// at the sign-in, and a database without the trash says how to turn it on.
#include "tests/mainwindow/mainwindowfixture.h"
#include "storage/schema.h"
#include "tests/support/files.h"
#include "tests/support/guitestmain.h"

#include "mainwindow/uLixeira.h"
#include "storage/attachments.h"
#include "storage/trash.h"
#include "storage/ufDataModule.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Joins columns 0, 1 and 3 of each trash row with " | ". The expectations show the subject, the
// notebook name or "(nenhum)", and a count that is 1 only for the task with an attachment.
QStringList rowsOf(TfrmLixeira *dialog)
{
    QStringList rows;
    for (int i = 0; i < dialog->lstLixeira->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dialog->lstLixeira->topLevelItem(i);
        rows << QStringLiteral("%1 | %2 | %3").arg(item->text(0), item->text(1), item->text(3));
    }
    return rows;
}

} // namespace

class TestMainTrash : public QObject
{
    Q_OBJECT
private slots:
    void deletedTaskComesBackToItsNotebookAndPlace();
    void deletingForGoodAndEmptyingAskFirst();
    void tasksOlderThanThirtyDaysGoAtTheSignIn();
    void withoutTheTrashDeletionIsFinalAndTheCommandSaysWhy();
};

// Deletion moves a task, with its attachment, to the trash; restoring puts it back in its
// notebook, at its place in the list and focused.
void TestMainTrash::deletedTaskComesBackToItsNotebookAndPlace()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    const qint64 casa = f.db.addNotebook(user, QStringLiteral("Casa"));
    for (const char *subject : {"Um", "Dois", "Três"})
        f.db.addTask({.userId = user, .subject = QString::fromUtf8(subject), .notebookId = casa});
    // The explicit length keeps the three trailing bytes, including the zero byte that would
    // otherwise end the literal: "conteúdo do anexo" is 18 bytes in UTF-8 because ú takes two,
    // plus 3 makes 21.
    const QByteArray bytes("conteúdo do anexo\x00\x01\x02", 21);
    // Attaches the file to task ID 2, which this fresh database gives to "Dois", the second task
    // added.
    attachments::store(DM->FDConn, 2, writeFile(f.db.folder() + QStringLiteral("/a.bin"), bytes), {});
    f.window.RefreshCadernos();
    QCOMPARE(f.listedSubjects(), (QStringList{"Um", "Dois", "Três"}));
    f.window.FDQryTarefas->setCurrentRow(1);

    MessageBox::setNextAnswer(MessageBox::Yes);
    f.window.btExcluir->trigger();
    QCOMPARE(MessageBox::shownBoxes().last().text, QStringLiteral("Confirma a exclusão desta tarefa?"));
    QCOMPARE(f.listedSubjects(), (QStringList{"Um", "Três"}));
    QCOMPARE(f.window.btLixeira->text(), QStringLiteral("Lixeira (1)"));
    QCOMPARE(f.window.lblAviso->text(), QStringLiteral("A tarefa foi para a lixeira."));

    // The real window, answered from inside its own event loop.
    f.window.FDQryCadernos->setCurrentRow(0); // "Todos": the task comes back to "Casa" all the same
    QStringList shown;
    // Clears the queued dialog answers so the trash dialog runs its own modal loop, where the
    // zero-delay timer below acts on it.
    DialogRunner::resetForTest();
    // The timer fires once the modal loop is running. If no trash dialog is active it does
    // nothing, `shown` stays empty and the comparison below fails.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TfrmLixeira *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = rowsOf(dialog);
        dialog->lstLixeira->topLevelItem(0)->setSelected(true);
        QTest::mouseClick(dialog->btRestaurar, Qt::LeftButton);
        QTest::mouseClick(dialog->btFechar, Qt::LeftButton);
    });
    f.window.btLixeira->trigger();
    QCOMPARE(shown, QStringList{"Dois | Casa | 1"});
    QCOMPARE(f.listedSubjects(), (QStringList{"Um", "Dois", "Três"}));
    QCOMPARE(f.window.FDQryTarefas->value(QStringLiteral("ASSUNTO")).toString(), QStringLiteral("Dois"));
    QCOMPARE(f.window.btLixeira->text(), QStringLiteral("Lixeira"));
    // The task goes back to "Casa" even though the all-notebooks row was selected when it was
    // restored.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT CADERNO_ID FROM TAREFAS WHERE ID = 2")).toLongLong(), casa);
    const auto back = attachments::load(DM->FDConn, 2);
    QCOMPARE(back.size(), 1);
    // The restored attachment must give back the same 21 bytes.
    attachments::extract(DM->FDConn, back.first(), f.db.folder() + QStringLiteral("/b.bin"), true);
    QCOMPARE(readFile(f.db.folder() + QStringLiteral("/b.bin")), bytes);
}

// Three tasks are trashed i seconds apart, so the dialog lists them newest first: T3, T2, T1.
void TestMainTrash::deletingForGoodAndEmptyingAskFirst()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    for (int i = 1; i <= 3; ++i) {
        f.db.addTask({.userId = user, .subject = QStringLiteral("T%1").arg(i)});
        trash::moveToTrash(DM->FDConn, i, user, QDateTime::currentDateTime().addSecs(i));
    }
    // Signing in through the login dialog and its timer sets the trash badge to three.
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    QCOMPARE(f.window.btLixeira->text(), QStringLiteral("Lixeira (3)"));

    // Each failed check returns a distinct negative value as the dialog's result; on success the
    // lambda returns the number of rows left.
    DialogRunner::queue(QStringLiteral("frmLixeira"), [&](QDialog *d) {
        auto *dialog = static_cast<TfrmLixeira *>(d);
        if (rowsOf(dialog) != QStringList{"T3 | (nenhum) | 0", "T2 | (nenhum) | 0", "T1 | (nenhum) | 0"})
            return -1;
        dialog->lstLixeira->clearSelection();
        // The middle row is T2, first refused with No, then deleted for good with Yes.
        dialog->lstLixeira->topLevelItem(1)->setSelected(true);
        MessageBox::setNextAnswer(MessageBox::No);
        dialog->btExcluirDefinitivo->click();
        if (dialog->lstLixeira->topLevelItemCount() != 3)
            return -2;
        dialog->lstLixeira->topLevelItem(1)->setSelected(true);
        MessageBox::setNextAnswer(MessageBox::Yes);
        dialog->btExcluirDefinitivo->click();
        if (rowsOf(dialog) != QStringList{"T3 | (nenhum) | 0", "T1 | (nenhum) | 0"})
            return -3;
        // Another program puts a task in the trash meanwhile: emptying takes what the person saw.
        f.db.addTask({.userId = user, .subject = QStringLiteral("T4")});
        trash::moveToTrash(DM->FDConn, 4, user, QDateTime::currentDateTime());
        MessageBox::setNextAnswer(MessageBox::Yes);
        dialog->btEsvaziar->click();
        return dialog->lstLixeira->topLevelItemCount();
    });
    f.window.btLixeira->trigger();
    QCOMPARE(DialogRunner::hasPending(QStringLiteral("frmLixeira")), false);
    const auto boxes = MessageBox::shownBoxes();
    // The three boxes are the refused deletion, the confirmed deletion and the emptying, which
    // names the two tasks shown.
    QCOMPARE(boxes.size(), 3);
    QVERIFY(boxes[0].text.startsWith(QStringLiteral("Excluir definitivamente a tarefa selecionada?")));
    QVERIFY(boxes[2].text.startsWith(QStringLiteral("Esvaziar a lixeira? As 2 tarefas")));
    QCOMPARE(trash::list(DM->FDConn, user).size(), 1); // T4, which the person had not seen
    // Only T4's row is left in TAREFAS, so deleting for good removes the task rows too.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS")).toInt(), 1);
    QCOMPARE(f.window.btLixeira->text(), QStringLiteral("Lixeira (1)"));
}

void TestMainTrash::tasksOlderThanThirtyDaysGoAtTheSignIn()
{
    MainWindowFixture f;
    // A fixed clock handed to the window makes each task's age exact.
    const QDateTime now(QDate(2027, 3, 1), QTime(8, 0));
    f.window.now = [now] { return now; };
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    // Each task is trashed its number of days plus one minute ago, so 30 days and a minute is past
    // the limit and goes, while 29 stays.
    for (int days : {31, 30, 29, 1}) {
        const qint64 id = f.db.addTask({.userId = user, .subject = QStringLiteral("%1 dias").arg(days)});
        trash::moveToTrash(DM->FDConn, id, user, now.addDays(-days).addSecs(-60));
    }
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    QStringList left;
    for (const trash::Item &item : trash::list(DM->FDConn, user))
        left << item.subject;
    // The two left are listed newest first.
    QCOMPARE(left, (QStringList{"1 dias", "29 dias"}));
    QCOMPARE(f.window.lblAviso->text(),
             QStringLiteral("2 tarefas estavam na lixeira havia mais de 30 dias e foram excluídas definitivamente."));
    QCOMPARE(f.window.btLixeira->text(), QStringLiteral("Lixeira (2)"));
}

// Without the LIXEIRA table, deletion is final and the trash command shows how to enable it. After
// the schema upgrade the next deletion uses the trash without a restart.
void TestMainTrash::withoutTheTrashDeletionIsFinalAndTheCommandSaysWhy()
{
    MainWindowFixture f;
    f.db.exec(QStringLiteral("DROP TABLE LIXEIRA"));
    const int user = f.signInNewUser();
    f.db.addTask({.userId = user, .subject = QStringLiteral("Única")});
    f.window.RefreshCadernos();
    QVERIFY(!f.window.hasTrash());
    MessageBox::setNextAnswer(MessageBox::Yes);
    f.window.btExcluir->trigger();
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS")).toInt(), 0);
    QVERIFY(f.window.lblAviso->text().contains(QStringLiteral("definitivamente")));
    MessageBox::setNextAnswer(MessageBox::Ok);
    f.window.btLixeira->trigger();
    QCOMPARE(MessageBox::shownBoxes().last().text, trash::howToEnable());
    QVERIFY(trash::howToEnable().contains(QStringLiteral("orbilane-createdb --atualizar")));

    // The upgrade step run meanwhile: the next deletion uses the trash, without a restart.
    schema::upgrade(f.db.connection());
    f.db.addTask({.userId = user, .subject = QStringLiteral("Outra")});
    f.window.RefreshCadernos();
    MessageBox::setNextAnswer(MessageBox::Yes);
    f.window.btExcluir->trigger();
    QVERIFY(f.window.hasTrash());
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM LIXEIRA")).toInt(), 1);
    QCOMPARE(f.window.lblAviso->text(), QStringLiteral("A tarefa foi para a lixeira."));
    QCOMPARE(f.window.btLixeira->text(), QStringLiteral("Lixeira (1)"));
}

ORBILANE_GUI_TEST_MAIN(TestMainTrash)
#include "tst_trash.moc"
