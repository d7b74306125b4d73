/*
 * A line edit with a trailing search action whose icon comes from the icon theme, or is painted
 * when the theme has none. Each key press is first offered to the owner through keyPressed, with a
 * handled flag passed by reference. A key reaches QLineEdit's editing only when the owner leaves
 * that flag false. sizeHint uses the preferred width instead of QLineEdit's whenever one above 0
 * was set.
 */
#include "platform/ui/searchbox.h"

#include "platform/ui/themeicons.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Drawn when no icon theme provides a magnifier, so the button never goes blank.
QIcon drawnMagnifier()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(35, 38, 41), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QRectF(5, 5, 16, 16));
    painter.drawLine(QPointF(19, 19), QPointF(27, 27));
    painter.end();
    return QIcon(pixmap);
}

QIcon magnifierIcon()
{
    // Names are tried in order and the first one the theme resolves is used; the painted icon is
    // the last resort.
    for (const char *name : {"edit-find", "system-search"}) {
        const QIcon icon = themeIcon(QLatin1String(name));
        if (!icon.isNull())
            return icon;
    }
    return drawnMagnifier();
}

} // namespace

SearchBox::SearchBox(QWidget *parent)
    : QLineEdit(parent)
    , m_searchAction(new QAction(magnifierIcon(), QStringLiteral("Pesquisar"), this))
{
    // The object name is still empty here, so the action stays plain "Button" until the box is
    // named; the connection below then keeps it "<name>Button".
    m_searchAction->setObjectName(QStringLiteral("Button"));
    addAction(m_searchAction, QLineEdit::TrailingPosition);
    connect(m_searchAction, &QAction::triggered, this, &SearchBox::buttonClicked);
    connect(this, &QObject::objectNameChanged, m_searchAction,
            [this](const QString &name) { m_searchAction->setObjectName(name + QStringLiteral("Button")); });
}

void SearchBox::setPreferredWidth(int width)
{
    m_preferredWidth = width;
    updateGeometry();
}

QSize SearchBox::sizeHint() const
{
    QSize size = QLineEdit::sizeHint();
    if (m_preferredWidth > 0)
        size.setWidth(m_preferredWidth);
    return size;
}

void SearchBox::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    // The slot must have run by the time emit returns, since handled is read right after; a
    // handled key is accepted and never reaches QLineEdit.
    emit keyPressed(event, handled);
    if (handled) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
