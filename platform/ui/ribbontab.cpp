#include "platform/ui/ribbontab.h"

#include "platform/ui/ribbongroup.h"
#include "platform/ui/ribbonstyle.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>

namespace {

// Drops what a layout and the layouts inside it computed, so that the sizes they
// report next follow the changes made to their items just before.
void invalidateNested(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *inner = layout->itemAt(i)->layout())
            invalidateNested(inner);
    }
    layout->invalidate();
}

} // namespace

RibbonTab::RibbonTab(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("ribbonTab"));
    m_layout->setContentsMargins(3, 3, 3, 2);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

RibbonGroup *RibbonTab::addGroup(const QString &title)
{
    auto *group = new RibbonGroup(title, this);

    // Keep the stretch last so groups pack to the left.
    const int at = m_layout->count() - 1;
    m_layout->insertWidget(at, group);
    m_layout->insertLayout(at + 1, ribbonSeparator(this, QStringLiteral("ribbonGroupSeparator"),
                                                   ribbonColors::groupSeparator, QMargins(0, 2, 0, 4)));
    m_layout->insertSpacing(at + 2, 2);
    m_groups.append(group);
    connect(group, &RibbonGroup::contentChanged, this, [this] {
        m_narrowest = -1;
        emit contentChanged();
    });
    m_narrowest = -1;
    emit contentChanged();
    return group;
}

void RibbonTab::reduce(int count)
{
    for (auto it = m_groups.crbegin(); it != m_groups.crend(); ++it) {
        const int here = std::min(count, (*it)->reducibleCount());
        (*it)->setReduction(here);
        count -= here;
    }
}

int RibbonTab::minimumWidthNow()
{
    for (RibbonGroup *group : std::as_const(m_groups)) {
        invalidateNested(group->layout());
        group->updateGeometry();
    }
    invalidateNested(m_layout);
    return m_layout->minimumSize().width();
}

void RibbonTab::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        m_narrowest = -1;
}

int RibbonTab::fitTo(int width)
{
    int reducible = 0;
    for (RibbonGroup *group : std::as_const(m_groups))
        reducible += group->reducibleCount();
    // The narrowest width needs every item restyled and measured: it is kept
    // until the content or the style changes.
    if (m_narrowest < 0) {
        reduce(reducible);
        m_narrowest = minimumWidthNow();
    }
    // Too narrow even with every item giving way (as before the window's first
    // layout, when the tab is still small): nothing else to try.
    if (width < m_narrowest) {
        reduce(reducible);
        return m_narrowest;
    }
    // As few items give way as make the tab fit. A tab with room shows them all
    // in full; otherwise the least count is found by halving, the width needed
    // shrinking as more items give way, each try restyling the items between.
    reduce(0);
    if (minimumWidthNow() <= width)
        return m_narrowest;
    int tooFew = 0, enough = reducible;
    while (enough - tooFew > 1) {
        const int count = (tooFew + enough) / 2;
        reduce(count);
        if (minimumWidthNow() <= width)
            enough = count;
        else
            tooFew = count;
    }
    reduce(enough);
    return m_narrowest;
}
