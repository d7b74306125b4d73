#pragma once

#include "platform/ui/statusmessage.h"
#include "storage/duedates.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class BackgroundReader;
class DataSet;
struct TaskDraft;
class DescriptionLoader;
class DueReminders;
class FbQuery;
class PersonalFile;
class RecordMissing;
class NotebookModel;
class QAction;
class QLabel;
class QListView;
class QMenu;
class QSplitter;
class QTableView;
class QTextDocument;
class QToolButton;
class Ribbon;
class SearchBox;
class TaskGridView;
class TaskModel;
class TfrmLogin;
class ZoomSlider;
class ZoomTextView;
class UndoHistory;
class UndoStep;
namespace taskstates {
enum class Command;
}
namespace taskorder {
struct Shift;
}

// The program's main window: ribbon, notebook pane, task grid, reading pane
// and status bar. Its controls are public so that tests can reach them by the
// names the rest of the program uses.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Ribbon commands.
    QAction *btNovo, *btEditar, *btExcluir, *btIniciar, *btPausar, *btConcluir, *btArquivar;
    QAction *btArquivados, *btAndamento, *btConcluido;
    // Narrows the list to the open tasks overdue or due today.
    QAction *btAtrasadas;
    QAction *btInicio, *btConteudoGeral, *btSuporte, *btAjuda;
    QAction *btSair, *cxButton1;
    QAction *btExportarICal, *btImportarICal, *btExportarCSV, *btImprimirLista;
    // The grid's menu.
    QMenu *pmTarefas;
    QAction *Exportar1;
    // Moving the focused task in the manual order (Ctrl+Shift+Up, Down, Home, End).
    QAction *acMoverAcima, *acMoverAbaixo, *acMoverInicio, *acMoverFim;
    // Taking back this session's commands, and the deleted tasks.
    QAction *btDesfazer, *btRefazer, *btLixeira;
    Ribbon *ribbon;
    SearchBox *edtPesquisa;

    // Notebook pane.
    QToolButton *btAddCadernos;
    QListView *gdCadernos;
    QMenu *pmCadernos;
    QAction *Excluir1, *Editar1;
    DataSet *FDQryCadernos;
    NotebookModel *notebookModel;

    // Task area.
    TaskGridView *tvMain;
    DataSet *FDQryTarefas;
    TaskModel *taskModel;
    QSplitter *cxSplitterTarefas;
    QWidget *pnlPainelLeitura;
    ZoomTextView *reTarefa;
    DataSet *FDQryTarefasDetalhes;

    // Status bar.
    QLabel *lblUsuario, *lblItens;
    StatusMessage *lblAviso; // what the last command did, when it is worth saying
    QLabel *lblVencimentos; // how many tasks are overdue and due today; a click lists them
    QToolButton *btPainelLeituraOpen;
    ZoomSlider *dxZoomTrackBar1;

    QTimer TimerLogin;

    // The focused notebook's ID, 0 for "Todos" or when nothing is focused.
    qint64 focusedNotebookId() const;

    // The task list and the badges checked in the background against what is
    // stored, and the list complete: what every change shows in the end.
    void waitForBackgroundChecks();
    // The reading pane showing the focused task's description, however long.
    void waitForDescription();

    // Drafts of this account's editor windows whose program ended without
    // closing them: each offered to be restored, discarded or kept for later.
    void offerDrafts();

    // After the sign-in, once the list is open: the trash's days counted,
    // the drafts offered.
    void afterSignIn();

    // Reminders of due dates, from the sign-in on.
    DueReminders *reminders() const { return m_reminders; }
    // The list narrowed to the overdue tasks and those due today, of every notebook.
    void showOverdueAndToday();
    // The task opened in the editor from its reminder, the window brought up.
    void openTaskFromReminder(qint64 taskId);

    // The time as the trash and the due dates see it (a test sets the clock).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    bool hasTrash() const { return m_trashAvailable; }

