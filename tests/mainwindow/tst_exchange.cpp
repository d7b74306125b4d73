// Tasks to and from iCalendar files from the main window: the listed tasks,
// every notebook's or the one under the pointer exported; a file's to-dos
// previewed, imported into their notebooks and updated at a second import;
// a file that is no calendar told as such.
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/files.h"
#include "tests/support/guitestmain.h"

#include "mainwindow/tasklistprint.h"
#include "mainwindow/uExportar.h"
#include "mainwindow/uImportar.h"
#include "platform/ui/filedialogs.h"
#include "storage/exchange/icalendar.h"
#include "storage/exchange/tasktable.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// Parses the file as iCalendar and returns the subjects of its items in file order.
QStringList subjectsIn(const QString &path)
{
    QStringList subjects;
    for (const icalendar::ReadItem &item : icalendar::read(readFile(path)).items)
        subjects << item.task.subject;
    return subjects;
}

// Queues one answer for the next export dialog: all picks rbTodas and otherwise rbListadas, and
// megabytes is put into spLimiteAnexos before the dialog is accepted.
void answerExport(bool all, int megabytes)
{
    DialogRunner::queue(QStringLiteral("frmExportar"), [all, megabytes](QDialog *d) {
        auto *dialog = static_cast<TfrmExportar *>(d);
        (all ? dialog->rbTodas : dialog->rbListadas)->setChecked(true);
        dialog->spLimiteAnexos->setValue(megabytes);
        return int(QDialog::Accepted);
    });
}

} // namespace

class TestExchange : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test, so a path queued in one test is never used by the next.
    void init() { FileDialogs::resetForTest(); }
    void exportWritesWhatIsListed();
    void importPreviewsStoresAndUpdates();
    void aFileThatIsNoCalendarIsTold();
    void spreadsheetHoldsTheListedTasks();
    void listPrintedThroughThePreview();
    void tableHoldsTheListedTasks();
};

// Each export trigger uses one queued dialog answer and one queued path, so both are queued before
// every trigger.
void TestExchange::exportWritesWhatIsListed()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    const qint64 casa = f.db.addNotebook(user, QStringLiteral("Casa"));
    const qint64 trabalho = f.db.addNotebook(user, QStringLiteral("Trabalho"));
    f.db.addTask({.userId = user, .subject = QStringLiteral("Pintar"), .notebookId = casa});
    f.db.addTask({.userId = user, .subject = QStringLiteral("Concluída em casa"), .notebookId = casa, .status = 3});
    f.db.addTask({.userId = user, .subject = QStringLiteral("Relatório"), .notebookId = trabalho});
    // A task in "Casa" that belongs to user 99 must appear in neither export.
    f.db.addTask({.userId = 99, .subject = QStringLiteral("De outra conta"), .notebookId = casa});
    f.window.RefreshCadernos();
    f.window.FDQryCadernos->setCurrentRow(f.window.FDQryCadernos->indexOf(QStringLiteral("ID"), casa));
    QCOMPARE(f.listedSubjects(), QStringList{"Pintar"}); // "A Fazer" only

    const QString listed = f.db.folder() + QStringLiteral("/listadas.ics");
    answerExport(false, 10);
    FileDialogs::setNextPath(listed);
    f.window.btExportarICal->trigger();
    QCOMPARE(subjectsIn(listed), QStringList{"Pintar"});
    // The notice counts the tasks written and names the file without its folder.
    QCOMPARE(f.window.lblAviso->text(), QStringLiteral("Uma tarefa exportada para \"listadas.ics\"."));

    const QString all = f.db.folder() + QStringLiteral("/todas.ics");
    answerExport(true, 0);
    FileDialogs::setNextPath(all);
    f.window.btExportarICal->trigger();
    // Neither the completed task nor the one from another account is written.
    QCOMPARE(subjectsIn(all), (QStringList{"Pintar", "Relatório"})); // every notebook, the same flags

    // The grid's menu: the task under the pointer alone.
    f.window.btConcluido->trigger();
    f.window.FDQryTarefas->setCurrentRow(f.listedSubjects().indexOf(QStringLiteral("Concluída em casa")));
    const QString one = f.db.folder() + QStringLiteral("/uma.ics");
    answerExport(false, 10);
    FileDialogs::setNextPath(one);
    f.window.Exportar1->trigger();
    QCOMPARE(subjectsIn(one), QStringList{"Concluída em casa"});

    // Cancelled at the file chooser: nothing written.
    answerExport(false, 10);
    // An empty path stands for a cancelled file chooser; tarefas.ics is a name no earlier step
    // wrote.
    FileDialogs::setNextPath(QString());
    f.window.btExportarICal->trigger();
    QVERIFY(!QFile::exists(f.db.folder() + QStringLiteral("/tarefas.ics")));
}

