#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariantList>

// A table as a CSV file (RFC 4180) that LibreOffice Calc and Excel open
// right with their default import: Windows-1252 (the text's own code page
// here, and what both read a CSV as unless told otherwise), commas, every
// text quoted, line breaks inside a cell kept, rows ended by CRLF.
namespace csvfile {

struct Written
{
    QByteArray bytes;
    int replaced = 0; // characters Windows-1252 cannot hold, written as '?'
};

// Cells: a QString is text; a text that a spreadsheet would take for a
// formula (starting with =, +, - or @) gets a leading space so that it stays
// text. A QDateTime is written in ISO 8601 ("2026-12-20T17:45:00", or the
// date alone at midnight), which spreadsheets read as a date whatever their
// locale; a null one leaves the cell empty. Numbers are written as they are.
Written write(const QStringList &headings, const QList<QVariantList> &rows);

} // namespace csvfile
