// The accounts dialogs: who sees and may do what, the password box, the list
// in the query's order after new, change and cancel, the dependency check,
// input the database cannot hold, and the changes that would leave accounts
// nobody can sign in with or manage.
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messagebox.h"
#include "storage/cripto.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"
#include "tests/support/answers.h"
#include "tests/support/guitestmain.h"
#include "tests/support/testdatabase.h"
#include "users/session.h"
#include "users/uConfConta.h"
#include "users/accountwrites.h"
#include "users/uUsuario.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Each test builds one on its stack, so every test starts from a database holding the same three
// accounts and ends signed out.
struct Accounts
{
    // Queried directly through scalar and exec, so the tests can see what the dialogs stored, or
    // set up rows the dialogs never wrote.
    TestDatabase db;
    DialogAnswersScope answers;
    // IDs returned by addUser; the tests pass them to signIn and stored and never assume their
    // values.
    int admin = 0, ana = 0, bia = 0;

    // Accounts are made in this order, and the tests take the list's rows to follow it: the
    // administrator at row 0, Ana at row 1 and Bia at row 2. As the tests use it, addUser's fourth
    // argument marks an administrator and its fifth, false here for Bia, an inactive account.
    Accounts()
    {
        admin = db.addUser(QStringLiteral("Administrador"), QStringLiteral("admin"), QStringLiteral("a1"), true);
        ana = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
        bia = db.addUser(QStringLiteral("Bia"), QStringLiteral("bia"), QStringLiteral("x"), false, false);
    }
    // signIn writes process-wide variables that outlive this fixture; clearing them keeps one
    // test's session from leaking into the next.
    ~Accounts()
    {
        CurrentUserId = 0;
        CurrentUserIsAdmin = 0;
    }
    // Only sets what the dialogs read as the signed-in account; the database is untouched, so the
    // rights given here may differ from the stored ones, which
    // theLastActiveAdministratorCannotBeRemoved relies on.
    void signIn(int id, bool isAdmin)
    {
        CurrentUserId = id;
        CurrentUserIsAdmin = isAdmin ? 1 : 0;
    }
    // Reads one column of one account as text, for example "1" from ATIVO for an active account;
    // the column and the id are pasted into the statement, so only literal column names from the
    // tests belong here.
    QString stored(int id, const char *column)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM USUARIO WHERE ID = %2").arg(QLatin1String(column)).arg(id)).toString();
    }
};

// Joins columns 0 and 1 of each row as "name/login", for example "Ana/ana", so a whole list
// compares with one QCOMPARE.
QStringList listed(const TfrmConfConta &d)
{
    QStringList rows;
    for (int i = 0; i < d.lstContas->topLevelItemCount(); ++i)
        rows << d.lstContas->topLevelItem(i)->text(0) + u'/' + d.lstContas->topLevelItem(i)->text(1);
    return rows;
}

// Makes a row current, counted from 0 in list order; the dialog's change and remove act on the
// current row.
void select(TfrmConfConta &d, int row)
{
    d.lstContas->setCurrentItem(d.lstContas->topLevelItem(row));
}

// The next account dialog gets `fill`, then OK or Cancelar (or its close box).
enum class Answer { Ok, Cancel, CloseBox };
// The handler runs when the next frmUsuario dialog opens, so it must be queued before the call
// that opens it. The pointers are captured by value and written while the dialog runs, so they
// must point at variables that outlive that call. What the boxes show is read before `fill`
// changes anything.
void answerAccount(std::function<void(TfrmUsuario &)> fill, Answer answer, bool *checkBoxesShown = nullptr,
                   QString *passwordShown = nullptr)
{
    DialogRunner::queue(QStringLiteral("frmUsuario"), [=](QDialog *d) {
        auto &u = *static_cast<TfrmUsuario *>(d);
        // Both check boxes must be visible to count as shown; in the rights test a
        // non-administrator's dialog hides them.
        if (checkBoxesShown)
            *checkBoxesShown = !u.DBChbAdministrador->isHidden() && !u.DBChbAtivo->isHidden();
        if (passwordShown)
            *passwordShown = u.edtSenha->text();
        if (fill)
            fill(u);
        if (answer == Answer::Ok) {
            // OK may be refused by the dialog's own checks; result() then stays 0, and 0 is handed
            // back as the dialog's result.
            u.Button3Click();
            return u.result();
        }
        if (answer == Answer::Cancel)
            u.Button2Click();
        else
            u.reject(); // as the close box does
        // Both ways out report Rejected, as exec would for a cancelled dialog.
        return int(QDialog::Rejected);
    });
}

