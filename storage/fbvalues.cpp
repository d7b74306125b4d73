/*
 * Converts between Qt values and the engine's message buffers. planParam decides the wire type,
 * length and bytes for each input value, which runOnce then writes, with new blobs written through
 * writeBlob. ColumnReader reads each column's layout from the output metadata once and then
 * decodes rows into QVariants, reading blobs in the same transaction unless they are left for
 * later. Timestamps go through LocalTimestamps, which caches both the UTC offset per day and the
 * finished QDateTimes, so long listings avoid repeating time zone work. Text is read as WIN1252
 * unless a column says UTF-8, and octets columns come back as QByteArray.
 */
#include "storage/fbvalues.h"

#include "storage/fbblob.h"

#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/win1252.h"

#include <QDateTime>

#include <cstring>
#include <ctime>

using namespace Firebird;

namespace fbvalues {

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetWin1252 = 53;
// Blob reads use a buffer of this size, and writes use segments of at most this size: 70000 bytes
// are written as 32768, 32768 and 4464.
constexpr unsigned kBlobSegment = 32768;

// Both an invalid QVariant and a valid one that holds null count as SQL null.
bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

ISC_TIMESTAMP encodeTimestamp(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    ISC_TIMESTAMP ts;
    // The date and time are taken as the QDateTime shows them, in its own time spec, without
    // conversion; encodeTime takes ten-thousandths of a second, so 12:30:05.250 gives a fraction
    // of 2500.
    ts.timestamp_date = fbclient::util()->encodeDate(d.year(), d.month(), d.day());
    ts.timestamp_time = fbclient::util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
    return ts;
}

// ISC_DATE counts days from 1858-11-17 (the modified Julian day); ISC_TIME
// counts ten-thousandths of a second since midnight.
constexpr qint64 kJulianDayOfIscDateZero = 2400001;
constexpr qint64 kJulianDayOf1970 = 2440588;
constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kSecondsPerDay = 86400;

// Years whose timestamps may take the quick way: well inside what both the C
// library and Qt convert with the system's own time zone rules.
constexpr int kFirstQuickYear = 1971;
constexpr int kLastQuickYear = 2036;

QString decodeText(const char *data, unsigned size, unsigned charset)
{
    // Only UTF-8 columns are decoded as UTF-8; every other character set is read as WIN1252.
    if (charset == kCharsetUtf8)
        return QString::fromUtf8(data, size);
    return win1252::decode(data, size);
}

QByteArray readBlob(IAttachment *att, ITransaction *tra, ISC_QUAD id, ThrowStatusWrapper &status)
{
    // The blob is opened in the row's own transaction; if opening throws, nothing is held yet.
    IBlob *blob = att->openBlob(&status, tra, &id, 0, nullptr);
    QByteArray content;
    char buffer[kBlobSegment];
    try {
        for (;;) {
            unsigned got = 0;
            // Any result other than NO_DATA appends what was read, so partial segments are joined;
            // errors throw through the status.
            const int rc = blob->getSegment(&status, sizeof buffer, buffer, &got);
            if (rc == IStatus::RESULT_NO_DATA)
                break;
            content.append(buffer, got);
        }
        // If any step throws, the catch releases the blob before the exception goes on.
        blob->close(&status);
    } catch (...) {
        blob->release();
        throw;
    }
    return content;
}

} // namespace

