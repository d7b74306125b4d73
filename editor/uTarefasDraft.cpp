// The window's draft: what is unsaved, kept in the person's data folder while
// the window is open, and put back into a window after a crash.
#include "editor/draftkeeper.h"
#include "editor/uTarefas.h"

#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "platform/ui/richtextedit.h"
#include "storage/dataset.h"
#include "storage/taskdraft.h"
#include "users/session.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTextDocument>

namespace {

// The columns a person changes, as a draft keeps them (the description apart).
const QStringList &draftColumns()
{
    static const QStringList columns = [] {
        QStringList all = TaskRevision::columns();
        all.removeAll(QStringLiteral("USUARIO_ID"));
        all.removeAll(QStringLiteral("DESCRICAO"));
        return all;
    }();
    return columns;
}

} // namespace

TaskDraft TfrmTarefas::captureDraft() const
{
    TaskDraft draft;
    draft.userId = CurrentUserId;
    if (FDQryTarefas->state() != DataSet::State::Insert)
        draft.taskId = FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
    for (const QString &column : draftColumns())
        draft.fields.insert(column, FDQryTarefas->value(column));
    draft.loaded = m_loaded;
    draft.descriptionRtf = rtf::write(*Editor->document());
    for (int row = 0; row < lstAnexos->count(); ++row) {
        if (!isStored(lstAnexos->item(row)))
            draft.pendingFiles.append(lstAnexos->item(row)->data(PendingPathRole).toString());
    }
    return draft;
}

QByteArray TfrmTarefas::draftMark() const
{
    QByteArray mark;
    QDataStream out(&mark, QIODevice::WriteOnly);
    out << Editor->document()->revision();
    for (const QString &column : draftColumns())
        out << FDQryTarefas->value(column);
    for (int row = 0; row < lstAnexos->count(); ++row)
        out << lstAnexos->item(row)->data(PendingPathRole).toString();
    return mark;
}

void TfrmTarefas::applyDraft(const TaskDraft &draft)
{
    if (FDQryTarefas->state() == DataSet::State::Browse)
        FDQryTarefas->edit();
    for (auto it = draft.fields.cbegin(); it != draft.fields.cend(); ++it) {
        if (FDQryTarefas->fieldIndex(it.key()) >= 0 && it.key() != QLatin1String("ID"))
            setField(it.key(), it.value());
    }
    // A save then tells what another program changed since the window that
    // left the draft loaded the task, not only since now.
    if (draft.taskId != 0 && FDQryTarefas->state() == DataSet::State::Edit
        && FDQryTarefas->value(QStringLiteral("ID")).toLongLong() == draft.taskId)
        m_loaded = draft.loaded;
    showRecord();
    edtAssuntoPropertiesChange();
    {
        const QScopedValueRollback showing(m_showing, true);
        rtf::loadInto(*Editor->document(), draft.descriptionRtf);
        Editor->document()->clearUndoRedoStacks();
    }
    Editor->document()->setModified(true);
    for (const QString &path : draft.pendingFiles) {
        if (QFileInfo::exists(path))
            addPendingFile(path);
    }
    MarcaModificado();
}

void TfrmTarefas::keepDraftNow()
{
    if (m_draftKeeper)
        m_draftKeeper->keepNow();
}
