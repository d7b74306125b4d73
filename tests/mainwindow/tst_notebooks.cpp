// The notebook pane: its query, counts, adding, renaming, deleting, the popup rule and the drawing.
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/guitestmain.h"

#include "mainwindow/notebookdelegate.h"
#include "mainwindow/notebookmodel.h"
#include "mainwindow/uNovoCaderno.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>

namespace {

// Queues an answer for the next notebook name dialog, matched by its object name. The handler gets
// the dialog, copies its title into caption when one is given, replaces the name field's text and
// returns Accepted or Rejected as the dialog's result. caption is captured as a pointer, so the
// caller's string must outlive the dialog's run.
void answerName(const QString &name, bool ok, QString *caption = nullptr)
{
    DialogRunner::queue(QStringLiteral("frmNovoCaderno"), [=](QDialog *d) {
        auto *dialog = static_cast<TfrmNovoCaderno *>(d);
        if (caption)
            *caption = dialog->windowTitle();
        // Clearing first keeps the notebook's current name out of the answer, since insert() adds
        // text at the cursor.
        dialog->edtNome->clear();
        dialog->edtNome->insert(name); // as typing does
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    });
}

} // namespace

class TestNotebooks : public QObject
{
    Q_OBJECT
private slots:
    void todosCountsOpenTasksOfEveryNotebook();
    void hiddenNotebookIsNotListedButItsTasksAre();
    void focusNarrowsTheTaskList();
    void addNotebook();
    void cancelledAddLeavesNothingButUsesTheGenerator();
    void renameNotebook();
    void deleteNotebookWithItsTasks_data();
    void deleteNotebookWithItsTasks();
    void answeringNoDeletesNothing();
    void popupNeverOpensOnTodos();
    void refreshKeepsTheFocusedNotebook();
    void failedGeneratorLeavesNoPhantomNotebook();
    void notebookDeletedElsewhereLeavesThePaneAfterTheMessage();
    void badgeShape_data();
    void badgeShape();
    void manyNotebooksKeepBadgesWholeAndNeverScrollSideways();
};

void TestNotebooks::todosCountsOpenTasksOfEveryNotebook()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    const qint64 home = f.db.addNotebook(user, QStringLiteral("Casa"));
    const qint64 work = f.db.addNotebook(user, QStringLiteral("Trabalho"));
    // Five tasks go into "Casa", one for each status from 0 to 4. The counts below expect three of
    // them to be counted as open.
    for (int status = 0; status <= 4; ++status)
        f.db.addTask({.userId = user, .notebookId = home, .status = status});
    f.db.addTask({.userId = user, .notebookId = 0});
    f.db.addTask({.userId = user + 1, .notebookId = 0}); // someone else's
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();

    QCOMPARE(f.listedNotebooks(), (QStringList{"Todos", "Casa", "Trabalho"}));
    auto qtd = [&](int row) { return f.window.FDQryCadernos->value(row, QStringLiteral("QTD")); };
    // 4 is the three open tasks of "Casa" plus Ana's loose task.
    QCOMPARE(qtd(0).toInt(), 4);
    QCOMPARE(qtd(1).toInt(), 3);
    QCOMPARE(qtd(2).toInt(), 0);
    QCOMPARE(f.window.FDQryCadernos->value(0, QStringLiteral("IMAGEINDEX")).toInt(), 14);
    QCOMPARE(f.window.FDQryCadernos->value(0, QStringLiteral("ID")).toLongLong(), 0);
    QCOMPARE(f.window.FDQryCadernos->value(2, QStringLiteral("ID")).toLongLong(), work);
    QCOMPARE(f.window.gdCadernos->currentIndex().row(), 0);
}

