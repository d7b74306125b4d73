/*
 * Builds a printable task table in a QTextDocument. fill clears the document and sets an 8-point
 * default font. It writes the title in bold 12 point, then inserts a full-width table with a bold
 * heading row and one row per entry of `rows`. Column widths come from a fixed percentage list,
 * applied to as many columns as the list covers.
 */
#include "mainwindow/tasklistprint.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <iterator>

namespace tasklistprint {

void fill(QTextDocument &document, const QString &title, const QStringList &headings, const QList<QStringList> &rows)
{
    document.clear();
    QFont font = document.defaultFont();
    font.setPointSize(8);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setFontPointSize(12);
    cursor.insertText(title, heading);
    cursor.insertBlock();

    const QStringList &columns = headings;
    QTextTableFormat format;
    format.setHeaderRowCount(1); // repeated at the top of every page
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setBorder(1);
    // Solid: the default (outset) style leaves the lines between cells out of a PDF.
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(170, 170, 170));
    format.setBorderCollapse(true);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // The subject widest; a date and its time on one line.
    static const double percent[] = {24, 11, 7, 8, 10.5, 10.5, 8, 10.5, 10.5};
    QList<QTextLength> widths;
    // Only the first nine columns get a width constraint; any heading past the ninth gets none and
    // takes what room the table leaves.
    for (int c = 0; c < columns.size() && c < int(std::size(percent)); ++c)
        widths << QTextLength(QTextLength::PercentageLength, percent[c]);
    format.setColumnWidthConstraints(widths);
    // One more row than `rows` holds the headings; for example, 3 tasks and 9 headings give a 4 by
    // 9 table.
    QTextTable *table = cursor.insertTable(int(rows.size()) + 1, int(columns.size()), format);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int c = 0; c < columns.size(); ++c)
        table->cellAt(0, c).firstCursorPosition().insertText(columns.at(c), bold);
    // A row shorter than the headings leaves its last cells empty, and texts past the heading
    // count are dropped.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size() && c < rows.at(r).size(); ++c)
            table->cellAt(r + 1, c).firstCursorPosition().insertText(rows.at(r).at(c));
}

} // namespace tasklistprint