ISC_QUAD writeBlob(IAttachment *att, ITransaction *tra, const QByteArray &content, ThrowStatusWrapper &status)
{
    // createBlob fills in this id, and the id is what the parameter message carries.
    ISC_QUAD id{};
    IBlob *blob = att->createBlob(&status, tra, &id, 0, nullptr);
    try {
        // Empty content writes no segments and still yields the id of a closed, empty blob.
        for (qsizetype at = 0; at < content.size(); at += kBlobSegment) {
            const auto n = unsigned(std::min<qsizetype>(kBlobSegment, content.size() - at));
            blob->putSegment(&status, n, content.constData() + at);
        }
        blob->close(&status);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

ParamPlan planParam(const QVariant &value, unsigned describedType, unsigned describedLength)
{
    ParamPlan p;
    // A null keeps the described type and length, so the built metadata matches what the engine
    // expects; p.null stays true and runOnce writes no data for it.
    if (isNullValue(value)) {
        p.type = describedType;
        p.length = describedLength;
        return p;
    }
    p.null = false;
    // Copies a fixed-size value's bytes as they lie in memory, with their size as the length.
    auto fixed = [&p](unsigned type, const void *data, unsigned size) {
        p.type = type;
        p.length = size;
        p.bytes = QByteArray(static_cast<const char *>(data), size);
    };
    switch (value.typeId()) {
    case QMetaType::Bool: {
        // A bool is sent as a SMALLINT 0 or 1.
        const qint16 v = value.toBool() ? 1 : 0;
        fixed(SQL_SHORT, &v, sizeof v);
        break;
    }
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar: {
        // The small integer types are widened to a 32-bit INTEGER.
        const qint32 v = value.toInt();
        fixed(SQL_LONG, &v, sizeof v);
        break;
    }
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // UInt is sent as BIGINT, because values above 2147483647 do not fit in an INTEGER.
        const qint64 v = value.toLongLong();
        fixed(SQL_INT64, &v, sizeof v);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // A Float is widened and sent as a double.
        const double v = value.toDouble();
        fixed(SQL_DOUBLE, &v, sizeof v);
        break;
    }
    case QMetaType::QDateTime: {
        const ISC_TIMESTAMP ts = encodeTimestamp(value.toDateTime());
        fixed(SQL_TIMESTAMP, &ts, sizeof ts);
        break;
    }
    case QMetaType::QDate: {
        // A date is encoded at the start of that day, and only the day count is kept.
        const ISC_DATE d = encodeTimestamp(value.toDate().startOfDay()).timestamp_date;
        fixed(SQL_TYPE_DATE, &d, sizeof d);
        break;
    }
    default:
        // An FbBlobId refers to a blob that is already stored; it is marked storedBlob so that
        // runOnce copies the id instead of writing a new blob.
        if (value.metaType() == QMetaType::fromType<FbBlobId>()) {
            const ISC_QUAD quad = toQuad(value.value<FbBlobId>());
            p.type = SQL_BLOB;
            p.length = sizeof quad;
            p.storedBlob = true;
            p.bytes = QByteArray(reinterpret_cast<const char *>(&quad), sizeof quad);
            break;
        }
        // Any other type falls through and is sent as the text that toString gives.
        [[fallthrough]];
    case QMetaType::QString: {
        const QByteArray text = win1252::encode(value.toString());
        // A string for a blob column becomes a new blob; otherwise it is sent as VARCHAR in
        // WIN1252, with its length fixed below.
        if (describedType == SQL_BLOB) {
            p.type = SQL_BLOB;
            p.length = sizeof(ISC_QUAD);
        } else {
            p.type = SQL_VARYING;
            p.charset = kCharsetWin1252;
        }
        p.bytes = text;
        break;
    }
    case QMetaType::QByteArray:
        // Bytes for a column that is not a blob are sent as VARCHAR with the octets character set,
        // so they are stored unchanged.
        if (describedType == SQL_BLOB) {
            p.type = SQL_BLOB;
            p.length = sizeof(ISC_QUAD);
        } else {
            p.type = SQL_VARYING;
            p.charset = kCharsetOctets;
        }
        p.bytes = value.toByteArray();
        break;
    }
    if (p.type == SQL_VARYING) {
        // Text longer than this fails here, and the error gives the byte count.
        if (p.bytes.size() > 32765)
            throw AppError(QStringLiteral("O texto informado é longo demais para ser gravado (%1 bytes).")
                               .arg(p.bytes.size()));
        // The length is the real byte count, but never less than 1: an empty string plans length
        // 1, while runOnce writes a zero length prefix.
        p.length = unsigned(std::max<qsizetype>(1, p.bytes.size()));
    }
    return p;
}

QDate toQDate(ISC_DATE date)
{
    // Example: ISC_DATE 0 plus 2400001 is Julian day 2400001, which is 1858-11-17.
    return QDate::fromJulianDay(qint64(date) + kJulianDayOfIscDateZero);
}

QTime toQTime(ISC_TIME time)
{
    // Ten-thousandths become milliseconds by truncation, so 2500 becomes 250 ms.
    return QTime::fromMSecsSinceStartOfDay(int(time / 10));
}

QDateTime LocalTimestamps::toDateTime(ISC_DATE date, ISC_TIME time)
{
    // The date fills the upper 32 bits and the time the lower 32, so each timestamp has its own
    // key.
    const quint64 key = (quint64(quint32(date)) << 32) | time;
    // The top eight bits of the multiplied key pick one of 256 slots. A collision only replaces
    // the slot, so the cache saves work and never returns another key's value.
    Built &slot = m_built[(key * 0x9E3779B97F4A7C15u) >> 56];
    if (!slot.used || slot.key != key)
        slot = {key, true, build(date, time)};
    return slot.value;
}

QDateTime LocalTimestamps::build(ISC_DATE date, ISC_TIME time)
{
    // A small cache indexed by date sits in front of the m_offsets hash, because consecutive rows
    // often share a day.
    Recent &recent = m_recent[unsigned(date) % m_recent.size()];
    if (!recent.used || recent.date != date) {
        const auto found = m_offsets.constFind(date);
        recent = {date, found != m_offsets.cend() ? *found : steadyOffsetMs(date), true};
    }
    // A day without a steady offset is built by the QDateTime constructor, which applies Qt's own
    // time zone rules.
    if (recent.offset == kVaries)
        return QDateTime(toQDate(date), toQTime(time));
    // These are local milliseconds since 1970, counted as if the wall clock were UTC; subtracting
    // the offset gives the real instant. Example: date 40952 is 1971-01-01, 365 days after 1970,
    // so 10:00 local is 31572000000 ms; with an offset of 3600000 the instant is 31568400000 ms,
    // 09:00 UTC.
    const qint64 local = (qint64(date) + kJulianDayOfIscDateZero - kJulianDayOf1970) * kMsPerDay + time / 10;
    return QDateTime::fromMSecsSinceEpoch(local - recent.offset, Qt::LocalTime);
}

qint64 LocalTimestamps::steadyOffsetMs(ISC_DATE date)
{
    // kVaries also stands for dates outside the quick years, and it is cached like any offset, so
    // each date is checked only once.
    qint64 result = kVaries;
    const QDate day = toQDate(date);
    if (day.year() >= kFirstQuickYear && day.year() <= kLastQuickYear) {
        tzset(); // as Qt does before each conversion: TZ may have changed since the last fetch
        // The start of the day in UTC seconds, treating the date as if it were UTC.
        const qint64 dayStart = (qint64(date) + kJulianDayOfIscDateZero - kJulianDayOf1970) * kSecondsPerDay;
        auto offsetAt = [](qint64 utcSeconds) -> qint64 {
            const time_t t = time_t(utcSeconds);
            tm parts{};
            // If localtime_r fails, the day is treated as not steady.
            if (!localtime_r(&t, &parts))
                return kVaries;
            // tm_gmtoff is the offset east of UTC in seconds, so local time equals UTC plus the
            // offset.
            return qint64(parts.tm_gmtoff);
        };
        // The offset at about noon, then the same offset from the start of the
        // day before to the end of the day after: no change of offset is near,
        // so every local time of the day exists once. (Two changes within three
        // days that cancel out would escape this; no zone has them.)
        const qint64 offset = offsetAt(dayStart + kSecondsPerDay / 2);
        bool steady = offset != kVaries;
        // Each point is turned into UTC with the noon offset and must read back that same offset;
        // the points are the starts of the day before, the day itself and the day after, and the
        // last second of the day after.
        for (qint64 local : {dayStart - kSecondsPerDay, dayStart, dayStart + kSecondsPerDay,
                             dayStart + 2 * kSecondsPerDay - 1}) {
            if (steady && offsetAt(local - offset) != offset)
                steady = false;
        }
        if (steady) {
            // Stored in milliseconds, so build can subtract it from local milliseconds.
            result = offset * 1000;
            // Qt's own conversion must agree at noon, or this day takes the constructor.
            const QDateTime noon(day, QTime(12, 0));
            // Qt converts local noon by itself; if its instant differs from noon minus the offset,
            // the day uses the constructor instead.
            if (noon.toMSecsSinceEpoch() != (dayStart + kSecondsPerDay / 2) * 1000 - result)
                result = kVaries;
        }
    }
    m_offsets.insert(date, result);
    return result;
}

ColumnReader::ColumnReader(IMessageMetadata *meta, ThrowStatusWrapper &status, bool blobsOnDemand)
    : m_blobsOnDemand(blobsOnDemand)
{
    // Each column's layout is read once here, so readRow afterwards only copies bytes out of the
    // buffer.
    const unsigned count = meta->getCount(&status);
    m_columns.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        Column &c = m_columns[i];
        c.type = meta->getType(&status, i);
        c.subType = unsigned(meta->getSubType(&status, i));
        c.charset = meta->getCharSet(&status, i);
        c.length = meta->getLength(&status, i);
        c.offset = meta->getOffset(&status, i);
        c.nullOffset = meta->getNullOffset(&status, i);
        c.scale = meta->getScale(&status, i);
        c.alias = QString::fromUtf8(meta->getAlias(&status, i));
    }
}