// What the account dialog showed after OK was pressed once.
struct OkOutcome
{
    // True when result() is still 0 after OK, that is, the dialog refused to close.
    bool stillOpen = false;
    // Insert or Edit here means the record was not posted and can still be corrected.
    DataSet::State state = DataSet::State::Inactive;
    QString focus;      // objectName of the control holding the focus
    QString loginKept;  // what the login box holds
};

// The next account dialog gets `fill`, OK is pressed once, and the dialog is
// then cancelled whatever happened.
void answerAccountOnce(std::function<void(TfrmUsuario &)> fill, OkOutcome &outcome, DataSet *accounts)
{
    // The outcome is captured by reference because it is filled while the dialog runs and read
    // after the opening call returns; everything else is copied.
    DialogRunner::queue(QStringLiteral("frmUsuario"), [=, &outcome](QDialog *d) {
        auto &u = *static_cast<TfrmUsuario *>(d);
        u.show(); // the focus goes only to a control that is shown
        fill(u);
        u.Button3Click();
        // A refused OK leaves result() at 0; any other value means the dialog closed.
        outcome.stillOpen = u.result() == 0;
        // Read before Cancelar, which, as the tests show for new accounts, puts the dataset back
        // in Browse and would hide what OK did.
        outcome.state = accounts->state();
        outcome.focus = u.focusWidget() ? u.focusWidget()->objectName() : QString();
        outcome.loginKept = u.edtLogin->text();
        // Pressed whatever OK did, so a refused record is abandoned and the dialog is closed.
        u.Button2Click();
        return int(QDialog::Rejected);
    });
}

} // namespace

// Each private slot is one test; a slot ending in _data feeds rows to the slot of the same name
// without it, which reads them with QFETCH.
class TestAccounts : public QObject
{
    Q_OBJECT
private slots:
    void rightsOfAnAdministratorAndOfAnyOtherUser_data();
    void rightsOfAnAdministratorAndOfAnyOtherUser();
    void anUntouchedPasswordBoxKeepsThePassword();
    void aNewPasswordIsStoredScrambled();
    void newAccountsAreListedInTheQuerysOrderAndCancelChangesNothing();
    void cancellingAChangeRestoresTheItem();
    void removingChecksDependenciesThenAsks();
    void inputTheDatabaseCannotHoldIsRefusedBeforeStoring();
    void aDatabaseErrorKeepsTheDialogAndItsValues();
    void theSignedInAccountCannotBeRemoved();
    void theLastActiveAdministratorCannotBeRemoved();
    void theDeleteStatementKeepsAnAccountThatGotATask();
    void noChangeLeavesNoActiveAdministrator_data();
    void noChangeLeavesNoActiveAdministrator();
    void loginsNobodyCouldSignInWithOrThatAnotherAccountHas_data();
    void loginsNobodyCouldSignInWithOrThatAnotherAccountHas();
    void anotherAccountsLoginIsRefusedWhenChanging();
    void twoAdministratorsCreatingOneLoginAtOnceMakeOneAccount();
};

// An administrator lists every account, inactive Bia included; anyone else lists only their own.
void TestAccounts::rightsOfAnAdministratorAndOfAnyOtherUser_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("administrator") << true << QStringList{"Administrador/admin", "Ana/ana", "Bia/bia"};
    QTest::newRow("any other user") << false << QStringList{"Ana/ana"};
}

void TestAccounts::rightsOfAnAdministratorAndOfAnyOtherUser()
{
    QFETCH(bool, admin);
    QFETCH(QStringList, rows);
    Accounts a;
    // The other user is Ana, whose own account is then the only row.
    a.signIn(admin ? a.admin : a.ana, admin);
    TfrmConfConta d;
    d.show();
    QCOMPARE(listed(d), rows); // inactive accounts are listed like active ones
    // New and Remove are enabled only for an administrator, while Change stays enabled for
    // everyone, since a user may change their own account.
    QCOMPARE(d.SpdNovo->isEnabled(), admin);
    QCOMPARE(d.SpdRemover->isEnabled(), admin);
    QVERIFY(d.SpdAlterar->isEnabled());

    // Delete does nothing for anyone else; for the administrator it asks.
    select(d, rows.size() - 1);
    // No is queued so that, if a question is asked, nothing is removed; the last row is Bia for
    // the administrator and Ana for anyone else.
    MessageBox::setNextAnswer(MessageBox::No);
    QTest::keyClick(d.lstContas, Qt::Key_Delete);
    QCOMPARE(MessageBox::shownBoxes().size(), admin ? 1 : 0);
    // No box took the No queued above, so it is cleared before the next step.
    if (!admin)
        MessageBox::resetForTest();

    // Starts at the opposite of the expected value, so the comparison fails if the handler never
    // ran.
    bool boxesShown = !admin;
    answerAccount({}, Answer::Cancel, &boxesShown);
    QTest::keyClick(d.lstContas, Qt::Key_Return); // Enter changes the selected account
    // Nothing left queued proves Enter opened the account dialog and its handler ran.
    QVERIFY(!DialogRunner::hasPending(QStringLiteral("frmUsuario")));
    QCOMPARE(boxesShown, admin);
}

