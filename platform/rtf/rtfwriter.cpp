/*
 * Writes a QTextDocument as RTF. write() makes a Writer whose run() first walks every frame with
 * collect(), filling the font and colour tables and caching each character format's run state, and
 * then writes the header (fonts, colours, any list tables kept from reading) followed by the body.
 * writeFrame walks blocks and nested frames, sending tables to writeTable and paragraphs to
 * writeParagraph, which writes paragraph properties, list labels, hyperlink fields, runs and
 * pictures. m_current holds the formatting last written, so writeRun emits only what changed.
 * m_space records that a control word came last, so that text after it gets a delimiting space.
 */
#include "platform/rtf/rtfwriter.h"

#include "platform/rtf/rtfcolours.h"
#include "platform/rtf/rtflists.h"
#include "platform/rtf/rtfpictures.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace rtf {

namespace {

// Lowercase digits, used both for \'hh escapes and for the hex dump of pictures.
constexpr char hexDigits[] = "0123456789abcdef";

// Windows-1252 bytes 0x80-0x9F; the rest of 0xA0-0xFF is Latin-1.
constexpr char16_t cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of c, or 0 when it has none (or is ASCII).
int cp1252Byte(char16_t c)
{
    // Bytes 0xA0 to 0xFF are the same code points in Windows-1252, so the character is its own
    // byte.
    if (c >= 0xA0 && c <= 0xFF)
        return c;
    // Outside U+0152..U+2122 no table entry can match, which spares the search for most
    // characters.
    if (c < 0x152 || c > 0x2122)
        return 0;
    // Example: U+2014 sits at index 23, giving byte 0x97. The zero entries never match because c
    // is at least 0x152 here.
    for (int i = 0; i < 32; ++i) {
        if (cp1252High[i] == c)
            return 0x80 + i;
    }
    return 0;
}

// At 15 twips to the pixel, 10 px gives 150 twips.
int twipsOf(double pixels) { return int(std::lround(pixels * picture::TwipsPerPixel)); }

// The width of the text on a Letter page with Word's margins, which a column given
// as a share of the width there is takes its \cellx from.
constexpr int TextWidthTwips = 8640;

// Whether a brush paints anything: no brush, and a fully transparent colour (as
// "background-color: transparent" of HTML gives), paint nothing.
bool paints(const QBrush &brush) { return brush.style() != Qt::NoBrush && brush.color().alpha() > 0; }

// The width in pixels of the line along one side of a cell: the cell's own, else
// the table's; 0 when no line is drawn there.
double sideWidth(const QTextTableFormat &table, const QTextCharFormat &cell, int widthProperty, int styleProperty)
{
    // The cell's own width and style win over the table's; for example, a 1 px table border with a
    // cell side styled BorderStyle_None gives 0.
    const double width = cell.hasProperty(widthProperty) ? cell.doubleProperty(widthProperty) : table.border();
    const int style = cell.hasProperty(styleProperty) ? cell.intProperty(styleProperty) : int(table.borderStyle());
    return style == QTextFrameFormat::BorderStyle_None ? 0.0 : width;
}

enum class Underline : std::uint8_t { None, Single, Dotted, Dashed, DashDot, DashDotDot, Wave };

// Character formatting as the control words that express it, indexes into this
// writer's tables.
struct RunState {
    // Index 0 is the document's default family, because the constructor registers it first; this
    // matches the \deff0 of the header.
    int font = 0;
    int halfPoints = 0;
    int foreground = 0; // 0: automatic
    int background = 0;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    Underline underline = Underline::None;
    QTextCharFormat::VerticalAlignment position = QTextCharFormat::AlignNormal;
    QFont::Capitalization capitals = QFont::MixedCase;

    bool operator==(const RunState &) const = default;
};

struct FormatInfo {
    bool known = false;
    bool label = false; // the label of a paragraph of a multi-level list
    bool image = false;
    RunState run;
    QString href;
};

class Writer
{
public:
    explicit Writer(const QTextDocument &doc) : m_doc(doc)
    {
        const QFont font = doc.defaultFont();
        m_defaultFamily = font.family();
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
        // Example: 12 pt gives 24 half-points; the clamp keeps \fs between 2 and 3276, and run
        // state uses the same range.
        m_defaultHalfPoints = std::clamp(int(std::lround(points * 2)), 2, 3276);
        // Registered first so that it takes font index 0.
        fontIndex(m_defaultFamily);
    }

