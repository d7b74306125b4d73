// Blobs read and written in pieces: contents of every size come back byte for
// byte, the stored bytes are those CompactarStream makes, and a query can
// hand out blobs without reading them.
#include "storage/apperror.h"
#include "storage/compression.h"
#include "storage/fbblob.h"
#include "storage/fbconnection.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"
#include "tests/support/testdatabase.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Content that compresses a little, like most files.
QByteArray content(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random{quint32(size)};
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i % 7 == 0 ? random.bounded(256) : 'a' + i % 13);
    return bytes;
}

// Stores content compressed into a new ANEXOS row as the program does:
// compressed straight into a blob, bound by its id. Returns the row's ID.
qint64 store(TestDatabase &db, const QByteArray &bytes)
{
    const qint64 task = db.addTask({});
    FbTransaction tx(db.connection(), FbConnection::Isolation::ReadCommitted);
    FbBlobDevice blob(db.connection(), tx);
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    CompactarStream(source, blob);
    blob.close();
    FbQuery insert(db.connection());
    insert.setTransaction(&tx);
    insert.setSql(QStringLiteral("INSERT INTO ANEXOS (ID, ID_TAREFA, NOME, EXTENSAO, ARQUIVO) VALUES "
                                 "(gen_id(GEN_ID_ANEXOS, 1), :T, 'a', '', :ARQUIVO) RETURNING ID"));
    insert.setParam(QStringLiteral("T"), task);
    insert.setParam(QStringLiteral("ARQUIVO"), QVariant::fromValue(blob.id()));
    insert.execSql();
    tx.commit();
    return insert.rows().first().first().toLongLong();
}

FbBlobId blobOf(TestDatabase &db, qint64 id)
{
    FbQuery q(db.connection());
    q.setBlobsOnDemand(true);
    q.setSql(QStringLiteral("SELECT * FROM ANEXOS WHERE ID = %1").arg(id));
    q.open();
    return q.fieldByName(QStringLiteral("ARQUIVO")).value<FbBlobId>();
}

QByteArray extract(TestDatabase &db, qint64 id)
{
    const FbBlobId blobId = blobOf(db, id);
    FbTransaction tx(db.connection(), FbConnection::Isolation::ReadCommitted);
    FbBlobDevice blob(db.connection(), tx, blobId);
    QBuffer dest;
    dest.open(QIODevice::WriteOnly);
    DescompactarStream(blob, dest);
    return dest.data();
}

} // namespace

class TestFbBlob : public QObject
{
    Q_OBJECT
private slots:
    void roundTripOfEverySize_data();
    void roundTripOfEverySize();
    void aQueryOnDemandHandsOutBlobsUnread();
    void aBlobOfAnUncommittedTransactionIsNotStored();
    void aBlobThatDoesNotExistCannotBeOpened();
};

void TestFbBlob::roundTripOfEverySize_data()
{
    QTest::addColumn<qint64>("size");
    // Around the engine's segment (65,535) and the compression's chunk (1 MiB).
    for (qint64 size : {0, 1, 65534, 65535, 65536, 65537, 131071, 1048575, 1048576, 1048577, 3 * 1048576 + 17})
        QTest::newRow(QByteArray::number(size).constData()) << size;
}

void TestFbBlob::roundTripOfEverySize()
{
    QFETCH(qint64, size);
    TestDatabase db;
    const QByteArray bytes = content(size);
    const qint64 id = store(db, bytes);
    QCOMPARE(extract(db, id), bytes);
    // What is stored is exactly CompactarStream's format.
    const QByteArray stored = db.scalar(QStringLiteral("SELECT ARQUIVO FROM ANEXOS WHERE ID = %1").arg(id)).toByteArray();
    QCOMPARE(stored, compressedBytes(bytes));
}

void TestFbBlob::aQueryOnDemandHandsOutBlobsUnread()
{
    TestDatabase db;
    const QByteArray bytes = content(200000);
    const qint64 id = store(db, bytes);
    FbQuery q(db.connection());
    q.setBlobsOnDemand(true);
    q.setSql(QStringLiteral("SELECT ID, NOME, ARQUIVO FROM ANEXOS WHERE ID = %1").arg(id));
    q.open();
    const QVariant value = q.fieldByName(QStringLiteral("ARQUIVO"));
    QCOMPARE(value.metaType(), QMetaType::fromType<FbBlobId>());
    QCOMPARE(q.fieldByName(QStringLiteral("NOME")).toString(), QStringLiteral("a")); // text is read as ever

    FbTransaction tx(db.connection(), FbConnection::Isolation::ReadCommitted);
    FbBlobDevice blob(db.connection(), tx, value.value<FbBlobId>());
    QCOMPARE(blob.size(), compressedBytes(bytes).size());
    // Read in small pieces, across the engine's segments.
    QByteArray read;
    char piece[1000];
    for (qint64 n; (n = blob.read(piece, sizeof piece)) > 0;)
        read.append(piece, n);
    QVERIFY(blob.atEnd());
    QCOMPARE(read, compressedBytes(bytes));
}

void TestFbBlob::aBlobOfAnUncommittedTransactionIsNotStored()
{
    TestDatabase db;
    const qint64 task = db.addTask({});
    {
        FbTransaction tx(db.connection(), FbConnection::Isolation::ReadCommitted);
        FbBlobDevice blob(db.connection(), tx);
        QCOMPARE(blob.write(content(100000)), qint64(100000));
        blob.close();
        FbQuery insert(db.connection());
        insert.setTransaction(&tx);
        insert.setSql(QStringLiteral("INSERT INTO ANEXOS (ID, ID_TAREFA, NOME, ARQUIVO) VALUES (1, :T, 'a', :B)"));
        insert.setParam(QStringLiteral("T"), task);
        insert.setParam(QStringLiteral("B"), QVariant::fromValue(blob.id()));
        insert.execSql();
        // no commit: as when a later step fails or the person cancels
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ANEXOS")).toInt(), 0);
}

void TestFbBlob::aBlobThatDoesNotExistCannotBeOpened()
{
    TestDatabase db;
    FbTransaction tx(db.connection(), FbConnection::Isolation::ReadCommitted);
    try {
        FbBlobDevice blob(db.connection(), tx, FbBlobId{12345, 67890});
        QByteArray bytes = blob.readAll();
        QVERIFY2(false, "a blob that does not exist was read");
    } catch (const AppError &e) {
        QVERIFY(!e.message().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestFbBlob)
#include "tst_fbblob.moc"
