// Attached files: stored and extracted byte for byte, newest first, names the
// database cannot hold refused, unreadable files and damaged contents told
// apart, and nothing half-written left behind.
#include "storage/attachments.h"
#include "storage/compression.h"
#include "storage/fbquery.h"
#include "tests/support/files.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace attachments;

namespace {

// Each byte depends on its position, so a copy with a lost, repeated or reordered chunk compares
// unequal.
QByteArray pattern(qint64 size)
{
    // Uninitialized because the loop sets every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7919) >> 3);
    return bytes;
}

// Counts the rows of ANEXOS for all tasks, used to prove that a failed store left no row.
int attachmentCount(TestDatabase &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ANEXOS")).toInt();
}

} // namespace

class TestAttachments : public QObject
{
    Q_OBJECT
private slots:
    void filesComeBackByteForByte_data();
    void filesComeBackByteForByte();
    void listedNewestFirstWithNamesAndExtensions();
    void unreadableFilesAreToldAndNotStored();
    void namesTheDatabaseCannotHoldAreRefused();
    void storedNamesNeverLeaveTheFolder_data();
    void storedNamesNeverLeaveTheFolder();
    void oneFolderNeverGetsTwoFilesUnderOneName();
    void aDamagedContentWritesNothing();
    void cancellingKeepsNothing();
    void extractedCopiesCanBeForTheOwnerOnly();
    void removedByIds();
};

void TestAttachments::filesComeBackByteForByte_data()
{
    QTest::addColumn<qint64>("size");
    // Empty and one-byte files, plus sizes just below, at and just above 65536 and 1048576, to
    // catch boundary cases.
    for (qint64 size : {0, 1, 65535, 65536, 1048575, 1048576, 1048577})
        QTest::newRow(QByteArray::number(size).constData()) << size;
}

void TestAttachments::filesComeBackByteForByte()
{
    QFETCH(qint64, size);
    TestDatabase db;
    const qint64 task = db.addTask({});
    const QByteArray bytes = pattern(size);
    // store reads the file from disk at the path that writeFile returns.
    const Stored returned = store(db.connection(), task, writeFile(db.folder() + QStringLiteral("/dados.bin"), bytes));
    const QList<Stored> stored = load(db.connection(), task);
    QCOMPARE(stored.size(), 1);
    // What the store returns is the row as listed.
    QCOMPARE(returned.id, stored.first().id);
    QCOMPARE(returned.name, stored.first().name);
    QCOMPARE(returned.storedSize, stored.first().storedSize);
    // storedSize is the compressed length and not the original size.
    QCOMPARE(stored.first().storedSize, compressedBytes(bytes).size());
    const QString target = db.folder() + QStringLiteral("/copia.bin");
    // false: the copy is not limited to the owner, unlike the copy in
    // extractedCopiesCanBeForTheOwnerOnly.
    extract(db.connection(), stored.first(), target, false);
    QCOMPARE(readFile(target), bytes);
    // The column holds exactly what compressedBytes produces for the same input.
    QCOMPARE(db.scalar(QStringLiteral("SELECT ARQUIVO FROM ANEXOS")).toByteArray(), compressedBytes(bytes));
}

void TestAttachments::listedNewestFirstWithNamesAndExtensions()
{
    TestDatabase db;
    const qint64 task = db.addTask({});
    const qint64 other = db.addTask({});
    const QString dir = db.folder();
    // Names with several dots, with no dot, and with only a leading dot show how the extension is
    // taken.
    for (const char *name : {"relatório.final.pdf", "LEIAME", ".bashrc"})
        store(db.connection(), task, writeFile(dir + u'/' + QString::fromUtf8(name), "x"));
    // An attachment of another task must not appear in this task's list.
    store(db.connection(), other, writeFile(dir + QStringLiteral("/outra.txt"), "y"));

    const QList<Stored> listed = load(db.connection(), task);
    QStringList names, extensions;
    for (const Stored &s : listed) {
        names << s.name;
        extensions << s.extension;
    }
    // Listed in reverse order of storing, so .bashrc, stored last, comes first.
    QCOMPARE(names, (QStringList{".bashrc", "LEIAME", QString::fromUtf8("relatório.final.pdf")}));
    // The extension runs from the last dot: relatório.final.pdf gives .pdf, LEIAME gives none, and
    // .bashrc is its own extension.
    QCOMPARE(extensions, (QStringList{".bashrc", "", ".pdf"}));
    // The newest-first order is the order of descending ids.
    QVERIFY(listed[0].id > listed[1].id && listed[1].id > listed[2].id);
    // byIds finds a row by its id alone; listed[2] is the oldest of the three.
    QCOMPARE(byIds(db.connection(), {listed[2].id}).first().name, QString::fromUtf8("relatório.final.pdf"));
}

