// After every command, the window shows what reading everything again would
// show (rows, order, each row's values, the count, the badges, the focused
// task and its description), also when another program changed tasks in
// between: the list is long enough to be read a page at a time, and its
// rows, keys and badges are checked in the background.
#include "mainwindow/taskgridview.h"
#include "mainwindow/taskmodel.h"
#include "mainwindow/uMain.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/searchbox.h"
#include "platform/ui/zoomtextview.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/guitestmain.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QTextDocument>

#include <memory>

class TestListRefresh : public QObject
{
    Q_OBJECT
private slots:
    void windowEqualsEverythingReadAgain_data();
    void windowEqualsEverythingReadAgain();
    void longListComesFirstPageThenWhole();
};

namespace {

constexpr int kTasks = 450; // more than the first page of a long list

// Everything the window shows of the list and the badges.
struct Shown
{
    QList<QStringList> rows; // ID, subject, state, progress, notebook of each listed task
    QString count;
    QStringList badges; // name=count of each notebook row
    bool operator==(const Shown &o) const { return rows == o.rows && count == o.count && badges == o.badges; }
};

QStringList rowOf(const QVariant &id, const QVariant &subject, const QVariant &status, const QVariant &progress,
                  const QVariant &notebook)
{
    return {id.toString(), subject.toString(), status.toString(), progress.toString(), notebook.toString()};
}

Shown shownBy(TfrmMain &w)
{
    Shown s;
    DataSet &list = *w.FDQryTarefas;
    for (int r = 0; r < list.rowCount(); ++r)
        s.rows << rowOf(list.value(r, QStringLiteral("ID")), list.value(r, QStringLiteral("ASSUNTO")),
                        list.value(r, QStringLiteral("STATUS")), list.value(r, QStringLiteral("ANDAMENTO")),
                        list.value(r, QStringLiteral("CADERNO_ID")));
    s.count = w.lblItens->text();
    for (int r = 0; r < w.FDQryCadernos->rowCount(); ++r)
        s.badges << w.FDQryCadernos->value(r, QStringLiteral("NAME")).toString() + u'=' +
                        QString::number(w.FDQryCadernos->value(r, QStringLiteral("QTD")).toLongLong());
    return s;
}

// The same read with the list's own statement and the notebook pane's
// counting as each notebook's computed column and the "Todos" total give it.
Shown readAgain(TestDatabase &db, TfrmMain &w, int user)
{
    Shown s;
    FbQuery list(db.connection());
    list.setSql(w.FDQryTarefas->selectSqlText());
    list.setParam(QStringLiteral("ID"), user);
    if (list.sqlText().contains(QStringLiteral(":CADERNO_ID")))
        list.setParam(QStringLiteral("CADERNO_ID"), w.focusedNotebookId());
    list.open();
    for (const Row &r : list.rows())
        s.rows << rowOf(r.at(0), r.at(2), r.at(9), r.at(11), r.at(3));
    s.count = QStringLiteral("Itens: %1").arg(list.rows().size());
    FbQuery badges(db.connection());
    badges.setSql(QStringLiteral(
        "SELECT NAME, QTD FROM (SELECT 0 ID, 'Todos' NAME, (SELECT COUNT(*) FROM TAREFAS WHERE USUARIO_ID = :U "
        "AND STATUS NOT IN (3, 4)) QTD FROM RDB$DATABASE UNION ALL SELECT ID, NAME, QTD FROM CADERNO "
        "WHERE USUARIO_ID = :U AND VISIVEL = 1) ORDER BY ID"));
    badges.setParam(QStringLiteral("U"), user);
    badges.open();
    for (const Row &r : badges.rows())
        s.badges << r.at(0).toString() + u'=' + QString::number(r.at(1).toLongLong());
    return s;
}

// The rows one side lists and the other does not, for the failure message.
QString difference(const Shown &a, const Shown &b)
{
    QStringList only;
    for (const QStringList &r : a.rows)
        if (!b.rows.contains(r))
            only << QStringLiteral("+") + r.join(u'|');
    for (const QStringList &r : b.rows)
        if (!a.rows.contains(r))
            only << QStringLiteral("-") + r.join(u'|');
    return only.mid(0, 6).join(u' ');
}

QString describe(const Shown &s)
{
    QStringList firstRows;
    for (int i = 0; i < s.rows.size() && i < 3; ++i)
        firstRows << s.rows.at(i).join(u'|');
    return s.count + u' ' + s.badges.join(u',') + u' ' + firstRows.join(u';');
}

// "texto ID" as the description of each task without one, so that the pane tells the tasks apart.
void describeEveryTask(TestDatabase &db)
{
    FbQuery ids(db.connection());
    ids.setSql(QStringLiteral("SELECT ID FROM TAREFAS WHERE DESCRICAO IS NULL"));
    ids.open();
    for (const Row &r : ids.rows()) {
        FbQuery q(db.connection());
        q.setSql(QStringLiteral("UPDATE TAREFAS SET DESCRICAO = :D WHERE ID = :ID"));
        q.setParam(QStringLiteral("D"), TestDatabase::compressed("{\\rtf1\\ansi texto " + r.at(0).toByteArray() + "}"));
        q.setParam(QStringLiteral("ID"), r.at(0));
        q.execSql();
    }
}

// Another program at work on the same tasks: a subject far down changed, a
// task completed, one deleted and one added.
void anotherProgramChanges(TestDatabase &db, int user, qint64 notebook, int round)
{
    FbConnection other;
    other.settings() = db.settings();
    other.open();
    auto run = [&](const QString &sql) {
        FbQuery q(other);
        q.setSql(sql);
        q.execSql();
    };
    run(QStringLiteral("UPDATE TAREFAS SET ASSUNTO = 'mudada %1' WHERE ID = (SELECT MAX(ID) - 10 FROM TAREFAS "
                       "WHERE USUARIO_ID = %2)").arg(round).arg(user));
    run(QStringLiteral("UPDATE TAREFAS SET STATUS = 3 WHERE ID = (SELECT MIN(ID) + 5 + %1 FROM TAREFAS "
                       "WHERE USUARIO_ID = %2)").arg(round).arg(user));
    run(QStringLiteral("DELETE FROM TAREFAS WHERE ID = (SELECT MAX(ID) - 100 - %1 FROM TAREFAS "
                       "WHERE USUARIO_ID = %2)").arg(round).arg(user));
    run(QStringLiteral("INSERT INTO TAREFAS (ID, USUARIO_ID, ASSUNTO, CADERNO_ID, STATUS, ANDAMENTO, ORDEM) "
                       "VALUES (GEN_ID(GEN_ID_TAREFAS, 1), %1, 'nova %2', %3, 0, 0, GEN_ID(GEN_ID_TAREFAS, 0))")
            .arg(user).arg(round).arg(notebook));
    describeEveryTask(db);
}

void drop(TfrmMain &w, int fromRow, int ontoRow)
{
    w.FDQryTarefas->setCurrentRow(fromRow);
    w.tvMain->scrollTo(w.taskModel->index(ontoRow, TaskModel::dbcSubject));
    const QPoint at = w.tvMain->visualRect(w.taskModel->index(ontoRow, TaskModel::dbcSubject)).center();
    const std::unique_ptr<QMimeData> data(w.tvMain->dragData());
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.tvMain->viewport(), &enter);
    QDropEvent dropped(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.tvMain->viewport(), &dropped);
    QCoreApplication::processEvents();
}

} // namespace

