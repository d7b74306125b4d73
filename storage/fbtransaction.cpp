#include "storage/fbtransaction.h"

#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/fbconnection.h"
#include "storage/serverwait.h"

using namespace Firebird;

FbTransaction::FbTransaction(FbConnection &connection, FbConnection::Isolation isolation) : m_connection(connection)
{
    connection.open(); // attaching has a time limit of its own
    // Starting a transaction is a round trip to a server: waited on like a statement.
    serverwait::run(connection, [&] { m_transaction = connection.startTransaction(false, isolation); });
}

FbTransaction::~FbTransaction()
{
    if (!m_transaction)
        return;
    CheckStatusWrapper quiet(fbclient::master()->getStatus());
    try {
        serverwait::run(m_connection, [&] { m_transaction->rollback(&quiet); });
    } catch (...) {
        // The rollback reports through `quiet`; only a wait given up ends up here.
    }
    if (quiet.getState() & IStatus::STATE_ERRORS) {
        m_transaction->release(); // the connection is gone: only the handle is left to free
        m_connection.noteFailure(&quiet);
    }
    quiet.dispose();
}

void FbTransaction::commit()
{
    if (!m_transaction)
        throw AppError(QStringLiteral("A transação já foi encerrada."));
    ThrowStatusWrapper status(fbclient::master()->getStatus());
    try {
        // On a server the commit waits for it like any statement: the windows go on, the person may give up.
        serverwait::run(m_connection, [&] { m_transaction->commit(&status); });
        m_transaction = nullptr;
        status.dispose();
    } catch (const FbException &e) {
        status.dispose();
        m_connection.raise(e);
    } catch (...) {
        status.dispose();
        throw;
    }
}