// Ana renames herself without touching the password box, and the stored password must come back
// unchanged.
void TestAccounts::anUntouchedPasswordBoxKeepsThePassword()
{
    Accounts a;
    a.signIn(a.ana, false);
    const QString scrambled = a.stored(a.ana, "SENHA");
    TfrmConfConta d;
    d.show();
    select(d, 0);
    QString shown;
    answerAccount([](TfrmUsuario &u) { u.edtNome->setText(QStringLiteral("Ana Maria")); }, Answer::Ok, nullptr, &shown);
    d.AlterarConta();
    // The box holds the stored scrambled password itself, so the masked length matches it and OK
    // can write it back as it is.
    QCOMPARE(shown, scrambled); // one mask character per scrambled character
    // A separate dialog on the same query, built only to read which mask character its password
    // box uses.
    TfrmUsuario box(d.FDQuery1);
    QCOMPARE(box.edtSenha->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box.edtSenha), int('*'));
    // An unchanged password next to a changed name shows the untouched box was written back as
    // stored.
    QCOMPARE(a.stored(a.ana, "SENHA"), scrambled);
    QCOMPARE(a.stored(a.ana, "NOME"), QStringLiteral("Ana Maria"));
    QCOMPARE(listed(d), QStringList{"Ana Maria/ana"});
}

// The stored SENHA must equal what Cripto makes of the typed text with kCriptoKey.
void TestAccounts::aNewPasswordIsStoredScrambled()
{
    Accounts a;
    a.signIn(a.ana, false);
    TfrmConfConta d;
    d.show();
    select(d, 0);
    answerAccount([](TfrmUsuario &u) { u.edtSenha->setText(QStringLiteral("nova senha")); }, Answer::Ok);
    d.AlterarConta();
    QCOMPARE(a.stored(a.ana, "SENHA"), Cripto(QStringLiteral("nova senha"), kCriptoKey));
    // Rights written back unchanged by a user who cannot see them.
    QCOMPARE(a.stored(a.ana, "ADMINISTRADOR"), QStringLiteral("0"));
    // Ana is active and no administrator, and her hidden check boxes keep those values.
    QCOMPARE(a.stored(a.ana, "ATIVO"), QStringLiteral("1"));
}

// Cancelar and the close box both leave three accounts and the dataset in Browse; OK then adds
// Carla.
void TestAccounts::newAccountsAreListedInTheQuerysOrderAndCancelChangesNothing()
{
    Accounts a;
    a.signIn(a.admin, true);
    TfrmConfConta d;
    d.show();
    answerAccount({}, Answer::Cancel);
    d.SpdNovoClick();
    QCOMPARE(listed(d).size(), 3);
    answerAccount({}, Answer::CloseBox); // treated as "Cancelar"
    d.SpdNovoClick();
    QCOMPARE(listed(d).size(), 3);
    QCOMPARE(d.FDQuery1->state(), DataSet::State::Browse);

    bool boxesShown = false;
    answerAccount([](TfrmUsuario &u) {
        // A new account starts active, not an administrator, and with an empty password box.
        QVERIFY(u.DBChbAtivo->isChecked() && !u.DBChbAdministrador->isChecked() && u.edtSenha->text().isEmpty());
        u.edtNome->setText(QStringLiteral("Carla"));
        u.edtLogin->setText(QStringLiteral("carla"));
    }, Answer::Ok, &boxesShown);
    d.SpdNovoClick();
    // The administrator's dialog shows both rights boxes.
    QVERIFY(boxesShown);
    // The new row comes last, where the query's order puts it, and the loop below checks every
    // list row against the query row at the same position.
    QCOMPARE(listed(d), (QStringList{"Administrador/admin", "Ana/ana", "Bia/bia", "Carla/carla"}));
    // Every row of the list is the query's row at the same position.
    for (int i = 0; i < d.FDQuery1->rowCount(); ++i)
        QCOMPARE(d.lstContas->topLevelItem(i)->text(1), d.FDQuery1->value(i, QStringLiteral("LOGIN")).toString());
    // The database drew Carla's ID, so it is looked up by login.
    const int carla = a.db.scalar(QStringLiteral("SELECT ID FROM USUARIO WHERE LOGIN = 'carla'")).toInt();
    QVERIFY(a.stored(carla, "SENHA").isEmpty()); // no password: cannot sign in
    // Active because the box was left checked.
    QCOMPARE(a.stored(carla, "ATIVO"), QStringLiteral("1"));
}

