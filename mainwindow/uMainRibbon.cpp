// The main window's ribbon, application menu and the commands with no work of their own yet.
#include "mainwindow/duemarks.h"
#include "mainwindow/uMain.h"
#include "platform/ui/appstyle.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribbonimages.h"
#include "platform/ui/searchbox.h"
#include "platform/ui/themeicons.h"
#include "platform/ui/windowshortcuts.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds one ribbon command owned by `owner`, with its caption also used as the tooltip. A
// negative `icon` skips the ribbon image, so the caller sets the icon itself. The shortcut is only
// set when one is given, and it works across the whole window.
QAction *makeAction(QObject *owner, const char *name, const QString &caption, int icon,
                    const QKeySequence &shortcut = {})
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(caption);
    if (icon >= 0)
        action->setIcon(images::ribbon(icon));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

} // namespace

// The actions and the search box are built first because the ribbon groups below place them. The
// ribbon this creates is what buildAppMenu fills, so this must run before it.
void TfrmMain::buildRibbon()
{
    btNovo = makeAction(this, "btNovo", QStringLiteral("Nova Tarefa"), 0, QKeySequence(Qt::CTRL | Qt::Key_N));
    btEditar = makeAction(this, "btEditar", QStringLiteral("Editar"), 1, QKeySequence(Qt::CTRL | Qt::Key_E));
    btExcluir = makeAction(this, "btExcluir", QStringLiteral("Excluir"), 2, QKeySequence(Qt::CTRL | Qt::Key_D));
    btIniciar = makeAction(this, "btIniciar", QStringLiteral("Iniciar"), 3);
    btPausar = makeAction(this, "btPausar", QStringLiteral("Pausar"), 4);
    btConcluir = makeAction(this, "btConcluir", QStringLiteral("Concluir"), 5);
    btArquivar = makeAction(this, "btArquivar", QStringLiteral("Arquivar"), 6);
    btArquivados = makeAction(this, "btArquivados", QStringLiteral("Arquivados"), 7);
    btAndamento = makeAction(this, "btAndamento", QStringLiteral("A Fazer"), 8);
    btConcluido = makeAction(this, "btConcluido", QStringLiteral("Concluídas"), 10);
    // No ribbon image: the icon comes from the due-date marks instead.
    btAtrasadas = makeAction(this, "btAtrasadas", QStringLiteral("Atrasadas e de hoje"), -1);
    btAtrasadas->setIcon(duemarks::todayIcon());
    btInicio = makeAction(this, "btInicio", QStringLiteral("Início"), 42);
    btConteudoGeral = makeAction(this, "btConteudoGeral", QStringLiteral("Conteúdo Geral"), 47);
    btSuporte = makeAction(this, "btSuporte", QStringLiteral("Suporte"), 43);
    btAjuda = makeAction(this, "btAjuda", QStringLiteral("Ajuda"), 48);
    // Undo and redo take theme icons and start disabled.
    btDesfazer = makeAction(this, "btDesfazer", QStringLiteral("Desfazer"), -1, QKeySequence(Qt::CTRL | Qt::Key_Z));
    btDesfazer->setIcon(themeIcon(QStringLiteral("edit-undo")));
    btRefazer = makeAction(this, "btRefazer", QStringLiteral("Refazer"), -1, QKeySequence(Qt::CTRL | Qt::Key_Y));
    btRefazer->setIcon(themeIcon(QStringLiteral("edit-redo")));
    btLixeira = makeAction(this, "btLixeira", QStringLiteral("Lixeira"), -1);
    btLixeira->setIcon(themeIcon(QStringLiteral("user-trash")));
    btDesfazer->setEnabled(false);
    btRefazer->setEnabled(false);
    // The four list toggles are checkable. All four trigger the same handler, btArquivadosClick.
    for (QAction *toggle : {btArquivados, btAndamento, btConcluido, btAtrasadas})
        toggle->setCheckable(true);
    // Shortcuts work whichever control of the window has the focus.
    addActions({btNovo, btEditar, btExcluir});
    // Only these three commands have shortcuts kept this way; undo and redo are handled by
    // shareUndo below.
    WindowShortcuts::keepFromControls(this, {btNovo, btEditar, btExcluir});

    connect(btNovo, &QAction::triggered, this, &TfrmMain::btNovoClick);
    connect(btEditar, &QAction::triggered, this, &TfrmMain::btEditarClick);
    connect(btExcluir, &QAction::triggered, this, &TfrmMain::btExcluirClick);
    connect(btIniciar, &QAction::triggered, this, &TfrmMain::btIniciarClick);
    connect(btPausar, &QAction::triggered, this, &TfrmMain::btPausarClick);
    connect(btConcluir, &QAction::triggered, this, &TfrmMain::btConcluirClick);
    connect(btArquivar, &QAction::triggered, this, &TfrmMain::btArquivarClick);
    connect(btLixeira, &QAction::triggered, this, &TfrmMain::btLixeiraClick);
    connect(btDesfazer, &QAction::triggered, this, &TfrmMain::btDesfazerClick);
    connect(btRefazer, &QAction::triggered, this, &TfrmMain::btRefazerClick);
    for (QAction *toggle : {btArquivados, btAndamento, btConcluido, btAtrasadas})
        connect(toggle, &QAction::triggered, this, &TfrmMain::btArquivadosClick);
    connect(btConteudoGeral, &QAction::triggered, this, &TfrmMain::btConteudoGeralClick);
    connect(btSuporte, &QAction::triggered, this, &TfrmMain::btSuporteClick);
    connect(btAjuda, &QAction::triggered, this, &TfrmMain::btAjudaClick);

    // The search runs from the box's button or from Return/Enter, both through
    // edtPesquisaPropertiesButtonClick.
    edtPesquisa = new SearchBox;
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    // 353 pixels wide when the ribbon has room, down to 160 when the window is narrow.
    edtPesquisa->setPreferredWidth(353);
    edtPesquisa->setMinimumWidth(160);
    edtPesquisa->setPlaceholderText(QStringLiteral("Pesquisar"));
    edtPesquisa->setToolTip(QStringLiteral("Pesquisar"));
    edtPesquisa->setAccessibleName(QStringLiteral("Pesquisar"));
    connect(edtPesquisa, &SearchBox::buttonClicked, this, &TfrmMain::edtPesquisaPropertiesButtonClick);
    // Return and Enter are marked handled, so the box does not process them further, and then
    // start the same search as the button.
    connect(edtPesquisa, &SearchBox::keyPressed, this, [this](QKeyEvent *event, bool &handled) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            handled = true;
            edtPesquisaPropertiesButtonClick();
        }
    });

    // The first tab holds, in order: new, edit and delete, the four state commands, the search
    // box, the four toggles, then Início with its menu, Suporte and Ajuda.
    ribbon = new Ribbon;
    ribbon->setObjectName(QStringLiteral("dxRibbon1"));
    RibbonTab *tab = ribbon->addTab(QStringLiteral("Página Inicial"));
    RibbonGroup *group = tab->addGroup(QStringLiteral("Barra Principal"));
    group->addLargeButton(btNovo);
    group->addSeparator();
    group->addLargeButton(btEditar);
    group->addLargeButton(btExcluir);
    group->addSeparator();
    for (QAction *a : {btIniciar, btPausar, btConcluir, btArquivar})
        group->addLargeButton(a);
    group->addWidget(edtPesquisa);
    for (QAction *a : {btArquivados, btAndamento, btConcluido, btAtrasadas})
        group->addLargeButton(a);
    group->addSeparator();
    // Conteúdo Geral is reached only through the menu attached to the Início button.
    auto *inicioMenu = new QMenu(this);
    inicioMenu->setObjectName(QStringLiteral("pmInicio"));
    inicioMenu->addAction(btConteudoGeral);
    group->addMenuButton(btInicio, inicioMenu, true);
    group->addLargeButton(btSuporte);
    group->addLargeButton(btAjuda);
    // A tab of its own, so that the first keeps its room for the search box.
    RibbonGroup *recover = ribbon->addTab(QStringLiteral("Recuperar"))->addGroup(QStringLiteral("Recuperar"));
    for (QAction *a : {btDesfazer, btRefazer, btLixeira})
        recover->addLargeButton(a);
    // Undo and redo are added to the window so their Ctrl+Z and Ctrl+Y fire from any control.
    // shareUndo ties the pair to the window.
    addActions({btDesfazer, btRefazer});
    WindowShortcuts::shareUndo(this, btDesfazer, btRefazer);
}