    QByteArray run();

private:
    // tables
    int fontIndex(const QString &family)
    {
        // Families are matched by exact string, so each distinct name gets one \fonttbl entry in
        // order of first use.
        const auto it = m_fontIndex.constFind(family);
        if (it != m_fontIndex.constEnd())
            return it.value();
        const int index = int(m_fonts.size());
        m_fonts.append(family);
        m_fontIndex.insert(family, index);
        return index;
    }
    // `background`: a translucent shade that shows as white is left out.
    int colorIndex(const QBrush &brush, bool background = false)
    {
        // Colour 0 stands for "automatic" and is what nothing painted, or a faint background, maps
        // to.
        if (!paints(brush) || (background && rtf::fadesIntoPage(brush.color())))
            return 0;
        // Alpha is masked off, so colours that come out the same after rtf::overPage share one
        // entry.
        const QRgb rgb = rtf::overPage(brush.color()).rgb() & 0xFFFFFF;
        const auto it = m_colorIndex.constFind(rgb);
        if (it != m_colorIndex.constEnd())
            return it.value();
        m_colors.push_back(rgb);
        // Indexes start at 1 because \colortbl is written with an empty first entry.
        const int index = int(m_colors.size()); // 0 is the automatic colour
        m_colorIndex.insert(rgb, index);
        return index;
    }
    const FormatInfo &info(const QTextFragment &fragment);
    void collect(const QTextFrame *frame);
    // Also called from collect() only to register the colour before the header is written.
    int cellBackground(const QTextTableCell &cell)
    {
        const QTextCharFormat format = cell.format();
        return format.hasProperty(QTextFormat::BackgroundBrush) ? colorIndex(format.background(), true) : 0;
    }
    QByteArray rowDefinition(const QTextTable *table, int row);
    void collectBlock(const QTextBlock &block);

    // body
    void writeFrame(const QTextFrame *frame);
    void writeTable(const QTextTable *table);
    void writeParagraph(const QTextBlock &block, bool inTable);
    void writeParagraphProperties(const QTextBlock &block);
    void writeListNumber(const QTextList *list);
    void writeRun(const RunState &next);
    void writeText(QStringView text);
    void writePicture(const QTextImageFormat &format);
    void openLink(const QString &href);
    void closeLink();

    // A control word leaves m_space set, so text that follows gets its delimiting space.
    void word(const char *w)
    {
        m_out += w;
        m_space = true;
    }
    void word(const char *w, int n)
    {
        m_out += w;
        m_out += QByteArray::number(n);
        m_space = true;
    }
    // Raw pieces end in a delimiter or a brace, so no space is owed after them.
    void raw(const char *s)
    {
        m_out += s;
        m_space = false;
    }
    void appendEscaped(QStringView text, bool inTextRun);

    const QTextDocument &m_doc;
    QByteArray m_out;
    bool m_space = false; // a control word was written last: text needs a delimiting space

    QString m_defaultFamily;
    int m_defaultHalfPoints = 24;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    int m_symbolFont = -1;
    std::vector<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    std::vector<FormatInfo> m_formats; // by character format index
    QHash<const QTextList *, int> m_listItems;

