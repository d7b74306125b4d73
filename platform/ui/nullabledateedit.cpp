/*
 * A line edit holding an optional QDateTime, with m_value as the only source of truth. Text is
 * parsed only on commit: Enter, leaving the box, or the arrow keys. Every keystroke is checked
 * against a loose pattern so that hopeless text is marked at once. showValue rewrites the text
 * from m_value, and valueEdited fires only when a person's commit really changes it. The refusal
 * marks are the palette, the tooltip and m_refused, and they are cleared before each accepted
 * change. The calendar popup is built on first use and sends the chosen day through the same
 * edit() path as typing.
 */
#include "platform/ui/nullabledateedit.h"

#include "platform/ui/themeicons.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Used for display only; parsing accepts more forms than this one.
const QString kFormat = QStringLiteral("dd/MM/yyyy");
const QString kTimeFormat = QStringLiteral("HH:mm");

// What a person may be on the way to typing: digits and separators, no
// longer than a date (and a time, where the box takes one).
bool couldBecomeADate(const QString &text, bool timeOfDay)
{
    // Lets partial input pass, so "", "1" and "12/0" are fine. "12/03/2024" is ten characters; an
    // eleventh character fails.
    static const QRegularExpression typing(QStringLiteral("^[0-9/-]{0,10}$"));
    // The time part needs at least one space after the date, then up to five digits, ':' or 'h',
    // as in "09:30" or "9h30".
    static const QRegularExpression typingWithTime(QStringLiteral("^[0-9/-]{0,10}( +[0-9:h]{0,5})?$"));
    return (timeOfDay ? typingWithTime : typing).match(text.trimmed()).hasMatch();
}

QString refusalFor(const QString &text, bool timeOfDay)
{
    // The echoed text is cut to 40 characters so that a long paste cannot swamp the tooltip.
    return (timeOfDay ? QStringLiteral("\"%1\" não é uma data válida. Digite o dia, o mês e o ano com quatro "
                                       "algarismos (dd/mm/aaaa), e a hora se quiser (dd/mm/aaaa hh:mm), ou apague o "
                                       "texto para deixar a data em branco.")
                      : QStringLiteral("\"%1\" não é uma data válida. Digite o dia, o mês e o ano com quatro "
                                       "algarismos (dd/mm/aaaa), ou apague o texto para deixar a data em branco."))
        .arg(text.left(40));
}

} // namespace

NullableDateEdit::NullableDateEdit(QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    QAction *drop = addAction(themeIcon(QStringLiteral("view-calendar-day"), themeIcon(QStringLiteral("go-down"))),
                              QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("acCalendario"));
    drop->setText(QStringLiteral("Calendário"));
    drop->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(drop, &QAction::triggered, this, &NullableDateEdit::showCalendar);
    // textEdited comes only from the person's typing, not from setText in showValue, so redrawing
    // the value never marks it refused.
    connect(this, &QLineEdit::textEdited, this, &NullableDateEdit::markTyping);
    connect(this, &QLineEdit::returnPressed, this, &NullableDateEdit::commitTyped);
}

QVariant NullableDateEdit::value() const
{
    return isNull() ? QVariant() : QVariant(m_value);
}

void NullableDateEdit::setValue(const QVariant &value)
{
    const QDateTime when = value.toDateTime();
    // A null or unconvertible variant empties the box rather than keeping the old value.
    m_value = value.isNull() || !when.isValid() ? QDateTime() : when;
    // A value set from code discards any refused text and its marks.
    clearRefused();
    showValue();
}

void NullableDateEdit::setTimeOfDay(bool accepted)
{
    m_timeOfDay = accepted;
    setPlaceholderText(accepted ? QStringLiteral("dd/mm/aaaa hh:mm") : QStringLiteral("dd/mm/aaaa"));
    // Redraws the text because the shown form depends on this mode.
    showValue();
}

QString NullableDateEdit::shownText() const
{
    if (isNull())
        return {};
    // Midnight is shown as a date alone. For example, 05/03/2024 00:00 shows "05/03/2024", while
    // 05/03/2024 09:30 shows "05/03/2024 09:30".
    if (m_timeOfDay && m_value.time() != QTime(0, 0))
        return m_value.toString(kFormat + QLatin1Char(' ') + kTimeFormat);
    return m_value.date().toString(kFormat);
}

void NullableDateEdit::showValue()
{
    setText(shownText());
}

