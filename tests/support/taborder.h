#pragma once

#include <QApplication>
#include <QTextEdit>
#include <QtTest>

// The controls Tab goes through from `start`, in order, by objectName, until
// it comes back to `start` (or after 40): what a person meets pressing Tab.
inline QStringList tabChain(QWidget *start)
{
    start->setFocus(Qt::TabFocusReason);
    QStringList chain{start->objectName()};
    int stayed = 0; // a label's links take Tab in turn before it leaves
    for (int i = 0; i < 40 && stayed < 4; ++i) {
        QWidget *now = QApplication::focusWidget();
        if (!now)
            break;
        // Where Tab is typed as text (a description), Ctrl+Tab leaves.
        const auto *text = qobject_cast<QTextEdit *>(now);
        const bool typesTab = text && !text->isReadOnly() && !text->tabChangesFocus();
        QTest::keyClick(now, Qt::Key_Tab, typesTab ? Qt::ControlModifier : Qt::NoModifier);
        QWidget *next = QApplication::focusWidget();
        if (!next)
            break;
        if (next == now) {
            ++stayed;
            continue;
        }
        stayed = 0;
        if (next == start)
            break;
        QWidget *named = next;
        while (named && named->objectName().isEmpty())
            named = named->parentWidget();
        chain << (named ? named->objectName() : QStringLiteral("?"));
    }
    return chain;
}