void TestExchange::importPreviewsStoresAndUpdates()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    f.db.addNotebook(user, QStringLiteral("Trabalho"));
    f.db.addTask({.userId = user, .subject = QStringLiteral("Já estava")});
    f.window.RefreshCadernos();

    // Three cases: meeting goes into an existing notebook, shopping needs a new notebook, and
    // greek has a subject that the preview marks as not importable.
    ExchangedTask meeting, shopping, greek;
    meeting.uid = QStringLiteral("a1@agenda");
    meeting.subject = QStringLiteral("Preparar a reunião");
    meeting.notebook = QStringLiteral("Trabalho");
    meeting.due = QDateTime(QDate(2026, 12, 20), QTime(14, 0));
    meeting.progress = 20;
    meeting.status = 1;
    shopping.uid = QStringLiteral("b2@agenda");
    shopping.subject = QStringLiteral("Comprar pão");
    shopping.notebook = QStringLiteral("Compras");
    greek.uid = QStringLiteral("c3@agenda");
    greek.subject = QStringLiteral("Estudar ω");
    const QString path = writeFile(f.db.folder() + QStringLiteral("/agenda.ics"),
                                   icalendar::write({meeting, shopping, greek}, QDateTime::currentDateTime()));

    QStringList preview;
    QString summary;
    DialogRunner::queue(QStringLiteral("frmImportar"), [&](QDialog *d) {
        auto *dialog = static_cast<TfrmImportar *>(d);
        for (int i = 0; i < dialog->lstPrevia->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = dialog->lstPrevia->topLevelItem(i);
            // Columns 0, 1 and 4 hold the subject, the notebook and the planned action, as the
            // expected rows below show.
            preview << row->text(0) + QStringLiteral(" | ") + row->text(1) + QStringLiteral(" | ") + row->text(4);
        }
        summary = dialog->lblResumo->text();
        return int(QDialog::Accepted);
    });
    FileDialogs::setNextPath(path);
    f.window.btImportarICal->trigger();
    // The task that cannot be imported shows an empty notebook column.
    QCOMPARE(preview, (QStringList{"Preparar a reunião | Trabalho | Nova tarefa", "Comprar pão | Compras | Nova tarefa",
                                   "Estudar ω |  | Não será importada: o assunto tem caracteres que o banco de dados "
                                   "não guarda."}));
    QCOMPARE(summary, QStringLiteral("Serão importadas: 2 nova(s), 0 atualizada(s), 1 não pode(m) ser importada(s). "
                                     "Cadernos novos: Compras."));
    // The import created "Compras", and the list now shows it after "Trabalho".
    QCOMPARE(f.listedNotebooks(), (QStringList{"Todos", "Trabalho", "Compras"}));
    QCOMPARE(f.listedSubjects(), (QStringList{"Já estava", "Preparar a reunião", "Comprar pão"}));
    QCOMPARE(f.window.lblAviso->text(), QStringLiteral("Importadas de \"agenda.ics\": 2 tarefa(s) nova(s), 0 atualizada(s)."));

    // Changed in the other program and imported again: updated, not duplicated.
    meeting.progress = 90;
    // The same UIDs are written again without greek, and only meeting's progress is changed, so
    // both items match stored tasks.
    writeFile(path, icalendar::write({meeting, shopping}, QDateTime::currentDateTime()));
    preview.clear();
    bool updateOffered = false;
    DialogRunner::queue(QStringLiteral("frmImportar"), [&](QDialog *d) {
        auto *dialog = static_cast<TfrmImportar *>(d);
        updateOffered = dialog->ckAtualizar->isChecked();
        for (int i = 0; i < dialog->lstPrevia->topLevelItemCount(); ++i)
            preview << dialog->lstPrevia->topLevelItem(i)->text(4);
        return int(QDialog::Accepted);
    });
    FileDialogs::setNextPath(path);
    f.window.btImportarICal->trigger();
    QVERIFY(updateOffered);
    // Both rows are planned as updates, so the list still has three tasks and only the progress
    // changes.
    QCOMPARE(preview, (QStringList{"Atualiza a tarefa existente", "Atualiza a tarefa existente"}));
    QCOMPARE(f.listedSubjects(), (QStringList{"Já estava", "Preparar a reunião", "Comprar pão"}));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT ANDAMENTO FROM TAREFAS WHERE ASSUNTO = 'Preparar a reunião'")).toInt(), 90);
    QCOMPARE(f.window.lblAviso->text(), QStringLiteral("Importadas de \"agenda.ics\": 0 tarefa(s) nova(s), 2 atualizada(s)."));

    // Cancelled at the preview: nothing stored.
    DialogRunner::queue(QStringLiteral("frmImportar"), [](QDialog *) { return int(QDialog::Rejected); });
    writeFile(path, icalendar::write({greek, [] { ExchangedTask t; t.subject = QStringLiteral("Nova"); return t; }()},
                                     QDateTime::currentDateTime()));
    FileDialogs::setNextPath(path);
    f.window.btImportarICal->trigger();
    // Still three: the rejected preview stored neither greek nor the new task.
    QCOMPARE(f.listedSubjects().size(), 3);
}

