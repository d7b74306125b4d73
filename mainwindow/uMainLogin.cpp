// Sign-in: the start timer and EfetuaLogin.
#include "mainwindow/uMain.h"
#include "storage/personalfile.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/errorreportingapplication.h"
#include "platform/ui/zoomtextview.h"
#include "storage/apperror.h"
#include "storage/cripto.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "storage/win1252.h"
#include "storage/ufDataModule.h"
#include "users/accountsql.h"
#include "users/accountwrites.h"
#include "users/fLogin.h"
#include "users/session.h"

#include <QJsonObject>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kUnknownUser = QStringLiteral("Falha ao conectar: usuário desconhecido ou senha inválida.");
const QString kEmptyFields = QStringLiteral("Falha ao conectar: nenhum dos campos podem ficar vazios.");

} // namespace

void TfrmMain::TimerLoginTimer()
{
    TimerLogin.stop();
    const int total = cxSplitterTarefas->height();
    const int pane = cxSplitterTarefas->parentWidget()->height() / 2;
    cxSplitterTarefas->setSizes({std::max(0, total - pane), pane});
    EfetuaLogin();
    if (CurrentUserId != 0) {
        // Lets the accounts window of another program know this account is in use.
        DM->FDConn.setSessionTag(QString::fromLatin1(kSessionAccountTag), QString::number(CurrentUserId));
        OpenCadernos();
        afterSignIn();
    }
}

void TfrmMain::setSignedInName(const QString &name)
{
    // A long name ends in an ellipsis inside its panel; the whole of it is the hint.
    const QString text = QStringLiteral("Usuário: ") + name;
    lblUsuario->setToolTip(text);
    lblUsuario->setText(lblUsuario->fontMetrics().elidedText(text, Qt::ElideRight, lblUsuario->contentsRect().width()));
}

void TfrmMain::restoreToggles(int painel, int arquivados, int iniciado, int concluido)
{
    btPainelLeituraOpen->setChecked(painel == 1);
    btArquivados->setChecked(arquivados == 1);
    btAndamento->setChecked(iniciado == 1);
    btConcluido->setChecked(concluido == 1);
    btAtrasadas->setChecked(personalFile().read().value(QStringLiteral("atrasadasEDeHoje")).toBool());
}

void TfrmMain::EfetuaLogin()
{
    for (;;) {
        if (!m_login)
            m_login = new TfrmLogin(this);
        const int result = DialogRunner::exec(m_login);
        if (result != QDialog::Accepted) {
            // Cancelled: the program ends as soon as control returns to the event loop.
            QCoreApplication::exit(0);
            close();
            break;
        }
        // A database error is shown and the dialog comes back: nobody is
        // signed in until a sign-in succeeds or the person cancels.
        QString error;
        try {
            error = signIn(m_login->edtUsuario->text(), m_login->edtSenha->text());
        } catch (const AppError &e) {
            ErrorReportingApplication::reportError(e.message());
            continue;
        }
        if (error.isEmpty())
            break;
        m_login->showError(error);
    }
    if (m_login) {
        m_login->deleteLater();
        m_login = nullptr;
    }
}

QString TfrmMain::signIn(const QString &login, const QString &password)
{
    if (login.isEmpty() || password.isEmpty())
        return kEmptyFields;
    // Longer than the columns, or with a character the database cannot hold:
    // no account can match.
    if (login.size() > kLoginMaxLength || password.size() > kPasswordMaxLength || !win1252::canEncode(login))
        return kUnknownUser;

    FbQuery count(DM->FDConn);
    count.sql() << QStringLiteral("Select Count(*) QTD From USUARIO Where ") << QStringLiteral("(ATIVO = :PStatus)");
    count.setParam(QStringLiteral("PStatus"), QStringLiteral("1"));
    count.open();
    if (count.fieldByName(QStringLiteral("QTD")).toLongLong() <= 0) {
        const QString word = QString::fromLatin1(kFirstRunWord);
        if (login != word || password != word)
            return kUnknownUser;
        // An inactive account that already has the word as its login comes
        // back as an administrator, with the word as its password, instead of
        // getting a twin that would share its sign-in; the lookup below then
        // signs in with it. Otherwise the administrator account is created.
        FbQuery revive(DM->FDConn);
        revive.sql() << QStringLiteral("UPDATE USUARIO SET ATIVO = 1, ADMINISTRADOR = 1, SENHA = :SENHA")
                     << QStringLiteral("WHERE ID = (SELECT MIN(ID) FROM USUARIO WHERE LOGIN = :LOGIN)");
        revive.setParam(QStringLiteral("SENHA"), DM->Cripto(word, kCriptoKey));
        revive.setParam(QStringLiteral("LOGIN"), word);
        revive.execSql();
        if (revive.rowsAffected() == 0) {
            FbQuery insert(DM->FDConn);
            insert.sql() = accountInsertSql();
            insert.setParam(QStringLiteral("NEW_NOME"), QStringLiteral("Administrador"));
            insert.setParam(QStringLiteral("NEW_LOGIN"), word);
            insert.setParam(QStringLiteral("NEW_SENHA"), DM->Cripto(word, kCriptoKey));
            insert.setParam(QStringLiteral("NEW_ADMINISTRADOR"), 1);
            insert.setParam(QStringLiteral("NEW_ATIVO"), 1);
            insert.setParam(QStringLiteral("NEW_FLAG_PAINEL_LEITURA"), 1);
            insert.setParam(QStringLiteral("NEW_FLAG_ARQUIVADOS"), 0);
            insert.setParam(QStringLiteral("NEW_FLAG_INICIADO"), 1);
            insert.setParam(QStringLiteral("NEW_FLAG_CONCLUIDO"), 0);
            insert.execSql();
            CurrentUserId = insert.fieldByName(QStringLiteral("ID")).toInt();
            CurrentUserIsAdmin = insert.fieldByName(QStringLiteral("ADMINISTRADOR")).toInt();
            setSignedInName(insert.fieldByName(QStringLiteral("NOME")).toString());
            // The pane keeps whatever it shows; only the buttons are set.
            restoreToggles(1, 0, 1, 0);
            return {};
        }
    }

    FbQuery find(DM->FDConn);
    find.sql() << QStringLiteral("Select * From USUARIO Where ") << QStringLiteral("(LOGIN = :PUser) and")
               << QStringLiteral("(SENHA = :PPassword) and") << QStringLiteral("(ATIVO = :PStatus)");
    find.setParam(QStringLiteral("PUser"), login);
    find.setParam(QStringLiteral("PPassword"), DM->Cripto(password, kCriptoKey));
    find.setParam(QStringLiteral("PStatus"), QStringLiteral("1"));
    find.open();
    if (find.isEmpty())
        return kUnknownUser;
    CurrentUserId = find.fieldByName(QStringLiteral("ID")).toInt();
    CurrentUserIsAdmin = find.fieldByName(QStringLiteral("ADMINISTRADOR")).toInt();
    restoreToggles(find.fieldByName(QStringLiteral("FLAG_PAINEL_LEITURA")).toInt(),
                   find.fieldByName(QStringLiteral("FLAG_ARQUIVADOS")).toInt(),
                   find.fieldByName(QStringLiteral("FLAG_INICIADO")).toInt(),
                   find.fieldByName(QStringLiteral("FLAG_CONCLUIDO")).toInt());
    pnlPainelLeitura->setVisible(btPainelLeituraOpen->isChecked());
    setSignedInName(find.fieldByName(QStringLiteral("NOME")).toString());
    return {};
}