void TestListRefresh::windowEqualsEverythingReadAgain_data()
{
    QTest::addColumn<QString>("command");
    for (const char *c : {"Iniciar", "Pausar", "Concluir", "Arquivar", "Excluir", "soltar acima", "soltar abaixo",
                          "salvar no editor", "Concluídas", "pesquisa", "caderno"})
        QTest::newRow(c) << QString::fromUtf8(c);
}

void TestListRefresh::windowEqualsEverythingReadAgain()
{
    QFETCH(QString, command);
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    const qint64 home = f.db.addNotebook(user, QStringLiteral("Casa"));
    const qint64 work = f.db.addNotebook(user, QStringLiteral("Trabalho"));
    f.db.exec(QStringLiteral("INSERT INTO TAREFAS (ID, USUARIO_ID, ASSUNTO, CADERNO_ID, STATUS, ANDAMENTO, ORDEM, "
                             "DESCRICAO) WITH RECURSIVE N AS (SELECT 0 I FROM RDB$DATABASE UNION ALL SELECT I + 1 "
                             "FROM N WHERE I < %1 - 1) SELECT GEN_ID(GEN_ID_TAREFAS, 1), %2, 'tarefa ' || I, "
                             "IIF(MOD(I, 2) = 0, %3, %4), MOD(I, 3), MOD(I, 100), GEN_ID(GEN_ID_TAREFAS, 0), NULL "
                             "FROM N")
                  .arg(kTasks).arg(user).arg(home).arg(work));
    describeEveryTask(f.db);
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    TfrmMain &w = f.window;
    for (QAction *toggle : {w.btAndamento, w.btConcluido})
        if (!toggle->isChecked())
            toggle->trigger();
    w.waitForBackgroundChecks();
    QCOMPARE(shownBy(w), readAgain(f.db, w, user));

    for (int round = 0; round < 2; ++round) {
        anotherProgramChanges(f.db, user, home, round);
        const int middle = w.FDQryTarefas->rowCount() / 2 + round * 7; // a task no command touched yet
        w.FDQryTarefas->setCurrentRow(middle);
        const qint64 focused = w.FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
        const QStringList badgesBefore = shownBy(w).badges;
        MessageBox::setNextAnswer(MessageBox::Yes);
        if (command == "Iniciar")
            w.btIniciar->trigger();
        else if (command == "Pausar")
            w.btPausar->trigger();
        else if (command == "Concluir")
            w.btConcluir->trigger();
        else if (command == "Arquivar")
            w.btArquivar->trigger();
        else if (command == "Excluir")
            w.btExcluir->trigger();
        else if (command == "soltar acima")
            drop(w, middle, 3);
        else if (command == "soltar abaixo")
            drop(w, 2, middle + 50);
        else if (command == "salvar no editor") {
            f.db.exec(QStringLiteral("UPDATE TAREFAS SET ASSUNTO = 'salva', STATUS = 3, CADERNO_ID = %1 WHERE ID = %2")
                          .arg(work).arg(focused));
            w.RefreshAfterSave(focused);
        } else if (command == "Concluídas")
            w.btConcluido->trigger();
        else if (command == "pesquisa") {
            w.edtPesquisa->setText(round == 0 ? QStringLiteral("tarefa 1") : QString());
            w.edtPesquisaPropertiesButtonClick();
        } else if (command == "caderno")
            w.FDQryCadernos->setCurrentRow(round == 0 ? 2 : 0);
        w.waitForBackgroundChecks();
        const Shown shown = shownBy(w);
        Shown stored = readAgain(f.db, w, user);
        // Only the commands that change a task refresh the notebook pane;
        // a drop, a toggle, a search and a notebook leave the badges as they were.
        if (!QStringList{"Iniciar", "Pausar", "Concluir", "Arquivar", "Excluir", "salvar no editor"}.contains(command))
            stored.badges = badgesBefore;
        QVERIFY2(shown == stored, qPrintable(describe(shown) + QStringLiteral("\n  != ") + describe(stored) +
                                             QStringLiteral("\n  ") + difference(shown, stored)));
        // What is highlighted is what the next command acts on, and the pane shows it.
        QCOMPARE(w.tvMain->currentIndex().row(), w.FDQryTarefas->currentRow());
        if (w.FDQryTarefas->currentRow() >= 0)
            QCOMPARE(w.reTarefa->document()->toPlainText(),
                     QStringLiteral("texto %1").arg(w.FDQryTarefas->value(QStringLiteral("ID")).toLongLong()));
    }
}

