/*
 * Draws the two due-date marks and supplies their colours, icons and labels: a filled triangle
 * with a white exclamation mark for overdue, and an outlined clock face for due today. The paint
 * functions take any rectangle and centre a square on its shorter side, so a delegate can call
 * them directly. iconOf renders a paint function at 16 and 32 pixels, and each icon is built once
 * and cached in a function-local static.
 */
#include "mainwindow/duemarks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace duemarks {

QColor overdueColor()
{
    return QColor(0xB0, 0x1E, 0x1E); // 6.6:1 on white
}

QColor todayColor()
{
    return QColor(0x8A, 0x4B, 0x00); // 6.2:1 on white
}

void paintOverdue(QPainter *painter, const QRect &box, const QColor &colour)
{
    const int side = qMin(box.width(), box.height());
    // The square is centred in the box, offset by half a pixel and shrunk by one so that
    // antialiased edges fall on pixel boundaries. For the 16-pixel icon the box is (1,1,14,14)
    // with integer centre x 7, which gives r from 0.5 to 13.5.
    const QRectF r(box.center().x() - side / 2.0 + 0.5, box.center().y() - side / 2.0 + 0.5, side - 1, side - 1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(r.center().x(), r.top());
    triangle.lineTo(r.right(), r.bottom());
    triangle.lineTo(r.left(), r.bottom());
    triangle.closeSubpath();
    painter->fillPath(triangle, colour);
    // The exclamation mark, in white.
    const qreal x = r.center().x();
    // The stroke is one eighth of the side but never under 1.5: for side 14 that is 1.75.
    QPen pen(Qt::white, qMax(1.5, side / 8.0), Qt::SolidLine, Qt::RoundCap);
    painter->setPen(pen);
    // The bar runs from 38% to 66% of the side below the top, and the dot sits at 82%, inside the
    // triangle's lower part.
    painter->drawLine(QPointF(x, r.top() + side * 0.38), QPointF(x, r.top() + side * 0.66));
    painter->drawPoint(QPointF(x, r.top() + side * 0.82));
    painter->restore();
}

void paintToday(QPainter *painter, const QRect &box, const QColor &colour)
{
    const int side = qMin(box.width(), box.height());
    // The circle is inset by a full pixel on each side, because half of the outline stroke lies
    // outside the ellipse's path.
    const QRectF r(box.center().x() - side / 2.0 + 1, box.center().y() - side / 2.0 + 1, side - 2, side - 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, qMax(1.5, side / 9.0)));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(r);
    // The hands at three o'clock.
    const QPointF c = r.center();
    painter->setPen(QPen(colour, qMax(1.5, side / 9.0), Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(c, QPointF(c.x(), r.top() + r.height() * 0.22));
    painter->drawLine(c, QPointF(r.left() + r.width() * 0.75, c.y()));
    painter->restore();
}

namespace {

QIcon iconOf(void (*paint)(QPainter *, const QRect &, const QColor &), const QColor &colour)
{
    QIcon icon;
    // Two sizes let the icon pick the closer one for the size a view asks for.
    for (int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // A one-pixel margin keeps the marks off the pixmap's edge.
        paint(&painter, QRect(0, 0, side, side).adjusted(1, 1, -1, -1), colour);
        painter.end();
        // The same in a selected row: the colour is the mark's meaning.
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(pixmap, QIcon::Selected);
    }
    return icon;
}

} // namespace

QIcon overdueIcon()
{
    // The function-local static is initialised once, on first use, and later calls return copies
    // of it.
    static const QIcon icon = iconOf(paintOverdue, overdueColor());
    return icon;
}

QIcon todayIcon()
{
    static const QIcon icon = iconOf(paintToday, todayColor());
    return icon;
}

QString overdueText()
{
    return QStringLiteral("Atrasada");
}

QString todayText()
{
    return QStringLiteral("Vence hoje");
}

} // namespace duemarks
