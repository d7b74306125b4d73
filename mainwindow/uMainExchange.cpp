// Tasks to and from other programs: the listed tasks (or one, from the grid's
// menu) exported to an iCalendar file, a file's to-dos imported after a
// preview of what they will become, and the listed tasks as a CSV file for
// spreadsheets.
#include "mainwindow/uExportar.h"
#include "mainwindow/uImportar.h"
#include "mainwindow/uMain.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/exchange/csvfile.h"
#include "storage/exchange/icalendar.h"
#include "storage/exchange/taskimport.h"
#include "storage/exchange/taskreading.h"
#include "storage/exchange/tasktable.h"
#include "storage/fbquery.h"
#include "storage/fileerrors.h"
#include "storage/personalfile.h"
#include "storage/replacingfile.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

namespace {

// This is the title of every message box in these commands.
const QString kCaption = QStringLiteral("Orbilane");
// The same filter is used by both the export and the import file dialogs.
const QString kIcsFilter = QStringLiteral("Calendário iCalendar (*.ics);;Todos os arquivos (*)");
// This is the key in the personal file under which imported UIDs are kept. Each entry maps a UID
// to an object with "id", stored as a double, and "criada", an ISO date with milliseconds.
const QString kImported = QStringLiteral("importados");
// A file larger than this is no task list a person made.
constexpr qint64 kLargestFile = 512LL * 1024 * 1024;

// Throws AppError naming the file when it cannot be written; a file already
// there stays as it was.
void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    // A failed create, a failed commit or a short write throws. A short write is one where write
    // returns fewer bytes than bytes.size().
    ReplacingFile file(path);
    if (!file.create(false) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                           .arg(QDir::toNativeSeparators(path), fileErrorText(file.systemError())));
}

// Only the file name is told, not the folder. For example, 1 gives "Uma tarefa exportada para
// "x.ics"." and 3 gives "3 tarefas exportadas para "x.ics".".
QString exportedText(qsizetype count, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return count == 1 ? QStringLiteral("Uma tarefa exportada para \"%1\".").arg(name)
                      : QStringLiteral("%1 tarefas exportadas para \"%2\".").arg(count).arg(name);
}

} // namespace

// The task list's query is run again in a fresh FbQuery. Notebook 0 is passed when every notebook
// is wanted. If the query cannot open, the result is an empty list; otherwise the ids come in the
// query's row order.
QList<qint64> TfrmMain::listedTaskIds(bool allNotebooks) const
{
    FbQuery q(DM->FDConn);
    if (!openTaskList(q, allNotebooks ? 0 : int(focusedNotebookId())))
        return {};
    const int id = q.fieldIndex(QStringLiteral("ID"));
    QList<qint64> ids;
    for (const Row &row : q.rows())
        ids << row.at(id).toLongLong();
    return ids;
}

void TfrmMain::exportTasks(bool focusedOnly)
{
    // A single-task export also needs a focused task.
    if (CurrentUserId == 0 || (focusedOnly && !hasFocusedTask()))
        return;
    const QString what = focusedOnly
                             ? QStringLiteral("A tarefa \"%1\"").arg(FDQryTarefas->value(QStringLiteral("ASSUNTO")).toString())
                             : QStringLiteral("As tarefas listadas de \"%1\"")
                                   .arg(FDQryCadernos->value(QStringLiteral("NAME")).toString());
    // The second argument is true only for a list export. That is the only case in which
    // options.allNotebooks() is read below.
    TfrmExportar options(what, !focusedOnly, this);
    if (DialogRunner::exec(&options) != QDialog::Accepted)
        return;
    const QList<qint64> ids = focusedOnly ? QList<qint64>{FDQryTarefas->value(QStringLiteral("ID")).toLongLong()}
                                          : listedTaskIds(options.allNotebooks());
    if (ids.isEmpty()) {
        MessageBox::information(this, kCaption, QStringLiteral("Não há tarefas para exportar."));
        return;
    }
    // The suggested name is "tarefas.ics". An empty path means the dialog was cancelled.
    const QString path = FileDialogs::getSaveFileName(this, QStringLiteral("Exportar para iCalendar"), kIcsFilter,
                                                      QStringLiteral("tarefas.ics"));
    if (path.isEmpty())
        return;
    // An AppError from reading, building or writing is shown as an error, and no export is told.
    try {
        BusyCursor busy;
        const QList<ExchangedTask> tasks =
            taskexchange::readTasks(DM->FDConn, CurrentUserId, ids, options.attachmentLimitBytes());
        const QByteArray bytes = icalendar::write(tasks, now());
        writeWholeFile(path, bytes);
        // The count told is the number of tasks read, not the size of ids.
        tell(exportedText(tasks.size(), path));
    } catch (const AppError &e) {
        MessageBox::error(this, kCaption, e.message());
    }
}

// Unlike exportTasks, this always takes only the focused notebook's listed tasks, with no options
// dialog.
void TfrmMain::exportSpreadsheet()
{
    if (CurrentUserId == 0)
        return;
    const QList<qint64> ids = listedTaskIds(false);
    if (ids.isEmpty()) {
        MessageBox::information(this, kCaption, QStringLiteral("Não há tarefas para exportar."));
        return;
    }
    const QString path = FileDialogs::getSaveFileName(this, QStringLiteral("Exportar para planilha"),
                                                      QStringLiteral("Planilha CSV (*.csv);;Todos os arquivos (*)"),
                                                      QStringLiteral("tarefas.csv"));
    if (path.isEmpty())
        return;
    try {
        BusyCursor busy;
        const QList<ExchangedTask> tasks =
            taskexchange::readTasks(DM->FDConn, CurrentUserId, ids, taskexchange::Reading{true, false, false});
        QList<QVariantList> rows;
        rows.reserve(tasks.size());
        for (const ExchangedTask &task : tasks)
            rows.append(tasktable::cells(task, true));
        const csvfile::Written csv = csvfile::write(tasktable::headings(true), rows);
        writeWholeFile(path, csv.bytes);
        QString told = exportedText(tasks.size(), path);
        // The sentence is added only when characters were replaced. With 2 replaced, it reads " 2
        // caractere(s) ... gravados como "?"."
        if (csv.replaced > 0)
            told += QStringLiteral(" %1 caractere(s) das descrições que a planilha não representa foram gravados como \"?\".")
                        .arg(csv.replaced);
        tell(told);
    } catch (const AppError &e) {
        MessageBox::error(this, kCaption, e.message());
    }
}

