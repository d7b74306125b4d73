#pragma once

#include "editor/uTarefas.h"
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
