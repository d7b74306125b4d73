#pragma once

#include <QColor>
#include <QIcon>
#include <QRect>
#include <QString>

class QPainter;

// How overdue tasks and tasks due today look, wherever they are shown: a
// colour that reads on the window's white and on the reading pane's tint,
// and, for whoever cannot tell the colours apart, a mark of its own shape
// (a warning triangle for overdue, a clock for due today) and bold text.
namespace duemarks {

QColor overdueColor();
QColor todayColor();

// The marks, centred in `box` (a square of at least 12 pixels reads best).
void paintOverdue(QPainter *painter, const QRect &box, const QColor &colour);
void paintToday(QPainter *painter, const QRect &box, const QColor &colour);

// The marks as icons, in their colours.
QIcon overdueIcon();
QIcon todayIcon();

// What the marks say, for tooltips and screen readers.
QString overdueText();
QString todayText();

} // namespace duemarks
