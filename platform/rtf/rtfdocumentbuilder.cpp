#include "platform/rtf/rtfdocumentbuilder.h"

#include "platform/rtf/rtfformats.h"

#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <climits>

namespace rtf {

namespace {

constexpr char16_t Replacement = 0xFFFD;

// Characters that must not reach the document as they are: controls other than
// tab, the ones QTextDocument uses to mark its own structure, non-characters,
// and surrogates without their other half.
inline bool needsCare(char16_t c)
{
    return c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 ||
           c >= 0xFFFC;
}

} // namespace

void appendClean(QString &out, QStringView s, bool keepBreaks)
{
    const qsizetype oldSize = out.size();
    out.resize(oldSize + s.size());
    char16_t *to = reinterpret_cast<char16_t *>(out.data()) + oldSize;
    const char16_t *in = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (!needsCare(c)) {
            *to++ = c;
            continue;
        }
        if (c == u'\t') {
            *to++ = c;
        } else if (keepBreaks && (c == u'\n' || c == u'\r' || c == 0x2029)) {
            *to++ = c;
        } else if (c < 0x20) {
            continue;
        } else if (c == 0x2029) {
            *to++ = 0x2028; // a paragraph separator inside a paragraph: keep it as a line break
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            *to++ = c;
            *to++ = in[++i];
        } else if (c == 0xFFFD) {
            *to++ = c;
        } else {
            *to++ = Replacement;
        }
    }
    out.resize(to - reinterpret_cast<char16_t *>(out.data()));
}

DocumentBuilder::DocumentBuilder(QTextDocument &doc, const DocumentTables &tables)
    : m_cursor(&doc), m_tables(tables)
{
}

void DocumentBuilder::Runs::append(QStringView s, const CharState &format)
{
    if (s.isEmpty())
        return;
    if (starts.empty() || starts.back().picture >= 0 || starts.back().format != format)
        starts.push_back({text.size(), format, -1});
    appendClean(text, s);
    if (text.size() == starts.back().position)
        starts.pop_back(); // everything was dropped
}

void DocumentBuilder::appendText(QStringView text, const CharState &format)
{
    m_body.append(text, format);
}

void DocumentBuilder::appendPicture(const QTextImageFormat &picture, const CharState &format)
{
    m_body.starts.push_back({m_body.text.size(), format, int(m_pictures.size())});
    m_body.text.append(QChar::ObjectReplacementCharacter);
    m_pictures.push_back(picture);
}

void DocumentBuilder::appendListText(QStringView text, const CharState &format)
{
    m_listText.append(text, format);
}

bool DocumentBuilder::hasPendingParagraph() const
{
    return !m_body.isEmpty() || !m_listText.isEmpty();
}

const QTextCharFormat &DocumentBuilder::charFormat(const CharState &state)
{
    auto it = m_formats.find(state);
    if (it == m_formats.end()) {
        if (m_formats.size() > 4096)
            m_formats.clear(); // keeps a document of ever-changing formats from growing this without bound
        it = m_formats.emplace(state, makeCharFormat(state, m_tables)).first;
    }
    return it->second;
}

void DocumentBuilder::insertRuns(QTextCursor &cursor, const Runs &runs)
{
    for (std::size_t i = 0; i < runs.starts.size(); ++i) {
        const Runs::Start &start = runs.starts[i];
        const qsizetype end = i + 1 < runs.starts.size() ? runs.starts[i + 1].position : runs.text.size();
        if (start.picture >= 0) {
            QTextImageFormat format = m_pictures[std::size_t(start.picture)];
            QTextCharFormat merged = charFormat(start.format);
            merged.merge(format);
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), merged);
            continue;
        }
        cursor.insertText(runs.text.sliced(start.position, end - start.position), charFormat(start.format));
    }
}

