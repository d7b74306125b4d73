// The date box that can be empty.
#include "platform/ui/nullabledateedit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestNullableDateEdit : public QObject
{
    Q_OBJECT
private slots:
    void emptyAndSetValues();
    void deleteEmptiesAndTypingStartsFromToday();
    void calendarOfAnEmptyBox();
};

void TestNullableDateEdit::emptyAndSetValues()
{
    NullableDateEdit box;
    QSignalSpy edited(&box, &NullableDateEdit::valueEdited);
    QVERIFY(box.isNull());
    QVERIFY(box.value().isNull());
    QVERIFY(box.text().trimmed().isEmpty());

    const QDateTime when(QDate(2026, 5, 4), QTime(14, 30, 5, 250));
    box.setValue(when);
    QCOMPARE(box.value().toDateTime(), when);
    QCOMPARE(box.text(), QStringLiteral("04/05/2026"));
    // Changing the date keeps the time it had.
    box.setDate(QDate(2026, 5, 9));
    QCOMPARE(box.value().toDateTime(), QDateTime(QDate(2026, 5, 9), QTime(14, 30, 5, 250)));
    QCOMPARE(edited.count(), 1); // setValue is no edit, setDate by the person is
    box.setValue(QVariant());
    QVERIFY(box.isNull());
    QCOMPARE(edited.count(), 1);
}

void TestNullableDateEdit::deleteEmptiesAndTypingStartsFromToday()
{
    NullableDateEdit box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    QSignalSpy edited(&box, &NullableDateEdit::valueEdited);
    box.setValue(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QVERIFY(box.isNull());
    QCOMPARE(edited.count(), 1);
    QVERIFY(edited.last().first().isNull());

    QTest::keyClick(&box, Qt::Key_1);
    QVERIFY(!box.isNull());
    QCOMPARE(box.date().year(), QDate::currentDate().year());
}

void TestNullableDateEdit::calendarOfAnEmptyBox()
{
    NullableDateEdit box;
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QSignalSpy edited(&box, &NullableDateEdit::valueEdited);
    const QPoint arrow(box.width() - 6, box.height() / 2);

    // Opened on today; closed without a choice, the box stays empty.
    QTest::mouseClick(&box, Qt::LeftButton, {}, arrow);
    QCalendarWidget *calendar = box.calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate::currentDate());
    QVERIFY(!calendar->isGridVisible());
    QTest::keyClick(calendar->window(), Qt::Key_Escape);
    QTRY_VERIFY(!calendar->isVisible());
    QVERIFY(box.isNull());
    QCOMPARE(edited.count(), 0);

    // A day chosen is the value, at midnight.
    QTest::mouseClick(&box, Qt::LeftButton, {}, arrow);
    QTRY_VERIFY(calendar->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());
    const QDateTime chosen(QDate::currentDate().addDays(1), QTime(0, 0));
    QCOMPARE(box.value().toDateTime(), chosen);
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.last().first().toDateTime(), chosen);

    // Today itself, the day it opens on, is a choice too.
    box.setValue(QVariant());
    QTest::mouseClick(&box, Qt::LeftButton, {}, arrow);
    QTRY_VERIFY(calendar->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(box.value().toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    QCOMPARE(edited.count(), 2);
}

QTEST_MAIN(TestNullableDateEdit)
#include "tst_nullabledateedit.moc"
