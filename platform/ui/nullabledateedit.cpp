#include "platform/ui/nullabledateedit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

NullableDateEdit::NullableDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setMinimumDate(nullDate());
    setSpecialValueText(QStringLiteral(" ")); // shown for the minimum: the empty box
    setNull();
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (m_quiet)
            return;
        m_editedInPopup = m_popupFromNull;
        emit valueEdited(value());
    });
}

QVariant NullableDateEdit::value() const
{
    if (isNull())
        return {};
    return QDateTime(date(), m_time);
}

void NullableDateEdit::setValue(const QVariant &value)
{
    const QScopedValueRollback quiet(m_quiet, true);
    const QDateTime when = value.toDateTime();
    if (value.isNull() || !when.isValid()) {
        setNull();
        return;
    }
    m_time = when.time();
    setDate(when.date());
}

void NullableDateEdit::setNull()
{
    m_time = QTime(0, 0);
    setDate(nullDate());
}

// The calendar is made when it is first needed: made with the box, it would
// cost every window with date boxes a good part of its opening time.
void NullableDateEdit::ensureCalendar()
{
    if (m_calendarWindow)
        return;
    auto *calendar = new QCalendarWidget(this);
    calendar->setGridVisible(false);
    connect(calendar, &QCalendarWidget::clicked, this, [this] { m_picked = true; });
    connect(calendar, &QCalendarWidget::activated, this, [this] { m_picked = true; });
    setCalendarWidget(calendar);
    m_calendarWindow = calendarWidget()->window();
    m_calendarWindow->installEventFilter(this);
}

void NullableDateEdit::keyPressEvent(QKeyEvent *event)
{
    ensureCalendar(); // F4 or Alt+Down may open it
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (erase && (isNull() || lineEdit()->selectedText() == lineEdit()->text())) {
        if (!isNull()) {
            setNull();
        }
        event->accept();
        return;
    }
    if (isNull() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
        // Typing into an empty box starts from today's date.
        const QScopedValueRollback quiet(m_quiet, true);
        setDate(QDate::currentDate());
        selectAll();
    }
    QDateEdit::keyPressEvent(event);
}

void NullableDateEdit::mousePressEvent(QMouseEvent *event)
{
    // The calendar of an empty box opens on today, not on the empty marker;
    // closing it without a choice leaves the box empty.
    ensureCalendar();
    m_popupFromNull = isNull();
    m_picked = false;
    m_editedInPopup = false;
    if (m_popupFromNull) {
        const QScopedValueRollback quiet(m_quiet, true);
        setDate(QDate::currentDate());
    }
    QDateEdit::mousePressEvent(event);
    if (m_popupFromNull && !calendarWidget()->isVisible()) {
        // Not the drop-down button: nothing was opened.
        const QScopedValueRollback quiet(m_quiet, true);
        setNull();
        m_popupFromNull = false;
    }
}

bool NullableDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_calendarWindow && event->type() == QEvent::Hide && m_popupFromNull) {
        m_popupFromNull = false;
        if (m_picked) {
            // Today, the day the calendar opened on, changes no date: the choice is the edit.
            if (!m_editedInPopup)
                emit valueEdited(value());
        } else {
            const QScopedValueRollback quiet(m_quiet, true);
            setNull();
        }
    }
    return QDateEdit::eventFilter(watched, event);
}