DocumentBuilder::Paragraph DocumentBuilder::takeParagraph(const ParaState &para, const CharState &mark,
                                                          const std::optional<ResolvedList> &list)
{
    Paragraph p{std::move(m_body), std::move(m_listText), para, mark, list};
    m_body = Runs{};
    m_listText = Runs{};
    return p;
}

void DocumentBuilder::endParagraph(const ParaState &para, const CharState &mark,
                                   const std::optional<ResolvedList> &list)
{
    if (para.inTable) {
        m_cell.push_back(takeParagraph(para, mark, list));
        return;
    }
    if (!m_cell.empty() || !m_rows.empty())
        insertTable();
    const Paragraph p = takeParagraph(para, mark, list);
    insertParagraph(m_cursor, p, std::exchange(m_blockUnused, false));
}

void DocumentBuilder::endCell(const ParaState &para, const CharState &mark, const std::optional<ResolvedList> &list)
{
    // A cell's last paragraph ends with \cell, or with a \par just before it.
    if (cellEndsParagraph())
        m_cell.push_back(takeParagraph(para, mark, list));
    if (m_rows.empty())
        m_rows.emplace_back();
    Row &row = m_rows.back();
    if (int(row.cells.size()) < MaxColumns) {
        row.cells.push_back(std::move(m_cell));
    } else {
        Cell &last = row.cells.back();
        std::move(m_cell.begin(), m_cell.end(), std::back_inserter(last));
    }
    m_cell.clear();
}

void DocumentBuilder::endRow(int left, const std::vector<CellDefinition> &definitions, bool bordered)
{
    if (hasPendingParagraph() || !m_cell.empty())
        endCell(ParaState{}, CharState{}, std::nullopt);
    if (m_rows.empty() || m_rows.back().cells.empty())
        return; // a row without cells
    Row &row = m_rows.back();
    row.bordered = bordered;
    int edge = left;
    for (const CellDefinition &cell : definitions) {
        row.widths.push_back(std::clamp(cell.right - edge, 0, 31680)); // no cell is wider than 22 inches
        row.percentWidths.push_back(std::clamp(cell.percentWidth, 0, 5000));
        row.backgrounds.push_back(m_tables.color(cell.background));
        edge = cell.right;
    }
    m_rows.emplace_back(); // the next row's cells
}

void DocumentBuilder::finish()
{
    if (!m_cell.empty() || !m_rows.empty())
        insertTable();
}

void DocumentBuilder::insertTable()
{
    if (!m_cell.empty())
        endCell(ParaState{}, CharState{}, std::nullopt);
    while (!m_rows.empty() && m_rows.back().cells.empty())
        m_rows.pop_back();
    if (m_rows.empty())
        return;

    std::size_t columns = 0;
    for (const Row &row : m_rows)
        columns = std::max(columns, row.cells.size());
    QTextTableFormat format;
    format.setCellPadding(4);
    format.setCellSpacing(0);
    // Cells have borders only where the row definitions give them, as in other RTF programs.
    const bool bordered = std::any_of(m_rows.begin(), m_rows.end(), [](const Row &row) { return row.bordered; });
    format.setBorder(bordered ? 1 : 0);
    format.setBorderStyle(bordered ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    format.setBorderCollapse(true);
    const std::vector<int> &widths = m_rows.front().widths;
    const std::vector<int> &percents = m_rows.front().percentWidths;
    if (!widths.empty()) {
        QList<QTextLength> constraints;
        // Columns the first row gives no edge for are an inch wide; a width given as
        // a share of the page stays a share of the width there is.
        for (std::size_t c = 0; c < columns; ++c) {
            if (c < percents.size() && percents[c] > 0) {
                constraints.append(QTextLength(QTextLength::PercentageLength, percents[c] / 50.0));
                continue;
            }
            const int twips = c < widths.size() && widths[c] > 0 ? widths[c] : 1440;
            constraints.append(QTextLength(QTextLength::FixedLength, pixelsFromTwips(twips)));
        }
        format.setColumnWidthConstraints(constraints);
    }

    m_blockUnused = false; // the table goes after the block the cursor is in
    QTextTable *table = m_cursor.insertTable(int(m_rows.size()), int(columns), format);
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const Row &row = m_rows[r];
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            QTextCursor cell = table->cellAt(int(r), int(c)).firstCursorPosition();
            bool first = true;
            for (const Paragraph &p : row.cells[c])
                insertParagraph(cell, p, std::exchange(first, false));
            // The cell's format is its first paragraph's mark: a highlight there is
            // the text's, not the cell's, whose background is its own.
            QTextTableCell tableCell = table->cellAt(int(r), int(c));
            QTextCharFormat cellFormat = tableCell.format();
            const QColor background = c < row.backgrounds.size() ? row.backgrounds[c] : QColor();
            if (background.isValid())
                cellFormat.setBackground(background);
            else if (cellFormat.hasProperty(QTextFormat::BackgroundBrush))
                cellFormat.clearProperty(QTextFormat::BackgroundBrush);
            else
                continue;
            tableCell.setFormat(cellFormat);
        }
    }
    m_rows.clear();
    m_cursor = table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_blockUnused = true;
}

