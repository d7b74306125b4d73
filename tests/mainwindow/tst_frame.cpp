// The main window as a whole: ribbon items, shortcuts, status bar, zoom slider,
// leaving, and what paints the ribbon and the task area's splitter.
#include "tests/mainwindow/mainwindowfixture.h"
#include "mainwindow/taskgridview.h"
#include "tests/support/guitestmain.h"
#include "tests/support/stylesheetcheck.h"

#include "platform/ui/ribbon.h"
#include "platform/ui/searchbox.h"
#include "platform/ui/zoomslider.h"
#include "platform/ui/zoomtextview.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

namespace {

// One expected ribbon entry. The name is looked up both as a QAction and as a ribbon widget, and
// the caption must be the text, the tooltip and the accessible name. The shortcut is empty when
// the entry has none, and toggle tells whether the action is checkable.
struct Item { const char *name; const char *caption; QKeySequence shortcut; bool toggle; };

// The ribbon's items from left to right.
const QList<Item> &ribbonItems()
{
    // Built once and reused by every test. The order is the expected left-to-right order, checked
    // by position in ribbonItemsInOrder and by the side-by-side check in everyItemShowsWhole. Only
    // "edtPesquisa" is a widget with no action behind it.
    static const QList<Item> items = {
        {"btNovo", "Nova Tarefa", QKeySequence(Qt::CTRL | Qt::Key_N), false},
        {"btEditar", "Editar", QKeySequence(Qt::CTRL | Qt::Key_E), false},
        {"btExcluir", "Excluir", QKeySequence(Qt::CTRL | Qt::Key_D), false},
        {"btIniciar", "Iniciar", {}, false},
        {"btPausar", "Pausar", {}, false},
        {"btConcluir", "Concluir", {}, false},
        {"btArquivar", "Arquivar", {}, false},
        {"edtPesquisa", "Pesquisar", {}, false},
        {"btArquivados", "Arquivados", {}, true},
        {"btAndamento", "A Fazer", {}, true},
        {"btConcluido", "Concluídas", {}, true},
        {"btAtrasadas", "Atrasadas e de hoje", {}, true},
        {"btInicio", "Início", {}, false},
        {"btSuporte", "Suporte", {}, false},
        {"btAjuda", "Ajuda", {}, false},
    };
    return items;
}

// The window's rectangle of a widget.
QRect inWindow(const QWidget *w)
{
    // mapTo gives the widget's top-left corner in window coordinates, so the result can be
    // compared directly with the window's rect() or with another item's rectangle.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Whether w is drawn whole: shown, and inside each of its ancestors up to the window.
bool shownWhole(const QWidget *w)
{
    if (!w->isVisible())
        return false;
    // Walks from w up the parent chain and stops at the window. At each step the child's
    // rectangle, mapped into its parent, must lie inside the parent's rect, so a widget cut off by
    // any ancestor fails even when it is visible. A top-level w skips the loop and counts as
    // whole.
    for (const QWidget *child = w; !child->isWindow(); child = child->parentWidget()) {
        const QRect inParent(child->mapTo(child->parentWidget(), QPoint(0, 0)), child->size());
        if (!child->parentWidget()->rect().contains(inParent))
            return false;
    }
    return true;
}

// Resizes the window and lets its layouts catch up.
void resizeAndSettle(QWidget &window, int width)
{
    // Only the width varies and the height stays at 700. QTRY_COMPARE waits until the resize has
    // really been applied. The five passes of processEvents let layout requests posted by one
    // layout reach the layouts nested under it.
    window.resize(width, 700);
    QTRY_COMPARE(window.width(), width);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Keyed by object name so that the comparison in captionsComeBackWhenTheWindowWidens does not
// depend on child order. findChildren searches the whole ribbon, so buttons on both tabs are
// collected, but only those carrying the "ribbonButton" property.
QMap<QString, Qt::ToolButtonStyle> buttonStyles(const Ribbon *ribbon)
{
    QMap<QString, Qt::ToolButtonStyle> styles;
    for (const QToolButton *button : ribbon->findChildren<QToolButton *>()) {
        if (button->property("ribbonButton").toBool())
            styles.insert(button->objectName(), button->toolButtonStyle());
    }
    return styles;
}

} // namespace

class TestFrame : public QObject
{
    Q_OBJECT
private slots:
    void ribbonItemsInOrder();
    void windowFitsA1024PixelScreen();
    void windowOpensWithinTheScreen();
    void everyItemShowsWhole_data();
    void everyItemShowsWhole();
    void captionsComeBackWhenTheWindowWidens();
    void shortcutsWorkWhateverHasTheFocus();
    void statusBarBeforeSignIn();
    void zoomSliderDrivesThePane();
    void sairClosesTheWindow();
    void appMenuHoldsUsersPageAndSair();
    void ribbonAndTaskSplitterDrawWithoutStyleSheets();
};

void TestFrame::ribbonItemsInOrder()
{
    MainWindowFixture f;
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Orbilane"));
    const Ribbon *ribbon = f.window.ribbon;
    QCOMPARE(ribbon->tabCount(), 2);
    QCOMPARE(ribbon->tabBar()->tabText(0), QStringLiteral("Página Inicial"));
    // Taking commands back and the trash have a tab of their own.
    QCOMPARE(ribbon->tabBar()->tabText(1), QStringLiteral("Recuperar"));
    QStringList recover;
    // Entries follow findChildren order. Each entry is the action's object name, a space, then its
    // shortcut text, so a button without a shortcut ends with a bare space, as "btLixeira " does.
    for (QToolButton *b : ribbon->tab(1)->findChildren<QToolButton *>())
        recover << b->defaultAction()->objectName() + QLatin1Char(' ') + b->defaultAction()->shortcut().toString();
    QCOMPARE(recover, (QStringList{"btDesfazer Ctrl+Z", "btRefazer Ctrl+Y", "btLixeira "}));
    QCOMPARE(ribbon->tab(0)->groups().size(), 1);
    QCOMPARE(ribbon->tab(0)->groups().first()->title(), QStringLiteral("Barra Principal"));

    const QList<Item> &items = ribbonItems();
    // Left to right as laid out in the group.
    QList<QWidget *> widgets;
    // Widgets are gathered before the window is shown, using visibility relative to the window.
    // Their positions are read only after showWindow, once the layout has placed them.
    for (QWidget *w : ribbon->findChildren<QWidget *>()) {
        for (const Item &item : items) {
            if (w->objectName() == QLatin1String(item.name) && w->isVisibleTo(&f.window))
                widgets << w;
        }
    }
    QVERIFY(f.showWindow());
    // Sorts by x in window coordinates, which turns the gathered widgets into their on-screen
    // order.
    std::sort(widgets.begin(), widgets.end(), [](QWidget *a, QWidget *b) {
        return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
    });
    QStringList order;
    for (QWidget *w : widgets)
        order << w->objectName();
    QStringList expected;
    for (const Item &item : items)
        expected << QLatin1String(item.name);
    // The lists must match in length too, so a missing, hidden or duplicated widget fails here as
    // well as a misplaced one.
    QCOMPARE(order, expected);

    for (const Item &item : items) {
        // The search box has no action. Its width and tooltip are checked further down instead.
        if (QLatin1String(item.name) == QLatin1String("edtPesquisa"))
            continue;
        auto *action = f.window.findChild<QAction *>(QLatin1String(item.name));
        QVERIFY2(action, item.name);
        QCOMPARE(action->text(), QString::fromUtf8(item.caption));
        QCOMPARE(action->toolTip(), QString::fromUtf8(item.caption));
        QCOMPARE(action->shortcut(), item.shortcut);
        QCOMPARE(action->isCheckable(), item.toggle);
        QVERIFY2(!action->icon().isNull(), item.name);
    }
    resizeAndSettle(f.window, 1400); // room for the search box's full width
    // 353 is the search box's full width, reached only when the window has room for it.
    QCOMPARE(f.window.edtPesquisa->width(), 353);
    QCOMPARE(f.window.edtPesquisa->toolTip(), QStringLiteral("Pesquisar"));
    QCOMPARE(f.window.btConteudoGeral->text(), QStringLiteral("Conteúdo Geral"));
}

void TestFrame::windowFitsA1024PixelScreen()
{
    MainWindowFixture f;
    // Room left for a window frame on a 1024 pixel wide screen.
    QVERIFY2(f.window.minimumSizeHint().width() <= 1000, qPrintable(QString::number(f.window.minimumSizeHint().width())));
    QVERIFY(f.showWindow());
    QVERIFY2(f.window.minimumSizeHint().width() <= 1000, qPrintable(QString::number(f.window.minimumSizeHint().width())));
    QVERIFY2(f.window.minimumWidth() <= 1000, qPrintable(QString::number(f.window.minimumWidth())));
    QCOMPARE(f.window.width(), 1076); // the size it was given, not widened to the ribbon's
}

void TestFrame::windowOpensWithinTheScreen()
{
    // Builds the window directly instead of through the fixture and never shows it, so the size
    // checked is the one set at construction.
    TestDatabase db;
    DialogAnswersScope answers;
    TfrmMain window;
    QVERIFY(window.screen());
    // boundedTo takes the smaller value in each dimension. With 1366×728 available the expected
    // size is 1076×617; with 1024×600 available it is 1024×600.
    const QSize room = window.screen()->availableGeometry().size();
    // 1076 by 617 where the screen has room, never more than the screen.
    QCOMPARE(window.size(), QSize(1076, 617).boundedTo(room));
}

void TestFrame::everyItemShowsWhole_data()
{
    QTest::addColumn<int>("width"); // 0: the window's minimum width
    // inFull is true only in the 1400 row. There every button except btInicio must show its
    // caption and the search box must reach its full 353 pixels.
    QTest::addColumn<bool>("inFull");
    QTest::newRow("1400, every caption") << 1400 << true;
    QTest::newRow("1076, as it opens") << 1076 << false;
    QTest::newRow("1000") << 1000 << false;
    QTest::newRow("narrowest") << 0 << false;
}

void TestFrame::everyItemShowsWhole()
{
    QFETCH(int, width);
    QFETCH(bool, inFull);
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    // A width of 0 stands for the window's minimumSizeHint width, read after showing.
    resizeAndSettle(f.window, width ? width : f.window.minimumSizeHint().width());

    QWidget *previous = nullptr;
    for (const Item &item : ribbonItems()) {
        auto *w = f.window.ribbon->findChild<QWidget *>(QLatin1String(item.name));
        // QVERIFY2 evaluates the && left to right, so shownWhole is never called with a null
        // widget.
        QVERIFY2(w && shownWhole(w), item.name);
        QVERIFY2(f.window.rect().contains(inWindow(w)), item.name);
        // In order and side by side, none over another.
        if (previous)
            QVERIFY2(inWindow(previous).right() < inWindow(w).left(), item.name);
        previous = w;
        // The search box is not a tool button, so the caption, accessibility and icon checks apply
        // only to the buttons.
        if (auto *button = qobject_cast<QToolButton *>(w)) {
            // With or without its caption showing, the button keeps it for tooltip and screen readers.
            QCOMPARE(button->text(), QString::fromUtf8(item.caption));
            QCOMPARE(button->toolTip(), QString::fromUtf8(item.caption));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8(item.caption));
            QCOMPARE(button->iconSize(), QSize(32, 32));
            // btInicio is left out because it is always icon-only, as
            // captionsComeBackWhenTheWindowWidens counts.
            if (inFull && button != f.window.ribbon->findChild<QToolButton *>(QStringLiteral("btInicio")))
                QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        }
    }
    // At every width the search box keeps at least 160 pixels. The exact 353 is required only in
    // the full-width row.
    QVERIFY(f.window.edtPesquisa->width() >= 160);
    if (inFull)
        QCOMPARE(f.window.edtPesquisa->width(), 353);

    // The status bar items must also stay whole and inside the window at each width, the narrowest
    // included.
    const QList<QWidget *> statusItems = {f.window.lblUsuario, f.window.lblItens, f.window.btPainelLeituraOpen,
                                          f.window.dxZoomTrackBar1->minusButton(), f.window.dxZoomTrackBar1->slider(),
                                          f.window.dxZoomTrackBar1->plusButton()};
    for (QWidget *w : statusItems) {
        QVERIFY2(shownWhole(w), qPrintable(w->objectName()));
        QVERIFY2(f.window.rect().contains(inWindow(w)), qPrintable(w->objectName()));
    }
    QCOMPARE(f.window.dxZoomTrackBar1->plusButton()->objectName(), QStringLiteral("dxZoomTrackBar1Plus"));
}

void TestFrame::captionsComeBackWhenTheWindowWidens()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    resizeAndSettle(f.window, 1400);
    const auto inFull = buttonStyles(f.window.ribbon);
    const int height = f.window.ribbon->height();
    // 17 flagged buttons over both tabs, exactly 1 of them icon-only at full width.
    QCOMPARE(inFull.count(), 17); // both tabs
    QCOMPARE(inFull.values().count(Qt::ToolButtonIconOnly), 1); // "Início" never shows its caption