QDateTime NullableDateEdit::parseTypedMoment(const QString &text)
{
    // The date, then a time as hh:mm or hhhmm ("9:30", "09h30").
    static const QRegularExpression withTime(QStringLiteral("^(\\S+)\\s+(\\d{1,2})[:h](\\d{2})$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = withTime.match(t);
    // Text with no time part is parsed as a date alone, at 00:00.
    if (!m.hasMatch()) {
        const QDate date = parseTyped(t);
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    const QDate date = parseTyped(m.captured(1));
    // QTime rejects hours above 23 and minutes above 59, so "05/03/2024 25:00" is invalid.
    const QTime time(m.captured(2).toInt(), m.captured(3).toInt());
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

QDate NullableDateEdit::parseTyped(const QString &text)
{
    static const QRegularExpression slashed(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QString t = text.trimmed();
    // Both day-first forms share one capture order: "5/3/2024" and "05032024" both give 5 March
    // 2024.
    for (const QRegularExpression *dayFirst : {&slashed, &digits}) {
        const QRegularExpressionMatch m = dayFirst->match(t);
        if (m.hasMatch())
            return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    }
    const QRegularExpressionMatch m = iso.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

bool NullableDateEdit::commitTyped()
{
    const QString typed = text().trimmed();
    // Text equal to the shown form commits nothing and emits nothing, even after the person
    // retyped it.
    if (typed == shownText()) {
        clearRefused();
        return true;
    }
    // This is reached only when the box had a value, since an empty box's shown text is empty too.
    // Clearing it therefore always emits.
    if (typed.isEmpty()) {
        clearRefused();
        m_value = QDateTime();
        showValue();
        emit valueEdited(value());
        return true;
    }
    // Time mode sets m_value directly rather than through edit(), which would keep the old time.
    if (m_timeOfDay) {
        const QDateTime moment = parseTypedMoment(typed);
        if (!moment.isValid()) {
            setRefused(refusalFor(typed, true));
            return false;
        }
        clearRefused();
        // What is typed is the whole value: a date alone is the whole day.
        const bool differs = moment != m_value;
        m_value = moment;
        showValue();
        if (differs)
            emit valueEdited(value());
        return true;
    }
    // Date-only mode goes through edit(), which keeps the value's time.
    const QDate date = parseTyped(typed);
    if (!date.isValid()) {
        setRefused(refusalFor(typed, false));
        return false;
    }
    clearRefused();
    edit(date);
    return true;
}

void NullableDateEdit::edit(const QDate &date)
{
    // For example, 05/03/2024 14:00 changed to 06/03/2024 gives 06/03/2024 14:00, and an empty box
    // gets 00:00.
    const QDateTime changed(date, isNull() ? QTime(0, 0) : m_value.time());
    // Emitting only on a real change keeps a recommit of the same day silent.
    const bool differs = changed != m_value;
    m_value = changed;
    showValue();
    if (differs)
        emit valueEdited(value());
}

// Runs on each textEdited. It only marks or unmarks the box and never changes m_value, so a
// refusal from commitTyped is lifted as soon as the text is plausible again.
void NullableDateEdit::markTyping()
{
    // A pasted or typed text that can never be a date is shown as refused at once.
    if (!couldBecomeADate(text(), m_timeOfDay))
        setRefused(refusalFor(text().trimmed(), m_timeOfDay));
    else if (m_refused)
        clearRefused();
}

void NullableDateEdit::setRefused(const QString &why)
{
    m_refused = true;
    setToolTip(why);
    QPalette marked = palette();
    marked.setColor(QPalette::Base, QColor(255, 228, 228));
    marked.setColor(QPalette::Text, QColor(150, 0, 0));
    setPalette(marked);
    // Pops the reason up just below the box so it is seen without hovering; a hidden box keeps it
    // only as its tooltip.
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
}

void NullableDateEdit::clearRefused()
{
    // Without this check, each commit would reset the palette and hide whatever tooltip is
    // showing.
    if (!m_refused)
        return;
    m_refused = false;
    setToolTip(QString());
    setPalette(QPalette()); // the inherited one again
    QToolTip::hideText();
}

QCalendarWidget *NullableDateEdit::calendarWidget()
{
    // Later calls return the same calendar. m_popup is made together with it, so code that uses
    // m_popup must call this first.
    if (m_calendar)
        return m_calendar;
    // Made when first needed: made with the box, it would cost every window
    // with date boxes a good part of its opening time.
    m_popup = new QWidget(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("calendarPopup"));
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(m_calendar);
    // Single clicks and activation both pick the day, and the day replaces any refused text.
    const auto choose = [this](const QDate &date) {
        m_popup->hide();
        clearRefused();
        edit(date);
        setFocus(Qt::PopupFocusReason);
    };
    connect(m_calendar, &QCalendarWidget::clicked, this, choose);
    connect(m_calendar, &QCalendarWidget::activated, this, choose);
    return m_calendar;
}

void NullableDateEdit::showCalendar()
{
    QCalendarWidget *calendar = calendarWidget();
    // A typed but uncommitted date comes before the stored one. For example, "10/04/2024" typed
    // over 05/03/2024 opens on April.
    const QDate typed = parseTypedMoment(text()).date();
    const QDate shown = typed.isValid() ? typed : (isNull() ? QDate::currentDate() : m_value.date());
    calendar->setSelectedDate(shown);
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // A popup that would run past the bottom of the screen is placed above the box instead.
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        // Kept horizontally within the screen's available area.
        at.setX(qBound(room.left(), at.x(), room.right() - m_popup->width()));
    }
    m_popup->move(at);
    m_popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

void NullableDateEdit::keyPressEvent(QKeyEvent *event)
{
    // Alt+Down and F4 with no modifier both open the calendar.
    const bool altDown = event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier;
    if (altDown || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        showCalendar();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier) {
        // A day later or earlier, from the date in the box.
        if (commitTyped() && !isNull())
            edit(m_value.date().addDays(event->key() == Qt::Key_Up ? 1 : -1));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event); // returnPressed: the text is taken
        event->accept(); // and goes no further, to no default button
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// A commit on leaving may refuse the text; the box then keeps its marks while the value stays as
// it was.
void NullableDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving for the calendar or another window is no end of typing.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        commitTyped();
}
