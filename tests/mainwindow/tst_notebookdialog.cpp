// The real notebook name dialog, driven from inside its own event loop.
#include "mainwindow/uNovoCaderno.h"
#include "platform/ui/messagebox.h"
#include "storage/dataset.h"
#include "tests/support/answers.h"
#include "tests/support/guitestmain.h"
#include "tests/support/testdatabase.h"

#include <QLineEdit>
#include <QScreen>
#include <QPushButton>

// One notebook "Casa" in a fresh database, its row open for editing.
struct NotebookBeingEdited
{
    // Declared before notebooks because members are initialised in declaration order, and
    // notebooks is built on db's connection. Swapping the two would hand notebooks the connection
    // of a database not yet built.
    TestDatabase db;
    DataSet notebooks{db.connection()};

    NotebookBeingEdited()
    {
        db.addNotebook(1, QStringLiteral("Casa"));
        notebooks.setSelectSql(QStringLiteral("SELECT ID, NAME FROM CADERNO"));
        notebooks.setTable(QStringLiteral("CADERNO"));
        notebooks.open();
        // The row is left in edit state so the dialog works on an open edit. Each test ends that
        // edit itself: with post to store the name, or with cancel to undo it.
        notebooks.edit();
    }
};

class TestNotebookDialog : public QObject
{
    Q_OBJECT
private slots:
    void typingEditsTheRowAndEnterAccepts();
    void cancelRejectsAndNameIsLimited();
    void nameTheDatabaseCannotHoldKeepsTheDialogOpen();
};

void TestNotebookDialog::typingEditsTheRowAndEnterAccepts()
{
    NotebookBeingEdited f;
    TestDatabase &db = f.db;
    DataSet &notebooks = f.notebooks;

    TfrmNovoCaderno dialog(&notebooks);
    QCOMPARE(dialog.size(), QSize(319, 115));
    QCOMPARE(dialog.edtNome->text(), QStringLiteral("Casa"));
    // exec() blocks inside the dialog's own event loop, so this zero-delay timer runs the steps
    // once the dialog is up.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.edtNome->selectAll();
        QTest::keyClicks(dialog.edtNome, QStringLiteral("Escritorio"));
        QTest::keyClick(dialog.edtNome, Qt::Key_Return); // OK is the default button
        // If the dialog is still open after the keys, the expected close did not happen. done(-1)
        // ends exec with -1, so the comparison below fails instead of the test hanging.
        if (dialog.isVisible())
            dialog.done(-1);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // The typed name is already in the row before post, but it reaches the table only once post
    // runs.
    QCOMPARE(notebooks.value(QStringLiteral("NAME")).toString(), QStringLiteral("Escritorio"));
    notebooks.post();
    QCOMPARE(db.scalar(QStringLiteral("SELECT NAME FROM CADERNO")).toString(), QStringLiteral("Escritorio"));
}

void TestNotebookDialog::cancelRejectsAndNameIsLimited()
{
    NotebookBeingEdited f;
    TestDatabase &db = f.db;
    DataSet &notebooks = f.notebooks;

    TfrmNovoCaderno dialog(&notebooks);
    QTimer::singleShot(0, &dialog, [&] {
        dialog.edtNome->clear();
        // Sixty characters are typed, ten more than the field is expected to keep.
        QTest::keyClicks(dialog.edtNome, QString(60, QLatin1Char('x')));
        dialog.findChild<QPushButton *>(QStringLiteral("btCancelar"))->click();
        if (dialog.isVisible())
            dialog.done(-1);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(dialog.edtNome->text().size(), 50);
    // Cancelling the edit brings the row back to "Casa", even though the field held the long name.
    notebooks.cancel();
    QCOMPARE(notebooks.value(QStringLiteral("NAME")).toString(), QStringLiteral("Casa"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT NAME FROM CADERNO")).toString(), QStringLiteral("Casa"));
}

void TestNotebookDialog::nameTheDatabaseCannotHoldKeepsTheDialogOpen()
{
    NotebookBeingEdited f;
    DialogAnswersScope answers;
    QWidget owner; // the dialog is centred on the screen, not over its owner
    owner.setGeometry(20, 20, 300, 200);
    owner.show();
    TfrmNovoCaderno dialog(&f.notebooks, &owner);
    bool openAfterRefusal = false;
    QString keptName;
    QPoint centre;
    QTimer::singleShot(0, &dialog, [&] {
        // Read inside the loop, after exec has shown and placed the dialog.
        centre = dialog.geometry().center();
        dialog.edtNome->selectAll();
        dialog.edtNome->insert(QStringLiteral("Viagem ✈")); // as typing (or pasting) it does
        QTest::keyClick(dialog.edtNome, Qt::Key_Return);
        openAfterRefusal = dialog.isVisible();
        keptName = dialog.edtNome->text();
        // One backspace removes the last character and leaves "Viagem " with its trailing space,
        // which the second Return is expected to accept.
        QTest::keyClick(dialog.edtNome, Qt::Key_Backspace);
        QTest::keyClick(dialog.edtNome, Qt::Key_Return);
        if (dialog.isVisible())
            dialog.done(-1);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(openAfterRefusal);
    QCOMPARE(keptName, QStringLiteral("Viagem ✈"));
    const auto shown = MessageBox::shownBoxes();
    QCOMPARE(shown.size(), 1);
    // Exactly one message is shown, and it names the character that was refused.
    QVERIFY2(shown.first().text.contains(QStringLiteral("✈")), qPrintable(shown.first().text));
    // The trailing space is kept: the stored name is the field's text as it stands.
    QCOMPARE(f.notebooks.value(QStringLiteral("NAME")).toString(), QStringLiteral("Viagem "));
    const QPoint screenCentre = dialog.screen()->availableGeometry().center();
    // The owner sits near the top-left corner, so a dialog centred on it would land far from the
    // screen's available centre. The test allows 40 pixels, summed over both axes.
    QVERIFY2((centre - screenCentre).manhattanLength() < 40, "centred on the screen");
}

ORBILANE_GUI_TEST_MAIN(TestNotebookDialog)
#include "tst_notebookdialog.moc"
