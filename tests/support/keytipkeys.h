#pragma once

#include <QApplication>
#include <QtTest>

// Alt pressed and released, then each letter of `letters`, as a person
// types them in the active window.
inline void typeKeyTips(const QString &letters)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_Alt);
    for (const QChar letter : letters) {
        QWidget *now = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(now, letter.toLower().toLatin1());
        QCoreApplication::processEvents();
    }
}