// The steps are: pick a file, check its size, parse it, then show a preview that plans for each
// choice the person makes. Only when the preview is accepted is the plan made again, applied, and
// its UIDs recorded.
void TfrmMain::importTasks()
{
    if (CurrentUserId == 0)
        return;
    // Only the first chosen file is taken. value(0) gives an empty string when none was chosen.
    const QString path =
        FileDialogs::getOpenFileNames(this, QStringLiteral("Importar de iCalendar"), kIcsFilter).value(0);
    if (path.isEmpty())
        return;
    QFile file(path);
    // The size is checked before opening. A missing file has size 0 here, so it reaches the open
    // error below.
    if (QFileInfo(path).size() > kLargestFile) {
        MessageBox::error(this, kCaption,
                          QStringLiteral("O arquivo \"%1\" é grande demais para ser uma lista de tarefas.")
                              .arg(QFileInfo(path).fileName()));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBox::error(this, kCaption,
                          QStringLiteral("Não foi possível ler o arquivo \"%1\": %2.")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    icalendar::ReadResult read;
    {
        BusyCursor busy;
        read = icalendar::read(file.readAll());
    }
    if (!read.error.isEmpty()) {
        MessageBox::error(this, kCaption, read.error);
        return;
    }
    if (read.items.isEmpty()) {
        MessageBox::information(this, kCaption, QStringLiteral("O arquivo não tem tarefas (só outros itens de calendário)."));
        return;
    }
    // Which task each UID of another program became, at earlier imports of this account.
    taskexchange::KnownUids known;
    // The id was stored as a double and is turned back into a qint64. An entry without "criada"
    // gives an invalid QDateTime.
    const QJsonObject imported = personalFile().read().value(kImported).toObject();
    for (auto it = imported.begin(); it != imported.end(); ++it) {
        const QJsonObject task = it.value().toObject();
        known.insert(it.key(), {qint64(task.value(QStringLiteral("id")).toDouble()),
                                QDateTime::fromString(task.value(QStringLiteral("criada")).toString(), Qt::ISODateWithMs)});
    }
    // Rows whose ID is 0 or less are skipped, so the row that counts every task is not offered as
    // a notebook.
    QList<QPair<qint64, QString>> notebooks;
    for (int r = 0; r < FDQryCadernos->rowCount(); ++r) {
        const qint64 id = FDQryCadernos->value(r, QStringLiteral("ID")).toLongLong();
        if (id > 0)
            notebooks.append({id, FDQryCadernos->value(r, QStringLiteral("NAME")).toString()});
    }
    // The planning lambda captures read and known by reference. It is used only while the preview
    // runs below.
    TfrmImportar preview(path, read.items, notebooks,
                         [&](const taskexchange::ImportChoice &choice) {
                             return taskexchange::plan(DM->FDConn, CurrentUserId, read.items, known, choice);
                         },
                         this);
    // Until the preview is accepted, nothing is written to the database or the personal file.
    if (DialogRunner::exec(&preview) != QDialog::Accepted)
        return;
    taskexchange::KnownUids stored;
    taskexchange::ImportPlan plan;
    try {
        BusyCursor busy;
        // Planned again: the stored rows decide, not what the preview saw.
        plan = taskexchange::plan(DM->FDConn, CurrentUserId, read.items, known, preview.choice());
        stored = taskexchange::apply(DM->FDConn, CurrentUserId, read.items, plan, now());
    } catch (const RecordMissing &) {
        MessageBox::error(this, kCaption,
                          QStringLiteral("Uma das tarefas a atualizar foi excluída por outro usuário: nada foi importado. "
                                         "Importe o arquivo de novo."));
        RefreshCadernos();
        return;
    } catch (const AppError &e) {
        MessageBox::error(this, kCaption, QStringLiteral("Nada foi importado: ") + e.message());
        return;
    }
    // A failure here is only told: the tasks stay imported, but their UIDs will be missing from
    // known at a later import of the same file.
    try {
        personalFile().update([&stored](QJsonObject &all) {
            QJsonObject uids = all.value(kImported).toObject();
            // insert replaces the entry of a UID that was already recorded.
            for (auto it = stored.begin(); it != stored.end(); ++it)
                uids.insert(it.key(), QJsonObject{{QStringLiteral("id"), double(it.value().id)},
                                                  {QStringLiteral("criada"), it.value().created.toString(Qt::ISODateWithMs)}});
            all.insert(kImported, uids);
        });
    } catch (const AppError &e) {
        tell(e.message());
    }
    RefreshCadernos();
    const int updated = plan.updates();
    // The new tasks are the planned ones minus the updates. For example, 5 planned with 2 updates
    // gives "3 tarefa(s) nova(s), 2 atualizada(s)".
    tell(QStringLiteral("Importadas de \"%1\": %2 tarefa(s) nova(s), %3 atualizada(s).")
             .arg(QFileInfo(path).fileName())
             .arg(plan.tasks.size() - updated)
             .arg(updated));
}
