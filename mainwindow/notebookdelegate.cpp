/*
 * Paints each notebook row by hand: background, icon by image index, name, a filled count badge at
 * the right and, left of it, an outlined overdue badge with a warning mark. The badge geometry
 * comes from static functions, so the same rectangles serve both the painting and any caller
 * measuring a cell. paint computes both badges first and ends the name before the leftmost one.
 * sizeHint asks for the icon's width only.
 */
#include "mainwindow/notebookdelegate.h"

#include "mainwindow/duemarks.h"
#include "mainwindow/notebookmodel.h"
#include "platform/ui/ribbonimages.h"

#include <QApplication>
#include <QPainter>

namespace {

// The same bold font measures the badge text in the geometry functions and draws it in paint, so
// the text fits its badge.
QFont badgeFont(const QFont &cellFont)
{
    QFont f = cellFont;
    f.setBold(true);
    return f;
}

bool hasBadge(const QVariant &count)
{
    // An invalid, null, zero or negative count gives no badge and leaves the name unbolded.
    return count.isValid() && !count.isNull() && count.toLongLong() > 0;
}

} // namespace

QRect NotebookDelegate::badgeRect(const QRect &cell, const QFont &cellFont, const QVariant &count)
{
    if (!hasBadge(count))
        return {};
    const qint64 n = count.toLongLong();
    const QFontMetrics metrics(badgeFont(cellFont));
    const QString text = QString::number(n);
    const int height = metrics.height() + 4;
    // A single digit gets a circle, as wide as tall; more digits get a pill of their width plus
    // 12. At a height of 20, a count of 7 gives 20 by 20.
    const int width = (n >= 1 && n <= 9) ? height : metrics.horizontalAdvance(text) + 12;
    // cell.right() + 1 is the edge just past the cell.
    const int right = cell.right() + 1 - 2; // right edge 2 pixels left of the cell's
    const int top = cell.top() + (cell.height() - height) / 2;
    return QRect(right - width, top, width, height);
}

QRect NotebookDelegate::overdueBadgeRect(const QRect &cell, const QFont &cellFont, const QRect &countBadge,
                                        qint64 overdue)
{
    if (overdue <= 0)
        return {};
    const QFontMetrics metrics(badgeFont(cellFont));
    const int height = metrics.height() + 4;
    // The width adds the mark (height − 6), a 3-pixel gap, the digits and 5 pixels of margin on
    // each side: at a height of 20 with 12 pixels of digits, 14 + 3 + 12 + 10 = 39.
    const int width = (height - 6) + 3 + metrics.horizontalAdvance(QString::number(overdue)) + 10;
    // Kept 3 pixels left of the count badge, or 2 pixels from the cell's edge when there is none.
    const int right = countBadge.isNull() ? cell.right() + 1 - 2 : countBadge.left() - 3;
    return QRect(right - width, cell.top() + (cell.height() - height) / 2, width, height);
}

void NotebookDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect cell = option.rect;
    const bool focused = option.state & QStyle::State_Selected;
    const QPalette &pal = option.palette;
    // A selected row takes a much lightened highlight, so that the dark name still reads on it.
    painter->fillRect(cell, focused ? pal.color(QPalette::Highlight).lighter(185) : pal.color(QPalette::Base));

    const int imageIndex = index.data(NotebookModel::ImageIndexRole).toInt();
    const QRect iconRect(cell.left() + 3, cell.top() + (cell.height() - 16) / 2, 16, 16);
    // An image index outside the list draws no icon.
    if (imageIndex >= 0 && imageIndex < images::notebookCount())
        images::notebook(imageIndex).paint(painter, iconRect);

    const QVariant count = index.data(NotebookModel::QtdRole);
    QFont nameFont = option.font;
    nameFont.setBold(hasBadge(count));
    painter->setFont(nameFont);
    painter->setPen(pal.color(QPalette::Text));
    const QRect badge = badgeRect(cell, option.font, count);
    const qint64 overdue = index.data(NotebookModel::OverdueRole).toLongLong();
    const QRect overdueBadge = overdueBadgeRect(cell, option.font, badge, overdue);
    // The name ends before the badges and is cut with an ellipsis when longer.
    QRect nameRect(cell.left() + 23, cell.top(), cell.width() - 23, cell.height());
    // The overdue badge, when present, is the leftmost, so the name stops at it.
    if (!overdueBadge.isNull())
        nameRect.setRight(overdueBadge.left() - 4);
    else if (!badge.isNull())
        nameRect.setRight(badge.left() - 4);
    const QString name = QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                            nameRect.width());
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);

    if (!badge.isNull()) {
        const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(highlight);
        painter->setBrush(highlight);
        const qint64 n = count.toLongLong();
        // Up to 9 the badge is the square from badgeRect, drawn as a circle.
        if (n <= 9)
            painter->drawEllipse(badge);
        else
            painter->drawRoundedRect(badge, 6, 6); // corners of 12 by 12 pixels
        painter->setFont(badgeFont(option.font));
        painter->setPen(Qt::white);
        painter->setBrush(Qt::NoBrush);
        painter->drawText(badge, Qt::AlignCenter, QString::number(n));
    }
    if (!overdueBadge.isNull()) {
        const QColor red = duemarks::overdueColor();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(red, 1.5));
        painter->setBrush(pal.color(QPalette::Base));
        // Inset by half the 1.5-pixel pen, so the whole stroke lies inside the badge.
        painter->drawRoundedRect(QRectF(overdueBadge).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
        // The mark is a square 3 pixels inside the badge's top and bottom, placed 5 pixels from
        // its left; the number takes the rest.
        const int side = overdueBadge.height() - 6;
        duemarks::paintOverdue(painter, QRect(overdueBadge.left() + 5, overdueBadge.top() + 3, side, side), red);
        painter->setFont(badgeFont(option.font));
        painter->setPen(red);
        painter->drawText(overdueBadge.adjusted(5 + side + 3, 0, -5, 0), Qt::AlignCenter, QString::number(overdue));
    }
    painter->restore();
}

QSize NotebookDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Only the icon's width: the list stretches every row to the width of its viewport, and
    // a wider hint would make the list scroll sideways once the vertical scroll bar takes its room.
    return QSize(23, std::max(24, QFontMetrics(option.font).height() + 10));
}
