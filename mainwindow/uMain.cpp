/*
 * Builds the main window and wires its widgets to TfrmMain's slots: the ribbon on top, then a
 * horizontal splitter holding the notebook pane and the task area, and the status bar at the
 * bottom. The notebook list and the task grid show notebookModel and taskModel over the
 * FDQryCadernos and FDQryTarefas datasets. A row the user picks in a view moves its dataset's
 * current row, but only while the dataset is browsing. setupDataSets is called before the panes
 * are built, because the panes hand those models to their views. Sign-in waits for the window to
 * show: the first showEvent starts the single-shot TimerLogin, whose timeout runs TimerLoginTimer.
 */
#include "mainwindow/uMain.h"

#include "mainwindow/descriptionloader.h"
#include "mainwindow/notebookdelegate.h"
#include "mainwindow/notebookmodel.h"
#include "mainwindow/taskdelegates.h"
#include "mainwindow/taskgridview.h"
#include "mainwindow/taskmodel.h"
#include "platform/ui/appstyle.h"
#include "platform/ui/colouredsplitter.h"
#include "platform/ui/errorreportingapplication.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribbonimages.h"
#include "platform/ui/searchbox.h"
#include "platform/ui/themeicons.h"
#include "platform/ui/zoomslider.h"
#include "platform/ui/zoomtextview.h"
#include "storage/dataset.h"
#include "storage/undosteps.h"
#include "storage/ufDataModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

// Cleared by the destructor only when it still points at the window being destroyed.
TfrmMain *frmMain = nullptr;

namespace {

// A pane's title: bold Arial 12 in dark blue at a fixed 26 pixels high.
QLabel *paneHeader(const QString &text, const char *objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(QLatin1String(objectName));
    label->setFont(arialFont(12, true));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(21, 66, 139));
    label->setPalette(p);
    label->setFixedHeight(26);
    return label;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent), m_history(std::make_unique<UndoHistory>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orbilane"));
    resize(1076, 617);
    // On a smaller screen the window opens as large as the screen allows, not past its edge.
    if (const QScreen *s = screen())
        resize(size().boundedTo(s->availableGeometry().size()));

    // The data sets come before the ribbon, the menus and the panes that use them.
    setupDataSets();
    buildRibbon();
    buildAppMenu();
    buildStatusBar();

    auto *central = new QWidget;
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(ribbon);
    auto *work = new QSplitter(Qt::Horizontal);
    work->setObjectName(QStringLiteral("splitterCadernos"));
    work->setHandleWidth(8);
    // Neither pane can be dragged shut. Extra width goes to the task area, which starts at 860
    // pixels beside 201 for the notebooks.
    work->setChildrenCollapsible(false);
    work->addWidget(buildNotebookPane());
    work->addWidget(buildTaskArea());
    work->setStretchFactor(1, 1);
    work->setSizes({201, 860});
    auto *margins = new QVBoxLayout;
    // The margins are 16 pixels at the sides and 8 at the top and bottom, around the splitter
    // only, so the ribbon stays flush with the window.
    margins->setContentsMargins(16, 8, 16, 8);
    margins->addWidget(work);
    outer->addLayout(margins, 1);
    setCentralWidget(central);

    TimerLogin.setObjectName(QStringLiteral("TimerLogin"));
    // A 100 ms single shot, so the sign-in starts just after the window is on screen.
    TimerLogin.setInterval(100);
    TimerLogin.setSingleShot(true);
    connect(&TimerLogin, &QTimer::timeout, this, &TfrmMain::TimerLoginTimer);

    FormCreate();
}

TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::FormCreate()
{
    // The ribbon is always in its single-row layout; nothing else to switch.
    ribbon->setCurrentTab(0);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The flag keeps a later hide and show from starting the sign-in again.
    if (!m_shownOnce) {
        m_shownOnce = true;
        TimerLogin.start();
    }
}

void TfrmMain::btSairClick()
{
    close();
}

