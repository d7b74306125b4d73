// The date box that can be empty: typed dates, refused texts, the calendar.
#include "platform/ui/nullabledateedit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// Each slot builds its own box, so no state carries from one test to the next; each _data slot
// fills a table and QtTest runs the slot of the same name once per row.
class TestNullableDateEdit : public QObject
{
    Q_OBJECT
private slots:
    void emptyAndSetValues();
    void typedDatesAreTakenAsTyped_data();
    void typedDatesAreTakenAsTyped();
    void aTextThatIsNoDateIsRefusedVisibly_data();
    void aTextThatIsNoDateIsRefusedVisibly();
    void erasingEmptiesAndArrowsStepADay();
    void calendarOfAnEmptyBox();
    void timeOfDay_data();
    void timeOfDay();
};

namespace {

// A shown box with the keyboard focus, as a person types into it.
struct ShownBox
{
    QWidget window;
    // The box and the other line edit are children of window and are destroyed with it when the
    // fixture goes out of scope.
    NullableDateEdit *box = new NullableDateEdit(&window);
    QLineEdit *other = new QLineEdit(&window); // somewhere to go with Tab
    // Each test checks this first: key clicks sent to a window that never became active may not
    // reach the box, and the test would fail for that reason alone.
    bool active = false;
    ShownBox()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
        // The focus is set only after the window is active, so the typed keys land in the box and
        // not in the other line edit.
        box->setFocus();
    }
    // Tab moves the focus to the other line edit; the tests treat losing the focus as the moment
    // the box takes or refuses what was typed.
    void leave()
    {
        QTest::keyClick(box, Qt::Key_Tab);
    }
};

// It has a time down to milliseconds, so a test can tell whether a typed date kept the old time
// (typed over a date) or got midnight (typed into an empty box).
const QDateTime kWas(QDate(2024, 2, 10), QTime(14, 30, 5, 250));

} // namespace

// Shown dates put the day first: 4 May 2026 appears as "04/05/2026". A null QVariant empties the
// box again. valueEdited counts only a person's edits, so neither call to setValue raises it.
void TestNullableDateEdit::emptyAndSetValues()
{
    NullableDateEdit box;
    QSignalSpy edited(&box, &NullableDateEdit::valueEdited);
    QVERIFY(box.isNull());
    QVERIFY(box.value().isNull());
    QVERIFY(box.text().isEmpty());

    const QDateTime when(QDate(2026, 5, 4), QTime(14, 30, 5, 250));
    box.setValue(when);
    QCOMPARE(box.value().toDateTime(), when);
    QCOMPARE(box.text(), QStringLiteral("04/05/2026"));
    box.setValue(QVariant());
    QVERIFY(box.isNull());
    QVERIFY(box.text().isEmpty());
    QCOMPARE(edited.count(), 0); // setValue is no edit
}

// Every row means 5 March 2025, 15 June 2027 or one of the two edge days. Slashes, digits only,
// one-digit parts and the dashed year-first form are all accepted.
void TestNullableDateEdit::typedDatesAreTakenAsTyped_data()
{
    QTest::addColumn<bool>("wasEmpty");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("slashes, empty box") << true << "05/03/2025" << QDate(2025, 3, 5);
    QTest::newRow("no slashes, empty box") << true << "05032025" << QDate(2025, 3, 5);
    QTest::newRow("slashes over a date") << false << "15/06/2027" << QDate(2027, 6, 15);
    QTest::newRow("no slashes over a date") << false << "15062027" << QDate(2027, 6, 15);
    QTest::newRow("the last day there is") << false << "31/12/9999" << QDate(9999, 12, 31);
    QTest::newRow("one-digit day and month") << true << "5/3/2025" << QDate(2025, 3, 5);
    QTest::newRow("29 February of a leap year") << false << "29/02/2028" << QDate(2028, 2, 29);
    QTest::newRow("as other programs copy it") << true << "2025-03-05" << QDate(2025, 3, 5);
}

