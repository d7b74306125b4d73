/*
 * Streams a database blob through QIODevice with the Firebird client: the constructors open an
 * existing blob for reading or create one for writing in the caller's transaction, readData and
 * writeData move it in segments of at most 65535 bytes, and close ends it. Each engine call runs
 * inside serverwait::run. Failures in a constructor or in close leave as thrown errors, while
 * those in readData and writeData make them return -1 with errorString set; release drops a blob
 * left open.
 */
#include "storage/fbblob.h"

#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/fbconnection.h"
#include "storage/fbtransaction.h"
#include "storage/fbvalues.h"
#include "storage/serverwait.h"

#include <algorithm>

using namespace Firebird;

namespace {

// The engine's largest segment.
constexpr unsigned kSegment = 65535;

// Asks the engine for the blob's total length. The reply is the item code, a two-byte
// little-endian count n, then n little-endian value bytes, of which at most 8 are used. For
// example, the bytes item, 3, 0, 0x10, 0x27, 0x00 give 0x2710 = 10000; a reply led by anything
// else gives 0.
qint64 totalLength(IBlob *blob, ThrowStatusWrapper &status)
{
    const unsigned char items[] = {isc_info_blob_total_length};
    unsigned char buffer[32] = {};
    blob->getInfo(&status, sizeof items, items, sizeof buffer, buffer);
    if (buffer[0] != isc_info_blob_total_length)
        return 0;
    const auto n = unsigned(buffer[1] | (buffer[2] << 8));
    qint64 value = 0;
    for (unsigned i = 0; i < n && i < 8; ++i)
        value |= qint64(buffer[3 + i]) << (8 * i);
    return value;
}

// Why a piece could not be read or written, for "Não foi possível gravar os dados: ...".
QString failureText(const IStatus *status)
{
    if (fbclient::isConnectionLost(status))
        return QStringLiteral("a conexão com o servidor do banco de dados foi perdida; o que já estava gravado "
                              "continua gravado. Tente de novo quando o servidor voltar a responder.");
    return fbclient::statusText(status);
}

} // namespace

FbBlobDevice::FbBlobDevice(FbConnection &connection, FbTransaction &transaction, const FbBlobId &id)
    : m_connection(connection), m_id(id)
{
    ThrowStatusWrapper status(fbclient::master()->getStatus());
    try {
        ISC_QUAD quad = fbvalues::toQuad(id);
        IAttachment *attachment = connection.attachment();
        // The length is read in the same wait as the open, so size() is known before the first
        // read.
        serverwait::run(connection, [&] {
            m_blob = attachment->openBlob(&status, transaction.handle(), &quad, 0, nullptr);
            m_length = totalLength(m_blob, status);
        });
        status.dispose();
    } catch (const FbException &e) {
        // The handle, if opened, is released here because a constructor that throws never reaches
        // the destructor.
        release();
        status.dispose();
        m_connection.raise(e, QStringLiteral("Não foi possível ler o conteúdo gravado."));
    } catch (const AppError &) {
        release();
        status.dispose();
        throw;
    }
    QIODevice::open(QIODevice::ReadOnly);
}

FbBlobDevice::FbBlobDevice(FbConnection &connection, FbTransaction &transaction) : m_connection(connection)
{
    ThrowStatusWrapper status(fbclient::master()->getStatus());
    try {
        ISC_QUAD quad{};
        IAttachment *attachment = connection.attachment();
        serverwait::run(connection,
                        [&] { m_blob = attachment->createBlob(&status, transaction.handle(), &quad, 0, nullptr); });
        m_id = fbvalues::toBlobId(quad);
        status.dispose();
    } catch (const FbException &e) {
        release();
        status.dispose();
        m_connection.raise(e, QStringLiteral("Não foi possível gravar o conteúdo."));
    } catch (const AppError &) {
        release();
        status.dispose();
        throw;
    }
    QIODevice::open(QIODevice::WriteOnly);
}

FbBlobDevice::~FbBlobDevice()
{
    release();
}

// Used by the destructor and failure paths: a blob being written is cancelled, so it is dropped,
// while one being read is closed; afterwards m_blob is always null.
void FbBlobDevice::release() noexcept
{
    if (!m_blob)
        return;
    // A blob being written and not ended is dropped.
    CheckStatusWrapper quiet(fbclient::master()->getStatus());
    try {
        serverwait::run(m_connection, [&] {
            if (openMode().testFlag(QIODevice::WriteOnly))
                m_blob->cancel(&quiet);
            else
                m_blob->close(&quiet);
        });
    } catch (...) {
        // Reported through `quiet`; only a wait given up ends up here.
    }
    // Closing or cancelling frees the interface only when it succeeds, so on failure it is
    // released here and the failure noted on the connection.
    if (quiet.getState() & IStatus::STATE_ERRORS) {
        m_blob->release();
        m_connection.noteFailure(&quiet);
    }
    quiet.dispose();
    m_blob = nullptr;
}