void TestNotebooks::hiddenNotebookIsNotListedButItsTasksAre()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    const qint64 hidden = f.db.addNotebook(user, QStringLiteral("Oculto"));
    // The notebook is hidden through its VISIVEL flag, set directly in the table.
    f.db.exec(QStringLiteral("UPDATE CADERNO SET VISIVEL = 0 WHERE ID = %1").arg(hidden));
    f.db.addTask({.userId = user, .subject = QStringLiteral("guardada"), .notebookId = hidden});
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    QCOMPARE(f.listedNotebooks(), QStringList{"Todos"});
    QCOMPARE(f.listedSubjects(), QStringList{"guardada"});
}

void TestNotebooks::focusNarrowsTheTaskList()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    const qint64 home = f.db.addNotebook(user, QStringLiteral("Casa"));
    f.db.addTask({.userId = user, .subject = QStringLiteral("lavar"), .notebookId = home});
    f.db.addTask({.userId = user, .subject = QStringLiteral("avulsa")});
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    QCOMPARE(f.listedSubjects(), (QStringList{"lavar", "avulsa"}));
    // The task list follows the view's current index, so this narrows it to the notebook in row 1.
    f.window.gdCadernos->setCurrentIndex(f.window.notebookModel->index(1, 0)); // as a click does
    QCOMPARE(f.listedSubjects(), QStringList{"lavar"});
    QCOMPARE(f.window.lblItens->text(), QStringLiteral("Itens: 1"));
    f.window.gdCadernos->setCurrentIndex(f.window.notebookModel->index(0, 0));
    QCOMPARE(f.listedSubjects().size(), 2);
}

void TestNotebooks::addNotebook()
{
    MainWindowFixture f;
    const int user = f.signInNewUser();
    QString caption;
    // The name has a non-ASCII letter, which must come back from the database unchanged.
    answerName(QStringLiteral("Férias 2027"), true, &caption);
    f.window.btAddCadernosClick();
    QCOMPARE(caption, QStringLiteral("Adicionar Caderno"));
    QCOMPARE(f.listedNotebooks(), (QStringList{"Todos", "Férias 2027"}));
    // The new notebook becomes the focused row.
    QCOMPARE(f.window.FDQryCadernos->currentRow(), 1);
    QCOMPARE(f.window.FDQryCadernos->value(QStringLiteral("QTD")).toInt(), 0); // read back from the database
    FbQuery q(f.db.connection());
    q.setSql(QStringLiteral("SELECT ID, USUARIO_ID, PARENTID, BOXNUMBER, BOXKIND, NAME, VISIVEL, IMAGEINDEX FROM CADERNO"));
    q.open();
    // ID 1 is the generator's first value. The three empty values are NULLs the add leaves unset,
    // and VISIVEL is 1, so the notebook is listed.
    QCOMPARE(q.rows(), (QList<Row>{{qint64(1), qint64(user), {}, {}, {}, QStringLiteral("Férias 2027"), 1, 15}}));
    // The task list matches the new, focused notebook.
    QVERIFY(f.window.FDQryTarefas->selectSqlText().contains(QStringLiteral("A.CADERNO_ID = :CADERNO_ID")));
}

void TestNotebooks::cancelledAddLeavesNothingButUsesTheGenerator()
{
    MainWindowFixture f;
    f.signInNewUser();
    answerName(QStringLiteral("Não quero"), false);
    f.window.btAddCadernosClick();
    QCOMPARE(f.listedNotebooks(), QStringList{"Todos"});
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM CADERNO")).toInt(), 0);
    // gen_id with an increment of 0 reads the generator without moving it. A value of 1 means an
    // ID was drawn before the dialog was answered, and the cancel does not give it back.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT gen_id(GEN_ID_CADERNO, 0) FROM RDB$DATABASE")).toLongLong(), 1);
    // With no notebook focused, the task query carries no notebook parameter.
    QVERIFY(!f.window.FDQryTarefas->selectSqlText().contains(QStringLiteral(":CADERNO_ID")));
}

