#include "mainwindow/taskdelegates.h"

#include "mainwindow/taskmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <iterator>

namespace {

int textMargin()
{
    return QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
}

} // namespace

bool TaskCellDelegate::isElided(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    QFont font = option.font;
    const QVariant f = index.data(Qt::FontRole);
    if (f.isValid())
        font = f.value<QFont>();
    // A mark before the text takes its room.
    const int mark = index.data(Qt::DecorationRole).isValid() ? option.decorationSize.width() + 2 * textMargin() : 0;
    return QFontMetrics(font).horizontalAdvance(text) > option.rect.width() - 2 * textMargin() - mark;
}

void TaskCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.state &= ~QStyle::State_HasFocus;
    // On a pale highlight (the row selected while the grid has no focus) an
    // overdue or due-today text keeps its colour; on a dark one it takes the
    // highlight's own, which reads there.
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.isValid() && index.data(TaskModel::DueRole).toInt() != 0) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            if (opt.palette.color(group, QPalette::Highlight).lightness() > 170)
                opt.palette.setColor(group, QPalette::HighlightedText, foreground.value<QColor>());
        }
    }
    opt.textElideMode = Qt::ElideRight;

    const int column = index.column();
    if (column == TaskModel::dbcPriority || column == TaskModel::dbcFlagStatus) {
        const QIcon icon = opt.icon;
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        if (!icon.isNull()) {
            const QRect r(opt.rect.center().x() - 8, opt.rect.center().y() - 8, 16, 16);
            icon.paint(painter, r);
        }
    } else if (column == TaskModel::dbcCompleted) {
        opt.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QStyleOptionProgressBar bar;
        bar.rect = opt.rect.adjusted(3, 3, -3, -3);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = std::clamp(index.data(TaskModel::ProgressRole).toInt(), 0, 100);
        bar.text = index.data(Qt::DisplayRole).toString();
        bar.textVisible = true;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.palette = opt.palette;
        bar.fontMetrics = opt.fontMetrics;
        if (index.data(TaskModel::StatusRole).toInt() == 3)
            bar.palette.setColor(QPalette::Text, TaskModel::stBaixadoColor());
        painter->save();
        painter->setFont(opt.font);
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter, opt.widget);
        painter->restore();
    } else {
        // A date column narrowed for the subject's sake shows the day without
        // the time, whole (the hint still gives both).
        const bool date = column == TaskModel::dbcDateCreated || column == TaskModel::dbcDateStart
                          || column == TaskModel::dbcDateDue || column == TaskModel::dbcDateCompleted;
        if (date && isElided(option, index))
            opt.text = opt.text.section(QLatin1Char(' '), 0, 0);
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }
    // Horizontal grid lines only.
    painter->save();
    painter->setPen(QColor(225, 225, 225));
    painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    painter->restore();
}

bool TaskCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip) {
        // What a mark means, or the whole of a text cut short.
        const QString hint = index.data(Qt::ToolTipRole).toString();
        if (!hint.isEmpty())
            QToolTip::showText(event->globalPos(), hint, view);
        else if (isElided(option, index))
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view);
        else
            QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

namespace {
const int kDateColumns[] = {TaskModel::dbcDateCreated, TaskModel::dbcDateStart, TaskModel::dbcCompleted,
                            TaskModel::dbcDateDue, TaskModel::dbcDateCompleted};
} // namespace

void fitTaskColumns(QTableView *view)
{
    // The dates take 150 pixels each where there is room; on a narrow window
    // they give way first, down to what a date and time need, so that the
    // subject, the column a person reads, keeps a readable width.
    QHeaderView *header = view->horizontalHeader();
    const int fixed = header->sectionSize(TaskModel::dbcPriority) + header->sectionSize(TaskModel::dbcFlagStatus);
    const int available = view->viewport()->width() - fixed;
    // Narrowed, a date column shows the day alone (the time goes first).
    const int dateMinimum = view->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 4 * textMargin() + 8;
    const int subjectWanted = qMax(260, available * 2 / 5);
    const int count = int(std::size(kDateColumns));
    const int date = qBound(dateMinimum, (available - subjectWanted) / count, 150);
    // The due date may be bold with a mark before it: its day still shows whole.
    QFont bold = view->font();
    bold.setBold(true);
    const int dueMinimum = QFontMetrics(bold).horizontalAdvance(QStringLiteral("00/00/0000")) + 16 +
                           6 * textMargin() + 8;
    for (int c : kDateColumns)
        header->resizeSection(c, c == TaskModel::dbcDateDue ? qMax(date, dueMinimum) : date);
}

void configureTaskGrid(QTableView *view)
{
    view->setItemDelegate(new TaskCellDelegate(view));
    view->setSortingEnabled(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->setAlternatingRowColors(false);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(24);
    view->setDragEnabled(true);

    QHeaderView *header = view->horizontalHeader();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(35);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c : {TaskModel::dbcPriority, TaskModel::dbcFlagStatus}) {
        header->setSectionResizeMode(c, QHeaderView::Fixed);
        header->resizeSection(c, 35);
    }
    for (int c : kDateColumns)
        header->setSectionResizeMode(c, QHeaderView::Fixed);
    header->setSectionResizeMode(TaskModel::dbcSubject, QHeaderView::Stretch);
    fitTaskColumns(view);
    view->setColumnHidden(TaskModel::dbcID, true);
    view->setColumnHidden(TaskModel::dbcOrdem, true);
}
