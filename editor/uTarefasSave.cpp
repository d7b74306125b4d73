// Saving a task: the subject check, its identifier and place in the manual
// order, the progress rules, the description, the post and the refresh.
#include "editor/conflictdialog.h"
#include "editor/progressrules.h"
#include "editor/uTarefas.h"
#include "platform/ui/busycursor.h"

#include "platform/rtf/rtfwriter.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/richtextedit.h"
#include "storage/apperror.h"
#include "storage/compression.h"
#include "storage/dataset.h"
#include "storage/taskrevision.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTextDocument>

#include <optional>

namespace {

// Characters of description from which a save shows the wait cursor.
constexpr int kLongDescription = 500'000;

} // namespace

void TfrmTarefas::btSalvarClick()
{
    save();
}

// False when the command was abandoned (an empty subject) or failed.
bool TfrmTarefas::save()
{
    m_saveStopped = true;
    if (edtAssunto->text().isEmpty()) {
        MessageBox::show(this, MessageBox::Information, QStringLiteral("Tarefa"), QStringLiteral("Digite um assunto."),
                         MessageBox::Ok);
        edtAssunto->setFocus();
        return false;
    }
    if (!takeTypedDates())
        return false;
    const DataSet::State state = FDQryTarefas->state();
    if (state != DataSet::State::Insert && state != DataSet::State::Edit) {
        m_saveStopped = false;
        return true; // nothing changed since the task was loaded or last saved
    }
    // A long description takes a moment to write and compress: the person sees the work.
    std::optional<BusyCursor> busy;
    if (Editor->document()->characterCount() > kLongDescription) {
        statusBar->showMessage(QStringLiteral("Salvando a tarefa..."));
        busy.emplace();
    }
    const auto done = qScopeGuard([&] {
        if (busy)
            statusBar->clearMessage();
    });

    prepareRecord();
    // The task and its pending files are written in one transaction: a
    // failure or a cancelled file leaves everything as it was stored, and the
    // window with everything unsaved.
    try {
        if (!postRecord())
            return false;
    } catch (const attachments::Cancelled &) {
        statusBar->showMessage(QStringLiteral("Salvamento cancelado: nada foi gravado."), 10000);
        return false;
    }
    m_storedStatus = FDQryTarefas->value(QStringLiteral("STATUS")).toInt();
    showRecord();
    showAttachmentsWritten();
    const qint64 id = FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
    CarregaAnexos(QString::number(id));

    bbModified->hide();
    Editor->document()->setModified(false);
    keepDraftNow(); // nothing unsaved now: the draft goes at once
    if (refreshOwner)
        refreshOwner();
    m_saveStopped = false;
    return true;
}

void TfrmTarefas::prepareRecord()
{
    GeraIdOrdem();
    setField(QStringLiteral("DATA_UPDATE"), QDateTime::currentDateTime());
    TaskProgress progress{FDQryTarefas->value(QStringLiteral("ANDAMENTO")),
                          FDQryTarefas->value(QStringLiteral("DATA_INICIO")),
                          FDQryTarefas->value(QStringLiteral("DATA_PREVISTA")),
                          FDQryTarefas->value(QStringLiteral("DATA_CONCLUSAO"))};
    const QVariant chosen = cbProgresso->currentIndex() < 0 ? QVariant() : cbProgresso->currentData();
    progress = applyProgressRules(progress, chosen, m_storedStatus, [] { return QDateTime::currentDateTime(); });
    setField(QStringLiteral("ANDAMENTO"), progress.andamento);
    setField(QStringLiteral("DATA_INICIO"), progress.inicio);
    setField(QStringLiteral("DATA_PREVISTA"), progress.prevista);
    setField(QStringLiteral("DATA_CONCLUSAO"), progress.conclusao);
    setField(QStringLiteral("DESCRICAO"), compressedDescription());
}

// Writes the record; for a task already stored, only when the stored one is
// still what this window loaded (or last saved), judged in the transaction
// that writes. Otherwise nothing is written and the person chooses. False
// when nothing was written.
bool TfrmTarefas::postRecord()
{
    // A failed post keeps the record in its state with its values; the error
    // box shows the database's reason.
    if (FDQryTarefas->state() == DataSet::State::Insert) {
        FDQryTarefas->postKeepingChanges({}, pendingAttachmentsWriter());
        rememberStored();
        return true;
    }
    const qint64 id = FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
    try {
        FDQryTarefas->postKeepingChanges([&](FbTransaction &transaction) {
            const std::optional<TaskRevision> stored = TaskRevision::read(DM->FDConn, id, &transaction);
            if (!stored || stored->value(QStringLiteral("USUARIO_ID")).toLongLong() != CurrentUserId)
                throw RecordMissing::task();
            if (*stored != m_loaded)
                throw EditConflict(*stored);
        }, pendingAttachmentsWriter());
    } catch (const EditConflict &conflict) {
        return resolveConflict(conflict.stored());
    } catch (const RecordMissing &missing) {
        // Today's message, and a way to keep what was typed.
        if (MessageBox::show(this, MessageBox::Warning, QStringLiteral("Tarefa"),
                             missing.message() + QStringLiteral("\n\nDeseja salvar a sua versão como uma nova tarefa?"),
                             MessageBox::Yes | MessageBox::No, MessageBox::Yes)
            != MessageBox::Yes)
            return false;
        return saveAsNewTask();
    }
    rememberStored();
    return true;
}