    // What the reader starts with, but the size, which is always written.
    RunState m_current{.halfPoints = -1};
    bool m_currentKnown = true;
    bool m_inLink = false;
    RunState m_beforeLink;
    bool m_beforeLinkKnown = false;
    QString m_link;
    int m_pictures = 0;
    bool m_listTables = false; // the document keeps the list tables it was read with
};

// The run state is worked out once per character format index and cached in m_formats, so repeated
// formats cost only a lookup.
const FormatInfo &Writer::info(const QTextFragment &fragment)
{
    const int index = fragment.charFormatIndex();
    if (index >= int(m_formats.size()))
        m_formats.resize(std::size_t(index) + 1);
    FormatInfo &info = m_formats[std::size_t(index)];
    if (info.known)
        return info;
    info.known = true;
    const QTextCharFormat format = fragment.charFormat();
    RunState &r = info.run;

    QString family;
    const QVariant families = format.property(QTextFormat::FontFamilies);
    // The first of FontFamilies is preferred; otherwise FontFamily is used, and with neither the
    // default font 0 is used.
    if (families.isValid()) {
        const QStringList list = families.toStringList();
        if (!list.isEmpty())
            family = list.front();
    }
    if (family.isEmpty())
        family = format.stringProperty(QTextFormat::FontFamily);
    r.font = family.isEmpty() ? 0 : fontIndex(family);

    double points = format.fontPointSize();
    // Example: 16 px at 96 dpi is 12 pt, which becomes 24 half-points.
    if (points <= 0 && format.hasProperty(QTextFormat::FontPixelSize))
        points = format.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0; // as pasted HTML gives it
    r.halfPoints = points > 0 ? std::clamp(int(std::lround(points * 2)), 2, 3276) : m_defaultHalfPoints;
    // DemiBold and heavier count as bold, since RTF has only \b.
    r.bold = format.fontWeight() >= QFont::DemiBold;
    r.italic = format.fontItalic();
    r.strike = format.fontStrikeOut();
    switch (format.underlineStyle()) {
    case QTextCharFormat::NoUnderline: r.underline = Underline::None; break;
    case QTextCharFormat::DotLine: r.underline = Underline::Dotted; break;
    case QTextCharFormat::DashUnderline: r.underline = Underline::Dashed; break;
    case QTextCharFormat::DashDotLine: r.underline = Underline::DashDot; break;
    case QTextCharFormat::DashDotDotLine: r.underline = Underline::DashDotDot; break;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline: r.underline = Underline::Wave; break;
    default: r.underline = Underline::Single; break;
    }
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        r.foreground = colorIndex(format.foreground());
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        r.background = colorIndex(format.background(), true);
    r.position = format.verticalAlignment();
    // Vertical alignments other than super and sub have no RTF word and are written as normal.
    if (r.position != QTextCharFormat::AlignSuperScript && r.position != QTextCharFormat::AlignSubScript)
        r.position = QTextCharFormat::AlignNormal;
    r.capitals = format.fontCapitalization();
    if (r.capitals != QFont::AllUppercase && r.capitals != QFont::SmallCaps)
        r.capitals = QFont::MixedCase;
    if (format.isAnchor())
        info.href = format.anchorHref();
    info.label = format.boolProperty(listlabel::LabelProperty);
    info.image = format.isImageFormat();
    return info;
}

void Writer::collectBlock(const QTextBlock &block)
{
    if (const QTextList *list = block.textList()) {
        const QTextListFormat::Style style = list->format().style();
        // Qt's ListUpperRoman through ListDecimal are the numbered styles; disc, circle, square
        // and undefined fall outside this range and count as bullets.
        const bool numbered = style <= QTextListFormat::ListDecimal && style >= QTextListFormat::ListUpperRoman;
        // A Symbol font is appended once, after the fonts found so far, and only when a bullet
        // list exists, so that its index is known before the header is written.
        if (m_symbolFont < 0 && !numbered) {
            m_symbolFont = int(m_fonts.size());
            m_fonts.append(QStringLiteral("Symbol"));
        }
    }
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
        info(it.fragment());
}

void Writer::collect(const QTextFrame *frame)
{
    // Cell backgrounds are registered here because rowDefinition writes \clcbpat only after the
    // colour table has been written.
    if (const auto *table = qobject_cast<const QTextTable *>(frame)) {
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c)
                cellBackground(table->cellAt(r, c));
        }
    }
    // Nested frames are visited recursively, so blocks inside tables and inner frames also reach
    // the tables.
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame())
            collect(child);
        else
            collectBlock(it.currentBlock());
    }
}

QByteArray Writer::run()
{
    // One pass over the fragments settles the font and colour tables, so that the
    // header and then the text are written in order, into one buffer. Text usually
    // takes a little more room as RTF than it has characters.
    m_listTables = m_doc.rootFrame()->frameFormat().hasProperty(listlabel::TablesProperty);
    collect(m_doc.rootFrame());
    const QByteArray lists = m_doc.rootFrame()->frameFormat().property(listlabel::TablesProperty).toByteArray();
    // Rough size: two bytes per character, the list tables, about 64 bytes per font and some
    // slack.
    m_out.reserve(qsizetype(m_doc.characterCount()) * 2 + lists.size() + 64 * m_fonts.size() + 1024);

    // The header is fixed: code page 1252, which matches cp1252Byte, and font 0 as the default.
    raw("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        raw("{");
        word("\\f", i);
        // Only the Symbol font is declared with charset 2; all other fonts use charset 0.
        word(i == m_symbolFont ? "\\fnil\\fcharset2" : "\\fnil\\fcharset0");
        appendEscaped(m_fonts.at(i), false);
        raw(";}");
    }
    // The leading ";" is the empty entry for colour 0, the automatic colour.
    raw("}\r\n{\\colortbl ;");
    for (const QRgb rgb : m_colors) {
        word("\\red", qRed(rgb));
        word("\\green", qGreen(rgb));
        word("\\blue", qBlue(rgb));
        raw(";");
    }
    raw("}\r\n");
    // The stored list tables are copied byte for byte, not escaped.
    if (!lists.isEmpty()) {
        m_out += lists;
        m_out += "\r\n";
    }

    raw("\\viewkind4\\uc1 ");
    m_space = true;
    writeFrame(m_doc.rootFrame());
    // A hyperlink field still open is closed so that the braces balance before the final "}".
    if (m_inLink)
        closeLink();
    raw("}\r\n");
    return m_out;
}

void Writer::writeFrame(const QTextFrame *frame)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame()) {
            if (const auto *table = qobject_cast<const QTextTable *>(child))
                writeTable(table);
            else
                writeFrame(child);
        } else {
            writeParagraph(it.currentBlock(), false);
            // Each block at this level ends with \par; the line break delimits it, so m_space is
            // cleared.
            raw("\\par\r\n");
            m_space = false;
        }
    }
}