// Uses the ribbon built by buildRibbon, whose application menu gets the users page and the file
// commands.
void TfrmMain::buildAppMenu()
{
    // The users page is a heading, a sunken rule and one large Usuários button, with the stretch
    // pushing them to the top.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pageUsuarios"));
    auto *layout = new QVBoxLayout(page);
    auto *heading = new QLabel(QStringLiteral("Contas de Usuários"));
    heading->setObjectName(QStringLiteral("lblContasUsuarios"));
    heading->setFont(QFont(uiFontFamily(), 12));
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    cxButton1 = new QAction(themeIcon(QStringLiteral("system-users")),
                            QStringLiteral("Usuários"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    auto *usersButton = new QToolButton;
    usersButton->setObjectName(QStringLiteral("cxButton1Button"));
    usersButton->setDefaultAction(cxButton1);
    usersButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A 40-pixel icon with its text underneath, on a fixed 85 by 85 button.
    usersButton->setIconSize(QSize(40, 40));
    usersButton->setFixedSize(85, 85);
    connect(cxButton1, &QAction::triggered, this, &TfrmMain::cxButton1Click);
    layout->addWidget(heading);
    layout->addWidget(line);
    layout->addWidget(usersButton);
    layout->addStretch(1);

    // Menu commands appear in the order they are added: iCalendar export, iCalendar import, CSV
    // export, print, then Sair last.
    RibbonAppMenu *menu = ribbon->appMenu();
    menu->addPage(QStringLiteral("Usuários"), page);
    btExportarICal = new QAction(themeIcon(QStringLiteral("document-export")), QStringLiteral("Exportar para iCalendar..."), this);
    btExportarICal->setObjectName(QStringLiteral("btExportarICal"));
    // A lambda is used because exportTasks takes an argument, which the triggered signal does not
    // supply.
    connect(btExportarICal, &QAction::triggered, this, [this] { exportTasks(false); });
    menu->addCommand(btExportarICal);
    btImportarICal = new QAction(themeIcon(QStringLiteral("document-import")), QStringLiteral("Importar de iCalendar..."), this);
    btImportarICal->setObjectName(QStringLiteral("btImportarICal"));
    connect(btImportarICal, &QAction::triggered, this, &TfrmMain::importTasks);
    menu->addCommand(btImportarICal);
    btExportarCSV = new QAction(themeIcon(QStringLiteral("x-office-spreadsheet")), QStringLiteral("Exportar para planilha (CSV)..."), this);
    btExportarCSV->setObjectName(QStringLiteral("btExportarCSV"));
    connect(btExportarCSV, &QAction::triggered, this, &TfrmMain::exportSpreadsheet);
    menu->addCommand(btExportarCSV);
    btImprimirLista = new QAction(themeIcon(QStringLiteral("document-print")), QStringLiteral("Imprimir a lista..."), this);
    btImprimirLista->setObjectName(QStringLiteral("btImprimirLista"));
    connect(btImprimirLista, &QAction::triggered, this, &TfrmMain::printTaskList);
    menu->addCommand(btImprimirLista);
    btSair = new QAction(themeIcon(QStringLiteral("application-exit")), QStringLiteral("Sair"), this);
    btSair->setObjectName(QStringLiteral("btSair"));
    connect(btSair, &QAction::triggered, this, &TfrmMain::btSairClick);
    menu->addCommand(btSair);
}

// Commands whose work is not built yet: each does nothing rather than pretend.
