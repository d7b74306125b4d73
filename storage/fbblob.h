#pragma once

#include <QIODevice>
#include <QMetaType>
#include <QtGlobal>

#include <cstring>

namespace Firebird {
class IBlob;
}

class FbConnection;
class FbTransaction;

// A stored blob's identity. Queries that read blobs on demand
// (FbQuery::setBlobsOnDemand) hand these out instead of the bytes, and a
// parameter given one binds that blob as it is.
struct FbBlobId
{
    quint32 high = 0, low = 0; // the engine's ISC_QUAD

    bool operator==(const FbBlobId &other) const { return high == other.high && low == other.low; }
};
Q_DECLARE_METATYPE(FbBlobId)

// A blob of the database as a sequential device, read or written in pieces
// so that no more of it than one piece is ever in memory. Reading or writing
// within a transaction of the caller's: a blob written is only kept when a
// statement of that transaction stores its id() and the transaction commits.
// Failures of the engine make read() or write() return -1, with the engine's
// message in errorString().
class FbBlobDevice : public QIODevice
{
    Q_OBJECT
public:
    // Opens the blob `id` for reading. Throws AppError when it cannot be opened.
    FbBlobDevice(FbConnection &connection, FbTransaction &transaction, const FbBlobId &id);
    // Creates a new, empty blob to write. Throws AppError when it cannot be created.
    FbBlobDevice(FbConnection &connection, FbTransaction &transaction);
    ~FbBlobDevice() override;

    bool isSequential() const override { return true; }
    bool atEnd() const override;
    // For a blob being read, its whole length (the bytes a read can still
    // give plus those already given); for one being written, the bytes so far.
    qint64 size() const override;
    // Ends the blob; a blob being written must be closed, successfully, before
    // its id is stored. Throws AppError when the engine refuses to end it.
    void close() override;
    FbBlobId id() const { return m_id; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    void release() noexcept;

    FbConnection &m_connection;
    Firebird::IBlob *m_blob = nullptr;
    FbBlobId m_id;
    qint64 m_length = 0; // read: the blob's length; write: bytes written
    bool m_ended = false;
    // A segment the engine gave that did not fit the caller's buffer.
    QByteArray m_pending;
    qsizetype m_pendingAt = 0;
};