bool FbBlobDevice::atEnd() const
{
    // A written device is always at its end; a read one only after the engine reported no more
    // data and every pending byte was handed out.
    return openMode().testFlag(QIODevice::ReadOnly) ? (m_ended && m_pendingAt >= m_pending.size()) : true;
}

qint64 FbBlobDevice::size() const
{
    return m_length;
}

void FbBlobDevice::close()
{
    if (m_blob) {
        ThrowStatusWrapper status(fbclient::master()->getStatus());
        try {
            serverwait::run(m_connection, [&] { m_blob->close(&status); }); // releases the blob
            m_blob = nullptr;
            status.dispose();
        } catch (const FbException &e) {
            status.dispose();
            // release runs before QIODevice::close because it reads openMode to choose cancelling
            // for a blob being written.
            release();
            QIODevice::close();
            m_connection.raise(e, QStringLiteral("Não foi possível gravar o conteúdo."));
        } catch (const AppError &) {
            status.dispose();
            release();
            QIODevice::close();
            throw;
        }
    }
    QIODevice::close();
}

// Fills the caller's buffer from pending bytes first, then from new segments. With maxSize 100000
// and full segments, one segment of 65535 goes straight in and the next lands in m_pending. The
// remaining 34465 bytes are copied from it, and the rest is kept for the next call.
qint64 FbBlobDevice::readData(char *data, qint64 maxSize)
{
    qint64 given = 0;
    while (given < maxSize) {
        if (m_pendingAt < m_pending.size()) {
            const qint64 n = std::min<qint64>(maxSize - given, m_pending.size() - m_pendingAt);
            std::memcpy(data + given, m_pending.constData() + m_pendingAt, size_t(n));
            m_pendingAt += n;
            given += n;
            continue;
        }
        if (m_ended || !m_blob)
            break;
        // Straight into the caller's buffer when a whole segment fits there.
        const bool direct = maxSize - given >= kSegment;
        if (!direct && m_pending.size() < qsizetype(kSegment))
            m_pending.resize(kSegment);
        char *into = direct ? data + given : m_pending.data();
        ThrowStatusWrapper status(fbclient::master()->getStatus());
        try {
            unsigned got = 0;
            int rc = 0;
            serverwait::run(m_connection, [&] { rc = m_blob->getSegment(&status, kSegment, into, &got); });
            status.dispose();
            // Reaching the engine means pending was fully handed out, so clearing it loses
            // nothing.
            if (rc == IStatus::RESULT_NO_DATA) {
                m_ended = true;
                m_pending.clear();
                m_pendingAt = 0;
                break;
            }
            if (direct) {
                given += got;
            } else {
                m_pending.resize(got);
                m_pendingAt = 0;
            }
        } catch (const FbException &e) {
            setErrorString(failureText(e.getStatus()));
            m_connection.noteFailure(e.getStatus());
            status.dispose();
            // Bytes already given in this call are returned rather than lost; -1 only when none
            // were.
            return given > 0 ? given : -1;
        } catch (const AppError &e) { // a wait given up or cancelled
            setErrorString(e.message());
            status.dispose();
            return -1;
        }
    }
    return given;
}

qint64 FbBlobDevice::writeData(const char *data, qint64 maxSize)
{
    if (!m_blob)
        return -1;
    ThrowStatusWrapper status(fbclient::master()->getStatus());
    try {
        serverwait::run(m_connection, [&] {
            // Writes are split into segments within one wait: 150000 bytes go as 65535, 65535 and
            // 18930.
            for (qint64 at = 0; at < maxSize; at += kSegment) {
                const auto n = unsigned(std::min<qint64>(kSegment, maxSize - at));
                m_blob->putSegment(&status, n, data + at);
            }
        });
        status.dispose();
    } catch (const FbException &e) {
        setErrorString(failureText(e.getStatus()));
        m_connection.noteFailure(e.getStatus());
        status.dispose();
        return -1;
    } catch (const AppError &e) { // a wait given up or cancelled
        setErrorString(e.message());
        status.dispose();
        return -1;
    }
    m_length += maxSize;
    return maxSize;
}