void TfrmMain::buildStatusBar()
{
    auto *bar = new QStatusBar;
    bar->setObjectName(QStringLiteral("dxRibbonStatusBar1"));
    bar->setSizeGripEnabled(false);

    lblUsuario = new QLabel(QStringLiteral("Usuário:"));
    lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    lblUsuario->setFixedWidth(213);
    lblUsuario->setContentsMargins(0, 0, 6, 0); // keeps a long name off "Itens:"
    lblItens = new QLabel(QStringLiteral("Itens:"));
    lblItens->setObjectName(QStringLiteral("lblItens"));
    lblItens->setMinimumWidth(40);
    lblAviso = new StatusMessage;
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblVencimentos = new QLabel;
    lblVencimentos->setObjectName(QStringLiteral("lblVencimentos"));
    // Rich text lets the summary carry a link, and activating the link runs showOverdueAndToday.
    // The label stays hidden until something sets it.
    lblVencimentos->setTextFormat(Qt::RichText);
    lblVencimentos->setContentsMargins(0, 0, 8, 0);
    lblVencimentos->hide();
    connect(lblVencimentos, &QLabel::linkActivated, this, &TfrmMain::showOverdueAndToday);

    btPainelLeituraOpen = new QToolButton;
    btPainelLeituraOpen->setObjectName(QStringLiteral("btPainelLeituraOpen"));
    btPainelLeituraOpen->setText(QStringLiteral("Exibir Painel de Leitura"));
    btPainelLeituraOpen->setToolTip(QStringLiteral("Exibir Painel de Leitura"));
    btPainelLeituraOpen->setIcon(images::ribbon(36));
    btPainelLeituraOpen->setCheckable(true);
    // It starts checked, matching the reading pane being visible.
    btPainelLeituraOpen->setChecked(true);
    btPainelLeituraOpen->setAutoRaise(true);
    connect(btPainelLeituraOpen, &QToolButton::clicked, this, &TfrmMain::btPainelLeituraOpenClick);

    dxZoomTrackBar1 = new ZoomSlider;
    dxZoomTrackBar1->setObjectName(QStringLiteral("dxZoomTrackBar1"));
    dxZoomTrackBar1->setFixedWidth(250);
    connect(dxZoomTrackBar1, &ZoomSlider::valueChanged, this, &TfrmMain::dxZoomTrackBar1PropertiesChange);

    bar->addWidget(lblUsuario);
    bar->addWidget(lblItens);
    bar->addWidget(lblVencimentos);
    // The stretch factor gives the message whatever width is left. The permanent widgets stay at
    // the right end.
    bar->addWidget(lblAviso, 1);
    bar->addPermanentWidget(btPainelLeituraOpen);
    bar->addPermanentWidget(dxZoomTrackBar1);
    setStatusBar(bar);
}

void TfrmMain::dxZoomTrackBar1PropertiesChange()
{
    // The slider's value is used as the reading pane's zoom percent.
    reTarefa->setZoomPercent(dxZoomTrackBar1->value());
}

