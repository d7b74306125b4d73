// Due dates in the main window: overdue and today marked in the grid and the
// notebook pane and kept with the clock, the summary and its toggle, and the
// reminders on the desktop's notification service (a service of the tests'
// own on a session bus of this test's own): once at their time, once for two
// programs of one person, none for closed tasks or dates moved on, opened,
// put off, and nothing failing where there is no service.
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/guitestmain.h"
#include "tests/support/notificationrecorder.h"

#include "editor/uTarefas.h"
#include "mainwindow/duemarks.h"
#include "mainwindow/duereminders.h"
#include "mainwindow/notebookmodel.h"
#include "mainwindow/taskgridview.h"
#include "mainwindow/taskmodel.h"
#include "storage/personalfile.h"
#include "storage/ufDataModule.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QStatusBar>

using duedates::Due;

namespace {

const QDate kToday(2026, 12, 13);

QDateTime at(int dayOffset, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(kToday.addDays(dayOffset), QTime(hour, minute, second));
}

// A window whose clock the test moves.
struct ClockedWindow : MainWindowFixture
{
    QDateTime clock = at(0, 14, 29, 30);
    ClockedWindow()
    {
        window.now = [this] { return clock; };
    }
    int addPerson(const QString &login)
    {
        return db.addUser(login, login, QStringLiteral("segredo"));
    }
    void signIn(const QString &login)
    {
        answerLogin(login, QStringLiteral("segredo"));
        window.TimerLoginTimer();
        window.waitForBackgroundChecks();
    }
    // The clock moved on to `to`, and the minute's check done as its timer would.
    void passTime(const QDateTime &to)
    {
        clock = to;
        window.reminders()->check();
        window.waitForBackgroundChecks();
    }
    int rowOf(const QString &subject) const { return listedSubjects().indexOf(subject); }
    QVariant cell(const QString &subject, int column, int role) const
    {
        return window.taskModel->index(rowOf(subject), column).data(role);
    }
    Due dueOf(const QString &subject) const
    {
        return Due(cell(subject, TaskModel::dbcSubject, TaskModel::DueRole).toInt());
    }
    qint64 overdueBadge(qint64 notebookId) const
    {
        const int row = window.FDQryCadernos->indexOf(QStringLiteral("ID"), notebookId);
        return window.notebookModel->index(row, 0).data(NotebookModel::OverdueRole).toLongLong();
    }
};

// The calls whose summary starts with `heading`.
QJsonArray callsHeaded(const QJsonArray &calls, const QString &heading)
{
    QJsonArray found;
    for (const QJsonValue &call : calls) {
        if (call.toObject().value(QStringLiteral("summary")).toString().startsWith(heading))
            found.append(call);
    }
    return found;
}

// How many pixels of the cell are drawn in `colour` (give or take the smoothing).
int pixelsOf(QTableView *grid, const QModelIndex &index, const QColor &colour)
{
    const QImage image = grid->viewport()->grab(grid->visualRect(index)).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) < 40;
        }
    return count;
}

} // namespace

class TestReminders : public QObject
{
    Q_OBJECT
private slots:
    void overdueAndTodayMarkedAndFollowTheClock();
    void toggleAndSummaryShowOverdueAndToday();
    void taskFallingDueIsRemindedOnceAtItsTime();
    void reminderOpensItsTaskAndPutsItOff();
    void twoProgramsOfOnePersonRemindOnce();
    void aFailedCheckIsOneLineUntilAChecksWorks();
    void withoutANotificationServiceNothingFails();
};

