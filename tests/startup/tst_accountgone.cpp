// A program whose account an administrator removed (or made inactive) while
// it was signed in: its next write is refused with a word to the person, and
// once that is read the session ends, with what was unsaved kept as a draft.
#include "startup/accountgone.h"

#include "editor/draftkeeper.h"
#include "editor/uTarefas.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/fbclient.h"
#include "tests/support/answers.h"
#include "tests/support/guitestmain.h"
#include "tests/support/testdatabase.h"
#include "users/session.h"

#include <QLineEdit>

class TestAccountGone : public QObject
{
    Q_OBJECT
private slots:
    void aWriteAfterTheRemovalEndsTheSessionKeepingADraft();
};

void TestAccountGone::aWriteAfterTheRemovalEndsTheSessionKeepingADraft()
{
    TestDatabase db;
    DialogAnswersScope answers;
    CurrentUserId = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    const auto signOut = qScopeGuard([] {
        CurrentUserId = 0;
        fbclient::onAccountGone({});
    });
    int ended = 0;
    endSessionWhenAccountIsGone([&ended] { ++ended; });

    TfrmTarefas editor;
    editor.PreencheCadernos();
    editor.NovaTarefa();
    editor.edtAssunto->setText(QStringLiteral("Escrita depois da remoção"));
    db.exec(QStringLiteral("DELETE FROM USUARIO WHERE ID = %1").arg(CurrentUserId)); // by an administrator elsewhere

    QString error;
    try {
        editor.btSalvarClick();
    } catch (const AccountGone &e) {
        error = e.message();
    }
    QVERIFY2(error.contains(QStringLiteral("removida ou desativada")), qPrintable(error));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS")).toInt(), 0);
    QCOMPARE(editor.edtAssunto->text(), QStringLiteral("Escrita depois da remoção"));

    MessageBox::setNextAnswer(MessageBox::Ok); // "o programa será fechado"
    QTRY_COMPARE(ended, 1);
    QVERIFY(MessageBox::shownBoxes().last().text.contains(QStringLiteral("a sessão foi encerrada e o programa será fechado")));
    QVERIFY(editor.draftKeeper()->hasDraft());
    QTest::qWait(300);
    QCOMPARE(ended, 1); // once
}

ORBILANE_GUI_TEST_MAIN(TestAccountGone)
#include "tst_accountgone.moc"
