#pragma once

#include "platform/ui/ribbon.h"

#include <QAction>
#include <QApplication>
#include <QSet>
#include <QToolButton>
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

// The tips shown now, as "letter=caption".
inline QStringList shownTips(const Ribbon *ribbon)
{
    QStringList out;
    for (const RibbonKeyTips::Shown &s : ribbon->keyTips()->shown())
        out << s.tip + QLatin1Char('=') + s.caption;
    return out;
}

// Appends to *ran the objectName of each named action of `window` as it is triggered.
inline void recordTriggeredActions(QWidget *window, QStringList *ran)
{
    for (QAction *action : window->findChildren<QAction *>())
        if (!action->objectName().isEmpty())
            QObject::connect(action, &QAction::triggered, window, [ran, action] { *ran << action->objectName(); });
}

// What is wrong with the level of tips shown now: a tip empty or given
// twice, a caption empty, one of `commands` without a tip.
inline QStringList tipProblems(const Ribbon *ribbon, const QList<QWidget *> &commands)
{
    QStringList problems;
    QSet<QString> tips;
    QSet<QWidget *> covered;
    for (const RibbonKeyTips::Shown &s : ribbon->keyTips()->shown()) {
        if (s.tip.isEmpty() || s.caption.isEmpty())
            problems << QStringLiteral("no tip or caption: ") + s.tip + QLatin1Char('=') + s.caption;
        if (tips.contains(s.tip))
            problems << QStringLiteral("twice: ") + s.tip + QLatin1Char('=') + s.caption;
        tips.insert(s.tip);
        covered.insert(s.widget);
    }
    for (QWidget *command : commands)
        if (!covered.contains(command))
            problems << QStringLiteral("no tip: ") + command->objectName();
    return problems;
}

// The buttons of the ribbon's current tab.
inline QList<QWidget *> currentTabButtons(const Ribbon *ribbon)
{
    QList<QWidget *> buttons;
    for (RibbonGroup *group : ribbon->tab(ribbon->currentTab())->groups())
        for (QWidget *item : group->items())
            if (qobject_cast<QToolButton *>(item) && item->isVisible())
                buttons << item;
    return buttons;
}
