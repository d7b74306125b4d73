/*
 * A label that paints its text itself as one elided line, keeping the full text in the tooltip,
 * while its size hints stay bounded so that a long message cannot widen the window.
 */
#include "platform/ui/statusmessage.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

StatusMessage::StatusMessage(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignored lets the layout give the label less width than sizeHint asks for.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void StatusMessage::setMessage(const QString &text)
{
    setText(text);
    setToolTip(text);
    setAccessibleName(oneLine());
}

QString StatusMessage::oneLine() const
{
    return text().simplified(); // line breaks of an engine's message become spaces
}

QSize StatusMessage::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    // The width of the whole line, capped at 80 average characters: with a 7-pixel average, a
    // message of any length asks for at most 560 pixels plus margins.
    return {qMin(metrics.horizontalAdvance(oneLine()), metrics.averageCharWidth() * 80) + margins.left()
                + margins.right(),
            metrics.height() + margins.top() + margins.bottom()};
}

QSize StatusMessage::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    return {metrics.averageCharWidth() * 4 + margins.left() + margins.right(),
            metrics.height() + margins.top() + margins.bottom()};
}

void StatusMessage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    // Elided to the contents width, so the painted line never spills past the label.
    const QString shown = fontMetrics().elidedText(oneLine(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, palette(),
                          isEnabled(), shown, foregroundRole());
}
