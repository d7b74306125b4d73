// The task grid's presentation and the reading pane.
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/guitestmain.h"

#include "mainwindow/notebookmodel.h"
#include "mainwindow/taskdelegates.h"
#include "mainwindow/taskgridview.h"
#include "mainwindow/taskmodel.h"
#include "platform/ui/zoomslider.h"
#include "platform/ui/zoomtextview.h"
#include "storage/apperror.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QLabel>
#include <QRandomGenerator>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTextBlock>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The tests expect its plain text to read "Comprar pão e café.", with the \b group making "pão"
// bold.
const QByteArray kRtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}}"
                        "\\viewkind4\\uc1\\pard\\f0\\fs18 Comprar \\b p\\'e3o\\b0  e caf\\'e9.\\par}";

} // namespace

class TestGridAndPane : public QObject
{
    Q_OBJECT
private slots:
    void columnsOfTheGrid();
    void cellsShowIconsDatesAndProgress();
    void completedTasksAreStruckThroughInEveryColumn();
    void onlyCutTextGetsAHint();
    void emptyListShowsItsTextAndAnEmptyPane();
    void paneFollowsTheFocusedTask();
    void longDescriptionIsReadAsideAndOnlyTheFocusedOneShown();
    void damagedDescriptionIsReportedAndNotLeftFromAnotherTask();
    void damagedDescriptionKeepsTheWindowConsistent();
    void paneToggleIsStoredAndRestored();
    void paneFlagStoreFailureIsReported();
    void ctrlWheelMovesTheSlider();
    void zoomRatioToSlider_data();
    void zoomRatioToSlider();
};