// A name changed in the dialog and then cancelled leaves row 1 showing "Ana/ana" again and the
// stored name untouched.
void TestAccounts::cancellingAChangeRestoresTheItem()
{
    Accounts a;
    a.signIn(a.admin, true);
    TfrmConfConta d;
    d.show();
    select(d, 1);
    answerAccount([](TfrmUsuario &u) { u.edtNome->setText(QStringLiteral("outra")); }, Answer::Cancel);
    d.AlterarConta();
    QCOMPARE(listed(d)[1], QStringLiteral("Ana/ana"));
    QCOMPARE(a.stored(a.ana, "NOME"), QStringLiteral("Ana"));
}

// Owning a task blocks removal outright; owning only a notebook does not, and another program
// signed in with the account only adds a warning to the question.
void TestAccounts::removingChecksDependenciesThenAsks()
{
    Accounts a;
    a.signIn(a.admin, true);
    // Ana now owns a task, which must keep her account.
    a.db.addTask({.userId = a.ana});
    // Made while Bia was active (the database refuses new rows to an inactive account).
    a.db.exec(QStringLiteral("UPDATE USUARIO SET ATIVO = 1 WHERE ID = %1").arg(a.bia));
    a.db.addNotebook(a.bia, QStringLiteral("caderno"));
    // Bia is inactive again, so removal is tried on an inactive account.
    a.db.exec(QStringLiteral("UPDATE USUARIO SET ATIVO = 0 WHERE ID = %1").arg(a.bia));
    TfrmConfConta d;
    d.show();
    select(d, 1); // Ana owns a task
    d.ExcluirConta();
    auto shown = MessageBox::shownBoxes();
    // One warning and no question: the dependency is found before anything is asked.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Usuário não pode ser excluído. Possui dependências."));
    QCOMPARE(shown[0].caption, QStringLiteral("Contas de Usuário"));
    QCOMPARE(shown[0].icon, MessageBox::Warning);

    select(d, 2); // Bia owns only a notebook: asked
    // No keeps Bia, so the same row can be removed further down.
    MessageBox::setNextAnswer(MessageBox::No);
    d.ExcluirConta();
    QCOMPARE(MessageBox::shownBoxes().last().text, QStringLiteral("Confirma exclusão de usuário?"));
    // Signed in with Bia's account in another program: the question says so.
    FbConnection other;
    // A second connection to the same database, standing for another program.
    other.settings() = a.db.settings();
    // Tags that connection with Bia's ID under kSessionAccountTag, the name and value
    // sessionsSignedInAs looks for among other connections.
    other.setSessionTag(QString::fromLatin1(kSessionAccountTag), QString::number(a.bia));
    other.open();
    // Yes removes Bia even though her account is in use.
    MessageBox::setNextAnswer(MessageBox::Yes);
    d.ExcluirConta();
    shown = MessageBox::shownBoxes();
    // The in-use warning comes first and the usual question last, in one box.
    QVERIFY2(shown.last().text.startsWith(QStringLiteral("Essa conta está em uso agora"))
                 && shown.last().text.endsWith(QStringLiteral("\n\nConfirma exclusão de usuário?")),
             qPrintable(shown.last().text));
    QCOMPARE(shown.last().icon, MessageBox::Question);
    // Removal drops both the list row and the stored row.
    QCOMPARE(listed(d), (QStringList{"Administrador/admin", "Ana/ana"}));
    QCOMPARE(a.db.scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO")).toInt(), 2);
}

// Each pass changes Ana's name or password to something the database cannot hold, presses OK and
// expects a warning with the dialog still open.
void TestAccounts::inputTheDatabaseCannotHoldIsRefusedBeforeStoring()
{
    Accounts a;
    a.signIn(a.admin, true);
    TfrmConfConta d;
    d.show();
    select(d, 1);
    const QString before = a.stored(a.ana, "SENHA");
    // A name and a password with characters the test expects the columns to refuse, and a
    // 101-character password, one over kPasswordMaxLength.
    for (const auto &[box, value] : {std::pair{0, QStringLiteral("Ana 日本")}, std::pair{2, QStringLiteral("senha ω")},
                                     std::pair{2, QString(101, u'x')}}) {
        bool stillOpen = false;
        // The pair's members are copied into init-captures; stillOpen is captured by reference and
        // reset on each pass.
        DialogRunner::queue(QStringLiteral("frmUsuario"), [&, box = box, value = value](QDialog *dlg) {
            auto &u = *static_cast<TfrmUsuario *>(dlg);
            (box == 0 ? u.edtNome : u.edtSenha)->setText(value);
            u.Button3Click();
            stillOpen = u.result() == 0;
            u.Button2Click();
            return int(QDialog::Rejected);
        });
        // Opens the dialog on Ana, the current row, where the handler just queued runs.
        d.AlterarConta();
        QVERIFY(stillOpen);
        QCOMPARE(MessageBox::shownBoxes().last().icon, MessageBox::Warning);
    }
    // None of the three values reached the database.
    QCOMPARE(a.stored(a.ana, "NOME"), QStringLiteral("Ana"));
    QCOMPARE(a.stored(a.ana, "SENHA"), before);
    // The boxes take no more than the columns hold.
    TfrmUsuario u(d.FDQuery1);
    // The name box takes at most 100 characters and the login box kLoginMaxLength, 50.
    QCOMPARE(u.edtNome->maxLength(), 100);
    QCOMPARE(u.edtLogin->maxLength(), 50);
}

// A trigger makes the database itself refuse login root, so the refusal comes from storing, not
// from the dialog's own checks.
void TestAccounts::aDatabaseErrorKeepsTheDialogAndItsValues()
{
    Accounts a;
    a.signIn(a.admin, true);
    a.db.exec(QStringLiteral("CREATE EXCEPTION E_RECUSA 'login reservado'"));
    a.db.exec(QStringLiteral("CREATE TRIGGER T_RECUSA FOR USUARIO BEFORE INSERT OR UPDATE AS BEGIN "
                             "IF (NEW.LOGIN = 'root') THEN EXCEPTION E_RECUSA; END"));
    TfrmConfConta d;
    d.show();
    bool stillOpen = false;
    QString kept;
    DialogRunner::queue(QStringLiteral("frmUsuario"), [&](QDialog *dlg) {
        auto &u = *static_cast<TfrmUsuario *>(dlg);
        u.edtNome->setText(QStringLiteral("Raiz"));
        u.edtLogin->setText(QStringLiteral("root"));
        u.Button3Click();
        // Still open and still inserting: the typed record is kept for the user to correct.
        stillOpen = u.result() == 0 && d.FDQuery1->state() == DataSet::State::Insert;
        kept = u.edtLogin->text();
        u.Button2Click();
        return int(QDialog::Rejected);
    });
    d.SpdNovoClick();
    QVERIFY(stillOpen);
    QCOMPARE(kept, QStringLiteral("root"));
    // The database's exception message reaches the user.
    QVERIFY(MessageBox::shownBoxes().last().text.contains(QStringLiteral("login reservado")));
    // Nothing was added to the list.
    QCOMPARE(listed(d).size(), 3);
}

// Removing the account signed in to this session is refused with a warning, even with Yes queued.
void TestAccounts::theSignedInAccountCannotBeRemoved()
{
    Accounts a;
    a.signIn(a.admin, true);
    TfrmConfConta d;
    d.show();
    select(d, 0); // the administrator's own account, which owns no task
    MessageBox::setNextAnswer(MessageBox::Yes);
    d.ExcluirConta();
    const auto shown = MessageBox::shownBoxes();
    QCOMPARE(shown.size(), 1); // refused without asking
    QCOMPARE(shown[0].text, QStringLiteral("Usuário não pode ser excluído. É a conta em uso nesta sessão."));
    QCOMPARE(shown[0].icon, MessageBox::Warning);
    QCOMPARE(a.stored(a.admin, "LOGIN"), QStringLiteral("admin"));
    QCOMPARE(listed(d).size(), 3);
}

// The signed-in user still counts as an administrator for the dialog, but in the database Chefe is
// the only active administrator left, so removing Chefe is refused.
void TestAccounts::theLastActiveAdministratorCannotBeRemoved()
{
    Accounts a;
    a.signIn(a.admin, true); // rights read at sign-in, since taken away by another administrator
    // Added fourth, so Chefe is row 3.
    const int chefe = a.db.addUser(QStringLiteral("Chefe"), QStringLiteral("chefe"), QStringLiteral("c"), true);
    // Done after signIn, so only the stored rights change.
    a.db.exec(QStringLiteral("UPDATE USUARIO SET ADMINISTRADOR = 0 WHERE ID = %1").arg(a.admin));
    TfrmConfConta d;
    d.show();
    select(d, 3);
    MessageBox::setNextAnswer(MessageBox::Yes);
    d.ExcluirConta();
    const auto shown = MessageBox::shownBoxes();
    QCOMPARE(shown.size(), 1); // refused without asking
    QCOMPARE(shown[0].text, QStringLiteral("Usuário não pode ser excluído. É a única conta de administrador ativa."));
    QCOMPARE(a.stored(chefe, "LOGIN"), QStringLiteral("chefe"));
    QCOMPARE(listed(d).size(), 4);
}

// Deleting through the dataset skips the dialog's checks; the delete statement's own condition on
// tasks must keep Ana.
void TestAccounts::theDeleteStatementKeepsAnAccountThatGotATask()
{
    Accounts a;
    a.signIn(a.admin, true);
    TfrmConfConta d;
    d.show();
    select(d, 1);
    a.db.addTask({.userId = a.ana}); // by another program, after the dialog checked
    // Row 1 of the query is Ana, as in the list.
    d.FDQuery1->setCurrentRow(1);
    d.FDQuery1->deleteCurrent();
    QCOMPARE(a.stored(a.ana, "LOGIN"), QStringLiteral("ana"));
}

// Each row clears one rights box on the administrator's own account and sets up the other
// administrator: none, one that is not active, one that is active, or one active when the list
// opens and no longer an administrator when OK is pressed.
void TestAccounts::noChangeLeavesNoActiveAdministrator_data()
{
    QTest::addColumn<QString>("cleared"); // the box unchecked on the own account
    QTest::addColumn<QString>("other");   // a second administrator, as stored when OK is pressed
    QTest::addColumn<bool>("refused");
    QTest::newRow("own administrator box, alone") << "DBChbAdministrador" << "none" << true;
    QTest::newRow("own active box, alone") << "DBChbAtivo" << "none" << true;
    QTest::newRow("an inactive administrator does not count") << "DBChbAdministrador" << "inactive" << true;
    QTest::newRow("the other one demoted by another program") << "DBChbAtivo" << "demoted meanwhile" << true;
    QTest::newRow("another active administrator") << "DBChbAdministrador" << "active" << false;
}

void TestAccounts::noChangeLeavesNoActiveAdministrator()
{
    QFETCH(QString, cleared);
    QFETCH(QString, other);
    QFETCH(bool, refused);
    Accounts a;
    a.signIn(a.admin, true);
    // Chefe is an administrator, active in every row but "inactive".
    if (other != QLatin1String("none"))
        a.db.addUser(QStringLiteral("Chefe"), QStringLiteral("chefe"), QStringLiteral("c"), true,
                     other != QLatin1String("inactive"));
    TfrmConfConta d;
    d.show();
    select(d, 0);
    OkOutcome outcome;
    answerAccountOnce([&](TfrmUsuario &u) {
        // The box is found by its objectName, the same text outcome.focus is compared with.
        u.findChild<QCheckBox *>(cleared)->setChecked(false);
        // Demoted inside the dialog, after the list was read and before OK, so only the store sees
        // the change.
        if (other == QLatin1String("demoted meanwhile"))
            a.db.exec(QStringLiteral("UPDATE USUARIO SET ADMINISTRADOR = 0 WHERE LOGIN = 'chefe'"));
    }, outcome, d.FDQuery1);
    d.AlterarConta();

    QCOMPARE(outcome.stillOpen, refused);
    const QString column = cleared == QLatin1String("DBChbAtivo") ? QStringLiteral("ATIVO") : QStringLiteral("ADMINISTRADOR");
    // A refused change leaves the stored flag at 1; the accepted one stores 0.
    QCOMPARE(a.stored(a.admin, qPrintable(column)), refused ? QStringLiteral("1") : QStringLiteral("0"));
    if (!refused) {
        // Accepted without any message.
        QVERIFY(MessageBox::shownBoxes().isEmpty());
        return;
    }
    // Still editing, with the focus back on the box that was cleared.
    QCOMPARE(outcome.state, DataSet::State::Edit);
    QCOMPARE(outcome.focus, cleared);
    QCOMPARE(MessageBox::shownBoxes().size(), 1);
    QCOMPARE(MessageBox::shownBoxes().first().icon, MessageBox::Warning);
    const QString text = MessageBox::shownBoxes().first().text;
    QVERIFY2(text.startsWith(QStringLiteral("Esta é a única conta de administrador ativa")), qPrintable(text));
    // The list still shows the other administrator: the message says why it does not count.
    QCOMPARE(text.contains(QStringLiteral("por outro usuário")), other == QLatin1String("demoted meanwhile"));
}

// An empty message means the login is stored; any other is the one warning expected.
void TestAccounts::loginsNobodyCouldSignInWithOrThatAnotherAccountHas_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("message"); // empty: stored
    const QString empty = QStringLiteral("O nome de usuário não pode ficar vazio.");
    const QString blanks = QStringLiteral("O nome de usuário não pode começar nem terminar com espaços.");
    const QString taken = QStringLiteral("O nome de usuário \"%1\" já pertence a outra conta. Escolha outro.");
    QTest::newRow("empty") << "" << empty;
    // Blanks alone count as an empty login, not as blanks around one.
    QTest::newRow("only blanks") << "   " << empty;
    QTest::newRow("blank before") << " carla" << blanks;
    QTest::newRow("blank after") << "carla " << blanks;
    // A tab counts as a blank.
    QTest::newRow("tab after") << "carla\t" << blanks;
    QTest::newRow("an active account's") << "ana" << taken.arg(QStringLiteral("ana"));
    // An inactive account's login is taken too: kLoginOfAnother makes no exception for ATIVO.
    QTest::newRow("an inactive account's") << "bia" << taken.arg(QStringLiteral("bia"));
    // "nova" is stored by the test inside the dialog, after the list was opened, and the message
    // then adds a sentence saying so.
    QTest::newRow("added by another program meanwhile")
        << "nova"
        << taken.arg(QStringLiteral("nova"))
               + QStringLiteral(" Essa conta foi gravada por outro usuário depois que a lista foi aberta.");
    // Sign-in tells logins apart by case and accents: these are other logins.
    QTest::newRow("other case") << "Ana" << "";
    QTest::newRow("accented") << "aná" << "";
}

