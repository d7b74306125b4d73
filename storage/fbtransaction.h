#pragma once

namespace Firebird {
class ITransaction;
}

#include "storage/fbconnection.h"

// Several statements that take effect together or not at all. By default the
// transaction sees the database as it was when it began (a snapshot), waits
// as long as the connection's lock timeout for a row another program holds,
// and fails with the conflict error when that program changed the row in the
// meantime; read committed, each statement sees what is committed when it
// runs (for long work that only adds rows). Queries run in it with
// FbQuery::setTransaction. Rolled back when destroyed without commit().
class FbTransaction
{
public:
    explicit FbTransaction(FbConnection &connection,
                           FbConnection::Isolation isolation = FbConnection::Isolation::Snapshot); // throws AppError
    ~FbTransaction();
    FbTransaction(const FbTransaction &) = delete;
    FbTransaction &operator=(const FbTransaction &) = delete;

    void commit(); // throws AppError; the transaction is then rolled back
    Firebird::ITransaction *handle() const { return m_transaction; }

private:
    FbConnection &m_connection;
    Firebird::ITransaction *m_transaction = nullptr;
};