    resizeAndSettle(f.window, 1000);
    const auto narrow = buttonStyles(f.window.ribbon);
    // At 1000 pixels more than one button has dropped its caption, and the rightmost one, btAjuda,
    // is among them.
    QVERIFY(narrow.values().count(Qt::ToolButtonIconOnly) > 1);
    QCOMPARE(narrow.value(QStringLiteral("btAjuda")), Qt::ToolButtonIconOnly); // the right end goes first
    // Dropping captions keeps the ribbon's height, so the area below does not jump.
    QCOMPARE(f.window.ribbon->height(), height);

    resizeAndSettle(f.window, 1400);
    // Widening back gives exactly the styles seen at 1400, so collapsing is undone button by
    // button.
    QCOMPARE(buttonStyles(f.window.ribbon), inFull);
    QCOMPARE(f.window.edtPesquisa->width(), 353);
}

void TestFrame::shortcutsWorkWhateverHasTheFocus()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    const QList<QPair<QAction *, int>> shortcuts = {{f.window.btNovo, Qt::Key_N},
                                                    {f.window.btEditar, Qt::Key_E},
                                                    {f.window.btExcluir, Qt::Key_D}};
    // The grid, the search box and the reading pane each take the focus in turn, and every
    // shortcut must still reach its action from each of them.
    for (QWidget *focus : {static_cast<QWidget *>(f.window.tvMain), static_cast<QWidget *>(f.window.edtPesquisa),
                           static_cast<QWidget *>(f.window.reTarefa)}) {
        focus->setFocus();
        for (const auto &[action, key] : shortcuts) {
            // A new spy for each pair keeps the counts separate. Requiring exactly 1 fails both
            // when the action is not reached and when it fires more than once.
            QSignalSpy spy(action, &QAction::triggered);
            QTest::keyClick(focus, Qt::Key(key), Qt::ControlModifier);
            QVERIFY2(spy.count() == 1, qPrintable(action->objectName() + QStringLiteral(" from ") + focus->objectName()));
        }
    }
}

