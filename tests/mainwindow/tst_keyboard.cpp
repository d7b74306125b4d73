// The main window from the keyboard: the ribbon's key tips (a table of
// letter sequences and the commands they run, the application menu's
// included) and every command with a tip of its own on each level.
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/guitestmain.h"
#include "tests/support/keytipkeys.h"
#include "tests/support/taborder.h"

#include "mainwindow/taskgridview.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/searchbox.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QToolButton>

// Each slot drives a shown main window through the keyboard alone and checks which action ran,
// where the focus went or what the key tips show.
class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function, so a path queued for the file dialogs in one
    // test cannot answer a dialog in the next.
    void init() { FileDialogs::resetForTest(); }
    void keyTipsRunTheCommands_data();
    void keyTipsRunTheCommands();
    void everyCommandHasATip();
    void aLetterPutsTheFocusInTheSearchBox();
    void tabGoesThroughTheWindowInOrder();
};

void TestKeyboard::keyTipsRunTheCommands_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("command");
    QTest::newRow("A Fazer") << "PF" << "btAndamento";
    QTest::newRow("Concluídas") << "PO" << "btConcluido";
    QTest::newRow("Arquivados") << "PR" << "btArquivados";
    QTest::newRow("Atrasadas e de hoje") << "PH" << "btAtrasadas";
    QTest::newRow("Iniciar") << "PI" << "btIniciar";
    QTest::newRow("Lixeira") << "RL" << "btLixeira";
    QTest::newRow("Exportar para planilha") << "AP" << "btExportarCSV";
    QTest::newRow("Imprimir a lista") << "AL" << "btImprimirLista";
}

void TestKeyboard::keyTipsRunTheCommands()
{
    QFETCH(QString, letters);
    QFETCH(QString, command);
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    // One task is added and the notebooks refreshed so the list has a row for the commands to act
    // on.
    const int user = f.signInNewUser();
    f.db.addTask({.userId = user, .subject = QStringLiteral("Uma tarefa")});
    f.window.RefreshCadernos();
    f.window.tvMain->setFocus();
    // What the commands open is answered at once.
    DialogRunner::queue(QStringLiteral("frmLixeira"), [](QDialog *) { return int(QDialog::Rejected); });
    DialogRunner::queue(QStringLiteral("dlgVisualizarImpressao"), [](QDialog *) { return int(QDialog::Rejected); });
    FileDialogs::setNextPath(QString());
    QStringList ran;
    // The object name of every action triggered from here on is appended to ran.
    recordTriggeredActions(&f.window, &ran);
    typeKeyTips(letters);
    // QTRY_COMPARE retries until ran holds exactly the expected command, which also fails the row
    // if a second action ran or the same one ran twice.
    QTRY_COMPARE(ran, QStringList{command});
    // Running a command must close the key tips and the application menu behind it.
    QCOMPARE(f.window.ribbon->keyTips()->level(), RibbonKeyTips::Level::Hidden);
    QVERIFY(!f.window.ribbon->appMenu()->isOpen());
    DialogRunner::resetForTest();
}

void TestKeyboard::everyCommandHasATip()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    f.signInNewUser();
    f.window.tvMain->setFocus();
    // No letters shows only the top level of tips.
    typeKeyTips(QString());
    QCOMPARE(shownTips(f.window.ribbon), (QStringList{"A=Arquivo", "P=Página Inicial", "R=Recuperar"}));
    for (const QString &level : {QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("R")}) {
        // The lowercase letter is sent to whatever holds the focus, as a user's key press would
        // be.
        QTest::keyClick(QApplication::focusWidget(), level.at(0).toLower().toLatin1());
        QList<QWidget *> commands;
        if (level == QLatin1String("A")) {
            // On the application menu the commands are its visible buttons, leaving out its back
            // button.
            for (QAbstractButton *b : f.window.ribbon->appMenu()->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->objectName() != QLatin1String("ribbonAppMenuBack"))
                    commands << b;
        } else {
            commands = currentTabButtons(f.window.ribbon);
        }
        QVERIFY(!commands.isEmpty());
        const QStringList problems = tipProblems(f.window.ribbon, commands);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("\n"))));
        // Escape steps back one level to the tabs, and a second Escape after the loop hides the
        // tips.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(f.window.ribbon->keyTips()->level(), RibbonKeyTips::Level::Tabs);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(f.window.ribbon->keyTips()->level(), RibbonKeyTips::Level::Hidden);
    QVERIFY(!f.window.ribbon->appMenu()->isOpen());
}

void TestKeyboard::aLetterPutsTheFocusInTheSearchBox()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    f.signInNewUser();
    f.window.tvMain->setFocus();
    // Q on Página Inicial must move the focus into the search box; QTRY_COMPARE waits for it.
    typeKeyTips(QStringLiteral("PQ"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.window.edtPesquisa));
    // Typing after that must land in the box as text.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    QCOMPARE(f.window.edtPesquisa->text(), QStringLiteral("abc"));
}

void TestKeyboard::tabGoesThroughTheWindowInOrder()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    f.db.addTask({.userId = user, .subject = QStringLiteral("Uma tarefa")});
    f.window.RefreshCadernos();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.window.tvMain)); // from the sign-in on
    // The search box, the notebooks, the tasks (Tab leaves the grid, the arrows
    // move in it), the reading pane and its button.
    QCOMPARE(tabChain(f.window.edtPesquisa), (QStringList{"edtPesquisa", "btAddCadernos", "gdCadernos", "tvMain",
                                                          "reTarefa", "btPainelLeituraOpen"}));
}

ORBILANE_GUI_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
