/*
 * Runs one statement for FbQuery. run wraps runOnce in serverwait and retries update conflicts,
 * and runOnce makes the whole round trip to the engine. A run translates the :NAME parameters,
 * starts its own transaction unless one was set, and prepares the text encoded as WIN1252. It then
 * builds an input message typed after the values held, fetches every row or executes once, and
 * commits. The results replace m_fields and m_rows only after the commit, and RunResources frees
 * the engine objects and rolls back whenever a run stops early. Field and parameter names are kept
 * in upper case, so lookups ignore case.
 */
#include "storage/fbquery.h"

#include "storage/serverwait.h"

#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "storage/fbconnection.h"
#include "storage/fbtransaction.h"
#include "storage/fbvalues.h"
#include "storage/sqlparams.h"
#include "storage/win1252.h"


#include <cstring>
#include <memory>

using namespace Firebird;
using fbvalues::ParamPlan;

namespace {

// Releases what one statement run acquired, in reverse order, whatever way the run ends.
struct RunResources
{
    // Every engine call in a run reports through this wrapper, so any failure throws FbException
    // out of runOnce.
    ThrowStatusWrapper status{fbclient::master()->getStatus()};
    ITransaction *transaction = nullptr;
    IStatement *statement = nullptr;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    IMetadataBuilder *builder = nullptr;
    IResultSet *cursor = nullptr;

    ~RunResources()
    {
        // A separate, non-throwing status: a rollback that fails during cleanup must not throw
        // from a destructor while another exception is unwinding.
        CheckStatusWrapper quiet(fbclient::master()->getStatus());
        // Objects are freed in reverse order of acquisition; runOnce clears a pointer once its
        // object is closed or committed, so nothing is freed twice.
        if (cursor)
            cursor->release();
        if (builder)
            builder->release();
        if (outMeta)
            outMeta->release();
        if (inMeta)
            inMeta->release();
        if (statement)
            statement->release();
        if (transaction)
            transaction->rollback(&quiet); // only reached when the run failed before commit
        quiet.dispose();
        status.dispose();
    }
};

// A SELECT (or WITH ... SELECT) without FOR UPDATE or WITH LOCK only reads;
// anything else, and anything we cannot tell, gets a read-write transaction.
bool isPlainSelect(const QString &sql)
{
    // Only the first six characters, trimmed and upper-cased, decide the kind: "  select a from t"
    // gives "SELECT", and "with x as (...)" gives a head starting "WITH".
    const QString head = sql.trimmed().left(6).toUpper();
    if (head != QLatin1String("SELECT") && !head.startsWith(QLatin1String("WITH")))
        return false;
    const QString upper = sql.toUpper();
    // The markers are searched anywhere in the upper-cased text, so finding one can only turn the
    // choice from read-only to read-write.
    return !upper.contains(QLatin1String("FOR UPDATE")) && !upper.contains(QLatin1String("WITH LOCK"))
           && !upper.contains(QLatin1String("GEN_ID")) && !upper.contains(QLatin1String("NEXT VALUE"));
}

} // namespace

FbQuery::FbQuery(FbConnection &connection) : m_connection(connection) {}

void FbQuery::setParam(const QString &name, const QVariant &value)
{
    // Stored upper-cased; param() upper-cases too, so the case of a name given to either does not
    // matter.
    m_params.insert(name.toUpper(), value);
}

int FbQuery::fieldIndex(const QString &name) const
{
    // m_fields holds the upper-cased aliases, so any case finds the column; indexOf gives -1 when
    // the column is absent.
    return int(m_fields.indexOf(name.toUpper()));
}

QVariant FbQuery::fieldByName(const QString &name) const
{
    const int index = fieldIndex(name);
    // An unknown column throws even when there are no rows, while a known column read past the
    // last row gives null.
    if (index < 0)
        throw AppError(QStringLiteral("A coluna \"%1\" não existe no resultado da consulta.").arg(name));
    if (eof())
        return {};
    return m_rows.at(m_current).at(index);
}

void FbQuery::open()
{
    // open fetches all rows; a statement that is not a SELECT is executed instead, and its
    // RETURNING row, if any, becomes the result.
    run(true);
}

void FbQuery::execSql()
{
    run(false);
}

void FbQuery::close()
{
    // Also resets the cursor and the affected-row count; runOnce calls this first, so a run that
    // fails leaves the query closed and empty.
    m_rows.clear();
    m_fields.clear();
    m_current = 0;
    m_rowsAffected = 0;
    m_open = false;
}

