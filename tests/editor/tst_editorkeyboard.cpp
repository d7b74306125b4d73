// The editor from the keyboard and for a screen reader: its ribbon's key tips
// (a table of letter sequences and the commands they run), every command with
// a tip of its own, the bullets' mnemonic, which runs and is not typed, and
// every control named.
#include "tests/editor/editorfixture.h"
#include "tests/support/accessibility.h"
#include "tests/support/guitestmain.h"
#include "tests/support/keytipkeys.h"

#include "editor/conflictdialog.h"
#include "platform/ui/fontdialog.h"
#include "platform/ui/keytipletters.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/richtextedit.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTextList>
#include <QToolButton>

class TestEditorKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void keyTipsRunTheCommands_data();
    void keyTipsRunTheCommands();
    void everyCommandHasATip();
    void bulletsMnemonicIsNotTyped();
    void everyControlIsNamed();
    void tabGoesThroughTheWindowInOrder();
    void itsDialogsCanBeUsedFromTheKeyboard();
};

// Each row pairs the letters typed once the key tips are open with the one command they must run.
// All nine rows begin with P.
void TestEditorKeyboard::keyTipsRunTheCommands_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("command");
    QTest::newRow("bold") << "PN" << "acBold";
    QTest::newRow("italic") << "PI" << "acItalic";
    QTest::newRow("underline") << "PU" << "acUnderline";
    QTest::newRow("left") << "PE" << "acAlignLeft";
    QTest::newRow("centre") << "PG" << "acAlignCenter";
    QTest::newRow("right") << "PD" << "acAlignRight";
    QTest::newRow("bullets") << "PM" << "acBullets";
    QTest::newRow("copy") << "PC" << "acCopy";
    QTest::newRow("save") << "PS" << "btSalvar";
}

void TestEditorKeyboard::keyTipsRunTheCommands()
{
    QFETCH(QString, letters);
    QFETCH(QString, command);
    Typing f;
    QVERIFY(f.active);
    // The subject line gets text and all of the editor's text is selected, so that the formatting
    // and copy commands have something to act on.
    f.w().edtAssunto->setText(QStringLiteral("Pelo teclado"));
    QTest::keyClicks(f.w().Editor, QStringLiteral("texto"));
    f.w().Editor->selectAll();
    QStringList ran;
    // Recording starts only after the setup, so only what the key tips trigger is compared.
    recordTriggeredActions(&f.w(), &ran);
    typeKeyTips(letters);
    // QTRY_COMPARE waits because the command may run after the key events have been handled.
    // Exactly one entry is expected, so letters that also ran a second command fail the row.
    QTRY_COMPARE(ran, QStringList{command});
    // The letters must go to the key tips and not to the editor: with the text selected, any typed
    // letter would have replaced "texto".
    QCOMPARE(f.w().Editor->toPlainText(), QStringLiteral("texto")); // no letter typed
    // Running a command must also close the key tips, not leave them waiting for more letters.
    QCOMPARE(f.w().ribbon->keyTips()->level(), RibbonKeyTips::Level::Hidden);
}

void TestEditorKeyboard::everyCommandHasATip()
{
    Typing f;
    QVERIFY(f.active);
    // With no letters typed, the key tips are expected at their top level, showing only the two
    // tabs' tips.
    typeKeyTips(QString());
    QCOMPARE(shownTips(f.w().ribbon), (QStringList{"P=Página Inicial", "O=Opções"}));
    for (const QString &tab : {QStringLiteral("P"), QStringLiteral("O")}) {
        // The tab letter is sent in lower case to whatever widget has focus, as a plain key press
        // would be.
        QTest::keyClick(QApplication::focusWidget(), tab.at(0).toLower().toLatin1());
        QList<QWidget *> commands = currentTabButtons(f.w().ribbon);
        // The two font boxes are added by hand to the P tab's commands, so they are held to the
        // same tip rules as the tab's buttons.
        if (tab == QLatin1String("P"))
            commands << f.w().cbFontName << f.w().cbFontSize;
        const QStringList problems = tipProblems(f.w().ribbon, commands);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("\n"))));
        // Escape is pressed after each tab's check, so the next tab's letter is typed from the
        // same starting point as the first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