void TestReminders::overdueAndTodayMarkedAndFollowTheClock()
{
    ClockedWindow f;
    QVERIFY(f.showWindow());
    const int ana = f.addPerson(QStringLiteral("ana"));
    const qint64 casa = f.db.addNotebook(ana, QStringLiteral("Casa"));
    const qint64 trabalho = f.db.addNotebook(ana, QStringLiteral("Trabalho"));
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Atrasada"), .notebookId = casa, .due = at(-1)});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Hoje"), .notebookId = casa, .due = at(0, 18)});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Amanhã"), .notebookId = casa, .due = at(1)});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Concluída"), .notebookId = casa, .status = 3,
                  .due = at(-1)});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Às 14:31"), .notebookId = trabalho, .due = at(0, 14, 31)});
    f.signIn(QStringLiteral("ana"));
    f.window.btConcluido->setChecked(true); // the completed one listed too
    f.window.btArquivadosClick();

    QCOMPARE(f.dueOf(QStringLiteral("Atrasada")), Due::Overdue);
    QCOMPARE(f.dueOf(QStringLiteral("Hoje")), Due::Today);
    QCOMPARE(f.dueOf(QStringLiteral("Amanhã")), Due::None);
    QCOMPARE(f.dueOf(QStringLiteral("Concluída")), Due::None);
    QCOMPARE(f.dueOf(QStringLiteral("Às 14:31")), Due::Today);
    // Not colour alone: bold, and a mark of its own in the due date.
    QVERIFY(f.cell(QStringLiteral("Atrasada"), TaskModel::dbcSubject, Qt::FontRole).value<QFont>().bold());
    QCOMPARE(f.cell(QStringLiteral("Atrasada"), TaskModel::dbcSubject, Qt::ForegroundRole).value<QColor>(),
             duemarks::overdueColor());
    QCOMPARE(f.cell(QStringLiteral("Hoje"), TaskModel::dbcDateDue, Qt::ForegroundRole).value<QColor>(),
             duemarks::todayColor());
    QCOMPARE(f.cell(QStringLiteral("Atrasada"), TaskModel::dbcDateDue, Qt::ToolTipRole).toString(),
             QStringLiteral("Atrasada: 12/12/2026 00:00"));
    QVERIFY(!f.cell(QStringLiteral("Amanhã"), TaskModel::dbcDateDue, Qt::DecorationRole).isValid());
    QVERIFY(f.cell(QStringLiteral("Concluída"), TaskModel::dbcSubject, Qt::FontRole).value<QFont>().strikeOut());
    // Drawn so: the warning mark's red in the overdue date, none in tomorrow's.
    f.window.FDQryTarefas->setCurrentRow(f.rowOf(QStringLiteral("Amanhã")));
    QTest::qWait(50);
    if (qEnvironmentVariableIsSet("ORBILANE_TEST_GRAB"))
        f.window.grab().save(qEnvironmentVariable("ORBILANE_TEST_GRAB"));
    const auto dueCell = [&](const QString &subject) {
        return f.window.taskModel->index(f.rowOf(subject), TaskModel::dbcDateDue);
    };
    QVERIFY(pixelsOf(f.window.tvMain, dueCell(QStringLiteral("Atrasada")), duemarks::overdueColor()) > 20);
    QCOMPARE(pixelsOf(f.window.tvMain, dueCell(QStringLiteral("Amanhã")), duemarks::overdueColor()), 0);

    QCOMPARE(f.overdueBadge(0), 1);
    QCOMPARE(f.overdueBadge(casa), 1);
    QCOMPARE(f.overdueBadge(trabalho), 0);
    QVERIFY(f.window.lblVencimentos->isVisible());
    QCOMPARE(f.window.lblVencimentos->accessibleName(), QStringLiteral("1 tarefa atrasada, 2 vencem hoje"));

    // 14:31 comes: overdue on screen, in the grid and the pane, without a refresh.
    f.passTime(at(0, 14, 31, 0));
    QCOMPARE(f.dueOf(QStringLiteral("Às 14:31")), Due::Overdue);
    QCOMPARE(f.overdueBadge(0), 2);
    QCOMPARE(f.overdueBadge(trabalho), 1);
    QCOMPARE(f.window.lblVencimentos->accessibleName(), QStringLiteral("2 tarefas atrasadas, 1 vence hoje"));
    // Midnight: today's become overdue, tomorrow's due today.
    f.passTime(at(1, 0, 0, 1));
    QCOMPARE(f.dueOf(QStringLiteral("Hoje")), Due::Overdue);
    QCOMPARE(f.dueOf(QStringLiteral("Amanhã")), Due::Today);
    QCOMPARE(f.window.lblVencimentos->accessibleName(), QStringLiteral("3 tarefas atrasadas, 1 vence hoje"));
}