// Traced: "05032025" typed into an empty box becomes 5 March 2025 00:00 and is shown as
// "05/03/2025". "15/06/2027" typed over kWas becomes 15 June 2027 14:30:05.250. Either way
// valueEdited fires once, carrying the new value.
void TestNullableDateEdit::typedDatesAreTakenAsTyped()
{
    QFETCH(bool, wasEmpty);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    ShownBox f;
    QVERIFY(f.active);
    f.box->setValue(wasEmpty ? QVariant() : QVariant(kWas));
    QSignalSpy edited(f.box, &NullableDateEdit::valueEdited);

    f.box->selectAll();
    QTest::keyClicks(f.box, typed);
    QCOMPARE(f.box->text(), typed); // nothing filled in or skipped while typing
    f.leave();
    QVERIFY(!f.box->hasRefusedText());
    // An empty box has no time to keep, so it gets midnight; a box that held a date keeps that
    // date's time of day.
    const QDateTime expected(date, wasEmpty ? QTime(0, 0) : kWas.time());
    QCOMPARE(f.box->value().toDateTime(), expected);
    QCOMPARE(f.box->text(), date.toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.last().first().toDateTime(), expected);

    // Enter takes a date too.
    f.box->setFocus();
    f.box->selectAll();
    QTest::keyClicks(f.box, QStringLiteral("01/01/2030"));
    QTest::keyClick(f.box, Qt::Key_Return);
    QCOMPARE(f.box->date(), QDate(2030, 1, 1));
}

// Typed texts are flagged only once the box is left, because a half-typed date is no date yet. A
// pasted text that cannot be a date is flagged at once.
void TestNullableDateEdit::aTextThatIsNoDateIsRefusedVisibly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<bool>("markedAtOnce"); // before the box is left
    QTest::newRow("no such day") << "31/02/2025" << false << false;
    QTest::newRow("month 13") << "01/13/2025" << false << false;
    QTest::newRow("two-digit year") << "05/03/25" << false << false;
    QTest::newRow("incomplete") << "0503" << false << false;
    QTest::newRow("year 0") << "01/01/0000" << false << false;
    QTest::newRow("pasted words") << "amanhã cedo" << true << true;
    QTest::newRow("pasted long text") << "05/03/2025 e mais um texto comprido" << true << true;
}

void TestNullableDateEdit::aTextThatIsNoDateIsRefusedVisibly()
{
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(bool, markedAtOnce);
    ShownBox f;
    QVERIFY(f.active);
    f.box->setValue(kWas);
    // The normal Base colour is read before any typing, so the mark can be told apart from it and
    // its removal can be checked.
    const QColor normalBase = f.box->palette().color(QPalette::Base);
    QSignalSpy edited(f.box, &NullableDateEdit::valueEdited);

    f.box->selectAll();
    if (pasted) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(f.box, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(f.box, text);
    }
    QCOMPARE(f.box->hasRefusedText(), markedAtOnce);
    // While the focus is still in the box, commitTyped already reports that none of these texts
    // can be taken.
    QCOMPARE(f.box->commitTyped(), false);
    f.leave();
    // Marked, saying why, and the value it had is kept: never replaced by another date.
    QVERIFY(f.box->hasRefusedText());
    QVERIFY(f.box->refusal().contains(QStringLiteral("dd/mm/aaaa")));
    QVERIFY(f.box->palette().color(QPalette::Base) != normalBase);
    // The refused text changes nothing: the value stays kWas to the millisecond and valueEdited
    // stays silent.
    QCOMPARE(f.box->value().toDateTime(), kWas);
    QCOMPARE(edited.count(), 0);

    // Corrected, the mark goes.
    f.box->setFocus();
    f.box->selectAll();
    QTest::keyClicks(f.box, QStringLiteral("28/02/2025"));
    f.leave();
    QVERIFY(!f.box->hasRefusedText());
    QCOMPARE(f.box->palette().color(QPalette::Base), normalBase);
    QCOMPARE(f.box->date(), QDate(2025, 2, 28));
}

// Up and Down move by one day and keep the time, and each step is an edit: up one and down two
// leaves kWas less a day after three signals. Erasing the text and leaving empties the box, and
// the fourth signal carries a null value.
void TestNullableDateEdit::erasingEmptiesAndArrowsStepADay()
{
    ShownBox f;
    QVERIFY(f.active);
    f.box->setValue(kWas);
    QSignalSpy edited(f.box, &NullableDateEdit::valueEdited);
    QTest::keyClick(f.box, Qt::Key_Up);
    QCOMPARE(f.box->value().toDateTime(), kWas.addDays(1));
    QTest::keyClick(f.box, Qt::Key_Down);
    QTest::keyClick(f.box, Qt::Key_Down);
    QCOMPARE(f.box->value().toDateTime(), kWas.addDays(-1));
    QCOMPARE(edited.count(), 3);

    f.box->selectAll();
    QTest::keyClick(f.box, Qt::Key_Delete);
    f.leave();
    QVERIFY(f.box->isNull());
    QCOMPARE(edited.count(), 4);
    QVERIFY(edited.last().first().isNull());
}

