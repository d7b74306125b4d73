/*
 * Checks the ribbon from several sides: the application style with its icons, palette and fonts;
 * how groups lay out large buttons, menu buttons and the full-window application menu; and how
 * items give way as the window narrows and return as it widens. Two fixtures build windows for the
 * slots: RibbonWindow holds one group made from the mainBarActions table, and TwoGroupWindow holds
 * two groups with a search box and lists every item that can give way from the right end leftward.
 * Colour checks grab what the ribbon paints behind a widget and compare pixels by their hex name
 * through small helpers. initTestCase applies the application style once before any slot, so every
 * font and pixel check runs under it. The last two slots cover WindowShortcuts and SearchBox key
 * handling.
 */
#include "platform/ui/appstyle.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribbonstyle.h"
#include "platform/ui/searchbox.h"
#include "platform/ui/windowshortcuts.h"

#include "tests/support/restylecounter.h"
#include "tests/support/stylesheetcheck.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QProxyStyle>
#include <QtTest>

namespace {

// One large button as a table row. text and toolTip are read as UTF-8 because they hold accented
// words; name and icon are read as Latin-1.
struct ActionRow {
    const char *name;
    const char *text;
    const char *icon;
    const char *toolTip;
    bool checkable;
};

// The order of the rows is the left-to-right order the tests expect. Only the two rows after the
// separator are checkable.
const ActionRow mainBarActions[] = {
    {"actionNewTask", "Nova", "document-new", "Nova tarefa (Ctrl+N)", false},
    {"actionEditTask", "Editar", "document-edit", "Editar a tarefa selecionada", false},
    // the sub-group separator goes here
    {"actionShowDone", "Concluídas", "task-complete", "Mostrar as tarefas concluídas", true},
    {"actionPreview", "Visualizar", "document-preview", "Painel de visualização", true},
};
// The index of the first action after the separator. RibbonWindow adds the separator just before
// index 2, placing it between "Editar" and "Concluídas", and several tests use actions[2] as their
// checkable action.
constexpr int separatorAfter = 2;

// The action is parented to parent, which owns it and deletes it.
QAction *makeAction(const ActionRow &row, QObject *parent)
{
    auto *action = new QAction(QIcon::fromTheme(QLatin1String(row.icon)), QString::fromUtf8(row.text), parent);
    action->setObjectName(QLatin1String(row.name));
    action->setToolTip(QString::fromUtf8(row.toolTip));
    action->setCheckable(row.checkable);
    return action;
}

// The left edge of w in window coordinates; the tests compare these values to check left-to-right
// order.
int xIn(QWidget *w, QWidget *window)
{
    return w->mapTo(window, QPoint(0, 0)).x();
}

// Walks up the parent chain, counting ancestor itself as inside. A null w returns false at once,
// which matters because childAt can return null.
bool isInside(QWidget *w, QWidget *ancestor)
{
    for (; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

// A main window with a ribbon like the program's: one tab, one group.
struct RibbonWindow {
    QMainWindow window;
    // The ribbon has no parent at first; setMenuWidget in the constructor makes the window its
    // parent.
    Ribbon *ribbon = new Ribbon;
    RibbonGroup *group = nullptr;
    QList<QAction *> actions;

    RibbonWindow()
    {
        window.setMenuWidget(ribbon);
        window.setCentralWidget(new QTextEdit);
        group = ribbon->addTab(QStringLiteral("Página Inicial"))->addGroup(QStringLiteral("Barra Principal"));
        for (int i = 0; i < int(std::size(mainBarActions)); ++i) {
            // The separator is added before the button at index separatorAfter, so it sits between
            // the buttons at indices 1 and 2.
            if (i == separatorAfter)
                group->addSeparator();
            actions.append(makeAction(mainBarActions[i], &window));
            group->addLargeButton(actions.last());
        }
        window.resize(900, 600);
    }
    // Looks a button up by the object name of its action; the tests rely on the ribbon naming each
    // button that way. Returns null when no button has that name.
    QToolButton *button(const char *name) const { return window.findChild<QToolButton *>(QLatin1String(name)); }
};

// Whether w is drawn whole: inside each of its ancestors up to the window.
bool shownWhole(QWidget *w)
{
    // A hidden widget never counts as shown whole.
    if (!w->isVisible())
        return false;
    // Each widget's rectangle, in its parent's coordinates, must lie inside the parent's own
    // rectangle, all the way up to the window. For example, a 40-pixel button at x 70 inside a
    // 100-pixel parent covers x 70 to 109 and fails.
    for (QWidget *child = w; !child->isWindow(); child = child->parentWidget()) {
        const QRect inParent(child->mapTo(child->parentWidget(), QPoint(0, 0)), child->size());
        if (!child->parentWidget()->rect().contains(inParent))
            return false;
    }
    return true;
}

QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    // Without an accessible interface the name is empty, and the comparison against the action's
    // text then fails.
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Lets the layouts catch up with a resize.
void settle(QWidget &window, int width)
{
    // QTRY_COMPARE waits until the window really has the new width. The five rounds of
    // processEvents then let queued layout requests run before anything is measured.
    window.resize(width, window.height());
    QTRY_COMPARE(window.width(), width);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Two groups, as a wider program would have them: the right one with a search box
// that may narrow from 200 to 80 pixels between its buttons.
struct TwoGroupWindow {
    QMainWindow window;
    Ribbon *ribbon = new Ribbon;
    RibbonGroup *left = nullptr;
    RibbonGroup *right = nullptr;
    // Added in the constructor with a preferred width of 200 and a minimum of 80, the two bounds
    // that givingWay and the tests check against.
    SearchBox *search = new SearchBox;
    QList<QAction *> actions;
    // Every item that can give way, from the right end of the ribbon to its left.
    QList<QWidget *> rightToLeft;

    TwoGroupWindow()
    {
        window.setMenuWidget(ribbon);
        window.setCentralWidget(new QTextEdit);
        RibbonTab *tab = ribbon->addTab(QStringLiteral("Página Inicial"));
        left = tab->addGroup(QStringLiteral("Tarefas"));
        right = tab->addGroup(QStringLiteral("Exibir"));
        const auto add = [&](RibbonGroup *group, const char *name, const char *caption) {
            auto *action = new QAction(QIcon::fromTheme(QStringLiteral("document-new")), QString::fromUtf8(caption),
                                       &window);
            action->setObjectName(QLatin1String(name));
            action->setToolTip(QString::fromUtf8(caption));
            actions << action;
            // prepend puts the latest item first. The finished list runs rightHelp, rightArchived,
            // rightSearch, rightDone, leftArchive, leftEdit, leftNew.
            rightToLeft.prepend(group->addLargeButton(action));
        };
        add(left, "leftNew", "Nova Tarefa");
        add(left, "leftEdit", "Editar");
        left->addSeparator();
        add(left, "leftArchive", "Arquivar");
        add(right, "rightDone", "Concluídas");
        search->setObjectName(QStringLiteral("rightSearch"));
        search->setPreferredWidth(200);
        search->setMinimumWidth(80);
        right->addWidget(search);
        // The search box goes into the list at the point where it sits in the row, between
        // rightDone and rightArchived.
        rightToLeft.prepend(search);
        add(right, "rightArchived", "Arquivados");
        add(right, "rightHelp", "Ajuda");
        window.resize(1200, 400);
    }

    // Which items give way now, from the right end to the left.
    QList<bool> givingWay() const
    {
        // A button gives way when it is icon-only; the search box gives way when it is narrower
        // than its preferred 200. Entry 0 is the rightmost item.
        QList<bool> state;
        for (QWidget *w : rightToLeft) {
            if (auto *button = qobject_cast<QToolButton *>(w))
                state << (button->toolButtonStyle() == Qt::ToolButtonIconOnly);
            else
                state << (w->width() < 200);
        }
        return state;
    }
};

// What the window shows over w: w painted over the ribbon behind it.
QImage shownOver(Ribbon *ribbon, QWidget *w)
{
    // The grab covers the ribbon's area under w, so the image holds w together with the background
    // the ribbon paints behind it.
    return ribbon->grab(QRect(w->mapTo(ribbon, QPoint(0, 0)), w->size())).toImage();
}

// The darkest pixel within rect, by its strongest channel: the heart of a text's strokes.
QColor darkest(const QImage &image, const QRect &rect)
{
    // Starts at white so that any darker pixel replaces it. QColor::value is the largest channel,
    // so the accent blue (0, 114, 198) rates 198.
    QColor found = Qt::white;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.value() < found.value())
                found = c;
        }
    }
    return found;
}

bool bluish(const QColor &c)
{
    // True when blue exceeds red by more than 60: the accent (0, 114, 198) passes with 198, while
    // any grey gives 0.
    return c.blue() - c.red() > 60;
}

bool greyish(const QColor &c)
{
    // True when green and blue each lie within 12 of red, so (80, 80, 90) passes and (80, 80, 93)
    // does not.
    return std::abs(c.red() - c.blue()) <= 12 && std::abs(c.red() - c.green()) <= 12;
}

QString describe(const QColor &c)
{
    // QColor::name gives "#rrggbb", so comparisons ignore alpha and a failure prints both colours
    // in hex.
    return c.name();
}

} // namespace