void TestGridAndPane::columnsOfTheGrid()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    QHeaderView *header = f.window.tvMain->horizontalHeader();
    // Eight visible columns, the first and last with no caption. Columns 0 and 7 have only the
    // tooltips checked below. dbcID and dbcOrdem are hidden.
    const QStringList captions = {"", "Assunto", "Cadastro", "Inicia em", "Andamento", "Previsão", "Conclusão", ""};
    for (int c = 0; c < captions.size(); ++c) {
        QCOMPARE(f.window.taskModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), captions.at(c));
        QVERIFY(!f.window.tvMain->isColumnHidden(c));
    }
    QVERIFY(f.window.tvMain->isColumnHidden(TaskModel::dbcID));
    QVERIFY(f.window.tvMain->isColumnHidden(TaskModel::dbcOrdem));
    // The two icon columns are fixed at 35 pixels, while the subject column stretches to take what
    // is left.
    QCOMPARE(header->sectionSize(TaskModel::dbcPriority), 35);
    QCOMPARE(header->sectionSize(TaskModel::dbcFlagStatus), 35);
    QCOMPARE(header->sectionResizeMode(TaskModel::dbcPriority), QHeaderView::Fixed);
    QCOMPARE(header->sectionResizeMode(TaskModel::dbcSubject), QHeaderView::Stretch);
    // Sorting is off and the headers cannot be clicked, so the row order stays as the model gives
    // it.
    QVERIFY(!f.window.tvMain->isSortingEnabled());
    QVERIFY(!header->sectionsClickable());
    QCOMPARE(f.window.tvMain->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(f.window.tvMain->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(f.window.taskModel->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Importance"));
    QCOMPARE(f.window.taskModel->headerData(7, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Flag Status"));

    // The subject stays readable at every width: the dates give way first,
    // down to what a day needs, and take 150 pixels where there is room.
    const int dates[] = {TaskModel::dbcDateCreated, TaskModel::dbcDateStart, TaskModel::dbcCompleted,
                         TaskModel::dbcDateDue, TaskModel::dbcDateCompleted};
    // Digits make a sample as wide as any date. Its width in the grid's font is the floor every
    // date column must keep.
    const QString widest = QStringLiteral("00/00/0000");
    // 1076 is the width the window opens at. At both widths the subject must keep at least 260
    // pixels.
    for (int width : {1076, 1280}) {
        f.window.resize(width, 617);
        QTRY_COMPARE(f.window.width(), width);
        QVERIFY2(header->sectionSize(TaskModel::dbcSubject) >= 260,
                 qPrintable(QStringLiteral("%1 px wide: subject %2").arg(width).arg(header->sectionSize(TaskModel::dbcSubject))));
        for (int c : dates)
            QVERIFY(header->sectionSize(c) >= f.window.tvMain->fontMetrics().horizontalAdvance(widest));
    }
    f.window.resize(1900, 900);
    // QTRY because the new width reaches the header's sections only once the resize is processed.
    QTRY_COMPARE(header->sectionSize(TaskModel::dbcDateDue), 150);
}

void TestGridAndPane::cellsShowIconsDatesAndProgress()
{
    MainWindowFixture f;
    const int user = f.signInNewUser();
    // Only the creation date is filled in, so the other three date columns must show empty text.
    f.db.addTask({.userId = user, .subject = QStringLiteral("sem datas"), .status = 0, .priority = 0, .progress = 40});
    for (int p = 1; p <= 4; ++p)
        f.db.addTask({.userId = user, .subject = QString::number(p), .status = p, .priority = p % 4,
                      .started = QDateTime(QDate(2026, 3, 4), QTime(8, 5))});
    // Unchecking the filter before filling lets the rows with later statuses be listed too.
    f.window.btAndamento->setChecked(false);
    f.window.FillListViewGroups(user, 0);
    TaskModel *m = f.window.taskModel;
    auto cell = [&](int row, int col, int role = Qt::DisplayRole) { return m->data(m->index(row, col), role); };
    QCOMPARE(cell(0, TaskModel::dbcSubject).toString(), QStringLiteral("sem datas"));
    // Dates show as day/month/year and 24-hour time. For example, 4 March 2026 at 8:05 shows as
    // "04/03/2026 08:05".
    QCOMPARE(cell(0, TaskModel::dbcDateCreated).toString(), QStringLiteral("02/01/2026 09:30"));
    for (int col : {TaskModel::dbcDateStart, TaskModel::dbcDateDue, TaskModel::dbcDateCompleted})
        QCOMPARE(cell(0, col).toString(), QString());
    // Progress is read through ProgressRole, not as display text.
    QCOMPARE(cell(0, TaskModel::dbcCompleted, TaskModel::ProgressRole).toInt(), 40);
    QVERIFY(cell(0, TaskModel::dbcPriority, Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(cell(0, TaskModel::dbcFlagStatus, Qt::DecorationRole).value<QIcon>().isNull());
    for (int row = 1; row <= 4; ++row) {
        QCOMPARE(cell(row, TaskModel::dbcDateStart).toString(), QStringLiteral("04/03/2026 08:05"));
        QVERIFY(!cell(row, TaskModel::dbcFlagStatus, Qt::DecorationRole).value<QIcon>().isNull());
        // The priority icon is null exactly for row 4, whose priority is 4 % 4 = 0.
        QCOMPARE(cell(row, TaskModel::dbcPriority, Qt::DecorationRole).value<QIcon>().isNull(), row == 4);
    }
    // The state icons are those of the commands that lead to each state.
    QCOMPARE(cell(1, TaskModel::dbcFlagStatus, Qt::DecorationRole).value<QIcon>().cacheKey(),
             f.window.btIniciar->icon().cacheKey());
    QCOMPARE(cell(4, TaskModel::dbcFlagStatus, Qt::DecorationRole).value<QIcon>().cacheKey(),
             f.window.btArquivar->icon().cacheKey());
}

void TestGridAndPane::completedTasksAreStruckThroughInEveryColumn()
{
    MainWindowFixture f;
    const int user = f.signInNewUser();
    f.db.addTask({.userId = user, .subject = QStringLiteral("feita"), .status = 3});
    f.db.addTask({.userId = user, .subject = QStringLiteral("arquivada"), .status = 4});
    f.window.btAndamento->setChecked(false);
    f.window.FillListViewGroups(user, 0);
    TaskModel *m = f.window.taskModel;
    // Covers every column before dbcID. Only the row with status 3 is struck through and grey
    // (128, 128, 128). The row with status 4 returns invalid variants for both roles, so the
    // view's defaults apply.
    for (int col = 0; col < TaskModel::dbcID; ++col) {
        const QVariant font = m->data(m->index(0, col), Qt::FontRole);
        QVERIFY(font.value<QFont>().strikeOut());
        QCOMPARE(m->data(m->index(0, col), Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
        QVERIFY(!m->data(m->index(1, col), Qt::FontRole).isValid());
        QVERIFY(!m->data(m->index(1, col), Qt::ForegroundRole).isValid());
    }
}

void TestGridAndPane::onlyCutTextGetsAHint()
{
    MainWindowFixture f;
    const int user = f.signInNewUser();
    f.db.addTask({.userId = user, .subject = QStringLiteral("curta")});
    f.db.addTask({.userId = user, .subject = QStringLiteral("um assunto longo demais para caber na coluna estreita")});
    f.window.FillListViewGroups(user, 0);
    QStyleOptionViewItem option;
    option.font = f.window.tvMain->font();
    // A 120 by 24 cell: the short subject fits and the long one does not. isElided is called
    // directly, without painting.
    option.rect = QRect(0, 0, 120, 24);
    TaskModel *m = f.window.taskModel;
    QVERIFY(!TaskCellDelegate::isElided(option, m->index(0, TaskModel::dbcSubject)));
    QVERIFY(TaskCellDelegate::isElided(option, m->index(1, TaskModel::dbcSubject)));
    // The priority column has no text, so it never counts as cut.
    QVERIFY(!TaskCellDelegate::isElided(option, m->index(1, TaskModel::dbcPriority))); // no text, no hint
}

void TestGridAndPane::emptyListShowsItsTextAndAnEmptyPane()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    f.signInNewUser();
    QCOMPARE(f.window.lblItens->text(), QStringLiteral("Itens: 0"));
    QVERIFY(f.window.reTarefa->document()->isEmpty());
    // The empty text is drawn: the viewport is not blank.
    const QImage image = f.window.tvMain->viewport()->grab().toImage();
    // The background is sampled near the bottom-left corner. The loops then look for any other
    // colour in the top 40 rows and stop at the first one.
    const QRgb background = image.pixel(2, image.height() - 2);
    bool ink = false;
    for (int y = 0; y < 40 && !ink; ++y)
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) != background;
    QVERIFY(ink);
}

void TestGridAndPane::paneFollowsTheFocusedTask()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    f.db.addTask({.userId = user, .subject = QStringLiteral("com texto"), .rtf = kRtf});
    // A description stored as plain text, not RTF, is shown as it is.
    f.db.addTask({.userId = user, .subject = QStringLiteral("texto puro"), .rtf = "apenas texto"});
    f.db.addTask({.userId = user, .subject = QStringLiteral("vazia")});
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    // Called directly so the sign-in runs at once.
    f.window.TimerLoginTimer();

    ZoomTextView *pane = f.window.reTarefa;
    QCOMPARE(pane->document()->toPlainText(), QStringLiteral("Comprar pão e café."));
    QTextCursor bold(pane->document());
    // A cursor's charFormat is that of the character before it. Position 10 follows "ã" at index
    // 9, which lies inside the bold "pão" (indexes 8 to 10).
    bold.setPosition(10);
    QVERIFY(bold.charFormat().fontWeight() >= QFont::Bold);
    f.window.tvMain->setCurrentIndex(f.window.taskModel->index(1, TaskModel::dbcSubject)); // as a click does
    QCOMPARE(pane->document()->toPlainText(), QStringLiteral("apenas texto"));
    f.window.FDQryTarefas->setCurrentRow(2);
    QVERIFY(pane->document()->isEmpty());
}

namespace {

// Overwrites one task's stored description with bytes that cannot be read back. The tests then
// expect an error mentioning "descompactar".
void damageDescription(TestDatabase &db, qint64 task)
{
    FbQuery q(db.connection());
    q.setSql(QStringLiteral("UPDATE TAREFAS SET DESCRICAO = :D WHERE ID = :ID"));
    q.setParam(QStringLiteral("D"), QByteArray("\x78\x9c garbage that is no deflate data", 36));
    q.setParam(QStringLiteral("ID"), task);
    q.execSql();
}

// The one error box shown once the event loop has run, as the person sees it.
QString reportedError()
{
    // Waits up to 5 seconds for a box. It returns an empty string if none appears, if more than
    // one is shown, or if the box is not Critical, so a caller's contains check then fails.
    if (!QTest::qWaitFor([] { return !MessageBox::shownBoxes().isEmpty(); }, 5000))
        return QString();
    const auto shown = MessageBox::shownBoxes();
    return shown.size() == 1 && shown.first().icon == MessageBox::Critical ? shown.first().text : QString();
}

int highlightedRow(QAbstractItemView *view)
{
    // -1 unless exactly one row is selected.
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

} // namespace

void TestGridAndPane::damagedDescriptionIsReportedAndNotLeftFromAnotherTask()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    f.db.addTask({.userId = user, .subject = QStringLiteral("boa"), .rtf = kRtf});
    damageDescription(f.db, f.db.addTask({.userId = user, .subject = QStringLiteral("estragada"), .rtf = kRtf}));
    QVERIFY(f.showWindow());
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    // The first task is sound, so the pane has text before the click.
    QVERIFY(!f.window.reTarefa->document()->isEmpty());

    // A click on the damaged task: it becomes the focused and highlighted
    // row, the pane is emptied, and the error is shown.
    const QRect second = f.window.tvMain->visualRect(f.window.taskModel->index(1, TaskModel::dbcSubject));
    // A real click at the centre of the second row's subject cell, so focus, selection and the
    // description read all go through the view.
    QTest::mouseClick(f.window.tvMain->viewport(), Qt::LeftButton, {}, second.center());
    QVERIFY(f.window.reTarefa->document()->isEmpty());
    QCOMPARE(f.window.FDQryTarefas->currentRow(), 1);
    QCOMPARE(highlightedRow(f.window.tvMain), 1);
    // Read after the checks above: the pane is already empty and the row already current before
    // the error box is looked for.
    const QString error = reportedError();
    QVERIFY2(error.contains(QStringLiteral("descompactar")), qPrintable(error));
}

// The first task of the notebook chosen has a damaged description: the pane,
// the list, its count and both highlights still agree on the new notebook,
// and popup menus still open afterwards.
void TestGridAndPane::damagedDescriptionKeepsTheWindowConsistent()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    const qint64 casa = f.db.addNotebook(user, QStringLiteral("Casa"));
    const qint64 trabalho = f.db.addNotebook(user, QStringLiteral("Trabalho"));
    f.db.addTask({.userId = user, .subject = QStringLiteral("lavar"), .notebookId = casa, .rtf = kRtf});
    damageDescription(f.db, f.db.addTask({.userId = user, .subject = QStringLiteral("relatório"),
                                          .notebookId = trabalho, .rtf = kRtf}));
    f.db.addTask({.userId = user, .subject = QStringLiteral("reunião"), .notebookId = trabalho, .rtf = kRtf});
    QVERIFY(f.showWindow());
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    QListView *pane = f.window.gdCadernos;
    // Row 1 of the notebook list lists only "lavar". Row 2 is the notebook whose first task is the
    // damaged one.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->visualRect(f.window.notebookModel->index(1, 0)).center());
    QCOMPARE(f.listedSubjects(), QStringList{QStringLiteral("lavar")});

    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->visualRect(f.window.notebookModel->index(2, 0)).center());
    QCOMPARE(f.window.FDQryCadernos->currentRow(), 2);
    QCOMPARE(highlightedRow(pane), 2);
    QCOMPARE(f.listedSubjects(), (QStringList{QStringLiteral("relatório"), QStringLiteral("reunião")}));
    QCOMPARE(f.window.lblItens->text(), QStringLiteral("Itens: 2"));
    // The first task of the new notebook is current and highlighted even though its description
    // failed.
    QCOMPARE(f.window.FDQryTarefas->currentRow(), 0);
    QCOMPARE(highlightedRow(f.window.tvMain), 0);
    QVERIFY(f.window.reTarefa->document()->isEmpty());
    QVERIFY(reportedError().contains(QStringLiteral("descompactar")));

    // Moving on to a sound task fills the pane again.
    QTest::keyClick(f.window.tvMain, Qt::Key_Down);
    QCOMPARE(f.window.FDQryTarefas->currentRow(), 1);
    QVERIFY(!f.window.reTarefa->document()->isEmpty());

    const QPoint onTrabalho = pane->visualRect(f.window.notebookModel->index(2, 0)).center();
    // A right click alone is not relied on. An explicit context menu event is sent as well, and
    // QTRY waits for the menu to be shown before it is closed again.
    QTest::mouseClick(pane->viewport(), Qt::RightButton, {}, onTrabalho);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, onTrabalho, pane->viewport()->mapToGlobal(onTrabalho));
    QApplication::sendEvent(pane->viewport(), &menuEvent);
    QTRY_VERIFY(f.window.pmCadernos->isVisible());
    f.window.pmCadernos->close();
}

namespace {

// RTF whose stored form is long enough to be read on the loader's thread:
// letters that compress poorly, in paragraphs.
QByteArray longRtf(const QString &first, quint32 seed)
{
    // A fixed seed makes each description the same on every run. There are 2000 paragraphs of 150
    // characters, each ninth one a space and the others random letters, which makes 300000
    // characters of text.
    QRandomGenerator random(seed);
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\f0\\fs20 ";
    rtf += first.toLatin1() + "\\par ";
    for (int p = 0; p < 2000; ++p) {
        for (int c = 0; c < 150; ++c)
            rtf += char(c % 9 == 8 ? ' ' : 'a' + random.bounded(26));
        rtf += "\\par ";
    }
    return rtf + "}";
}

} // namespace

// A long description is read aside: the pane is emptied and says it is coming
// at once, the window answers meanwhile, and only the focused task's
// description ever appears, however the reads overlap.
void TestGridAndPane::longDescriptionIsReadAsideAndOnlyTheFocusedOneShown()
{
    MainWindowFixture f;
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    f.db.addTask({.userId = user, .subject = QStringLiteral("curta"), .rtf = kRtf});
    f.db.addTask({.userId = user, .subject = QStringLiteral("longa 1"), .rtf = longRtf(QStringLiteral("Primeira"), 1)});
    f.db.addTask({.userId = user, .subject = QStringLiteral("longa 2"), .rtf = longRtf(QStringLiteral("Segunda"), 2)});
    const qint64 damaged = f.db.addTask({.userId = user, .subject = QStringLiteral("estragada"), .rtf = kRtf});
    // The stored form must exceed 64 KiB, so the long tasks really take the path where the
    // description is read aside.
    QVERIFY(f.db.scalar(QStringLiteral("SELECT OCTET_LENGTH(DESCRICAO) FROM TAREFAS WHERE ASSUNTO = 'longa 1'")).toInt()
            > 64 * 1024);
    {
        // Damaged past the size read aside.
        FbQuery q(f.db.connection());
        q.setSql(QStringLiteral("UPDATE TAREFAS SET DESCRICAO = :D WHERE ID = :ID"));
        // Two bytes followed by 100 KiB of 'x'.
        q.setParam(QStringLiteral("D"), QByteArray("\x78\x9c", 2) + QByteArray(100 * 1024, 'x'));
        q.setParam(QStringLiteral("ID"), damaged);
        q.execSql();
    }
    QVERIFY(f.showWindow());
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    ZoomTextView *pane = f.window.reTarefa;
    QCOMPARE(pane->document()->toPlainText(), QStringLiteral("Comprar pão e café."));

    f.window.FDQryTarefas->setCurrentRow(1);
    QVERIFY(pane->document()->isEmpty());
    // At once and before any wait: an empty pane plus the status message.
    QCOMPARE(f.window.statusBar()->currentMessage(), QStringLiteral("Carregando a descrição da tarefa..."));
    f.window.waitForDescription();
    QVERIFY(pane->document()->toPlainText().startsWith(QStringLiteral("Primeira\n")));
    // Over 250000 characters, which shows the whole text arrived and not just its start.
    QVERIFY(pane->document()->characterCount() > 250000);
    QVERIFY(f.window.statusBar()->currentMessage().isEmpty());

    // Reads overtaken by a move of the focus never show: to a long one, then
    // back to the short one while both are being read.
    f.window.FDQryTarefas->setCurrentRow(2);
    f.window.FDQryTarefas->setCurrentRow(1);
    f.window.FDQryTarefas->setCurrentRow(0);
    QCOMPARE(pane->document()->toPlainText(), QStringLiteral("Comprar pão e café."));
    QVERIFY(f.window.statusBar()->currentMessage().isEmpty());
    QTest::qWait(1000);
    QCOMPARE(pane->document()->toPlainText(), QStringLiteral("Comprar pão e café."));
    // Row 1 is left at once for row 2. The further 500 ms wait checks that row 1's read, finishing
    // later, does not replace "Segunda".
    f.window.FDQryTarefas->setCurrentRow(1);
    f.window.FDQryTarefas->setCurrentRow(2);
    f.window.waitForDescription();
    QVERIFY(pane->document()->toPlainText().startsWith(QStringLiteral("Segunda\n")));
    QTest::qWait(500);
    QVERIFY(pane->document()->toPlainText().startsWith(QStringLiteral("Segunda\n")));
    QVERIFY(MessageBox::shownBoxes().isEmpty());

    // One that cannot be read: an empty pane, and the error.
    f.window.FDQryTarefas->setCurrentRow(3);
    f.window.waitForDescription();
    QVERIFY(pane->document()->isEmpty());
    QCOMPARE(f.window.FDQryTarefas->currentRow(), 3);
    QVERIFY(reportedError().contains(QStringLiteral("descompactar")));
    QVERIFY(f.window.statusBar()->currentMessage().isEmpty());
}

void TestGridAndPane::paneToggleIsStoredAndRestored()
{
    // Declared outside the block so the user's id is still available after the fixture is gone.
    int user = 0;
    {
        MainWindowFixture f;
        QVERIFY(f.showWindow());
        user = f.signInNewUser();
        QVERIFY(f.window.pnlPainelLeitura->isVisible());
        const int before = f.window.tvMain->height();
        QTest::mouseClick(f.window.btPainelLeituraOpen, Qt::LeftButton);
        QVERIFY(!f.window.btPainelLeituraOpen->isChecked());
        QVERIFY(!f.window.pnlPainelLeitura->isVisible());
        QTRY_VERIFY(f.window.tvMain->height() > before); // the grid takes the whole height
        // The click stores 0 at once in the user's row.
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT FLAG_PAINEL_LEITURA FROM USUARIO WHERE ID = %1").arg(user)).toInt(), 0);

        // Signing in again later starts with the pane hidden.
        TfrmMain again;
        f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
        again.show();
        again.TimerLogin.stop();
        again.TimerLoginTimer();
        QVERIFY(!again.btPainelLeituraOpen->isChecked());
        QVERIFY(!again.pnlPainelLeitura->isVisible());

        // Clicking in the first window again shows its pane and stores 1, restoring the state the
        // block started with.
        QTest::mouseClick(f.window.btPainelLeituraOpen, Qt::LeftButton);
        QVERIFY(f.window.pnlPainelLeitura->isVisible());
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT FLAG_PAINEL_LEITURA FROM USUARIO WHERE ID = %1").arg(user)).toInt(), 1);
    }
}

void TestGridAndPane::paneFlagStoreFailureIsReported()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    const QString path = f.db.path();
    // The connection is closed and pointed at a file that does not exist, so the next attempt to
    // store the flag fails to open the database.
    f.db.connection().close();
    f.db.connection().settings().database = f.db.folder() + QStringLiteral("/sumiu.fdb");
    QTest::mouseClick(f.window.btPainelLeituraOpen, Qt::LeftButton); // through the program's error handler
    const auto shown = MessageBox::shownBoxes();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.startsWith(QStringLiteral("Não foi possível abrir o banco de dados")),
             qPrintable(shown.first().text));
    QVERIFY(!f.window.pnlPainelLeitura->isVisible()); // hidden before the flag was to be stored
    f.db.connection().settings().database = path;
    // Once the path is restored, the stored flag is still 1: the pane was hidden but the new value
    // was never stored.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT FLAG_PAINEL_LEITURA FROM USUARIO WHERE ID = %1").arg(user)).toInt(), 1);
}

