#pragma once

#include <QTableView>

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
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QByteArray dragMark() const;
    bool isOwnDrag(const QMimeData *data) const;
    // The row under pos that takes the drop, -1 when none.
    int acceptingRow(const QPoint &pos) const;
    void setDropRow(int row);

    std::function<bool(const QModelIndex &)> m_dropRule;
    int m_dropRow = -1;
};
