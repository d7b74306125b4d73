// Drafts of editor windows: kept whole and owner-only, read back as written,
// and offered only when the window that wrote them is gone.
#include "storage/taskdraft.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TaskDraft sample(int userId, const QString &subject, const QDateTime &writtenAt)
{
    TaskDraft draft;
    draft.userId = userId;
    draft.taskId = 42;
    draft.writtenAt = writtenAt;
    draft.fields = {{QStringLiteral("ASSUNTO"), subject},
                    {QStringLiteral("CADERNO_ID"), qint64(7)},
                    {QStringLiteral("DATA_PREVISTA"), QVariant(QMetaType::fromType<QDateTime>())},
                    {QStringLiteral("ANDAMENTO"), 30}};
    draft.loaded = TaskRevision::of([&](const QString &column) -> QVariant {
        return column == QLatin1String("ASSUNTO") ? QVariant(QStringLiteral("antes")) : QVariant(1);
    });
    draft.descriptionRtf = QByteArray("{\\rtf1 ") + QByteArray(300000, 'x') + "}";
    draft.pendingFiles = {QStringLiteral("/tmp/relatório.pdf")};
    return draft;
}

// A draft written by a program that then ends without closing its window.
void writeFromAProgramThatDies(const QString &folder, const TaskDraft &draft)
{
    const pid_t child = fork();
    if (child == 0) {
        DraftFile file(folder);
        file.write(draft);
        _exit(0); // no destructor: the draft and its lock stay, as after kill -9
    }
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace

class TestTaskDraft : public QObject
{
    Q_OBJECT
private slots:
    void readsBackWhatWasWrittenAndNothingElse();
    void onlyDraftsOfWindowsThatAreGoneAreClaimed();
    void draftIsOwnerOnlyAndGoesWithItsWindow();
};

void TestTaskDraft::readsBackWhatWasWrittenAndNothingElse()
{
    const TaskDraft draft = sample(3, QStringLiteral("Ação € ω"), QDateTime(QDate(2026, 12, 13), QTime(10, 5)));
    const std::optional<TaskDraft> back = drafts::decode(drafts::encode(draft));
    QVERIFY(back);
    QCOMPARE(back->userId, 3);
    QCOMPARE(back->taskId, qint64(42));
    QCOMPARE(back->writtenAt, draft.writtenAt);
    QCOMPARE(back->fields, draft.fields);
    QVERIFY(back->fields.value(QStringLiteral("DATA_PREVISTA")).isNull());
    QVERIFY(back->loaded == draft.loaded);
    QCOMPARE(back->descriptionRtf, draft.descriptionRtf);
    QCOMPARE(back->pendingFiles, draft.pendingFiles);

    const QByteArray bytes = drafts::encode(draft);
    QVERIFY(!drafts::decode(bytes.left(bytes.size() / 2))); // cut short by a crash of the disk
    QVERIFY(!drafts::decode(QByteArray("{\\rtf1 not a draft}")));
    QVERIFY(!drafts::decode(QByteArray()));
}

void TestTaskDraft::onlyDraftsOfWindowsThatAreGoneAreClaimed()
{
    QTemporaryDir dir;
    const QString folder = drafts::folderIn(dir.path());
    const QDateTime now = QDateTime::currentDateTime();
    writeFromAProgramThatDies(folder, sample(1, QStringLiteral("velho"), now.addSecs(-600)));
    writeFromAProgramThatDies(folder, sample(1, QStringLiteral("novo"), now.addSecs(-60)));
    writeFromAProgramThatDies(folder, sample(2, QStringLiteral("de outra conta"), now));
    DraftFile alive(folder); // a window open in this program
    alive.write(sample(1, QStringLiteral("aberto"), now));
    QFile junk(QDir(folder).filePath(QStringLiteral("estranho.rascunho")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("lixo");
    junk.close();

    {
        std::vector<drafts::Orphan> claimed = drafts::claimOrphans(folder, 1);
        QCOMPARE(claimed.size(), size_t(2));
        QCOMPARE(claimed[0].draft().subject(), QStringLiteral("novo")); // the newest first
        QCOMPARE(claimed[1].draft().subject(), QStringLiteral("velho"));
        // Claimed here, they are not offered a second time meanwhile.
        QCOMPARE(drafts::claimOrphans(folder, 1).size(), size_t(0));
        claimed[0].discard();
    } // "velho" let go, kept for later

    std::vector<drafts::Orphan> again = drafts::claimOrphans(folder, 1);
    QCOMPARE(again.size(), size_t(1));
    QCOMPARE(again[0].draft().subject(), QStringLiteral("velho"));
    QCOMPARE(drafts::claimOrphans(folder, 2).size(), size_t(1));
    QVERIFY(junk.exists()); // not a draft: left alone
}

void TestTaskDraft::draftIsOwnerOnlyAndGoesWithItsWindow()
{
    QTemporaryDir dir;
    const QString folder = drafts::folderIn(dir.path());
    QString path;
    {
        DraftFile file(folder);
        path = file.path();
        QVERIFY(!file.exists()); // nothing on disk before the first write
        file.write(sample(1, QStringLiteral("um"), QDateTime::currentDateTime()));
        file.write(sample(1, QStringLiteral("dois"), QDateTime::currentDateTime()));
        QVERIFY(file.exists());
        QCOMPARE(QFile::permissions(path) & 0x7077 /* owner, group and others */, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QFile::permissions(folder) & 0x7077 /* owner, group and others */,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(drafts::decode(written.readAll())->subject(), QStringLiteral("dois"));
        file.remove();
        QVERIFY(!file.exists());
        file.write(sample(1, QStringLiteral("três"), QDateTime::currentDateTime()));
    }
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestTaskDraft)
#include "tst_taskdraft.moc"