// A row's \trowd: for each cell, the sides drawn with a line, its background, and
// its width, fixed or as a share of the width there is.
QByteArray Writer::rowDefinition(const QTextTable *table, int row)
{
    static constexpr struct {
        const char *word;
        int width;
        int style;
    } sides[] = {{"\\clbrdrt", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle},
                 {"\\clbrdrl", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle},
                 {"\\clbrdrb", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle},
                 {"\\clbrdrr", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle}};
    const QTextTableFormat format = table->format();
    const QList<QTextLength> widths = format.columnWidthConstraints();
    // Every row starts with the same gap and left edge; only the cells vary.
    QByteArray definition = "\\trowd\\trgaph108\\trleft0";
    int right = 0;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        const QTextCharFormat cellFormat = cell.format();
        for (const auto &side : sides) {
            const double width = sideWidth(format, cellFormat, side.width, side.style);
            if (width > 0) {
                definition += side.word;
                // Example: a 1 px side is 15 twips, written as \brdrs\brdrw15; the clamp keeps
                // widths between 1 and 75 twips.
                definition += "\\brdrs\\brdrw" + QByteArray::number(std::clamp(twipsOf(width), 1, 75));
            }
        }
        if (const int background = cellBackground(cell))
            definition += "\\clcbpat" + QByteArray::number(background);
        // Without a usable constraint, the column is one inch, 1440 twips.
        int width = 1440;
        const QTextLength constraint = widths.value(c);
        if (constraint.type() == QTextLength::FixedLength) {
            // Example: a fixed 100 px column gives 1500 twips.
            width = std::clamp(twipsOf(constraint.rawValue()), 1, 31680); // as wide as the reader allows
        } else if (constraint.type() == QTextLength::PercentageLength && constraint.rawValue() > 0) {
            const double percent = std::min(constraint.rawValue(), 100.0);
            // \clwWidth counts fiftieths of a percent: 50% gives \clwWidth2500, and the \cellx
            // width is 8640 * 50 / 100 = 4320.
            definition += "\\clftsWidth2\\clwWidth" + QByteArray::number(std::lround(percent * 50));
            width = std::max(1, int(std::lround(TextWidthTwips * percent / 100)));
        }
        // \cellx is the cell's right edge, so widths add up: columns of 1500 and 4320 give
        // \cellx1500 and \cellx5820.
        right += width;
        definition += "\\cellx" + QByteArray::number(right);
    }
    return definition;
}

void Writer::writeTable(const QTextTable *table)
{
    for (int r = 0; r < table->rows(); ++r) {
        // A field left open from the previous row is closed so that \trowd is not written inside
        // its group.
        if (m_inLink)
            closeLink();
        m_out += rowDefinition(table, r);
        m_space = true;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A spanning cell is met again at every position it covers; only its own top-left
            // position writes its text, while the row definition still lists every column.
            if (cell.row() != r || cell.column() != c)
                continue; // covered by a spanning cell
            int paragraphs = 0;
            bool lastEmpty = false;
            // A table inside the cell gives its paragraphs to the cell.
            for (QTextBlock block = m_doc.findBlock(cell.firstPosition());
                 block.isValid() && block.position() <= cell.lastPosition(); block = block.next()) {
                // Paragraphs inside a cell are separated by \par; the last one is ended by \cell.
                if (paragraphs++ > 0)
                    raw("\\par\r\n");
                writeParagraph(block, true);
                // A length of 1 is only the block separator, which means an empty paragraph.
                lastEmpty = block.length() <= 1;
            }
            if (m_inLink)
                closeLink();
            // An empty last paragraph after others is ended by \par, as a \par
            // right before \cell ends no paragraph of its own.
            if (paragraphs > 1 && lastEmpty)
                word("\\par");
            word("\\cell");
        }
        word("\\row");
        raw("\r\n");
    }
}

