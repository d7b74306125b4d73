// The question asked when the database server stops answering, shown for
// real: a timer works inside its event loop as a person would.
#include "platform/ui/serverwaitdialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

class TestServerWaitDialog : public QObject
{
    Q_OBJECT
private slots:
    void answersOfThePerson_data();
    void answersOfThePerson();
    void goesAwayWhenTheServerAnswers();
};

namespace {

// Runs `act` on the question once it is on screen.
void whenAsked(std::function<void(QDialog *)> act)
{
    // The timer has no parent and lives on the heap because it has to outlive this function. It
    // keeps polling inside the dialog's modal event loop, which starts only when the caller later
    // calls ask, and it deletes itself once it has acted.
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // While no modal widget is active, or the active one has another object name, the timer
        // returns and polls again 20 ms later.
        if (!dialog || dialog->objectName() != QStringLiteral("dlgServidorLento"))
            return;
        // The timer stops before act runs, so a later timeout cannot act a second time while the
        // click or key press is closing the dialog.
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start();
}

} // namespace

void TestServerWaitDialog::answersOfThePerson_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("keepsWaiting");
    QTest::newRow("Aguardar") << "btAguardar" << true;
    QTest::newRow("Desistir") << "btDesistir" << false;
    QTest::newRow("Esc waits, losing nothing") << "escape" << true;
}

void TestServerWaitDialog::answersOfThePerson()
{
    QFETCH(QString, action);
    QFETCH(bool, keepsWaiting);
    QString said;
    whenAsked([&](QDialog *dialog) {
        said = dialog->findChild<QLabel *>(QStringLiteral("lblServidorLento"))->text();
        if (action == QStringLiteral("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->findChild<QPushButton *>(action)->click();
    });
    // ask blocks in the dialog's own loop until the timer set up above answers for the person. The
    // server check always returns false here, so only that answer decides the result.
    QCOMPARE(ServerWaitDialog::ask(10, [] { return false; }), keepsWaiting);
    QVERIFY2(said.startsWith(QStringLiteral("O servidor do banco de dados não responde há 10 segundos.")),
             qPrintable(said));
}

void TestServerWaitDialog::goesAwayWhenTheServerAnswers()
{
    QElapsedTimer clock;
    clock.start();
    bool answered = false;
    // After 300 ms the check starts returning true. ask must then return true on its own, with
    // nobody answering, and well within 5 s.
    QTimer::singleShot(300, [&answered] { answered = true; });
    QCOMPARE(ServerWaitDialog::ask(10, [&answered] { return answered; }), true);
    QVERIFY(clock.elapsed() < 5000);
}

QTEST_MAIN(TestServerWaitDialog)
#include "tst_serverwaitdialog.moc"
