#include "platform/ui/ribbon.h"

#include "platform/ui/ribbonstyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

Ribbon::Ribbon(QWidget *parent)
    : QWidget(parent)
    , m_appButton(new QToolButton)
    , m_tabBar(new QTabBar)
    , m_panels(new QStackedWidget)
    , m_keyTips(new RibbonKeyTips(this))
{
    setObjectName(QStringLiteral("ribbon"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_appButton->setObjectName(QStringLiteral("ribbonAppButton"));
    m_appButton->setStyle(RibbonStyle::instance());
    m_appButton->setText(QStringLiteral("Arquivo"));
    m_appButton->setToolTip(QStringLiteral("Arquivo"));
    m_appButton->setFocusPolicy(Qt::NoFocus);
    m_appButton->setCursor(Qt::PointingHandCursor);

    m_tabBar->setObjectName(QStringLiteral("ribbonTabBar"));
    m_tabBar->setStyle(RibbonStyle::instance());
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    m_panels->setObjectName(QStringLiteral("ribbonPanels"));

    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(6);
    tabRow->addWidget(m_appButton);
    tabRow->addWidget(m_tabBar, 0, Qt::AlignBottom);
    tabRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(tabRow);
    // The line between the tab strip and the panels is painted in this gap,
    // open under the current tab (see paintEvent).
    layout->addSpacing(1);
    layout->addWidget(m_panels);
    // And the line under the panels in this one.
    layout->addSpacing(1);

    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        m_panels->setCurrentIndex(index);
        update();
    });
    connect(m_appButton, &QToolButton::clicked, this, [this] { appMenu()->open(); });
}

Ribbon::~Ribbon()
{
    // Its event filter asks the ribbon about every event: gone before the ribbon is.
    delete m_keyTips;
    // Once opened, the menu lives in the window rather than in the ribbon.
    if (m_appMenu && m_appMenu->parent() != this)
        delete m_appMenu;
}

RibbonTab *Ribbon::addTab(const QString &title)
{
    auto *tab = new RibbonTab(title);
    m_panels->addWidget(tab);
    m_tabBar->addTab(title);
    connect(tab, &RibbonTab::contentChanged, this, &Ribbon::scheduleFit);
    scheduleFit();
    return tab;
}

int Ribbon::tabCount() const
{
    return m_panels->count();
}

RibbonTab *Ribbon::tab(int index) const
{
    return qobject_cast<RibbonTab *>(m_panels->widget(index));
}

int Ribbon::currentTab() const
{
    return m_tabBar->currentIndex();
}

void Ribbon::setCurrentTab(int index)
{
    m_tabBar->setCurrentIndex(index);
}

RibbonAppMenu *Ribbon::appMenu()
{
    if (!m_appMenu)
        m_appMenu = new RibbonAppMenu(this);
    return m_appMenu;
}

QSize Ribbon::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    const QLayout *tabRow = layout()->itemAt(0)->layout();
    size.setWidth(std::max(tabRow->minimumSize().width(), m_narrowestPanels));
    return size;
}

bool Ribbon::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Polished just before the window first lays itself out: the minimum width must be
    // known by then, or the window would open as wide as the groups in full.
    if (event->type() == QEvent::Polish)
        fitTabs();
    return handled;
}

void Ribbon::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTabs();
}

void Ribbon::scheduleFit()
{
    if (m_fitScheduled)
        return;
    m_fitScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_fitScheduled = false;
        fitTabs();
    });
}

void Ribbon::fitTabs()
{
    int narrowest = 0;
    for (int i = 0; i < tabCount(); ++i)
        narrowest = std::max(narrowest, tab(i)->fitTo(width()));
    if (narrowest != m_narrowestPanels) {
        m_narrowestPanels = narrowest;
        updateGeometry();
    }
}

void Ribbon::paintEvent(QPaintEvent *)
{
    // The panels and the lines above and below them are painted here, behind the
    // tab strip and the groups, which paint nothing of their own.
    QPainter painter(this);
    painter.fillRect(rect(), ribbonColors::tabRow);
    const QRect panels(0, m_panels->y(), width(), m_panels->height());
    painter.fillRect(panels, ribbonColors::panel);
    painter.fillRect(QRect(0, panels.bottom() + 1, width(), 1), ribbonColors::border);
    const int lineY = panels.top() - 1;
    painter.fillRect(QRect(0, lineY, width(), 1), ribbonColors::border);
    const int current = m_tabBar->currentIndex();
    if (current >= 0) {
        QRect tabRect = m_tabBar->tabRect(current);
        tabRect.moveTopLeft(m_tabBar->mapTo(this, tabRect.topLeft()));
        // Leave the tab's own side borders in place and open the line between them.
        painter.fillRect(QRect(tabRect.left() + 2, lineY, tabRect.width() - 4, 1), ribbonColors::panel);
    }
}
