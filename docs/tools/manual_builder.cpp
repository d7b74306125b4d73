// orbilane-manual MARKDOWN PDF: makes the user manual. The pictures are the
// program's own windows, made from its window classes on a small sample
// database and drawn without a screen, so they always match the program;
// the text is docs/manual/manual.md, whose image names are those pictures.
#include "editor/uTarefas.h"
#include "mainwindow/uMain.h"
#include "platform/ui/appstyle.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/compression.h"
#include "storage/dataset.h"
#include "storage/cripto.h"
#include "storage/fbclient.h"
#include "storage/fbquery.h"
#include "storage/lockfolder.h"
#include "storage/schema.h"
#include "storage/ufDataModule.h"
#include "users/accountsql.h"
#include "users/fLogin.h"
#include "users/session.h"
#include "users/uConfConta.h"
#include "users/uUsuario.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPdfWriter>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTextStream>

namespace {

// Runs one statement with named parameters on the shared connection, so DM must already point at a
// TDM with an open connection; each map key fills the parameter of that name (key "U" fills ":U").
void exec(const QString &sql, const QVariantMap &params = {})
{
    FbQuery q(DM->FDConn);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execSql();
}

// Builds an RTF description with a fixed bold lead-in before the text and returns it compressed,
// the form in which TAREFAS.DESCRICAO holds it.
QByteArray description(const QString &text)
{
    // Stored as RTF by the program; a short one is enough for a sample.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 {\\b Objetivo:} ";
    // Characters below 128 are copied as single bytes; any other is written as a \' escape
    // followed by its code in hex, so "ç" (U+00E7) becomes \'e7.
    for (const QChar ch : text)
        rtf += ch.unicode() < 128 ? QByteArray(1, char(ch.unicode()))
                                  : QByteArray("\\'") + QByteArray::number(ch.unicode(), 16);
    rtf += "\\par }";
    return compressedBytes(rtf);
}

// The first-run administrator, Ana, Bruno and Carla; Ana's three notebooks
// and tasks in every state.
int fillSample()
{
    // The account the manual's text signs in with; its password is stored enciphered by Cripto
    // under kCriptoKey.
    exec(QStringLiteral("INSERT INTO USUARIO (ID, NOME, LOGIN, SENHA, ADMINISTRADOR, ATIVO) VALUES "
                        "(gen_id(GEN_ID_USUARIO, 1), 'Administrador', 'orbil', :S, 1, 1)"),
         {{QStringLiteral("S"), Cripto(QStringLiteral("orbil"), kCriptoKey)}});
    // The first sample account goes in through accountInsertSql(), whose parameters are the NEW_
    // fields set below.
    FbQuery user(DM->FDConn);
    user.sql() = accountInsertSql();
    const QVariantMap account{{QStringLiteral("NEW_NOME"), QStringLiteral("Ana Souza")},
                              {QStringLiteral("NEW_LOGIN"), QStringLiteral("ana")},
                              {QStringLiteral("NEW_SENHA"), Cripto(QStringLiteral("segredo"), kCriptoKey)},
                              {QStringLiteral("NEW_ADMINISTRADOR"), 1},
                              {QStringLiteral("NEW_ATIVO"), 1},
                              {QStringLiteral("NEW_FLAG_PAINEL_LEITURA"), 1},
                              {QStringLiteral("NEW_FLAG_ARQUIVADOS"), 0},
                              {QStringLiteral("NEW_FLAG_INICIADO"), 1},
                              {QStringLiteral("NEW_FLAG_CONCLUIDO"), 1}};
    for (auto it = account.begin(); it != account.end(); ++it)
        user.setParam(it.key(), it.value());
    user.execSql();
    // The first column of the first returned row is read as the new account's id, which then owns
    // the notebooks and tasks below.
    const int ana = user.rows().first().first().toInt();
    // The other two accounts reuse every parameter of the first and override only login, name and
    // the administrator flag, so they share its password and flags.
    for (const QString &login : {QStringLiteral("bruno"), QStringLiteral("carla")}) {
        FbQuery other(DM->FDConn);
        other.sql() = accountInsertSql();
        for (auto it = account.begin(); it != account.end(); ++it)
            other.setParam(it.key(), it.value());
        other.setParam(QStringLiteral("NEW_LOGIN"), login);
        other.setParam(QStringLiteral("NEW_NOME"), login == QLatin1String("bruno") ? QStringLiteral("Bruno Lima")
                                                                                    : QStringLiteral("Carla Dias"));
        other.setParam(QStringLiteral("NEW_ADMINISTRADOR"), 0);
        other.execSql();
    }
    // Three visible notebooks owned by the first account, inserted in list order so that their
    // generated ids come out in that order.
    const QStringList notebooks{QStringLiteral("Clientes"), QStringLiteral("Escritório"), QStringLiteral("Pessoal")};
    for (int i = 0; i < notebooks.size(); ++i)
        exec(QStringLiteral("INSERT INTO CADERNO (ID, USUARIO_ID, NAME, VISIVEL, IMAGEINDEX) VALUES "
                            "(gen_id(GEN_ID_CADERNO, 1), :U, :N, 1, 15)"),
             {{QStringLiteral("U"), ana}, {QStringLiteral("N"), notebooks[i]}});
    // notebook is a 1-based position in the list above; status, priority and progress are written
    // as given to STATUS, PRIORIDADE and ANDAMENTO.
    struct Sample { const char *subject; int notebook, status, priority, progress; };
    const Sample tasks[] = {
        {"Revisar o relatório mensal do cliente", 1, 1, 1, 40},
        {"Preparar a apresentação da reunião de sexta", 1, 0, 2, 0},
        {"Renovar o contrato de manutenção", 2, 2, 0, 60},
        {"Atualizar a planilha de orçamento", 2, 3, 0, 100},
        {"Comprar presentes de aniversário", 3, 0, 3, 0},
    };
    // Every date is derived from this creation time: started one day later, due ten days later.
    const QDateTime created(QDate(2026, 12, 1), QTime(9, 0));
    for (const Sample &t : tasks) {
        // The generated id is used twice, as ID and as ORDEM, so the tasks keep the order in which
        // they are inserted here.
        const qint64 id = QVariant(DM->GenID(QStringLiteral("TAREFAS"))).toLongLong();
        // CADERNO_ID is MIN(ID) plus the notebook position less one, which holds while the three
        // notebooks have consecutive ids: with ids 4, 5 and 6, notebook 2 gives 5. A task with
        // status 0 gets a null start date.
        exec(QStringLiteral("INSERT INTO TAREFAS (ID, USUARIO_ID, ASSUNTO, CADERNO_ID, DATA_CADASTRO, DATA_INICIO, "
                            "DATA_PREVISTA, STATUS, PRIORIDADE, ANDAMENTO, ORDEM, DESCRICAO) VALUES "
                            "(:ID, :U, :A, (SELECT MIN(ID) FROM CADERNO) + :C - 1, :DC, :DI, :DP, :S, :P, :AN, :ID, :D)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("U"), ana},
              {QStringLiteral("A"), QString::fromUtf8(t.subject)}, {QStringLiteral("C"), t.notebook},
              {QStringLiteral("DC"), created}, {QStringLiteral("DI"), t.status >= 1 ? QVariant(created.addDays(1)) : QVariant()},
              {QStringLiteral("DP"), created.addDays(10)}, {QStringLiteral("S"), t.status},
              {QStringLiteral("P"), t.priority}, {QStringLiteral("AN"), t.progress},
              {QStringLiteral("D"), description(QString::fromUtf8(t.subject) + QStringLiteral(" e enviar ao responsável até o fim da semana."))}});
    }
    return ana;
}

// Five rounds of event processing, so that events posted while earlier ones are handled (delayed
// layouts, repaints) are also done before a window is grabbed.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Shows the window, lets it settle and saves its rendering to file; a failed save ends the run
// with AppError.
void picture(QWidget &window, const QString &file)
{
    window.show();
    settle();
    if (!window.grab().save(file))
        throw AppError(QStringLiteral("Não foi possível gravar a figura %1.").arg(file));
}

// The pictures, into folder, under the names the text uses.
void drawWindows(const QString &folder, int user)
{
    // The session globals are set as a sign-in would leave them, as an administrator, before any
    // window that reads them is built.
    CurrentUserId = user;
    CurrentUserIsAdmin = 1;

    TfrmLogin login;
    // What the text says to type at the first sign-in.
    login.edtUsuario->setText(QStringLiteral("orbil"));
    login.edtSenha->setText(QStringLiteral("orbil"));
    picture(login, folder + QStringLiteral("/entrada.png"));
    login.hide();

    TfrmMain main;
    // As the program starts: maximized on the screen (1366 × 768, set by the build).
    main.setGeometry(main.screen()->availableGeometry());
    main.TimerLogin.stop();
    main.show();
    // Stopping the login timer both before and after show() leaves it stopped, so it cannot fire
    // during the event rounds that follow.
    main.TimerLogin.stop();
    main.OpenCadernos();
    main.lblUsuario->setText(QStringLiteral("Usuário: Ana Souza")); // as sign-in leaves it
    picture(main, folder + QStringLiteral("/janela-principal.png"));

    TfrmTarefas editor(&main);
    editor.PreencheCadernos();
    // Opens the task in the first row of the main window's task query, so that query must already
    // be open and hold at least one row.
    editor.AbreTarefa(main.FDQryTarefas->value(0, QStringLiteral("ID")).toLongLong());
    picture(editor, folder + QStringLiteral("/editor.png"));
    editor.hide();

    TfrmConfConta accounts(&main);
    picture(accounts, folder + QStringLiteral("/contas.png"));

    // Carla, who left the team, about to be blocked.
    accounts.FDQuery1->setCurrentRow(accounts.lstContas->topLevelItemCount() - 1);
    // The account form works on the account dialog's FDQuery1 at the row just made current, the
    // last one of the list.
    TfrmUsuario account(accounts.FDQuery1, &accounts);
    // The password box gets the stored SENHA value and the active box is unchecked without saving,
    // so the picture shows the account about to be blocked.
    account.edtSenha->setText(accounts.FDQuery1->value(QStringLiteral("SENHA")).toString());
    account.DBChbAtivo->setChecked(false);
    picture(account, folder + QStringLiteral("/conta.png"));
    account.hide();
    accounts.hide();
}

// The text with its pictures scaled to the page's width.
void writePdf(const QString &markdownPath, const QString &pictures, const QString &pdfPath)
{
    QFile source(markdownPath);
    if (!source.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível ler %1.").arg(markdownPath));
    QTextDocument doc;
    doc.setDefaultFont(QFont(uiFontFamily(), 10));
    // Relative image names in the markdown resolve against the pictures folder.
    doc.setBaseUrl(QUrl::fromLocalFile(pictures + u'/'));
    doc.setMarkdown(QString::fromUtf8(source.readAll()));
    constexpr qreal maxWidth = 540; // within the A4 text width, in the document's pixels
    // Each image fragment gets its picture loaded, registered as a resource under its own name and
    // given an explicit width and height; a picture that cannot be loaded ends the run.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!image.isValid())
                continue;
            const QImage picture(pictures + u'/' + image.name());
            if (picture.isNull())
                throw AppError(QStringLiteral("A figura %1 não existe.").arg(image.name()));
            // The windows are drawn at the screen's pixel ratio (2 when built), so
            // that a zoomed page or a print stays sharp; laid out at their size
            // on the screen.
            const QSizeF size = QSizeF(picture.size()) / qApp->devicePixelRatio();
            // Pictures are only ever shrunk: 2732 × 1536 pixels at ratio 2 is 1366 × 768, scaled
            // by 540 / 1366 to about 540 × 304.
            const qreal scale = std::min<qreal>(1.0, maxWidth / size.width());
            image.setWidth(size.width() * scale);
            image.setHeight(size.height() * scale);
            doc.addResource(QTextDocument::ImageResource, QUrl(image.name()), picture);
            // The cursor selects just this fragment, and setting its format replaces the image
            // format there with the sized one.
            QTextCursor c(&doc);
            c.setPosition(fragment.position());
            c.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(image);
        }
    }
    // A4 with 20 mm margins on every side; print lays the document out on the writer's pages.
    QPdfWriter pdf(pdfPath);
    pdf.setTitle(QStringLiteral("Orbilane 2026 — Manual do usuário"));
    pdf.setCreator(QStringLiteral("Orbilane"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    doc.print(&pdf);
}

} // namespace

// Takes exactly two arguments, the markdown and the PDF path; returns 2 on wrong usage, 1 with the
// message printed on AppError, and 0 once the PDF is written.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "Uso: orbilane-manual MANUAL.md MANUAL.pdf\n";
        return 2;
    }
    applyAppStyle(app);
    // Message boxes must not wait for a click, since nothing answers them while the pictures are
    // drawn.
    MessageBox::setNeverBlock(true);
    try {
        // The order is needed: the client library root first, then the lock folder and a fresh
        // database in the temporary folder, then the data module that queries and windows reach
        // through DM.
        fbclient::useRootBesideExecutable(QCoreApplication::applicationDirPath());
        // The temporary folder holds both the database and the pictures and is removed when this
        // block ends, after the PDF is written.
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("DATA.FDB"));
        lockfolder::useFor(database);
        schema::createDatabase(database);
        TDM dm;
        // DM must be set before the connection opens and before fillSample or any window runs a
        // query.
        DM = &dm;
        dm.FDConn.settings().database = database;
        dm.FDConn.open();
        const int user = fillSample();
        drawWindows(folder.path(), user);
        writePdf(args.at(1), folder.path(), args.at(2));
        dm.FDConn.close();
    } catch (const AppError &e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
