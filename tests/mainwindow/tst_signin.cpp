// Signing in from the main window's start timer: every path of EfetuaLogin.
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/guitestmain.h"

#include "platform/ui/searchbox.h"
#include "storage/cripto.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

// Each slot builds its own MainWindowFixture, queues what the login dialog will answer, and then
// checks the globals CurrentUserId and CurrentUserIsAdmin, the window's widgets and the USUARIO
// table. Some slots go through the start timer (TimerLoginTimer), and others call EfetuaLogin
// directly.
class TestSignIn : public QObject
{
    Q_OBJECT
private slots:
    void firstRunWordCreatesTheAdministrator();
    void rejectedSignIns_data();
    void rejectedSignIns();
    void twoFailuresInARowShowTheDialogTwiceMore();
    void knownAccountSignsInWithItsFlags();
    void inactiveAccountCannotSignIn();
    void firstRunWordWorksAgainWhenEveryAccountIsInactive_data();
    void firstRunWordWorksAgainWhenEveryAccountIsInactive();
    void cancelEndsWithoutSigningIn();
    void charactersOutsideTheDatabaseMatchNoAccount();
    void inputLongerThanTheColumnsIsAnUnknownAccount_data();
    void inputLongerThanTheColumnsIsAnUnknownAccount();
    void databaseErrorIsShownAndTheDialogComesBack();
    void commandsDoNothingForNobody();
    void longNameEndsInAnEllipsisInItsPanel();
};

// With USUARIO empty, "orbil"/"orbil" creates account 1, named Administrador, with administrator
// rights. Its flags are painel 1, arquivados 0, iniciado 1 and concluido 0, and the four buttons
// mirror them: btAndamento follows FLAG_INICIADO.
void TestSignIn::firstRunWordCreatesTheAdministrator()
{
    MainWindowFixture f;
    f.answerLogin(QStringLiteral("orbil"), QStringLiteral("orbil"));
    // Going through the timer also checks that the timer stops itself once someone is signed in,
    // as the isActive check below asserts.
    f.window.TimerLoginTimer();

    QCOMPARE(CurrentUserId, 1);
    QCOMPARE(CurrentUserIsAdmin, 1);
    QCOMPARE(f.window.lblUsuario->text(), QStringLiteral("Usuário: Administrador"));
    QVERIFY(f.window.btPainelLeituraOpen->isChecked());
    QVERIFY(f.window.btAndamento->isChecked());
    QVERIFY(!f.window.btArquivados->isChecked());
    QVERIFY(!f.window.btConcluido->isChecked());
    QVERIFY(!f.window.TimerLogin.isActive());
    FbQuery q(f.db.connection());
    q.setSql(QStringLiteral("SELECT NOME, LOGIN, SENHA, ADMINISTRADOR, ATIVO, FLAG_PAINEL_LEITURA, FLAG_ARQUIVADOS, "
                            "FLAG_INICIADO, FLAG_CONCLUIDO FROM USUARIO"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    const Row row = q.rows().first();
    // The password column holds Cripto of the word under kCriptoKey, so the expected row has to be
    // built the same way.
    QCOMPARE(row, (Row{QStringLiteral("Administrador"), QStringLiteral("orbil"), Cripto(QStringLiteral("orbil"), kCriptoKey),
                       1, 1, 1, 0, 1, 0}));
    // Notebook pane and first task list follow the sign-in.
    QCOMPARE(f.listedNotebooks(), QStringList{QStringLiteral("Todos")});
    // "Itens: 0" shows that the task list was opened and came back with no rows.
    QCOMPARE(f.window.lblItens->text(), QStringLiteral("Itens: 0"));
}

// Matching is exact in case and in trailing blanks. An empty field gets its own message, and that
// check happens before any lookup.
void TestSignIn::rejectedSignIns_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    const QString unknown = QStringLiteral("Falha ao conectar: usuário desconhecido ou senha inválida.");
    const QString empty = QStringLiteral("Falha ao conectar: nenhum dos campos podem ficar vazios.");
    QTest::newRow("capital letter") << "Orbil" << "orbil" << unknown;
    QTest::newRow("trailing blank") << "orbil" << "orbil " << unknown;
    QTest::newRow("other password") << "orbil" << "outra" << unknown;
    // This one runs on an empty table but still creates nothing, because the first-run account is
    // made only when both fields are exactly the word.
    QTest::newRow("other login") << "admin" << "orbil" << unknown;
    QTest::newRow("no login") << "" << "orbil" << empty;
    QTest::newRow("no password") << "orbil" << "" << empty;
}

void TestSignIn::rejectedSignIns()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    MainWindowFixture f;
    f.answerLogin(login, password);
    // The next showing of the dialog still holds what was typed and shows the error.
    QString shownError;
    QString keptLogin;
    // For the next showing of the dialog, this records the error it displays and what its login
    // box holds, then cancels so that EfetuaLogin returns.
    f.captureErrorThenCancel(shownError, &keptLogin);
    f.window.EfetuaLogin();
    // QTEST compares against the "message" column of the current data row.
    QTEST(shownError, "message");
    QCOMPARE(keptLogin, login);
    QCOMPARE(CurrentUserId, 0);
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO")).toInt(), 0);
}