void FbQuery::run(bool fetchAll)
{
    // Each statement runs in a transaction of its own. When another program
    // changed the same row and committed while this statement waited for it,
    // the engine refuses the update; the statement then simply runs again on
    // what is stored now, so the last change wins, as it would have had the
    // two not met. In a caller's transaction the conflict ends the whole of it.
    const int attempts = m_transaction ? 1 : 5;
    // Up to five tries with its own transaction, and only one in a caller's transaction, whose
    // earlier statements a retry could not redo. Example: a conflict on tries one to four and
    // success on the fifth returns normally, while a fifth conflict is raised.
    for (int attempt = 1;; ++attempt) {
        try {
            // When a run throws, its own transaction has already been rolled back by RunResources
            // before the catch sees the exception.
            serverwait::run(m_connection, [&] { runOnce(fetchAll); });
            return;
        } catch (const FbException &e) {
            // Only an update conflict is retried. Other failures, and the last conflict, go
            // through the connection's raise, which also drops a lost connection. An AppError from
            // runOnce is not caught here and passes through unchanged.
            if (attempt < attempts && fbclient::isUpdateConflict(e))
                continue;
            m_connection.raise(e);
        }
    }
}

void FbQuery::runOnce(bool fetchAll)
{
    // The previous results are cleared first, so a throw anywhere below leaves the query closed
    // instead of showing old rows.
    close();
    // Named parameters become positional, and translated.names gives the name at each position in
    // order.
    const TranslatedSql translated = translateNamedParameters(sqlText());
    const QByteArray statementText = win1252::encode(translated.sql);

    // This may attach, or attach again after a lost connection, before anything is prepared.
    IAttachment *att = m_connection.attachment();
    RunResources r;
    // A caller's transaction that has already been committed or rolled back has no handle left,
    // and running in it is refused.
    if (m_transaction && !m_transaction->handle())
        throw AppError(QStringLiteral("A transação já foi encerrada."));
    if (!m_transaction)
        r.transaction = m_connection.startTransaction(fetchAll && isPlainSelect(translated.sql));
    ITransaction *const transaction = m_transaction ? m_transaction->handle() : r.transaction;
    // Prepared in the transaction it will run in, with the metadata fetched in the same call.
    r.statement = att->prepare(&r.status, transaction, unsigned(statementText.size()), statementText.constData(),
                               SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);

    // Input message, typed after the values we hold.
    r.inMeta = r.statement->getInputMetadata(&r.status);
    // This is the metadata the engine described; below it is replaced by metadata shaped after the
    // values held.
    const unsigned inCount = r.inMeta->getCount(&r.status);
    std::vector<ParamPlan> plans(inCount);
    IMessageMetadata *inMeta = r.inMeta;
    if (inCount > 0) {
        r.builder = r.inMeta->getBuilder(&r.status);
        for (unsigned i = 0; i < inCount; ++i) {
            const QString name = translated.names.value(int(i));
            // Every placeholder needs a value, even if that value is null; parameters that are set
            // but not used by the text are ignored.
            if (!m_params.contains(name))
                throw AppError(QStringLiteral("O parâmetro \"%1\" da consulta não foi informado.").arg(name));
            // The described type and length are passed so that a null keeps the column's type, and
            // text or bytes become a blob when the column is one.
            plans[i] = fbvalues::planParam(m_params.value(name), r.inMeta->getType(&r.status, i),
                                 r.inMeta->getLength(&r.status, i));
            ParamPlan &p = plans[i];
            // The low bit marks the slot as nullable, so the engine reads the null flag written
            // below; the scale is 0 because numbers are sent as plain integers or doubles.
            r.builder->setType(&r.status, i, p.type | 1);
            r.builder->setLength(&r.status, i, p.length);
            r.builder->setScale(&r.status, i, 0);
            // Only VARCHAR slots carry a character set: WIN1252 for strings and octets for byte
            // arrays.
            if (p.type == SQL_VARYING)
                r.builder->setCharSet(&r.status, i, p.charset);
            if (p.type == SQL_BLOB)
                r.builder->setSubType(&r.status, i, 0);
        }
        // The described metadata is released and replaced by the builder's, so the offsets below
        // follow the planned types.
        r.inMeta->release();
        r.inMeta = r.builder->getMetadata(&r.status);
        inMeta = r.inMeta;
    }
    std::unique_ptr<unsigned char[]> inBuffer;
    if (inCount > 0) {
        const unsigned length = inMeta->getMessageLength(&r.status);
        // The buffer is zero-filled and as long as the built message; every offset comes from that
        // same metadata.
        inBuffer.reset(new unsigned char[length]());
        for (unsigned i = 0; i < inCount; ++i) {
            const ParamPlan &p = plans[i];
            auto *nullFlag = reinterpret_cast<ISC_SHORT *>(inBuffer.get() + inMeta->getNullOffset(&r.status, i));
            unsigned char *data = inBuffer.get() + inMeta->getOffset(&r.status, i);
            *nullFlag = p.null ? -1 : 0;
            if (p.null)
                continue;
            // An existing blob id is copied as it is, and no new blob is written.
            if (p.storedBlob) {
                std::memcpy(data, p.bytes.constData(), sizeof(ISC_QUAD));
            } else if (p.type == SQL_BLOB) {
                // A new blob is created in the statement's transaction, and its id goes into the
                // message.
                const ISC_QUAD id = fbvalues::writeBlob(att, transaction, p.bytes, r.status);
                std::memcpy(data, &id, sizeof id);
            } else if (p.type == SQL_VARYING) {
                // VARCHAR layout is a two-byte length followed by the bytes; planParam has already
                // refused anything longer than 32765 bytes, so the length fits in quint16.
                const auto n = quint16(p.bytes.size());
                std::memcpy(data, &n, sizeof n);
                std::memcpy(data + 2, p.bytes.constData(), n);
            } else {
                // Fixed-size types: the planned bytes are the value's in-memory representation,
                // already sized to the type.
                std::memcpy(data, p.bytes.constData(), size_t(p.bytes.size()));
            }
        }
    }

    // Column names come from the alias, or from the field name when the alias is empty, and are
    // upper-cased for fieldIndex.
    r.outMeta = r.statement->getOutputMetadata(&r.status);
    const unsigned outCount = r.outMeta->getCount(&r.status);
    QStringList fields;
    for (unsigned i = 0; i < outCount; ++i) {
        QString alias = QString::fromUtf8(r.outMeta->getAlias(&r.status, i));
        if (alias.isEmpty())
            alias = QString::fromUtf8(r.outMeta->getField(&r.status, i));
        fields.append(alias.toUpper());
    }
    // At least one byte, so a statement without output still has a buffer to pass.
    std::unique_ptr<unsigned char[]> outBuffer(new unsigned char[std::max(1u, r.outMeta->getMessageLength(&r.status))]());
    // The reader takes each column's layout once and then decodes every fetched row from this same
    // buffer.
    fbvalues::ColumnReader reader(r.outMeta, r.status, m_blobsOnDemand);
    auto readRow = [&]() {
        Row row;
        reader.readRow(outBuffer.get(), row, att, transaction, r.status);
        return row;
    };

    QList<Row> rows;
    const unsigned type = r.statement->getType(&r.status);
    const bool isSelect = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    if (isSelect) {
        if (!fetchAll)
            throw AppError(QStringLiteral("Uma consulta SELECT deve ser aberta, não executada."));
        r.cursor = r.statement->openCursor(&r.status, transaction, inMeta, inBuffer.get(), r.outMeta, 0);
        // Every row, including blobs read whole, is decoded before the commit, because reading a
        // blob needs the transaction.
        while (r.cursor->fetchNext(&r.status, outBuffer.get()) == IStatus::RESULT_OK)
            rows.append(readRow());
        r.cursor->close(&r.status);
        // Cleared so that RunResources does not release the cursor again.
        r.cursor = nullptr;
    } else {
        r.statement->execute(&r.status, transaction, inMeta, inBuffer.get(), outCount ? r.outMeta : nullptr,
                             outCount ? outBuffer.get() : nullptr);
        // The count the engine reports for the statement just executed; runOnce sets it only on
        // the execute path.
        m_rowsAffected = qint64(r.statement->getAffectedRecords(&r.status));
        // An UPDATE ... RETURNING that matched nothing hands back a row of nulls.
        if (outCount && m_rowsAffected > 0)
            rows.append(readRow());
    }
    // Only the run's own transaction is committed here; a caller's transaction is left for
    // FbTransaction::commit. The pointer is cleared so cleanup does not roll it back.
    if (r.transaction) {
        r.transaction->commit(&r.status);
        r.transaction = nullptr;
    }

    // Results are stored only after the commit succeeds, so a failed run never shows rows from a
    // rolled-back transaction.
    m_fields = fields;
    m_rows = std::move(rows);
    m_current = 0;
    m_open = true;
}

QVariantMap FbQuery::params() const
{
    // Copied into a QVariantMap, which orders the upper-cased names.
    QVariantMap all;
    for (auto it = m_params.begin(); it != m_params.end(); ++it)
        all.insert(it.key(), it.value());
    return all;
}
