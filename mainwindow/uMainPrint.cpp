// The listed tasks printed as a table, through a print preview, to a printer or a PDF.
#include "mainwindow/tasklistprint.h"
#include "mainwindow/taskmodel.h"
#include "mainwindow/uMain.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/exchange/taskreading.h"
#include "storage/exchange/tasktable.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

void TfrmMain::printTaskList()
{
    // With no signed-in account there is nothing to read, so the command returns at once and shows
    // no message.
    if (CurrentUserId == 0)
        return;
    // The document is declared before the preview, so it outlives the preview. The preview's paint
    // lambda captures it by reference and paints from it each time the pages are redrawn or
    // printed.
    QTextDocument document;
    try {
        // The busy cursor is scoped to the try block, so it is gone before the preview dialog
        // opens and waits on the person.
        BusyCursor busy;
        const QList<ExchangedTask> tasks = taskexchange::readTasks(DM->FDConn, CurrentUserId, listedTaskIds(false),
                                                                   taskexchange::Reading{false, false, false});
        QList<QStringList> rows;
        rows.reserve(tasks.size());
        for (const ExchangedTask &task : tasks) {
            QStringList texts;
            // Date-time cells are formatted the way the task model formats dates. Every other cell
            // goes in as its plain text. Cells and headings are both asked for with the same false
            // flag.
            for (const QVariant &cell : tasktable::cells(task, false))
                texts << (cell.typeId() == QMetaType::QDateTime ? TaskModel::formatDate(cell) : cell.toString());
            rows.append(texts);
        }
        // The title joins the current notebook's name, the number of rows read and the current
        // time as dd/MM/yyyy HH:mm.
        tasklistprint::fill(document,
                            QStringLiteral("Tarefas - %1 - %2 tarefa(s) - %3")
                                .arg(FDQryCadernos->value(QStringLiteral("NAME")).toString(), QString::number(rows.size()),
                                     now().toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
                            tasktable::headings(false), rows);
    } catch (const AppError &e) {
        // A failed read shows its own message, and no preview opens.
        MessageBox::error(this, QStringLiteral("Orbilane"), e.message());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("Tarefas"));
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("dlgVisualizarImpressao"));
    preview.setWindowTitle(QStringLiteral("Imprimir a lista de tarefas"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&document](QPrinter *target) {
        document.print(target);
    });
    // Closing the preview without printing is not an error and is not reported.
    if (DialogRunner::exec(&preview) != QDialog::Accepted)
        return;
    // Printing is reported as failed when the printer ends in its error state, or when PDF output
    // left no file. The message names the output file, or the printer when no file name was set.
    if (printer.printerState() == QPrinter::Error
        || (printer.outputFormat() == QPrinter::PdfFormat && !QFile::exists(printer.outputFileName())))
        MessageBox::error(this, QStringLiteral("Orbilane"),
                          QStringLiteral("Não foi possível imprimir a lista em \"%1\".")
                              .arg(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName()));
}
