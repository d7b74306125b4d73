/*
 * Manages the single attachment behind FbConnection. open attaches only when nothing is attached,
 * runs the pre-open check first and applies the session tag again, while create, borrow and close
 * replace the attachment or let go of it. Every attempt builds a parameter block from Settings,
 * adds the server-only items when the path names a server, and turns engine failures into
 * AppError. Statements reach the handle through attachment(), so a handle dropped by noteFailure
 * or abandon is attached again on the next statement. A borrowed handle is only released, never
 * detached, and m_borrowed is cleared wherever the handle is dropped.
 */
#include "storage/fbconnection.h"

#include "storage/apperror.h"
#include "storage/connectionsockets.h"
#include "storage/fbclient.h"
#include "storage/fbquery.h"

#include <QFile>

#include <utility>

using namespace Firebird;

FbConnection::~FbConnection()
{
    // close does nothing when nothing is attached, so destroying a closed connection is harmless.
    close();
}

void FbConnection::open()
{
    // Already attached: the check and the session tag are skipped, so statements can call open
    // each time at no cost.
    if (m_attachment)
        return;
    // The check also runs when attaching again after noteFailure dropped a dead handle; if it
    // throws, the connection stays closed.
    if (m_check)
        m_check();
    attach(false);
    // Runs after m_attachment is set, so the FbQuery it uses finds the connection open and does
    // not recurse into open.
    applySessionTag();
}

void FbConnection::setSessionTag(const QString &name, const QString &value)
{
    m_tagName = name;
    m_tagValue = value;
    // Without an attachment the tag is only stored, and open applies it later.
    if (m_attachment)
        applySessionTag();
}

void FbConnection::applySessionTag()
{
    // No name means no tag; with a name, an empty value is bound as null.
    if (m_tagName.isEmpty())
        return;
    FbQuery tag(*this);
    tag.setSql(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', :NOME, :VALOR) FROM RDB$DATABASE"));
    tag.setParam(QStringLiteral("NOME"), m_tagName);
    tag.setParam(QStringLiteral("VALOR"), m_tagValue.isEmpty() ? QVariant() : QVariant(m_tagValue));
    // open, not execSql: the statement is a SELECT, and runOnce refuses a SELECT that is executed.
    tag.open();
}

void FbConnection::create(int pageSize, const QString &defaultCharacterSet)
{
    // Any current attachment is let go first, so m_attachment is free for the new database's
    // handle.
    close();
    attach(true, pageSize, defaultCharacterSet);
}

void FbConnection::attach(bool create, int pageSize, const QString &defaultCharacterSet)
{
    // Computed once, because it decides both the server-only parameters and whether the new
    // sockets are passed to limitNew afterwards.
    const bool onServer = m_settings.onServer();
    // With ThrowStatusWrapper, every failing call below throws FbException, so one catch covers
    // the whole sequence.
    ThrowStatusWrapper status(fbclient::master()->getStatus());
    IXpbBuilder *dpb = nullptr;
    IProvider *provider = nullptr;
    try {
        dpb = fbclient::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, m_settings.userName.toUtf8().constData());
        dpb->insertString(&status, isc_dpb_password, m_settings.password.toUtf8().constData());
        dpb->insertString(&status, isc_dpb_lc_ctype, m_settings.characterSet.toUtf8().constData());
        if (onServer) {
            // Left out for a file path, which the embedded engine opens in this process.
            dpb->insertInt(&status, isc_dpb_connect_timeout, m_settings.connectTimeoutSeconds);
            if (m_settings.wireCompression)
                dpb->insertString(&status, isc_dpb_config, "WireCompression = true");
        }
        if (create) {
            // Page size, dialect and default character set are given only when the database file
            // is made.
            dpb->insertInt(&status, isc_dpb_page_size, pageSize);
            dpb->insertInt(&status, isc_dpb_sql_dialect, SQL_DIALECT_V6);
            dpb->insertString(&status, isc_dpb_set_db_charset, defaultCharacterSet.toUtf8().constData());
        }
        provider = fbclient::master()->getDispatcher();
        const QByteArray path = QFile::encodeName(m_settings.database);
        // The TCP sockets open before attaching are recorded so that limitNew can compare them
        // with the sockets open afterwards.
        const std::set<int> socketsBefore = onServer ? connectionsockets::tcpSockets() : std::set<int>();
        // If this throws, m_attachment keeps its null value, so the catch leaves the connection
        // closed.
        m_attachment = create ? provider->createDatabase(&status, path.constData(), dpb->getBufferLength(&status),
                                                         dpb->getBuffer(&status))
                              : provider->attachDatabase(&status, path.constData(), dpb->getBufferLength(&status),
                                                         dpb->getBuffer(&status));
        provider->release();
        dpb->dispose();
        status.dispose();
        if (onServer)
            connectionsockets::limitNew(socketsBefore, m_settings.connectTimeoutSeconds);
    } catch (const FbException &e) {
        // Each object is freed only if it was obtained before the failure.
        if (provider)
            provider->release();
        if (dpb)
            dpb->dispose();
        status.dispose();
        // Creating and attaching get their own sentence and Moment, so fbclient::raise can tell an
        // unreachable server or an existing file apart.
        fbclient::raise(e, (create ? QStringLiteral("Não foi possível criar o banco de dados \"%1\".")
                                   : QStringLiteral("Não foi possível abrir o banco de dados \"%1\"."))
                               .arg(m_settings.database),
                        create ? fbclient::Moment::Creating : fbclient::Moment::Attaching);
    }
}