// Alt+Down and F4 both open the calendar. An empty box opens it on today, and Escape leaves the
// box empty without a signal.
void TestNullableDateEdit::calendarOfAnEmptyBox()
{
    ShownBox f;
    QVERIFY(f.active);
    QSignalSpy edited(f.box, &NullableDateEdit::valueEdited);

    // Opened on today; closed without a choice, the box stays empty.
    QTest::keyClick(f.box, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget *calendar = f.box->calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate::currentDate());
    QVERIFY(!calendar->isGridVisible());
    // While the popup is open it holds the focus, so keys are sent to whatever has it rather than
    // to the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!calendar->isVisible());
    QVERIFY(f.box->isNull());
    QCOMPARE(edited.count(), 0);

    // A day chosen is the value, at midnight.
    QTest::keyClick(f.box, Qt::Key_F4);
    QTRY_VERIFY(calendar->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());
    // Right then Return picks tomorrow. The box was empty, so there is no time to keep and the
    // chosen day comes at midnight.
    const QDateTime chosen(QDate::currentDate().addDays(1), QTime(0, 0));
    QCOMPARE(f.box->value().toDateTime(), chosen);
    QCOMPARE(edited.count(), 1);

    // The button in the box opens it too, on the box's date; the time stays.
    f.box->setValue(kWas);
    // The calendar action is found by its object name and triggered directly. It opens on 10
    // February 2024, and Left then Return gives the 9th with 14:30:05.250 kept.
    f.box->findChild<QAction *>(QStringLiteral("acCalendario"))->trigger();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), kWas.date());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(f.box->value().toDateTime(), kWas.addDays(-1));
}

// An invalid expected value marks a row the box must refuse; such rows return before their shown
// text is compared.
void TestNullableDateEdit::timeOfDay_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDateTime>("expected"); // invalid: refused
    QTest::addColumn<QString>("shown");
    const QDate day(2026, 12, 13);
    QTest::newRow("date and time") << "13/12/2026 14:30" << QDateTime(day, QTime(14, 30)) << "13/12/2026 14:30";
    QTest::newRow("one-digit hour") << "13/12/2026 9:05" << QDateTime(day, QTime(9, 5)) << "13/12/2026 09:05";
    QTest::newRow("hour with h") << "13122026 09h05" << QDateTime(day, QTime(9, 5)) << "13/12/2026 09:05";
    QTest::newRow("the date alone: the whole day") << "13/12/2026" << QDateTime(day, QTime(0, 0)) << "13/12/2026";
    QTest::newRow("no such hour") << "13/12/2026 24:00" << QDateTime() << "";
    QTest::newRow("no such minute") << "13/12/2026 10:60" << QDateTime() << "";
    QTest::newRow("time without a date") << "14:30" << QDateTime() << "";
}

// With the time of day on, the text shows hours and minutes only: kWas appears as "10/02/2024
// 14:30", without its seconds or milliseconds.
void TestNullableDateEdit::timeOfDay()
{
    QFETCH(QString, typed);
    QFETCH(QDateTime, expected);
    QFETCH(QString, shown);
    ShownBox f;
    QVERIFY(f.active);
    f.box->setTimeOfDay(true);
    f.box->setValue(kWas);
    QCOMPARE(f.box->text(), QStringLiteral("10/02/2024 14:30"));
    QSignalSpy edited(f.box, &NullableDateEdit::valueEdited);
    f.box->selectAll();
    QTest::keyClicks(f.box, typed);
    // A text that will be accepted must never be flagged part-way through typing.
    if (expected.isValid())
        QVERIFY(!f.box->hasRefusedText()); // nothing refused while typing a good one
    f.leave();
    if (!expected.isValid()) {
        QVERIFY(f.box->hasRefusedText());
        QCOMPARE(f.box->value().toDateTime(), kWas);
        QCOMPARE(edited.count(), 0);
        return;
    }
    QVERIFY(!f.box->hasRefusedText());
    QCOMPARE(f.box->value().toDateTime(), expected);
    QCOMPARE(f.box->text(), shown);
    QCOMPARE(edited.count(), 1);

    // The calendar changes the day and keeps the time.
    f.box->calendarWidget()->activated(QDate(2027, 1, 2));
    QCOMPARE(f.box->value().toDateTime(), QDateTime(QDate(2027, 1, 2), expected.time()));
}

QTEST_MAIN(TestNullableDateEdit)
#include "tst_nullabledateedit.moc"
