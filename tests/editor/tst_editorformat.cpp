// The editor's rich-text commands: formatting, the size box's filter, bullets,
// undo and redo, the caret status, zoom, the font dialog, "Salvar como..." and
// "Imprimir".
#include "tests/editor/editorfixture.h"
#include "tests/support/guitestmain.h"

#include "platform/rtf/rtfreader.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/fontdialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribbonstyle.h"
#include "platform/ui/richtextedit.h"
#include "platform/ui/zoomslider.h"
#include "storage/apperror.h"

#include "tests/support/files.h"
#include "tests/support/restylecounter.h"
#include "tests/support/smallfilesystem.h"
#include "tests/support/stylesheetcheck.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QFontComboBox>
#include <QTimer>
#include <QPushButton>
#include <QMessageBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextList>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

class TestEditorFormat : public QObject
{
    Q_OBJECT
private slots:
    void boldByShortcutFollowsTheCaret();
    void sizeBoxTakesDigitsOnlyAndDrawableSizes_data();
    void sizeBoxTakesDigitsOnlyAndDrawableSizes();
    void fontNameTypedIntoTheBox();
    void everyRibbonButtonFitsTheOpeningWindow();
    void alignmentButtonsFollowTheParagraph();
    void editKeysActOnTheFocusedControlOnly();
    void bulletsOnAndOff();
    void undoAndRedoFollowTheDocument();
    void caretStatusCountsLinesAndColumns();
    void caretMovesLeaveTheRibbonLayoutAlone();
    void ribbonDrawsWithoutStyleSheets();
    void zoomBySliderAndByTheWheel();
    void fontDialogSetsTheSelection();
    void saveAsWritesRtfAndReplaces();
    void saveAsAsksBeforeReplacingAFile();
    void saveAsFailuresAreReportedAndReplaceNothing();
    void printToPdfUsesTheCaptionAsTitle();
    void pastedPictureBecomesPartOfTheDescription();
};

