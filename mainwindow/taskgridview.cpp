#include "mainwindow/taskgridview.h"

#include "platform/ui/appstyle.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPainter>

namespace {

const QString kFormat = QStringLiteral("application/x-orbilane-task-rows");

} // namespace

TaskGridView::TaskGridView(QWidget *parent) : QTableView(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false); // drawn here, for whole rows
}

void TaskGridView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    if (model() && model()->rowCount() == 0) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(0, 12, 0, 0), Qt::AlignHCenter | Qt::AlignTop, emptyText());
    }
    if (m_dropRow >= 0) {
        // Dragged up, the task takes the target's place and the target follows
        // it; dragged down, it goes right after the target.
        const bool above = currentIndex().row() > m_dropRow;
        const int y = above ? rowViewportPosition(m_dropRow) : rowViewportPosition(m_dropRow) + rowHeight(m_dropRow) - 1;
        painter.setPen(QPen(accentColor(), 2));
        painter.drawLine(0, y, viewport()->width(), y);
    }
}

// The process and this grid: a drag from another window or program is not ours.
QByteArray TaskGridView::dragMark() const
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(quintptr(this));
}

QMimeData *TaskGridView::dragData() const
{
    auto *data = new QMimeData;
    data->setData(kFormat, dragMark());
    return data;
}

bool TaskGridView::isOwnDrag(const QMimeData *data) const
{
    return data && data->hasFormat(kFormat) && data->data(kFormat) == dragMark();
}

void TaskGridView::startDrag(Qt::DropActions)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData());
    // The dragged row under the cursor, as it looks in the grid.
    const QRect row(0, rowViewportPosition(current.row()), viewport()->width(), rowHeight(current.row()));
    const QPoint hotSpot = viewport()->mapFromGlobal(QCursor::pos()) - row.topLeft();
    QPixmap picture = viewport()->grab(row);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(qBound(0, hotSpot.x(), row.width() - 1), qBound(0, hotSpot.y(), row.height() - 1)));
    }
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    setDropRow(-1);
}

int TaskGridView::acceptingRow(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() && m_dropRule && m_dropRule(index) ? index.row() : -1;
}

void TaskGridView::setDropRow(int row)
{
    if (row == m_dropRow)
        return;
    m_dropRow = row;
    viewport()->update();
}

void TaskGridView::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering is accepted for our own rows so that the moves that follow
    // come here; each move then says whether a drop may happen there.
    if (!isOwnDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    setDropRow(acceptingRow(event->position().toPoint()));
    event->acceptProposedAction();
}

void TaskGridView::dragMoveEvent(QDragMoveEvent *event)
{
    const int row = isOwnDrag(event->mimeData()) ? acceptingRow(event->position().toPoint()) : -1;
    setDropRow(row);
    if (row >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
    // Near the top or the bottom the grid scrolls, to reach rows out of sight.
    const QRect inner = viewport()->rect().adjusted(0, autoScrollMargin(), 0, -autoScrollMargin());
    if (hasAutoScroll() && !inner.contains(event->position().toPoint()))
        startAutoScroll();
}

void TaskGridView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropRow(-1);
    stopAutoScroll();
    event->accept();
}

void TaskGridView::dropEvent(QDropEvent *event)
{
    const int row = isOwnDrag(event->mimeData()) ? acceptingRow(event->position().toPoint()) : -1;
    setDropRow(-1);
    stopAutoScroll();
    if (row < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit taskDropped(row);
}