// Trace: the first answer has an empty login and gets the "vazios" message. The second, x/y,
// matches nothing. The third showing must display the error of the second attempt, not of the
// first.
void TestSignIn::twoFailuresInARowShowTheDialogTwiceMore()
{
    MainWindowFixture f;
    f.answerLogin(QString(), QStringLiteral("x"));
    f.answerLogin(QStringLiteral("x"), QStringLiteral("y"));
    QString thirdError;
    f.captureErrorThenCancel(thirdError);
    f.window.EfetuaLogin();
    QCOMPARE(thirdError, QStringLiteral("Falha ao conectar: usuário desconhecido ou senha inválida."));
    // Every queued answer was used up, so the dialog did come back after each failure.
    QVERIFY(!DialogRunner::hasPending(QStringLiteral("frmLogin")));
    QCOMPARE(CurrentUserId, 0);
}

// "bia" and "Bia" differ only in case, and the lookup must pick the exact one, whose id is
// returned by the second addUser.
void TestSignIn::knownAccountSignsInWithItsFlags()
{
    MainWindowFixture f;
    f.db.addUser(QStringLiteral("Outro"), QStringLiteral("bia"), QStringLiteral("x"));
    const int id = f.db.addUser(QStringLiteral("Bianca Sá"), QStringLiteral("Bia"), QStringLiteral("senha"));
    f.db.exec(QStringLiteral("UPDATE USUARIO SET ADMINISTRADOR = 0, FLAG_PAINEL_LEITURA = 0, FLAG_ARQUIVADOS = 1, "
                             "FLAG_INICIADO = 0, FLAG_CONCLUIDO = 1 WHERE ID = %1").arg(id));
    f.answerLogin(QStringLiteral("Bia"), QStringLiteral("senha"));
    // The window is shown so that the hidden reading panel is a real result, not just a
    // consequence of a hidden parent.
    QVERIFY(f.showWindow());
    f.window.TimerLoginTimer();

    QCOMPARE(CurrentUserId, id);
    QCOMPARE(CurrentUserIsAdmin, 0);
    QCOMPARE(f.window.lblUsuario->text(), QStringLiteral("Usuário: Bianca Sá"));
    QVERIFY(!f.window.btPainelLeituraOpen->isChecked());
    QVERIFY(!f.window.pnlPainelLeitura->isVisible());
    QVERIFY(f.window.btArquivados->isChecked());
    QVERIFY(!f.window.btAndamento->isChecked());
    QVERIFY(f.window.btConcluido->isChecked());
    // Example: with arquivados and concluido checked and andamento unchecked, the task query
    // filters on STATUS IN (3,4).
    QVERIFY(f.window.FDQryTarefas->selectSqlText().contains(QStringLiteral("AND A.STATUS IN (3,4)")));
}

void TestSignIn::inactiveAccountCannotSignIn()
{
    MainWindowFixture f;
    // An active account exists, so the first-run path stays closed and the inactive account is
    // just unknown.
    f.db.addUser(QStringLiteral("Ativo"), QStringLiteral("a"), QStringLiteral("a"));
    f.db.addUser(QStringLiteral("Inativo"), QStringLiteral("ina"), QStringLiteral("certa"), false, false);
    f.answerLogin(QStringLiteral("ina"), QStringLiteral("certa"));
    QString error;
    f.captureErrorThenCancel(error);
    f.window.EfetuaLogin();
    QCOMPARE(error, QStringLiteral("Falha ao conectar: usuário desconhecido ou senha inválida."));
    QCOMPARE(CurrentUserId, 0);
}

