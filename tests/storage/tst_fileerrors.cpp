// Why a file could not be written, said in Portuguese: met for real on a
// full file system, a read-only one and a name too long, both by the
// extraction of attachments and by a QSaveFile.
#include "storage/attachments.h"
#include "storage/fileerrors.h"
#include "tests/support/smallfilesystem.h"
#include "tests/support/files.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

namespace {

QByteArray noise(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 12345;
    for (qint64 i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

} // namespace

class TestFileErrors : public QObject
{
    Q_OBJECT
private slots:
    void extractionSaysWhyInPortuguese_data();
    void extractionSaysWhyInPortuguese();
    void aSaveFileSaysWhyInPortuguese_data();
    void aSaveFileSaysWhyInPortuguese();
    void systemCodesNeverComeOutInEnglish();
};

void TestFileErrors::extractionSaysWhyInPortuguese_data()
{
    QTest::addColumn<QString>("mountOptions"); // empty: the test's own folder
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cause");
    // Once the partial file is gone the disk has room again: the cause must
    // be known from the failure itself.
    QTest::newRow("full disk") << "size=4m" << "grande.bin" << "não há espaço livre no disco";
    QTest::newRow("read-only") << "ro,size=64k" << "a.bin" << "o disco ou a pasta de destino é somente leitura";
    QTest::newRow("name too long") << "" << QString(256, u'n')
                                   << "o nome do arquivo é longo demais para o sistema de arquivos de destino";
}

void TestFileErrors::extractionSaysWhyInPortuguese()
{
    QFETCH(QString, mountOptions);
    QFETCH(QString, name);
    QFETCH(QString, cause);
    TestDatabase db;
    std::unique_ptr<SmallFileSystem> disk;
    QString folder = db.folder() + QStringLiteral("/destino");
    QDir().mkpath(folder);
    if (!mountOptions.isEmpty()) {
        disk = std::make_unique<SmallFileSystem>(mountOptions);
        if (!disk->mounted())
            QSKIP("mounting a tmpfs is not permitted here");
        folder = disk->path();
    }
    const qint64 task = db.addTask({});
    attachments::store(db.connection(), task, writeFile(db.folder() + QStringLiteral("/fonte.bin"), noise(6 << 20)));
    const QString target = folder + u'/' + name;
    try {
        attachments::extract(db.connection(), attachments::load(db.connection(), task).first(), target, false);
        QFAIL("the extraction succeeded");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(target, cause));
    }
    // Nothing half-written stays behind.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestFileErrors::aSaveFileSaysWhyInPortuguese_data()
{
    extractionSaysWhyInPortuguese_data();
}

// The "Salvar como..." of descriptions writes through QSaveFile, which keeps
// Qt's text only.
void TestFileErrors::aSaveFileSaysWhyInPortuguese()
{
    QFETCH(QString, mountOptions);
    QFETCH(QString, name);
    QFETCH(QString, cause);
    QTemporaryDir own;
    std::unique_ptr<SmallFileSystem> disk;
    QString folder = own.path();
    if (!mountOptions.isEmpty()) {
        disk = std::make_unique<SmallFileSystem>(mountOptions);
        if (!disk->mounted())
            QSKIP("mounting a tmpfs is not permitted here");
        folder = disk->path();
    }
    QSaveFile file(folder + u'/' + name);
    // A write that meets a full disk returns the bytes it could write; only
    // the next one fails, with the reason.
    const QByteArray bytes = noise(6 << 20);
    bool written = file.open(QIODevice::WriteOnly);
    for (qint64 done = 0; written && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        written = n > 0;
        done += n;
    }
    QVERIFY(!(written && file.commit()));
    QCOMPARE(fileErrorText(file), cause);
}

// Every code the system can give reads as Portuguese: the English text of
// the system is never the message's only content.
void TestFileErrors::systemCodesNeverComeOutInEnglish()
{
    for (int code : {ENOSPC, EROFS, ENAMETOOLONG, EACCES, ENOENT, EISDIR, EDQUOT, EIO, EFBIG, EINVAL}) {
        const QString text = fileErrorText(code);
        QVERIFY2(!text.contains(QString::fromLocal8Bit(strerror(code)), Qt::CaseInsensitive), qPrintable(text));
        QVERIFY2(!text.endsWith(u'.'), qPrintable(text)); // the caller's sentence ends it
    }
}

QTEST_GUILESS_MAIN(TestFileErrors)
#include "tst_fileerrors.moc"