// A new account named Carla is tried with each login; on refusal the dialog keeps the login, puts
// the focus on the login box and stores nothing.
void TestAccounts::loginsNobodyCouldSignInWithOrThatAnotherAccountHas()
{
    QFETCH(QString, login);
    QFETCH(QString, message);
    Accounts a;
    a.signIn(a.admin, true);
    TfrmConfConta d;
    d.show();
    OkOutcome outcome;
    answerAccountOnce([&](TfrmUsuario &u) {
        u.edtNome->setText(QStringLiteral("Carla"));
        u.edtLogin->setText(login);
        u.edtSenha->setText(QStringLiteral("c"));
        // Stored straight into the database while the dialog is open, so the list does not know
        // it.
        if (login == QLatin1String("nova"))
            a.db.addUser(QStringLiteral("Nova"), QStringLiteral("nova"), QStringLiteral("n"));
    }, outcome, d.FDQuery1);
    d.SpdNovoClick();

    // Counts by name, since Nova's account does not share the name of the one being made.
    const int named = a.db.scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE NOME = 'Carla'")).toInt();
    if (message.isEmpty()) {
        QVERIFY(!outcome.stillOpen);
        QCOMPARE(named, 1);
        QVERIFY(MessageBox::shownBoxes().isEmpty());
        return;
    }
    QVERIFY(outcome.stillOpen);
    QCOMPARE(outcome.state, DataSet::State::Insert);
    QCOMPARE(outcome.loginKept, login);
    QCOMPARE(outcome.focus, QStringLiteral("edtLogin"));
    QCOMPARE(named, 0);
    QCOMPARE(MessageBox::shownBoxes().size(), 1);
    QCOMPARE(MessageBox::shownBoxes().first().text, message);
    QCOMPARE(MessageBox::shownBoxes().first().icon, MessageBox::Warning);
    // The list is not reread, so even Nova is not shown.
    QCOMPARE(listed(d).size(), 3);
}

