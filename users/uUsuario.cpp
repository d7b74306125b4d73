#include "users/uUsuario.h"

#include "platform/ui/appstyle.h"
#include "platform/ui/errorreportingapplication.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/cripto.h"
#include "storage/dataset.h"
#include "storage/win1252.h"
#include "users/accountsql.h"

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
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr int kNameMaxLength = 100;       // USUARIO.NOME
constexpr int kScrambledMaxLength = 200;  // USUARIO.SENHA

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
    mask->setParent(this);
    edtSenha->setStyle(mask);
    edtSenha->setEchoMode(QLineEdit::Password);
    // Room for the stored scrambled text it shows; a new password is checked at OK.
    edtSenha->setMaxLength(kScrambledMaxLength);
    logonForm->addRow(QStringLiteral("Senha:"), edtSenha);
    DBChbAdministrador = new QCheckBox(QStringLiteral("Administrador"));
    DBChbAdministrador->setObjectName(QStringLiteral("DBChbAdministrador"));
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

QString TfrmUsuario::invalidInput() const
{
    for (const auto &[box, what] : {std::pair{edtNome, "O nome"}, std::pair{edtLogin, "O nome de usuário"},
                                    std::pair{edtSenha, "A senha"}}) {
        if (!win1252::canEncode(box->text()))
            return QStringLiteral("%1 tem caracteres que não podem ser gravados. Use apenas letras, números e "
                                  "sinais do alfabeto latino.")
                .arg(QLatin1String(what));
    }
    if (edtSenha->text() != text(m_accounts, "SENHA") && edtSenha->text().size() > kPasswordMaxLength)
        return QStringLiteral("A senha pode ter no máximo %1 caracteres.").arg(kPasswordMaxLength);
    return {};
}

void TfrmUsuario::Button3Click()
{
    if (const QString problem = invalidInput(); !problem.isEmpty()) {
        MessageBox::show(this, MessageBox::Warning, QStringLiteral("Contas de Usuário"), problem, MessageBox::Ok);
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
        // The dialog keeps its values and the record its state.
        ErrorReportingApplication::reportError(e.message());
        return;
    }
    accept();
}

void TfrmUsuario::Button2Click()
{
    reject();
}

void TfrmUsuario::reject()
{
    m_accounts->cancel();
    QDialog::reject();
}