void Writer::writeRun(const RunState &next)
{
    RunState &cur = m_current;
    // When the current state is not known, every property is written.
    const bool all = !m_currentKnown;
    if (all || next.font != cur.font)
        word("\\f", next.font);
    if (all || next.halfPoints != cur.halfPoints)
        word("\\fs", next.halfPoints);
    if (all || next.bold != cur.bold)
        word(next.bold ? "\\b" : "\\b0");
    if (all || next.italic != cur.italic)
        word(next.italic ? "\\i" : "\\i0");
    if (all || next.underline != cur.underline) {
        static constexpr const char *underlines[] = {"\\ulnone", "\\ul",       "\\uld",   "\\uldash",
                                                     "\\uldashd", "\\uldashdd", "\\ulwave"};
        // Indexed by the Underline enum, so this array must keep the enum's order.
        word(underlines[int(next.underline)]);
    }
    if (all || next.strike != cur.strike)
        word(next.strike ? "\\strike" : "\\strike0");
    if (all || next.foreground != cur.foreground)
        word("\\cf", next.foreground);
    if (all || next.background != cur.background)
        word("\\highlight", next.background);
    if (all || next.position != cur.position) {
        word(next.position == QTextCharFormat::AlignSuperScript ? "\\super"
             : next.position == QTextCharFormat::AlignSubScript ? "\\sub"
                                                                 : "\\nosupersub");
    }
    if (all || next.capitals != cur.capitals) {
        // \caps and \scaps are separate switches. Example: going from AllUppercase to SmallCaps
        // writes \caps0 and then \scaps.
        if (cur.capitals == QFont::AllUppercase || (all && next.capitals != QFont::AllUppercase))
            word("\\caps0");
        if (cur.capitals == QFont::SmallCaps || (all && next.capitals != QFont::SmallCaps))
            word("\\scaps0");
        if (next.capitals == QFont::AllUppercase)
            word("\\caps");
        else if (next.capitals == QFont::SmallCaps)
            word("\\scaps");
    }
    // From here on, the words just written are the formatting in force.
    cur = next;
    m_currentKnown = true;
}

void Writer::appendEscaped(QStringView text, bool inTextRun)
{
    // A space owed to an earlier control word goes out before anything else.
    if (m_space) {
        m_out += ' ';
        m_space = false;
    }
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    while (p < end) {
        // Plain ASCII goes in as it is, a stretch at a time.
        const char16_t *start = p;
        while (p < end && *p >= 0x20 && *p < 0x7F && *p != u'\\' && *p != u'{' && *p != u'}')
            ++p;
        if (p > start) {
            // A \tab or \line written for an earlier character in this same call still needs its
            // delimiting space.
            if (m_space)
                m_out += ' ';
            const qsizetype n = p - start;
            const qsizetype at = m_out.size();
            m_out.resize(at + n);
            char *out = m_out.data() + at;
            for (qsizetype i = 0; i < n; ++i)
                out[i] = char(start[i]);
            m_space = false;
        }
        if (p == end)
            break;
        // Everything else is an escape, which needs no space after a control word.
        const char16_t c = *p++;
        m_space = false;
        if (c == u'\\' || c == u'{' || c == u'}') {
            m_out += '\\';
            m_out += char(c);
        } else if (c == u'\t' && inTextRun) {
            word("\\tab");
        } else if (c == 0x2028 && inTextRun) {
            word("\\line");
        } else if (const int b = cp1252Byte(c)) {
            const char escape[4] = {'\\', '\'', hexDigits[b >> 4], hexDigits[b & 15]};
            m_out.append(escape, 4);
        } else if (c < 0x20 && !inTextRun) {
            m_out += "\\u" + QByteArray::number(int(c)) + '?';
        } else if (c < 0x20) {
            continue; // controls have no place in the text
        } else {
            m_out += "\\u";
            m_out += QByteArray::number(int(qint16(c)));
            m_out += '?';
        }
    }
}

void Writer::writeText(QStringView text) { appendEscaped(text, true); }