void FbConnection::drop()
{
    if (!m_attachment)
        return;
    ThrowStatusWrapper status(fbclient::master()->getStatus());
    try {
        m_attachment->dropDatabase(&status);
        // After a successful drop the handle is cleared without detaching, because the database
        // behind it no longer exists.
        m_attachment = nullptr;
        status.dispose();
    } catch (const FbException &e) {
        status.dispose();
        // Goes through the member raise, so a lost connection also drops the handle.
        raise(e, QStringLiteral("Não foi possível remover o banco de dados \"%1\".").arg(m_settings.database));
    }
}

void FbConnection::borrow(IAttachment *attachment)
{
    close();
    // The added reference keeps the handle usable here while the lender keeps its own; close gives
    // back only this reference.
    attachment->addRef();
    m_attachment = attachment;
    m_borrowed = true;
}

void FbConnection::close()
{
    if (!m_attachment)
        return;
    // For a borrowed handle only the reference is given back; the lending connection still owns
    // the attachment.
    if (std::exchange(m_borrowed, false)) {
        m_attachment->release();
        m_attachment = nullptr;
        return;
    }
    ThrowStatusWrapper status(fbclient::master()->getStatus());
    try {
        // If detach throws, the handle is released instead, so the reference is not kept either
        // way.
        m_attachment->detach(&status);
    } catch (const FbException &) {
        // Nothing is pending (every statement commits on its own); drop the handle.
        m_attachment->release();
    }
    status.dispose();
    m_attachment = nullptr;
}

IAttachment *FbConnection::attachment()
{
    open();
    return m_attachment;
}

ITransaction *FbConnection::startTransaction(bool readOnly, Isolation isolation)
{
    // Fetching the attachment first may attach, so a transaction is never started on a closed
    // connection.
    IAttachment *att = attachment();
    ThrowStatusWrapper status(fbclient::master()->getStatus());
    IXpbBuilder *tpb = nullptr;
    try {
        tpb = fbclient::util()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&status, readOnly ? isc_tpb_read : isc_tpb_write);
        if (isolation == Isolation::Snapshot) {
            tpb->insertTag(&status, isc_tpb_concurrency);
        } else {
            // Read committed with record versions reads the last committed version of a row rather
            // than waiting for a writer that has not committed.
            tpb->insertTag(&status, isc_tpb_read_committed);
            tpb->insertTag(&status, isc_tpb_rec_version);
        }
        // Waiting with a lock timeout: a locked row blocks for at most lockTimeoutSeconds and then
        // fails.
        tpb->insertTag(&status, isc_tpb_wait);
        tpb->insertInt(&status, isc_tpb_lock_timeout, m_settings.lockTimeoutSeconds);
        ITransaction *tra = att->startTransaction(&status, tpb->getBufferLength(&status), tpb->getBuffer(&status));
        tpb->dispose();
        status.dispose();
        return tra;
    } catch (const FbException &e) {
        if (tpb)
            tpb->dispose();
        status.dispose();
        // The member raise is used, so a lost connection found at transaction start also drops the
        // handle.
        raise(e);
    }
}

void FbConnection::raise(const FbException &e, const QString &context)
{
    // The handle is dropped before throwing, because fbclient::raise does not return.
    noteFailure(e.getStatus());
    fbclient::raise(e, context);
}

void FbConnection::noteFailure(const IStatus *status)
{
    // Other failures leave the attachment in place for the next statement.
    if (m_attachment && fbclient::isConnectionLost(status)) {
        // The handle is dead: detaching would only fail again. Objects still
        // holding transactions or blobs of it release their own references.
        m_attachment->release();
        m_attachment = nullptr;
        // Cleared so that a later close finds nothing and does not release the handle again.
        m_borrowed = false;
    }
}

void FbConnection::abandon()
{
    // Only the reference is released, and m_borrowed is cleared so that close later has nothing to
    // do.
    if (m_attachment) {
        m_attachment->release();
        m_attachment = nullptr;
        m_borrowed = false;
    }
}
