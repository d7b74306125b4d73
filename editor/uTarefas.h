#pragma once

#include "storage/attachments.h"
#include "storage/taskrevision.h"

#include <QDialog>
#include <QVariant>

#include <functional>
#include <memory>

class DataSet;
class DraftKeeper;
class FbTransaction;
struct TaskDraft;
class NullableDateEdit;
class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSpinBox;
class QStatusBar;
class QWidget;
class RichTextEdit;
class Ribbon;
class ZoomSlider;

// "Tarefa": the modal window in which one task is created or changed. A new
// window is made for each opening and not used again once it closes.
class TfrmTarefas : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTarefas(QWidget *parent = nullptr);
    ~TfrmTarefas() override;

    // Run after every save that wrote the task: the owner brings its lists up
    // to date, keeping the task it had focused.
    std::function<void()> refreshOwner;

    // Opening: the notebook choices, then an existing task or a new one.
    void PreencheCadernos();
    void AbreTarefa(qint64 id); // throws AppError, the window then not to be shown
    void NovaTarefa();

    // Ribbon, "Página Inicial".
    QAction *btSalvar, *btSalvarNovo, *btAnexos;
    QAction *acCut, *acCopy, *acPaste, *acSelectAll, *btUndo, *btRedo;
    QFontComboBox *cbFontName;
    QComboBox *cbFontSize;
    QAction *btFormatacao;
    QAction *acBold, *acItalic, *acUnderline;
    QAction *acAlignLeft, *acAlignCenter, *acAlignRight, *acBullets;
    QActionGroup *alignment;
    // Ribbon, "Opções".
    QAction *btSalvarComo, *btImprimir;
    Ribbon *ribbon;

    // Fields.
    QLineEdit *edtAssunto;
    QComboBox *cbCaderno, *cbProgresso, *cbPrioridade;
    NullableDateEdit *cbInicio, *cbPrevisao;
    QSpinBox *cbAndamento;
    QListWidget *lstAnexos;
    QMenu *pmListAnexos;
    QAction *btSalvarAnexo, *btSalvarTodosAnexos;
    RichTextEdit *Editor;

    // Status bar.
    QStatusBar *statusBar;
    QLabel *bbCursorLine, *bbCursorColumn, *bbModified;
    QLabel *bsZoom;
    ZoomSlider *liZoom;
    QLabel *lblCaps, *lblNum, *lblScroll, *lblInsert;

    // The task being edited and the notebook choices.
    DataSet *FDQryTarefas;
    DataSet *FDQryCaderno;

public slots:
    void btSalvarClick();
    void btSalvarNovoClick();
    void GeraIdOrdem();
    void EditorChange();
    void MarcaModificado();
    void DSTarefaDataChange();
    void edtAssuntoPropertiesChange();

    // Rich-text commands.
    void acBoldClick();
    void acItalicClick();
    void acUnderlineClick();
    void acAlignLeftClick();
    void acAlignCenterClick();
    void acAlignRightClick();
    void acBulletsClick();
    void cbFontNamePropertiesChange();
    void cbFontSizePropertiesChange();
    void dxBarLargeButton10Click(); // "Formatação"
    void dxBarLargeButton1Click();  // "Salvar como..."
    void dxBarLargeButton2Click();  // "Imprimir"
    void btUndoClick();
    void btRedoClick();
    void EditorSelectionChange();
    void AtualizaCursor();
    void liZoomPropertiesChange();
    void SincronizaZoom();
    void AtualizaTeclado();

    // Attachments.
    void btAnexoClick();
    void CarregaAnexos(const QString &AID_Tarefa);
    void lstAnexosDblClick();
    void ExcluirAnexo();
    void pmListAnexosPopup();
    void btSalvarAnexoClick();
    void btSalvarTodosAnexosClick();

