#pragma once

#include <QApplication>
#include <QtTest>

// The controls Tab goes through from `start`, in order, by objectName, until
// it comes back to `start` (or after 40): what a person meets pressing Tab.
// `key` may be Ctrl+Tab where a control takes Tab for itself.
inline QStringList tabChain(QWidget *start)
{
    start->setFocus(Qt::TabFocusReason);
    QStringList chain{start->objectName()};
    for (int i = 0; i < 40; ++i) {
        QWidget *now = QApplication::focusWidget();
        if (!now)
            break;
        // Where Tab is typed as text (a description), Ctrl+Tab leaves.
        const bool typesTab = now->inherits("QTextEdit") || now->inherits("QPlainTextEdit");
        QTest::keyClick(now, Qt::Key_Tab, typesTab ? Qt::ControlModifier : Qt::NoModifier);
        QWidget *next = QApplication::focusWidget();
        if (!next || next == start)
            break;
        QWidget *named = next;
        while (named && named->objectName().isEmpty())
            named = named->parentWidget();
        chain << (named ? named->objectName() : QStringLiteral("?"));
    }
    return chain;
}
