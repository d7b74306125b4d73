// The date box that can be empty.
#include "platform/ui/nullabledateedit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestNullableDateEdit : public QObject
{
    Q_OBJECT
private slots:
    void emptyAndSetValues();
    void deleteEmptiesAndTypingStartsFromToday();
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

QTEST_MAIN(TestNullableDateEdit)
#include "tst_nullabledateedit.moc"