void Writer::openLink(const QString &href)
{
    // The field result is a group whose formatting ends with it, so closeLink restores the state
    // saved here.
    m_beforeLink = m_current;
    m_beforeLinkKnown = m_currentKnown;
    // A target with quotes in it can only be given unquoted.
    const bool quoted = !href.contains(u'"') || href.contains(u' ');
    raw(quoted ? "{\\field{\\*\\fldinst{HYPERLINK \"" : "{\\field{\\*\\fldinst{HYPERLINK ");
    appendEscaped(href, false);
    raw(quoted ? "\"}}{\\fldrslt{" : "}}{\\fldrslt{");
    m_inLink = true;
    m_link = href;
}

void Writer::closeLink()
{
    // Closes the inner result group, the \fldrslt group and the \field group.
    raw("}}}");
    m_current = m_beforeLink;
    m_currentKnown = m_beforeLinkKnown;
    m_inLink = false;
    m_link.clear();
}

void Writer::writePicture(const QTextImageFormat &format)
{
    const double shownWidth = format.width();
    const double shownHeight = format.height();
    QByteArray data = format.property(picture::Data).toByteArray();
    QByteArray kind = format.property(picture::Kind).toByteArray();
    int goalWidth = format.intProperty(picture::GoalWidth);
    int goalHeight = format.intProperty(picture::GoalHeight);
    int scaleX = format.hasProperty(picture::ScaleX) ? format.intProperty(picture::ScaleX) : 100;
    int scaleY = format.hasProperty(picture::ScaleY) ? format.intProperty(picture::ScaleY) : 100;
    int sourceWidth = format.intProperty(picture::SourceWidth);
    int sourceHeight = format.intProperty(picture::SourceHeight);

    // Without stored bytes or kind, the picture's image resource is encoded afresh as PNG.
    if (data.isEmpty() || kind.isEmpty()) {
        // Inserted by the editor: written as PNG.
        const QVariant resource = m_doc.resource(QTextDocument::ImageResource, QUrl(format.name()));
        QImage image;
        if (resource.canConvert<QImage>())
            image = resource.value<QImage>();
        else if (resource.canConvert<QPixmap>())
            image = resource.value<QPixmap>().toImage();
        else if (resource.userType() == QMetaType::QByteArray)
            image.loadFromData(resource.toByteArray());
        // When no image can be obtained from the resource, the picture is left out.
        if (image.isNull())
            return;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        kind = "pngblip";
        sourceWidth = image.width();
        sourceHeight = image.height();
        // Example: shown 200 px wide gives \picwgoal3000; without a shown size, the image's own
        // pixel size is used.
        goalWidth = twipsOf(shownWidth > 0 ? shownWidth : image.width());
        goalHeight = twipsOf(shownHeight > 0 ? shownHeight : image.height());
        scaleX = scaleY = 100;
    } else if (shownWidth > 0 && shownHeight > 0) {
        // Resized since it was read: the size shown is the size kept.
        const double widthNow = double(goalWidth) * scaleX / 100.0 / picture::TwipsPerPixel;
        const double heightNow = double(goalHeight) * scaleY / 100.0 / picture::TwipsPerPixel;
        // Example: goal 3000 at scale 50 shows 100 px; if it is now shown at 150 px, this writes
        // goal 2250 at scale 100. The 0.5 px tolerance absorbs rounding.
        if (std::abs(widthNow - shownWidth) > 0.5 || std::abs(heightNow - shownHeight) > 0.5) {
            goalWidth = twipsOf(shownWidth);
            goalHeight = twipsOf(shownHeight);
            scaleX = scaleY = 100;
        }
    }

    // Two hex digits per byte plus line breaks, with some room for the control words.
    m_out.reserve(m_out.size() + data.size() * 2 + data.size() / 32 + 128);
    raw("{\\pict");
    if (sourceWidth > 0)
        word("\\picw", sourceWidth);
    if (sourceHeight > 0)
        word("\\pich", sourceHeight);
    if (goalWidth > 0)
        word("\\picwgoal", goalWidth);
    if (goalHeight > 0)
        word("\\pichgoal", goalHeight);
    if (scaleX != 100)
        word("\\picscalex", scaleX);
    if (scaleY != 100)
        word("\\picscaley", scaleY);
    m_out += '\\';
    // The kind is written as stored, with its parameter, for example \wmetafile8.
    m_out += kind;
    m_out += "\r\n";
    const qsizetype at = m_out.size();
    const qsizetype n = data.size();
    // A line break follows every 64 bytes except the last: 130 bytes give (129) / 64 = 2 breaks,
    // so 264 characters.
    const qsizetype breaks = n > 0 ? (n - 1) / 64 : 0;
    m_out.resize(at + n * 2 + breaks * 2);
    char *out = m_out.data() + at;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = std::uint8_t(data.at(i));
        *out++ = hexDigits[b >> 4];
        *out++ = hexDigits[b & 15];
        if ((i + 1) % 64 == 0 && i + 1 < n) {
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    raw("}");
    ++m_pictures;
}

// Letters as QTextList counts them (a..z, aa, ab, ...), for the label text
// written beside old-style numbering.
QString letterNumber(int n, bool upper)
{
    // Bijective base 26, as QTextList counts: n = 27 gives "aa", 28 gives "ab", and 0 gives an
    // empty string.
    QString s;
    while (n > 0) {
        --n;
        s.prepend(QChar(char16_t((upper ? u'A' : u'a') + n % 26)));
        n /= 26;
    }
    return s;
}

void Writer::writeListNumber(const QTextList *list)
{
    const QTextListFormat format = list->format();
    const int level = std::clamp(format.indent(), 1, ListTables::MaxLevels);
    const QTextListFormat::Style style = format.style();
    // Each list has its own counter, raised once per item written, so items are numbered in the
    // order they are written.
    int &number = m_listItems[list];
    ++number;

    const char *kind = nullptr;
    QString label;
    switch (style) {
    case QTextListFormat::ListDecimal: kind = "\\pndec"; label = QString::number(number); break;
    case QTextListFormat::ListLowerAlpha: kind = "\\pnlcltr"; label = letterNumber(number, false); break;
    case QTextListFormat::ListUpperAlpha: kind = "\\pnucltr"; label = letterNumber(number, true); break;
    case QTextListFormat::ListLowerRoman: kind = "\\pnlcrm"; label = romanNumber(number, false); break;
    case QTextListFormat::ListUpperRoman: kind = "\\pnucrm"; label = romanNumber(number, true); break;
    default: break;
    }

    if (!kind) {
        const char *bullet = style == QTextListFormat::ListCircle ? "o"
                             : style == QTextListFormat::ListSquare ? "\\'a7"
                                                                   : "\\'b7";
        // Falls back to font 0 when no Symbol font was registered.
        const int font = std::max(m_symbolFont, 0);
        raw("{\\pntext");
        word("\\f", font);
        // After \fN, a plain letter needs a delimiting space, but an escape does not.
        if (m_space && bullet[0] != '\\')
            m_out += ' ';
        raw(bullet);
        raw("\\tab}{\\*\\pn");
        // Level 1 bullets use \pnlvlblt; deeper levels use \pnlvlN.
        if (level == 1)
            word("\\pnlvlblt");
        else
            word("\\pnlvl", level);
        word("\\pnf", font);
        word("\\pnindent0");
        raw(bullet[0] == '\\' ? "{\\pntxtb" : "{\\pntxtb ");
        raw(bullet);
        raw("}}");
    } else {
        const QString prefix = format.numberPrefix();
        // Without an explicit suffix, "." is used; the prefix defaults to empty.
        const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                                 : QStringLiteral(".");
        raw("{\\pntext");
        word("\\f0");
        // Example: third item, decimal, prefix "(" and suffix ")" gives the label "(3)".
        appendEscaped(prefix + label + suffix, false);
        raw("\\tab}{\\*\\pn");
        if (level == 1)
            word("\\pnlvlbody");
        else
            word("\\pnlvl", level);
        word("\\pnf0\\pnindent0\\pnstart1");
        word(kind);
        if (!prefix.isEmpty()) {
            raw("{\\pntxtb ");
            appendEscaped(prefix, false);
            raw("}");
        }
        if (!suffix.isEmpty()) {
            raw("{\\pntxta ");
            appendEscaped(suffix, false);
            raw("}");
        }
        raw("}");
    }
    // Hanging indent of 360 twips and 720 twips per level, so level 2 gives \li1440.
    word("\\fi-360");
    word("\\li", 720 * level);
}

void Writer::writeParagraphProperties(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    const QTextList *list = block.textList();
    // Written back as \ls and \ilvl only when the document kept its list tables and the list came
    // from them.
    if (list && m_listTables && list->format().hasProperty(listlabel::StyleProperty)) {
        // A list of the document's list table goes back to it.
        const QTextListFormat listFormat = list->format();
        word("\\ls", listFormat.intProperty(listlabel::StyleProperty));
        word("\\ilvl", listFormat.intProperty(listlabel::LevelProperty));
        raw("{\\listtext ");
        writeText(list->itemText(block));
        raw("\\tab}");
        word("\\fi-360");
        word("\\li", 720 * std::clamp(listFormat.indent(), 1, ListTables::MaxLevels));
    } else if (list) {
        writeListNumber(list);
    } else if (format.hasProperty(listlabel::StyleProperty)) {
        word("\\ls", format.intProperty(listlabel::StyleProperty));
        word("\\ilvl", format.intProperty(listlabel::LevelProperty));
    }
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    // Left and default alignment write nothing; center is checked first, so it wins over other
    // bits.
    if (alignment & Qt::AlignHCenter)
        word("\\qc");
    else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        word("\\qr");
    else if (alignment & Qt::AlignJustify)
        word("\\qj");
    // In list paragraphs the indents come from the list words above, not from the block's margins.
    if (!list) {
        // Example: indent 2 with an indentWidth of 40 px and no margin is 80 px, which gives
        // \li1200.
        const double left = format.leftMargin() + format.indent() * m_doc.indentWidth();
        if (const int li = twipsOf(left))
            word("\\li", li);
        if (const int fi = twipsOf(format.textIndent()))
            word("\\fi", fi);
    }
    if (const int ri = twipsOf(format.rightMargin()))
        word("\\ri", ri);
    if (const int sb = twipsOf(format.topMargin()))
        word("\\sb", sb);
    if (const int sa = twipsOf(format.bottomMargin()))
        word("\\sa", sa);
    if (format.hasProperty(QTextFormat::LineHeightType)) {
        const double height = format.lineHeight();
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // Proportional height in percent of single spacing: 100% gives \sl240, and 150% gives
            // \sl360.
            if (const int sl = int(std::lround(height * 240.0 / 100.0))) {
                word("\\sl", sl);
                word("\\slmult1");
            }
            break;
        case QTextBlockFormat::MinimumHeight:
            if (const int sl = twipsOf(height)) {
                word("\\sl", sl);
                word("\\slmult0");
            }
            break;
        case QTextBlockFormat::FixedHeight:
            if (const int sl = twipsOf(height)) {
                // A negative \sl means exactly this height: 20 px gives \sl-300.
                word("\\sl", -sl);
                word("\\slmult0");
            }
            break;
        default: break;
        }
    }
}

