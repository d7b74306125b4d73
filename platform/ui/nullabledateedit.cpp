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
    calendarWidget()->setGridVisible(false);
    calendarWidget()->window()->installEventFilter(this);
    connect(calendarWidget(), &QCalendarWidget::clicked, this, [this] { m_picked = true; });
    connect(calendarWidget(), &QCalendarWidget::activated, this, [this] { m_picked = true; });
    setNull();
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!m_quiet)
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

void NullableDateEdit::keyPressEvent(QKeyEvent *event)
{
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
    m_popupFromNull = isNull();
    m_picked = false;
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
    if (watched == calendarWidget()->window() && event->type() == QEvent::Hide && m_popupFromNull) {
        m_popupFromNull = false;
        if (m_picked) {
            emit valueEdited(value());
        } else {
            const QScopedValueRollback quiet(m_quiet, true);
            setNull();
        }
    }
    return QDateEdit::eventFilter(watched, event);
}
