/*
 * Turns each block of two QTextDocuments into description strings (paragraph layout, list, table
 * cell, then the merged runs of character formatting) and reports the first block where text or
 * description disagrees, or an empty string when none does. The detail helpers make equivalent
 * formats read alike: a missing family or size falls back to the document's default font, a
 * transparent brush reads as none, underline styles fold into a few kinds, alignment folds into
 * four, and lengths are multiplied by 15 and rounded. firstDifference walks both block lists in
 * step and compares text first, then the block description, then the runs.
 */
#pragma once

// Compares two QTextDocuments by what an RTF description keeps of them: the text,
// each paragraph's alignment, indents, spacing, list and table cell, and each run's
// font, size, weight, style, colours and position, pictures by their data and
// size. Used by the RTF tests and the fuzzer. What draws nothing (a transparent
// colour) counts as nothing.

#include "platform/rtf/rtflists.h"
#include "platform/rtf/rtfpictures.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>

namespace rtftest {

namespace detail {

// The first entry of FontFamilies wins only when it is non-empty; then the single FontFamily; then
// the document's default family. E.g. families ["", "Arial"] skip "Arial" and fall through to
// FontFamily.
inline QString family(const QTextCharFormat &f, const QTextDocument &doc)
{
    const QVariant families = f.property(QTextFormat::FontFamilies);
    if (families.isValid()) {
        const QStringList list = families.toStringList();
        if (!list.isEmpty() && !list.front().isEmpty())
            return list.front();
    }
    if (const QString single = f.stringProperty(QTextFormat::FontFamily); !single.isEmpty())
        return single;
    return doc.defaultFont().family();
}

// A pixel size is turned into points at 96 per inch, so 16 px reads as 12 pt. The last fallback is
// 12 because a default font sized in pixels reports a point size of -1.
inline double pointSize(const QTextCharFormat &f, const QTextDocument &doc)
{
    if (f.fontPointSize() > 0)
        return f.fontPointSize();
    if (f.intProperty(QTextFormat::FontPixelSize) > 0)
        return f.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0;
    return doc.defaultFont().pointSizeF() > 0 ? doc.defaultFont().pointSizeF() : 12.0;
}

// QColor::name gives #rrggbb without alpha, so half-transparent red and opaque red describe alike;
// only alpha 0 counts as no colour.
inline QString brush(const QTextFormat &f, int property)
{
    if (!f.hasProperty(property))
        return QStringLiteral("none");
    // A transparent brush shows nothing, as no brush does.
    const QBrush b = f.brushProperty(property);
    return b.style() == Qt::NoBrush || b.color().alpha() == 0 ? QStringLiteral("none") : b.color().name();
}

// Folds every style but the listed ones into SingleUnderline and reads spell-check as wave. Only
// NoUnderline gives 0, which describe relies on to leave underlining out.
inline int underline(const QTextCharFormat &f)
{
    const auto style = f.underlineStyle();
    switch (style) {
    case QTextCharFormat::SpellCheckUnderline: return QTextCharFormat::WaveUnderline;
    case QTextCharFormat::NoUnderline:
    case QTextCharFormat::DotLine:
    case QTextCharFormat::DashUnderline:
    case QTextCharFormat::DashDotLine:
    case QTextCharFormat::DashDotDotLine:
    case QTextCharFormat::WaveUnderline: return style;
    default: return QTextCharFormat::SingleUnderline;
    }
}

// What a run of characters keeps, as text, so that differences are easy to read.
inline QString describe(const QTextCharFormat &f, const QTextDocument &doc)
{
    // Weights from DemiBold (600) up all read as bold, so 600 and 700 compare equal.
    QString s = QStringLiteral("%1 %2pt").arg(family(f, doc)).arg(pointSize(f, doc));
    if (f.fontWeight() >= QFont::DemiBold)
        s += QStringLiteral(" bold");
    if (f.fontItalic())
        s += QStringLiteral(" italic");
    if (const int u = underline(f))
        s += QStringLiteral(" underline%1").arg(u);
    if (f.fontStrikeOut())
        s += QStringLiteral(" strike");
    s += QStringLiteral(" fg:") + brush(f, QTextFormat::ForegroundBrush);
    s += QStringLiteral(" bg:") + brush(f, QTextFormat::BackgroundBrush);
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s += QStringLiteral(" super");
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s += QStringLiteral(" sub");
    if (f.fontCapitalization() == QFont::AllUppercase || f.fontCapitalization() == QFont::SmallCaps)
        s += QStringLiteral(" caps%1").arg(int(f.fontCapitalization()));
    if (f.isAnchor() && !f.anchorHref().isEmpty())
        s += QStringLiteral(" link:") + f.anchorHref();
    if (f.boolProperty(rtf::listlabel::LabelProperty))
        s += QStringLiteral(" label");
    // A picture is told by its rounded size, kind, byte count and the first 64 hex digits (32
    // bytes) of its data.
    if (f.isImageFormat()) {
        const QTextImageFormat image = f.toImageFormat();
        const QByteArray data = image.property(rtf::picture::Data).toByteArray();
        s += QStringLiteral(" picture %1x%2 %3 %4 bytes %5")
                 .arg(std::lround(image.width()))
                 .arg(std::lround(image.height()))
                 .arg(QString::fromLatin1(image.property(rtf::picture::Kind).toByteArray()))
                 .arg(data.size())
                 .arg(QString::fromLatin1(data.toHex().left(64)));
        // With no RTF data, the image resource named by the format is looked up and its pixel size
        // is added; a missing resource gives a null image, 0x0.
        if (data.isEmpty()) {
            // Inserted by the editor: the picture itself.
            const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(image.name()));
            const QImage picture = resource.value<QImage>();
            s += QStringLiteral(" image %1x%2").arg(picture.width()).arg(picture.height());
        }
    }
    return s;
}

inline QString describeList(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return QStringLiteral("none");
    const QTextListFormat f = list->format();
    // List styles are negative and every numbered kind from decimal to roman lies at or below
    // ListDecimal, while disc, circle and square lie above it and get no number pattern.
    const bool numbered = f.style() <= QTextListFormat::ListDecimal;
    QString s = QStringLiteral("style %1 indent %2").arg(int(f.style())).arg(f.indent());
    if (numbered) {
        // An unset suffix counts as ".", so a plain decimal list reads "#." whether or not the
        // suffix was written out.
        const QString suffix =
            f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
        s += QStringLiteral(" \"%1#%2\"").arg(f.numberPrefix(), suffix);
    }
    return s;
}

inline bool near(double a, double b) { return std::abs(a - b) < 1.0 / 30; }

// Centre is checked first, so AlignHCenter combined with any other flag reads as centred. Right or
// trailing read as right, and leading, left and absolute-only all read as left.
inline Qt::Alignment horizontal(const QTextBlockFormat &f)
{
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (a & (Qt::AlignRight | Qt::AlignTrailing))
        return Qt::AlignRight;
    if (a & Qt::AlignJustify)
        return Qt::AlignJustify;
    return Qt::AlignLeft;
}

// Whether a cell is drawn with lines around it: sides of its own, or the table's.
inline bool bordered(const QTextTable &table, const QTextTableCell &cell)
{
    const QTextTableFormat tableFormat = table.format();
    const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
    const bool tableLines = tableFormat.border() > 0 && tableFormat.borderStyle() != QTextFrameFormat::BorderStyle_None;
    const int sides[][2] = {{QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle},
                            {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle},
                            {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle},
                            {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle}};
    for (const auto &side : sides) {
        const bool width = cellFormat.hasProperty(side[0]) ? cellFormat.doubleProperty(side[0]) > 0 : tableLines;
        const bool style = cellFormat.hasProperty(side[1])
                               ? cellFormat.intProperty(side[1]) != QTextFrameFormat::BorderStyle_None
                               : tableFormat.borderStyle() != QTextFrameFormat::BorderStyle_None;
        if (width && style)
            return true;
    }
    return false;
}

inline QString describe(const QTextBlock &block, const QTextDocument &doc)
{
    const QTextBlockFormat f = block.blockFormat();
    const bool listItem = block.textList() != nullptr;
    // A list item reports no left or first-line indent, because its indent is carried by the list
    // description instead; otherwise indent levels count as indentWidth each, added to the margin.
    const double left = listItem ? 0 : f.leftMargin() + f.indent() * doc.indentWidth();
    const double first = listItem ? 0 : f.textIndent();
    // Lengths are multiplied by 15 and rounded, e.g. a left margin of 20 reads 300, so sub-unit
    // rounding noise disappears.
    QString s = QStringLiteral("align %1 left %2 first %3 right %4 top %5 bottom %6")
                    .arg(int(horizontal(f)))
                    .arg(std::lround(left * 15))
                    .arg(std::lround(first * 15))
                    .arg(std::lround(f.rightMargin() * 15))
                    .arg(std::lround(f.topMargin() * 15))
                    .arg(std::lround(f.bottomMargin() * 15));
    const int type = f.lineHeightType();
    // Single line height adds nothing, so an unset type and SingleHeight compare equal.
    if (type == QTextBlockFormat::ProportionalHeight || type == QTextBlockFormat::MinimumHeight ||
        type == QTextBlockFormat::FixedHeight)
        s += QStringLiteral(" line %1:%2").arg(type).arg(f.lineHeight());
    s += QStringLiteral(" list ") + describeList(block);
    if (f.hasProperty(rtf::listlabel::StyleProperty))
        s += QStringLiteral(" ls %1 ilvl %2")
                 .arg(f.intProperty(rtf::listlabel::StyleProperty))
                 .arg(f.intProperty(rtf::listlabel::LevelProperty));

    // QTextCursor needs a non-const document; it is only positioned here to find the enclosing
    // table.
    QTextCursor at(const_cast<QTextDocument *>(&doc));
    at.setPosition(block.position());
    if (const QTextTable *table = at.currentTable()) {
        // The table's first position is written with " at " so firstDifference can strip it; row,
        // column and table size stay compared.
        const QTextTableCell cell = table->cellAt(block.position());
        s += QStringLiteral(" cell %1,%2 of %3x%4 at %5")
                 .arg(cell.row())
                 .arg(cell.column())
                 .arg(table->rows())
                 .arg(table->columns())
                 .arg(table->firstPosition());
        if (bordered(*table, cell))
            s += QStringLiteral(" bordered");
        s += QStringLiteral(" cellbg:") + brush(cell.format(), QTextFormat::BackgroundBrush);
        // Fixed widths are scaled like the margins, percentages kept raw with a "%" sign, and
        // variable widths leave nothing.
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        for (const QTextLength &w : widths) {
            if (w.type() == QTextLength::FixedLength)
                s += QStringLiteral(" w%1").arg(std::lround(w.rawValue() * 15));
            else if (w.type() == QTextLength::PercentageLength)
                s += QStringLiteral(" w%1%").arg(w.rawValue());
        }
    }
    return s;
}

// Runs of equal description, merged across fragment boundaries.
inline QList<QPair<QString, QString>> runs(const QTextBlock &block, const QTextDocument &doc)
{
    QList<QPair<QString, QString>> result;
    // Adjacent fragments with the same description are joined, so one look split into several
    // fragments equals a single fragment.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QString format = describe(fragment.charFormat(), doc);
        if (!result.isEmpty() && result.back().second == format)
            result.back().first += fragment.text();
        else
            result.append({fragment.text(), format});
    }
    return result;
}

} // namespace detail

