/*
 * Edits one account held by the accounts dialog's DataSet record. The boxes read the current
 * record once, when the dialog is built. OK first checks the typed values, then writes them into
 * the record and posts it. When the post fails, it asks the stored rows why, so a login clash or
 * the loss of the last active administrator can be put in words; any other failure is reported as
 * an error. The password box shows the stored scrambled text, and text left unchanged keeps the
 * stored password. Cancelar, Esc and the close box all cancel the record.
 */
#include "users/uUsuario.h"

#include "platform/ui/appstyle.h"
#include "platform/ui/errorreportingapplication.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/cripto.h"
#include "storage/dataset.h"
#include "storage/ufDataModule.h"
#include "storage/win1252.h"
#include "users/accountsql.h"
#include "users/accountwrites.h"
#include "users/session.h"

#include <QCheckBox>
#include <QProxyStyle>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The password box masks with "*", whatever the style's own mask is.
class StarMaskStyle : public QProxyStyle
{
public:
    StarMaskStyle() : QProxyStyle(createAppBaseStyle()) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Only the password character hint changes; every other hint goes to the wrapped style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr int kNameMaxLength = 100;       // USUARIO.NOME
constexpr int kScrambledMaxLength = 200;  // USUARIO.SENHA

// The field's value on the current record, as text.
QString text(DataSet *d, const char *field)
{
    return d->value(QLatin1String(field)).toString();
}

} // namespace