void TestReminders::toggleAndSummaryShowOverdueAndToday()
{
    ClockedWindow f;
    QVERIFY(f.showWindow());
    const int ana = f.addPerson(QStringLiteral("ana"));
    const qint64 casa = f.db.addNotebook(ana, QStringLiteral("Casa"));
    const qint64 trabalho = f.db.addNotebook(ana, QStringLiteral("Trabalho"));
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Hoje, casa"), .notebookId = casa, .due = at(0)});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Sem data"), .notebookId = casa});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Atrasada, pausada"), .notebookId = trabalho,
                  .status = 2, .due = at(-3)});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Amanhã"), .notebookId = trabalho, .due = at(1)});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Arquivada"), .notebookId = trabalho, .status = 4,
                  .due = at(-3)});
    f.signIn(QStringLiteral("ana"));
    f.window.FDQryCadernos->setCurrentRow(f.window.FDQryCadernos->indexOf(QStringLiteral("ID"), casa));
    // "A Fazer" off: the toggle does not depend on the state toggles.
    f.window.btAndamento->setChecked(false);
    f.window.btArquivadosClick();

    // The summary's link: "Todos", narrowed to them.
    emit f.window.lblVencimentos->linkActivated(QStringLiteral("#"));
    QVERIFY(f.window.btAtrasadas->isChecked());
    QCOMPARE(f.window.focusedNotebookId(), 0);
    QCOMPARE(f.listedSubjects(), (QStringList{"Hoje, casa", "Atrasada, pausada"}));
    QCOMPARE(f.window.lblItens->text(), QStringLiteral("Itens: 2"));

    // Kept in the person's own file, and back at the next sign-in.
    const QJsonObject stored = PersonalFile(QDir(DM->GetPathAppData()).filePath(QStringLiteral("Pessoal")),
                                            DM->FDConn.settings().database, ana)
                                   .read();
    QCOMPARE(stored.value(QStringLiteral("atrasadasEDeHoje")).toBool(), true);
    f.window.btAtrasadas->setChecked(false);
    f.signIn(QStringLiteral("ana"));
    QVERIFY(f.window.btAtrasadas->isChecked());

    f.window.btAtrasadas->trigger();
    QVERIFY(!f.window.btAtrasadas->isChecked());
    QCOMPARE(f.listedSubjects().size(), 5); // no state toggle on: every state
    f.window.btAndamento->trigger();
    QCOMPARE(f.listedSubjects(), (QStringList{"Hoje, casa", "Sem data", "Atrasada, pausada", "Amanhã"}));
    f.window.btAtrasadas->trigger();
    QCOMPARE(f.listedSubjects(), (QStringList{"Hoje, casa", "Atrasada, pausada"}));
}

void TestReminders::taskFallingDueIsRemindedOnceAtItsTime()
{
    NotificationRecorder recorder;
    ClockedWindow f;
    QVERIFY(f.showWindow());
    const int ana = f.addPerson(QStringLiteral("ana"));
    const int bia = f.addPerson(QStringLiteral("bia"));
    const qint64 casa = f.db.addNotebook(ana, QStringLiteral("Casa"));
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Ligar <b>já</b> & \"agora\""), .notebookId = casa,
                  .due = at(0, 14, 30)});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Concluída"), .status = 3, .due = at(0, 14, 30)});
    f.db.addTask({.userId = bia, .subject = QStringLiteral("Da Bia"), .due = at(0, 14, 30)});
    const qint64 moved = f.db.addTask({.userId = ana, .subject = QStringLiteral("Adiada"), .due = at(0, 14, 32)});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Amanhã"), .due = at(1)});
    f.signIn(QStringLiteral("ana"));

    // At the sign-in, the summary.
    QJsonArray calls = recorder.waitForCalls(1);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().toObject().value(QStringLiteral("summary")).toString(), QStringLiteral("2 vencem hoje"));

    f.passTime(at(0, 14, 29, 59));
    f.passTime(at(0, 14, 30, 0));
    calls = recorder.waitForCalls(2);
    QCOMPARE(calls.size(), 2);
    const QJsonObject reminder = calls.last().toObject();
    QCOMPARE(reminder.value(QStringLiteral("summary")).toString(),
             QStringLiteral("Vence agora: Ligar <b>já</b> & \"agora\""));
    QCOMPARE(reminder.value(QStringLiteral("body")).toString(),
             QStringLiteral("Previsão: 13/12/2026 às 14:30\nCaderno: Casa"));
    QCOMPARE(reminder.value(QStringLiteral("actions")).toArray(),
             QJsonArray({"default", "Abrir", "adiar", "Adiar 1 hora", "amanha", "Amanhã"}));

    // Not twice, and none for a due date moved on meanwhile.
    f.passTime(at(0, 14, 31, 0));
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET DATA_PREVISTA = '2026-12-14 14:32:00' WHERE ID = %1").arg(moved));
    f.passTime(at(0, 14, 33, 0));
    // The whole-day date of tomorrow comes at 09:00.
    f.passTime(at(1, 8, 59, 0));
    QTest::qWait(300);
    QCOMPARE(recorder.calls().size(), 2);
    f.passTime(at(1, 9, 0, 0));
    calls = recorder.waitForCalls(3);
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls.last().toObject().value(QStringLiteral("summary")).toString(), QStringLiteral("Vence hoje: Amanhã"));
    QCOMPARE(calls.last().toObject().value(QStringLiteral("body")).toString(), QStringLiteral("Previsão: 14/12/2026"));
}