public slots:
    void FormCreate();
    void btSairClick();
    void dxZoomTrackBar1PropertiesChange();

    void TimerLoginTimer();
    void EfetuaLogin();

    // Notebook pane.
    void OpenCadernos();
    void RefreshCadernos();
    void gdCadernosDBTableView1FocusedRecordChanged();
    void btAddCadernosClick();
    void Editar1Click();
    void Excluir1Click();
    bool pmCadernosPopup(); // false when the menu must not open

    // Task list.
    void FillListViewGroups(int userId, int notebookId);
    void edtPesquisaPropertiesButtonClick();
    void btArquivadosClick();
    void tvMainDblClick();
    void EditarTarefa();
    // The editor on the task `id`, which need not be listed.
    void editTask(qint64 id);
    // Manual ordering: whether a dragged task may be dropped on a cell, and
    // the move of the selected task to the place of the task `targetId`.
    bool tvMainDragOver(const QModelIndex &index) const;
    void tvMainDragDrop(qint64 targetId);
    // The focused task to the place of the listed task in this row, as a drop
    // onto it would, the focus staying on the task.
    void moveFocusedTaskTo(int row);
    void btNovoClick();
    void btEditarClick();
    // After a save in the task editor of the task `saved` (0: unknown):
    // counts, list and reading pane anew.
    void RefreshAfterSave(qint64 saved = 0);

    // Reading pane.
    void FDQryTarefasDetalhesAfterOpen();
    void ReopenDetalhes();
    void btPainelLeituraOpenClick();
    void reTarefaMouseWheel();
    void SyncZoomFromPane();

    // State commands and deletion of the focused task.
    void btExcluirClick();
    void btIniciarClick();
    void btPausarClick();
    void btConcluirClick();
    void btArquivarClick();
    void btLixeiraClick();
    void btDesfazerClick();
    void btRefazerClick();

    // General commands: the manual, the maker's page, the about window.
    void btConteudoGeralClick();
    void btSuporteClick();
    void btAjudaClick();
    // Opens fileName with the application the desktop associates with its
    // kind; tells a file that is missing or unreadable from one that no
    // application opens (either text, when not empty, replaces the standard one).
    void Abre_Com_Aplicativo(QWidget *window, const QString &Operation, const QString &FileName,
                             const QString &MsgPersoErroAssociacao, const QString &MsgPersoErroLocaliza);

    // Tasks to and from other programs: the listed tasks (or the focused one)
    // to an iCalendar file, and a file's to-dos in after a preview.
    void exportTasks(bool focusedOnly);
    void importTasks();
    // The listed tasks of the focused notebook as a CSV file for spreadsheets.
    void exportSpreadsheet();
    // The listed tasks as a table, through a print preview.
    void printTaskList();

    // "Usuários": the accounts dialog, for every signed-in user.
    void cxButton1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRibbon();
    void buildAppMenu();
    void buildStatusBar();
    QWidget *buildNotebookPane();
    QWidget *buildTaskArea();
    void setupDataSets();
    // The notebook pane's badges, counted afresh.
    void fillNotebookCounts();
    void showNotebookMenu(const QPoint &pos);
    // The name dialog over the notebook row being added or edited; OK writes it, anything else drops it.
    void runNotebookDialog(const QString &caption);
    // One attempt with what was typed: an empty text when someone is now
    // signed in, otherwise the message for the dialog. Throws AppError on a
    // database failure.
    QString signIn(const QString &login, const QString &password);
    void setSignedInName(const QString &name);
    void restoreToggles(int painel, int arquivados, int iniciado, int concluido);
    void storeToggleFlags();
    QString searchCondition() const;
    // The task list's statement for the notebook (0: every notebook), with the toggles and the search.
    QString taskListSql(int notebookId) const;
    // The list's statement for the notebook run into `query` (every row at
    // once); false, with nothing run, when the search cannot match anything.
    bool openTaskList(FbQuery &query, int notebookId) const;
    // The IDs the list shows (of every notebook: as it would show them there).
    QList<qint64> listedTaskIds(bool allNotebooks) const;
    QString stateCondition() const;
    bool hasFocusedTask() const;
    // "Itens: n" for the list as it is, even when fetching it failed (it is empty then).
    void showItemCount();
    // The task list run again with its current statement, on its first row.
    void reopenTaskList();
    // Writes a state command to the focused task, then refreshes the notebook
    // pane, with the focus back on the task when keepFocus.
    void runStateCommand(taskstates::Command command, bool keepFocus);
    // Tells the person that a task was deleted by someone else, then lists the tasks as they are now.
    void tellMissingAndRefresh(const RecordMissing &missing);
    void updateTrashCaption();
    // Whether the database has the trash, looked at again while it had none.
    bool trashAvailableNow();
    // Due dates: the badges' counts shown, the summary in the status bar, the
    // reminders started, and what a minute passing changes on screen.
    void showBadgeCounts(const QList<QList<QVariant>> &rows);
    void showDueSummary(const duedates::Summary &summary);
    void startReminders();
    void remindersChecked(bool dayChanged, bool fellDue);
    void bringToFront();
    // This account's file of the person's own for this database.
    PersonalFile personalFile() const;
    // Undo: a command's step kept, and one taken back or done again, shown.
    void remember(std::unique_ptr<UndoStep> step);
    void stepThroughHistory(bool back);
    void updateHistoryCommands();
    // The list after a renumbering of the manual order: as the reopened list would show it.
    void showMoved(const taskorder::Shift &shift, const QList<qint64> &moved, const QVariant &focus);
    // Moves the tasks to the place of `targetId` in one transaction and shows
    // them there; a single task's move becomes an undo step.
    void moveTasksOnto(const QList<qint64> &ids, const QString &subject, qint64 targetId, const QVariant &focus);
    void tell(const QString &text);
    void restoreDraft(const TaskDraft &draft);
    // After this window changed the task `changed` (its STATUS and CADERNO_ID
    // as they were listed, null when it was not): what a refresh of the
    // notebook pane would show, without reading every task again. The task
    // is read again, the badges move by what changed, the focus goes to
    // `focusTask` while listed (the first row otherwise), and the list and
    // the badges are checked in the background against what is stored.
    void showOwnChange(qint64 changed, const QVariant &oldStatus, const QVariant &oldNotebook,
                       const QVariant &focusTask);
    void focusTaskOrFirst(const QVariant &taskId);
    // The badges of "Todos" and of `notebook` moved by `delta`.
    void moveBadges(const QVariant &notebook, int delta);
    // The notebook list and its badges read again in the background; a
    // difference from what the pane shows is shown.
    void verifyNotebooksInBackground();
    BackgroundReader *backgroundReader();

    bool m_shownOnce = false;
    // Set while the notebook list is rebuilt, so its focus change builds the task list once.
    bool m_silentFocus = false;
    bool m_trashAvailable = false; // the database has the trash (known at the sign-in)
    std::unique_ptr<UndoHistory> m_history;
    QPointer<TfrmLogin> m_login;
    BackgroundReader *m_reader = nullptr;
    DueReminders *m_reminders = nullptr;
    bool m_dueVerifyPending = false; // the badges to be counted again once no window is modal
    duedates::Summary m_dueSummary;   // as the badges were last counted
    DescriptionLoader *m_descriptions = nullptr;
    // The reading pane's description, read here or by m_descriptions.
    void showDescription(QTextDocument *document);
    void descriptionFailed(const QString &message);
    void clearLoadingMessage();
    // Counts this window's own badge changes: counts read in the background
    // are shown only when none happened since they were asked.
    quint64 m_badgeChanges = 0;
    bool m_badgesAsked = false;
};

// The one main window, from start-up to the end of the program.
extern TfrmMain *frmMain;
