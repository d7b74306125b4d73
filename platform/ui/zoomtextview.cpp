/*
 * A text view without editing that zooms by painting its QTextDocument scaled rather than by
 * resizing fonts. The document is laid out at the viewport width divided by scale(), so wrapping
 * follows the zoomed width. Painting translates by the scroll offset and then scales, and
 * positionAt undoes both steps to hit-test the mouse. The scroll ranges come from the size the
 * layout has reported so far, times scale(). A QTextCursor holds the selection, which drags,
 * double clicks and Select All change and Copy puts on the clipboard.
 */
#include "platform/ui/zoomtextview.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <cmath>
#include <numeric>

namespace {
// One notch of a standard mouse wheel, in angleDelta units.
constexpr int wheelNotch = 120;
// Document units per scroll-bar step, multiplied by scale() in updateScrollBars.
constexpr int scrollStep = 20;
} // namespace

ZoomTextView::ZoomTextView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_document(new QTextDocument(this))
    , m_selection(m_document)
{
    setObjectName(QStringLiteral("zoomTextView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    m_document->setUndoRedoEnabled(false);
    // followLayout comes first, so any size change caused by relayout's setTextWidth already
    // reaches m_laidOut.
    followLayout();
    relayout();
}

void ZoomTextView::followLayout()
{
    QAbstractTextDocumentLayout *layout = m_document->documentLayout();
    // The size as laid out so far: a long document is laid out a part at a
    // time, the part in sight first, and asking for its whole size would
    // lay it all out at once before anything could be painted.
    m_laidOut = QSizeF();
    // These connections belong to this layout; a new document has a new layout, so setDocument
    // calls this again, and the old connections go with the deleted document.
    connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this, [this](const QSizeF &size) {
        m_laidOut = size;
        updateScrollBars();
    });
    connect(layout, &QAbstractTextDocumentLayout::update, viewport(), [this] { viewport()->update(); });
}

void ZoomTextView::setDocument(QTextDocument *document)
{
    if (document == m_document)
        return;
    // document must not be null. The view makes it a child and copies the current default font, so
    // the text keeps its size across the swap.
    document->setDefaultFont(m_document->defaultFont());
    document->setUndoRedoEnabled(false);
    document->setParent(this);
    // The width first: laying out at the default width and again at the
    // pane's would do the visible part twice.
    document->setTextWidth(viewport()->width() / scale());
    QTextDocument *previous = m_document;
    m_document = document;
    // The cursor moves to the new document before the old one is deleted, so it never refers to a
    // destroyed document.
    m_selection = QTextCursor(m_document);
    delete previous;
    followLayout();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    updateScrollBars();
}

void ZoomTextView::clear()
{
    m_document->clear();
    m_selection = QTextCursor(m_document);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void ZoomTextView::setZoomPercent(int percent)
{
    percent = qBound(minimumPercent, percent, maximumPercent);
    // Set even when the clamped value equals the current one, so zoomRatio stops answering 0/0
    // after any call.
    m_zoomSet = true;
    if (percent == m_percent)
        return;

    // Keep the same part of the document in sight.
    QScrollBar *vbar = verticalScrollBar();
    // Example: scrolled to 300 of 600 gives 0.5; if the new zoom makes the maximum 900, the view
    // moves to 450.
    const qreal fraction = vbar->maximum() > 0 ? qreal(vbar->value()) / vbar->maximum() : 0.0;
    m_percent = percent;
    relayout();
    vbar->setValue(qRound(fraction * vbar->maximum()));
    viewport()->update();
    emit zoomChanged(m_percent);
}

void ZoomTextView::zoomRatio(int &numerator, int &denominator) const
{
    if (!m_zoomSet) {
        numerator = 0;
        denominator = 0;
        return;
    }
    // Example: 250% gives a gcd of 50, so 5/2; 100% gives 1/1.
    const int divisor = std::gcd(m_percent, 100);
    numerator = m_percent / divisor;
    denominator = 100 / divisor;
}

QString ZoomTextView::selectedText() const
{
    return m_selection.selection().toPlainText();
}

void ZoomTextView::copy()
{
    if (!m_selection.hasSelection())
        return;
    const QTextDocumentFragment fragment = m_selection.selection();
    auto *mime = new QMimeData;
    mime->setText(fragment.toPlainText());
    // Both plain text and HTML are offered; the clipboard takes ownership of the QMimeData.
    mime->setHtml(fragment.toHtml());
    QGuiApplication::clipboard()->setMimeData(mime);
}

void ZoomTextView::selectAll()
{
    m_selection.select(QTextCursor::Document);
    viewport()->update();
}

QPointF ZoomTextView::scrollOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

int ZoomTextView::positionAt(const QPointF &viewportPoint) const
{
    // Example: point (100, 50), scrolled to (0, 200), at scale 2, gives document point (50, 125).
    // Callers treat a result below 0 as no hit.
    const QPointF documentPoint = (viewportPoint + scrollOffset()) / scale();
    return m_document->documentLayout()->hitTest(documentPoint, Qt::FuzzyHit);
}

void ZoomTextView::relayout()
{
    m_document->setTextWidth(viewport()->width() / scale());
    updateScrollBars();
}

void ZoomTextView::updateScrollBars()
{
    // Example: laid out 1000 units tall at scale 1.5 is 1500 pixels; a 400-pixel viewport gives a
    // vertical range of 0..1100.
    const QSizeF size = m_laidOut * scale();
    const QSize visible = viewport()->size();
    QScrollBar *hbar = horizontalScrollBar();
    QScrollBar *vbar = verticalScrollBar();
    hbar->setRange(0, qMax(0, int(std::ceil(size.width())) - visible.width()));
    hbar->setPageStep(visible.width());
    hbar->setSingleStep(qMax(1, qRound(scrollStep * scale())));
    vbar->setRange(0, qMax(0, int(std::ceil(size.height())) - visible.height()));
    vbar->setPageStep(visible.height());
    vbar->setSingleStep(qMax(1, qRound(scrollStep * scale())));
    viewport()->update();
}

void ZoomTextView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const qreal z = scale();
    const QPointF offset = scrollOffset();
    painter.translate(-offset);
    painter.scale(z, z);

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    const QRectF exposed = event->rect();
    // The exposed rectangle is taken back to document units and widened by one unit on each side
    // against rounding at the edges.
    context.clip = QRectF((exposed.topLeft() + offset) / z, exposed.size() / z).adjusted(-1, -1, 1, 1);
    if (m_selection.hasSelection()) {
        // Focus chooses the palette group, which is why focusInEvent and focusOutEvent repaint.
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = m_selection;
        selection.format.setBackground(palette().brush(group, QPalette::Highlight));
        selection.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        context.selections.append(selection);
    }
    m_document->documentLayout()->draw(&painter, context);
}

void ZoomTextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ZoomTextView::scrollContentsBy(int, int)
{
    // paintEvent reads the offset from the scroll bars, so a repaint is all that scrolling needs.
    viewport()->update();
}

void ZoomTextView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        m_wheelRemainder = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    const int delta = event->angleDelta().y();
    // Touchpads send fractions of a notch; a change of direction starts afresh.
    if ((delta > 0) != (m_wheelRemainder > 0))
        m_wheelRemainder = 0;
    m_wheelRemainder += delta;
    // Integer division truncates toward zero. Example: three touchpad events of 40 build up 120,
    // which is one notch with remainder 0; a remainder of -250 gives -2 notches and keeps -10.
    const int notches = m_wheelRemainder / wheelNotch;
    if (notches == 0)
        return;
    m_wheelRemainder -= notches * wheelNotch;
    const int before = m_percent;
    setZoomPercent(m_percent + notches * wheelStepPercent);
    // At either bound the zoom does not change and nothing is emitted.
    if (m_percent != before)
        emit ctrlWheelZoomed();
}

void ZoomTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int position = positionAt(event->position());
    // No hit leaves the selection as it was; with Shift held, the anchor stays and the selection
    // extends.
    if (position < 0)
        return;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    m_selection.setPosition(position, extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    // Only a press handled here lets mouseMoveEvent and mouseReleaseEvent act on the selection.
    m_selecting = true;
    viewport()->update();
}

void ZoomTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Dragging past the top or bottom edge scrolls towards the pointer.
    const qreal y = event->position().y();
    QScrollBar *vbar = verticalScrollBar();
    // The scroll equals the distance past the edge: 30 pixels above scrolls up 30, and 25 below
    // scrolls down 25. The position is then hit-tested at the new offset.
    if (y < 0)
        vbar->setValue(vbar->value() + int(y));
    else if (y > viewport()->height())
        vbar->setValue(vbar->value() + int(y) - viewport()->height());

    const int position = positionAt(event->position());
    if (position >= 0) {
        m_selection.setPosition(position, QTextCursor::KeepAnchor);
        viewport()->update();
    }
}

void ZoomTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_selecting) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_selecting = false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // On systems with a primary selection, as under X11, the selected text is placed there when
    // the drag ends.
    if (m_selection.hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ZoomTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const int position = positionAt(event->position());
    if (position < 0)
        return;
    m_selection.setPosition(position);
    m_selection.select(QTextCursor::WordUnderCursor);
    viewport()->update();
}

void ZoomTextView::keyPressEvent(QKeyEvent *event)
{
    // Copy and Select All are handled here; every other key goes to QAbstractScrollArea.
    if (event == QKeySequence::Copy) {
        copy();
        event->accept();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ZoomTextView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ZoomTextView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
