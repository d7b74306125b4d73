// Saving a task: the subject check, its identifier and place in the manual
// order, the progress rules, the description, the post and the refresh.
#include "editor/progressrules.h"
#include "editor/uTarefas.h"
#include "platform/ui/busycursor.h"

#include "platform/rtf/rtfwriter.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/richtextedit.h"
#include "storage/apperror.h"
#include "storage/compression.h"
#include "storage/dataset.h"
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

    // A failed post keeps the record in its state with its values; the error
    // box shows the database's reason.
    FDQryTarefas->postKeepingChanges();
    m_storedStatus = FDQryTarefas->value(QStringLiteral("STATUS")).toInt();
    showRecord();

    // The task row stays saved even when an attachment is not: the save
    // ends there and the pending ones are tried again at the next save.
    const qint64 id = FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
    if (!storePendingAttachments(id)) {
        FDQryTarefas->edit(); // still changed: the next save stores what is pending
        // The task row, and maybe some attachments, are stored: the owner's
        // lists must show them all the same.
        if (refreshOwner)
            refreshOwner();
        return false;
    }
    CarregaAnexos(QString::number(id));

    bbModified->hide();
    if (refreshOwner)
        refreshOwner();
    m_saveStopped = false;
    return true;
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
    }
    startNewRecord(QVariant()); // the priority stays empty
    EditorSelectionChange();
    edtAssunto->setFocus();
}
