/*
 * Builds an overlay that covers a whole window. On the left is a coloured column with a back
 * button, page buttons and command buttons; on the right are a title and a stack of pages. Each
 * page has one index, which is shared by its position in the stacked widget, its button's id in
 * m_pageGroup and its entry in m_titles, so setCurrentPage can check the button, set the title and
 * switch the page from that single number. open() moves the widget onto the anchor's top-level
 * window, sizes it to that window and filters the window's resizes so it stays covering it.
 * close() hides it and gives the focus back to the widget that held it before opening.
 */
#include "platform/ui/ribbonappmenu.h"

#include "platform/ui/appstyle.h"
#include "platform/ui/themeicons.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The column is dark blue, so the dark Breeze arrow is repainted white.
QIcon whiteBackArrow()
{
    // When the theme has no such icon, an empty icon is returned and the constructor shows a text
    // arrow in its place.
    const QIcon themed = themeIcon(QStringLiteral("go-previous"));
    if (themed.isNull())
        return QIcon();
    QPixmap pixmap = themed.pixmap(QSize(24, 24));
    QPainter painter(&pixmap);
    // SourceIn keeps the arrow's alpha and replaces only its colour, so the transparent background
    // stays transparent and the drawn shape turns white.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), Qt::white);
    painter.end();
    return QIcon(pixmap);
}

QString appMenuStyleSheet()
{
    // The accent colour fills the column (%1) and the light selection colour is the text of
    // disabled commands (%2). Both are read once, when the constructor sets the style sheet.
    const QString accent = accentColor().name();
    const QString light = lightSelectionColor().name();
    return QStringLiteral(R"(
RibbonAppMenu { background: white; }
#ribbonAppMenuColumn { background: %1; border: none; }
#ribbonAppMenuColumn QPushButton, #ribbonAppMenuBack {
    color: white; background: transparent; border: none; text-align: left;
    padding: 8px 10px 8px 26px; font-size: 11pt; }
#ribbonAppMenuBack { padding: 6px; margin: 10px 0 14px 14px; border: 2px solid white; border-radius: 17px; }
#ribbonAppMenuColumn QPushButton:hover, #ribbonAppMenuBack:hover { background: #1a87d6; }
#ribbonAppMenuColumn QPushButton:checked, #ribbonAppMenuColumn QPushButton:pressed { background: #005a9e; }
#ribbonAppMenuColumn QPushButton:disabled { color: %2; }
#ribbonAppMenuLine { background: #4d9bd6; border: none; margin: 8px 18px; }
#ribbonAppMenuTitle { color: #333333; font-size: 22pt; font-weight: 300; padding-bottom: 12px; }
)")
        .arg(accent, light);
}

} // namespace

RibbonAppMenu::RibbonAppMenu(QWidget *anchor)
    : QWidget(anchor)
    , m_anchor(anchor)
    , m_back(new QToolButton)
    , m_pageButtons(new QVBoxLayout)
    , m_commandButtons(new QVBoxLayout)
    , m_pageGroup(new QButtonGroup(this))
    , m_title(new QLabel)
    , m_pages(new QStackedWidget)
{
    setObjectName(QStringLiteral("ribbonAppMenu"));
    // Without this attribute the "RibbonAppMenu { background: white; }" rule would not paint the
    // widget's own background.
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setStyleSheet(appMenuStyleSheet());
    // Starts hidden, so isOpen(), which reads isHidden(), is false until open() is called.
    hide();

    auto *column = new QFrame;
    m_column = column;
    column->setObjectName(QStringLiteral("ribbonAppMenuColumn"));
    // Only a starting width: addCommand widens the column whenever a caption needs more room, and
    // never narrows it.
    column->setFixedWidth(170);

    m_back->setObjectName(QStringLiteral("ribbonAppMenuBack"));
    m_back->setToolTip(QStringLiteral("Voltar"));
    m_back->setAccessibleName(QStringLiteral("Voltar"));
    m_back->setIcon(whiteBackArrow());
    if (m_back->icon().isNull())
        m_back->setText(QStringLiteral("←"));
    m_back->setIconSize(QSize(20, 20));
    m_back->setCursor(Qt::PointingHandCursor);
    // Connected to this class's own close(), so closing through the back arrow also restores the
    // focus and emits closed().
    connect(m_back, &QToolButton::clicked, this, &RibbonAppMenu::close);

    m_pageButtons->setSpacing(0);
    m_commandButtons->setSpacing(0);
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("ribbonAppMenuLine"));
    line->setFixedHeight(1 + 16);

    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    // AlignLeft keeps the round back button at its own size instead of stretching it across the
    // column.
    columnLayout->addWidget(m_back, 0, Qt::AlignLeft);
    columnLayout->addLayout(m_pageButtons);
    columnLayout->addWidget(line);
    columnLayout->addLayout(m_commandButtons);
    // The stretch pushes the buttons to the top of the column.
    columnLayout->addStretch(1);

    m_title->setObjectName(QStringLiteral("ribbonAppMenuTitle"));
    m_pages->setObjectName(QStringLiteral("ribbonAppMenuPages"));
    auto *right = new QVBoxLayout;
    right->setContentsMargins(36, 20, 36, 24);
    right->setSpacing(0);
    right->addWidget(m_title);
    right->addWidget(m_pages, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(column);
    layout->addLayout(right, 1);

    // The id that idClicked passes is the stack index that addPage gave the button.
    connect(m_pageGroup, &QButtonGroup::idClicked, this, &RibbonAppMenu::setCurrentPage);
}