void TestNotebooks::renameNotebook()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    f.db.addNotebook(user, QStringLiteral("Velho"));
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    f.window.FDQryCadernos->setCurrentRow(1);

    QString caption;
    answerName(QStringLiteral("Descartado"), false, &caption);
    f.window.Editar1Click();
    QCOMPARE(caption, QStringLiteral("Editar Caderno"));
    // A rejected edit leaves the name as it was.
    QCOMPARE(f.listedNotebooks(), (QStringList{"Todos", "Velho"}));

    answerName(QStringLiteral(""), true); // no check on the name
    f.window.Editar1Click();
    // The empty name is stored as given. A NULL would also read back as an empty QString here.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT NAME FROM CADERNO")).toString(), QString());
    answerName(QStringLiteral("Novo nome"), true);
    f.window.Editar1Click();
    QCOMPARE(f.listedNotebooks(), (QStringList{"Todos", "Novo nome"}));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT NAME FROM CADERNO")).toString(), QStringLiteral("Novo nome"));
}

void TestNotebooks::deleteNotebookWithItsTasks_data()
{
    // Each row runs the same delete: once with the LIXEIRA table present, and once after it has
    // been dropped.
    QTest::addColumn<bool>("withTrash");
    QTest::newRow("with the trash") << true;
    QTest::newRow("without the trash") << false;
}

void TestNotebooks::deleteNotebookWithItsTasks()
{
    QFETCH(bool, withTrash);
    MainWindowFixture f;
    if (!withTrash)
        f.db.exec(QStringLiteral("DROP TABLE LIXEIRA"));
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    const qint64 a = f.db.addNotebook(user, QStringLiteral("A"));
    const qint64 b = f.db.addNotebook(user, QStringLiteral("B"));
    // Notebook A gets three tasks of different statuses, and all three go with it.
    for (int status : {0, 3, 4})
        f.db.addTask({.userId = user, .notebookId = a, .status = status});
    f.db.addTask({.userId = user, .subject = QStringLiteral("de B"), .notebookId = b});
    f.db.addTask({.userId = user, .subject = QStringLiteral("solta")});
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    // Row 1 is notebook A, the first one deleted.
    f.window.FDQryCadernos->setCurrentRow(1);

    // Queued before the call, so the confirmation is answered Yes.
    MessageBox::setNextAnswer(MessageBox::Yes);
    f.window.Excluir1Click();
    const auto shown = MessageBox::shownBoxes();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().caption, QStringLiteral("Exclusão"));
    QCOMPARE(shown.first().text, QStringLiteral("Confirma a exclusão deste Caderno? Todas as tarefas relacionadas serão excluídas."));
    QCOMPARE(shown.first().icon, MessageBox::Question);
    QCOMPARE(f.listedNotebooks(), (QStringList{"Todos", "B"}));
    QCOMPARE(f.window.FDQryCadernos->currentRow(), 1); // the next row took the focus
    QCOMPARE(f.listedSubjects(), QStringList{"de B"});
    // With the trash its three tasks are there, to come back; without it they are gone.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE USUARIO_ID IS NOT NULL")).toInt(), 2);
    // With the trash, the total of 5 is A's three tasks kept beside the two still in use. The
    // count just above shows those three no longer carry a user.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS")).toInt(), withTrash ? 5 : 2);
    // The button shows how many tasks the trash holds, and only its bare label when there is no
    // trash table.
    QCOMPARE(f.window.btLixeira->text(), withTrash ? QStringLiteral("Lixeira (3)") : QStringLiteral("Lixeira"));
    QCOMPARE(f.window.FDQryCadernos->value(0, QStringLiteral("QTD")).toInt(), 2); // "Todos" counts again

    // Deleting the last row moves the focus to the one before it.
    MessageBox::setNextAnswer(MessageBox::Yes);
    f.window.Excluir1Click();
    QCOMPARE(f.listedNotebooks(), QStringList{"Todos"});
    QCOMPARE(f.window.FDQryCadernos->currentRow(), 0);
    QCOMPARE(f.listedSubjects(), QStringList{"solta"});
}