void TestGridAndPane::ctrlWheelMovesTheSlider()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    f.signInNewUser();
    QWidget *viewport = f.window.reTarefa->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    // A plain wheel step of 120 must leave the slider at 100.
    QWheelEvent plain(at, viewport->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &plain);
    QCoreApplication::processEvents();
    QCOMPARE(f.window.dxZoomTrackBar1->value(), 100);

    // Ctrl with a delta of 240 zooms the pane. The slider is updated later, through a queued call.
    QWheelEvent zoom(at, viewport->mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &zoom);
    QCOMPARE(f.window.dxZoomTrackBar1->value(), 100); // queued: follows once the event is done
    // Waits until the slider matches the pane's own zoom percent.
    QTRY_COMPARE(f.window.dxZoomTrackBar1->value(), f.window.reTarefa->zoomPercent());
    QVERIFY(f.window.dxZoomTrackBar1->value() > 100);
}

void TestGridAndPane::zoomRatioToSlider_data()
{
    // The row names give each ratio, and the percent is what both the pane and the slider show.
    // For example, 3/2 is 150 on both.
    QTest::addColumn<int>("paneZoom");
    QTest::addColumn<int>("slider");
    QTest::newRow("3/2") << 150 << 150;
    QTest::newRow("1/10") << 10 << 10;
    QTest::newRow("33/100") << 33 << 33;
    QTest::newRow("5/1") << 500 << 500;
}

void TestGridAndPane::zoomRatioToSlider()
{
    QFETCH(int, paneZoom);
    MainWindowFixture f;
    // Syncing from a pane with no zoom set leaves the slider at 100.
    f.window.SyncZoomFromPane();
    QCOMPARE(f.window.dxZoomTrackBar1->value(), 100); // a pane with no zoom set
    f.window.reTarefa->setZoomPercent(paneZoom);
    f.window.SyncZoomFromPane();
    // Compared with the row's "slider" column.
    QTEST(f.window.dxZoomTrackBar1->value(), "slider");
}

ORBILANE_GUI_TEST_MAIN(TestGridAndPane)
#include "tst_gridandpane.moc"
