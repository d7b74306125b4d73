// A program killed while a person types: at the next sign-in the draft is
// offered, and restored into the editor with all but the last few seconds.
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/guitestmain.h"

#include "editor/uTarefas.h"
#include "platform/ui/richtextedit.h"
#include "storage/taskdraft.h"
#include "storage/ufDataModule.h"

#include <QElapsedTimer>
#include <QProcess>

class TestDrafts : public QObject
{
    Q_OBJECT
private slots:
    void draftOfAProgramKilledWhileTypingIsOfferedAndRestored();
    void draftOfANewOrADeletedTaskComesBackAsANewTask_data();
    void draftOfANewOrADeletedTaskComesBackAsANewTask();
};

// A separate process types into the task's editor, and about 7 s after its first letter it is
// killed; the draft it leaves must survive a cancelled offer and be restored at the next one.
void TestDrafts::draftOfAProgramKilledWhileTypingIsOfferedAndRestored()
{
    MainWindowFixture f;
    const int user = f.signInNewUser();
    // The other program is given only the database path and the task ID, so the test relies on
    // this user being ID 1.
    QCOMPARE(user, 1);
    const qint64 id = f.db.addTask({.userId = user, .subject = QStringLiteral("Relatório")});
    QCoreApplication::processEvents();

    // The other program shares this person's data folder, as a second window of theirs would.
    QProcess typist;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QFileInfo::absolutePath gives the folder that contains GetPathAppData's path, so the child,
    // pointed at that folder through APPDATA, uses the same draft folder as this process.
    env.insert(QStringLiteral("APPDATA"), QFileInfo(DM->GetPathAppData()).absolutePath());
    typist.setProcessEnvironment(env);
    typist.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-test-editorclient"),
                 {f.db.path(), QString::number(id), QStringLiteral("--digitar"), QStringLiteral("0")});
    QVERIFY(typist.waitForStarted());
    QElapsedTimer clock;
    QList<qint64> typedAt; // when each letter had been typed
    // The clock starts only at the first "digitado" line, so the 7000 ms count from the first
    // letter and not from process start; each wait allows 10 s and shows the child's error output
    // if no line arrives.
    while (clock.isValid() ? clock.elapsed() < 7000 : true) {
        QVERIFY2(typist.waitForReadyRead(10000), typist.readAllStandardError().constData());
        while (typist.canReadLine()) {
            // Each line starting with "digitado" is one letter; its time in ms since the first
            // letter is kept so restored text can be matched against what was typed by a given
            // moment.
            if (typist.readLine().startsWith("digitado")) {
                if (!clock.isValid())
                    clock.start();
                typedAt.append(clock.elapsed());
            }
        }
    }
    typist.kill(); // SIGKILL, mid-typing
    const qint64 killedAt = clock.elapsed();
    typist.waitForFinished();

    QString restoredText, restoredSubject;
    bool unsaved = false;
    // The queued editor answer only records what was restored, then rejects, so nothing is saved
    // by this test.
    DialogRunner::queue(QStringLiteral("frmTarefas"), [&](QDialog *d) {
        auto *editor = static_cast<TfrmTarefas *>(d);
        restoredText = editor->Editor->toPlainText();
        restoredSubject = editor->edtAssunto->text();
        unsaved = editor->hasUnsavedChanges();
        return int(QDialog::Rejected);
    });
    // With Cancel the editor never opens, so restoredText stays empty, and the draft file must
    // still be there for the next call.
    MessageBox::setNextAnswer(MessageBox::Cancel); // kept for later...
    f.window.offerDrafts();
    QVERIFY(restoredText.isEmpty());
    MessageBox::setNextAnswer(MessageBox::Restore); // ...and offered again at the next sign-in
    f.window.offerDrafts();

    const auto shown = MessageBox::shownBoxes();
    // Two boxes, one for each offer.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last().caption, QStringLiteral("Rascunho"));
    QVERIFY2(shown.last().text.contains(QStringLiteral("\"Relatório\"")), qPrintable(shown.last().text));
    QCOMPARE(restoredSubject, QStringLiteral("Relatório"));
    // Restored text that has not been saved yet must count as an unsaved change in the editor.
    QVERIFY(unsaved);
    // What was typed, in order, up to a moment at most a few seconds before the kill.
    QString expected;
    // The letters cycle through a to z, so with 30 letters typed the expected text ends
    // "...xyzabcd".
    for (int i = 0; i < typedAt.size(); ++i)
        expected += QChar(u'a' + i % 26);
    // Being a prefix means the letters came back in order, with nothing added or repeated.
    QVERIFY2(expected.startsWith(restoredText), qPrintable(restoredText));
    const auto typedBy = [&](qint64 ms) { return std::count_if(typedAt.begin(), typedAt.end(), [ms](qint64 t) { return t <= ms; }); };
    // typedBy counts the letters whose time is at most ms; for example, with the kill at 7300 ms,
    // every letter typed by 2300 ms must have been restored.
    QVERIFY2(restoredText.size() >= typedBy(killedAt - 5000),
             qPrintable(QStringLiteral("%1 letters restored, %2 typed by 5 s before the kill, %3 in all")
                            .arg(restoredText.size()).arg(typedBy(killedAt - 5000)).arg(typedAt.size())));
    // Restored and closed: nothing is offered again.
    QCOMPARE(QDir(drafts::folderIn(DM->GetPathAppData())).entryList({QStringLiteral("*.rascunho")}, QDir::Files),
             QStringList());
}

