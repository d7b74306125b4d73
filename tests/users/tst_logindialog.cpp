// The real sign-in dialog, driven from inside its own event loop.
#include "tests/support/guitestmain.h"
#include "users/fLogin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

class TestLoginDialog : public QObject
{
    Q_OBJECT
private slots:
    void typingAndEnterAccept();
    void escapeDoesNotCloseButCancelDoes();
    void layoutAndTexts();
    void boxesTakeNoMoreThanTheColumnsHold();
};

// exec blocks, so the keys are sent from a zero-delay timer that fires inside the dialog's own
// loop.
void TestLoginDialog::typingAndEnterAccept()
{
    TfrmLogin dialog;
    QWidget *firstFocus = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        firstFocus = dialog.focusWidget(); // the focus starts in the login field
        QTest::keyClicks(dialog.focusWidget(), QStringLiteral("maria"));
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(dialog.focusWidget(), QStringLiteral("s3nha"));
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return); // OK is the default button
        // Only when Enter did not accept: done(-1) ends the loop with a result the comparison
        // below rejects.
        if (dialog.isVisible())
            dialog.done(-1); // never leave the loop waiting
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(firstFocus, dialog.edtUsuario);
    QCOMPARE(dialog.edtUsuario->text(), QStringLiteral("maria"));
    QCOMPARE(dialog.edtSenha->text(), QStringLiteral("s3nha"));
    QCOMPARE(dialog.edtSenha->echoMode(), QLineEdit::Password);
}

// Escape is sent both to the dialog and to the login field; the dialog must still be visible
// before Cancelar is clicked.
void TestLoginDialog::escapeDoesNotCloseButCancelDoes()
{
    TfrmLogin dialog;
    bool stillOpenAfterEscape = false;
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(dialog.edtUsuario, Qt::Key_Escape);
        stillOpenAfterEscape = dialog.isVisible();
        QTest::mouseClick(dialog.btCancelar, Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(stillOpenAfterEscape);

    // Closing by the title bar counts as "Cancelar".
    TfrmLogin closed;
    // close() from inside the loop ends exec as Rejected.
    QTimer::singleShot(0, &closed, [&] { closed.close(); });
    QCOMPARE(closed.exec(), int(QDialog::Rejected));
}

void TestLoginDialog::layoutAndTexts()
{
    TfrmLogin dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Entrar"));
    // The dialog has a fixed size of 360 by 215.
    QCOMPARE(dialog.size(), QSize(360, 215));
    // The error panel stays hidden until showError puts text in it.
    QVERIFY(!dialog.pnlError->isVisibleTo(&dialog));
    dialog.showError(QStringLiteral("Falha"));
    QVERIFY(dialog.pnlError->isVisibleTo(&dialog));
    QCOMPARE(dialog.LblErro->text(), QStringLiteral("Falha"));
    QCOMPARE(dialog.btOK->text(), QStringLiteral("OK"));
    QVERIFY(dialog.btOK->isDefault());
    QCOMPARE(dialog.btCancelar->text(), QStringLiteral("Cancelar"));
    QStringList labels;
    // Gathers every label's text, so the checks below do not depend on which label holds which
    // text.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    QVERIFY(labels.contains(QStringLiteral("Acesso ao Orbilane")));
    QVERIFY(labels.contains(QStringLiteral("Digite seu nome de usuário e senha para acessar.")));
    QVERIFY(labels.contains(QStringLiteral("Usuário:")));
    QVERIFY(labels.contains(QStringLiteral("Senha:")));
}

void TestLoginDialog::boxesTakeNoMoreThanTheColumnsHold()
{
    QWidget owner; // centred on the screen, not over the window it belongs to
    owner.setGeometry(10, 10, 200, 150);
    owner.show();
    TfrmLogin dialog(&owner);
    QPoint centre;
    QTimer::singleShot(0, &dialog, [&] {
        centre = dialog.geometry().center();
        // 60 and 120 characters, ten and twenty over the 50 and 100 the boxes must keep.
        QTest::keyClicks(dialog.edtUsuario, QString(60, QLatin1Char('u')));
        QTest::keyClicks(dialog.edtSenha, QString(120, QLatin1Char('s')));
        // Ends exec once the typing is done.
        dialog.reject();
    });
    dialog.exec();
    QCOMPARE(dialog.edtUsuario->text().size(), 50);
    QCOMPARE(dialog.edtSenha->text().size(), 100);
    // The centre, read while the dialog was shown, must lie within 40 pixels (Manhattan distance)
    // of the centre of the screen's available area, far from the small owner at the top left.
    QVERIFY2((centre - dialog.screen()->availableGeometry().center()).manhattanLength() < 40, "centred on the screen");
}

ORBILANE_GUI_TEST_MAIN(TestLoginDialog)
#include "tst_logindialog.moc"