void TestListRefresh::longListComesFirstPageThenWhole()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    f.db.exec(QStringLiteral("INSERT INTO TAREFAS (ID, USUARIO_ID, ASSUNTO, STATUS, ORDEM) WITH RECURSIVE N AS "
                             "(SELECT 0 I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < %1 - 1) "
                             "SELECT GEN_ID(GEN_ID_TAREFAS, 1), %2, 'tarefa ' || I, 0, GEN_ID(GEN_ID_TAREFAS, 0) FROM N")
                  .arg(kTasks).arg(user));
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    TfrmMain &w = f.window;
    // At once: the first rows, said to be more; then the whole list.
    QVERIFY(w.FDQryTarefas->rowCount() < kTasks);
    QCOMPARE(w.lblItens->text(), QStringLiteral("Itens: %1+").arg(w.FDQryTarefas->rowCount()));
    QCOMPARE(w.FDQryTarefas->currentRow(), 0);
    w.waitForBackgroundChecks();
    QCOMPARE(w.FDQryTarefas->rowCount(), kTasks);
    QCOMPARE(w.lblItens->text(), QStringLiteral("Itens: %1").arg(kTasks));
    QCOMPARE(w.FDQryTarefas->value(kTasks - 1, QStringLiteral("ASSUNTO")).toString(),
             QStringLiteral("tarefa %1").arg(kTasks - 1));
    QCOMPARE(w.taskModel->rowCount(), kTasks);
    QVERIFY(w.FDQryTarefas->rowsRead() < kTasks); // rows not shown were never read whole
}

ORBILANE_GUI_TEST_MAIN(TestListRefresh)
#include "tst_listrefresh.moc"
