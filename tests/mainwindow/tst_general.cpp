// The general commands: "Ajuda" and its about window, "Suporte", and opening
// a file with its application ("Conteúdo Geral" and its two messages).
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/files.h"
#include "tests/support/guitestmain.h"

#include "mainwindow/uSobre.h"
#include "platform/ui/shellopen.h"

#include <QAction>
#include <QPointer>
#include <QUrl>

namespace {

// Expected when the file is missing. It also wins when no application is found either, so the
// missing file is reported first.
const QString kNotFound = QStringLiteral("Não foi possível localizar o arquivo ou o usuário não tem permissões de "
                                         "acesso. Por favor, verifique os direitos de acesso.");
// Expected only when the file exists but nothing is found to open it.
const QString kNoApplication = QStringLiteral("Não é possível abrir o arquivo. Instale um programa leitor de arquivos PDF.");

} // namespace

class TestGeneral : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test so that recordings and settings left by one test never reach the next.
    // cleanup turns recording off after each one.
    void init() { ShellOpen::resetForTest(); }
    void cleanup() { ShellOpen::setRecording(false); }
    void aboutWindowShowsNameVersionAndLink();
    void ajudaBuildsANewWindowEachTime();
    void suporteOpensTheMakersPage();
    void openingAFileTellsItsTwoFailures_data();
    void openingAFileTellsItsTwoFailures();
    void conteudoGeralOpensTheManualBesideTheProgram();
};

void TestGeneral::aboutWindowShowsNameVersionAndLink()
{
    // While recording, the address is captured for the check instead of being opened.
    ShellOpen::setRecording(true);
    TfrmSobre about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.windowTitle(), QStringLiteral("Informações do Produto"));
    QCOMPARE(about.size(), QSize(494, 423));
    QCOMPARE(about.lblBuild->text(), QStringLiteral("Build: 1.0.0.0"));
    QVERIFY(about.findChild<QLabel *>(QStringLiteral("lblTitulo"))->text() == QStringLiteral("Orbilane 2026 - Gestão de Tarefas"));
    QCOMPARE(about.lblLink->cursor().shape(), Qt::PointingHandCursor);
    // Emitting linkActivated by hand stands in for a click on the label's link.
    emit about.lblLink->linkActivated(TfrmSobre::supportUrl());
    QCOMPARE(ShellOpen::recorded(), QStringList{TfrmSobre::supportUrl()});
    // An address of ours that names no real product.
    QVERIFY(QUrl(TfrmSobre::supportUrl()).host().endsWith(QStringLiteral(".example")));
}

void TestGeneral::ajudaBuildsANewWindowEachTime()
{
    MainWindowFixture f;
    QList<QPointer<QDialog>> shown;
    // Two answers are queued for "frmSobre", and each trigger uses one. Each answer keeps a
    // QPointer to the dialog it was given and closes it as Accepted.
    for (int i = 0; i < 2; ++i)
        DialogRunner::queue(QStringLiteral("frmSobre"), [&](QDialog *d) {
            shown << QPointer<QDialog>(d);
            return int(QDialog::Accepted);
        });
    f.window.btAjuda->trigger();
    QCOMPARE(shown.size(), 1);
    // The QPointer is null once the dialog has been closed, which shows it was deleted. The second
    // trigger therefore has to build a fresh dialog.
    QVERIFY(shown[0].isNull()); // freed once closed
    f.window.btAjuda->trigger();
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[1].isNull());
}

void TestGeneral::suporteOpensTheMakersPage()
{
    MainWindowFixture f;
    ShellOpen::setRecording(true);
    f.window.btSuporte->trigger();
    QCOMPARE(ShellOpen::recorded(), QStringList{TfrmSobre::supportUrl()});
    // The support address opens with no message box on the way.
    QVERIFY(MessageBox::shownBoxes().isEmpty());
}

void TestGeneral::openingAFileTellsItsTwoFailures_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("application");
    QTest::addColumn<QString>("ownAssociation");
    QTest::addColumn<QString>("ownNotFound");
    // Empty ownAssociation and ownNotFound select the built-in texts. When given, each one
    // replaces the text of its own failure: "sem programa" when no application is found, "não
    // achei" when the file is missing.
    QTest::addColumn<QString>("message"); // empty: opened, no message
    QTest::newRow("missing") << false << true << "" << "" << kNotFound;
    QTest::newRow("missing, no application either") << false << false << "" << "" << kNotFound;
    QTest::newRow("no application") << true << false << "" << "" << kNoApplication;
    QTest::newRow("opened") << true << true << "" << "" << "";
    QTest::newRow("own texts: missing") << false << true << "sem programa" << "não achei" << "não achei";
    QTest::newRow("own texts: no application") << true << false << "sem programa" << "não achei" << "sem programa";
}

void TestGeneral::openingAFileTellsItsTwoFailures()
{
    QFETCH(bool, exists);
    QFETCH(bool, application);
    QFETCH(QString, ownAssociation);
    QFETCH(QString, ownNotFound);
    QFETCH(QString, message);
    MainWindowFixture f;
    // The second argument sets whether an application is found for the file while recording.
    ShellOpen::setRecording(true, application);
    const QString path = f.db.folder() + QStringLiteral("/Manual.pdf");
    if (exists)
        writeFile(path, "%PDF-1.4\n");
    f.window.Abre_Com_Aplicativo(&f.window, QStringLiteral("open"), path, ownAssociation, ownNotFound);

    const auto shown = MessageBox::shownBoxes();
    if (message.isEmpty()) {
        QVERIFY(shown.isEmpty());
        QCOMPARE(ShellOpen::recorded(), QStringList{path});
        return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().caption, QStringLiteral("Informação"));
    QCOMPARE(shown.first().icon, MessageBox::Information);
    QCOMPARE(shown.first().buttons, int(MessageBox::Ok));
    QCOMPARE(shown.first().text, message);
    // After a failure nothing is handed to the shell.
    QVERIFY(ShellOpen::recorded().isEmpty());
}

void TestGeneral::conteudoGeralOpensTheManualBesideTheProgram()
{
    MainWindowFixture f;
    ShellOpen::setRecording(true);
    const QString manual = QCoreApplication::applicationDirPath() + QStringLiteral("/Manual.pdf");
    f.window.btConteudoGeral->trigger();
    // Either outcome is accepted, depending on whether a Manual.pdf sits next to the running test
    // binary.
    if (QFileInfo::exists(manual)) {
        QCOMPARE(ShellOpen::recorded(), QStringList{manual});
    } else {
        QCOMPARE(MessageBox::shownBoxes().size(), 1);
        QCOMPARE(MessageBox::shownBoxes().first().text, kNotFound);
    }
}

ORBILANE_GUI_TEST_MAIN(TestGeneral)
#include "tst_general.moc"