void TestNotebooks::answeringNoDeletesNothing()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    const qint64 a = f.db.addNotebook(user, QStringLiteral("A"));
    f.db.addTask({.userId = user, .notebookId = a});
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    f.window.FDQryCadernos->setCurrentRow(1);
    MessageBox::setNextAnswer(MessageBox::No);
    f.window.Excluir1Click();
    QCOMPARE(f.listedNotebooks(), (QStringList{"Todos", "A"}));
    // The notebook and its task are both still there.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS")).toInt(), 1);
}

void TestNotebooks::popupNeverOpensOnTodos()
{
    MainWindowFixture f;
    // With nothing listed there is no row to act on, so the popup is refused.
    QVERIFY(!f.window.pmCadernosPopup()); // empty pane before sign-in
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    f.db.addNotebook(user, QStringLiteral("A"));
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    QVERIFY(!f.window.pmCadernosPopup());
    f.window.Excluir1Click(); // even when reached another way, "Todos" is never deleted
    f.window.Editar1Click();
    QVERIFY(MessageBox::shownBoxes().isEmpty());
    QCOMPARE(f.listedNotebooks(), (QStringList{"Todos", "A"}));
    f.window.FDQryCadernos->setCurrentRow(1);
    // On a real notebook the menu opens, with Excluir first and Editar second.
    QVERIFY(f.window.pmCadernosPopup());
    QCOMPARE(f.window.pmCadernos->actions().at(0)->text(), QStringLiteral("Excluir"));
    QCOMPARE(f.window.pmCadernos->actions().at(1)->text(), QStringLiteral("Editar"));
}

void TestNotebooks::refreshKeepsTheFocusedNotebook()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    const qint64 a = f.db.addNotebook(user, QStringLiteral("A"));
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    f.window.FDQryCadernos->setCurrentRow(1);
    // Added directly in the database after sign-in, so only a refresh can count it.
    f.db.addTask({.userId = user, .subject = QStringLiteral("nova"), .notebookId = a});
    f.window.RefreshCadernos();
    // The refresh reads the pane again but keeps the focus on the same notebook, which now counts
    // one open task and lists it.
    QCOMPARE(f.window.FDQryCadernos->currentRow(), 1);
    QCOMPARE(f.window.FDQryCadernos->value(QStringLiteral("QTD")).toInt(), 1);
    QCOMPARE(f.listedSubjects(), QStringList{"nova"});
}

void TestNotebooks::failedGeneratorLeavesNoPhantomNotebook()
{
    MainWindowFixture f;
    f.signInNewUser();
    // Without the sequence, drawing a new notebook ID fails.
    f.db.exec(QStringLiteral("DROP SEQUENCE GEN_ID_CADERNO"));
    QVERIFY(f.showWindow());
    QTest::mouseClick(f.window.btAddCadernos, Qt::LeftButton); // through the program's error handler
    QCOMPARE(MessageBox::shownBoxes().size(), 1);
    QCOMPARE(f.listedNotebooks(), QStringList{"Todos"});
    QCOMPARE(f.window.FDQryCadernos->state(), DataSet::State::Browse);
    QCOMPARE(f.window.FDQryCadernos->currentRow(), 0);

    // The next add, once the generator is back, stores a real notebook.
    f.db.exec(QStringLiteral("CREATE SEQUENCE GEN_ID_CADERNO"));
    // The recreated sequence starts again from zero, so its first value, and the stored ID, is 1.
    answerName(QStringLiteral("Casa"), true);
    f.window.btAddCadernosClick();
    QCOMPARE(f.listedNotebooks(), (QStringList{"Todos", "Casa"}));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT ID FROM CADERNO")).toLongLong(), 1);
}

