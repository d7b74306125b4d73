#pragma once

#include <QDateEdit>
#include <QDateTime>
#include <QVariant>

// A date box that can be empty, with a calendar drop-down. Empty shows
// nothing and stands for a null value; Delete or Backspace with the whole
// date selected empties it. The value is a QDateTime: the time of the value
// it was given is kept when only the date is changed, and a date picked for
// an empty box starts at midnight.
class NullableDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget *parent = nullptr);

    // A null QVariant when empty.
    QVariant value() const;
    void setValue(const QVariant &value);
    bool isNull() const { return date() == nullDate(); }

signals:
    // The person changed the value (not emitted by setValue).
    void valueEdited(const QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QDate nullDate() { return QDate(1000, 1, 1); }
    void setNull();
    void ensureCalendar();

    QTime m_time;
    bool m_quiet = false;
    bool m_popupFromNull = false;
    bool m_picked = false;
    bool m_editedInPopup = false; // a day other than today was chosen in the calendar
    QWidget *m_calendarWindow = nullptr; // the calendar's drop-down, once made
};
