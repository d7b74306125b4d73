// The listed tasks printed as a table, through a print preview, to a printer or a PDF.
#include "mainwindow/tasklistprint.h"
#include "mainwindow/taskmodel.h"
#include "mainwindow/uMain.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QFile>
#include <QHash>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

void TfrmMain::printTaskList()
{
    if (CurrentUserId == 0)
        return;
    QTextDocument document;
    try {
        BusyCursor busy;
        QHash<qint64, QString> notebooks; // a task in none (0) shows no name
        for (int r = 0; r < FDQryCadernos->rowCount(); ++r) {
            const qint64 id = FDQryCadernos->value(r, QStringLiteral("ID")).toLongLong();
            if (id > 0)
                notebooks.insert(id, FDQryCadernos->value(r, QStringLiteral("NAME")).toString());
        }
        QList<QStringList> rows;
        const int notebook = int(focusedNotebookId());
        FbQuery q(DM->FDConn);
        if (openTaskList(q, notebook)) {
            for (q.first(); !q.eof(); q.next()) {
                const auto field = [&q](const char *name) { return q.fieldByName(QLatin1String(name)); };
                rows.append({field("ASSUNTO").toString(), notebooks.value(field("CADERNO_ID").toLongLong()),
                             TaskModel::priorityName(field("PRIORIDADE").toInt()),
                             TaskModel::stateName(field("STATUS").toInt()), TaskModel::formatDate(field("DATA_CADASTRO")),
                             TaskModel::formatDate(field("DATA_INICIO")),
                             QStringLiteral("%1%").arg(field("ANDAMENTO").toInt()),
                             TaskModel::formatDate(field("DATA_PREVISTA")),
                             TaskModel::formatDate(field("DATA_CONCLUSAO"))});
            }
        }
        tasklistprint::fill(document,
                            QStringLiteral("Tarefas - %1 - %2 tarefa(s) - %3")
                                .arg(FDQryCadernos->value(QStringLiteral("NAME")).toString(), QString::number(rows.size()),
                                     now().toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
                            rows);
    } catch (const AppError &e) {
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
    if (DialogRunner::exec(&preview) != QDialog::Accepted)
        return;
    if (printer.printerState() == QPrinter::Error
        || (printer.outputFormat() == QPrinter::PdfFormat && !QFile::exists(printer.outputFileName())))
        MessageBox::error(this, QStringLiteral("Orbilane"),
                          QStringLiteral("Não foi possível imprimir a lista em \"%1\".")
                              .arg(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName()));
}
