// The general commands of the main window: the manual, the maker's page and
// the about window, and opening a file with its application.
#include "mainwindow/uMain.h"
#include "mainwindow/uSobre.h"
#include "users/uConfConta.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shellopen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "users/session.h"

namespace {

// The one about window while it is shown.
QPointer<TfrmSobre> frmSobre;

void inform(QWidget *window, const QString &text)
{
    MessageBox::show(window, MessageBox::Information, QStringLiteral("Informação"), text, MessageBox::Ok);
}

} // namespace

void TfrmMain::Abre_Com_Aplicativo(QWidget *window, const QString &Operation, const QString &FileName,
                                   const QString &MsgPersoErroAssociacao, const QString &MsgPersoErroLocaliza)
{
    Q_UNUSED(Operation); // the desktop only opens
    const QFileInfo file(FileName);
    if (!file.exists() || !file.isReadable() || file.isDir()) {
        inform(window, !MsgPersoErroLocaliza.isEmpty()
                           ? MsgPersoErroLocaliza
                           : QStringLiteral("Não foi possível localizar o arquivo ou o usuário não tem permissões de "
                                            "acesso. Por favor, verifique os direitos de acesso."));
        return;
    }
    if (!ShellOpen::hasApplicationFor(FileName) || !ShellOpen::openFile(FileName)) {
        inform(window, !MsgPersoErroAssociacao.isEmpty()
                           ? MsgPersoErroAssociacao
                           : QStringLiteral("Não é possível abrir o arquivo. Instale um programa leitor de arquivos PDF."));
    }
}

void TfrmMain::btConteudoGeralClick()
{
    Abre_Com_Aplicativo(this, QStringLiteral("open"),
                        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Manual.pdf")), QString(),
                        QString());
}

void TfrmMain::btSuporteClick()
{
    ShellOpen::openUrl(TfrmSobre::supportUrl()); // the result is not looked at
}

void TfrmMain::cxButton1Click()
{
    if (CurrentUserId == 0)
        return;
    TfrmConfConta accounts(this);
    DialogRunner::exec(&accounts);
}

void TfrmMain::btAjudaClick()
{
    if (!frmSobre)
        frmSobre = new TfrmSobre(this);
    DialogRunner::exec(frmSobre);
    delete frmSobre; // the next "Ajuda" builds a new one
}