void ColumnReader::readRow(const unsigned char *buffer, QList<QVariant> &row, IAttachment *att, ITransaction *tra,
                           ThrowStatusWrapper &status)
{
    // Values are appended to the row in column order, one for each column.
    row.reserve(qsizetype(m_columns.size()));
    for (const Column &c : m_columns)
        append(c, buffer, row, att, tra, status);
}

void ColumnReader::append(const Column &c, const unsigned char *buffer, QList<QVariant> &row, IAttachment *att,
                          ITransaction *tra, ThrowStatusWrapper &status)
{
    ISC_SHORT isNull;
    std::memcpy(&isNull, buffer + c.nullOffset, sizeof isNull);
    // Any non-zero flag means null, which is appended as an invalid QVariant.
    if (isNull) {
        row.emplaceBack();
        return;
    }
    const unsigned char *data = buffer + c.offset;
    const int scale = c.scale;
    // Values are made in place in the row: no temporary QVariant to move and destroy.
    auto integer = [&row, scale](qint64 v, bool asInt) {
        // A scaled value becomes a double: stored 12345 with scale -2 is divided by ten twice to
        // give 123.45. Unscaled SMALLINT and INTEGER become int, and BIGINT becomes qint64.
        if (scale == 0) {
            if (asInt)
                row.emplaceBack(int(v));
            else
                row.emplaceBack(v);
            return;
        }
        double d = double(v);
        for (int s = scale; s < 0; ++s)
            d /= 10.0;
        row.emplaceBack(d);
    };
    switch (c.type) {
    case SQL_TEXT: {
        // A CHAR column with the octets character set stays as raw bytes, trailing blanks
        // included.
        if (c.charset == kCharsetOctets) {
            row.emplaceBack(QByteArray(reinterpret_cast<const char *>(data), c.length));
            return;
        }
        QString s = decodeText(reinterpret_cast<const char *>(data), c.length, c.charset);
        // CHAR values come padded with blanks; callers want the value itself.
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        row.emplaceBack(s);
        return;
    }
    case SQL_VARYING: {
        quint16 length;
        // A VARCHAR value is a two-byte length followed by the text.
        std::memcpy(&length, data, sizeof length);
        const char *text = reinterpret_cast<const char *>(data + 2);
        if (c.charset == kCharsetOctets)
            row.emplaceBack(QByteArray(text, length));
        else
            row.emplaceBack(decodeText(text, length, c.charset));
        return;
    }
    case SQL_SHORT: {
        qint16 v;
        std::memcpy(&v, data, sizeof v);
        integer(v, true);
        return;
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, data, sizeof v);
        integer(v, true);
        return;
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, data, sizeof v);
        integer(v, false);
        return;
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, data, sizeof v);
        row.emplaceBack(double(v));
        return;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, data, sizeof v);
        row.emplaceBack(v);
        return;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, data, sizeof ts);
        // Timestamps go through this reader's cache, so a value repeated over many rows is built
        // only once.
        row.emplaceBack(m_timestamps.toDateTime(ts.timestamp_date, ts.timestamp_time));
        return;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, data, sizeof d);
        row.emplaceBack(toQDate(d));
        return;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, data, sizeof t);
        row.emplaceBack(toQTime(t));
        return;
    }
    case SQL_BOOLEAN:
        // Any non-zero byte is read as true.
        row.emplaceBack(bool(*data));
        return;
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, data, sizeof id);
        // Text blobs are always read whole; only binary blobs may be left as ids for later.
        if (m_blobsOnDemand && c.subType != 1) {
            row.emplaceBack(QVariant::fromValue(toBlobId(id)));
            break;
        }
        const QByteArray content = readBlob(att, tra, id, status);
        // Subtype 1 is decoded as text with the column's character set; other subtypes are
        // returned as raw bytes.
        if (c.subType == 1)
            row.emplaceBack(decodeText(content.constData(), unsigned(content.size()), c.charset));
        else
            row.emplaceBack(content);
        return;
    }
    default:
        // An unsupported type stops the row read, and with it the whole run in runOnce.
        throw AppError(QStringLiteral("Tipo de coluna não suportado (%1) na coluna %2.").arg(c.type).arg(c.alias));
    }
}

} // namespace fbvalues
