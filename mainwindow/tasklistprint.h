#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;

// The task list as a printed table: a title, then one row per task with the
// grid's columns and the notebook, the heading row repeated on every page.
namespace tasklistprint {

QStringList headings();
// `rows`: one list of texts per task, in the headings' order.
void fill(QTextDocument &document, const QString &title, const QList<QStringList> &rows);

} // namespace tasklistprint
