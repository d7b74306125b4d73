#include "mainwindow/taskgridview.h"

#include "mainwindow/taskdelegates.h"
#include "platform/ui/appstyle.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <utility>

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
    // Scrolled here while dragging, at the edges and by the wheel: the view's
    // own scrolling during a drag starts only in the drag events overridden below.
    m_edgeScroll.setInterval(50);
    connect(&m_edgeScroll, &QTimer::timeout, this, &TaskGridView::scrollAtTheEdge);
}

void TaskGridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitTaskColumns(this);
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
    drag->setPixmap(dragPicture(current.row()));
    // Beside the cursor, not over the rows: the line where the task lands stays in sight.
    drag->setHotSpot(QPoint(-16, drag->pixmap().height() / 2));
    m_dragging = true;
    // The drag's own filter of application events swallows the wheel; one
    // installed after it, once its loop runs, sees the wheel first.
    QTimer::singleShot(0, this, [this] {
        if (m_dragging)
            qApp->installEventFilter(this);
    });
    m_droppedOn = -1;
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    m_dragging = false;
    qApp->removeEventFilter(this);
    m_edgeScroll.stop();
    setDropRow(-1);
    // Told only now that the drag picture is gone, so that it stays over no list while the move runs.
    if (m_droppedOn >= 0)
        emit taskDropped(std::exchange(m_droppedOn, -1));
}

bool TaskGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_dragging && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint pos = viewport()->mapFromGlobal(wheel->globalPosition().toPoint());
        if (viewport()->rect().contains(pos)) {
            m_wheelAngle += wheel->angleDelta().y();
            const int notches = m_wheelAngle / 120;
            m_wheelAngle -= notches * 120;
            scrollRowsWhileDragging(-notches * QApplication::wheelScrollLines(), pos);
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

int TaskGridView::edgeDirection(const QPoint &pos) const
{
    const int band = qMax(autoScrollMargin(), verticalHeader()->defaultSectionSize());
    if (pos.y() < band)
        return -1;
    if (pos.y() >= viewport()->height() - band)
        return 1;
    return 0;
}

void TaskGridView::scrollAtTheEdge()
{
    const int direction = edgeDirection(m_dragPos);
    // Faster the longer it is held: a long list is crossed in seconds, a few rows precisely.
    ++m_edgeTicks;
    const int rows = qMin(1 + m_edgeTicks / 10 + (m_edgeTicks / 40) * 10, 500);
    if (direction == 0 || !scrollRowsWhileDragging(direction * rows, m_dragPos))
        m_edgeScroll.stop();
}

bool TaskGridView::scrollRowsWhileDragging(int rows, const QPoint &pos)
{
    QScrollBar *bar = verticalScrollBar();
    const int before = bar->value();
    // Per row or per pixel, the bar's unit: whole rows either way.
    const int unit = verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : verticalHeader()->defaultSectionSize();
    bar->setValue(before + rows * unit);
    if (bar->value() == before)
        return false;
    setDropRow(acceptingRow(pos));
    return true;
}

QPixmap TaskGridView::dragPicture(int row) const
{
    // The row's visible cells, at most a third of the grid wide, half transparent.
    const int width = qMin(viewport()->width(), qMax(240, viewport()->width() / 3));
    const QRect area(0, rowViewportPosition(row), width, rowHeight(row));
    const QPixmap cells = viewport()->grab(area);
    QPixmap picture(cells.size());
    picture.setDevicePixelRatio(cells.devicePixelRatio());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setOpacity(0.6);
    painter.drawPixmap(0, 0, cells);
    painter.setOpacity(1);
    painter.setPen(accentColor());
    painter.drawRect(QRect(QPoint(0, 0), cells.deviceIndependentSize().toSize()).adjusted(0, 0, -1, -1));
    return picture;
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
    // Held near the top or the bottom, the grid scrolls to the rows out of sight.
    m_dragPos = event->position().toPoint();
    if (edgeDirection(m_dragPos) == 0) {
        m_edgeScroll.stop();
    } else if (!m_edgeScroll.isActive()) {
        m_edgeTicks = 0;
        m_edgeScroll.start();
    }
}

void TaskGridView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropRow(-1);
    m_edgeScroll.stop();
    event->accept();
}

void TaskGridView::dropEvent(QDropEvent *event)
{
    const int row = isOwnDrag(event->mimeData()) ? acceptingRow(event->position().toPoint()) : -1;
    setDropRow(-1);
    m_edgeScroll.stop();
    if (row < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (m_dragging)
        m_droppedOn = row;
    else
        emit taskDropped(row);
}