void TestFrame::statusBarBeforeSignIn()
{
    MainWindowFixture f;
    // Read without showing the window or signing in: the texts and sizes the window has before any
    // user is known.
    QCOMPARE(f.window.lblUsuario->text(), QStringLiteral("Usuário:"));
    QCOMPARE(f.window.lblUsuario->width(), 213);
    QCOMPARE(f.window.lblItens->text(), QStringLiteral("Itens:"));
    QCOMPARE(f.window.btPainelLeituraOpen->text(), QStringLiteral("Exibir Painel de Leitura"));
    QVERIFY(f.window.btPainelLeituraOpen->isCheckable());
    QCOMPARE(f.window.dxZoomTrackBar1->value(), 100);
    QCOMPARE(f.window.dxZoomTrackBar1->width(), 250);
    // Both queries stay closed until someone signs in.
    QVERIFY(!f.window.FDQryCadernos->isOpen());
    QVERIFY(!f.window.FDQryTarefas->isOpen());
}

void TestFrame::zoomSliderDrivesThePane()
{
    MainWindowFixture f;
    int numerator = 0, denominator = 0;
    // The ratio comes back through the two int references. A denominator of 0 means the pane has
    // no ratio set.
    f.window.reTarefa->zoomRatio(numerator, denominator);
    QCOMPARE(denominator, 0); // nothing is set until the slider moves
    f.window.dxZoomTrackBar1->setValue(150);
    QCOMPARE(f.window.reTarefa->zoomPercent(), 150);
    // The slider clamps to its range of 10 to 500: 5 becomes 10 and 900 becomes 500. The pane
    // follows the clamped value, not the requested one.
    f.window.dxZoomTrackBar1->setValue(5);
    QCOMPARE(f.window.dxZoomTrackBar1->value(), 10);
    QCOMPARE(f.window.reTarefa->zoomPercent(), 10);
    f.window.dxZoomTrackBar1->setValue(900);
    QCOMPARE(f.window.dxZoomTrackBar1->value(), 500);
    QCOMPARE(f.window.dxZoomTrackBar1->slider()->singleStep(), 10);
    QCOMPARE(f.window.dxZoomTrackBar1->slider()->pageStep(), 20);
}