void TestAttachments::unreadableFilesAreToldAndNotStored()
{
    TestDatabase db;
    const qint64 task = db.addTask({});
    const QString folder = db.folder() + QStringLiteral("/pasta");
    QDir().mkpath(folder);
    // Both a path that does not exist and a directory count as unreadable.
    for (const QString &path : {db.folder() + QStringLiteral("/sumiu.doc"), folder}) {
        try {
            store(db.connection(), task, path);
            QFAIL(qPrintable(path + QStringLiteral(" was stored")));
        } catch (const UnreadableFile &e) {
            // The message names only the file name and not its full path.
            QCOMPARE(e.message(), QStringLiteral("O arquivo ") + QFileInfo(path).fileName()
                                      + QStringLiteral(" está aberto em outro programa ou não foi encontrado. "
                                                       "Favor fechar o outro programa e tentar novamente."));
        }
    }
    // Neither failed store left a row behind.
    QCOMPARE(attachmentCount(db), 0);
}

void TestAttachments::namesTheDatabaseCannotHoldAreRefused()
{
    TestDatabase db;
    const qint64 task = db.addTask({});
    const QString dir = db.folder();
    // (A name longer than the column cannot be made on Linux: 255 bytes is its limit too.)
    const QStringList names{QStringLiteral("日本語.txt"), QStringLiteral("emoji 😀.png")};
    // Each name is valid on Linux, but the store must refuse it.
    for (const QString &name : names) {
        try {
            store(db.connection(), task, writeFile(dir + u'/' + name, "x"));
            QFAIL(qPrintable(name + QStringLiteral(" was stored")));
        } catch (const UnstorableName &e) {
            // The message quotes the refused name.
            QVERIFY2(e.message().contains(name), qPrintable(e.message()));
        }
    }
    QCOMPARE(attachmentCount(db), 0);
    // A name of exactly the column's width, and a very long extension, are stored.
    store(db.connection(), task, writeFile(dir + u'/' + QString(251, u'b') + QStringLiteral(".txt"), "x"));
    // The 60-letter extension is too long for its column, but the file is still stored.
    store(db.connection(), task, writeFile(dir + QStringLiteral("/a.") + QString(60, u'e'), "x"));
    const QList<Stored> listed = load(db.connection(), task);
    QCOMPARE(listed.size(), 2);
    // listed[0] is the newest, the file with the long extension.
    QCOMPARE(listed[0].extension, QString()); // longer than its column: only the icon depends on it
    // listed[1], the 255-character name, is kept whole.
    QCOMPARE(listed[1].name.size(), 255);
}

void TestAttachments::storedNamesNeverLeaveTheFolder_data()
{
    // stored is the name held in the database; written is the file name that safeFileName gives
    // for it.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "notas.txt" << "notas.txt";
    // Only the last path component is kept, so no stored name leads out of the chosen folder.
    QTest::newRow("a path") << "/etc/passwd" << "passwd";
    QTest::newRow("up and out") << "../../x.sh" << "x.sh";
    // A backslash is an ordinary character of a Linux name, not a separator.
    QTest::newRow("backslash") << "barra\\invertida.txt" << "barra\\invertida.txt";
    QTest::newRow("windows-looking name") << "C:\\Users\\ana\\a.doc" << "C:\\Users\\ana\\a.doc";
    // Names with no usable last part (dots only, empty, null, blank or ending in a separator) all
    // become "anexo".
    QTest::newRow("dot dot") << ".." << "anexo";
    QTest::newRow("dot") << "." << "anexo";
    QTest::newRow("empty") << "" << "anexo";
    QTest::newRow("null") << QString() << "anexo";
    QTest::newRow("blank") << "   " << "anexo";
    QTest::newRow("ends in a separator") << "pasta/" << "anexo";
    QTest::newRow("dot file") << ".config" << ".config";
    // Longer than 255 bytes in UTF-8: cut on a character boundary, the extension kept.
    QTest::newRow("long, 2-byte characters") << QString(200, u'é') + ".txt" << QString(125, u'é') + ".txt";
    // 62 four-byte characters make 248 bytes, plus 4 gives 252; a 63rd would need 256.
    QTest::newRow("long, 4-byte characters") << QString("😀").repeated(100) + ".txt"
                                             << QString("😀").repeated(62) + ".txt";
    QTest::newRow("long, no extension") << QString(300, u'a') << QString(255, u'a');
    // Here the extension itself is cut: "a." plus 253 letters is exactly 255 bytes.
    QTest::newRow("long extension") << "a." + QString(300, u'e') << "a." + QString(253, u'e');
}

void TestAttachments::storedNamesNeverLeaveTheFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QCOMPARE(safeFileName(stored), written);
    // Every expected name fits in 255 UTF-8 bytes.
    QVERIFY(written.toUtf8().size() <= 255);
}

