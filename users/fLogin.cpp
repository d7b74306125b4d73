/*
 * Builds the sign-in dialog: a white header with a title and an icon, a login box and a password
 * box, a hidden error row, and the OK and Cancelar buttons. OK only closes the dialog as Accepted
 * and Cancelar as Rejected; nothing here checks the typed values. The error row stays hidden until
 * showError puts a message in it. Esc is swallowed, so the dialog can only be left through a
 * button or the window's close box.
 */
#include "users/fLogin.h"

#include "platform/ui/appstyle.h"
#include "platform/ui/themeicons.h"
#include "platform/ui/windowplacement.h"
#include "users/accountsql.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmLogin::TfrmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Entrar"));
    // The size stays fixed when the error row appears: the stretch added below gives up its room,
    // and long messages wrap instead of widening the window.
    setFixedSize(360, 215);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Without auto-fill, the white Window colour set next would not be painted behind the dialog.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(4);

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("pnlHeader"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 8, 12, 6);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Acesso ao Orbilane"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    texts->addWidget(new QLabel(QStringLiteral("Digite seu nome de usuário e senha para acessar.")));
    headerLayout->addLayout(texts, 1);
    auto *icon = new QLabel;
    // The dialog-password theme icon, with a system-users theme icon passed as the second
    // argument, drawn at 32x32.
    icon->setPixmap(themeIcon(QStringLiteral("dialog-password"),
                                     themeIcon(QStringLiteral("system-users"))).pixmap(32, 32));
    headerLayout->addWidget(icon);
    layout->addWidget(header);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(16, 4, 16, 0);
    edtUsuario = new QLineEdit;
    edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    edtSenha = new QLineEdit;
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    // No longer than the columns hold.
    edtUsuario->setMaxLength(kLoginMaxLength);
    edtSenha->setMaxLength(kPasswordMaxLength);
    auto *userLabel = new QLabel(QStringLiteral("Usuário:"));
    userLabel->setBuddy(edtUsuario); // read with the box by screen readers
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(edtUsuario, 0, 1);
    auto *passwordLabel = new QLabel(QStringLiteral("Senha:"));
    passwordLabel->setBuddy(edtSenha);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(edtSenha, 1, 1);
    layout->addLayout(fields);

    pnlError = new QWidget;
    pnlError->setObjectName(QStringLiteral("pnlError"));
    auto *errorLayout = new QHBoxLayout(pnlError);
    errorLayout->setContentsMargins(16, 0, 16, 0);
    auto *errorIcon = new QLabel;
    errorIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16));
    LblErro = new QLabel;
    LblErro->setObjectName(QStringLiteral("LblErro"));
    LblErro->setWordWrap(true);
    QPalette red = LblErro->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    LblErro->setPalette(red);
    errorLayout->addWidget(errorIcon);
    errorLayout->addWidget(LblErro, 1);
    // Hidden, the row takes no space in the layout, so the fields sit directly above the stretch
    // until an error is shown.
    pnlError->hide();
    layout->addWidget(pnlError);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addStretch(1);
    btOK = new QPushButton(QStringLiteral("OK"));
    btOK->setObjectName(QStringLiteral("btOK"));
    // Default, so Enter in either box presses OK.
    btOK->setDefault(true);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"));
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    // Never becomes the default button when it has focus, so Enter keeps going to OK.
    btCancelar->setAutoDefault(false);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancelar);
    layout->addLayout(buttons);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    centreOnScreen(this);
}

// The typed login and password stay in their boxes. Nothing here hides the row again, so a later
// message simply replaces the text.
void TfrmLogin::showError(const QString &message)
{
    LblErro->setText(message);
    pnlError->show();
}

// Runs after the base class has shown the dialog, so the login box takes focus each time the
// dialog appears.
void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edtUsuario->setFocus();
}

// QDialog closes as Rejected on Esc; accepting the event here stops that, while every other key
// keeps the dialog's usual handling.
void TfrmLogin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // bound to neither button
        return;
    }
    QDialog::keyPressEvent(event);
}
