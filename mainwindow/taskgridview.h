#pragma once

#include <QTableView>
#include <QTimer>

#include <functional>

// The task grid: an empty text when there is nothing to show, and the
// dragging of a task row onto another. A drag carries a mark of this grid, so
// that only its own rows are ever dropped on it; whether a row takes the drop
// is the owner's rule. While dragging, a line shows where the task would go.
class TaskGridView : public QTableView
{
    Q_OBJECT
public:
    explicit TaskGridView(QWidget *parent = nullptr);
    static QString emptyText() { return QStringLiteral("<Sem dados para exibir>"); }

    // Whether a drop over the given (valid) cell is accepted.
    void setDropRule(std::function<bool(const QModelIndex &)> rule) { m_dropRule = std::move(rule); }
    // The drag of this grid's rows, as started by pressing a row and moving the mouse.
    QMimeData *dragData() const;
    // The row a drop would go to now, -1 when none.
    int dropTargetRow() const { return m_dropRow; }

signals:
    // Released over `row` where the rule accepts it.
    void taskDropped(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QByteArray dragMark() const;
    bool isOwnDrag(const QMimeData *data) const;
    // The row under pos that takes the drop, -1 when none.
    int acceptingRow(const QPoint &pos) const;
    void setDropRow(int row);
    QPixmap dragPicture(int row) const;
    // -1 near the top edge, 1 near the bottom one, 0 elsewhere.
    int edgeDirection(const QPoint &pos) const;
    void scrollAtTheEdge();
    // Scrolls by whole rows and moves the drop line to the row now under pos; false when nothing moved.
    bool scrollRowsWhileDragging(int rows, const QPoint &pos);

    std::function<bool(const QModelIndex &)> m_dropRule;
    int m_dropRow = -1;
    bool m_dragging = false;
    int m_droppedOn = -1; // the row a drag of this grid was dropped on, told when the drag has ended
    QPoint m_dragPos;   // where the last drag move was, in the viewport
    QTimer m_edgeScroll;
    int m_edgeTicks = 0;
    int m_wheelAngle = 0;
};
