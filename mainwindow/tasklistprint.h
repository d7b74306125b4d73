#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;

// The task list as a printed table: a title, then one row per task with the
// grid's columns and the notebook, the heading row repeated on every page.
namespace tasklistprint {

// `rows`: one list of texts per task, in the order of `headings`.
void fill(QTextDocument &document, const QString &title, const QStringList &headings, const QList<QStringList> &rows);

} // namespace tasklistprint
