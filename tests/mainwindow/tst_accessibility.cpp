// What a screen reader reads in the main window and the dialogs: every
// visible control named, the grid's cells and the badges in words; and every
// control of a dialog reached with Tab.
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/accessibility.h"
#include "tests/support/guitestmain.h"

#include "mainwindow/taskgridview.h"
#include "mainwindow/uExportar.h"
#include "mainwindow/uImportar.h"
#include "mainwindow/uLixeira.h"
#include "mainwindow/uNovoCaderno.h"
#include "mainwindow/uSobre.h"
#include "platform/ui/ribbon.h"
#include "storage/exchange/taskimport.h"
#include "users/fLogin.h"
#include "users/uConfConta.h"
#include "users/uUsuario.h"

#include <QListView>

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void everyControlOfTheMainWindowIsNamed();
    void everyControlOfTheDialogsIsNamed();
};

// The window is signed in with one notebook holding one task that is already overdue, so the grid
// has a row to read and the notebook list has badges to describe.
void TestAccessibility::everyControlOfTheMainWindowIsNamed()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    const qint64 casa = f.db.addNotebook(user, QStringLiteral("Casa"));
    f.db.addTask({.userId = user, .subject = QStringLiteral("Pintar"), .notebookId = casa, .progress = 30,
                  .due = QDateTime(QDate(2020, 1, 1), QTime(0, 0))});
    f.window.RefreshCadernos();
    // indexOf finds the row whose ID is casa; making it current lists its task in the grid and
    // gives gdCadernos a current index to read below.
    f.window.FDQryCadernos->setCurrentRow(f.window.FDQryCadernos->indexOf(QStringLiteral("ID"), casa));
    QStringList unnamed = unnamedControls(&f.window);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String("\n"))));

    // The grid's cells and the notebook's badges as words.
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(f.window.tvMain);
    // A null table interface would mean the grid exposes no cells to a screen reader, so the test
    // stops there rather than dereferencing it.
    QAccessibleTableInterface *table = grid->tableInterface();
    QVERIFY(table);
    QStringList row;
    // Row 0 is the only task; invisible cells belong to hidden columns and are skipped, and
    // contains() is used below, so column order and extra columns do not matter.
    for (int c = 0; c < table->columnCount(); ++c)
        if (QAccessibleInterface *cell = table->cellAt(0, c); cell && !cell->state().invisible)
            row << cell->text(QAccessible::Name);
    // The due date of 2020-01-01 is in the past, hence "atrasada"; no start date was given, hence
    // "Inicia em: nenhuma".
    for (const QString &expected : {QStringLiteral("Assunto: Pintar"), QStringLiteral("Prioridade: Normal"),
                                    QStringLiteral("Andamento: 30%"), QStringLiteral("Situação: Não iniciada"),
                                    QStringLiteral("Previsão: 01/01/2020 00:00, atrasada"), QStringLiteral("Inicia em: nenhuma")})
        QVERIFY2(row.contains(expected), qPrintable(row.join(QLatin1String(" | "))));
    const QModelIndex notebook = f.window.gdCadernos->currentIndex();
    // The one task in "Casa" is also the one overdue, so both counts are 1.
    QCOMPARE(notebook.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Casa, 1 tarefa, 1 tarefa atrasada"));

    // The other tab and the application menu.
    f.window.ribbon->setCurrentTab(1);
    // Run again because the second tab's controls were not on show during the first check.
    unnamed = unnamedControls(&f.window);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String("\n"))));
    f.window.ribbon->appMenu()->open();
    unnamed = unnamedControls(&f.window);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String("\n"))));
    f.window.ribbon->appMenu()->close();
}

// Each dialog is built without the main window, shown on its own, checked, and hidden before the
// next one, so only one dialog is on screen at a time.
void TestAccessibility::everyControlOfTheDialogsIsNamed()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    f.db.addNotebook(user, QStringLiteral("Casa"));
    f.window.RefreshCadernos();
    // The import dialog needs at least one read item to preview, and its plan callback needs the
    // same item.
    icalendar::ReadItem item;
    item.task.subject = QStringLiteral("Importada");
    item.label = QStringLiteral("Importada");
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.emplace_back(std::make_unique<TfrmLogin>());
    // TfrmUsuario is built on the account dialog's FDQuery1, so the pointer is taken before the
    // unique_ptr is moved; the vector then keeps the account dialog alive for as long as the user
    // dialog.
    auto accounts = std::make_unique<TfrmConfConta>();
    DataSet *accountRows = accounts->FDQuery1;
    dialogs.emplace_back(std::move(accounts));
    dialogs.emplace_back(std::make_unique<TfrmUsuario>(accountRows));
    dialogs.emplace_back(std::make_unique<TfrmNovoCaderno>(f.window.FDQryCadernos));
    dialogs.emplace_back(std::make_unique<TfrmSobre>());
    dialogs.emplace_back(std::make_unique<TfrmLixeira>());
    dialogs.emplace_back(std::make_unique<TfrmExportar>(QStringLiteral("As tarefas listadas de \"Casa\""), true));
    dialogs.emplace_back(std::make_unique<TfrmImportar>(
        QStringLiteral("/tmp/agenda.ics"), QList<icalendar::ReadItem>{item}, QList<QPair<qint64, QString>>{{1, QStringLiteral("Casa")}},
        [&](const taskexchange::ImportChoice &choice) {
            return taskexchange::plan(f.db.connection(), user, {item}, {}, choice);
        }));
    for (const auto &dialog : dialogs) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QStringList problems = unusableControls(dialog.get());
        // The dialog's objectName is put first so a failure tells which dialog has the problem.
        QVERIFY2(problems.isEmpty(), qPrintable(dialog->objectName() + QLatin1String(":\n") + problems.join(QLatin1String("\n"))));
        dialog->hide();
    }
}

// The test class is declared in this .cpp with Q_OBJECT, so its meta-object code comes from the
// .moc file included after this line.
ORBILANE_GUI_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