void TestAccounts::anotherAccountsLoginIsRefusedWhenChanging()
{
    Accounts a;
    // An older database (before logins were made unique) may already hold
    // two accounts with one login: each keeps it through other changes, but
    // no further account takes it.
    a.db.exec(QStringLiteral("DROP INDEX UQ_USUARIO_LOGIN"));
    // A second account with login ana, possible only without the index.
    const int twin = a.db.addUser(QStringLiteral("Ana Gêmea"), QStringLiteral("ana"), QStringLiteral("g"));
    // Bia is no administrator, so her own account is row 0 and the only one listed.
    a.signIn(a.bia, false); // anyone may change their own login
    {
        // Lives in the block so it is destroyed before the second dialog opens.
        TfrmConfConta d;
        d.show();
        select(d, 0);
        OkOutcome outcome;
        // Bia tries to take ana, which two other accounts hold.
        answerAccountOnce([](TfrmUsuario &u) { u.edtLogin->setText(QStringLiteral("ana")); }, outcome, d.FDQuery1);
        d.AlterarConta();
        QVERIFY(outcome.stillOpen);
        QCOMPARE(outcome.state, DataSet::State::Edit);
        QCOMPARE(MessageBox::shownBoxes().last().text,
                 QStringLiteral("O nome de usuário \"ana\" já pertence a outra conta. Escolha outro."));
        QCOMPARE(a.stored(a.bia, "LOGIN"), QStringLiteral("bia"));
        // The list still shows Bia's old login.
        QCOMPARE(listed(d), QStringList{"Bia/bia"});
    }
    // Clears the boxes recorded so far, so the check below sees only the second dialog's.
    MessageBox::resetForTest();
    // The twin shares ana with Ana and changes only her name, keeping a login she already holds.
    a.signIn(twin, false);
    TfrmConfConta d;
    d.show();
    select(d, 0);
    answerAccount([](TfrmUsuario &u) { u.edtNome->setText(QStringLiteral("Ana Clara")); }, Answer::Ok);
    d.AlterarConta();
    QVERIFY(MessageBox::shownBoxes().isEmpty());
    // The change was stored with no message.
    QCOMPARE(a.stored(twin, "NOME"), QStringLiteral("Ana Clara"));
}