void TestReminders::reminderOpensItsTaskAndPutsItOff()
{
    NotificationRecorder recorder;
    ClockedWindow f;
    QVERIFY(f.showWindow());
    const int ana = f.addPerson(QStringLiteral("ana"));
    const qint64 casa = f.db.addNotebook(ana, QStringLiteral("Casa"));
    const qint64 trabalho = f.db.addNotebook(ana, QStringLiteral("Trabalho"));
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Outra"), .notebookId = trabalho});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Pagar a conta"), .notebookId = casa, .due = at(0, 14, 30)});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Renovar o seguro"), .due = at(0, 14, 30)});
    f.signIn(QStringLiteral("ana"));
    f.window.FDQryCadernos->setCurrentRow(f.window.FDQryCadernos->indexOf(QStringLiteral("ID"), trabalho));
    f.passTime(at(0, 14, 30, 5));
    const QJsonArray due = callsHeaded(recorder.waitForCalls(3), QStringLiteral("Vence agora"));
    QCOMPARE(due.size(), 2);
    const auto idOf = [&](const QJsonArray &calls, const QString &summary) {
        for (const QJsonValue &call : calls)
            if (call.toObject().value(QStringLiteral("summary")).toString() == summary)
                return call.toObject().value(QStringLiteral("id")).toInt();
        return -1;
    };
    QTest::qWait(200); // the service's replies, with the ids, reach the program

    // "Adiar 1 hora": back at 15:30, once, and its action opens the task,
    // which the list did not show.
    recorder.invoke(idOf(due, QStringLiteral("Vence agora: Pagar a conta")), QStringLiteral("adiar"));
    QTRY_COMPARE(f.window.lblAviso->text(), QStringLiteral("O lembrete voltará às 15:30."));
    f.passTime(at(0, 15, 29, 0));
    QTest::qWait(200);
    QCOMPARE(recorder.calls().size(), 3);
    f.passTime(at(0, 15, 30, 0));
    QJsonArray calls = recorder.waitForCalls(4);
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls.last().toObject().value(QStringLiteral("summary")).toString(),
             QStringLiteral("Atrasada: Pagar a conta"));
    f.passTime(at(0, 15, 45, 0));
    QTest::qWait(200);
    QCOMPARE(recorder.calls().size(), 4);

    QString opened;
    DialogRunner::queue(QStringLiteral("frmTarefas"), [&opened](QDialog *d) {
        opened = static_cast<TfrmTarefas *>(d)->edtAssunto->text();
        return int(QDialog::Rejected);
    });
    QTest::qWait(200);
    recorder.invoke(calls.last().toObject().value(QStringLiteral("id")).toInt(), QStringLiteral("default"));
    QTRY_COMPARE(opened, QStringLiteral("Pagar a conta"));

    // "Amanhã": at 09:00 of the next day, not before.
    recorder.invoke(idOf(due, QStringLiteral("Vence agora: Renovar o seguro")), QStringLiteral("amanha"));
    QTRY_COMPARE(f.window.lblAviso->text(), QStringLiteral("O lembrete voltará amanhã às 09:00."));
    f.passTime(at(1, 8, 59, 0));
    QTest::qWait(200);
    QCOMPARE(recorder.calls().size(), 4);
    f.passTime(at(1, 9, 0, 0));
    calls = recorder.waitForCalls(5);
    QCOMPARE(calls.size(), 5);
    QCOMPARE(calls.last().toObject().value(QStringLiteral("summary")).toString(),
             QStringLiteral("Atrasada: Renovar o seguro"));

    // Put off again and completed meanwhile: it does not come.
    QTest::qWait(200);
    recorder.invoke(calls.last().toObject().value(QStringLiteral("id")).toInt(), QStringLiteral("adiar"));
    QTRY_COMPARE(f.window.lblAviso->text(), QStringLiteral("O lembrete voltará às 10:00."));
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET STATUS = 3 WHERE ASSUNTO = 'Renovar o seguro'"));
    f.passTime(at(1, 10, 1, 0));
    QTest::qWait(300);
    QCOMPARE(recorder.calls().size(), 5);
}