void TestNotebooks::notebookDeletedElsewhereLeavesThePaneAfterTheMessage()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    f.db.addNotebook(user, QStringLiteral("Casa"));
    const qint64 gone = f.db.addNotebook(user, QStringLiteral("Some"));
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    // Row 2 is "Some", the notebook that is about to vanish.
    f.window.FDQryCadernos->setCurrentRow(2);

    // Another copy of the program deletes the notebook.
    FbConnection other;
    // A second connection to the same database file deletes the row while the window's pane still
    // lists it.
    other.settings().database = f.db.path();
    FbQuery del(other);
    del.setSql(QStringLiteral("DELETE FROM CADERNO WHERE ID = %1").arg(gone));
    del.execSql();

    answerName(QStringLiteral("Renomeado"), true);
    // The rename runs on a row that no longer exists in the table.
    f.window.Editar1Click();
    const auto shown = MessageBox::shownBoxes();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(QStringLiteral("não foi encontrado")), qPrintable(shown.first().text));
    // After the message the pane is read again without "Some", the dataset is out of edit, and the
    // view's focus agrees with the dataset's row.
    QCOMPARE(f.listedNotebooks(), (QStringList{"Todos", "Casa"}));
    QCOMPARE(f.window.FDQryCadernos->state(), DataSet::State::Browse);
    QCOMPARE(f.window.gdCadernos->currentIndex().row(), f.window.FDQryCadernos->currentRow());
}

void TestNotebooks::badgeShape_data()
{
    QTest::addColumn<QVariant>("count");
    QTest::addColumn<bool>("badge");
    QTest::addColumn<bool>("square");
    // A null count and zero draw no badge. One digit gives a square badge, and two or more digits
    // give a wider one.
    QTest::newRow("null") << QVariant() << false << false;
    QTest::newRow("zero") << QVariant(0) << false << false;
    QTest::newRow("one") << QVariant(1) << true << true;
    QTest::newRow("seven") << QVariant(7) << true << true;
    QTest::newRow("nine") << QVariant(9) << true << true;
    QTest::newRow("ten") << QVariant(10) << true << false;
    QTest::newRow("1234") << QVariant(1234) << true << false;
}

void TestNotebooks::badgeShape()
{
    QFETCH(QVariant, count);
    QFETCH(bool, badge);
    QFETCH(bool, square);
    // A fixed font and cell keep the expected geometry independent of the system font.
    const QFont font(QStringLiteral("Noto Sans"), 9);
    const QRect cell(0, 10, 201, 24);
    const QRect r = NotebookDelegate::badgeRect(cell, font, count);
    // A null rectangle means no badge is drawn.
    QCOMPARE(!r.isNull(), badge);
    if (!badge)
        return;
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics m(bold);
    // The height is the bold font's line height plus 4.
    QCOMPARE(r.height(), m.height() + 4);
    QCOMPARE(r.width() == r.height(), square);
    if (!square)
        QCOMPARE(r.width(), m.horizontalAdvance(QString::number(count.toInt())) + 12);
    // QRect::right() is one less than left plus width. The badge's outer edge therefore ends 2
    // pixels inside the cell: here the cell's right() is 200 and the badge's must be 198.
    QCOMPARE(r.right() + 1, cell.right() + 1 - 2);
    // The badge is centred vertically with integer division: a badge 18 high gives a top of 10 +
    // (24 - 18) / 2 = 13.
    QCOMPARE(r.top(), cell.top() + (cell.height() - r.height()) / 2);
}

