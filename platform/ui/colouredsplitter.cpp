/*
 * Gives QSplitter handles that fill their contents rectangle with one flat colour, fixed at
 * construction. QSplitter calls createHandle for each new handle, and it builds a ColouredHandle
 * that carries the splitter's colour.
 */
#include "platform/ui/colouredsplitter.h"

#include <QPainter>
#include <QSplitterHandle>

namespace {

class ColouredHandle : public QSplitterHandle {
public:
    ColouredHandle(Qt::Orientation orientation, QSplitter *splitter, const QColor &colour)
        : QSplitterHandle(orientation, splitter)
        , m_colour(colour)
    {
    }

protected:
    // Only the fill is painted; the base handle's own drawing never runs.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(contentsRect(), m_colour); }

private:
    QColor m_colour;
};

} // namespace

ColouredSplitter::ColouredSplitter(Qt::Orientation orientation, const QColor &handleColour, QWidget *parent)
    : QSplitter(orientation, parent)
    , m_handleColour(handleColour)
{
}

QSplitterHandle *ColouredSplitter::createHandle()
{
    return new ColouredHandle(orientation(), this, m_handleColour);
}