void TestReminders::twoProgramsOfOnePersonRemindOnce()
{
    NotificationRecorder recorder;
    ClockedWindow f;
    QVERIFY(f.showWindow());
    const int ana = f.addPerson(QStringLiteral("ana"));
    QCOMPARE(ana, 1); // the other program signs in as the first account
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Reunião"), .due = at(0, 14, 30)});

    // The other program checks first and reminds.
    QProcess other;
    other.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-test-mainclient"),
                {f.db.path(), QStringLiteral("--lembrete"), at(0, 14, 29, 30).toString(Qt::ISODate),
                 at(0, 14, 30, 30).toString(Qt::ISODate)});
    QVERIFY(other.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(other.readAllStandardOutput()).trimmed(), QStringLiteral("verificado"));
    QCOMPARE(callsHeaded(recorder.calls(), QStringLiteral("Vence agora")).size(), 1);

    // This one, over the same minute: not again.
    f.signIn(QStringLiteral("ana"));
    f.passTime(at(0, 14, 30, 30));
    QTest::qWait(500);
    QCOMPARE(callsHeaded(recorder.calls(), QStringLiteral("Vence agora")).size(), 1);
    QCOMPARE(callsHeaded(recorder.calls(), QStringLiteral("1 vence hoje")).size(), 2); // each sign-in's summary
}

// A check that fails says so on one line of the status bar, whatever the
// length of the engine's message: the window once grew wider than the screen
// and left its maximized state. The message goes once a check works again.
void TestReminders::aFailedCheckIsOneLineUntilAChecksWorks()
{
    ClockedWindow f;
    QVERIFY(f.showWindow());
    const int ana = f.addPerson(QStringLiteral("ana"));
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Reunião"), .due = at(0, 14, 30)});
    f.signIn(QStringLiteral("ana"));
    f.window.lblAviso->clear();
    f.window.showMaximized();
    QTRY_VERIFY(f.window.isMaximized());
    const int widthBefore = f.window.minimumSizeHint().width();
    const int barHeight = f.window.statusBar()->sizeHint().height();
    f.db.exec(QStringLiteral("DROP TRIGGER TG_CADERNO_CONTA")); // it reads the column renamed below

    f.db.exec(QStringLiteral("ALTER TABLE CADERNO ALTER COLUMN NAME TO NOME_ESCONDIDO"));
    f.passTime(at(0, 14, 30, 30));
    const QString said = f.window.lblAviso->text();
    QVERIFY2(said.startsWith(QStringLiteral("Os lembretes não puderam ser verificados: ")), qPrintable(said));
    // The engine's message is long and spans lines; the window does not grow for it.
    QVERIFY2(f.window.lblAviso->fontMetrics().horizontalAdvance(said.simplified()) > 400, qPrintable(said));
    QCOMPARE(f.window.minimumSizeHint().width(), widthBefore);
    QCOMPARE(f.window.statusBar()->sizeHint().height(), barHeight); // one line
    QCOMPARE(f.window.lblAviso->minimumSizeHint().height(), f.window.lblAviso->fontMetrics().height());
    QCOMPARE(f.window.lblAviso->toolTip(), said);
    QTest::qWait(200);
    QVERIFY(f.window.isMaximized());

    f.db.exec(QStringLiteral("ALTER TABLE CADERNO ALTER COLUMN NOME_ESCONDIDO TO NAME"));
    f.passTime(at(0, 14, 31, 30));
    QCOMPARE(f.window.lblAviso->text(), QString());
    // A message of a command said meanwhile stays.
    f.db.exec(QStringLiteral("ALTER TABLE CADERNO ALTER COLUMN NAME TO NOME_ESCONDIDO"));
    f.passTime(at(0, 14, 32, 30));
    f.window.lblAviso->setMessage(QStringLiteral("A tarefa foi para a lixeira."));
    f.db.exec(QStringLiteral("ALTER TABLE CADERNO ALTER COLUMN NOME_ESCONDIDO TO NAME"));
    f.passTime(at(0, 14, 33, 30));
    QCOMPARE(f.window.lblAviso->text(), QStringLiteral("A tarefa foi para a lixeira."));
}

void TestReminders::withoutANotificationServiceNothingFails()
{
    ClockedWindow f;
    QVERIFY(f.showWindow());
    const int ana = f.addPerson(QStringLiteral("ana"));
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Atrasada"), .due = at(-1)});
    f.db.addTask({.userId = ana, .subject = QStringLiteral("Às 14:30"), .due = at(0, 14, 30)});
    f.signIn(QStringLiteral("ana"));
    QTRY_VERIFY(f.window.lblAviso->text().startsWith(
        QStringLiteral("As notificações da área de trabalho não estão disponíveis")));
    f.window.lblAviso->clear();
    f.passTime(at(0, 14, 30, 0));
    QTest::qWait(500);
    QCOMPARE(f.window.lblAviso->text(), QString()); // said once
    QCOMPARE(f.dueOf(QStringLiteral("Às 14:30")), Due::Overdue);
    QCOMPARE(f.window.lblVencimentos->accessibleName(), QStringLiteral("2 tarefas atrasadas"));
}

ORBILANE_GUI_TEST_MAIN(TestReminders)
#include "tst_reminders.moc"
