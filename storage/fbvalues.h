#pragma once

#include "storage/fbblob.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVariant>

#include <array>
#include <limits>
#include <vector>

// How values travel between the program and the engine's messages.
namespace fbvalues {

// A parameter value as it goes to the engine: the type we describe (the
// engine converts it to the column's type) and its bytes. NULL keeps the
// type the engine described.
struct ParamPlan
{
    unsigned type = SQL_NULL;
    unsigned length = 0;
    unsigned charset = 0;
    bool null = true;
    bool storedBlob = false; // bytes hold the id of a blob already in the database
    QByteArray bytes;
};

// Throws AppError for text the database cannot hold or that is too long.
ParamPlan planParam(const QVariant &value, unsigned describedType, unsigned describedLength);

// The engine's dates and times as Qt values: the same as QDate(y, m, d) and
// QTime(h, m, s, ms) made from IUtil::decodeDate and decodeTime, without
// asking the client library.
QDate toQDate(ISC_DATE date);
QTime toQTime(ISC_TIME time);

// Timestamps as local QDateTimes, equal in every respect (validity, instant,
// daylight-saving flag) to QDateTime(toQDate(date), toQTime(time)).
//
// That constructor has the C library run mktime for every value, which made
// it most of the cost of converting a row. On a day whose UTC offset stays the
// same from the day before to the day after, a local time has exactly one
// instant, the local time minus that offset, and QDateTime::fromMSecsSinceEpoch
// needs a single localtime call. Days near a change of offset, and years the
// C library's time_t range handling may treat differently, take the
// constructor. Offsets are looked up once per date for the life of the object,
// so keep one per fetch: a change of time zone is seen by the next one.
//
// Either way takes a call into the C library's time zone code, so values seen
// lately are also kept (a task's creation and last update are often the same
// moment, due dates are often the same midnight) and copied instead.
class LocalTimestamps
{
public:
    QDateTime toDateTime(ISC_DATE date, ISC_TIME time);

private:
    // The UTC offset of every moment of the day, or kVaries.
    static constexpr qint64 kVaries = std::numeric_limits<qint64>::min();
    qint64 steadyOffsetMs(ISC_DATE date);

    // Every date looked up so far, and in front of it the dates last used,
    // one slot per date modulo the slot count: a row's timestamps and the
    // next rows' often share a few dates.
    QHash<ISC_DATE, qint64> m_offsets;
    struct Recent
    {
        ISC_DATE date = 0;
        qint64 offset = kVaries;
        bool used = false;
    };
    std::array<Recent, 64> m_recent{};
    // Values built lately, one slot per hash of the timestamp.
    struct Built
    {
        quint64 key = 0;
        bool used = false;
        QDateTime value;
    };
    std::array<Built, 256> m_built{};
    QDateTime build(ISC_DATE date, ISC_TIME time);
};

// Reads the columns of fetched messages of one statement. The layout of each
// column is taken from the metadata once, not asked again for every value.
class ColumnReader
{
public:
    // Binary blobs are read whole within tra, or, blobsOnDemand, given as
    // their FbBlobId for the caller to read when it needs them.
    ColumnReader(Firebird::IMessageMetadata *meta, Firebird::ThrowStatusWrapper &status, bool blobsOnDemand = false);

    // Appends every column of a fetched message to row (NULL as an invalid
    // QVariant).
    void readRow(const unsigned char *buffer, QList<QVariant> &row, Firebird::IAttachment *att,
                 Firebird::ITransaction *tra, Firebird::ThrowStatusWrapper &status);

private:
    struct Column
    {
        unsigned type = 0;
        unsigned subType = 0;
        unsigned charset = 0;
        unsigned length = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
        int scale = 0;
        QString alias;
    };
    void append(const Column &c, const unsigned char *buffer, QList<QVariant> &row, Firebird::IAttachment *att,
                Firebird::ITransaction *tra, Firebird::ThrowStatusWrapper &status);

    std::vector<Column> m_columns;
    bool m_blobsOnDemand = false;
    LocalTimestamps m_timestamps;
};

// A blob's identity as the program and as the engine hold it.
inline FbBlobId toBlobId(const ISC_QUAD &quad)
{
    return {quint32(quad.gds_quad_high), quad.gds_quad_low};
}
inline ISC_QUAD toQuad(const FbBlobId &id)
{
    ISC_QUAD quad;
    quad.gds_quad_high = ISC_LONG(id.high);
    quad.gds_quad_low = id.low;
    return quad;
}

ISC_QUAD writeBlob(Firebird::IAttachment *att, Firebird::ITransaction *tra, const QByteArray &content,
                   Firebird::ThrowStatusWrapper &status);

} // namespace fbvalues
