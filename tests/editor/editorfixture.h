#pragma once

#include "editor/uTarefas.h"
#include "platform/ui/richtextedit.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "tests/support/answers.h"
#include "tests/support/testdatabase.h"
#include "users/session.h"

#include <QtTest>

// A fresh database with one signed-in user and an editor window on it.
struct EditorFixture
{
    TestDatabase db;
    DialogAnswersScope answers;
    int user = 0;
    int refreshes = 0;
    std::unique_ptr<TfrmTarefas> editor;

    EditorFixture()
    {
        user = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
        CurrentUserId = user;
        newWindow();
    }
    ~EditorFixture() { CurrentUserId = 0; }

    TfrmTarefas &newWindow()
    {
        editor = std::make_unique<TfrmTarefas>();
        editor->refreshOwner = [this] { ++refreshes; };
        editor->PreencheCadernos();
        return *editor;
    }

    Row storedTask(qint64 id, const QString &columns)
    {
        FbQuery q(db.connection());
        q.setSql(QStringLiteral("SELECT %1 FROM TAREFAS WHERE ID = %2").arg(columns).arg(id));
        q.open();
        return q.isEmpty() ? Row() : q.rows().first();
    }
    int taskCount() { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS")).toInt(); }
};

// A new task in a shown window, the caret in its description.
struct Typing : EditorFixture
{
    Typing()
    {
        editor->NovaTarefa();
        editor->show();
        editor->activateWindow();
        active = QTest::qWaitForWindowActive(editor.get());
        editor->Editor->setFocus();
    }
    TfrmTarefas &w() { return *editor; }
    bool active = false; // keys reach the description only in the active window
};