QWidget *TfrmMain::buildNotebookPane()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("pnlCadernos"));
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(paneHeader(QStringLiteral("Cadernos"), "lblCadernos"));

    btAddCadernos = new QToolButton;
    btAddCadernos->setObjectName(QStringLiteral("btAddCadernos"));
    btAddCadernos->setText(QStringLiteral(" Adicionar"));
    btAddCadernos->setIcon(themeIcon(QStringLiteral("list-add")));
    btAddCadernos->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btAddCadernos->setAutoRaise(true);
    btAddCadernos->setFixedHeight(32);
    btAddCadernos->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(btAddCadernos, &QToolButton::clicked, this, &TfrmMain::btAddCadernosClick);
    layout->addWidget(btAddCadernos);

    gdCadernos = new QListView;
    gdCadernos->setObjectName(QStringLiteral("gdCadernos"));
    gdCadernos->setAccessibleName(QStringLiteral("Cadernos"));
    gdCadernos->setModel(notebookModel);
    gdCadernos->setItemDelegate(new NotebookDelegate(gdCadernos));
    gdCadernos->setSelectionMode(QAbstractItemView::SingleSelection);
    gdCadernos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdCadernos->setUniformItemSizes(true);
    // Rows take the viewport's width and cut long names; the pane never scrolls sideways.
    gdCadernos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gdCadernos->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette p = gdCadernos->palette();
    p.setColor(QPalette::Base, Qt::white);
    gdCadernos->setPalette(p);
    connect(gdCadernos, &QWidget::customContextMenuRequested, this, &TfrmMain::showNotebookMenu);
    connect(gdCadernos->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // The view follows the list's current row; a change made by the user moves the list.
                // While a row is being added or edited the view only follows.
                // Called from inside the view's own update: whatever fails is
                // reported once the view has finished.
                if (current.isValid() && current.row() != FDQryCadernos->currentRow()
                    && FDQryCadernos->state() == DataSet::State::Browse)
                    ErrorReportingApplication::runReportingLater([&] { FDQryCadernos->setCurrentRow(current.row()); });
            });
    layout->addWidget(gdCadernos, 1);

    pmCadernos = new QMenu(this);
    pmCadernos->setObjectName(QStringLiteral("pmCadernos"));
    Excluir1 = pmCadernos->addAction(images::ribbon(2), QStringLiteral("Excluir"));
    Excluir1->setObjectName(QStringLiteral("Excluir1"));
    Editar1 = pmCadernos->addAction(images::ribbon(1), QStringLiteral("Editar"));
    Editar1->setObjectName(QStringLiteral("Editar1"));
    connect(Excluir1, &QAction::triggered, this, &TfrmMain::Excluir1Click);
    connect(Editar1, &QAction::triggered, this, &TfrmMain::Editar1Click);

    pane->setMinimumWidth(120);
    return pane;
}