void DocumentBuilder::insertParagraph(QTextCursor &cursor, const Paragraph &p, bool intoCurrentBlock)
{
    const bool listItem = p.list.has_value() && p.list->label.isEmpty();
    if (!m_lastBlockKey || m_lastBlockKey->first != p.para || m_lastBlockKey->second != listItem) {
        m_lastBlockFormat = makeBlockFormat(p.para, listItem);
        m_lastBlockKey.emplace(p.para, listItem);
    }
    QTextBlockFormat blockFormat = m_lastBlockFormat;
    if (p.list && !listItem) {
        blockFormat.setProperty(listlabel::StyleProperty, p.list->chain);
        blockFormat.setProperty(listlabel::LevelProperty, p.list->level);
    }
    const QTextCharFormat &markFormat = charFormat(p.mark);
    if (intoCurrentBlock) {
        cursor.setBlockFormat(blockFormat);
        cursor.setBlockCharFormat(markFormat);
    } else {
        cursor.insertBlock(blockFormat, markFormat);
    }

    if (listItem) {
        attachToList(cursor, *p.list);
    } else {
        m_lists.erase(m_lists.lower_bound({true, INT_MIN, INT_MIN}), m_lists.end());
        if (p.list) {
            QTextCharFormat label = charFormat(p.listText.isEmpty() ? p.mark : p.listText.starts.front().format);
            label.setProperty(listlabel::LabelProperty, true);
            // The number is the list's, not part of a hyperlink that happens to
            // enclose the paragraph (the writer puts it before any link).
            label.clearProperty(QTextFormat::IsAnchor);
            label.clearProperty(QTextFormat::AnchorHref);
            QString text = p.list->label;
            text += u'\t';
            cursor.insertText(text, label);
        } else {
            insertRuns(cursor, p.listText);
        }
    }
    insertRuns(cursor, p.body);
}

void DocumentBuilder::attachToList(QTextCursor &cursor, const ResolvedList &list)
{
    // Old-style numbering continues only over consecutive items; a \lsN list goes
    // on through the whole document, as in Word. A new item at one level starts
    // the deeper levels of its chain afresh.
    if (!list.paraNum)
        m_lists.erase(m_lists.lower_bound({true, INT_MIN, INT_MIN}), m_lists.end());
    m_lists.erase(m_lists.lower_bound({list.paraNum, list.chain, list.level + 1}),
                  m_lists.upper_bound({list.paraNum, list.chain, INT_MAX}));
    QTextList *&slot = m_lists[{list.paraNum, list.chain, list.level}];
    if (slot && slot->format() == list.format)
        slot->add(cursor.block());
    else
        slot = cursor.createList(list.format);
}

} // namespace rtf