public:
    // The values of an attachment list item besides its caption and icon: the
    // full path of a file not stored yet, a stored attachment's ID (set as
    // soon as it is stored; items added by the person have none), and the
    // size shown after the name.
    enum AttachmentRole { PendingPathRole = Qt::UserRole + 1, AttachmentIdRole, AttachmentSizeRole };
    // An item whose pending path is empty, apart from blanks and control characters.
    static bool isStored(const QListWidgetItem *item);
    static bool isStoredPath(const QString &pendingPath);
    // Appends a file to be stored at the next save.
    void addPendingFile(const QString &path);

    // Something typed or chosen since the task was loaded, begun or last saved.
    bool hasUnsavedChanges() const;

    // Drafts: what is unsaved is kept every few seconds in the person's data
    // folder until it is saved or the window closes. A draft left by a window
    // that never closed is put back into a window opened on its task (or on a
    // new one) with applyDraft, as unsaved changes.
    void applyDraft(const TaskDraft &draft);
    void keepDraftNow();
    DraftKeeper *draftKeeper() const { return m_draftKeeper.get(); }

    // True when the last save command was abandoned or failed (for "Salvar e Novo").
    bool lastSaveStopped() const { return m_saveStopped; }
    // The caret status texts, " Linha: %3d " and " Coluna: %3d ".
    static QString lineText(int line);
    static QString columnText(int column);
    static QString zoomText(int percent);

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRibbon();
    void buildFields(QWidget *panel);
    void buildStatusBar();
    void setupDataSets();
    void connectFields();
    void showRecord();
    // The dates typed into "Início" and "Previsão" taken into the record;
    // false, after saying why, when one of them is no date.
    bool takeTypedDates();
    void setField(const QString &column, const QVariant &value);
    void startNewRecord(const QVariant &priority);
    void loadDescription(const QByteArray &compressed);
    QByteArray compressedDescription() const;
    bool save();
    // The save's own values: identifier and place of a new task, the time,
    // the progress rules, the description.
    void prepareRecord();
    bool postRecord();
    bool resolveConflict(const TaskRevision &stored);
    // The record, as the person has it now, stored as a task of its own.
    bool saveAsNewTask();
    void rememberStored();
    TaskDraft captureDraft() const;
    QByteArray draftMark() const;
    // A column's value as the window's fields name it.
    QString describe(const QString &column, const QVariant &value) const;
    void connectCommands();
    void buildAttachmentMenu();
    // What stores the pending files, from the last item to the first, in the
    // transaction that writes the task: the task and its files are kept
    // together or not at all. A file that cannot be stored (unreadable, a
    // name the database cannot hold) is left out and told of afterwards; a
    // cancelled one ends the whole write with attachments::Cancelled.
    std::function<void(FbTransaction &)> pendingAttachmentsWriter();
    // Once the write is committed: the items of the stored files become
    // stored attachments, those left out are told of and dropped.
    void showAttachmentsWritten();
    // Writes the stored attachments with these IDs into a folder the person
    // picks, each under a name of its own; says which were not written and
    // why, and drops the items of those another program deleted.
    void writeAttachmentsToFolder(const QList<qint64> &ids);
    // Removes the items of these stored attachments from the list.
    void dropAttachmentItems(const QList<qint64> &ids);
    // Empties the folder of opened copies, keeping those still in use.
    void tidyOpenedCopies();
    bool acceptsDroppedFiles(const class QMimeData *data) const;

    struct WrittenAttachment
    {
        QListWidgetItem *item;
        attachments::Stored stored;
        QString refusal; // why the file was left out; empty when stored
    };
    QList<WrittenAttachment> m_attachmentsWritten; // by the last write, until it is shown

    bool m_showing = false;     // the record's values are being put into the field editors
    bool m_saveStopped = false;
    int m_storedStatus = 0;     // STATUS as stored before the next save
    TaskRevision m_loaded;      // the task as loaded or last saved here (a new one: as begun)
    QWidget *m_fields = nullptr;
    std::unique_ptr<DraftKeeper> m_draftKeeper;
};
