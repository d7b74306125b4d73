// The windows on a database server whose process stops answering (SIGSTOP)
// in the middle of a command that writes: the windows go on painting, the
// person is asked whether to wait or give up, and what is stored is either
// the whole change (waited for) or nothing of it (given up); the progress
// window of an attachment can be cancelled meanwhile, and nothing else takes
// input then.
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/errorof.h"
#include "tests/support/files.h"
#include "tests/support/guitestmain.h"
#include "tests/support/testserver.h"

#include "editor/uTarefas.h"
#include "storage/apperror.h"
#include "storage/fbquery.h"
#include "storage/serverwait.h"

#include <QAction>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>

namespace {

QByteArray noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}

// A window signed in on a database of the test server, with one task.
struct OnServer : MainWindowFixture
{
    int user = 0;
    qint64 task = 0;
    TestServer &server = TestDatabase::sharedServer();
    explicit OnServer(int waitSeconds)
    {
        db.connection().settings().connectTimeoutSeconds = waitSeconds;
        user = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
        task = db.addTask({.userId = user, .subject = QStringLiteral("Relatório")});
        answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
        window.TimerLoginTimer();
        window.waitForBackgroundChecks();
    }
    ~OnServer() { server.resume(); }
    Row stored(const QString &columns)
    {
        FbQuery q(db.connection());
        q.setSql(QStringLiteral("SELECT %1 FROM TAREFAS WHERE ID = %2").arg(columns).arg(task));
        q.open();
        return q.rows().value(0);
    }
};

} // namespace

class TestStalledServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void writesAreAskedAboutAndStoreAllOrNothing_data();
    void writesAreAskedAboutAndStoreAllOrNothing();
    void anAttachmentWaitingOnTheServerIsCancelledAndNothingElseTakesInput();
    void aSaveCutByAKilledServerStoresNothing();
};

void TestStalledServer::initTestCase()
{
    qputenv("ORBILANE_TEST_SERVER", "1"); // every database of this program on the test server
}

void TestStalledServer::writesAreAskedAboutAndStoreAllOrNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("waitOn"); // "Aguardar" (and the server comes back) or "Desistir"
    for (const char *command : {"Salvar", "Iniciar", "Excluir"}) {
        QTest::addRow("%s, Aguardar", command) << QString::fromLatin1(command) << true;
        QTest::addRow("%s, Desistir", command) << QString::fromLatin1(command) << false;
    }
}

void TestStalledServer::writesAreAskedAboutAndStoreAllOrNothing()
{
    QFETCH(QString, command);
    QFETCH(bool, waitOn);
    OnServer f(1);
    QVERIFY(f.showWindow());
    const auto noPrompt = qScopeGuard([] { serverwait::setPrompt({}); });
    int asked = 0;
    serverwait::setPrompt([&](int, const std::function<bool()> &) {
        ++asked;
        if (waitOn)
            f.server.resume();
        return waitOn;
    });
    std::unique_ptr<TfrmTarefas> editor;
    if (command == QLatin1String("Salvar")) {
        editor = std::make_unique<TfrmTarefas>();
        editor->PreencheCadernos();
        editor->AbreTarefa(f.task);
        editor->edtAssunto->setText(QStringLiteral("Relatório revisto"));
    } else {
        MessageBox::setNextAnswer(MessageBox::Yes); // "Confirma a exclusão desta tarefa?"
    }
    int ticks = 0;
    QTimer ticker; // stands for the windows painting meanwhile
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);

    f.server.pause();
    const QString error = errorOf([&] {
        if (editor)
            editor->btSalvarClick();
        else if (command == QLatin1String("Iniciar"))
            f.window.btIniciarClick();
        else
            f.window.btExcluirClick();
    });
    f.server.resume();
    QCOMPARE(asked, 1);
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    const Row row = f.stored(QStringLiteral("ASSUNTO, STATUS, USUARIO_ID"));
    if (waitOn) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (command == QLatin1String("Salvar"))
            QCOMPARE(row.value(0).toString(), QStringLiteral("Relatório revisto"));
        else if (command == QLatin1String("Iniciar"))
            QCOMPARE(row.value(1).toInt(), 1);
        else
            QVERIFY(row.value(2).isNull()); // in the trash
        return;
    }
    QVERIFY2(error.contains(QStringLiteral("não respondeu em 1 segundos")), qPrintable(error));
    QCOMPARE(row, (Row{QStringLiteral("Relatório"), 0, qint64(f.user)}));
    if (editor) {
        QCOMPARE(editor->edtAssunto->text(), QStringLiteral("Relatório revisto"));
        QVERIFY(editor->hasUnsavedChanges());
        editor->btSalvarClick(); // the server back: the same save goes through
        QCOMPARE(f.stored(QStringLiteral("ASSUNTO")).value(0).toString(), QStringLiteral("Relatório revisto"));
    }
}