QWidget *TfrmMain::buildTaskArea()
{
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("pnlTarefas"));
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(paneHeader(QStringLiteral("Tarefas"), "lblTarefas"));

    tvMain = new TaskGridView;
    tvMain->setObjectName(QStringLiteral("tvMain"));
    tvMain->setAccessibleName(QStringLiteral("Tarefas"));
    tvMain->setTabKeyNavigation(false); // Tab leaves the grid; the arrows move in it
    tvMain->setModel(taskModel);
    configureTaskGrid(tvMain);
    connect(tvMain, &QTableView::doubleClicked, this, &TfrmMain::tvMainDblClick);
    // The grid asks this rule, for each cell under a drag, whether a drop is allowed there.
    tvMain->setDropRule([this](const QModelIndex &index) { return tvMainDragOver(index); });
    connect(tvMain, &TaskGridView::taskDropped, this, [this](int row) {
        // Moved once the drag has ended, so that no message box opens inside it.
        const qint64 target = FDQryTarefas->value(row, QStringLiteral("ID")).toLongLong();
        // The ID is taken at drop time. The queued call then moves the task after the drag has
        // returned, naming it by ID rather than by a row that may have changed.
        QMetaObject::invokeMethod(this, [this, target] { tvMainDragDrop(target); }, Qt::QueuedConnection);
    });
    connect(tvMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // This uses the same guard as the notebook list: nothing is done when the dataset
                // already has this row current or is being edited.
                if (current.isValid() && current.row() != FDQryTarefas->currentRow()
                    && FDQryTarefas->state() == DataSet::State::Browse)
                    ErrorReportingApplication::runReportingLater([&] { FDQryTarefas->setCurrentRow(current.row()); });
            });
    // The grid's events go through eventFilter, just as the reading pane's do below.
    tvMain->installEventFilter(this);
    // The grid's menu: what acts on the task under the pointer.
    pmTarefas = new QMenu(this);
    pmTarefas->setObjectName(QStringLiteral("pmTarefas"));
    Exportar1 = pmTarefas->addAction(QStringLiteral("Exportar para iCalendar..."));
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
    connect(Exportar1, &QAction::triggered, this, [this] { exportTasks(true); });
    pmTarefas->addSeparator();
    // The target row is worked out when the action fires. With row 4 focused, Up gives 3 and Down
    // 5; Home always gives 0 and End gives rowCount - 1.
    const auto moveAction = [this](const char *name, const QString &caption, QKeyCombination keys,
                                   std::function<int()> row) {
        QAction *action = pmTarefas->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut); // the grid's own keys
        // The action must belong to the grid for its widget-context shortcut to fire there.
        tvMain->addAction(action);
        connect(action, &QAction::triggered, this, [this, row] { moveFocusedTaskTo(row()); });
        return action;
    };
    acMoverAcima = moveAction("acMoverAcima", QStringLiteral("Mover para cima"), Qt::CTRL | Qt::SHIFT | Qt::Key_Up,
                              [this] { return FDQryTarefas->currentRow() - 1; });
    acMoverAbaixo = moveAction("acMoverAbaixo", QStringLiteral("Mover para baixo"), Qt::CTRL | Qt::SHIFT | Qt::Key_Down,
                               [this] { return FDQryTarefas->currentRow() + 1; });
    acMoverInicio = moveAction("acMoverInicio", QStringLiteral("Mover para o início"), Qt::CTRL | Qt::SHIFT | Qt::Key_Home,
                               [] { return 0; });
    acMoverFim = moveAction("acMoverFim", QStringLiteral("Mover para o fim"), Qt::CTRL | Qt::SHIFT | Qt::Key_End,
                            [this] { return FDQryTarefas->rowCount() - 1; });
    tvMain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvMain, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = tvMain->indexAt(pos);
        // A right-click below the last row opens no menu.
        if (!index.isValid())
            return;
        // The clicked row becomes current first, so Exportar1 (focused only) and the move actions
        // act on the task under the pointer.
        FDQryTarefas->setCurrentRow(index.row());
        pmTarefas->popup(tvMain->viewport()->mapToGlobal(pos));
    });

    pnlPainelLeitura = new QWidget;
    pnlPainelLeitura->setObjectName(QStringLiteral("pnlPainelLeitura"));
    auto *paneLayout = new QVBoxLayout(pnlPainelLeitura);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    reTarefa = new ZoomTextView;
    reTarefa->setObjectName(QStringLiteral("reTarefa"));
    reTarefa->document()->setDefaultFont(QFont(uiFontFamily(), 9));
    reTarefa->installEventFilter(this);
    connect(reTarefa, &ZoomTextView::ctrlWheelZoomed, this, &TfrmMain::reTarefaMouseWheel);
    m_descriptions = new DescriptionLoader(this);
    connect(m_descriptions, &DescriptionLoader::loaded, this, &TfrmMain::showDescription);
    connect(m_descriptions, &DescriptionLoader::failed, this, &TfrmMain::descriptionFailed);
    paneLayout->addWidget(reTarefa);

    // The reading pane sits under the grid, split by a light blue handle that cannot collapse
    // either part.
    cxSplitterTarefas = new ColouredSplitter(Qt::Vertical, QColor(173, 209, 255));
    cxSplitterTarefas->setObjectName(QStringLiteral("cxSplitterTarefas"));
    cxSplitterTarefas->setHandleWidth(8);
    cxSplitterTarefas->setChildrenCollapsible(false);
    cxSplitterTarefas->addWidget(tvMain);
    cxSplitterTarefas->addWidget(pnlPainelLeitura);
    layout->addWidget(cxSplitterTarefas, 1);
    return area;
}

qint64 TfrmMain::focusedNotebookId() const
{
    // This gives 0 while the notebook dataset is closed, such as before sign-in; otherwise it
    // returns the ID of its current row.
    return FDQryCadernos->isOpen() ? FDQryCadernos->value(QStringLiteral("ID")).toLongLong() : 0;
}
