// The task list: its statement, the state toggles, the search box and the grid's keys.
#include "mainwindow/notebookmodel.h"
#include "mainwindow/taskgridview.h"
#include "mainwindow/taskmodel.h"
#include "mainwindow/uMain.h"
#include "platform/ui/searchbox.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "storage/personalfile.h"
#include "storage/ufDataModule.h"
#include "storage/win1252.h"
#include "users/session.h"

#include <QAction>
#include <QJsonObject>
#include <QScopeGuard>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

namespace {

#define TASK_COLUMNS                                                                                          \
    "A.ID, A.USUARIO_ID, A.ASSUNTO, A.CADERNO_ID, A.DATA_CADASTRO, A.DATA_INICIO, A.DATA_PREVISTA, "         \
    "A.DATA_CONCLUSAO, A.DATA_UPDATE, A.STATUS, A.PRIORIDADE, A.ANDAMENTO, A.ORDEM"

const QString kBaseAll = QStringLiteral("SELECT " TASK_COLUMNS " FROM TAREFAS A WHERE A.USUARIO_ID = :ID ");
const QString kBaseNotebook =
    QStringLiteral("SELECT " TASK_COLUMNS " FROM TAREFAS A WHERE A.USUARIO_ID = :ID   AND A.CADERNO_ID = :CADERNO_ID ");
// The list is read a page at a time: its statement gives the keys in their
// order and the rows' versions, and the rows on screen are read by key.
const QString kTaskPage = QStringLiteral("SELECT " TASK_COLUMNS " FROM TAREFAS A WHERE A.ID IN (:KEYS)");
const QStringList kTaskFields{
    QStringLiteral("ID"), QStringLiteral("USUARIO_ID"), QStringLiteral("ASSUNTO"), QStringLiteral("CADERNO_ID"),
    QStringLiteral("DATA_CADASTRO"), QStringLiteral("DATA_INICIO"), QStringLiteral("DATA_PREVISTA"),
    QStringLiteral("DATA_CONCLUSAO"), QStringLiteral("DATA_UPDATE"), QStringLiteral("STATUS"),
    QStringLiteral("PRIORIDADE"), QStringLiteral("ANDAMENTO"), QStringLiteral("ORDEM")};

} // namespace