class TestRibbon : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every slot, on the QApplication that QTEST_MAIN creates.
    void initTestCase()
    {
        applyAppStyle(*static_cast<QApplication *>(QCoreApplication::instance()));
    }

    void appStyleProvidesBreezeIconsPaletteAndFonts()
    {
        // Applying twice must leave the theme working.
        QVERIFY(registerBreezeIcons());
        QCOMPARE(QIcon::themeName(), QStringLiteral("breeze"));
        for (const char *name : {"document-new", "edit-find", "go-previous", "application-exit"}) {
            const QIcon icon = QIcon::fromTheme(QLatin1String(name));
            QVERIFY2(!icon.isNull(), name);
            const QImage image = icon.pixmap(QSize(32, 32)).toImage();
            QVERIFY2(!image.isNull() && image.width() > 0, name);
            bool inked = false;
            // A pixel more than half opaque shows the icon really drew something, not just a blank
            // pixmap of the right size.
            for (int y = 0; y < image.height() && !inked; ++y) {
                for (int x = 0; x < image.width() && !inked; ++x)
                    inked = qAlpha(image.pixel(x, y)) > 128;
            }
            QVERIFY2(inked, name);
        }

        // Both the application style and RibbonStyle must be proxies over Fusion.
        const auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(proxy);
        QCOMPARE(proxy->baseStyle()->name(), QStringLiteral("fusion"));
        QCOMPARE(RibbonStyle::instance()->baseStyle()->name(), QStringLiteral("fusion"));
        const QPalette palette = QApplication::palette();
        QCOMPARE(palette.color(QPalette::Active, QPalette::Highlight), QColor(0, 114, 198));
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight), QColor(204, 228, 247));
        QVERIFY(palette.color(QPalette::Window).lightness() > 200);
        QVERIFY(palette.color(QPalette::Text).lightness() < 60);

        const QString family = uiFontFamily();
        // The expected UI family depends on the fonts installed: Segoe UI when present, otherwise
        // Noto Sans or DejaVu Sans.
        if (QFontDatabase::families().contains(QStringLiteral("Segoe UI")))
            QCOMPARE(family, QStringLiteral("Segoe UI"));
        else
            QVERIFY2(family == QLatin1String("Noto Sans") || family == QLatin1String("DejaVu Sans"), qPrintable(family));
        const QFontInfo appFont(QApplication::font());
        QCOMPARE(appFont.family(), family); // really installed, not substituted
        QCOMPARE(appFont.pointSize(), 9);

        // Arial, or Liberation Sans where Arial is missing, must be matched in both weights at 12
        // points.
        for (bool bold : {false, true}) {
            const QFont arial = arialFont(12, bold);
            const QFontInfo info(arial);
            QVERIFY2(info.family() == QLatin1String("Arial") || info.family() == QLatin1String("Liberation Sans"),
                     qPrintable(info.family()));
            QCOMPARE(info.bold(), bold);
            QCOMPARE(info.pointSize(), 12);
        }
    }

    void largeButtonsShowTheirActionsInOrder()
    {
        RibbonWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));

        QCOMPARE(w.ribbon->tabBar()->count(), 1);
        QCOMPARE(w.ribbon->tabBar()->tabText(0), QStringLiteral("Página Inicial"));

        int previousX = -1;
        QToolButton *first = nullptr;
        for (int i = 0; i < int(std::size(mainBarActions)); ++i) {
            const ActionRow &row = mainBarActions[i];
            QToolButton *button = w.button(row.name);
            QVERIFY2(button, row.name);
            QVERIFY(button->isVisible());
            QCOMPARE(button->text(), QString::fromUtf8(row.text));
            QCOMPARE(button->toolTip(), QString::fromUtf8(row.toolTip));
            QVERIFY(!button->icon().isNull());
            QCOMPARE(button->iconSize(), QSize(32, 32));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QCOMPARE(button->isCheckable(), row.checkable);
            // Each button must start strictly right of the one before. previousX begins at -1, so
            // a first button at x 0 still passes.
            QVERIFY2(xIn(button, &w.window) > previousX, row.name);
            previousX = xIn(button, &w.window);
            if (!first)
                first = button;
        }

        auto *separator = w.window.findChild<QFrame *>(QStringLiteral("ribbonSubGroupSeparator"));
        QVERIFY(separator && separator->isVisible());
        // The separator must lie strictly between the button before index separatorAfter and the
        // button at it.
        QVERIFY(xIn(separator, &w.window) > xIn(w.button(mainBarActions[separatorAfter - 1].name), &w.window));
        QVERIFY(xIn(separator, &w.window) < xIn(w.button(mainBarActions[separatorAfter].name), &w.window));

        auto *title = w.group->findChild<QLabel *>(QStringLiteral("ribbonGroupTitle"));
        QVERIFY(title && title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Barra Principal"));
        // The group title starts at or below the bottom edge of the first button.
        QVERIFY(title->mapTo(&w.window, QPoint(0, 0)).y() >= first->mapTo(&w.window, QPoint(0, first->height())).y());

        QSignalSpy triggered(w.actions.first(), &QAction::triggered);
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);
    }

    // Checking works in both directions between button and action. A disabled button ignores
    // clicks and leaves the action checked, and hiding the action hides its button.
    void toggleButtonsAndActionsStayInStep()
    {
        RibbonWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QAction *action = w.actions[separatorAfter];
        QToolButton *button = w.button(mainBarActions[separatorAfter].name);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(action->isChecked());
        QVERIFY(button->isChecked());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!action->isChecked());
        QVERIFY(!button->isChecked());

        action->setChecked(true);
        QVERIFY(button->isChecked());
        action->setEnabled(false);
        QVERIFY(!button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(action->isChecked());
        action->setVisible(false);
        QVERIFY(button->isHidden());
        action->setVisible(true);
        QVERIFY(!button->isHidden());
    }

    void menuButtonsDropTheirMenuInsteadOfTriggering()
    {
        RibbonWindow w;
        QMenu menu;
        menu.addAction(QStringLiteral("Por data"));
        QAction sortWithCaption(QIcon::fromTheme(QStringLiteral("view-sort-ascending")), QStringLiteral("Ordenar"));
        sortWithCaption.setObjectName(QStringLiteral("actionSort"));
        QAction sortIconOnly(QIcon::fromTheme(QStringLiteral("view-filter")), QStringLiteral("Filtrar"));
        sortIconOnly.setObjectName(QStringLiteral("actionFilter"));
        // The last argument chooses the style: false keeps the caption under the icon, true shows
        // the icon only.
        QToolButton *withCaption = w.group->addMenuButton(&sortWithCaption, &menu, false);
        QToolButton *iconOnly = w.group->addMenuButton(&sortIconOnly, &menu, true);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));

        QCOMPARE(withCaption->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(iconOnly->toolButtonStyle(), Qt::ToolButtonIconOnly);
        for (QToolButton *button : {withCaption, iconOnly}) {
            QCOMPARE(button->menu(), &menu);
            QCOMPARE(button->iconSize(), QSize(32, 32));
            QSignalSpy triggered(button->defaultAction(), &QAction::triggered);
            bool menuShown = false;
            // The zero timer is queued before the click and fires once events run after it,
            // whether or not the menu is open. It records whether the menu was showing and then
            // closes it.
            QTimer::singleShot(0, &menu, [&] {
                menuShown = menu.isVisible();
                menu.close();
            });
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY(!menu.isVisible());
            QVERIFY2(menuShown, qPrintable(button->objectName()));
            // The click opened the menu without triggering the button's default action.
            QCOMPARE(triggered.count(), 0);
        }
        // A menu button can be looked up by its action's object name, just like a large button.
        QCOMPARE(w.button("actionSort"), withCaption);
    }

    void appMenuCoversTheWholeWindowAndCloses()
    {
        RibbonWindow w;
        RibbonAppMenu *menu = w.ribbon->appMenu();
        auto *usersPage = new QLabel(QStringLiteral("Usuários cadastrados"));
        usersPage->setObjectName(QStringLiteral("usersPage"));
        auto *aboutPage = new QLabel(QStringLiteral("Sobre o programa"));
        menu->addPage(QStringLiteral("Usuários"), usersPage);
        menu->addPage(QStringLiteral("Sobre"), aboutPage);
        QAction exitAction(QStringLiteral("Sair"));
        exitAction.setObjectName(QStringLiteral("actionExit"));
        QPushButton *exitButton = menu->addCommand(&exitAction);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QVERIFY(!menu->isOpen());

        QSignalSpy opened(menu, &RibbonAppMenu::opened);
        QSignalSpy closed(menu, &RibbonAppMenu::closed);
        auto *appButton = w.window.findChild<QToolButton *>(QStringLiteral("ribbonAppButton"));
        QVERIFY(appButton);
        QCOMPARE(appButton->text(), QStringLiteral("Arquivo"));

        // Each opening is made with the app button and checked the same way: the menu is a child
        // of the window, fills its rectangle, and childAt at the centre of both the app button and
        // the central widget lands inside it.
        const auto openAndCheckCover = [&] {
            QTest::mouseClick(appButton, Qt::LeftButton);
            QVERIFY(menu->isOpen());
            QVERIFY(menu->isVisible());
            QCOMPARE(menu->parentWidget(), &w.window);
            QCOMPARE(menu->geometry(), w.window.rect());
            // In front of both the ribbon and the content.
            for (QWidget *below : {static_cast<QWidget *>(appButton), w.window.centralWidget()}) {
                const QPoint centre = below->mapTo(&w.window, below->rect().center());
                QVERIFY(isInside(w.window.childAt(centre), menu));
            }
            // The first page is the one showing each time the menu opens.
            QVERIFY(usersPage->isVisible());
            QVERIFY(!aboutPage->isVisible());
        };

        openAndCheckCover();
        QCOMPARE(opened.count(), 1);
        // Page buttons are found under two names: aboutPage, which has no object name, through
        // ribbonAppMenuPage1, and usersPage through a name built on its own object name.
        auto *aboutButton = menu->findChild<QPushButton *>(QStringLiteral("ribbonAppMenuPage1"));
        QVERIFY(aboutButton);
        QCOMPARE(aboutButton->text(), QStringLiteral("Sobre"));
        QVERIFY(menu->findChild<QPushButton *>(QStringLiteral("usersPagePageButton")));
        QTest::mouseClick(aboutButton, Qt::LeftButton);
        QVERIFY(aboutPage->isVisible());
        QVERIFY(!usersPage->isVisible());

        // Resized while open, the menu must follow the window's new rectangle; QTRY waits for the
        // resize to reach it.
        w.window.resize(1000, 700);
        QTRY_COMPARE(menu->geometry(), w.window.rect());

        auto *back = menu->findChild<QToolButton *>(QStringLiteral("ribbonAppMenuBack"));
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(!menu->isOpen());
        QVERIFY(!menu->isVisible());
        QCOMPARE(closed.count(), 1);
        // Once closed, the point near the central widget's corner no longer belongs to the menu.
        QVERIFY(!isInside(w.window.childAt(w.window.centralWidget()->mapTo(&w.window, QPoint(5, 5))), menu));

        // Esc closes it and the focus goes back where it was, not to the next in the chain.
        auto *otherEditor = new QLineEdit(w.window.centralWidget());
        otherEditor->show();
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.window.centralWidget()->setFocus();
        QCOMPARE(QApplication::focusWidget(), w.window.centralWidget());
        openAndCheckCover();
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(isInside(focused, menu));
        QTest::keyClick(focused, Qt::Key_Escape);
        QVERIFY(!menu->isOpen());
        QCOMPARE(closed.count(), 2);
        QCOMPARE(QApplication::focusWidget(), w.window.centralWidget());

        // A command closes the menu before its action runs.
        openAndCheckCover();
        QCOMPARE(exitButton->objectName(), QStringLiteral("actionExit"));
        QCOMPARE(exitButton->text(), QStringLiteral("Sair"));
        // Starts true, so if triggered never arrives the check below fails.
        bool openWhenTriggered = true;
        connect(&exitAction, &QAction::triggered, menu, [&] { openWhenTriggered = menu->isOpen(); });
        QTest::mouseClick(exitButton, Qt::LeftButton);
        QVERIFY(!openWhenTriggered);
        QVERIFY(!menu->isOpen());
        exitAction.setEnabled(false);
        QVERIFY(!exitButton->isEnabled());
    }

    void narrowRibbonGivesWayFromTheRightAndComesBack()
    {
        TwoGroupWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const int fullWidth = w.ribbon->sizeHint().width();
        const int narrowest = w.ribbon->minimumSizeHint().width();
        // The sweep needs a range of more than 200 pixels between the full and the narrowest
        // width.
        QVERIFY2(narrowest < fullWidth - 200, qPrintable(QStringLiteral("%1 %2").arg(narrowest).arg(fullWidth)));
        const int height = w.ribbon->height();

        QList<int> widths;
        // The width falls 7 pixels at a time from 40 above full. narrowest is appended in case a
        // step skips it; a repeated width only inserts the same state again.
        for (int width = fullWidth + 40; width >= narrowest; width -= 7)
            widths << width;
        widths << narrowest;
        QMap<int, QList<bool>> onTheWayDown;
        int previouslyGivingWay = 0;
        for (const int width : std::as_const(widths)) {
            settle(w.window, width);
            const QString at = QStringLiteral("at width %1").arg(width);
            const QList<bool> state = w.givingWay();
            onTheWayDown.insert(width, state);
            // Nothing gives way while an item to its right shows in full, nor more than needed.
            const int givingWay = int(state.count(true));
            // The first givingWay entries must all be true: items give way strictly from the right
            // end, with no gaps.
            QVERIFY2(state.mid(0, givingWay) == QList<bool>(givingWay, true), qPrintable(at));
            // As the width shrinks, the number of items giving way never falls.
            QVERIFY2(givingWay >= previouslyGivingWay, qPrintable(at));
            previouslyGivingWay = givingWay;
            // The right group gives way in full before the left one starts.
            if (w.left->reduction() > 0)
                QCOMPARE(w.right->reduction(), w.right->reducibleCount());
            QCOMPARE(w.ribbon->height(), height);
            for (QWidget *item : std::as_const(w.rightToLeft))
                QVERIFY2(shownWhole(item), qPrintable(item->objectName() + QLatin1Char(' ') + at));
            QVERIFY2(w.search->width() >= 80 && w.search->width() <= 200, qPrintable(at));
            if (width >= fullWidth)
                QVERIFY2(givingWay == 0 && w.search->width() == 200, qPrintable(at));
        }
        // At the narrowest width every one of the seven items gives way, and the search box is at
        // its minimum of 80.
        QCOMPARE(previouslyGivingWay, int(w.rightToLeft.size())); // at the narrowest all give way
        QCOMPARE(w.search->width(), 80);

        // Captionless buttons keep their caption as text, tooltip and accessible name.
        for (QAction *action : std::as_const(w.actions)) {
            auto *button = w.window.findChild<QToolButton *>(action->objectName());
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QCOMPARE(button->iconSize(), QSize(32, 32));
            QCOMPARE(button->text(), action->text());
            QCOMPARE(button->toolTip(), action->text());
            QCOMPARE(accessibleName(button), action->text());
        }

        // Widening brings the captions back, each width as it was on the way down.
        std::reverse(widths.begin(), widths.end());
        for (const int width : std::as_const(widths)) {
            settle(w.window, width);
            QVERIFY2(w.givingWay() == onTheWayDown.value(width), qPrintable(QStringLiteral("at width %1").arg(width)));
        }
        for (QAction *action : std::as_const(w.actions)) {
            auto *button = w.window.findChild<QToolButton *>(action->objectName());
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        }
    }

    // With room to spare, a resize or a button that is checked or disabled (as an
    // editor's formatting buttons follow the caret) leaves every button as it is:
    // none is restyled to find out what would fit.
    void aRibbonWithRoomLeavesItsButtonsAlone()
    {
        TwoGroupWindow w;
        for (QAction *action : std::as_const(w.actions))
            action->setCheckable(true);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const int fullWidth = w.ribbon->sizeHint().width();
        // Settling at a width well above full lets any reduction left from showing the window
        // finish before the counting starts.
        settle(w.window, fullWidth + 100);
        const int narrowest = w.ribbon->minimumSizeHint().width();

        // The filter goes on every item that can give way, and any restyle it sees during the
        // steps below fails the test.
        RestyleCounter restyles;
        for (QWidget *item : std::as_const(w.rightToLeft))
            item->installEventFilter(&restyles);

        settle(w.window, fullWidth + 60);
        for (QAction *action : std::as_const(w.actions)) {
            action->setChecked(true);
            action->setEnabled(false);
        }
        // Lets any deferred reaction to the checked and disabled states run before the count is
        // read.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        settle(w.window, fullWidth + 20);
        QCOMPARE(restyles.count, 0);
        QVERIFY(!w.givingWay().contains(true));
        QCOMPARE(w.ribbon->minimumSizeHint().width(), narrowest);

        // Another button is content: the narrowest width is measured again.
        auto *more = new QAction(QIcon::fromTheme(QStringLiteral("document-new")), QStringLiteral("Mais"), &w.window);
        w.right->addLargeButton(more);
        // QTRY waits until the ribbon has measured its narrowest width again and found it larger.
        QTRY_VERIFY(w.ribbon->minimumSizeHint().width() > narrowest);
    }

    void hidingAButtonGivesItsRoomBack()
    {
        TwoGroupWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // Just narrow enough for the rightmost button to lose its caption.
        settle(w.window, w.ribbon->sizeHint().width() - 2);
        auto *help = w.window.findChild<QToolButton *>(QStringLiteral("rightHelp"));
        auto *archived = w.window.findChild<QToolButton *>(QStringLiteral("rightArchived"));
        QCOMPARE(help->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(archived->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

        // Without the help button everything else fits in full again.
        w.actions.last()->setVisible(false);
        QTRY_COMPARE(w.right->reduction(), 0);
        QCOMPARE(archived->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // The search box grows back to 200 only once the layout has run.
        QTRY_COMPARE(w.search->width(), 200); // once the layout has run
        w.actions.last()->setVisible(true);
        QTRY_COMPARE(help->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Shown again, the help button drops its caption again, and the right group has exactly
        // one reduction.
        QCOMPARE(w.right->reduction(), 1);
    }

    // The ribbon is painted by RibbonStyle and by itself, never through a Qt style
    // sheet (which would send every control in it through QStyleSheetStyle, slow to
    // polish and to paint); the controls placed in it keep the application's style.
    void ribbonDrawsWithoutStyleSheets()
    {
        RibbonWindow w;
        QMenu menu;
        QAction sort(QIcon::fromTheme(QStringLiteral("view-sort-ascending")), QStringLiteral("Ordenar"));
        w.group->addMenuButton(&sort, &menu, true);
        auto *search = new SearchBox;
        w.group->addWidget(search);
        auto *sizes = new QComboBox;
        sizes->setEditable(true);
        w.group->addWidget(sizes);
        w.ribbon->appMenu()->addPage(QStringLiteral("Usuários"), new QLabel(QStringLiteral("Contas")));
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));

        // widgetsUnderStyleSheets must find no widget in the ribbon that is painted through a
        // style sheet.
        QCOMPARE(widgetsUnderStyleSheets(w.ribbon), QStringList());
        QStyle *ribbonStyle = RibbonStyle::instance();
        QCOMPARE(w.ribbon->appButton()->style(), ribbonStyle);
        QCOMPARE(w.ribbon->tabBar()->style(), ribbonStyle);
        int buttons = 0;
        for (QToolButton *button : w.ribbon->findChildren<QToolButton *>()) {
            if (button->property("ribbonButton").toBool()) {
                QCOMPARE(button->style(), ribbonStyle);
                ++buttons;
            }
        }
        // Four large buttons from the table plus the menu button carry the ribbonButton property;
        // each must use RibbonStyle.
        QCOMPARE(buttons, int(std::size(mainBarActions)) + 1);
        // The search box, the editable combo box and the combo's line edit keep the application
        // style.
        for (QWidget *control : std::initializer_list<QWidget *>{search, sizes, sizes->lineEdit()})
            QCOMPARE(control->style(), QApplication::style());
    }

    // Each state of a large button shows the background and border it always had:
    // pressed wins over checked, checked over hovered, and a disabled button shows no
    // hover and a grey caption.
    void buttonStatesShowTheirColours_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("edge");
        // The panel colour (248, 248, 248) serves as both fill and edge at rest, so no border
        // shows. A disabled button ignores hover.
        const QColor panel(248, 248, 248), light = lightSelectionColor();
        QTest::newRow("at rest") << true << false << false << false << panel << panel;
        QTest::newRow("hovered") << true << true << false << false << QColor(0xe5, 0xf1, 0xfb) << light;
        QTest::newRow("checked") << true << false << true << false << light << QColor(0x99, 0xc9, 0xef);
        QTest::newRow("checked, hovered") << true << true << true << false << light << QColor(0x99, 0xc9, 0xef);
        QTest::newRow("pressed") << true << true << false << true << QColor(0xa2, 0xcf, 0xf1) << QColor(0x62, 0xa2, 0xe4);
        QTest::newRow("checked, pressed") << true << true << true << true << QColor(0xa2, 0xcf, 0xf1)
                                          << QColor(0x62, 0xa2, 0xe4);
        QTest::newRow("disabled, hovered") << false << true << false << false << panel << panel;
        QTest::newRow("disabled, checked") << false << false << true << false << light << QColor(0x99, 0xc9, 0xef);
    }

    void buttonStatesShowTheirColours()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, hovered);
        QFETCH(bool, checked);
        QFETCH(bool, pressed);
        QFETCH(QColor, fill);
        QFETCH(QColor, edge);
        RibbonWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QAction *action = w.actions[separatorAfter]; // checkable
        QToolButton *button = w.button(mainBarActions[separatorAfter].name);
        action->setChecked(checked);
        action->setEnabled(enabled);
        // Hover and press are set directly on the button rather than through real mouse events;
        // the grab then paints that state.
        button->setAttribute(Qt::WA_UnderMouse, hovered);
        button->setDown(pressed);

        const QImage shown = shownOver(w.ribbon, button);
        const int h = shown.height();
        // The fill is sampled one pixel inside two opposite corners; the edge is sampled on the
        // outer pixel at the middle of each side.
        QCOMPARE(describe(shown.pixelColor(1, 1)), describe(fill));
        QCOMPARE(describe(shown.pixelColor(shown.width() - 2, h - 2)), describe(fill));
        for (const QPoint &onEdge : {QPoint(0, h / 2), QPoint(shown.width() / 2, 0), QPoint(shown.width() - 1, h / 2),
                                     QPoint(shown.width() / 2, h - 1)})
            QCOMPARE(describe(shown.pixelColor(onEdge)), describe(edge));
        // The caption, under the 32-pixel icon: dark grey, or light grey when disabled.
        const QColor caption = darkest(shown, QRect(2, 3 + 32 + 4, shown.width() - 4, h - 3 - 32 - 4 - 2));
        QVERIFY2(greyish(caption), qPrintable(describe(caption)));
        if (enabled)
            QVERIFY2(caption.value() <= 0x50, qPrintable(describe(caption)));
        else
            QVERIFY2(caption.value() >= 0x98 && caption.value() <= 0xa0, qPrintable(describe(caption)));
    }

    // The "Arquivo" button in the accent colour with white text, lighter under the mouse
    // and darker pressed; the current tab on the panels' colour inside a border open at
    // the bottom, its text and that of the tab under the mouse in the accent colour, the
    // other tabs plain dark grey text on the tab row.
    void appButtonAndTabsShowTheirColours()
    {
        RibbonWindow w;
        w.ribbon->addTab(QStringLiteral("Exibir"));
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QToolButton *app = w.ribbon->appButton();
        // The fill is accent at rest, lighter (0x1a, 0x87, 0xd6) under the mouse and darker (0x00,
        // 0x5a, 0x9e) when pressed.
        const struct { bool hovered, pressed; QColor fill; } appStates[] = {
            {false, false, accentColor()}, {true, false, QColor(0x1a, 0x87, 0xd6)}, {true, true, QColor(0x00, 0x5a, 0x9e)}};
        for (const auto &state : appStates) {
            app->setAttribute(Qt::WA_UnderMouse, state.hovered);
            app->setDown(state.pressed);
            const QImage shown = shownOver(w.ribbon, app);
            QCOMPARE(describe(shown.pixelColor(0, 0)), describe(state.fill));
            QCOMPARE(describe(shown.pixelColor(shown.width() - 1, shown.height() - 1)), describe(state.fill));
            QColor lightest = Qt::black;
            // The lightest pixel inside margins of 5 rows and 18 columns must be pure white: the
            // caption.
            for (int y = 5; y < shown.height() - 5; ++y) {
                for (int x = 18; x < shown.width() - 18; ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    if (c.lightness() > lightest.lightness())
                        lightest = c;
                }
            }
            QCOMPARE(describe(lightest), describe(Qt::white)); // the caption
        }
        // Released before the tab bar is grabbed.
        app->setDown(false);

        QTabBar *bar = w.ribbon->tabBar();
        const QImage shown = shownOver(w.ribbon, bar);
        const QRect current = bar->tabRect(0), other = bar->tabRect(1);
        const QColor white(255, 255, 255), panel(248, 248, 248), border(213, 213, 213);
        const int middle = current.center().y();
        // From the current tab's left edge: the white tab row, a border pixel, then the panel
        // colour. A border runs along its top and its right, while its bottom shows the panel
        // colour, leaving the border open there.
        QCOMPARE(describe(shown.pixelColor(current.left(), middle)), describe(white));
        QCOMPARE(describe(shown.pixelColor(current.left() + 1, middle)), describe(border));
        QCOMPARE(describe(shown.pixelColor(current.left() + 2, middle)), describe(panel));
        QCOMPARE(describe(shown.pixelColor(current.left() + 2, current.top())), describe(border));
        QCOMPARE(describe(shown.pixelColor(current.right() - 1, middle)), describe(border));
        QCOMPARE(describe(shown.pixelColor(current.left() + 2, current.bottom())), describe(panel));
        // The tab that is not current shows the white tab row at the same spots, with no border.
        for (int x : {other.left() + 1, other.left() + 2, other.right() - 1})
            QCOMPARE(describe(shown.pixelColor(x, middle)), describe(white));
        // A tab's text colour is the darkest pixel with 16 pixels cut off each side and 5 off the
        // top and bottom.
        const auto textOf = [](const QImage &image, const QRect &tab) {
            return darkest(image, tab.adjusted(16, 5, -16, -5));
        };
        QVERIFY2(bluish(textOf(shown, current)), qPrintable(describe(textOf(shown, current))));
        const QColor plain = textOf(shown, other);
        QVERIFY2(greyish(plain) && plain.value() <= 0x50, qPrintable(describe(plain)));

        // A hover move is sent straight to the tab bar at the other tab's centre, with (-1, -1) as
        // the previous position; a fresh grab then shows that tab's text in blue.
        QHoverEvent hover(QEvent::HoverMove, other.center(), bar->mapToGlobal(other.center()), QPoint(-1, -1));
        QApplication::sendEvent(bar, &hover);
        const QColor hovered = textOf(shownOver(w.ribbon, bar), other);
        QVERIFY2(bluish(hovered), qPrintable(describe(hovered)));
    }

    // The panels on their light grey above a line that ends the ribbon; a darker line
    // between groups, 2 pixels short of their top and 4 of their bottom, a lighter one
    // between sub-groups; the group titles in mid grey.
    void panelsGroupsAndTitlesShowTheirColours()
    {
        TwoGroupWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QImage shown = w.ribbon->grab().toImage();
        const int bottom = w.ribbon->height() - 1;
        // The bottom row of the ribbon is the border line (213, 213, 213), with the panel colour
        // just above it.
        QCOMPARE(describe(shown.pixelColor(w.ribbon->width() - 5, bottom)), describe(QColor(213, 213, 213)));
        QCOMPARE(describe(shown.pixelColor(w.ribbon->width() - 5, bottom - 1)), describe(QColor(248, 248, 248)));

        const auto *groupLine = w.ribbon->findChild<QFrame *>(QStringLiteral("ribbonGroupSeparator"));
        const auto *subGroupLine = w.ribbon->findChild<QFrame *>(QStringLiteral("ribbonSubGroupSeparator"));
        QVERIFY(groupLine && subGroupLine);
        const QRect groupRect(w.left->mapTo(w.ribbon, QPoint(0, 0)), w.left->size());
        const int lineX = groupLine->mapTo(w.ribbon, QPoint(0, 0)).x();
        // The group line sits one pixel past the left group's right edge.
        QCOMPARE(lineX, groupRect.right() + 1);
        // The samples bound the line to the rows from two below the group's top to four above its
        // bottom, with the panel colour just outside them.
        const struct { int y; QColor colour; } alongTheLine[] = {
            {groupRect.top() + 1, QColor(248, 248, 248)}, {groupRect.top() + 2, QColor(0xda, 0xda, 0xda)},
            {groupRect.center().y(), QColor(0xda, 0xda, 0xda)}, {groupRect.bottom() - 4, QColor(0xda, 0xda, 0xda)},
            {groupRect.bottom() - 3, QColor(248, 248, 248)}};
        for (const auto &point : alongTheLine)
            QCOMPARE(describe(shown.pixelColor(lineX, point.y)), describe(point.colour));
        // One column further right is panel again, so the line is one pixel wide.
        QCOMPARE(describe(shown.pixelColor(lineX + 1, groupRect.center().y())), describe(QColor(248, 248, 248)));
        const QPoint subGroupCentre = subGroupLine->mapTo(w.ribbon, subGroupLine->rect().center());
        // The sub-group line is lighter than the line between groups.
        QCOMPARE(describe(shown.pixelColor(subGroupCentre)), describe(QColor(0xe3, 0xe3, 0xe3)));

        auto *title = w.left->findChild<QLabel *>(QStringLiteral("ribbonGroupTitle"));
        const QColor titleText = darkest(shownOver(w.ribbon, title), title->rect());
        // The title's darkest pixel, mid grey between 0x60 and 0x70.
        QVERIFY2(greyish(titleText) && titleText.value() >= 0x60 && titleText.value() <= 0x70,
                 qPrintable(describe(titleText)));
    }

    // A button that gives way drops its side padding with its caption, and keeps its
    // height; a menu button keeps room under its icon for the arrow, centred there.
    void paddingFollowsGivingWayAndMenus()
    {
        RibbonWindow w;
        QMenu menu;
        menu.addAction(QStringLiteral("Por data"));
        QAction sameIcon(QIcon::fromTheme(QLatin1String(mainBarActions[0].icon)), QStringLiteral("Mais"));
        // The menu button shares the first button's icon and shows it alone from the start, so the
        // two widths differ only by padding.
        QToolButton *menuButton = w.group->addMenuButton(&sameIcon, &menu, true);
        QToolButton *first = w.button(mainBarActions[0].name);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const int fullHeight = first->sizeHint().height();
        const int iconOnlyWidth = menuButton->sizeHint().width();

        settle(w.window, w.ribbon->minimumSizeHint().width());
        QCOMPARE(first->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // At the narrowest width the first button is icon-only and 6 pixels narrower than the menu
        // button, which keeps 3 pixels of side padding on each side.
        QCOMPARE(first->sizeHint().width(), iconOnlyWidth - 2 * 3);
        QCOMPARE(first->height(), fullHeight);

        // The arrow: dark pixels under the icon, around the button's middle.
        const QImage shown = shownOver(w.ribbon, menuButton);
        int count = 0;
        double sumX = 0;
        // Dark pixels (value under 0xc0) in the 11 rows above the bottom edge, leaving out the
        // outer columns, mark the arrow; their mean x must lie within 1.5 pixels of the centre,
        // which is 22 for a button 45 pixels wide.
        for (int y = shown.height() - 12; y < shown.height() - 1; ++y) {
            for (int x = 1; x < shown.width() - 1; ++x) {
                if (shown.pixelColor(x, y).value() < 0xc0) {
                    ++count;
                    sumX += x;
                }
            }
        }
        QVERIFY(count > 0);
        const double arrowX = sumX / count;
        QVERIFY2(std::abs(arrowX - (shown.width() - 1) / 2.0) <= 1.5, qPrintable(QString::number(arrowX)));
        // Taller than the 3-pixel top margin, the 32-pixel icon and 9 pixels more: room for the
        // arrow under the icon.
        QVERIFY(menuButton->sizeHint().height() > 3 + 32 + 9);
    }

    void windowShortcutsWinOverALineEditsKeyBindings()
    {
        QWidget host;
        auto *box = new SearchBox(&host);
        box->setObjectName(QStringLiteral("taskSearch"));
        QAction edit(QStringLiteral("Editar"));
        edit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
        edit.setShortcutContext(Qt::WindowShortcut);
        host.addAction(&edit);
        // keepFromControls is given the host window and the edit action; the checks below need
        // Ctrl+E to reach the action even while the line edit has the focus.
        WindowShortcuts::keepFromControls(&host, {&edit});
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        box->setFocus();
        box->setText(QStringLiteral("reuniao"));
        box->setCursorPosition(0);

        QSignalSpy triggered(&edit, &QAction::triggered);
        // On X11 the line edit binds Ctrl+E to the end of the line; the window's shortcut wins.
        QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 1);
        // The cursor staying at 0 shows the line edit did not act on Ctrl+E itself.
        QCOMPARE(box->cursorPosition(), 0);
        // Keys the window does not claim still edit the text.
        edit.setEnabled(false);
        QTest::keyClick(box, Qt::Key_Delete);
        // With the shortcut disabled, Delete at cursor 0 edits as usual: "reuniao" becomes
        // "euniao".
        QCOMPARE(box->text(), QStringLiteral("euniao"));
        QCOMPARE(triggered.count(), 1);
    }

    void searchBoxHasANamedSearchButtonAndLeavesKeysToItsOwner()
    {
        QWidget host;
        auto *box = new SearchBox(&host);
        box->setObjectName(QStringLiteral("taskSearch"));
        box->setFixedWidth(353);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        // The search action is expected under the box's object name followed by "Button".
        auto *action = box->findChild<QAction *>(QStringLiteral("taskSearchButton"));
        QVERIFY(action);
        QCOMPARE(action, box->searchAction());
        QVERIFY(!action->icon().isNull());
        QCOMPARE(box->width(), 353);

        // The trailing button really sits at the right end and clicking it reports.
        QToolButton *shownButton = nullptr;
        const auto toolButtons = box->findChildren<QToolButton *>();
        for (QToolButton *b : toolButtons) {
            if (b->defaultAction() == action)
                shownButton = b;
        }
        QVERIFY(shownButton && shownButton->isVisible());
        QVERIFY(shownButton->geometry().center().x() > box->width() / 2);
        QSignalSpy clicked(box, &SearchBox::buttonClicked);
        QTest::mouseClick(shownButton, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);

        bool ownerHandlesEnter = true;
        int enterSeen = 0;
        // The keyPressed handler sees Return first and sets handled. When it is true, QLineEdit
        // never emits returnPressed; when false, the default handling runs and the signal fires
        // once. The text is unchanged either way.
        connect(box, &SearchBox::keyPressed, box, [&](QKeyEvent *event, bool &handled) {
            if (event->key() == Qt::Key_Return) {
                ++enterSeen;
                handled = ownerHandlesEnter;
            }
        });
        QSignalSpy returnPressed(box, &QLineEdit::returnPressed);
        QTest::keyClicks(box, QStringLiteral("reuniao"));
        QCOMPARE(box->text(), QStringLiteral("reuniao"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(enterSeen, 1);
        QCOMPARE(returnPressed.count(), 0);
        ownerHandlesEnter = false;
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(enterSeen, 2);
        QCOMPARE(returnPressed.count(), 1);
        QCOMPARE(box->text(), QStringLiteral("reuniao"));
    }
};

QTEST_MAIN(TestRibbon)
#include "tst_ribbon.moc"