// The first difference between the two documents, or an empty string when they
// are equal in everything an RTF description keeps.
inline QString firstDifference(const QTextDocument &a, const QTextDocument &b)
{
    QTextBlock x = a.begin();
    QTextBlock y = b.begin();
    // Both documents advance together. When one runs out first, only the block counts are
    // reported.
    for (int n = 0; x.isValid() || y.isValid(); ++n, x = x.next(), y = y.next()) {
        if (!x.isValid() || !y.isValid())
            return QStringLiteral("block counts differ: %1 and %2").arg(a.blockCount()).arg(b.blockCount());
        if (x.text() != y.text())
            return QStringLiteral("block %1: text \"%2\" and \"%3\"").arg(n).arg(x.text(), y.text());
        const QString fx = detail::describe(x, a);
        const QString fy = detail::describe(y, b);
        // Tables are compared by cell, not by where they start; a table without
        // column widths gets some when written.
        static const QRegularExpression start(QStringLiteral(" at \\d+"));
        static const QRegularExpression widths(QStringLiteral(" w[\\d.]+%?"));
        // Widths are kept only when both sides have some or neither has; when just one has any,
        // widths are removed from both before comparing.
        const bool bothSized = fx.contains(widths) == fy.contains(widths);
        const auto strip = [&](QString s) {
            s.remove(start);
            return bothSized ? s : s.remove(widths);
        };
        if (strip(fx) != strip(fy))
            return QStringLiteral("block %1 \"%2\": %3 and %4").arg(n).arg(x.text(), fx, fy);
        const auto rx = detail::runs(x, a);
        const auto ry = detail::runs(y, b);
        // QList::value past the end gives an empty pair, so a run missing on one side shows as ""
        // [].
        if (rx != ry) {
            for (qsizetype i = 0; i < std::max(rx.size(), ry.size()); ++i) {
                const auto ex = rx.value(i);
                const auto ey = ry.value(i);
                if (ex != ey)
                    return QStringLiteral("block %1 run %2: \"%3\" [%4] and \"%5\" [%6]")
                        .arg(n)
                        .arg(i)
                        .arg(ex.first, ex.second, ey.first, ey.second);
            }
        }
    }
    return QString();
}

} // namespace rtftest
