// Key tips on a ribbon: the letters chosen from captions, then Alt, F10,
// letters, Esc and clicks on a small window with two tabs, an application
// menu, a box, a disabled command and a mnemonic over a text editor.
#include "platform/ui/keytipletters.h"
#include "platform/ui/ribbon.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Fixture for every window-based test: a ribbon above a text editor, built with two tabs, an
// application-menu command, a search box, a disabled command and one with a mnemonic. The helpers
// below send keys to whichever widget has focus, as a user would.
struct Window
{
    QWidget window;
    Ribbon *ribbon = new Ribbon;
    QTextEdit *text = new QTextEdit;
    QLineEdit *search = new QLineEdit;
    // Each created action keyed by its object name, so tests can reach one directly.
    QHash<QString, QAction *> actions;
    // Object names of actions in the order they fired; the tests compare the whole list to check
    // both what ran and that nothing else did.
    QStringList triggered;

    QAction *action(const char *name, const QString &caption, bool enabled = true)
    {
        auto *a = new QAction(caption, &window);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        // `name` is captured as a pointer, so it must outlive the window; every caller passes a
        // string literal.
        QObject::connect(a, &QAction::triggered, &window, [this, name] { triggered << QLatin1String(name); });
        actions.insert(QLatin1String(name), a);
        return a;
    }

    Window()
    {
        RibbonGroup *main = ribbon->addTab(QStringLiteral("Página Inicial"))->addGroup(QStringLiteral("Tarefa"));
        main->addLargeButton(action("btNovo", QStringLiteral("Nova Tarefa")));
        main->addLargeButton(action("btEditar", QStringLiteral("Editar")));
        // Disabled so the tests can check that its key tip is still shown but its letter runs
        // nothing.
        main->addLargeButton(action("btExcluir", QStringLiteral("Excluir"), false));
        search->setPlaceholderText(QStringLiteral("Pesquisar"));
        main->addWidget(search);
        // The '&' gives this command the mnemonic M, used by the Alt+M test and by the "mnemonics
        // first" letter rule.
        main->addLargeButton(action("acBullets", QStringLiteral("&Marcadores")));
        RibbonGroup *other = ribbon->addTab(QStringLiteral("Opções"))->addGroup(QStringLiteral("Documento"));
        other->addLargeButton(action("btImprimir", QStringLiteral("Imprimir")));
        ribbon->appMenu()->addCommand(action("btSair", QStringLiteral("Sair")));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(ribbon);
        layout->addWidget(text);
        window.resize(900, 500);
        // The tests wait for this window to become active, and their key helpers need the text
        // editor to hold focus, so both are set up here.
        window.show();
        window.activateWindow();
        text->setFocus();
    }

    RibbonKeyTips *tips() const { return ribbon->keyTips(); }
    // Builds "tip=caption" strings, with the caption passed through plainCaption, so '&Marcadores'
    // is expected as 'M=Marcadores'.
    QStringList shownTips() const
    {
        QStringList out;
        for (const RibbonKeyTips::Shown &s : tips()->shown())
            out << s.tip + QLatin1Char('=') + keytips::plainCaption(s.caption);
        return out;
    }
    // A lone Alt press and release, with no other key between them, is what shows or hides the
    // tips.
    void alt()
    {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    }
    void key(const QString &letter)
    {
        // Only the first character is sent. The window is the fallback when nothing has focus, for
        // example after a tip has moved focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, letter.at(0).toLatin1());
        // Lets posted events be handled before the caller checks the level or the tips.
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestRibbonKeyTips : public QObject
{
    Q_OBJECT
private slots:
    void lettersChosen_data();
    void lettersChosen();
    void altShowsTheTabsThenTheCommandsAndRunsOne();
    void escGoesBackOneLevelAndClicksHide();
    void appMenuAndBoxes();
    void mnemonicRunsAndIsNotTyped();
};

void TestRibbonKeyTips::lettersChosen_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("tips");
    // Excluir's first letter E is already taken by Editar, so it falls back to another of its
    // letters, X.
    QTest::newRow("first letters, then another of the caption")
        << QStringList{"Nova Tarefa", "Editar", "Excluir", "Iniciar"} << QStringList{"N", "E", "X", "I"};
    // A is taken; "A Fazer" skips the one-letter word and takes F, and the last caption skips "e"
    // and "de" for H.
    QTest::newRow("first letters of other words, not of short ones")
        << QStringList{"Arquivar", "A Fazer", "Atrasadas e de hoje"} << QStringList{"A", "F", "H"};
    // Alinhar would take E from Esquerda, but Esquerda's own first letter has priority.
    QTest::newRow("every first letter before other letters")
        << QStringList{"Refazer", "Alinhar à Esquerda", "Esquerda"} << QStringList{"R", "A", "E"};
    QTest::newRow("accents dropped") << QStringList{"Início", "Édição", "Ção"} << QStringList{"I", "E", "C"};
    // Reserving the mnemonics M and N first leaves Marcar with A.
    QTest::newRow("mnemonics first") << QStringList{"Marcar", "&Marcadores", "Me&nos"} << QStringList{"A", "M", "N"};
    // With the caption's only letter taken, other letters are used in order.
    QTest::newRow("then any letter, then digits")
        << QStringList{"A", "A", "A"} << QStringList{"A", "B", "C"};
}

void TestRibbonKeyTips::lettersChosen()
{
    QFETCH(QStringList, captions);
    QFETCH(QStringList, tips);
    QCOMPARE(keytips::assign(captions), tips);
}

void TestRibbonKeyTips::altShowsTheTabsThenTheCommandsAndRunsOne()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Hidden);
    w.alt();
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Tabs);
    QCOMPARE(w.shownTips(), (QStringList{"A=Arquivo", "P=Página Inicial", "O=Opções"}));
    // One label per shown tip, found by the "keyTip" object name; the same name is used below to
    // check they are removed.
    QCOMPARE(w.window.findChildren<QLabel *>(QStringLiteral("keyTip")).size(), 3);

    // O matches Opções, the tab at index 1.
    w.key(QStringLiteral("o")); // the second tab, and its commands
    QCOMPARE(w.ribbon->currentTab(), 1);
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Commands);
    QCOMPARE(w.shownTips(), QStringList{"I=Imprimir"});
    w.key(QStringLiteral("i"));
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Hidden);
    QTRY_COMPARE(w.triggered, QStringList{"btImprimir"});
    // The tip letters must be consumed by the ribbon, not typed into the editor.
    QVERIFY(w.text->toPlainText().isEmpty()); // no letter reached the text
    QVERIFY(w.window.findChildren<QLabel *>(QStringLiteral("keyTip")).isEmpty());

    // F10 as well; a disabled command's letter does nothing and the tips stay.
    QTest::keyClick(w.text, Qt::Key_F10);
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Tabs);
    w.key(QStringLiteral("p"));
    QCOMPARE(w.shownTips(), (QStringList{"N=Nova Tarefa", "E=Editar", "X=Excluir", "P=Pesquisar", "M=Marcadores"}));
    // X is the disabled Excluir: the level stays Commands and triggered is unchanged until E runs
    // Editar.
    w.key(QStringLiteral("x"));
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Commands);
    w.key(QStringLiteral("e"));
    QTRY_COMPARE(w.triggered, (QStringList{"btImprimir", "btEditar"}));
}

