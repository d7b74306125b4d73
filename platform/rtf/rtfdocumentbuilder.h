#pragma once

#include "platform/rtf/rtflists.h"
#include "platform/rtf/rtfstate.h"
#include "platform/rtf/rtftables.h"

#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextImageFormat>

#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

class QTextDocument;
class QTextList;

namespace rtf {

// Appends s to out without the characters that must not reach a QTextDocument as
// they are: controls other than tab (and, when keepBreaks, the line breaks of plain
// text), the characters QTextDocument marks its own structure with, non-characters
// and surrogates without their other half.
void appendClean(QString &out, QStringView s, bool keepBreaks = false);

// What a row definition gives for one of its cells.
struct CellDefinition {
    int right = 0;        // \cellx: its right edge, in twips
    int percentWidth = 0; // \clftsWidth2\clwWidthN: its width in fiftieths of a percent; 0 when not given so
    int background = -1;  // \clcbpat: a colour table index; -1 none
};

// Writes paragraphs into a QTextDocument. A paragraph is collected first and
// inserted when it ends, because its formatting, and whether it is a list item,
// is only settled by then; its text goes in as one insertion per run of equal
// formatting. Table rows are collected until the table ends, then inserted as one
// QTextTable.
class DocumentBuilder
{
public:
    // Tables wider than this keep the extra cells' text in their last column.
    static constexpr int MaxColumns = 64;

    DocumentBuilder(QTextDocument &doc, const DocumentTables &tables);

    void appendText(QStringView text, const CharState &format);
    // A picture: one object character of the given image format.
    void appendPicture(const QTextImageFormat &picture, const CharState &format);
    // The number or bullet written out as text (\pntext, \listtext); shown only
    // when the paragraph does not turn out to be a list item.
    void appendListText(QStringView text, const CharState &format);
    void endParagraph(const ParaState &para, const CharState &mark, const std::optional<ResolvedList> &list);
    // \cell: the paragraphs since the last cell make a cell of the current row;
    // the one \cell ends, when cellEndsParagraph(), is a list item when list says so.
    void endCell(const ParaState &para, const CharState &mark, const std::optional<ResolvedList> &list);
    bool cellEndsParagraph() const { return hasPendingParagraph() || m_cell.empty(); }
    // \row: the cells since the last row make a row, as the row definition describes
    // them; left is its left edge (\trleft).
    void endRow(int left, const std::vector<CellDefinition> &definitions, bool bordered);
    // Whether the last paragraph has anything in it.
    bool hasPendingParagraph() const;
    // At the end of the document: inserts a table still being collected.
    void finish();
    // Fonts or colours were (re)defined: formats built so far may be stale.
    void tablesChanged() { m_formats.clear(); }

private:
    struct Runs {
        struct Start {
            qsizetype position;
            CharState format;
            int picture; // index into m_pictures; -1 for text
        };
        QString text;
        std::vector<Start> starts;

        void append(QStringView s, const CharState &format);
        bool isEmpty() const { return starts.empty(); }
        void clear()
        {
            text.resize(0);
            starts.clear();
        }
    };

    struct Paragraph {
        Runs body;
        Runs listText;
        ParaState para;
        CharState mark;
        std::optional<ResolvedList> list;
    };
    using Cell = std::vector<Paragraph>;
    struct Row {
        std::vector<Cell> cells;
        std::vector<int> widths;        // twips
        std::vector<int> percentWidths; // fiftieths of a percent; 0 where not given so
        std::vector<QColor> backgrounds; // invalid where none
        bool bordered = false;
    };

    const QTextCharFormat &charFormat(const CharState &state);
    Paragraph takeParagraph(const ParaState &para, const CharState &mark, const std::optional<ResolvedList> &list);
    // Inserts p at the cursor: into the cursor's block when it is still empty and
    // unused (the document's first, the one after a table), else into a new block.
    void insertParagraph(QTextCursor &cursor, const Paragraph &p, bool intoCurrentBlock);
    void insertRuns(QTextCursor &cursor, const Runs &runs);
    void attachToList(QTextCursor &cursor, const ResolvedList &list);
    void insertTable();

    QTextCursor m_cursor;
    const DocumentTables &m_tables;
    Runs m_body;
    Runs m_listText;
    bool m_blockUnused = true; // the cursor's block is empty and takes the next paragraph
    Cell m_cell;
    std::vector<Row> m_rows;
    std::vector<QTextImageFormat> m_pictures;
    std::unordered_map<CharState, QTextCharFormat, CharStateHash> m_formats;
    std::optional<std::pair<ParaState, bool>> m_lastBlockKey;
    QTextBlockFormat m_lastBlockFormat;
    // The open list of each chain and level.
    std::map<std::tuple<bool, int, int>, QTextList *> m_lists;
};

} // namespace rtf