void TestFrame::sairClosesTheWindow()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    // Triggering the action directly must hide the window, as the app menu's button does below.
    f.window.btSair->trigger();
    QVERIFY(!f.window.isVisible());
}

void TestFrame::appMenuHoldsUsersPageAndSair()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    RibbonAppMenu *menu = f.window.ribbon->appMenu();
    // The menu opens from a real click on the app button, not through a direct call.
    QTest::mouseClick(f.window.ribbon->appButton(), Qt::LeftButton);
    QVERIFY(menu->isOpen());
    QCOMPARE(menu->pageCount(), 1);
    QCOMPARE(menu->currentPage(), 0);
    auto *heading = menu->page(0)->findChild<QLabel *>(QStringLiteral("lblContasUsuarios"));
    QVERIFY(heading);
    QCOMPARE(heading->text(), QStringLiteral("Contas de Usuários"));
    auto *users = menu->page(0)->findChild<QToolButton *>(QStringLiteral("cxButton1Button"));
    QVERIFY(users);
    QCOMPARE(users->size(), QSize(85, 85));
    QCOMPARE(users->text(), QStringLiteral("Usuários"));
    // Searched by name in the whole menu rather than in its page, then clicked like a person
    // would.
    auto *sair = menu->findChild<QWidget *>(QStringLiteral("btSair"));
    QVERIFY(sair);
    QTest::mouseClick(sair, Qt::LeftButton);
    QVERIFY(!f.window.isVisible());
}