// The rows pass the old account's login, password and admin flag, then the expected signed-in id
// and shown name. In the first row a new account, id 2, is added. In the other two, account 1 is
// reactivated.
void TestSignIn::firstRunWordWorksAgainWhenEveryAccountIsInactive_data()
{
    QTest::addColumn<QString>("oldLogin");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<bool>("oldIsAdmin");
    QTest::addColumn<int>("signedIn");
    QTest::addColumn<QString>("signedInName");
    // No account holds the word: a further administrator account, the old one left inactive.
    QTest::newRow("other login") << "velho" << "orbil" << true << 2 << "Administrador";
    // The account that holds the word comes back instead of getting a twin,
    // with the word as its password so that it signs in again next time.
    QTest::newRow("the word's own account") << "orbil" << "orbil" << true << 1 << "Velho";
    // Reactivation also grants administrator rights and resets the password to the word, even from
    // "outra".
    QTest::newRow("the word's account, other password, no rights") << "orbil" << "outra" << false << 1 << "Velho";
}

void TestSignIn::firstRunWordWorksAgainWhenEveryAccountIsInactive()
{
    QFETCH(QString, oldLogin);
    QFETCH(QString, oldPassword);
    QFETCH(bool, oldIsAdmin);
    QFETCH(int, signedIn);
    QFETCH(QString, signedInName);
    {
        MainWindowFixture f;
        f.db.addUser(QStringLiteral("Velho"), oldLogin, oldPassword, oldIsAdmin, false);
        f.answerLogin(QStringLiteral("orbil"), QStringLiteral("orbil"));
        f.window.EfetuaLogin();
        QCOMPARE(CurrentUserId, signedIn);
        QCOMPARE(CurrentUserIsAdmin, 1);
        QCOMPARE(f.window.lblUsuario->text(), QStringLiteral("Usuário: ") + signedInName);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE LOGIN = 'orbil'")).toInt(), 1);
        // Example: when signedIn is 2, the old "velho" account stays inactive (1). When it is 1,
        // that account was reactivated (0).
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE ATIVO = 0")).toInt(), signedIn == 1 ? 0 : 1);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT SENHA FROM USUARIO WHERE LOGIN = 'orbil'")).toString(),
                 Cripto(QStringLiteral("orbil"), kCriptoKey));
    }

    // From then on the word signs in through the account lookup, creating nothing.
    MainWindowFixture g;
    // This time an active account already holds the word, so signing in is an ordinary lookup and
    // the count stays at 1.
    g.db.addUser(QStringLiteral("Administrador"), QStringLiteral("orbil"), QStringLiteral("orbil"), true);
    g.answerLogin(QStringLiteral("orbil"), QStringLiteral("orbil"));
    g.window.EfetuaLogin();
    QCOMPARE(CurrentUserId, 1);
    QCOMPARE(g.db.scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO")).toInt(), 1);
}

void TestSignIn::cancelEndsWithoutSigningIn()
{
    MainWindowFixture f;
    // The window is shown first, so that being invisible afterwards proves cancelling closed it.
    f.window.show();
    f.cancelLogin();
    f.window.TimerLoginTimer();
    QCOMPARE(CurrentUserId, 0);
    QVERIFY(!f.window.isVisible()); // the main window closes and the program ends
    // Cancelling happens before any notebook is loaded.
    QVERIFY(!f.window.FDQryCadernos->isOpen());
}

void TestSignIn::charactersOutsideTheDatabaseMatchNoAccount()
{
    MainWindowFixture f;
    f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    // A Cyrillic login has to end up as the ordinary unknown-account message, not as an error box.
    f.answerLogin(QStringLiteral("анна"), QStringLiteral("x"));
    QString error;
    f.captureErrorThenCancel(error);
    f.window.EfetuaLogin();
    QCOMPARE(error, QStringLiteral("Falha ao conectar: usuário desconhecido ou senha inválida."));
}

