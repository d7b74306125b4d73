// The attachment list of the task editor: adding files (chooser and drops),
// storing them at the save, the list read back, opening, writing to a
// folder, and deleting.
#include "editor/attachmentprogress.h"
#include "editor/uTarefas.h"

#include "platform/ui/errorreportingapplication.h"
#include "platform/ui/fileicons.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shellopen.h"
#include "storage/attachments.h"
#include "storage/dataset.h"
#include "storage/ufDataModule.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace {

QIcon iconFor(const QString &extension)
{
    return GetGenericFileIcon(QStringLiteral("*") + extension);
}

qint64 attachmentId(const QListWidgetItem *item)
{
    return item->data(TfrmTarefas::AttachmentIdRole).toLongLong();
}

// The first selected item in the list's order; nullptr when none is.
QListWidgetItem *firstSelected(const QListWidget *list)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            return list->item(row);
    }
    return nullptr;
}

// The IDs of the stored items, of the selected ones only when asked.
QList<qint64> storedIds(const QListWidget *list, bool selectedOnly)
{
    QList<qint64> ids;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem *item = list->item(row);
        if ((!selectedOnly || item->isSelected()) && TfrmTarefas::isStored(item))
            ids << attachmentId(item);
    }
    return ids;
}

} // namespace

bool TfrmTarefas::isStored(const QListWidgetItem *item)
{
    const QString path = item->data(PendingPathRole).toString();
    for (const QChar c : path) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

void TfrmTarefas::buildAttachmentMenu()
{
    pmListAnexos = new QMenu(lstAnexos);
    pmListAnexos->setObjectName(QStringLiteral("pmListAnexos"));
    btSalvarAnexo = pmListAnexos->addAction(QIcon::fromTheme(QStringLiteral("document-save")), QStringLiteral("Salvar"));
    btSalvarAnexo->setObjectName(QStringLiteral("btSalvarAnexo"));
    btSalvarTodosAnexos =
        pmListAnexos->addAction(QIcon::fromTheme(QStringLiteral("document-save-all")), QStringLiteral("Salvar Todos"));
    btSalvarTodosAnexos->setObjectName(QStringLiteral("btSalvarTodosAnexos"));
    connect(btSalvarAnexo, &QAction::triggered, this, &TfrmTarefas::btSalvarAnexoClick);
    connect(btSalvarTodosAnexos, &QAction::triggered, this, &TfrmTarefas::btSalvarTodosAnexosClick);
    lstAnexos->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstAnexos, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        pmListAnexosPopup();
        pmListAnexos->popup(lstAnexos->viewport()->mapToGlobal(pos));
    });
    connect(lstAnexos, &QListWidget::itemDoubleClicked, this, &TfrmTarefas::lstAnexosDblClick);
    // lstAnexosInsert: every item inserted, by any path, marks the task changed.
    connect(lstAnexos->model(), &QAbstractItemModel::rowsInserted, this, &TfrmTarefas::MarcaModificado);
    lstAnexos->installEventFilter(this);
    lstAnexos->viewport()->installEventFilter(this);
    lstAnexos->viewport()->setAcceptDrops(true);
}

void TfrmTarefas::addPendingFile(const QString &path)
{
    auto *item = new QListWidgetItem(iconFor(attachments::extensionOf(attachments::namePart(path))),
                                     attachments::namePart(path));
    item->setData(PendingPathRole, path);
    item->setToolTip(path);
    lstAnexos->addItem(item);
    // The window counts as changed.
    if (FDQryTarefas->state() == DataSet::State::Browse)
        FDQryTarefas->edit();
}

void TfrmTarefas::btAnexoClick()
{
    const QStringList paths =
        FileDialogs::getOpenFileNames(this, QStringLiteral("Anexos"), QStringLiteral("Todos os arquivos (*)"));
    for (const QString &path : paths)
        addPendingFile(path);
}

bool TfrmTarefas::acceptsDroppedFiles(const QMimeData *data) const
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

void TfrmTarefas::CarregaAnexos(const QString &AID_Tarefa)
{
    lstAnexos->clear();
    const QList<attachments::Stored> stored = attachments::load(DM->FDConn, AID_Tarefa.toLongLong());
    for (const attachments::Stored &a : stored) {
        auto *item = new QListWidgetItem(iconFor(a.extension), a.name);
        item->setData(PendingPathRole, QString());
        item->setData(AttachmentIdRole, QString::number(a.id));
        lstAnexos->addItem(item);
    }
}