void Writer::writeParagraph(const QTextBlock &block, bool inTable)
{
    // \pard resets paragraph properties, so each paragraph repeats all of its own.
    word("\\pard");
    if (inTable)
        word("\\intbl");
    writeParagraphProperties(block);

    QTextBlock::iterator it = block.begin();
    if (block.blockFormat().hasProperty(listlabel::StyleProperty)) {
        // The label of a multi-level list goes out as the paragraph's {\listtext}.
        QString label;
        std::optional<RunState> labelRun;
        // Leading fragments marked as label make up the label; the first unmarked fragment starts
        // the body text.
        for (; !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const FormatInfo &fi = info(fragment);
            if (!fi.label)
                break;
            if (!labelRun)
                labelRun = fi.run;
            label += fragment.text();
        }
        // The trailing tab is dropped because \tab is written after the label.
        if (label.endsWith(u'\t'))
            label.chop(1);
        const RunState outside = m_current;
        raw("{\\listtext");
        m_space = true;
        // The label's formatting is written only when it differs from the formatting in force.
        if (labelRun && !(*labelRun == m_current))
            writeRun(*labelRun);
        writeText(label);
        raw("\\tab}");
        // Restored because the \listtext group's formatting ends with the group.
        m_current = outside; // the group's formatting ends with it
    }
    for (; !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const FormatInfo &fi = info(fragment);
        // Consecutive fragments with the same target stay in one field; a change closes the old
        // field and opens a new one.
        if (fi.href != m_link) {
            if (m_inLink)
                closeLink();
            if (!fi.href.isEmpty())
                openLink(fi.href);
        }
        if (!m_currentKnown || !(fi.run == m_current))
            writeRun(fi.run);
        const QString text = fragment.text();
        if (fi.image) {
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            // One fragment may hold several object replacement characters of the same format, and
            // each one writes the picture again.
            for (const QChar c : text) {
                if (c == QChar::ObjectReplacementCharacter)
                    writePicture(image);
            }
            continue;
        }
        writeText(text);
    }
    // Fields never span paragraphs.
    if (m_inLink)
        closeLink();
}

} // namespace

// Builds a fresh Writer for each call, so tables and counters do not carry over between documents.
QByteArray write(const QTextDocument &doc)
{
    Writer writer(doc);
    return writer.run();
}

} // namespace rtf