TfrmUsuario::TfrmUsuario(DataSet *accounts, QWidget *parent) : QDialog(parent), m_accounts(accounts)
{
    setObjectName(QStringLiteral("frmUsuario"));
    setWindowTitle(QStringLiteral("Contas de Usuário"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumWidth(440); // room for a full name and login

    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("<b>Configurações da conta de usuário</b><br>"
                                             "Você pode alterar nome, login ou senha."));
    header->setObjectName(QStringLiteral("lblCabecalho"));
    layout->addWidget(header);

    auto *who = new QGroupBox(QStringLiteral("Informações do Usuário"));
    auto *whoForm = new QFormLayout(who);
    // Filled once from the current record; later changes to the record do not reach the boxes.
    edtNome = new QLineEdit(text(accounts, "NOME"));
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(kNameMaxLength);
    whoForm->addRow(QStringLiteral("Nome:"), edtNome);
    layout->addWidget(who);

    auto *logon = new QGroupBox(QStringLiteral("Informações de Logon"));
    auto *logonForm = new QFormLayout(logon);
    edtLogin = new QLineEdit(text(accounts, "LOGIN"));
    edtLogin->setObjectName(QStringLiteral("edtLogin"));
    edtLogin->setMaxLength(kLoginMaxLength);
    logonForm->addRow(QStringLiteral("Nome de Usuário:"), edtLogin);
    edtSenha = new QLineEdit;
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    auto *mask = new StarMaskStyle;
    // QWidget::setStyle does not take ownership, so the dialog is made the style's parent and
    // deletes it.
    mask->setParent(this);
    edtSenha->setStyle(mask);
    edtSenha->setEchoMode(QLineEdit::Password);
    // Room for the stored scrambled text it shows; a new password is checked at OK.
    edtSenha->setMaxLength(kScrambledMaxLength);
    logonForm->addRow(QStringLiteral("Senha:"), edtSenha);
    DBChbAdministrador = new QCheckBox(QStringLiteral("Administrador"));
    DBChbAdministrador->setObjectName(QStringLiteral("DBChbAdministrador"));
    // Ticked only when the stored value is exactly 1.
    DBChbAdministrador->setChecked(accounts->value(QStringLiteral("ADMINISTRADOR")).toInt() == 1);
    DBChbAtivo = new QCheckBox(QStringLiteral("Ativo"));
    DBChbAtivo->setObjectName(QStringLiteral("DBChbAtivo"));
    DBChbAtivo->setChecked(accounts->value(QStringLiteral("ATIVO")).toInt() == 1);
    logonForm->addRow(QString(), DBChbAdministrador);
    logonForm->addRow(QString(), DBChbAtivo);
    layout->addWidget(logon);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button3 = new QPushButton(QStringLiteral("OK"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancelar"));
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button3);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button3, &QPushButton::clicked, this, &TfrmUsuario::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmUsuario::Button2Click);
}

// Returns the first failing check, in order: empty login, blanks at the edges, text that cannot be
// stored in Windows-1252 (name, then login, then password), then password length. An empty message
// means all is well.
TfrmUsuario::Problem TfrmUsuario::invalidInput() const
{
    const QString login = edtLogin->text();
    if (login.trimmed().isEmpty())
        return {QStringLiteral("O nome de usuário não pode ficar vazio."), edtLogin};
    // Blanks at the edges cannot be seen in the list, and sign-in takes the
    // login as typed: " ana" is never matched by "ana".
    if (login.trimmed() != login)
        return {QStringLiteral("O nome de usuário não pode começar nem terminar com espaços."), edtLogin};
    for (const auto &[box, what] : {std::pair{edtNome, "O nome"}, std::pair{edtLogin, "O nome de usuário"},
                                    std::pair{edtSenha, "A senha"}}) {
        if (!win1252::canEncode(box->text()))
            return {QStringLiteral("%1 tem caracteres que não podem ser gravados. Use apenas letras, números e "
                                   "sinais do alfabeto latino.")
                        .arg(QLatin1String(what)),
                    box};
    }
    // Only a changed password is held to the length limit. The untouched box holds the scrambled
    // text, which may run to 200 characters.
    if (edtSenha->text() != text(m_accounts, "SENHA") && edtSenha->text().size() > kPasswordMaxLength)
        return {QStringLiteral("A senha pode ter no máximo %1 caracteres.").arg(kPasswordMaxLength), edtSenha};
    return {};
}

TfrmUsuario::Problem TfrmUsuario::conflictWithStoredAccounts() const
{
    // 0 for a record being inserted, as findAccountConflict expects for a new account.
    const int id = m_accounts->state() == DataSet::State::Insert ? 0 : m_accounts->value(QStringLiteral("ID")).toInt();
    const QString login = edtLogin->text();
    const bool administrator = DBChbAdministrador->isChecked();
    const AccountConflict conflict
        = findAccountConflict(DM->FDConn, id, login, administrator, DBChbAtivo->isChecked());
    if (conflict == AccountConflict::None)
        return {};

    // An administrator's list holds every account as it was read: when it
    // shows no such conflict, someone else's change since brought it.
    bool listShowsIt = CurrentUserIsAdmin < 1;
    if (!listShowsIt) {
        bool anotherWithLogin = false, anotherActiveAdministrator = false;
        for (int row = 0; row < m_accounts->rowCount(); ++row) {
            // Skips the record being written, so it counts neither as "another" login nor as
            // another administrator.
            if (row == m_accounts->currentRow())
                continue;
            anotherWithLogin |= m_accounts->value(row, QStringLiteral("LOGIN")).toString() == login;
            anotherActiveAdministrator |= m_accounts->value(row, QStringLiteral("ADMINISTRADOR")).toInt() >= 1
                                          && m_accounts->value(row, QStringLiteral("ATIVO")).toInt() == 1;
        }
        // For example, a LastActiveAdministrator conflict when the list still shows an active
        // administrator on another row means that account changed after the list was read.
        listShowsIt = conflict == AccountConflict::LoginTaken ? anotherWithLogin : !anotherActiveAdministrator;
    }
    if (conflict == AccountConflict::LoginTaken) {
        QString message = QStringLiteral("O nome de usuário \"%1\" já pertence a outra conta. Escolha outro.").arg(login);
        if (!listShowsIt)
            message += QStringLiteral(" Essa conta foi gravada por outro usuário depois que a lista foi aberta.");
        return {message, edtLogin};
    }
    QString message = QStringLiteral("Esta é a única conta de administrador ativa: ela precisa continuar "
                                     "administradora e ativa para que alguém possa gerenciar as contas.");
    if (!listShowsIt)
        message += QStringLiteral(" Outra conta de administrador foi alterada ou removida por outro usuário depois "
                                  "que a lista foi aberta.");
    // Focus goes to the box whose change caused the refusal: Ativo when Administrador is still
    // ticked, otherwise Administrador.
    return {message, administrator ? DBChbAtivo : DBChbAdministrador};
}

void TfrmUsuario::showProblem(const Problem &problem)
{
    MessageBox::show(this, MessageBox::Warning, QStringLiteral("Contas de Usuário"), problem.message, MessageBox::Ok);
    if (problem.field)
        problem.field->setFocus();
}

// Validates, writes all five fields into the record, and posts. The dialog is accepted only when
// the post succeeds.
void TfrmUsuario::Button3Click()
{
    if (const Problem problem = invalidInput(); !problem.message.isEmpty()) {
        showProblem(problem);
        return;
    }
    m_accounts->setValue(QStringLiteral("NOME"), edtNome->text());
    m_accounts->setValue(QStringLiteral("LOGIN"), edtLogin->text());
    // An untouched box still shows the stored scrambled text: the password stays.
    if (edtSenha->text() != text(m_accounts, "SENHA"))
        m_accounts->setValue(QStringLiteral("SENHA"), Cripto(edtSenha->text(), kCriptoKey));
    m_accounts->setValue(QStringLiteral("ATIVO"), DBChbAtivo->isChecked() ? 1 : 0);
    m_accounts->setValue(QStringLiteral("ADMINISTRADOR"), DBChbAdministrador->isChecked() ? 1 : 0);
    try {
        m_accounts->postKeepingChanges();
    } catch (const AppError &e) {
        // The dialog keeps its values and the record its state. The write
        // itself refuses a conflict with the stored accounts; what it was is
        // looked up afterwards, to say it in words.
        Problem problem;
        try {
            // The lookup can fail as well. Swallowing that error lets the post's own error be
            // reported instead.
            problem = conflictWithStoredAccounts();
        } catch (const AppError &) {
        }
        if (problem.message.isEmpty())
            ErrorReportingApplication::reportError(e.message());
        else
            showProblem(problem);
        return;
    }
    accept();
}

void TfrmUsuario::Button2Click()
{
    reject();
}

// Drops the record's unposted changes before closing. AlterarConta and SpdNovoClick then find the
// record browsing and cancel nothing more.
void TfrmUsuario::reject()
{
    m_accounts->cancel();
    QDialog::reject();
}