void TestEditorKeyboard::bulletsMnemonicIsNotTyped()
{
    Typing f;
    QVERIFY(f.active);
    QTest::keyClicks(f.w().Editor, QStringLiteral("item"));
    // Alt+M is pressed twice. The first press must make the paragraph a list and the second must
    // undo it, and neither may add a letter to "item".
    QTest::keyClick(f.w().Editor, Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(f.w().Editor->textCursor().currentList());
    QCOMPARE(f.w().Editor->toPlainText(), QStringLiteral("item"));
    QTest::keyClick(f.w().Editor, Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(!f.w().Editor->textCursor().currentList());
    QCOMPARE(f.w().Editor->toPlainText(), QStringLiteral("item"));
}

void TestEditorKeyboard::everyControlIsNamed()
{
    Typing f;
    QVERIFY(f.active);
    // Each ribbon tab is made current before the check, so controls on every tab are covered, not
    // just those on the tab shown first.
    for (int tab = 0; tab < f.w().ribbon->tabCount(); ++tab) {
        f.w().ribbon->setCurrentTab(tab);
        const QStringList unnamed = unnamedControls(&f.w());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String("\n"))));
    }
}

void TestEditorKeyboard::tabGoesThroughTheWindowInOrder()
{
    Typing f;
    QVERIFY(f.active);
    // The fields from the top, the description (left with Ctrl+Tab), then the
    // ribbon's boxes.
    QCOMPARE(tabChain(f.w().edtAssunto),
             (QStringList{"edtAssunto", "cbCaderno", "cbProgresso", "cbPrioridade", "cbInicio", "cbPrevisao",
                          "cbAndamento", "lstAnexos", "Editor", "cbFontName", "cbFontSize"}));

    // Tab in the description is a tab; the first one says how to leave.
    f.w().Editor->setFocus();
    // In the editor, Tab inserts a tab character rather than moving focus.
    QTest::keyClick(f.w().Editor, Qt::Key_Tab);
    QCOMPARE(f.w().Editor->toPlainText(), QStringLiteral("\t"));
    // The hint naming Ctrl+Tab is cleared after the first Tab, so the next check can see whether
    // it comes back.
    QVERIFY(f.w().statusBar->currentMessage().contains(QStringLiteral("Ctrl+Tab")));
    f.w().statusBar->clearMessage();
    QTest::keyClick(f.w().Editor, Qt::Key_Tab);
    QVERIFY(f.w().statusBar->currentMessage().isEmpty()); // once
    // Ctrl+Shift+Tab leaves the editor backwards, to lstAnexos, which comes just before Editor in
    // the chain checked above.
    QTest::keyClick(f.w().Editor, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.w().lstAnexos));
}

void TestEditorKeyboard::itsDialogsCanBeUsedFromTheKeyboard()
{
    EditorFixture f;
    // revision builds a TaskRevision whose lookup gives the subject for ASSUNTO and 1 for every
    // other column, so the two revisions differ in that column only.
    const auto revision = [](const QString &subject) {
        return TaskRevision::of([subject](const QString &column) -> QVariant {
            return column == QLatin1String("ASSUNTO") ? QVariant(subject) : QVariant(1);
        });
    };
    // The last argument turns each value into text. The dialog is only shown and checked here,
    // never answered.
    ConflictDialog conflict(QStringLiteral("Minha"), revision(QStringLiteral("Deles")), revision(QStringLiteral("Minha")),
                            [](const QString &, const QVariant &value) { return value.toString(); });
    FontDialog font(QFont(QStringLiteral("DejaVu Sans"), 12), Qt::black);
    // Each dialog is shown and waited on until exposed, so the check runs on a visible window, and
    // it is hidden again before the next one.
    for (QDialog *dialog : {static_cast<QDialog *>(&conflict), static_cast<QDialog *>(&font)}) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QStringList problems = unusableControls(dialog);
        // The dialog's object name leads the message, so a failure shows which of the two dialogs
        // it came from.
        QVERIFY2(problems.isEmpty(), qPrintable(dialog->objectName() + QLatin1String(":\n") + problems.join(QLatin1String("\n"))));
        dialog->hide();
    }
}

ORBILANE_GUI_TEST_MAIN(TestEditorKeyboard)
#include "tst_editorkeyboard.moc"