// Another administrator's program has stored the account "carla" and not yet
// committed when this dialog stores its own: each check saw no such login.
// The engine makes the second wait for the first and then refuses it.
void TestAccounts::twoAdministratorsCreatingOneLoginAtOnceMakeOneAccount()
{
    Accounts a;
    a.signIn(a.admin, true);
    FbConnection other;
    // A second connection with the same settings, for the other administrator's program.
    other.settings() = a.db.connection().settings();
    // Held open: its insert stays uncommitted until the thread below commits.
    auto otherWrite = std::make_unique<FbTransaction>(other, FbConnection::Isolation::ReadCommitted);
    FbQuery insert(other);
    insert.setTransaction(otherWrite.get());
    // The guarded insert, whose login check sees no committed carla yet.
    insert.sql() = guardedAccountInsertSql();
    const QVariantMap values{{"NEW_NOME", "Carla de lá"}, {"NEW_LOGIN", "carla"}, {"NEW_SENHA", QString()},
                             {"NEW_ADMINISTRADOR", 0}, {"NEW_ATIVO", 1}, {"NEW_FLAG_PAINEL_LEITURA", 1},
                             {"NEW_FLAG_ARQUIVADOS", 0}, {"NEW_FLAG_INICIADO", 1}, {"NEW_FLAG_CONCLUIDO", 0}};
    for (auto it = values.begin(); it != values.end(); ++it)
        insert.setParam(it.key(), it.value());
    // A NULL OLD_ID makes kLoginOfAnother compare against every account.
    insert.setParam(QStringLiteral("OLD_ID"), QVariant()); // a new account
    // The row now exists only inside otherWrite until it commits.
    insert.execSql();
    // Commits after 800 ms, while the dialog's store, started below on this thread, waits on the
    // uncommitted row.
    std::thread commitSoon([&otherWrite] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        otherWrite->commit();
    });

    TfrmConfConta d;
    d.show();
    OkOutcome outcome;
    answerAccountOnce([](TfrmUsuario &u) {
        u.edtNome->setText(QStringLiteral("Carla daqui"));
        u.edtLogin->setText(QStringLiteral("carla"));
    }, outcome, d.FDQuery1);
    d.SpdNovoClick();
    // Joined before the checks, and before otherWrite is destroyed at the end of the test.
    commitSoon.join();
    // Only the other program's account was kept.
    QCOMPARE(a.db.scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE LOGIN = 'carla'")).toInt(), 1);
    QCOMPARE(a.db.scalar(QStringLiteral("SELECT NOME FROM USUARIO WHERE LOGIN = 'carla'")).toString(),
             QStringLiteral("Carla de lá"));
    QVERIFY(outcome.stillOpen);
    // Refused like any taken login, with the focus on the login box.
    QCOMPARE(outcome.focus, QStringLiteral("edtLogin"));
    QVERIFY(!MessageBox::shownBoxes().isEmpty());
    QCOMPARE(MessageBox::shownBoxes().last().text,
             QStringLiteral("O nome de usuário \"carla\" já pertence a outra conta. Escolha outro. Essa conta foi "
                            "gravada por outro usuário depois que a lista foi aberta."));
}

ORBILANE_GUI_TEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