// A style sheet on the ribbon or on the splitter would send every control under
// them, the task grid and the reading pane included, through Qt's style-sheet
// style, slow to polish and to paint. The handle between grid and pane is a plain
// light blue bar all the same.
void TestFrame::ribbonAndTaskSplitterDrawWithoutStyleSheets()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    // Each call is expected to return an empty list.
    QCOMPARE(widgetsUnderStyleSheets(f.window.ribbon), QStringList());
    QCOMPARE(widgetsUnderStyleSheets(f.window.cxSplitterTarefas), QStringList());

    // Index 1 is the handle between the first two widgets. QSplitter never shows the handle at
    // index 0.
    QSplitterHandle *handle = f.window.cxSplitterTarefas->handle(1);
    QCOMPARE(handle->height(), 8);
    // The handle is 8 pixels tall and as wide as the grid, which makes it a horizontal bar between
    // the grid and the pane.
    QCOMPARE(handle->width(), f.window.tvMain->width());
    const QImage bar = handle->grab().toImage();
    const QColor lightBlue(173, 209, 255);
    // Every pixel must be exactly this color. The first one that differs fails with its color name
    // and coordinates, so any border, gradient or style drawing on the handle is caught.
    for (int y = 0; y < bar.height(); ++y) {
        for (int x = 0; x < bar.width(); ++x) {
            if (bar.pixelColor(x, y) != lightBlue)
                QFAIL(qPrintable(QStringLiteral("%1 at %2,%3").arg(bar.pixelColor(x, y).name()).arg(x).arg(y)));
        }
    }
}

ORBILANE_GUI_TEST_MAIN(TestFrame)
#include "tst_frame.moc"
