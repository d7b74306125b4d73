#pragma once

#include <QDateTime>
#include <QLineEdit>
#include <QVariant>

class QCalendarWidget;

// A date box that can be empty (a null value), with a calendar drop-down.
// The person types a whole date, dd/mm/aaaa with or without the slashes;
// it is taken when the box is left, Enter is pressed or commitTyped() runs.
// A text that is no date is refused visibly: the box is marked, says why,
// and keeps the value it had; it is never replaced by another date.
// The value is a QDateTime: the time of the value it was given is kept when
// only the date is changed, and a date given to an empty box starts at midnight.
class NullableDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget *parent = nullptr);

    // A null QVariant when empty.
    QVariant value() const;
    void setValue(const QVariant &value);
    bool isNull() const { return !m_value.isValid(); }
    QDate date() const { return m_value.date(); }

    // Takes what was typed. False when the text is no date: the box is then
    // marked, with the reason as its tooltip, and the value is unchanged.
    bool commitTyped();
    // The text typed and not (yet) taken as a date.
    bool hasRefusedText() const { return m_refused; }
    // Why the text was refused, for the person.
    QString refusal() const { return toolTip(); }

    // The date a person's text stands for: dd/mm/aaaa or ddmmaaaa (day and
    // month may have one digit when the slashes are there), or aaaa-mm-dd as
    // other programs copy it. Invalid when it is none of these or no real day.
    static QDate parseTyped(const QString &text);

    // A box that also takes a time of day ("dd/mm/aaaa hh:mm") and shows it
    // when the value has one; without it, 00:00 stands for the whole day.
    // Other boxes show the day only and keep the value's time as it was.
    void setTimeOfDay(bool accepted);
    // The date and the time of day a text stands for (the time 00:00 when
    // none is typed); invalid when the text is neither a date nor a date and a time.
    static QDateTime parseTypedMoment(const QString &text);

    // Opens the calendar on the value's day, or on today for an empty box.
    void showCalendar();
    QCalendarWidget *calendarWidget(); // made when first needed

signals:
    // The person changed the value (not emitted by setValue).
    void valueEdited(const QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showValue();
    QString shownText() const;
    void setRefused(const QString &why);
    void clearRefused();
    void edit(const QDate &date); // the person's change of the date
    void markTyping();

    QDateTime m_value;
    bool m_refused = false;
    bool m_timeOfDay = false;
    QWidget *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};
