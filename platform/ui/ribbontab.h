#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class RibbonGroup;

// The content of one ribbon tab: its groups from left to right.
class RibbonTab : public QWidget {
    Q_OBJECT
public:
    explicit RibbonTab(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    RibbonGroup *addGroup(const QString &title);
    QList<RibbonGroup *> groups() const { return m_groups; }

    // Lets items give way, group by group from the right and item by item from each
    // group's right end, as few as make the tab fit into width (all of them when even
    // that is not enough). Returns the narrowest width the tab can take.
    int fitTo(int width);

signals:
    // A group's content changed: the tab may have to fit again.
    void contentChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    // Spreads a count of items that give way over the groups, the rightmost group first.
    void reduce(int count);
    // The tab's minimum width as its items are now.
    int minimumWidthNow();

    QString m_title;
    QHBoxLayout *m_layout;
    QList<RibbonGroup *> m_groups;
    int m_narrowest = -1; // fitTo's answer while the content and style stay as they are; -1: to be measured
};
