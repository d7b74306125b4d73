// The attachment list of the task editor: adding files (chooser and drops),
// storing them at the save, the list read back, opening, writing to a
// folder, and deleting.
#include "editor/attachmentitems.h"
#include "editor/attachmentprogress.h"
#include "editor/uTarefas.h"

#include "platform/ui/errorreportingapplication.h"
#include "platform/ui/fileicons.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shellopen.h"
#include "storage/attachments.h"
#include "storage/dataset.h"
#include "storage/openedcopies.h"
#include "storage/ufDataModule.h"

#include <QAction>
#include <QDir>
#include <QHash>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

// Builds a wildcard pattern from the extension as given, e.g. ".pdf" becomes "*.pdf", and asks for
// the generic icon of that pattern.
QIcon iconFor(const QString &extension)
{
    return GetGenericFileIcon(QStringLiteral("*") + extension);
}

// An item without an ID, such as a pending file, gives 0 here, so callers check isStored first.
qint64 attachmentId(const QListWidgetItem *item)
{
    return item->data(TfrmTarefas::AttachmentIdRole).toLongLong();
}

// The first selected item in the list's order; nullptr when none is.
QListWidgetItem *firstSelected(const QListWidget *list)
{
    // Scans by row, so the result is the topmost selected item whatever order the items were
    // selected in.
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
        // Pending items are skipped because they have no database ID, so the result can be empty
        // even when items are selected, e.g. when only files not yet stored are selected.
        if ((!selectedOnly || item->isSelected()) && TfrmTarefas::isStored(item))
            ids << attachmentId(item);
    }
    return ids;
}

QString missingText(const QStringList &names)
{
    // One name gives the singular sentence with the name quoted; any other count gives the plural
    // sentence followed by one name per line.
    if (names.size() == 1)
        return QStringLiteral("O anexo \"%1\" não foi encontrado no banco de dados: ele pode ter sido excluído por "
                              "outro usuário. Ele foi retirado da lista.")
            .arg(names.first());
    return QStringLiteral("Estes anexos não foram encontrados no banco de dados: eles podem ter sido excluídos por "
                          "outro usuário. Eles foram retirados da lista.\n\n")
           + names.join(u'\n');
}

// A double click on the part of the list where there is no item.
class EmptyAreaDoubleClick : public QObject
{
public:
    // Parented to the list, so it is deleted with it. It is installed on the viewport, whose
    // coordinates the mouse position is given in and itemAt expects.
    EmptyAreaDoubleClick(QListWidget *list, std::function<void()> action)
        : QObject(list), m_list(list), m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick
            && !m_list->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
            m_action();
        // Never consumes the event, so the list still handles every double click itself.
        return false;
    }

private:
    QListWidget *m_list;
    std::function<void()> m_action;
};

} // namespace

bool TfrmTarefas::isStored(const QListWidgetItem *item)
{
    return isStoredPath(item->data(PendingPathRole).toString());
}

bool TfrmTarefas::isStoredPath(const QString &path)
{
    // Any character above code 32 (the space) makes the path pending. For example, "" and " \t"
    // count as stored, while " a" does not.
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
    // The two commands are enabled from the selection at the moment of each popup. The click point
    // comes in viewport coordinates and is mapped to the screen from there.
    connect(lstAnexos, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        pmListAnexosPopup();
        pmListAnexos->popup(lstAnexos->viewport()->mapToGlobal(pos));
    });
    connect(lstAnexos, &QListWidget::itemDoubleClicked, this, &TfrmTarefas::lstAnexosDblClick);
    // A double click where there is no item opens nothing; it only empties the folder of opened
    // copies.
    lstAnexos->viewport()->installEventFilter(new EmptyAreaDoubleClick(lstAnexos, [this] { tidyOpenedCopies(); }));
    lstAnexos->setItemDelegate(new attachmentitems::Delegate(lstAnexos));
    // lstAnexosInsert: every item inserted, by any path, marks the task changed.
    connect(lstAnexos->model(), &QAbstractItemModel::rowsInserted, this, &TfrmTarefas::MarcaModificado);
    // The window filters both the list and its viewport. Drops are accepted on the viewport, the
    // widget actually under the pointer inside the list.
    lstAnexos->installEventFilter(this);
    lstAnexos->viewport()->installEventFilter(this);
    lstAnexos->viewport()->setAcceptDrops(true);
}

void TfrmTarefas::addPendingFile(const QString &path)
{
    // The icon follows the file name's extension. The caption is left empty here and filled in by
    // describePending. The non-blank path stored next is what makes the item pending.
    auto *item = new QListWidgetItem(iconFor(attachments::extensionOf(attachments::namePart(path))), QString());
    item->setData(PendingPathRole, path);
    attachmentitems::describePending(item, path);
    // Adding the item raises rowsInserted, which marks the task changed. The record is also put
    // into editing, but only from Browse; a record already inserting or editing stays as it is.
    lstAnexos->addItem(item);
    // The window counts as changed.
    if (FDQryTarefas->state() == DataSet::State::Browse)
        FDQryTarefas->edit();
}

