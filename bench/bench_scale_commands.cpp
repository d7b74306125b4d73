// Every command of the main window as a person meets it, with 100,000 tasks
// listed for the signed-in user in a database of 1,000,000 tasks over 10
// users, next to the same command with 10,000 listed (100,000 tasks over 10
// users), in one run. Each time runs from the command to the last repaint of
// the grid and the reading pane (of the editor for the editor's commands).
//
// Prints one table: the command, its median time with 100,000 listed, the
// goal, its median with 10,000 listed, the growth (the ratio of the two) and,
// with 100,000 listed, the time until the list and the badges were checked
// in the background against what is stored; then the resident memory with
// each list open. A wrong result (a list of the
// wrong length, a focus lost, a state not written) makes it exit non-zero;
// timings are only reported.
//
// The two databases are made once (the large one takes a few minutes) in the
// folder bench-data beside the build's bin folder, or in ORBILANE_BENCH_DATA,
// and reused: every timed command is undone untimed, so that a run leaves
// them as it found them.
//
// ORBILANE_BENCH_SMOKE=1: 20,000 and 2,000 tasks, made afresh in a temporary
// folder, two runs of each command.

#include "editor/uTarefas.h"
#include "mainwindow/taskgridview.h"
#include "mainwindow/taskmodel.h"
#include "storage/taskorder.h"
#include "mainwindow/uMain.h"
#include "platform/ui/appstyle.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/richtextedit.h"
#include "platform/ui/searchbox.h"
#include "platform/ui/zoomtextview.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/fbclient.h"
#include "storage/fbquery.h"
#include "storage/lockfolder.h"
#include "storage/schema.h"
#include "storage/ufDataModule.h"
#include "tests/support/answers.h"
#include "tests/support/testdatabase.h"
#include "users/session.h"

#include "bench/benchdatabase.h"
#include "bench/benchdescription.h"
#include "bench/benchsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace bench;

constexpr int kUsers = 10;
constexpr double kGoalMs = 100;

struct Scale
{
    int tasks = 0;      // in the database, over kUsers users
    QString path;
    int user = 0;       // the measured user, who lists tasks / kUsers of them
    qint64 oneMb = 0, eightMb = 0; // tasks of the measured user with long descriptions
};

struct Command
{
    std::string name;
    double goalMs;
};

// Every command in the table, in its order, with its goal.
const std::vector<Command> kCommands = {
    {"entrada: lista montada", 300},
    {"alternar \"Concluídas\"", kGoalMs},
    {"pesquisa", kGoalMs},
    {"trocar de caderno", kGoalMs},
    {"próxima tarefa (seta)", kGoalMs},
    {"Iniciar / Pausar", kGoalMs},
    {"Excluir (após \"Sim\")", kGoalMs},
    {"soltar perto do fim", kGoalMs},
    {"soltar deslocando 70%", kGoalMs},
    {"atualizar após salvar", kGoalMs},
    {"descrição 1 MB no painel", kGoalMs},
    {"descrição 1 MB no editor", kGoalMs},
    {"salvar descrição 1 MB", 150},
    {"descrição 8 MB no painel", 0},
    {"salvar descrição 8 MB", 0},
};

bool g_failed = false;
// samples[scale label][command]
std::map<int, std::map<std::string, std::vector<double>>> g_samples;
std::map<int, std::map<std::string, std::vector<double>>> g_checked;
std::map<int, double> g_residentMb;

void fail(const QString &what)
{
    std::fprintf(stderr, "FAILED: %s\n", qPrintable(what));
    g_failed = true;
}

void exec(const QString &sql, const QVariantMap &params = {})
{
    FbQuery q(DM->FDConn);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execSql();
}