void TestEditorFormat::boldByShortcutFollowsTheCaret()
{
    // Typing is the fixture each test here starts from; a test goes on only when its active flag
    // is true.
    Typing f;
    QVERIFY(f.active);
    QTest::keyClicks(f.w().Editor, QStringLiteral("plain "));
    // Ctrl+B with no selection turns bold on for what is typed next, and the action shows it as
    // checked.
    QTest::keyClick(f.w().Editor, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(f.w().acBold->isChecked());
    QTest::keyClicks(f.w().Editor, QStringLiteral("bold"));
    QTextCursor c(f.w().Editor->document());
    // "plain " takes positions 0 to 5 and "bold" 6 to 9; position 8 reads the format of index 7,
    // the 'o' of "bold".
    c.setPosition(8);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    // Home then Right puts the caret at 1, after the plain 'p', so the bold action must uncheck.
    QTest::keyClick(f.w().Editor, Qt::Key_Home);
    QTest::keyClick(f.w().Editor, Qt::Key_Right);
    QVERIFY(!f.w().acBold->isChecked()); // into plain text: released
}

// Each row gives the text entered, what the box must then show, and the point size the editor must
// end up with; 12 is the size left in place when an entry is refused.
void TestEditorFormat::sizeBoxTakesDigitsOnlyAndDrawableSizes_data()
{
    // Typed key by key, or set at once (chosen from the list, or pasted).
    QTest::addColumn<bool>("typing");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("pointSize");
    // Typed key by key, "a1b8x" loses its letters and keeps only 1 and 8, giving 18.
    QTest::newRow("letters are dropped") << true << "a1b8x" << "18" << 18;
    QTest::newRow("72 from the list") << false << "72" << "72" << 72;
    // Zero stays shown in the box, but the editor keeps 12.
    QTest::newRow("zero leaves the size") << false << "0" << "0" << 12;
    // 2000 is above 1638, the largest size the rows expect to be applied, so it is shown but the
    // size stays 12.
    QTest::newRow("above what can be drawn") << false << "2000" << "2000" << 12;
    QTest::newRow("largest drawable") << false << "1638" << "1638" << 1638;
}

void TestEditorFormat::sizeBoxTakesDigitsOnlyAndDrawableSizes()
{
    QFETCH(bool, typing);
    QFETCH(QString, entered);
    QFETCH(QString, shown);
    QFETCH(int, pointSize);
    Typing f;
    QVERIFY(f.active);
    // The combo's own line edit, selected in full so that whatever is entered replaces the current
    // size instead of adding to it.
    QLineEdit *box = f.w().cbFontSize->lineEdit();
    box->selectAll();
    if (typing)
        QTest::keyClicks(box, entered);
    else if (const int item = f.w().cbFontSize->findText(entered); item >= 0)
        f.w().cbFontSize->setCurrentIndex(item);
    else
        f.w().cbFontSize->setEditText(entered);
    QCOMPARE(box->text(), shown);
    // Rounded because the point size is read as a real number.
    QCOMPARE(qRound(f.w().Editor->currentCharFormat().font().pointSizeF()), pointSize);
}

void TestEditorFormat::fontNameTypedIntoTheBox()
{
    Typing f;
    QVERIFY(f.active);
    QFontComboBox *name = f.w().cbFontName;
    // Shown by the name the text has, even where that font is not installed.
    QCOMPARE(name->currentText(), QStringLiteral("Arial"));
    QTest::keyClicks(f.w().Editor, QStringLiteral("titulo"));
    f.w().Editor->selectAll();
    name->setFocus();
    QTRY_VERIFY(name->hasFocus());
    name->lineEdit()->selectAll();
    // Each key may already change the selection; the box keeps what is typed.
    // Through the window, as the keyboard's keys come, so that the box's
    // completer sees them and completes the name at each key.
    QWindow *window = f.w().windowHandle();
    // toLatin1 is enough here because every character of the font name is plain ASCII.
    for (const QChar c : QStringLiteral("DejaVu Serif"))
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(name->currentText(), QStringLiteral("DejaVu Serif"));
    QTextCursor c(f.w().Editor->document());
    // Position 3 reads index 2, the 'l' of "titulo", which must now carry only the typed family.
    c.setPosition(3);
    QCOMPARE(c.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Serif")});
    // Back in the description, the box follows the caret again.
    f.w().Editor->setFocus();
    // Start then Right leaves the caret after the first 't', whose family is the new one, so the
    // box must show it again.
    f.w().Editor->moveCursor(QTextCursor::Start);
    f.w().Editor->moveCursor(QTextCursor::Right);
    QCOMPARE(name->currentText(), QStringLiteral("DejaVu Serif"));
}

void TestEditorFormat::everyRibbonButtonFitsTheOpeningWindow()
{
    Typing f;
    QVERIFY(f.active);
    const auto buttons = f.w().ribbon->findChildren<QToolButton *>();
    QVERIFY(!buttons.isEmpty());
    for (const QToolButton *button : buttons) {
        // Hidden buttons and buttons without an action are left out; the rest must end short of
        // the window's right edge.
        if (!button->isVisibleTo(&f.w()) || !button->defaultAction())
            continue;
        // The button's rectangle in window coordinates, so its right edge compares directly with
        // the window width.
        const QRect placed(button->mapTo(&f.w(), QPoint(0, 0)), button->size());
        QVERIFY2(placed.right() < f.w().width(), qPrintable(button->defaultAction()->text()));
    }
}

void TestEditorFormat::alignmentButtonsFollowTheParagraph()
{
    Typing f;
    QVERIFY(f.active);
    f.w().acAlignRight->trigger();
    // The editor stores right alignment as absolute, that is, right whatever the layout direction;
    // the mask drops the vertical bits.
    QCOMPARE(f.w().Editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight | Qt::AlignAbsolute);
    QVERIFY(f.w().acAlignRight->isChecked() && !f.w().acAlignLeft->isChecked());
    // A justified paragraph (pasted from elsewhere) leaves the three as they were.
    f.w().Editor->setAlignment(Qt::AlignJustify);
    // Calls the selection handler by hand so that the buttons are refreshed after setAlignment.
    f.w().EditorSelectionChange();
    QVERIFY(f.w().acAlignRight->isChecked());
    QVERIFY(!f.w().acAlignCenter->isChecked() && !f.w().acAlignLeft->isChecked());
    // Clicking the pressed one keeps it pressed: one of the three is always down.
    f.w().acAlignRight->trigger();
    QVERIFY(f.w().acAlignRight->isChecked());
    f.w().acAlignCenter->trigger();
    QVERIFY(f.w().acAlignCenter->isChecked() && !f.w().acAlignRight->isChecked());
}

void TestEditorFormat::editKeysActOnTheFocusedControlOnly()
{
    Typing f;
    QVERIFY(f.active);
    QTest::keyClicks(f.w().Editor, QStringLiteral("descricao"));
    // Two pending files give the list two items, so Ctrl+A there can be seen to select both.
    f.w().addPendingFile(QStringLiteral("/tmp/um.txt"));
    f.w().addPendingFile(QStringLiteral("/tmp/dois.txt"));
    // The clipboard gets text so that a Ctrl+V that reached the description would show as changed
    // text.
    QApplication::clipboard()->setText(QStringLiteral("colado"));
    const QString description = f.w().Editor->toPlainText();

    // A combo box, a spin box and the attachment list: the description is left alone.
    for (QWidget *control : {static_cast<QWidget *>(f.w().cbCaderno), static_cast<QWidget *>(f.w().cbPrioridade),
                             static_cast<QWidget *>(f.w().lstAnexos)}) {
        control->setFocus();
        // Focus changes go through events, so the check waits until the control really has the
        // focus.
        QTRY_COMPARE(QApplication::focusWidget(), control);
        // Select all, cut, paste and undo are each sent to the focused control; after all four the
        // description must be unchanged and without a selection.
        for (Qt::Key key : {Qt::Key_A, Qt::Key_X, Qt::Key_V, Qt::Key_Z})
            QTest::keyClick(control, key, Qt::ControlModifier);
        QCOMPARE(f.w().Editor->toPlainText(), description);
        QVERIFY(!f.w().Editor->textCursor().hasSelection());
    }
    // Ctrl+A in the attachment list selects its items.
    QCOMPARE(f.w().lstAnexos->selectedItems().size(), 2);

    // The subject box has its own.
    f.w().edtAssunto->setFocus();
    QTest::keyClicks(f.w().edtAssunto, QStringLiteral("Viagem"));
    QTest::keyClick(f.w().edtAssunto, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.w().edtAssunto, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(f.w().edtAssunto->text(), QString());
    // The cut text must land on the clipboard, and the next Ctrl+Z undoes it in the box, not in
    // the description.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Viagem"));
    QTest::keyClick(f.w().edtAssunto, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.w().edtAssunto->text(), QStringLiteral("Viagem"));
    QCOMPARE(f.w().Editor->toPlainText(), description);
    // The ribbon's "Colar" pastes into the box that has the focus.
    QApplication::clipboard()->setText(QStringLiteral("colado"));
    // The whole subject is selected so that the paste replaces "Viagem" with exactly "colado".
    f.w().edtAssunto->selectAll();
    f.w().acPaste->trigger();
    QCOMPARE(f.w().edtAssunto->text(), QStringLiteral("colado"));
    QCOMPARE(f.w().Editor->toPlainText(), description);

    // In the description, the keys are the description's.
    f.w().Editor->setFocus();
    // Back in the description, select all and cut empty it, and one undo brings all of it back.
    QTest::keyClick(f.w().Editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.w().Editor, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(f.w().Editor->toPlainText(), QString());
    QTest::keyClick(f.w().Editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.w().Editor->toPlainText(), description);
}

void TestEditorFormat::bulletsOnAndOff()
{
    Typing f;
    QVERIFY(f.active);
    QTest::keyClicks(f.w().Editor, QStringLiteral("item"));
    f.w().acBullets->trigger();
    QVERIFY(f.w().Editor->textCursor().currentList());
    // The ribbon's bullet list uses the disc style.
    QCOMPARE(f.w().Editor->textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
    // A second trigger removes the list and leaves no indent, so the paragraph goes back to plain
    // text.
    f.w().acBullets->trigger();
    QVERIFY(!f.w().Editor->textCursor().currentList());
    QCOMPARE(f.w().Editor->textCursor().blockFormat().indent(), 0);
    QVERIFY(!f.w().acBullets->isChecked());
}

void TestEditorFormat::undoAndRedoFollowTheDocument()
{
    Typing f;
    QVERIFY(f.active);
    // A fresh document has nothing to undo or redo, so both buttons start disabled.
    QVERIFY(!f.w().btUndo->isEnabled() && !f.w().btRedo->isEnabled());
    QTest::keyClicks(f.w().Editor, QStringLiteral("abc"));
    QVERIFY(f.w().btUndo->isEnabled());
    f.w().btUndo->trigger();
    QVERIFY(f.w().Editor->toPlainText().isEmpty());
    QVERIFY(!f.w().btUndo->isEnabled());
    QVERIFY(f.w().btRedo->isEnabled());
    f.w().btRedo->trigger();
    QCOMPARE(f.w().Editor->toPlainText(), QStringLiteral("abc"));
    QVERIFY(!f.w().btRedo->isEnabled());
}

void TestEditorFormat::caretStatusCountsLinesAndColumns()
{
    // Line numbers are padded to three places (7 gives "  7"); 1234 is wider than that and is
    // shown whole.
    QCOMPARE(TfrmTarefas::lineText(7), QStringLiteral(" Linha:   7 "));
    QCOMPARE(TfrmTarefas::columnText(1234), QStringLiteral(" Coluna: 1234 "));
    Typing f;
    QVERIFY(f.active);
    QTest::keyClicks(f.w().Editor, QStringLiteral("primeira"));
    QTest::keyClick(f.w().Editor, Qt::Key_Return);
    QTest::keyClicks(f.w().Editor, QStringLiteral("abc"));
    QCOMPARE(f.w().bbCursorLine->text(), QStringLiteral(" Linha:   2 "));
    QCOMPARE(f.w().bbCursorColumn->text(), QStringLiteral(" Coluna:   4 "));
    // A line the control wraps counts as another line.
    f.w().Editor->setLineWrapMode(QTextEdit::FixedColumnWidth);
    f.w().Editor->setLineWrapColumnOrWidth(10);
    f.w().Editor->setPlainText(QStringLiteral("uma frase longa demais para uma linha"));
    f.w().Editor->moveCursor(QTextCursor::End);
    QVERIFY(f.w().bbCursorLine->text() != QStringLiteral(" Linha:   1 "));
}

// The formatting buttons follow the caret without the ribbon fitting itself
// again: checking a button changes no button's size.
void TestEditorFormat::caretMovesLeaveTheRibbonLayoutAlone()
{
    Typing f;
    QTest::keyClicks(f.w().Editor, QStringLiteral("abc"));
    QTest::keyClick(f.w().Editor, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(f.w().Editor, QStringLiteral("def"));
    // Pending events are let through before counting, so that work left over from typing is not
    // counted as a restyle.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    // The counter watches every ribbon tool button through an event filter, and its count must
    // stay at 0 while the bold button flips.
    RestyleCounter restyles;
    const QList<QToolButton *> buttons = f.w().ribbon->findChildren<QToolButton *>();
    QVERIFY(!buttons.isEmpty());
    for (QToolButton *button : buttons)
        button->installEventFilter(&restyles);

    QTextCursor caret = f.w().Editor->textCursor();
    for (int i = 0; i < 4; ++i) {
        // "abc" is plain at 0 to 2 and "def" bold at 3 to 5; position 2 reads the plain 'b', and
        // position 5 reads the bold 'e'.
        caret.setPosition(2);
        f.w().Editor->setTextCursor(caret);
        QCoreApplication::processEvents();
        QVERIFY(!f.w().acBold->isChecked());
        caret.setPosition(5);
        f.w().Editor->setTextCursor(caret);
        QCoreApplication::processEvents();
        QVERIFY(f.w().acBold->isChecked());
    }
    QCOMPARE(restyles.count, 0);
}

// The ribbon's own widgets are painted by its style; the font boxes in it keep
// the application's, and nothing in it goes through a style sheet.
void TestEditorFormat::ribbonDrawsWithoutStyleSheets()
{
    Typing f;
    // The list of ribbon widgets that fall under a style sheet must be empty.
    QCOMPARE(widgetsUnderStyleSheets(f.w().ribbon), QStringList());
    for (QWidget *box : std::initializer_list<QWidget *>{f.w().cbFontName, f.w().cbFontSize})
        QCOMPARE(box->style(), QApplication::style());
    for (QToolButton *button : f.w().ribbon->findChildren<QToolButton *>()) {
        // Only the buttons marked with the ribbonButton property must be drawn by the ribbon's own
        // style.
        if (button->property("ribbonButton").toBool())
            QVERIFY2(button->style() == RibbonStyle::instance(), qPrintable(button->objectName()));
    }
}

void TestEditorFormat::zoomBySliderAndByTheWheel()
{
    // Below 100 the percentage is padded to three places, giving " 50 %".
    QCOMPARE(TfrmTarefas::zoomText(50), QStringLiteral(" 50 %"));
    Typing f;
    QVERIFY(f.active);
    QCOMPARE(f.w().bsZoom->text(), QStringLiteral("100 %"));
    QTest::keyClicks(f.w().Editor, QStringLiteral("texto"));
    const qreal before = f.w().Editor->document()->size().height();
    f.w().liZoom->setValue(250);
    QCOMPARE(f.w().bsZoom->text(), QStringLiteral("250 %"));
    QCOMPARE(f.w().Editor->zoomPercent(), 250);
    // More than twice the height at 250 % shows that the document itself was scaled, not only the
    // view of it.
    QVERIFY(f.w().Editor->document()->size().height() > before * 2); // the text itself grows

    const QPoint centre = f.w().Editor->viewport()->rect().center();
    // An angle delta of 240 is two wheel steps of 120 with Ctrl held; the slider goes from 250 to
    // 270, so each step adds 10.
    QWheelEvent wheel(centre, f.w().Editor->viewport()->mapToGlobal(centre), {}, QPoint(0, 240), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.w().Editor->viewport(), &wheel);
    // The zoom change may come through the event loop, so the check waits for it.
    QTRY_COMPARE(f.w().liZoom->value(), 270);
    QCOMPARE(f.w().bsZoom->text(), QStringLiteral("270 %"));
}

void TestEditorFormat::fontDialogSetsTheSelection()
{
    Typing f;
    QVERIFY(f.active);
    QTextDocument &doc = *f.w().Editor->document();
    // Reads the colour of the character just before the given position.
    auto colorAt = [&doc](int position) {
        QTextCursor c(&doc);
        c.setPosition(position);
        return c.charFormat().foreground().color();
    };
    f.w().Editor->insertPlainText(QStringLiteral("título"));
    f.w().Editor->selectAll();
    // Handles the font dialog by name: it sets a 20-point italic serif font and a dark red, then
    // accepts.
    DialogRunner::queue(QStringLiteral("dlgFonte"), [](QDialog *d) {
        auto *dialog = static_cast<FontDialog *>(d);
        QFont font(QStringLiteral("Liberation Serif"), 20);
        font.setItalic(true);
        dialog->setCurrentFont(font);
        dialog->setCurrentColor(QColor(0x80, 0, 0));
        return int(QDialog::Accepted);
    });
    f.w().btFormatacao->trigger();
    const QFont font = f.w().Editor->currentCharFormat().font();
    QCOMPARE(font.family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(qRound(font.pointSizeF()), 20);
    QVERIFY(font.italic());
    QVERIFY(f.w().acItalic->isChecked());
    QCOMPARE(f.w().cbFontSize->currentText(), QStringLiteral("20"));
    // Position 3 reads index 2 of "título", which must now be dark red.
    QCOMPARE(colorAt(3), QColor(0x80, 0, 0));

    // Two colours under the selection: the dialog opens with the caret's and,
    // left as it was, changes neither.
    QTextCursor blue(&doc);
    // Only the first two characters (0 and 1) become blue; 2 to 5 stay dark red.
    blue.setPosition(0);
    blue.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat blueText;
    blueText.setForeground(QColor(Qt::blue));
    blue.mergeCharFormat(blueText);
    f.w().Editor->selectAll();
    QColor offered;
    // Records the colour the dialog opens with and changes only the font, so the colours must stay
    // as they were.
    DialogRunner::queue(QStringLiteral("dlgFonte"), [&offered](QDialog *d) {
        auto *dialog = static_cast<FontDialog *>(d);
        offered = dialog->currentColor();
        dialog->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        return int(QDialog::Accepted);
    });
    f.w().btFormatacao->trigger();
    // After selectAll the caret is at the end, after a dark red character, so that is the colour
    // offered.
    QCOMPARE(offered, QColor(0x80, 0, 0));
    // Position 1 reads the blue index 0, and position 4 reads the dark red index 3: both survive
    // the dialog.
    QCOMPARE(colorAt(1), QColor(Qt::blue));
    QCOMPARE(colorAt(4), QColor(0x80, 0, 0));
    QCOMPARE(f.w().Editor->currentCharFormat().font().family(), QStringLiteral("DejaVu Sans"));
}

void TestEditorFormat::saveAsWritesRtfAndReplaces()
{
    Typing f;
    QVERIFY(f.active);
    // The button shows the caption whole, dots included.
    const auto buttons = f.w().ribbon->findChildren<QToolButton *>();
    // Finds the ribbon button that carries the "Salvar como..." action, to check that its caption
    // is not shortened.
    const auto saveAs = std::find_if(buttons.begin(), buttons.end(),
                                     [&](QToolButton *b) { return b->defaultAction() == f.w().btSalvarComo; });
    QVERIFY(saveAs != buttons.end());
    QCOMPARE((*saveAs)->text(), QStringLiteral("Salvar como..."));
    f.w().Editor->insertPlainText(QStringLiteral("conteúdo"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarefa.rtf"));
    // A file already at the chosen path, which the save must replace.
    writeFile(path, "old content that is longer than what replaces it, surely longer");
    // Gives the save dialog the path it will return in place of a choice by hand.
    FileDialogs::setNextPath(path);
    f.w().btSalvarComo->trigger();
    const QByteArray written = readFile(path);
    // The written file must begin with the RTF header for code page 1252, and reading it back must
    // give the same text.
    QVERIFY(written.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QTextDocument back;
    rtf::loadInto(back, written);
    QCOMPARE(back.toPlainText(), QStringLiteral("conteúdo"));
    // No message box may appear when the file is replaced this way.
    QCOMPARE(MessageBox::shownBoxes().size(), 0);
}

namespace {

// Runs `act` on the next shown modal window of type W, from inside its own event loop.
template <typename W>
void onNextModal(std::function<void(W *)> act)
{
    // A modal window runs its own event loop and blocks the code that opened it, so a 50 ms timer,
    // which keeps firing inside that loop, checks for it.
    auto *poll = new QTimer;
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
        // Polling goes on until a visible modal window of the wanted type is active.
        if (!window || !window->isVisible())
            return;
        poll->stop();
        // The timer is deleted later because this code is still running inside its own timeout.
        poll->deleteLater();
        act(window);
    });
    poll->start();
}

void typeIntoChooser(QFileDialog *chooser, const QString &path)
{
    // fileNameEdit is the name field of Qt's own file dialog; a path typed there and confirmed
    // with Return accepts the dialog.
    auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

} // namespace

void TestEditorFormat::saveAsAsksBeforeReplacingAFile()
{
    Typing f;
    QVERIFY(f.active);
    f.w().Editor->insertPlainText(QStringLiteral("novo"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarefa.rtf"));
    writeFile(path, "antigo");

    // The real chooser, as a person meets it: a file picked by mistake is not
    // lost. "No" goes back to the chooser; "Yes" replaces the file.
    QStringList questions;
    // Each answer is set up before the key that opens its box: the box runs
    // its own loop inside that key press.
    onNextModal<QFileDialog>([&](QFileDialog *chooser) {
        onNextModal<QMessageBox>([&](QMessageBox *box) {
            questions << box->text();
            onNextModal<QFileDialog>([&](QFileDialog *again) {
                onNextModal<QMessageBox>([&](QMessageBox *second) {
                    questions << second->text();
                    second->button(QMessageBox::Yes)->click();
                });
                typeIntoChooser(again, path);
            });
            box->button(QMessageBox::No)->click();
        });
        typeIntoChooser(chooser, path);
    });
    f.w().btSalvarComo->trigger();
    // Both choices of the same existing file must have been asked about, and the first question
    // must name the file.
    QCOMPARE(questions.size(), 2);
    QVERIFY2(questions.first().contains(QStringLiteral("tarefa.rtf")), qPrintable(questions.first()));
    QTextDocument back;
    // After "Yes" the file holds the new description.
    rtf::loadInto(back, readFile(path));
    QCOMPARE(back.toPlainText(), QStringLiteral("novo"));
}

void TestEditorFormat::saveAsFailuresAreReportedAndReplaceNothing()
{
    Typing f;
    QVERIFY(f.active);
    // A directory that does not exist under /proc cannot be written to, so the save must fail.
    FileDialogs::setNextPath(QStringLiteral("/proc/orbilane-nao-existe/tarefa.rtf"));
    try {
        // Called directly so that the AppError it throws reaches this test; the message must name
        // the file.
        f.w().dxBarLargeButton1Click();
        QFAIL("the failure went unreported");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("tarefa.rtf")), qPrintable(e.message()));
    }

    // A full disk: the cause in Portuguese, and the file there before is left whole.
    SmallFileSystem disk(QStringLiteral("size=256k"));
    if (!disk.mounted())
        QSKIP("mounting a tmpfs is not permitted here");
    const QString path = disk.path() + QStringLiteral("/tarefa.rtf");
    writeFile(path, "antigo");
    // 300 KiB of text cannot fit in 256 KiB, so the write must fail partway.
    f.w().Editor->setPlainText(QString(300 * 1024, QLatin1Char('x')));
    FileDialogs::setNextPath(path);
    try {
        f.w().dxBarLargeButton1Click();
        QFAIL("a description cut short by a full disk was reported as saved");
    } catch (const AppError &e) {
        // The message must give the cause ("espaço") and not fall back to the unknown-error text.
        QVERIFY2(e.message().contains(QStringLiteral("espaço")), qPrintable(e.message()));
        QVERIFY2(!e.message().contains(QStringLiteral("desconhecido")), qPrintable(e.message()));
    }
    // A failed save leaves the old file byte for byte as it was.
    QCOMPARE(readFile(path), QByteArray("antigo"));
}

void TestEditorFormat::printToPdfUsesTheCaptionAsTitle()
{
    Typing f;
    QVERIFY(f.active);
    f.w().edtAssunto->setText(QStringLiteral("Viagem"));
    QTest::keyClicks(f.w().Editor, QStringLiteral("roteiro"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tarefa.pdf"));
    DialogRunner::queue(QStringLiteral("dlgImprimir"), [&](QDialog *d) {
        // Sends the print to a PDF file in place of a printer.
        QPrinter *printer = static_cast<QPrintDialog *>(d)->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    f.w().btImprimir->trigger();
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // The document's title is written in UTF-16, big-endian.
    QByteArray title;
    // Each UTF-16 code unit is written as its high byte then its low byte, so 'V' (0x0056) becomes
    // 0x00 then 0x56; the title expected is the subject followed by " - Tarefa".
    for (QChar c : QStringLiteral("Viagem - Tarefa"))
        title.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    QVERIFY2(bytes.contains("/Title") && bytes.contains(title), "the caption is the title");

    // A print that cannot be written is reported.
    DialogRunner::queue(QStringLiteral("dlgImprimir"), [](QDialog *d) {
        QPrinter *printer = static_cast<QPrintDialog *>(d)->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        // An output path that cannot be created, so printing must throw AppError.
        printer->setOutputFileName(QStringLiteral("/proc/orbilane-nao-existe/x.pdf"));
        return int(QDialog::Accepted);
    });
    QVERIFY_THROWS_EXCEPTION(AppError, f.w().dxBarLargeButton2Click());
}

void TestEditorFormat::pastedPictureBecomesPartOfTheDescription()
{
    Typing f;
    QVERIFY(f.active);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    // The clipboard takes ownership of the mime data it is given.
    auto *mime = new QMimeData;
    mime->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(mime);
    QTest::keyClicks(f.w().Editor, QStringLiteral("antes "));
    f.w().acPaste->trigger();
    QTextCursor c(f.w().Editor->document());
    // "antes " fills positions 0 to 5, so the picture is at index 6 and position 7 reads its
    // format.
    c.setPosition(7);
    const QTextImageFormat image = c.charFormat().toImageFormat();
    QVERIFY(image.isValid());
    QCOMPARE(image.width(), 40.0);
    const QImage stored = qvariant_cast<QImage>(
        f.w().Editor->document()->resource(QTextDocument::ImageResource, QUrl(image.name())));
    QCOMPARE(stored.pixelColor(20, 15), QColor(200, 30, 30));
    // The pasted picture counts as a change: the dataset goes to the Insert state and the modified
    // indicator is shown.
    QCOMPARE(f.w().FDQryTarefas->state(), DataSet::State::Insert);
    QVERIFY(f.w().bbModified->isVisibleTo(&f.w()));
}

ORBILANE_GUI_TEST_MAIN(TestEditorFormat)
#include "tst_editorformat.moc"