bool TfrmTarefas::storePendingAttachments(qint64 taskId)
{
    for (int row = lstAnexos->count() - 1; row >= 0; --row) {
        QListWidgetItem *item = lstAnexos->item(row);
        if (isStored(item))
            continue;
        const QString path = item->data(PendingPathRole).toString();
        AttachmentProgress progress(this, QStringLiteral("Anexando %1...").arg(attachments::namePart(path)));
        try {
            attachments::store(DM->FDConn, taskId, path, progress.callback());
        } catch (const attachments::RefusedFile &e) {
            MessageBox::show(this, MessageBox::Critical, QStringLiteral("Erro ao salvar arquivo..."), e.message(),
                             MessageBox::Ok);
            delete lstAnexos->takeItem(row);
            continue;
        } catch (const attachments::Cancelled &) {
            return false; // this item and those above it stay pending
        } catch (const AppError &e) {
            ErrorReportingApplication::reportError(e.message());
            return false;
        }
        item->setData(PendingPathRole, QString());
    }
    return true;
}

void TfrmTarefas::lstAnexosDblClick()
{
    const QString folder = DM->GetPathAppData();
    if (QFileInfo(folder).isDir())
        DM->DeleteFiles(folder, QStringLiteral("*.*"));
    QListWidgetItem *item = firstSelected(lstAnexos);
    if (!item)
        return;
    if (!isStored(item)) {
        ShellOpen::openFile(item->data(PendingPathRole).toString());
        return;
    }
    const QList<attachments::Stored> rows = attachments::byIds(DM->FDConn, {attachmentId(item)});
    if (rows.isEmpty())
        throw AppError(QStringLiteral("O anexo não foi encontrado no banco de dados: ele pode ter sido excluído por "
                                      "outro usuário."));
    const QString target = QDir(folder).filePath(attachments::safeFileName(item->text()));
    AttachmentProgress progress(this, QStringLiteral("Abrindo %1...").arg(item->text()));
    try {
        attachments::extract(DM->FDConn, rows.first(), target, true, progress.callback());
    } catch (const attachments::Cancelled &) {
        return;
    }
    ShellOpen::openFile(target);
}

void TfrmTarefas::ExcluirAnexo()
{
    const QList<QListWidgetItem *> selected = lstAnexos->selectedItems();
    if (selected.isEmpty())
        return;
    if (MessageBox::question(this, QStringLiteral("Exclusão"),
                             QStringLiteral("Confirma a exclusão do(s) arquivo(s) selecionado(s)?")) != MessageBox::Yes)
        return;
    attachments::remove(DM->FDConn, storedIds(lstAnexos, true)); // a failure leaves the list as it is
    for (int row = lstAnexos->count() - 1; row >= 0; --row) {
        if (lstAnexos->item(row)->isSelected())
            delete lstAnexos->takeItem(row);
    }
}

void TfrmTarefas::pmListAnexosPopup()
{
    btSalvarAnexo->setEnabled(false);
    btSalvarTodosAnexos->setEnabled(false);
    const QListWidgetItem *first = firstSelected(lstAnexos);
    btSalvarAnexo->setEnabled(first && isStored(first));
    btSalvarTodosAnexos->setEnabled(!storedIds(lstAnexos, false).isEmpty());
}

void TfrmTarefas::writeAttachmentsToFolder(const QList<qint64> &ids)
{
    const QString folder = FileDialogs::getExistingDirectory(this, QStringLiteral("Salvar em"), QStringLiteral("Salvar"));
    if (folder.isEmpty() || ids.isEmpty())
        return;
    for (const attachments::Stored &a : attachments::byIds(DM->FDConn, ids)) {
        // Only ever inside the chosen folder, whatever the stored name holds.
        const QString target = QDir(folder).filePath(attachments::safeFileName(a.name));
        AttachmentProgress progress(this, QStringLiteral("Salvando %1...").arg(a.name));
        try {
            attachments::extract(DM->FDConn, a, target, false, progress.callback());
        } catch (const attachments::Cancelled &) {
            return; // the files already written stay
        }
    }
}

void TfrmTarefas::btSalvarAnexoClick()
{
    if (lstAnexos->selectedItems().isEmpty())
        return;
    writeAttachmentsToFolder(storedIds(lstAnexos, true));
}

void TfrmTarefas::btSalvarTodosAnexosClick()
{
    if (lstAnexos->count() == 0)
        return;
    writeAttachmentsToFolder(storedIds(lstAnexos, false));
}