void TestNotebooks::manyNotebooksKeepBadgesWholeAndNeverScrollSideways()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    // Inserts count tasks with STATUS 0 in one statement. The cross join of RDB$TYPES with itself
    // supplies enough rows, ROWS cuts them down to count, and each row draws a fresh generator ID.
    const auto addOpenTasks = [&](int count, qint64 notebook) {
        f.db.exec(QStringLiteral("INSERT INTO TAREFAS (ID, USUARIO_ID, ASSUNTO, CADERNO_ID, DATA_CADASTRO, STATUS, "
                                 "PRIORIDADE, ANDAMENTO) SELECT gen_id(GEN_ID_TAREFAS, 1), %1, 'Tarefa', %2, "
                                 "CURRENT_TIMESTAMP, 0, 0, 0 FROM RDB$TYPES A CROSS JOIN RDB$TYPES B ROWS %3")
                      .arg(user)
                      .arg(notebook)
                      .arg(count));
    };
    constexpr int notebooks = 50;
    constexpr int perNotebook = 17;
    for (int i = 1; i <= notebooks; ++i) {
        // Every fifth name is far wider than the pane.
        const QString name = i % 5 == 0
            ? QStringLiteral("Caderno %1 de nome longo que nunca cabe no painel").arg(i)
            : QStringLiteral("Caderno %1").arg(i);
        addOpenTasks(perNotebook, f.db.addNotebook(user, name));
    }
    addOpenTasks(6000 - notebooks * perNotebook, 0);
    // ORDEM = ID gives every task its own order value.
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET ORDEM = ID"));
    QVERIFY(f.showWindow());
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    QCOMPARE(f.window.FDQryCadernos->rowCount(), notebooks + 1);
    QCOMPARE(f.window.FDQryCadernos->value(0, QStringLiteral("QTD")).toInt(), 6000);

    QListView *view = f.window.gdCadernos;
    auto *splitter = f.window.findChild<QSplitter *>(QStringLiteral("splitterCadernos"));
    QVERIFY(splitter);
    const QFont font = view->font();
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    // The pane at its usual width and dragged to its narrowest.
    for (const int paneWidth : {201, 120}) {
        // The splitter sets the pane's width the way dragging its handle would.
        splitter->setSizes({paneWidth, splitter->width() - paneWidth});
        // The list lays its rows out from the event loop.
        QTRY_VERIFY(view->verticalScrollBar()->isVisible());
        QTRY_VERIFY(view->visualRect(view->model()->index(0, 0)).width() > 0);
        const QString at = QStringLiteral(" at pane width %1").arg(paneWidth);
        QVERIFY2(!view->horizontalScrollBar()->isVisible(), qPrintable(at));
        QVERIFY2(view->horizontalScrollBar()->maximum() == 0, qPrintable(at));

        const QRect viewport = view->viewport()->rect();
        // The rows visible at the top of the list are checked, and again those at the bottom.
        for (const int scrolledTo : {0, view->model()->rowCount() - 1}) {
            view->scrollTo(view->model()->index(scrolledTo, 0));
            int seen = 0;
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                const QModelIndex index = view->model()->index(row, 0);
                const QRect cell = view->visualRect(index);
                // Only rows at least partly inside the viewport are checked.
                if (!cell.intersects(viewport))
                    continue;
                ++seen;
                const QVariant count = index.data(NotebookModel::QtdRole);
                const QRect badge = NotebookDelegate::badgeRect(cell, font, count);
                const QString where = QStringLiteral("row %1").arg(row) + at;
                QVERIFY2(!badge.isNull(), qPrintable(where));
                // Each visible cell and its badge lie inside the viewport, with the badge 2 pixels
                // from its right edge, at both pane widths.
                QVERIFY2(cell.left() >= viewport.left() && cell.right() <= viewport.right(), qPrintable(where));
                QVERIFY2(badge.left() >= viewport.left() && badge.right() <= viewport.right(), qPrintable(where));
                QVERIFY2(badge.right() + 1 == viewport.right() + 1 - 2, qPrintable(where));
                // The count's digits, in bold, fit whole inside the badge's width.
                QVERIFY2(boldMetrics.horizontalAdvance(QString::number(count.toInt())) <= badge.width(),
                         qPrintable(where));
            }
            // More than three rows are checked at each position, so the loop cannot pass on an
            // empty view.
            QVERIFY2(seen > 3, qPrintable(at));
        }
    }
}

ORBILANE_GUI_TEST_MAIN(TestNotebooks)
#include "tst_notebooks.moc"