void TfrmMain::setupDataSets()
{
    FDQryCadernos = new DataSet(DM->FDConn, this);
    FDQryCadernos->setObjectName(QStringLiteral("FDQryCadernos"));
    // The badges are not counted here, notebook by notebook: one pass over
    // the user's tasks counts them all (fillNotebookCounts).
    FDQryCadernos->selectSql() = QStringList{
        QStringLiteral("SELECT ID, USUARIO_ID, PARENTID, BOXNUMBER, BOXKIND, NAME, VISIVEL, IMAGEINDEX, QTD"),
        QStringLiteral("FROM ("),
        QStringLiteral("-- the \"Todos\" row"),
        QStringLiteral("SELECT 0 ID, Cast(:USUARIO_ID as bigint) USUARIO_ID, null PARENTID, null BOXNUMBER, null BOXKIND,"),
        QStringLiteral("'Todos' NAME, 1 VISIVEL, 14 IMAGEINDEX, CAST(0 AS BIGINT) QTD "),
        QStringLiteral("FROM RDB$DATABASE"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("-- the user's own notebooks"),
        QStringLiteral("SELECT ID, USUARIO_ID, PARENTID, BOXNUMBER, BOXKIND, NAME, VISIVEL, IMAGEINDEX, CAST(0 AS BIGINT) QTD "),
        QStringLiteral("FROM CADERNO"),
        QStringLiteral("WHERE USUARIO_ID = :USUARIO_ID AND VISIVEL = 1"),
        QStringLiteral(")"),
        QStringLiteral("ORDER BY 1;"),
    };
    FDQryCadernos->setInsertSql(QStringLiteral(
        "INSERT INTO CADERNO\n(ID, USUARIO_ID, PARENTID, BOXNUMBER, BOXKIND, \nNAME, VISIVEL, IMAGEINDEX)\n"
        "VALUES (:NEW_ID, :NEW_USUARIO_ID, :NEW_PARENTID, :NEW_BOXNUMBER, :NEW_BOXKIND, \n"
        ":NEW_NAME, :NEW_VISIVEL, :NEW_IMAGEINDEX)\n"
        "RETURNING ID, USUARIO_ID, PARENTID, BOXNUMBER, BOXKIND, NAME, VISIVEL, IMAGEINDEX, QTD"));
    FDQryCadernos->setUpdateSql(QStringLiteral(
        "UPDATE CADERNO\nSET ID = :NEW_ID, USUARIO_ID = :NEW_USUARIO_ID, PARENTID = :NEW_PARENTID, \n"
        "BOXNUMBER = :NEW_BOXNUMBER, BOXKIND = :NEW_BOXKIND, NAME = :NEW_NAME, \n"
        "VISIVEL = :NEW_VISIVEL, IMAGEINDEX = :NEW_IMAGEINDEX\nWHERE ID = :OLD_ID\n"
        "RETURNING ID, USUARIO_ID, PARENTID, BOXNUMBER, BOXKIND, NAME, VISIVEL, IMAGEINDEX"));
    FDQryCadernos->setDeleteSql(QStringLiteral("DELETE FROM CADERNO\nWHERE ID = :OLD_ID"));
    notebookModel = new NotebookModel(FDQryCadernos, this);
    connect(FDQryCadernos, &DataSet::currentRowChanged, this, &TfrmMain::gdCadernosDBTableView1FocusedRecordChanged);

    FDQryTarefas = new DataSet(DM->FDConn, this);
    FDQryTarefas->setObjectName(QStringLiteral("FDQryTarefas"));
    FDQryTarefas->setTable(QStringLiteral("TAREFAS"));
    FDQryTarefas->setPaged(QStringLiteral("A.ID, A.RDB$RECORD_VERSION, A.ORDEM"), kTaskPage, kTaskFields);
    connect(FDQryTarefas, &DataSet::keysTaken, this, &TfrmMain::showItemCount);
    taskModel = new TaskModel(FDQryTarefas, this);

    FDQryTarefasDetalhes = new DataSet(DM->FDConn, this);
    FDQryTarefasDetalhes->setObjectName(QStringLiteral("FDQryTarefasDetalhes"));
    FDQryTarefasDetalhes->selectSql() = QStringList{QStringLiteral("SELECT ID, DESCRICAO FROM TAREFAS"),
                                                    QStringLiteral("WHERE ID = :ID")};
    // A list read again keeps its current row without telling it anew: the
    // grid, reset with it, is put back on it.
    connect(FDQryTarefas, &DataSet::wasReset, this, [this] {
        const int row = FDQryTarefas->currentRow();
        if (row >= 0 && tvMain->currentIndex().row() != row)
            tvMain->setCurrentIndex(taskModel->index(row, TaskModel::dbcSubject));
    });
    connect(FDQryTarefas, &DataSet::rowRemoved, this, [this] {
        const int row = FDQryTarefas->currentRow();
        if (row >= 0 && tvMain->currentIndex().row() != row)
            tvMain->setCurrentIndex(taskModel->index(row, TaskModel::dbcSubject));
    });
    connect(FDQryTarefas, &DataSet::currentRowChanged, this, [this](int row) {
        const QModelIndex index = taskModel->index(row, TaskModel::dbcSubject);
        if (tvMain->currentIndex().row() != row)
            tvMain->setCurrentIndex(index);
        ReopenDetalhes();
    });
}

QString TfrmMain::stateCondition() const
{
    // Only open tasks are overdue or due today: the state toggles do not narrow them further.
    if (btAtrasadas->isChecked())
        return duedates::overdueOrTodayCondition(now());
    QString states;
    if (btAndamento->isChecked())
        states += QStringLiteral("0,1,2,");
    if (btConcluido->isChecked())
        states += QStringLiteral("3,");
    if (btArquivados->isChecked())
        states += QStringLiteral("4,");
    if (states.isEmpty())
        return {};
    states.chop(1);
    return QStringLiteral(" AND A.STATUS IN (") + states + QLatin1Char(')');
}

QString TfrmMain::searchCondition() const
{
    QString text = edtPesquisa->text();
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start).unicode() <= 32)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 32)
        --end;
    text = text.mid(start, end - start);
    if (text.isEmpty())
        return {};
    text.replace(QLatin1Char(' '), QLatin1Char('%'));
    // Upper-cased as the database upper-cases the subject, so that a letter
    // of any case, accented or not, finds it.
    text = win1252::upper(QLatin1Char('%') + text + QLatin1Char('%'));
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral(" AND UPPER(A.ASSUNTO) LIKE '") + text + QLatin1Char('\'');
}