bool TfrmTarefas::resolveConflict(const TaskRevision &stored)
{
    const TaskRevision mine = TaskRevision::of([this](const QString &column) { return FDQryTarefas->value(column); });
    ConflictDialog dialog(edtAssunto->text(), stored, mine,
                          [this](const QString &column, const QVariant &value) { return describe(column, value); },
                          this);
    switch (DialogRunner::exec(&dialog)) {
    case ConflictDialog::KeepStored:
        AbreTarefa(FDQryTarefas->value(QStringLiteral("ID")).toLongLong());
        if (refreshOwner)
            refreshOwner(); // the list shows what the window shows now
        return false;
    case ConflictDialog::Overwrite:
        m_loaded = stored; // what the person saw and chose to replace; a newer change is told again
        return postRecord();
    case ConflictDialog::SaveAsNew:
        return saveAsNewTask();
    default:
        return false; // nothing written; the person goes on editing
    }
}

bool TfrmTarefas::saveAsNewTask()
{
    Row mine;
    for (const QString &field : FDQryTarefas->fields())
        mine.append(FDQryTarefas->value(field));
    FDQryTarefas->cancel();
    FDQryTarefas->append();
    for (const QString &column : TaskRevision::columns())
        setField(column, mine.at(FDQryTarefas->fieldIndex(column)));
    setField(QStringLiteral("USUARIO_ID"), qint64(CurrentUserId));
    setField(QStringLiteral("DATA_CADASTRO"), QDateTime::currentDateTime());
    setField(QStringLiteral("DATA_UPDATE"), QDateTime::currentDateTime());
    GeraIdOrdem();
    // The stored attachments stay with the task they belong to; those not
    // stored yet go to the new one.
    for (int row = lstAnexos->count() - 1; row >= 0; --row) {
        if (isStored(lstAnexos->item(row)))
            delete lstAnexos->takeItem(row);
    }
    FDQryTarefas->postKeepingChanges({}, pendingAttachmentsWriter());
    rememberStored();
    return true;
}

void TfrmTarefas::rememberStored()
{
    m_loaded = TaskRevision::of([this](const QString &column) { return FDQryTarefas->value(column); });
}

QString TfrmTarefas::describe(const QString &column, const QVariant &value) const
{
    if (value.isNull())
        return QStringLiteral("(vazio)");
    const auto itemText = [&value](const QComboBox *box, const QString &missing) {
        const int at = box->findData(value.toLongLong());
        return at >= 0 ? box->itemText(at) : missing;
    };
    if (column == QLatin1String("CADERNO_ID"))
        return itemText(cbCaderno, QStringLiteral("(caderno excluído)"));
    if (column == QLatin1String("STATUS"))
        return itemText(cbProgresso, value.toString());
    if (column == QLatin1String("PRIORIDADE"))
        return itemText(cbPrioridade, value.toString());
    if (column == QLatin1String("ANDAMENTO"))
        return QStringLiteral("%1%").arg(value.toInt());
    if (column.startsWith(QLatin1String("DATA_")))
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return value.toString();
}

QByteArray TfrmTarefas::compressedDescription() const
{
    return compressedBytes(rtf::write(*Editor->document()));
}

void TfrmTarefas::GeraIdOrdem()
{
    if (FDQryTarefas->state() != DataSet::State::Insert)
        return;
    try {
        setField(QStringLiteral("ID"), qint64(DM->GenID(QStringLiteral("TAREFAS"))));
        setField(QStringLiteral("ORDEM"), FDQryTarefas->value(QStringLiteral("ID")));
    } catch (const AppError &) {
        // The post then meets the empty ID and reports why.
    }
}

void TfrmTarefas::btSalvarNovoClick()
{
    save();
    if (m_saveStopped)
        return;
    lstAnexos->clear();
    {
        const QScopedValueRollback showing(m_showing, true);
        Editor->clear();
        Editor->document()->clearUndoRedoStacks();
        Editor->document()->setModified(false);
    }
    startNewRecord(QVariant()); // the priority stays empty
    EditorSelectionChange();
    edtAssunto->setFocus();
}