void TestExchange::aFileThatIsNoCalendarIsTold()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    f.signInNewUser();
    // A semicolon-separated text file chosen for import must produce one message box and no
    // preview.
    FileDialogs::setNextPath(writeFile(f.db.folder() + QStringLiteral("/planilha.csv"), "Assunto;Data\nA;1\n"));
    f.window.btImportarICal->trigger();
    QCOMPARE(MessageBox::shownBoxes().size(), 1);
    QCOMPARE(MessageBox::shownBoxes().first().text,
             QStringLiteral("O arquivo não é um calendário no formato iCalendar (.ics)."));
}

void TestExchange::spreadsheetHoldsTheListedTasks()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    const qint64 casa = f.db.addNotebook(user, QStringLiteral("Casa"));
    const qint64 trabalho = f.db.addNotebook(user, QStringLiteral("Trabalho"));
    // One task has every exported field set, and its RTF description has a hex escape that must
    // reach the file as the same single byte.
    f.db.addTask({.userId = user, .subject = QStringLiteral("Pintar a sala"), .notebookId = casa, .status = 1,
                  .priority = 3, .progress = 35, .due = QDateTime(QDate(2026, 12, 20), QTime(17, 45)),
                  .rtf = "{\\rtf1\\ansi\\ansicpg1252 Comprar tinta\\par e rolo\\'e7\\par}"});
    f.db.addTask({.userId = user, .subject = QStringLiteral("Concluída em casa"), .notebookId = casa, .status = 3});
    f.db.addTask({.userId = user, .subject = QStringLiteral("Relatório"), .notebookId = trabalho});
    f.window.RefreshCadernos();
    f.window.FDQryCadernos->setCurrentRow(f.window.FDQryCadernos->indexOf(QStringLiteral("ID"), casa));

    const QString path = f.db.folder() + QStringLiteral("/casa.csv");
    FileDialogs::setNextPath(path);
    f.window.btExportarCSV->trigger();
    QCOMPARE(f.window.lblAviso->text(), QStringLiteral("Uma tarefa exportada para \"casa.csv\"."));
    // The listed task alone (not the completed one, not another notebook's), in Windows-1252.
    QCOMPARE(readFile(path),
             QByteArray("\"Assunto\",\"Caderno\",\"Prioridade\",\"Situa\xe7\xe3o\",\"Cadastro\",\"Inicia em\","
                        "\"Andamento (%)\",\"Previs\xe3o\",\"Conclus\xe3o\",\"Descri\xe7\xe3o\"\r\n"
                        "\"Pintar a sala\",\"Casa\",\"Alta\",\"Iniciada\",2026-01-02T09:30:00,,35,2026-12-20T17:45:00,,"
                        "\"Comprar tinta\ne rolo\xe7\"\r\n"));

    f.window.btConcluido->trigger(); // the completed one listed as well
    FileDialogs::setNextPath(path);
    f.window.btExportarCSV->trigger();
    // Three CRLFs: the heading row and the two listed tasks.
    QCOMPARE(readFile(path).count("\r\n"), 3);
}