QString TfrmMain::taskListSql(int notebookId) const
{
    return (notebookId > 0 ? kBaseNotebook : kBaseAll) + stateCondition() + searchCondition() +
           QStringLiteral(" ORDER BY A.ORDEM");
}

bool TfrmMain::openTaskList(FbQuery &query, int notebookId) const
{
    if (!win1252::canEncode(searchCondition()))
        return false; // nothing can match, as in the list
    query.setSql(taskListSql(notebookId));
    if (notebookId > 0)
        query.setParam(QStringLiteral("CADERNO_ID"), notebookId);
    query.setParam(QStringLiteral("ID"), CurrentUserId);
    query.open();
    return true;
}

void TfrmMain::FillListViewGroups(int userId, int notebookId)
{
    FDQryTarefas->close();
    taskModel->setNow(now());
    // Long lists come a page first, the rest of their keys read in the background.
    FDQryTarefas->setBackgroundReader(backgroundReader());
    const QString search = searchCondition();
    FDQryTarefas->setSelectSql(taskListSql(notebookId));
    if (notebookId > 0)
        FDQryTarefas->setParam(QStringLiteral("CADERNO_ID"), notebookId);
    FDQryTarefas->setParam(QStringLiteral("ID"), userId);
    // The count follows the list even when fetching it failed (it is empty then).
    const auto count = qScopeGuard([this] { showItemCount(); });
    // Subjects are stored in Windows-1252: a search for a character outside it
    // matches nothing, so the list is empty without asking the database.
    if (win1252::canEncode(search))
        FDQryTarefas->open();
}

void TfrmMain::showItemCount()
{
    // "+" while the rest of a long list is still being read.
    lblItens->setText(QStringLiteral("Itens: ") + QString::number(FDQryTarefas->rowCount()) +
                      (FDQryTarefas->isComplete() ? QString() : QStringLiteral("+")));
}

void TfrmMain::edtPesquisaPropertiesButtonClick()
{
    if (CurrentUserId == 0)
        return;
    FillListViewGroups(CurrentUserId, int(focusedNotebookId()));
    edtPesquisa->setFocus();
}

void TfrmMain::storeToggleFlags()
{
    auto flag = [](QAction *a) { return a->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    QString assignments = QStringLiteral("FLAG_ARQUIVADOS = ") + flag(btArquivados) + QLatin1Char(',') +
                          QStringLiteral("FLAG_INICIADO = ") + flag(btAndamento) + QLatin1Char(',') +
                          QStringLiteral("FLAG_CONCLUIDO = ") + flag(btConcluido) + QLatin1Char(',');
    assignments.chop(1);
    FbQuery q(DM->FDConn);
    q.sql() << QStringLiteral("Update USUARIO Set ") << assignments
            << QStringLiteral(" Where ID = ") + QString::number(CurrentUserId);
    q.execSql();
    // The accounts' table has no column for it: the person's own file keeps it.
    try {
        const bool due = btAtrasadas->isChecked();
        personalFile().update([due](QJsonObject &stored) { stored.insert(QStringLiteral("atrasadasEDeHoje"), due); });
    } catch (const AppError &e) {
        tell(e.message());
    }
}

void TfrmMain::btArquivadosClick()
{
    if (CurrentUserId == 0)
        return; // nobody's flags to store, no list to build
    storeToggleFlags();
    FillListViewGroups(CurrentUserId, int(focusedNotebookId()));
}

void TfrmMain::tvMainDblClick()
{
    EditarTarefa();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tvMain && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // tvMainKeyDown: neither key is swallowed.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            EditarTarefa();
        else if (key->key() == Qt::Key_Delete)
            btExcluirClick();
    }
    return QMainWindow::eventFilter(watched, event);
}