void TfrmTarefas::btAnexoClick()
{
    // A cancelled chooser gives no paths and adds nothing. There is no check for duplicates, so
    // choosing a file already listed adds a second item for it.
    const QStringList paths =
        FileDialogs::getOpenFileNames(this, QStringLiteral("Anexos"), QStringLiteral("Todos os arquivos (*)"));
    for (const QString &path : paths)
        addPendingFile(path);
}

bool TfrmTarefas::acceptsDroppedFiles(const QMimeData *data) const
{
    // A null or URL-less drop is refused. One local file among other URLs is enough, e.g. a web
    // link dropped together with a file is accepted.
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

void TfrmTarefas::CarregaAnexos(const QString &AID_Tarefa)
{
    // Clearing first keeps a reload from duplicating items, and it also drops any pending items.
    // Stored items get an explicitly empty path so that isStored holds for them.
    lstAnexos->clear();
    const QList<attachments::Stored> stored = attachments::load(DM->FDConn, AID_Tarefa.toLongLong());
    for (const attachments::Stored &a : stored) {
        auto *item = new QListWidgetItem(iconFor(a.extension), QString());
        item->setData(PendingPathRole, QString());
        item->setData(AttachmentIdRole, a.id);
        attachmentitems::describeStored(item, a.name, a.storedSize);
        lstAnexos->addItem(item);
    }
}

std::function<void(FbTransaction &)> TfrmTarefas::pendingAttachmentsWriter()
{
    return [this](FbTransaction &transaction) {
        m_attachmentsWritten.clear(); // a write tried again starts over
        // The task ID is read when the writer runs inside the transaction, not when the writer is
        // made.
        const qint64 taskId = FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
        for (int row = lstAnexos->count() - 1; row >= 0; --row) {
            QListWidgetItem *item = lstAnexos->item(row);
            if (isStored(item))
                continue;
            const QString path = item->data(PendingPathRole).toString();
            AttachmentProgress progress(this, QStringLiteral("Anexando %1...").arg(attachments::namePart(path)));
            WrittenAttachment written{item, {}, {}};
            try {
                // A refused file only records its message and the loop goes on. Any other error
                // ends the write: it becomes Cancelled, naming the file, when the person cancelled
                // the progress, and is rethrown as it was otherwise.
                written.stored = attachments::store(DM->FDConn, transaction, taskId, path, progress.callback());
            } catch (const attachments::RefusedFile &e) {
                written.refusal = e.message(); // the other files are stored all the same
            } catch (const AppError &e) {
                if (progress.cancelled())
                    throw attachments::Cancelled(
                        QStringLiteral("O arquivo %1 não foi anexado.").arg(attachments::namePart(path)));
                throw;
            }
            // Refused files are recorded too, so showAttachmentsWritten can tell of them and drop
            // their items.
            m_attachmentsWritten.append(written);
        }
    };
}

void TfrmTarefas::showAttachmentsWritten()
{
    // std::exchange empties the member before the loop, so each write's results are shown once
    // even if the loop is left early.
    for (const WrittenAttachment &written : std::exchange(m_attachmentsWritten, {})) {
        const int row = lstAnexos->row(written.item);
        // An item taken out of the list since the write gives row -1 and is skipped.
        if (row < 0)
            continue;
        if (!written.refusal.isEmpty()) {
            MessageBox::show(this, MessageBox::Critical, QStringLiteral("Erro ao salvar arquivo..."), written.refusal,
                             MessageBox::Ok);
            // The refused file is told of first; then its item is deleted, since nothing was
            // stored for it.
            delete lstAnexos->takeItem(row);
            continue;
        }
        // Clearing the path makes isStored true for the item. The ID and stored size then describe
        // it as a stored attachment.
        written.item->setData(PendingPathRole, QString());
        written.item->setData(AttachmentIdRole, written.stored.id);
        attachmentitems::describeStored(written.item, written.stored.name, written.stored.storedSize);
    }
}

void TfrmTarefas::tidyOpenedCopies()
{
    OpenedCopies(DM->GetPathAppData()).tidy();
}

void TfrmTarefas::lstAnexosDblClick()
{
    // The double-clicked item is not passed in; the first selected item, in list order, is the one
    // opened.
    tidyOpenedCopies();
    QListWidgetItem *item = firstSelected(lstAnexos);
    if (!item)
        return;
    if (!isStored(item)) {
        // A file not stored yet is opened from its own path, with no copy made.
        ShellOpen::openFile(item->data(PendingPathRole).toString());
        return;
    }
    const qint64 id = attachmentId(item);
    // The row is read again by ID, so an attachment deleted elsewhere since the list was loaded is
    // noticed here. The person is warned and its item is removed.
    const QList<attachments::Stored> rows = attachments::byIds(DM->FDConn, {id});
    if (rows.isEmpty()) {
        MessageBox::show(this, MessageBox::Warning, QStringLiteral("Anexos"), missingText({item->text()}),
                         MessageBox::Ok);
        dropAttachmentItems({id});
        return;
    }
    // Each opening in a place of its own: a copy a viewer still shows is
    // never overwritten by the next one.
    const OpenedCopies copies(DM->GetPathAppData());
    const QString place = copies.newPlace();
    const QString target = QDir(place).filePath(attachments::safeFileName(rows.first().name));
    AttachmentProgress progress(this, QStringLiteral("Abrindo %1...").arg(rows.first().name));
    try {
        // Whether cancelled or failed, the new place is abandoned, so no partial copy is left
        // behind. A cancel ends quietly; any other error goes on to the caller. The copy is
        // remembered before it is opened.
        attachments::extract(DM->FDConn, rows.first(), target, true, progress.callback());
    } catch (const attachments::Cancelled &) {
        copies.abandon(place);
        return;
    } catch (...) {
        copies.abandon(place);
        throw;
    }
    copies.remember(target);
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
    try {
        // Only stored IDs are sent to the database. Selected pending items are simply taken out of
        // the list afterwards.
        attachments::remove(DM->FDConn, storedIds(lstAnexos, true));
    } catch (const AppError &e) {
        // The list stays as the database is.
        QStringList names;
        for (const QListWidgetItem *item : selected)
            names << item->text();
        MessageBox::show(this, MessageBox::Critical, QStringLiteral("Exclusão"),
                         QStringLiteral("Os arquivos selecionados não foram excluídos (%1): %2")
                             .arg(names.join(QStringLiteral(", ")), e.message()),
                         MessageBox::Ok);
        return;
    }
    // Deleting from the last row back keeps the rows still to visit where they were. For example,
    // with rows 1 and 2 selected, removing 2 first leaves 1 at index 1.
    for (int row = lstAnexos->count() - 1; row >= 0; --row) {
        if (lstAnexos->item(row)->isSelected())
            delete lstAnexos->takeItem(row);
    }
}

void TfrmTarefas::dropAttachmentItems(const QList<qint64> &ids)
{
    for (int row = lstAnexos->count() - 1; row >= 0; --row) {
        const QListWidgetItem *item = lstAnexos->item(row);
        // Pending items are never matched, since their ID reads as 0.
        if (isStored(item) && ids.contains(attachmentId(item)))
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
    // A cancelled folder chooser (empty path) or an empty ID list writes nothing.
    if (folder.isEmpty() || ids.isEmpty())
        return;
    // Rows are keyed by ID; an ID the query did not return is one deleted from the database.
    QHash<qint64, attachments::Stored> rows;
    for (const attachments::Stored &a : attachments::byIds(DM->FDConn, ids))
        rows.insert(a.id, a);

    QList<qint64> missing;
    QStringList missingNames, failures;
    attachments::FolderNames names; // only ever inside the chosen folder, never two files under one name
    for (const qint64 id : ids) { // in the list's order
        const auto found = rows.constFind(id);
        if (found == rows.constEnd()) {
            missing << id;
            // The names of missing attachments come from the list captions, since the database no
            // longer has them.
            for (int row = 0; row < lstAnexos->count(); ++row) {
                if (isStored(lstAnexos->item(row)) && attachmentId(lstAnexos->item(row)) == id)
                    missingNames << lstAnexos->item(row)->text();
            }
            continue;
        }
        // names.take gives each file a name of its own inside the folder, so two attachments that
        // share a name are not written over each other.
        const QString target = QDir(folder).filePath(names.take(found->name));
        AttachmentProgress progress(this, QStringLiteral("Salvando %1...").arg(found->name));
        try {
            attachments::extract(DM->FDConn, *found, target, false, progress.callback());
        } catch (const attachments::Cancelled &) {
            break; // the files already written stay
        } catch (const AppError &e) {
            failures << e.message(); // the others are still written
        }
    }
    // Reported after the loop. After a cancel, IDs the loop never reached are not checked for
    // being missing.
    if (!missing.isEmpty()) {
        MessageBox::show(this, MessageBox::Warning, QStringLiteral("Salvar em"), missingText(missingNames),
                         MessageBox::Ok);
        dropAttachmentItems(missing);
    }
    // The header tells how many failed, e.g. three gives "3 arquivos não foram gravados", followed
    // by each message separated by a blank line.
    if (!failures.isEmpty())
        MessageBox::show(this, MessageBox::Critical, QStringLiteral("Salvar em"),
                         (failures.size() == 1 ? QStringLiteral("Um arquivo não foi gravado:\n\n")
                                               : QStringLiteral("%1 arquivos não foram gravados:\n\n").arg(failures.size()))
                             + failures.join(QStringLiteral("\n\n")),
                         MessageBox::Ok);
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