void TestExchange::listPrintedThroughThePreview()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    const qint64 casa = f.db.addNotebook(user, QStringLiteral("Casa"));
    // Eighty tasks, with the odd ones in "Casa" and the even ones in notebook 0, and priorities
    // cycling through 0 to 3, so the list runs to more than one page.
    for (int i = 1; i <= 80; ++i)
        f.db.addTask({.userId = user, .subject = QStringLiteral("Tarefa número %1").arg(i),
                      .notebookId = i % 2 ? casa : 0, .priority = i % 4, .progress = i});
    f.db.addTask({.userId = user, .subject = QStringLiteral("Concluída, fora da lista"), .status = 3});
    f.window.RefreshCadernos();

    // The preview, answered as a person printing to a PDF file from it.
    const QString pdf = f.db.folder() + QStringLiteral("/lista.pdf");
    QString title;
    DialogRunner::queue(QStringLiteral("dlgVisualizarImpressao"), [&](QDialog *d) {
        auto *preview = static_cast<QPrintPreviewDialog *>(d);
        title = preview->windowTitle();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Landscape);
        // Emitting paintRequested gets whatever is connected to the preview to draw into this PDF
        // printer, as printing from the preview would.
        emit preview->paintRequested(&printer);
        return int(QDialog::Accepted);
    });
    f.window.btImprimirLista->trigger();
    const QByteArray bytes = readFile(pdf);
    QCOMPARE(title, QStringLiteral("Imprimir a lista de tarefas"));
    QVERIFY(bytes.startsWith("%PDF-"));
    // "/Type /Page" also matches inside "/Type /Pages", so the page-tree count is taken off; for
    // example, 4 matches and 1 tree give 3 pages.
    const qsizetype pages = bytes.count("/Type /Page") - bytes.count("/Type /Pages");
    QVERIFY2(pages >= 2, qPrintable(QStringLiteral("80 listed rows on %1 page(s)").arg(pages)));

    // On paper: the first page drawn by another program, with a line under every row.
    QProcess render;
    // The first page is rendered at 100 dpi into pagina.png, so the test can check what would be
    // on paper.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                              QStringLiteral("1"), QStringLiteral("-singlefile"),
                                              QStringLiteral("-png"), pdf, f.db.folder() + QStringLiteral("/pagina")});
    QVERIFY2(render.waitForFinished(60000) && render.exitCode() == 0,
             "pdftoppm (poppler-utils) failed: scripts/install-deps.sh --tests installs it");
    const QImage page(f.db.folder() + QStringLiteral("/pagina.png"));
    QVERIFY(!page.isNull());
    int ruledLines = 0;
    // A pixel row counts as a ruled line when more than three quarters of its pixels are darker
    // than gray 235; on a page 1100 pixels wide, that means more than 825 of them.
    for (int y = 0; y < page.height(); ++y) {
        int inked = 0;
        for (int x = 0; x < page.width(); ++x)
            inked += qGray(page.pixel(x, y)) < 235 ? 1 : 0;
        ruledLines += inked > page.width() * 3 / 4 ? 1 : 0;
    }
    // At least 15 ruled lines on the first page, one under each row drawn there.
    QVERIFY2(ruledLines >= 15, qPrintable(QStringLiteral("%1 ruled lines on the first page").arg(ruledLines)));
}

void TestExchange::tableHoldsTheListedTasks()
{
    QTextDocument document;
    // The document is filled directly, with no window or preview, from one title, the headings and
    // a single row of cells.
    tasklistprint::fill(document, QStringLiteral("Tarefas - Casa"), tasktable::headings(false),
                        {{QStringLiteral("Pintar"), QStringLiteral("Casa"), QStringLiteral("Alta"),
                          QStringLiteral("Pausada"), QStringLiteral("02/01/2026 09:30"), QString(),
                          QStringLiteral("35"), QStringLiteral("20/12/2026 17:45"), QString()}});
    const QString text = document.toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("Tarefas - Casa")));
    // Every heading and several of the row's cells must appear in the document's plain text.
    for (const QString &expected : tasktable::headings(false) + QStringList{"Pintar", "Pausada", "35", "20/12/2026 17:45"})
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

ORBILANE_GUI_TEST_MAIN(TestExchange)
#include "tst_exchange.moc"
