// The folder of opened attachment copies: a place of its own for each
// opening, and tidying that never removes a copy a process still holds (open
// or mapped, in this process or another) or one changed since it was written.
#include "storage/openedcopies.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A copy written into a new place and recorded, as an opening leaves it.
QString openedCopy(const OpenedCopies &copies, const QString &name, const QByteArray &content = "conteúdo")
{
    const QString copy = QDir(copies.newPlace()).filePath(name);
    writeFile(copy, content);
    copies.remember(copy);
    return copy;
}

void ageBy(const QString &path, int seconds)
{
    const timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

} // namespace

class TestOpenedCopies : public QObject
{
    Q_OBJECT
private slots:
    void eachOpeningHasAPlaceOfItsOwn();
    void tidyingKeepsWhatIsInUseOrChanged();
    void aCopyHeldByAnotherProgramIsKept();
};

void TestOpenedCopies::eachOpeningHasAPlaceOfItsOwn()
{
    QTemporaryDir dir;
    const OpenedCopies copies(dir.path());
    const QString first = openedCopy(copies, QStringLiteral("a.txt"), "primeira");
    const QString second = openedCopy(copies, QStringLiteral("a.txt"), "segunda");
    QVERIFY(first != second);
    QCOMPARE(readFile(first), QByteArray("primeira"));
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("a.txt"));
    QCOMPARE(QFile::permissions(QFileInfo(first).absolutePath()) & 0x0077, QFileDevice::Permissions()); // owner only
}

void TestOpenedCopies::tidyingKeepsWhatIsInUseOrChanged()
{
    QTemporaryDir dir;
    const OpenedCopies copies(dir.path());
    const QString unused = openedCopy(copies, QStringLiteral("livre.txt"));
    const QString open = openedCopy(copies, QStringLiteral("aberto.txt"));
    const QString mapped = openedCopy(copies, QStringLiteral("mapeado.pdf"));
    const QString edited = openedCopy(copies, QStringLiteral("editado.txt"));
    const QString replaced = openedCopy(copies, QStringLiteral("substituido.txt"));
    const QString locked = openedCopy(copies, QStringLiteral("planilha.ods"));
    const QString unrecordedOld = copies.newPlace(), unrecordedNew = copies.newPlace();
    writeFile(unrecordedOld + QStringLiteral("/meio.bin"), "interrompido");
    ageBy(unrecordedOld, 3600);
    const QString looseFree = writeFile(dir.filePath(QStringLiteral("antigo.doc")), "x");
    const QString looseOpen = writeFile(dir.filePath(QStringLiteral("antigo-aberto.doc")), "x");

    QFile holder(open), looseHolder(looseOpen);
    QVERIFY(holder.open(QIODevice::ReadOnly) && looseHolder.open(QIODevice::ReadOnly));
    const int fd = ::open(QFile::encodeName(mapped).constData(), O_RDONLY);
    void *map = ::mmap(nullptr, 4, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd); // only the mapping holds it now
    QVERIFY(map != MAP_FAILED);
    {
        QFile f(edited); // a viewer saving its edits: same name, same size, new content
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write("CONTEÚDO");
    }
    ageBy(edited, -5); // a later time, as a later save gives
    QFile::remove(replaced); // an editor saving by writing anew and renaming
    writeFile(replaced + QStringLiteral(".novo"), "conteúdo");
    QFile::rename(replaced + QStringLiteral(".novo"), replaced);
    writeFile(QFileInfo(locked).absolutePath() + QStringLiteral("/.~lock.planilha.ods#"), "ana");

    copies.tidy();
    QVERIFY(!QFileInfo::exists(QFileInfo(unused).absolutePath()));
    QVERIFY(!QFileInfo::exists(QFileInfo(unused).absolutePath() + QStringLiteral(".copia")));
    QVERIFY(!QFileInfo::exists(unrecordedOld));
    QVERIFY(!QFileInfo::exists(looseFree));
    for (const QString &kept : {open, mapped, edited, replaced, locked, looseOpen})
        QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    QVERIFY(QFileInfo(unrecordedNew).isDir()); // maybe another window's extraction under way
    QCOMPARE(readFile(edited), QByteArray("CONTEÚDO"));

    // Once let go, the unchanged ones go; changed ones stay for good.
    holder.close();
    ::munmap(map, 4);
    copies.tidy();
    QVERIFY(!QFileInfo::exists(open));
    QVERIFY(!QFileInfo::exists(mapped));
    QVERIFY(QFileInfo::exists(edited) && QFileInfo::exists(replaced));
}

void TestOpenedCopies::aCopyHeldByAnotherProgramIsKept()
{
    QTemporaryDir dir;
    const OpenedCopies copies(dir.path());
    const QString copy = openedCopy(copies, QStringLiteral("visto.pdf"));
    QProcess viewer; // keeps the file open on its descriptor 3, as a viewer does
    viewer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3< \"$1\"; echo pronto; exec sleep 60"),
                                        QStringLiteral("sh"), copy});
    QVERIFY(viewer.waitForReadyRead(5000));
    QVERIFY(OpenedCopies::heldOpen(dir.path()).contains(QFileInfo(copy).canonicalFilePath()));
    copies.tidy();
    QVERIFY(QFileInfo::exists(copy));
    viewer.kill();
    viewer.waitForFinished();
    copies.tidy();
    QVERIFY(!QFileInfo::exists(copy));
}

QTEST_GUILESS_MAIN(TestOpenedCopies)
#include "tst_openedcopies.moc"