void TestStalledServer::anAttachmentWaitingOnTheServerIsCancelledAndNothingElseTakesInput()
{
    OnServer f(30);
    QVERIFY(f.showWindow());
    bool asked = false;
    const auto noPrompt = qScopeGuard([] { serverwait::setPrompt({}); });
    serverwait::setPrompt([&](int, const std::function<bool()> &) { return !(asked = true); });
    TfrmTarefas editor;
    editor.PreencheCadernos();
    editor.AbreTarefa(f.task);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.addPendingFile(writeFile(f.db.folder() + QStringLiteral("/grande.bin"), noise(8 * 1024 * 1024)));
    const Row before = f.stored(QStringLiteral("ASSUNTO, DATA_UPDATE"));

    // Once the progress shows, the server stops; a moment later the person
    // types into the editor, then presses "Cancelar".
    bool paused = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = editor.findChild<QProgressDialog *>(QStringLiteral("dlgProgressoAnexo"));
        if (paused || !dialog || !dialog->isVisible() || dialog->value() <= 0)
            return;
        paused = true;
        f.server.pause();
        QTimer::singleShot(800, dialog, [&editor, dialog] {
            QTest::keyClicks(editor.edtAssunto, QStringLiteral("xyz"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        });
    });
    watch.start(5);
    QElapsedTimer clock;
    clock.start();
    editor.btSalvarClick();
    watch.stop();
    f.server.resume();

    QVERIFY(paused);
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!asked);
    QCOMPARE(editor.statusBar->currentMessage(), QStringLiteral("Salvamento cancelado: nada foi gravado."));
    QCOMPARE(editor.edtAssunto->text(), QStringLiteral("Relatório")); // the keys went nowhere
    QCOMPARE(f.stored(QStringLiteral("ASSUNTO, DATA_UPDATE")), before);
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM ANEXOS")).toInt(), 0);
    QVERIFY(!TfrmTarefas::isStored(editor.lstAnexos->item(0)));
    editor.btSalvarClick();
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM ANEXOS")).toInt(), 1);
}

// The server killed while a save writes its attachment: the person is told
// the connection was lost; neither the task's changes nor the file are
// stored; the window keeps all of it, and once the server is back the same
// save goes through.
void TestStalledServer::aSaveCutByAKilledServerStoresNothing()
{
    OnServer f(5);
    QVERIFY(f.showWindow());
    TfrmTarefas editor;
    editor.PreencheCadernos();
    editor.AbreTarefa(f.task);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const Row before = f.stored(QStringLiteral("ASSUNTO, DATA_UPDATE"));
    editor.edtAssunto->setText(QStringLiteral("Relatório com a planilha"));
    editor.addPendingFile(writeFile(f.db.folder() + QStringLiteral("/planilha.bin"), noise(8 * 1024 * 1024)));

    bool killed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = editor.findChild<QProgressDialog *>(QStringLiteral("dlgProgressoAnexo"));
        if (!killed && dialog && dialog->isVisible() && dialog->value() > 0) {
            killed = true;
            f.server.stop();
        }
    });
    watch.start(5);
    const QString error = errorOf([&] { editor.btSalvarClick(); });
    watch.stop();
    QVERIFY(killed);
    QVERIFY2(error.contains(QStringLiteral("conexão com o servidor do banco de dados foi perdida")), qPrintable(error));
    QVERIFY(f.server.start());

    QCOMPARE(f.stored(QStringLiteral("ASSUNTO, DATA_UPDATE")), before);
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM ANEXOS")).toInt(), 0);
    QCOMPARE(editor.edtAssunto->text(), QStringLiteral("Relatório com a planilha"));
    QVERIFY(editor.hasUnsavedChanges());
    QVERIFY(!TfrmTarefas::isStored(editor.lstAnexos->item(0)));

    editor.btSalvarClick(); // no conflict question: the stored task is still the one the window loaded
    QVERIFY(MessageBox::shownBoxes().isEmpty());
    QCOMPARE(f.stored(QStringLiteral("ASSUNTO")).value(0).toString(), QStringLiteral("Relatório com a planilha"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM ANEXOS")).toInt(), 1);
}

ORBILANE_GUI_TEST_MAIN(TestStalledServer)
#include "tst_stalledserver.moc"