QPushButton *RibbonAppMenu::addPage(const QString &title, QWidget *page)
{
    // The stack index, the button id and the m_titles entry stay equal because all three are
    // appended together here.
    const int index = m_pages->addWidget(page);
    m_titles.append(title);

    auto *button = new QPushButton(title);
    // For example, a page named "users" gets the button "usersPageButton", and an unnamed third
    // page gets "ribbonAppMenuPage2".
    button->setObjectName(page->objectName().isEmpty() ? QStringLiteral("ribbonAppMenuPage%1").arg(index)
                                                       : page->objectName() + QStringLiteral("PageButton"));
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    m_pageGroup->addButton(button, index);
    m_pageButtons->addWidget(button);
    // The first page becomes current at once, so its button is checked and its title is set before
    // the menu first opens.
    if (index == 0)
        setCurrentPage(0);
    return button;
}

QPushButton *RibbonAppMenu::addCommand(QAction *action)
{
    auto *button = new QPushButton;
    button->setObjectName(action->objectName());
    button->setCursor(Qt::PointingHandCursor);
    // Copies the action's current state onto the button. It runs once now and again on each
    // change. Because the button is the connection context, the connections end when the button is
    // deleted.
    const auto follow = [button, action] {
        button->setText(action->text());
        button->setIcon(action->icon());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    follow();
    connect(action, &QAction::changed, button, follow);
    connect(action, &QAction::visibleChanged, button, follow);
    // Closing first lets commands such as "Sair" tear the window down safely.
    connect(button, &QPushButton::clicked, action, [this, action] {
        close();
        action->trigger();
    });
    m_commandButtons->addWidget(button);
    // A caption is never cut: the column widens for it.
    button->ensurePolished();
    const QMargins margins = m_column->contentsMargins();
    m_column->setFixedWidth(std::max(m_column->width(), button->sizeHint().width() + margins.left() + margins.right() + 24));
    return button;
}

int RibbonAppMenu::pageCount() const
{
    return m_pages->count();
}

int RibbonAppMenu::currentPage() const
{
    return m_pages->currentIndex();
}

QWidget *RibbonAppMenu::page(int index) const
{
    return m_pages->widget(index);
}

void RibbonAppMenu::setCurrentPage(int index)
{
    if (index < 0 || index >= m_pages->count())
        return;
    // The button is checked even when the page is already current, so the checked button matches
    // after open() resets to page 0.
    if (QAbstractButton *button = m_pageGroup->button(index))
        button->setChecked(true);
    m_title->setText(m_titles.value(index));
    // currentPageChanged is emitted only when the page really changes.
    if (m_pages->currentIndex() == index)
        return;
    m_pages->setCurrentIndex(index);
    emit currentPageChanged(index);
}

void RibbonAppMenu::attachToWindow()
{
    // The host is the anchor's window, or this widget's own window once the anchor is gone. If
    // that is the menu itself or null, the menu has no window to cover and nothing is done.
    QWidget *host = m_anchor ? m_anchor->window() : window();
    if (host == this || host == nullptr)
        return;
    // The filter moves with the host, so resizes of a former window no longer move the menu.
    if (m_host != host) {
        if (m_host)
            m_host->removeEventFilter(this);
        m_host = host;
        m_host->installEventFilter(this);
    }
    // Reparenting a widget hides it; open() calls show() afterwards.
    if (parentWidget() != host)
        setParent(host);
    setGeometry(host->rect());
}

void RibbonAppMenu::open()
{
    attachToWindow();
    setCurrentPage(0);
    const bool wasOpen = isOpen();
    if (!wasOpen)
        m_focusBeforeOpening = QApplication::focusWidget();
    show();
    raise();
    if (QAbstractButton *first = m_pageGroup->button(0))
        first->setFocus(Qt::OtherFocusReason);
    else
        m_back->setFocus(Qt::OtherFocusReason);
    if (!wasOpen)
        emit opened();
}

void RibbonAppMenu::close()
{
    if (!isOpen())
        return;
    hide();
    // Hiding would otherwise pass the focus to whichever widget comes next.
    if (m_focusBeforeOpening && m_focusBeforeOpening->isVisible())
        m_focusBeforeOpening->setFocus(Qt::OtherFocusReason);
    m_focusBeforeOpening = nullptr;
    emit closed();
}

bool RibbonAppMenu::isOpen() const
{
    return !isHidden();
}

bool RibbonAppMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the menu covering the host as the host is resized. Returning the base result lets the
    // resize still reach the host.
    if (watched == m_host && event->type() == QEvent::Resize)
        setGeometry(m_host->rect());
    return QWidget::eventFilter(watched, event);
}

void RibbonAppMenu::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Esc closes the menu; Esc with a modifier is passed on.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
