/*
 * A QTextEdit that lays its text out on a private 1×1 image whose resolution is the screen's
 * logical DPI (96 without a screen) scaled by a zoom percent, so zooming changes the layout
 * resolution and not the font sizes. Pasting tries RTF from the clipboard first, then HTML with
 * strike tags rewritten and translucent colours settled, and turns a picture into a named document
 * resource. Ctrl+wheel steps the zoom, Ctrl+Tab moves the focus, and the line helpers map a
 * position to its visual line through the block layouts. useLayoutDevice has to run again whenever
 * the zoom changes or the document is replaced.
 */
#include "platform/ui/richtextedit.h"

#include <QKeyEvent>

#include "platform/rtf/rtfcolours.h"
#include "platform/rtf/rtffragment.h"
#include "platform/rtf/rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <numeric>

namespace {

// The names RTF goes by on the clipboards of Linux and Windows programs.
QByteArray rtfOf(const QMimeData *source)
{
    // Tries the names in order and returns the first whose data passes looksLikeRtf; a format that
    // is present but fails the check falls through to the next name.
    for (const char *type : {"text/rtf", "application/rtf", "text/richtext"}) {
        const QString name = QLatin1StringView(type);
        if (source->hasFormat(name)) {
            const QByteArray data = source->data(name);
            if (rtf::looksLikeRtf(data))
                return data;
        }
    }
    // Empty when no name matches; callers take an empty array to mean there is no RTF.
    return {};
}

// Qt's HTML reader knows <s> but not <strike> and <del>, which LibreOffice and web
// pages strike text through with.
QString withStrikeTagsAsS(QString html)
{
    // The lookahead matches whole tag names only: "<strike>" and "</del " match, but "<delta" does
    // not. \1 keeps a closing tag's slash, so "</strike>" becomes "</s>".
    static const QRegularExpression tags(QStringLiteral(R"(<(/?)(?:strike|del)(?=[\s>/]))"),
                                         QRegularExpression::CaseInsensitiveOption);
    return html.replace(tags, QStringLiteral(R"(<\1s)"));
}

} // namespace

RichTextEdit::RichTextEdit(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("richTextEdit"));
    setTabChangesFocus(false); // Tab inserts a tab
    setAcceptRichText(true);
    useLayoutDevice();
    // A new document (setDocument, or one the control makes) lays out for the screen again.
    connect(this, &QTextEdit::textChanged, this, [this] {
        // Checks the paint device because textChanged also fires for ordinary edits; only a
        // document not yet laid out on m_layoutDevice is set up again.
        if (document()->documentLayout()->paintDevice() != &m_layoutDevice)
            useLayoutDevice();
    });
}

void RichTextEdit::useLayoutDevice()
{
    // A 96 dpi screen at 150 percent gives 144 dpi, so the text lays out half again as large.
    const qreal dpi = (screen() ? screen()->logicalDotsPerInchY() : 96.0) * m_percent / 100.0;
    // There are 0.0254 metres in an inch, so 144 dpi gives 5669 dots per metre.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    m_layoutDevice = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    m_layoutDevice.setDotsPerMeterX(dotsPerMeter);
    m_layoutDevice.setDotsPerMeterY(dotsPerMeter);
    document()->documentLayout()->setPaintDevice(&m_layoutDevice);
    // Fonts resolved for the old resolution must be measured again.
    document()->markContentsDirty(0, document()->characterCount());
}

void RichTextEdit::setZoomPercent(int percent)
{
    // Requests outside the bounds are clamped. m_zoomSet is set even when the value does not
    // change, so zoomRatio reports a zoom once any call has been made.
    percent = qBound(minimumPercent, percent, maximumPercent);
    m_zoomSet = true;
    if (percent == m_percent)
        return;
    m_percent = percent;
    useLayoutDevice();
    ensureCursorVisible();
}

void RichTextEdit::zoomRatio(int &numerator, int &denominator) const
{
    if (!m_zoomSet) {
        // Both parts are 0 until setZoomPercent has been called.
        numerator = denominator = 0;
        return;
    }
    // Reduces the fraction: 150 percent has a gcd of 50 and gives 3/2.
    const int common = std::gcd(m_percent, 100);
    numerator = m_percent / common;
    denominator = 100 / common;
}

void RichTextEdit::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QTextEdit::wheelEvent(event);
        return;
    }
    event->accept();
    // The remainder carries partial deltas from fine-grained wheels: four events of 30 add up to
    // one notch. Division truncates, so -150 gives -1 notch and keeps -30.
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder %= 120;
    if (notches == 0)
        return;
    // setZoomPercent clamps the value; the signal is emitted even when clamping left the zoom
    // unchanged.
    setZoomPercent(m_percent + notches * wheelStepPercent);
    emit ctrlWheelZoomed();
}