void TestRibbonKeyTips::escGoesBackOneLevelAndClicksHide()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.alt();
    // A Shift press alone must not dismiss the tips, so capital letters can be typed.
    QTest::keyClick(w.text, Qt::Key_Shift); // on the way to a capital: the tips stay
    w.key(QStringLiteral("P"));
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Commands);
    // Each Esc steps back one level: Commands to Tabs, then Tabs to Hidden.
    QTest::keyClick(w.text, Qt::Key_Escape);
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Tabs);
    QTest::keyClick(w.text, Qt::Key_Escape);
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Hidden);

    w.alt();
    w.alt(); // Alt again hides them
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Hidden);

    w.alt();
    // A mouse click elsewhere hides the tips and deletes their labels.
    QTest::mouseClick(w.text->viewport(), Qt::LeftButton);
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Hidden);
    QVERIFY(w.window.findChildren<QLabel *>(QStringLiteral("keyTip")).isEmpty());

    // Alt used with another key shows nothing.
    QTest::keyPress(w.text, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(w.text, Qt::Key_Left, Qt::AltModifier);
    QTest::keyRelease(w.text, Qt::Key_Alt);
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Hidden);
    QVERIFY(w.triggered.isEmpty());
}

void TestRibbonKeyTips::appMenuAndBoxes()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.alt();
    w.key(QStringLiteral("a"));
    QVERIFY(w.ribbon->appMenu()->isOpen());
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::AppMenu);
    QCOMPARE(w.shownTips(), QStringList{"S=Sair"});
    // Sent to the current focus, wherever the open menu has put it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // back to the tabs, the menu closed
    QCOMPARE(w.tips()->level(), RibbonKeyTips::Level::Tabs);
    QVERIFY(!w.ribbon->appMenu()->isOpen());
    w.key(QStringLiteral("a"));
    w.key(QStringLiteral("s"));
    QTRY_COMPARE(w.triggered, QStringList{"btSair"});

    // A box's letter puts the focus in it.
    w.search->setText(QStringLiteral("antes"));
    w.text->setFocus();
    w.alt();
    // The first P opens Página Inicial; the second matches the search box, P from its placeholder
    // Pesquisar.
    w.key(QStringLiteral("p"));
    w.key(QStringLiteral("p"));
    QTRY_COMPARE(QApplication::focusWidget(), w.search);
    // Entering the box by its tip selects the text already in it.
    QCOMPARE(w.search->selectedText(), QStringLiteral("antes"));
}

void TestRibbonKeyTips::mnemonicRunsAndIsNotTyped()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // Alt+M runs the command whose caption marks M, without any key tips shown.
    QTest::keyClick(w.text, Qt::Key_M, Qt::AltModifier);
    QTRY_COMPARE(w.triggered, QStringList{"acBullets"});
    // Q matches no command's mnemonic, so the key goes to the editor and triggered stays as it
    // was.
    QTest::keyClick(w.text, Qt::Key_Q, Qt::AltModifier); // no command's mnemonic: left to the text
    QCOMPARE(w.text->toPlainText().count(QLatin1Char('m')), 0);
    QCOMPARE(w.triggered, QStringList{"acBullets"});
}

QTEST_MAIN(TestRibbonKeyTips)
#include "tst_ribbonkeytips.moc"
