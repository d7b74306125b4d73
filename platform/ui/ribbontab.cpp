#include "platform/ui/ribbontab.h"

#include "platform/ui/ribbongroup.h"

#include <QFrame>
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
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("ribbonGroupSeparator"));
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedWidth(1);

    // Keep the stretch last so groups pack to the left.
    const int at = m_layout->count() - 1;
    m_layout->insertWidget(at, group);
    m_layout->insertWidget(at + 1, line);
    m_layout->insertSpacing(at + 2, 2);
    m_groups.append(group);
    connect(group, &RibbonGroup::contentChanged, this, &RibbonTab::contentChanged);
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

int RibbonTab::fitTo(int width)
{
    int reducible = 0;
    for (RibbonGroup *group : std::as_const(m_groups))
        reducible += group->reducibleCount();
    reduce(reducible);
    const int narrowest = minimumWidthNow();
    // Give way one item more at a time, so that no more of them do than needed.
    for (int count = 0; count < reducible; ++count) {
        reduce(count);
        if (minimumWidthNow() <= width)
            return narrowest;
    }
    reduce(reducible);
    return narrowest;
}
