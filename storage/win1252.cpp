/*
 * Converts between QString and Windows-1252 bytes by table: decode maps each byte through a
 * 256-entry table built at compile time, and every encoding path asks encodeChar about one UTF-16
 * unit at a time. encode turns tryEncode's refusal into a message that names the character, and
 * upper keeps only capitals that encodeChar accepts.
 */
#include "storage/win1252.h"

#include "storage/apperror.h"

#include <QList>

#include <array>

namespace {

// Code points of bytes 0x80..0x9F. The five bytes that Windows-1252 leaves
// undefined map to the C1 control with the same number, as Windows does, so
// that every byte survives a round trip.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Every byte's character, for decoding without a branch per byte.
constexpr std::array<char16_t, 256> kDecodeTable = [] {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = (b >= 0x80 && b < 0xA0) ? kHighTable[b - 0x80] : char16_t(b);
    return table;
}();

// Units 0..0x7F and 0xA0..0xFF are the same number as their byte; any other unit is searched among
// the 32 high entries, and -1 means that no byte holds it.
int encodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kHighTable[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

namespace win1252 {

QString decode(const char *data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = kDecodeTable[static_cast<unsigned char>(data[i])];
    return out;
}

bool tryEncode(const QString &text, QByteArray *out, QChar *bad)
{
    // One byte per UTF-16 unit, filled in place; on a refusal out is cleared, so no partial text
    // is left behind in it.
    out->resize(text.size());
    char *dst = out->data();
    const QChar *src = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = encodeChar(src[i].unicode());
        if (b < 0) {
            if (bad)
                *bad = src[i];
            out->clear();
            return false;
        }
        dst[i] = static_cast<char>(b);
    }
    return true;
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    QChar bad;
    if (!tryEncode(text, &out, &bad)) {
        QString shown = bad;
        // A character beyond the BMP fails on its high surrogate; taking the pair from there lets
        // toUcs4 give the whole code point for the message.
        if (bad.isSurrogate()) {
            const qsizetype at = text.indexOf(bad);
            shown = text.mid(at, 2);
        }
        // For example, U+0100 is printed as "100" and padded to "0100".
        const QString code = QString::number(shown.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        throw AppError(QStringLiteral("O texto contém o caractere \"%1\" (U+%2), que o banco de dados "
                                      "não consegue guardar. Remova-o e tente novamente.")
                           .arg(shown, code));
    }
    return out;
}

bool canEncode(const QString &text)
{
    for (QChar c : text) {
        if (encodeChar(c.unicode()) < 0)
            return false;
    }
    return true;
}

QString upper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const QChar capital = c.toUpper();
        // QChar::toUpper gives a single unit; the letter changes only when that capital differs
        // from it and is itself encodable.
        if (capital != c && encodeChar(capital.unicode()) >= 0)
            c = capital;
    }
    return result;
}

} // namespace win1252