// Two rows: a draft for a task that was never stored, and a draft for a stored task deleted before
// the draft is offered.
void TestDrafts::draftOfANewOrADeletedTaskComesBackAsANewTask_data()
{
    QTest::addColumn<bool>("wasStored");
    QTest::newRow("a task never saved") << false;
    QTest::newRow("a task deleted since") << true;
}

void TestDrafts::draftOfANewOrADeletedTaskComesBackAsANewTask()
{
    QFETCH(bool, wasStored);
    MainWindowFixture f;
    const int user = f.signInNewUser();
    const qint64 id = wasStored ? f.db.addTask({.userId = user, .subject = QStringLiteral("Apagada")}) : 0;
    QCoreApplication::processEvents();
    // The other program types into the task (a new one for ID 0) until it is killed.
    QProcess typist;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), QFileInfo(DM->GetPathAppData()).absolutePath());
    typist.setProcessEnvironment(env);
    typist.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-test-editorclient"),
                 {f.db.path(), QString::number(id), QStringLiteral("--digitar"), QStringLiteral("0")});
    const QString folder = drafts::folderIn(DM->GetPathAppData());
    // The kill waits, for up to 20 s, until a draft file exists; otherwise there could be nothing
    // to offer.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder).entryList({QStringLiteral("*.rascunho")}, QDir::Files).isEmpty(), 20000);
    typist.kill();
    typist.waitForFinished();
    // Deleting every task after the kill means the draft's task is gone when it is offered.
    if (wasStored)
        f.db.exec(QStringLiteral("DELETE FROM TAREFAS"));

    QString restoredText;
    // The editor saves the restored draft under a new subject, so the stored row can be told apart
    // from the deleted one.
    DialogRunner::queue(QStringLiteral("frmTarefas"), [&](QDialog *d) {
        auto *editor = static_cast<TfrmTarefas *>(d);
        restoredText = editor->Editor->toPlainText();
        editor->edtAssunto->setText(QStringLiteral("Recuperada"));
        editor->btSalvarClick();
        return int(QDialog::Accepted);
    });
    // Answers are given in the order the boxes appear: Restore for the offer, then Ok for the box
    // telling that the task was deleted.
    MessageBox::setNextAnswer(MessageBox::Restore);
    if (wasStored)
        MessageBox::setNextAnswer(MessageBox::Ok);
    f.window.offerDrafts();
    if (wasStored)
        QVERIFY(MessageBox::shownBoxes().last().text.contains(QStringLiteral("excluída")));
    QVERIFY2(restoredText.startsWith(QStringLiteral("abc")), qPrintable(restoredText));
    // Exactly one row in both cases: the draft becomes one new task, and the deleted task is not
    // brought back alongside it.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS")).toInt(), 1);
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT ASSUNTO FROM TAREFAS")).toString(), QStringLiteral("Recuperada"));
    QCOMPARE(f.listedSubjects(), QStringList{QStringLiteral("Recuperada")});
}

ORBILANE_GUI_TEST_MAIN(TestDrafts)
#include "tst_drafts.moc"
