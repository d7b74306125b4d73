/*
 * Turns the reader's character and paragraph states into Qt formats. makeCharFormat resolves font,
 * colour and link indices through DocumentTables and sets only what the state gives. The point
 * size is the exception: it is always set, with \fs24 giving 12 point, and half-points are clamped
 * to 2..3276, so 1 to 1638 point. makeBlockFormat converts twip measures with pixelsFromTwips and
 * leaves zero measures unset. Both build a fresh format on every call.
 */
#include "platform/rtf/rtfformats.h"

#include <algorithm>
#include <cstdlib>

namespace rtf {

namespace {

QTextCharFormat::UnderlineStyle underlineStyle(Underline u)
{
    // Dotted and dash-dot styles map to Qt's line styles; None, and any value not listed, gives
    // NoUnderline.
    switch (u) {
    case Underline::Single: return QTextCharFormat::SingleUnderline;
    case Underline::Dotted: return QTextCharFormat::DotLine;
    case Underline::Dashed: return QTextCharFormat::DashUnderline;
    case Underline::DashDot: return QTextCharFormat::DashDotLine;
    case Underline::DashDotDot: return QTextCharFormat::DashDotDotLine;
    case Underline::Wave: return QTextCharFormat::WaveUnderline;
    case Underline::None: break;
    }
    return QTextCharFormat::NoUnderline;
}

} // namespace

QTextCharFormat makeCharFormat(const CharState &state, const DocumentTables &tables)
{
    QTextCharFormat format;
    // When tables.font gives no entry, neither family nor style hint is set.
    if (const FontEntry *font = tables.font(state.font)) {
        if (!font->family.isEmpty())
            format.setFontFamilies(QStringList{font->family});
        if (font->hint != QFont::AnyStyle)
            format.setFontStyleHint(font->hint);
    }
    // Text with no \fs is 12 point, RTF's default, whatever the font of the widget
    // that shows it.
    format.setFontPointSize(state.halfPoints > 0 ? std::clamp(state.halfPoints, 2, 3276) / 2.0 : 12.0);
    if (state.bold)
        format.setFontWeight(QFont::Bold);
    if (state.italic)
        format.setFontItalic(true);
    if (state.strike)
        format.setFontStrikeOut(true);
    if (state.underline != Underline::None)
        format.setUnderlineStyle(underlineStyle(state.underline));
    // An invalid colour from the table sets no foreground; the background check below then
    // compares against black.
    const QColor fg = tables.color(state.foreground);
    if (fg.isValid())
        format.setForeground(fg);
    // A highlight in the colour of the text (automatic text is black) would hide
    // it: such a highlight is taken for none.
    if (const QColor bg = tables.color(state.background); bg.isValid() && bg != (fg.isValid() ? fg : QColor(Qt::black)))
        format.setBackground(bg);
    if (state.position == VerticalPosition::Super)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (state.position == VerticalPosition::Sub)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (state.capitals == Capitals::All)
        format.setFontCapitalization(QFont::AllUppercase);
    else if (state.capitals == Capitals::Small)
        format.setFontCapitalization(QFont::SmallCaps);
    // state.link indexes tables.links. A negative or out-of-range index makes no anchor: link 3
    // with two links stays plain text.
    if (state.link >= 0 && state.link < tables.links.size()) {
        format.setAnchor(true);
        format.setAnchorHref(tables.links.at(state.link));
    }
    return format;
}

QTextBlockFormat makeBlockFormat(const ParaState &state, bool listItem)
{
    QTextBlockFormat format;
    // Default sets no alignment at all, leaving the block's default in place.
    switch (state.alignment) {
    case Alignment::Left: format.setAlignment(Qt::AlignLeft); break;
    case Alignment::Center: format.setAlignment(Qt::AlignHCenter); break;
    case Alignment::Right: format.setAlignment(Qt::AlignRight); break;
    case Alignment::Justify: format.setAlignment(Qt::AlignJustify); break;
    case Alignment::Default: break;
    }
    // List items get no left or first-line indent here, so \li and \fi cannot add to the list's
    // own indentation.
    if (!listItem) {
        if (state.leftIndent)
            format.setLeftMargin(pixelsFromTwips(state.leftIndent));
        if (state.firstIndent)
            format.setTextIndent(pixelsFromTwips(state.firstIndent));
    }
    if (state.rightIndent)
        format.setRightMargin(pixelsFromTwips(state.rightIndent));
    if (state.spaceBefore)
        format.setTopMargin(pixelsFromTwips(state.spaceBefore));
    if (state.spaceAfter)
        format.setBottomMargin(pixelsFromTwips(state.spaceAfter));
    // With \slmult, 240 twips is single spacing: \sl360 gives 150% proportional height. Otherwise
    // a positive value is a minimum height, and a negative one, such as \sl-300, is an exact
    // height of 300 twips in pixels.
    if (state.lineSpacing != 0) {
        if (state.lineSpacingMultiple)
            format.setLineHeight(std::abs(state.lineSpacing) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (state.lineSpacing > 0)
            format.setLineHeight(pixelsFromTwips(state.lineSpacing), QTextBlockFormat::MinimumHeight);
        else
            format.setLineHeight(pixelsFromTwips(-state.lineSpacing), QTextBlockFormat::FixedHeight);
    }
    return format;
}

} // namespace rtf