// One command's files never overwrite each other, even where the stored
// names do not tell them apart.
void TestAttachments::oneFolderNeverGetsTwoFilesUnderOneName()
{
    // FolderNames remembers every name it has handed out, and each take returns one not yet used.
    FolderNames names;
    QStringList taken;
    for (const QString &stored : {QStringLiteral("a.txt"), QStringLiteral("a.txt"), QStringLiteral("A.TXT"),
                                  QStringLiteral(".."), QStringLiteral("."), QString(), QStringLiteral("pasta/"),
                                  QStringLiteral("   "), QStringLiteral(".bashrc"), QStringLiteral(".bashrc"),
                                  QString(200, u'é') + ".txt", QString(201, u'é') + ".txt"})
        taken << names.take(stored);
    // Repeats get " (n)" before the extension, and the count goes on across letter case: A.TXT
    // collides with a.txt and gets (3); the four unusable names after ".." all share "anexo" and
    // get (2) to (5).
    QCOMPARE(taken.mid(0, 10), (QStringList{"a.txt", "a (2).txt", "A (3).TXT", "anexo", "anexo (2)", "anexo (3)",
                                            "anexo (4)", "anexo (5)", ".bashrc", ".bashrc (2)"}));
    // The 200-é name is cut to 125 é, as safeFileName cuts it.
    QCOMPARE(taken[10], QString(125, u'é') + ".txt");
    // The 201-é name cuts to the same text, so room is made for " (2)": 123 é (246 bytes) plus 4
    // plus 4 gives 254, while 124 é would need 256.
    QCOMPARE(taken[11], QString(123, u'é') + " (2).txt"); // the number fits inside the limit too
}

void TestAttachments::aDamagedContentWritesNothing()
{
    TestDatabase db;
    const qint64 task = db.addTask({});
    store(db.connection(), task, writeFile(db.folder() + QStringLiteral("/a.txt"), pattern(300000)));
    // Replaces every stored content with bytes that cannot be decompressed.
    db.exec(QStringLiteral("UPDATE ANEXOS SET ARQUIVO = x'789C0011223344'"));
    // The target already holds text, to show whether the failed extraction touched it.
    const QString target = writeFile(db.folder() + QStringLiteral("/alvo.txt"), "o que havia");
    try {
        extract(db.connection(), load(db.connection(), task).first(), target, false);
        QFAIL("a damaged content was extracted");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("descompactar")), qPrintable(e.message()));
    }
    // The failure left the existing file as it was.
    QCOMPARE(readFile(target), QByteArray("o que havia"));
    // Hidden entries are listed too, so a leftover with a leading dot would also be found.
    QCOMPARE(QDir(db.folder()).entryList({QStringLiteral("*.txt*"), QStringLiteral("*alvo*")}, QDir::Files | QDir::Hidden),
             (QStringList{"a.txt", "alvo.txt"})); // no leftover beside them
}

void TestAttachments::cancellingKeepsNothing()
{
    TestDatabase db;
    const qint64 task = db.addTask({});
    // A 5 MiB file, so that progress is reported several times.
    const QString source = writeFile(db.folder() + QStringLiteral("/grande.bin"), pattern(5 * 1048576));
    QList<qint64> reports;
    try {
        // The callback returns false to cancel; here it goes on only while less than half has been
        // done.
        store(db.connection(), task, source, [&](qint64 done, qint64 total) {
            reports << done;
            return done < total / 2;
        });
        QFAIL("a cancelled file was stored");
    } catch (const Cancelled &) {
    }
    // A cancelled store leaves no row.
    QCOMPARE(attachmentCount(db), 0);
    // The callback ran several times, and the cancel came only after half the file had been read.
    QVERIFY(reports.size() >= 3 && reports.last() >= 5 * 1048576 / 2);

    // Stored again, this time in full, for the extraction half of the test.
    store(db.connection(), task, source);
    const QString target = db.folder() + QStringLiteral("/saida.bin");
    try {
        extract(db.connection(), load(db.connection(), task).first(), target, false,
                [](qint64 done, qint64) { return done == 0; });
        QFAIL("a cancelled extraction finished");
    } catch (const Cancelled &) {
    }
    // Neither the target nor any partial file named after it remains.
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QDir(db.folder()).entryList({QStringLiteral("*saida*")}, QDir::Files | QDir::Hidden), QStringList());
}

void TestAttachments::extractedCopiesCanBeForTheOwnerOnly()
{
    TestDatabase db;
    const qint64 task = db.addTask({});
    store(db.connection(), task, writeFile(db.folder() + QStringLiteral("/a.txt"), "segredo"));
    const QString target = db.folder() + QStringLiteral("/copia.txt");
    // true asks for a copy that only its owner may read and write.
    extract(db.connection(), load(db.connection(), task).first(), target, true);
    // Qt's User flags describe the current user and are masked out; what remains must be owner
    // read and write, with nothing for group or others.
    QCOMPARE(QFile(target).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestAttachments::removedByIds()
{
    TestDatabase db;
    const qint64 task = db.addTask({});
    for (int i = 0; i < 3; ++i)
        store(db.connection(), task, writeFile(db.folder() + QStringLiteral("/f%1").arg(i), "x"));
    const QList<Stored> listed = load(db.connection(), task);
    // load lists newest first, so listed[0] is f2 and listed[2] is f0, which leaves f1.
    remove(db.connection(), {listed[0].id, listed[2].id});
    const QList<Stored> left = load(db.connection(), task);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().name, QStringLiteral("f1"));
}

QTEST_GUILESS_MAIN(TestAttachments)
#include "tst_attachments.moc"
