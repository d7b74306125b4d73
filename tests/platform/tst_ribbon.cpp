#include "platform/ui/appstyle.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/searchbox.h"
#include "platform/ui/windowshortcuts.h"

#include "tests/support/restylecounter.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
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
#include <QtTest>

namespace {

struct ActionRow {
    const char *name;
    const char *text;
    const char *icon;
    const char *toolTip;
    bool checkable;
};

const ActionRow mainBarActions[] = {
    {"actionNewTask", "Nova", "document-new", "Nova tarefa (Ctrl+N)", false},
    {"actionEditTask", "Editar", "document-edit", "Editar a tarefa selecionada", false},
    // the sub-group separator goes here
    {"actionShowDone", "Concluídas", "task-complete", "Mostrar as tarefas concluídas", true},
    {"actionPreview", "Visualizar", "document-preview", "Painel de visualização", true},
};
constexpr int separatorAfter = 2;

QAction *makeAction(const ActionRow &row, QObject *parent)
{
    auto *action = new QAction(QIcon::fromTheme(QLatin1String(row.icon)), QString::fromUtf8(row.text), parent);
    action->setObjectName(QLatin1String(row.name));
    action->setToolTip(QString::fromUtf8(row.toolTip));
    action->setCheckable(row.checkable);
    return action;
}

int xIn(QWidget *w, QWidget *window)
{
    return w->mapTo(window, QPoint(0, 0)).x();
}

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
    Ribbon *ribbon = new Ribbon;
    RibbonGroup *group = nullptr;
    QList<QAction *> actions;

    RibbonWindow()
    {
        window.setMenuWidget(ribbon);
        window.setCentralWidget(new QTextEdit);
        group = ribbon->addTab(QStringLiteral("Página Inicial"))->addGroup(QStringLiteral("Barra Principal"));
        for (int i = 0; i < int(std::size(mainBarActions)); ++i) {
            if (i == separatorAfter)
                group->addSeparator();
            actions.append(makeAction(mainBarActions[i], &window));
            group->addLargeButton(actions.last());
        }
        window.resize(900, 600);
    }
    QToolButton *button(const char *name) const { return window.findChild<QToolButton *>(QLatin1String(name)); }
};

// Whether w is drawn whole: inside each of its ancestors up to the window.
bool shownWhole(QWidget *w)
{
    if (!w->isVisible())
        return false;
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
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Lets the layouts catch up with a resize.
void settle(QWidget &window, int width)
{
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
        rightToLeft.prepend(search);
        add(right, "rightArchived", "Arquivados");
        add(right, "rightHelp", "Ajuda");
        window.resize(1200, 400);
    }

    // Which items give way now, from the right end to the left.
    QList<bool> givingWay() const
    {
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

} // namespace

class TestRibbon : public QObject {
    Q_OBJECT

private slots:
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
            for (int y = 0; y < image.height() && !inked; ++y) {
                for (int x = 0; x < image.width() && !inked; ++x)
                    inked = qAlpha(image.pixel(x, y)) > 128;
            }
            QVERIFY2(inked, name);
        }

        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        const QPalette palette = QApplication::palette();
        QCOMPARE(palette.color(QPalette::Active, QPalette::Highlight), QColor(0, 114, 198));
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight), QColor(204, 228, 247));
        QVERIFY(palette.color(QPalette::Window).lightness() > 200);
        QVERIFY(palette.color(QPalette::Text).lightness() < 60);

        const QString family = uiFontFamily();
        if (QFontDatabase::families().contains(QStringLiteral("Segoe UI")))
            QCOMPARE(family, QStringLiteral("Segoe UI"));
        else
            QVERIFY2(family == QLatin1String("Noto Sans") || family == QLatin1String("DejaVu Sans"), qPrintable(family));
        const QFontInfo appFont(QApplication::font());
        QCOMPARE(appFont.family(), family); // really installed, not substituted
        QCOMPARE(appFont.pointSize(), 9);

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
            QVERIFY2(xIn(button, &w.window) > previousX, row.name);
            previousX = xIn(button, &w.window);
            if (!first)
                first = button;
        }

        auto *separator = w.window.findChild<QFrame *>(QStringLiteral("ribbonSubGroupSeparator"));
        QVERIFY(separator && separator->isVisible());
        QVERIFY(xIn(separator, &w.window) > xIn(w.button(mainBarActions[separatorAfter - 1].name), &w.window));
        QVERIFY(xIn(separator, &w.window) < xIn(w.button(mainBarActions[separatorAfter].name), &w.window));

        auto *title = w.group->findChild<QLabel *>(QStringLiteral("ribbonGroupTitle"));
        QVERIFY(title && title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Barra Principal"));
        QVERIFY(title->mapTo(&w.window, QPoint(0, 0)).y() >= first->mapTo(&w.window, QPoint(0, first->height())).y());

        QSignalSpy triggered(w.actions.first(), &QAction::triggered);
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);
    }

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
            QTimer::singleShot(0, &menu, [&] {
                menuShown = menu.isVisible();
                menu.close();
            });
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY(!menu.isVisible());
            QVERIFY2(menuShown, qPrintable(button->objectName()));
            QCOMPARE(triggered.count(), 0);
        }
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
        auto *aboutButton = menu->findChild<QPushButton *>(QStringLiteral("ribbonAppMenuPage1"));
        QVERIFY(aboutButton);
        QCOMPARE(aboutButton->text(), QStringLiteral("Sobre"));
        QVERIFY(menu->findChild<QPushButton *>(QStringLiteral("usersPagePageButton")));
        QTest::mouseClick(aboutButton, Qt::LeftButton);
        QVERIFY(aboutPage->isVisible());
        QVERIFY(!usersPage->isVisible());

        w.window.resize(1000, 700);
        QTRY_COMPARE(menu->geometry(), w.window.rect());

        auto *back = menu->findChild<QToolButton *>(QStringLiteral("ribbonAppMenuBack"));
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(!menu->isOpen());
        QVERIFY(!menu->isVisible());
        QCOMPARE(closed.count(), 1);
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
        QVERIFY2(narrowest < fullWidth - 200, qPrintable(QStringLiteral("%1 %2").arg(narrowest).arg(fullWidth)));
        const int height = w.ribbon->height();

        QList<int> widths;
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
            QVERIFY2(state.mid(0, givingWay) == QList<bool>(givingWay, true), qPrintable(at));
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
        settle(w.window, fullWidth + 100);
        const int narrowest = w.ribbon->minimumSizeHint().width();

        RestyleCounter restyles;
        for (QWidget *item : std::as_const(w.rightToLeft))
            item->installEventFilter(&restyles);

        settle(w.window, fullWidth + 60);
        for (QAction *action : std::as_const(w.actions)) {
            action->setChecked(true);
            action->setEnabled(false);
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        settle(w.window, fullWidth + 20);
        QCOMPARE(restyles.count, 0);
        QVERIFY(!w.givingWay().contains(true));
        QCOMPARE(w.ribbon->minimumSizeHint().width(), narrowest);

        // Another button is content: the narrowest width is measured again.
        auto *more = new QAction(QIcon::fromTheme(QStringLiteral("document-new")), QStringLiteral("Mais"), &w.window);
        w.right->addLargeButton(more);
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
        QTRY_COMPARE(w.search->width(), 200); // once the layout has run
        w.actions.last()->setVisible(true);
        QTRY_COMPARE(help->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(w.right->reduction(), 1);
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
        QCOMPARE(box->cursorPosition(), 0);
        // Keys the window does not claim still edit the text.
        edit.setEnabled(false);
        QTest::keyClick(box, Qt::Key_Delete);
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