QVariant scalar(const QString &sql)
{
    FbQuery q(DM->FDConn);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.rows().first().first();
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// A short description for every task; the long ones are set on two tasks afterwards.
QByteArray shortRtf()
{
    return TestDatabase::compressed(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 {\\b Objetivo:} revisar o "
        "relat\\'f3rio mensal do cliente e enviar as corre\\'e7\\'f5es at\\'e9 sexta-feira.\\par}");
}

// The statement that finds the task with the 1 MB description (which 0) or
// the 8 MB one (1): two started tasks next to each other in the middle of the list.
QString longDescriptionTask(int user, const Scale &scale, int which)
{
    return QStringLiteral("SELECT ID FROM TAREFAS WHERE USUARIO_ID = %1 AND STATUS = 1 ORDER BY ORDEM ROWS %2 TO %2")
        .arg(user)
        .arg(scale.tasks / kUsers / 8 + which);
}

// The database at scale.path, made when it is missing or was left half made.
void openDatabase(Scale &scale, TDM &dm)
{
    const QString ready = scale.path + QStringLiteral(".pronto");
    const bool make = !QFile::exists(ready);
    if (make) {
        QFile::remove(scale.path);
        QDir().mkpath(QFileInfo(scale.path).path());
        lockfolder::useFor(scale.path);
        schema::createDatabase(scale.path);
    }
    lockfolder::useFor(scale.path);
    dm.FDConn.settings().database = scale.path;
    dm.FDConn.open();
    if (make) {
        Stopwatch t;
        std::vector<int> ids;
        for (int i = 0; i < kUsers; ++i)
            ids.push_back(TestDatabase::addUser(dm.FDConn, QStringLiteral("Pessoa %1").arg(i + 1),
                                                QStringLiteral("pessoa%1").arg(i + 1), QStringLiteral("senha")));
        Population p;
        p.firstUser = ids.front();
        p.users = kUsers;
        p.tasks = scale.tasks;
        p.measuredIndex = 0; // states 0 to 3: "A Fazer" and "Concluídas" list them all
        populate(dm.FDConn, p, shortRtf());
        exec(QStringLiteral("UPDATE USUARIO SET FLAG_PAINEL_LEITURA = 1, FLAG_INICIADO = 1, FLAG_CONCLUIDO = 1, "
                            "FLAG_ARQUIVADOS = 0 WHERE ID = %1").arg(ids.front()));
        // The long descriptions, on two tasks in the middle of the list.
        exec(QStringLiteral("UPDATE TAREFAS SET DESCRICAO = :D WHERE ID = (%1)").arg(longDescriptionTask(ids.front(), scale, 0)),
             {{QStringLiteral("D"), makeDescription(1 << 20).stored}});
        exec(QStringLiteral("UPDATE TAREFAS SET DESCRICAO = :D WHERE ID = (%1)").arg(longDescriptionTask(ids.front(), scale, 1)),
             {{QStringLiteral("D"), makeDescription(8 << 20).stored}});
        QFile marker(ready);
        marker.open(QIODevice::WriteOnly);
        std::printf("database of %d tasks made in %.1f s: %s\n", scale.tasks, t.ms() / 1000, qPrintable(scale.path));
    }
    scale.user = scalar(QStringLiteral("SELECT MIN(ID) FROM USUARIO")).toInt();
    scale.oneMb = scalar(longDescriptionTask(scale.user, scale, 0)).toLongLong();
    scale.eightMb = scalar(longDescriptionTask(scale.user, scale, 1)).toLongLong();
}

class Run
{
public:
    Run(Scale &scale, TfrmMain &window, int iterations)
        : m_scale(scale), w(window), m_iterations(iterations)
    {
        for (QWidget *v : {w.tvMain->viewport(), w.reTarefa->viewport(), w.gdCadernos->viewport()})
            v->installEventFilter(&m_paints);
    }

    void all()
    {
        signInWhole();
        m_listed = w.FDQryTarefas->rowCount();
        const int expected = m_scale.tasks / kUsers;
        if (m_listed != expected)
            fail(QStringLiteral("%1 tasks listed, expected %2").arg(m_listed).arg(expected));
        g_residentMb[m_scale.tasks] = residentMb();
        timed("entrada: lista montada", [this] { signIn(); });
        toggle();
        search();
        notebooks();
        nextTask();
        stateCommands();
        deletion();
        drop("soltar perto do fim", m_listed - 20, m_listed - 5);
        drop("soltar deslocando 70%", m_listed * 3 / 10, m_listed - 1);
        timed("atualizar após salvar",
              [this] { w.RefreshAfterSave(w.FDQryTarefas->value(QStringLiteral("ID")).toLongLong()); },
              [this] { focusRow(m_listed / 2 + 7); });
        descriptions();
    }

private:
    void paint(QWidget *also = nullptr)
    {
        QCoreApplication::processEvents();
        if (also)
            also->repaint();
        m_paints.settle({w.tvMain->viewport(), w.reTarefa->viewport()});
    }

    void timed(const std::string &name, const std::function<void()> &command,
               const std::function<void()> &before = {}, const std::function<void()> &after = {})
    {
        for (int i = 0; i < m_iterations; ++i) {
            w.waitForBackgroundChecks(); // the list whole again after what came before
            if (before)
                before();
            paint();
            Stopwatch t;
            command();
            paint();
            g_samples[m_scale.tasks][name].push_back(t.ms());
            // Until the list and the badges are checked against what is stored (in the background).
            w.waitForBackgroundChecks();
            paint();
            g_checked[m_scale.tasks][name].push_back(t.ms());
            if (after)
                after();
        }
    }

    void signIn()
    {
        w.FDQryTarefas->close();
        w.FDQryCadernos->close();
        CurrentUserId = m_scale.user;
        w.OpenCadernos();
    }

    void signInWhole()
    {
        signIn();
        w.waitForBackgroundChecks();
    }

    int rowOf(qint64 id) const { return w.FDQryTarefas->indexOf(QStringLiteral("ID"), id); }

    void focusRow(int row)
    {
        w.FDQryTarefas->setCurrentRow(row);
        w.tvMain->scrollTo(w.taskModel->index(row, TaskModel::dbcSubject), QAbstractItemView::PositionAtCenter);
    }

    void toggle()
    {
        timed("alternar \"Concluídas\"", [this] { w.btConcluido->trigger(); });
        if (!w.btConcluido->isChecked())
            w.btConcluido->trigger();
        w.waitForBackgroundChecks();
        paint();
        if (w.FDQryTarefas->rowCount() != m_listed)
            fail(QStringLiteral("the toggle left %1 tasks listed").arg(w.FDQryTarefas->rowCount()));
    }

    void search()
    {
        timed(
            "pesquisa", [this] { w.edtPesquisaPropertiesButtonClick(); },
            [this] { w.edtPesquisa->setText(QStringLiteral("tarefa 7 cliente")); },
            [this] {
                if (w.FDQryTarefas->rowCount() == 0 || w.FDQryTarefas->rowCount() >= m_listed)
                    fail(QStringLiteral("the search listed %1 tasks").arg(w.FDQryTarefas->rowCount()));
                w.edtPesquisa->setText(QString());
                w.edtPesquisaPropertiesButtonClick();
            });
    }

    void notebooks()
    {
        int row = 0;
        timed("trocar de caderno", [this, &row] {
            row = row == 0 ? 3 : 0;
            w.FDQryCadernos->setCurrentRow(row);
        });
        w.FDQryCadernos->setCurrentRow(0);
        paint();
    }

    void nextTask()
    {
        timed(
            "próxima tarefa (seta)", [this] { QTest::keyClick(w.tvMain, Qt::Key_Down); },
            [this] { focusRow(m_listed / 2 + 1); });
    }

    void stateCommands()
    {
        bool pause = true;
        qint64 task = 0;
        timed(
            "Iniciar / Pausar",
            [this, &pause] {
                if (pause)
                    w.btPausarClick();
                else
                    w.btIniciarClick();
            },
            [this, &task] {
                focusRow(m_listed / 2 + 3);
                task = w.FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
            },
            [this, &pause, &task] {
                if (w.FDQryTarefas->value(QStringLiteral("ID")).toLongLong() != task
                    || w.FDQryTarefas->value(QStringLiteral("STATUS")).toInt() != (pause ? 2 : 1))
                    fail(QStringLiteral("the state command lost the focus or its state"));
                pause = !pause;
            });
        exec(QStringLiteral("UPDATE TAREFAS SET STATUS = 1 WHERE ID = %1").arg(task));
    }

    void deletion()
    {
        Row saved;
        QStringList fields;
        timed(
            "Excluir (após \"Sim\")",
            [this] {
                MessageBox::setNextAnswer(MessageBox::Yes);
                w.btExcluirClick();
            },
            [this, &saved, &fields] {
                focusRow(m_listed / 2 + 5);
                FbQuery q(DM->FDConn);
                q.setSql(QStringLiteral("SELECT * FROM TAREFAS WHERE ID = %1")
                             .arg(w.FDQryTarefas->value(QStringLiteral("ID")).toLongLong()));
                q.open();
                saved = q.rows().first();
                fields = q.fieldNames();
            },
            [this, &saved, &fields] {
                if (w.FDQryTarefas->rowCount() != m_listed - 1)
                    fail(QStringLiteral("after the deletion %1 tasks are listed").arg(w.FDQryTarefas->rowCount()));
                QStringList names;
                QVariantMap params;
                for (int i = 0; i < fields.size(); ++i) {
                    names << QLatin1Char(':') + fields[i];
                    params.insert(fields[i], saved[i]);
                }
                // Back as it was: the deleted task waits in the trash; it goes for good, then comes back whole.
                exec(QStringLiteral("DELETE FROM TAREFAS WHERE ID = %1").arg(saved.at(fields.indexOf(QStringLiteral("ID"))).toLongLong()));
                exec(QStringLiteral("INSERT INTO TAREFAS (%1) VALUES (%2)")
                         .arg(fields.join(QLatin1Char(',')), names.join(QLatin1Char(','))),
                     params);
                w.RefreshCadernos();
            });
    }

    // The task on row `from` dropped on the task of row `onto`, above it.
    void drop(const std::string &name, int onto, int from)
    {
        qint64 dragged = 0, target = 0, draggedOrder = 0, targetOrder = 0;
        timed(
            name,
            [this, &target] {
                const int row = rowOf(target);
                const QPoint at =
                    w.tvMain->visualRect(w.taskModel->index(row, TaskModel::dbcSubject)).center();
                const std::unique_ptr<QMimeData> data(w.tvMain->dragData());
                QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(w.tvMain->viewport(), &enter);
                QDropEvent dropped(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(w.tvMain->viewport(), &dropped);
                QCoreApplication::processEvents(); // the move, once the drag is over
            },
            [&, this] {
                dragged = w.FDQryTarefas->value(from, QStringLiteral("ID")).toLongLong();
                target = w.FDQryTarefas->value(onto, QStringLiteral("ID")).toLongLong();
                draggedOrder = w.FDQryTarefas->value(from, QStringLiteral("ORDEM")).toLongLong();
                targetOrder = w.FDQryTarefas->value(onto, QStringLiteral("ORDEM")).toLongLong();
                focusRow(from);
                w.tvMain->scrollTo(w.taskModel->index(onto, TaskModel::dbcSubject),
                                   QAbstractItemView::PositionAtCenter);
            },
            [&, this] {
                if (scalar(QStringLiteral("SELECT ORDEM FROM TAREFAS WHERE ID = %1").arg(dragged)).toLongLong()
                    != targetOrder)
                    fail(QStringLiteral("the drop did not move the task"));
                exec(taskorder::shiftStatement(qint32(draggedOrder), qint32(targetOrder), qint32(targetOrder), 1));
                exec(taskorder::placeStatement(qint32(draggedOrder), dragged));
                w.RefreshCadernos();
            });
    }

    void descriptions()
    {
        const int near = rowOf(m_scale.oneMb) - 1;
        if (near < 0)
            fail(QStringLiteral("the task with the long description is not listed"));
        for (const auto &[name, id] : {std::pair{"descrição 1 MB no painel", m_scale.oneMb},
                                       std::pair{"descrição 8 MB no painel", m_scale.eightMb}}) {
            timed(
                name,
                [this, id] {
                    w.FDQryTarefas->setCurrentRow(rowOf(id));
                    w.waitForDescription();
                },
                [this, near] { focusRow(near); });
            if (w.reTarefa->document()->characterCount() < 100000)
                fail(QStringLiteral("the reading pane does not show the long description"));
        }

        for (qint64 id : {m_scale.oneMb, m_scale.eightMb}) {
            const bool big = id == m_scale.eightMb;
            for (int i = 0; i < m_iterations; ++i) {
                focusRow(rowOf(id));
                paint();
                Stopwatch open;
                TfrmTarefas editor(&w);
                editor.refreshOwner = [this, id] { w.RefreshAfterSave(id); };
                editor.PreencheCadernos();
                editor.AbreTarefa(id);
                editor.show();
                paint(editor.Editor->viewport());
                if (!big)
                    g_samples[m_scale.tasks]["descrição 1 MB no editor"].push_back(open.ms());
                editor.cbAndamento->setValue(editor.cbAndamento->value() == 40 ? 41 : 40);
                paint();
                Stopwatch save;
                editor.btSalvarClick();
                w.waitForDescription(); // the pane shows what was saved
                paint(editor.Editor->viewport());
                const std::string name = big ? "salvar descrição 8 MB" : "salvar descrição 1 MB";
                g_samples[m_scale.tasks][name].push_back(save.ms());
                w.waitForBackgroundChecks();
                g_checked[m_scale.tasks][name].push_back(save.ms());
                editor.hide();
            }
        }
    }

    Scale &m_scale;
    TfrmMain &w;
    int m_iterations;
    int m_listed = 0;
    PaintCounter m_paints;
};

void measure(Scale &scale, int iterations)
{
    TDM dm;
    DM = &dm;
    openDatabase(scale, dm);
    {
        DialogAnswersScope answers;
        TfrmMain window;
        window.resize(1280, 800);
        window.show();
        window.TimerLogin.stop(); // no sign-in dialog: the measured user signs in below
        if (!QTest::qWaitForWindowExposed(&window))
            fail(QStringLiteral("the main window was never exposed"));
        for (QAction *toggle : {window.btAndamento, window.btConcluido})
            toggle->setChecked(true);
        window.btArquivados->setChecked(false);
        Run(scale, window, iterations).all();
    }
    dm.FDConn.close();
    DM = nullptr;
}

void printTable(const Scale &large, const Scale &small)
{
    const int bigListed = large.tasks / kUsers, smallListed = small.tasks / kUsers;
    auto cell = [](const QString &text, int width) { return text.rightJustified(width).toUtf8(); };
    std::printf("\n%s %s %s %s %s %s\n", qPrintable(QStringLiteral("command").leftJustified(28)),
                cell(QStringLiteral("%1 listed").arg(bigListed), 16).constData(), cell(QStringLiteral("goal"), 8).constData(),
                cell(QStringLiteral("%1 listed").arg(smallListed), 16).constData(),
                cell(QStringLiteral("growth"), 8).constData(), cell(QStringLiteral("checked"), 12).constData());
    for (const Command &c : kCommands) {
        const double big = median(g_samples[large.tasks][c.name]);
        const double little = median(g_samples[small.tasks][c.name]);
        const double checked = median(g_checked[large.tasks][c.name]);
        std::printf("%s %s %s %s %s %s%s\n", qPrintable(QString::fromStdString(c.name).leftJustified(28)),
                    cell(QString::asprintf("%.1f ms", big), 16).constData(),
                    cell(c.goalMs > 0 ? QString::number(c.goalMs) + QStringLiteral(" ms") : QStringLiteral("-"), 8)
                        .constData(),
                    cell(QString::asprintf("%.1f ms", little), 16).constData(),
                    cell(little > 0 ? QString::asprintf("%.2f", big / little) : QStringLiteral("-"), 8).constData(),
                    cell(checked > 0 ? QString::asprintf("%.0f ms", checked) : QStringLiteral("-"), 12).constData(),
                    c.goalMs > 0 && big > c.goalMs ? "  over the goal" : "");
    }
    std::printf("resident memory: %.0f MB with %d listed, %.0f MB with %d listed\n", g_residentMb[large.tasks],
                bigListed, g_residentMb[small.tasks], smallListed);
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    applyAppStyle(app);
    MessageBox::setNeverBlock(true);
    const bool smoke = smokeMode();
    fbclient::useRootBesideExecutable(QCoreApplication::applicationDirPath());
    QTemporaryDir scratch;
    QString folder = qEnvironmentVariable("ORBILANE_BENCH_DATA");
    if (smoke)
        folder = scratch.path();
    else if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data");
    Scale large{smoke ? 20000 : 1000000, folder + QStringLiteral("/tarefas-grande.fdb")};
    Scale small{smoke ? 2000 : 100000, folder + QStringLiteral("/tarefas-pequeno.fdb")};
    const int iterations = smoke ? 2 : 7;
    try {
        measure(large, iterations); // first, so that its resident memory is its own
        measure(small, iterations);
    } catch (const AppError &e) {
        fail(e.message());
        return 1;
    }
    printTable(large, small);
    return g_failed ? 1 : 0;
}