bool RichTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    // Offers RTF only while rich text is accepted, the same condition insertTextFromMimeData
    // checks.
    return source->hasImage() || (acceptRichText() && !rtfOf(source).isEmpty()) ||
           QTextEdit::canInsertFromMimeData(source);
}

void RichTextEdit::insertFromMimeData(const QMimeData *source)
{
    const QImage image = source->hasImage() ? qvariant_cast<QImage>(source->imageData()) : QImage();
    // A missing or undecodable image gives a null QImage, and the data then takes the text path.
    if (image.isNull()) {
        insertTextFromMimeData(source);
        return;
    }
    // A name of its own in this document, shown at the picture's own size.
    int n = 1;
    QUrl name;
    // Counts up from 1 to the first name that has no resource yet, so a second paste does not
    // replace the first picture.
    do {
        name = QUrl(QStringLiteral("imagem-colada-%1").arg(n++));
    } while (!document()->resource(QTextDocument::ImageResource, name).isNull());
    document()->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(image.width());
    format.setHeight(image.height());
    textCursor().insertImage(format);
}

void RichTextEdit::insertTextFromMimeData(const QMimeData *source)
{
    // Qt's own rich-text flavour is left to Qt.
    if (acceptRichText() && !source->hasFormat(QStringLiteral("application/x-qrichtext"))) {
        if (const QByteArray rtf = rtfOf(source); !rtf.isEmpty()) {
            textCursor().insertFragment(rtf::fragmentFor(*document(), rtf));
            ensureCursorVisible();
            return;
        }
        if (source->hasHtml()) {
            // A new QMimeData holds the rewritten HTML and the plain text, and the base class then
            // inserts the HTML.
            QMimeData html;
            html.setHtml(withStrikeTagsAsS(source->html()));
            if (source->hasText())
                html.setText(source->text());
            // The paste replaces the selection from its start, and afterwards the cursor sits at
            // the end of the pasted text; together they bound the range to settle.
            const int from = textCursor().selectionStart();
            QTextEdit::insertFromMimeData(&html);
            settleTranslucentColours(from, textCursor().position());
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}

void RichTextEdit::settleTranslucentColours(int from, int to)
{
    // The editor would blend a web page's translucent shades itself, but the
    // saved RTF cannot: the pasted text takes at once the colours it will keep.
    // The changes are gathered first: changing a format merges and splits the
    // fragments being walked.
    struct Change
    {
        int position, length;
        QTextCharFormat format;
    };
    QList<Change> changes;
    const auto translucent = [](const QTextCharFormat &format, QTextFormat::Property property) {
        // Only alpha strictly between 0 and 255 counts; transparent and opaque colours are left
        // alone.
        const int alpha = format.brushProperty(property).color().alpha();
        return format.hasProperty(property) && alpha > 0 && alpha < 255;
    };
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Skips fragments wholly outside [from, to); a fragment that straddles an edge is
            // changed whole.
            if (fragment.position() + fragment.length() <= from || fragment.position() >= to)
                continue;
            QTextCharFormat format = fragment.charFormat();
            const bool text = translucent(format, QTextFormat::ForegroundBrush);
            const bool background = translucent(format, QTextFormat::BackgroundBrush);
            if (!text && !background)
                continue;
            if (text)
                format.setForeground(rtf::overPage(format.foreground().color()));
            // A background that fades into the page is dropped; any other translucent background
            // becomes rtf::overPage of its colour.
            if (background && rtf::fadesIntoPage(format.background().color()))
                format.clearBackground();
            else if (background)
                format.setBackground(rtf::overPage(format.background().color()));
            changes.append({fragment.position(), fragment.length(), format});
        }
    }
    for (const Change &change : std::as_const(changes)) {
        // Each recorded range gets its own cursor, which replaces the range's character format
        // with the gathered one.
        QTextCursor cursor(document());
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
}

int RichTextEdit::lineOfPosition(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return 0;
    // The layout keeps every block's first line number: no walk over the document.
    int line = block.firstLineNumber();
    const QTextLayout *layout = block.layout();
    if (layout && layout->lineCount() > 0)
        line += layout->lineForTextPosition(position - block.position()).lineNumber();
    return line;
}

int RichTextEdit::lineStartOfPosition(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return 0;
    const QTextLayout *layout = block.layout();
    // A block that has not been laid out yet answers with its own start.
    if (!layout || layout->lineCount() == 0)
        return block.position();
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    return line.isValid() ? block.position() + line.textStart() : block.position();
}

void RichTextEdit::keyPressEvent(QKeyEvent *event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    // Plain Tab types a tab, so Ctrl+Tab and Ctrl+Shift+Tab are what move the focus out of the
    // editor.
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        QWidget::focusNextPrevChild(!back);
        return;
    }
    QTextEdit::keyPressEvent(event);
    // Emitted only after a plain Tab that the editor accepted while editable.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier && event->isAccepted() && !isReadOnly())
        emit tabTyped();
}
