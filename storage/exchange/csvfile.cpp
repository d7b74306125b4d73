/*
 * Builds a CSV file in memory one row at a time. write() sends the headings and then each row
 * through appendRow(), which puts commas between cells and ends each row with CRLF. appendCell()
 * chooses how to write a cell from its type, and appendText() quotes and encodes text. The count
 * of characters written as '?' is passed by reference through every call and ends up in
 * Written::replaced.
 */
#include "storage/exchange/csvfile.h"

#include "storage/win1252.h"

#include <QDateTime>

namespace csvfile {

namespace {

void appendText(QByteArray &out, QString text, int &replaced)
{
    // CRLF pairs are turned into LF before lone CRs are. In the other order, each CRLF would
    // become two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.at(0)))
        text.prepend(QLatin1Char(' '));
    // Doubles each quote inside the text, so a"b is written as "a""b".
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    out += '"';
    QByteArray encoded;
    // The whole text is encoded in one call. Only when that fails is it encoded character by
    // character, so that each character that cannot be held becomes one '?'.
    if (win1252::tryEncode(text, &encoded)) {
        out += encoded;
    } else {
        for (const QChar c : text) {
            if (win1252::tryEncode(QString(c), &encoded)) {
                out += encoded;
            } else if (!c.isLowSurrogate()) { // a pair stands for one character
                out += '?';
                ++replaced;
            }
        }
    }
    out += '"';
}

void appendCell(QByteArray &out, const QVariant &cell, int &replaced)
{
    switch (cell.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime when = cell.toDateTime();
        // An invalid date leaves the cell empty.
        if (!when.isValid())
            return;
        out += when.time() == QTime(0, 0) ? when.toString(QStringLiteral("yyyy-MM-dd")).toLatin1()
                                          : when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
        return;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        // Both integer types are written as bare digits, without quotes.
        out += QByteArray::number(cell.toLongLong());
        return;
    default:
        if (!cell.isNull())
            appendText(out, cell.toString(), replaced);
    }
}

void appendRow(QByteArray &out, const QVariantList &cells, int &replaced)
{
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (c > 0)
            out += ',';
        appendCell(out, cells.at(c), replaced);
    }
    out += "\r\n";
}

} // namespace

Written write(const QStringList &headings, const QList<QVariantList> &rows)
{
    Written written;
    appendRow(written.bytes, QVariantList(headings.cbegin(), headings.cend()), written.replaced);
    for (const QVariantList &row : rows)
        appendRow(written.bytes, row, written.replaced);
    return written;
}

} // namespace csvfile