void TestSignIn::inputLongerThanTheColumnsIsAnUnknownAccount_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    // Each row makes one field too long while the other stays short.
    QTest::newRow("login of 51") << QString(51, QLatin1Char('a')) << "x";
    QTest::newRow("password of 101") << "ana" << QString(101, QLatin1Char('p'));
}

// However it got into the boxes (the dialog itself takes no more than the
// columns hold), such input matches no account and raises no database error.
void TestSignIn::inputLongerThanTheColumnsIsAnUnknownAccount()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    MainWindowFixture f;
    f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    // The answer is queued by hand instead of through answerLogin, so that the length limits can
    // be lifted before the text is set.
    DialogRunner::queue(QStringLiteral("frmLogin"), [login, password](QDialog *d) {
        auto *dialog = static_cast<TfrmLogin *>(d);
        // QLineEdit::setText cuts the text to maxLength, so without these two lines the over-long
        // input would never reach EfetuaLogin.
        dialog->edtUsuario->setMaxLength(32767);
        dialog->edtSenha->setMaxLength(32767);
        dialog->edtUsuario->setText(login);
        dialog->edtSenha->setText(password);
        return int(QDialog::Accepted);
    });
    QString error;
    f.captureErrorThenCancel(error);
    f.window.EfetuaLogin();
    QCOMPARE(error, QStringLiteral("Falha ao conectar: usuário desconhecido ou senha inválida."));
    // The failure shows only inside the dialog, and no database error box appears.
    QCOMPARE(MessageBox::shownBoxes().size(), 0);
    QCOMPARE(CurrentUserId, 0);
}

void TestSignIn::databaseErrorIsShownAndTheDialogComesBack()
{
    MainWindowFixture f;
    f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    // The column cannot be dropped while these triggers depend on it, so they go first.
    for (const char *trigger : {"TG_TAREFAS_CONTA", "TG_CADERNO_CONTA"}) // they read ATIVO
        f.db.exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
    // With ATIVO gone, the account lookup fails inside the database, not as a mismatch.
    f.db.exec(QStringLiteral("ALTER TABLE USUARIO DROP ATIVO"));
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("x"));
    // keptLogin starts with a sentinel, so if the dialog never came back, the check below fails.
    QString error, keptLogin = QStringLiteral("not shown again");
    f.captureErrorThenCancel(error, &keptLogin);
    f.window.TimerLoginTimer();
    const auto shown = MessageBox::shownBoxes();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(QStringLiteral("ATIVO")), qPrintable(shown.first().text));
    QCOMPARE(keptLogin, QStringLiteral("ana")); // the dialog came back with what was typed
    QCOMPARE(CurrentUserId, 0);
    // A failed lookup must not go on to load notebooks.
    QVERIFY(!f.window.FDQryCadernos->isOpen());
}

// Nobody signs in here: no answer is queued and the timer never runs.
void TestSignIn::commandsDoNothingForNobody()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    // Any statement would fail on this connection and show an error box.
    f.db.connection().close();
    f.db.connection().settings().database = f.db.folder() + QStringLiteral("/sumiu.fdb");
    for (QAction *toggle : {f.window.btArquivados, f.window.btAndamento, f.window.btConcluido})
        toggle->trigger();
    QTest::mouseClick(f.window.btPainelLeituraOpen, Qt::LeftButton);
    QTest::keyClick(f.window.edtPesquisa, Qt::Key_Return);
    QCOMPARE(MessageBox::shownBoxes().size(), 0);
    QVERIFY(!f.window.FDQryTarefas->isOpen());
    // "Itens:" with no count means the label was never filled.
    QCOMPARE(f.window.lblItens->text(), QStringLiteral("Itens:"));
}

void TestSignIn::longNameEndsInAnEllipsisInItsPanel()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const QString name = QStringLiteral("Maria Aparecida dos Santos Albuquerque de Oliveira e Souza Bragança");
    f.signInNewUser(name);
    QLabel *label = f.window.lblUsuario;
    // The label's width is fixed at 213. The text is elided with U+2026 so that it fits the
    // contents rectangle, and the full text goes into the tooltip.
    QCOMPARE(label->width(), 213);
    QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    QCOMPARE(label->toolTip(), QStringLiteral("Usuário: ") + name);
}

ORBILANE_GUI_TEST_MAIN(TestSignIn)
#include "tst_signin.moc"
