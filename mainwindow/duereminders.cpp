/*
 * Runs the desktop reminders of one signed-in account. start records the account and the ledger
 * and arms a single-shot precise timer, and its timeout calls check. check reads, through the
 * background reader, the tasks falling due between the last moment checked and now. It claims each
 * in the ledger and notifies the ones it wins, then brings back put-off reminders whose time has
 * come. Clicks on a notification return through actionInvoked, which parses the tag that tagOf
 * built. Failures reach the status bar through message: a failed check once until a check works
 * again, a ledger failure once per object.
 */
#include "mainwindow/duereminders.h"

#include "platform/notify/desktopnotifier.h"
#include "storage/apperror.h"
#include "storage/backgroundreader.h"
#include "storage/reminderledger.h"

#include <QPointer>

#include <algorithm>

namespace {

// These tags and action keys are written into every notification and matched again in
// actionInvoked, so both sides change together.
const QString kTaskTag = QStringLiteral("tarefa");
const QString kSummaryTag = QStringLiteral("resumo");
const QString kOpen = QStringLiteral("default");
const QString kInAnHour = QStringLiteral("adiar");
const QString kTomorrow = QStringLiteral("amanha");

// Builds three space-separated parts, such as "tarefa 42 " followed by the ISO due date-time;
// actionInvoked accepts only exactly three parts, which holds because the ISO form carries no
// space.
QString tagOf(const duedates::DueTask &task)
{
    return kTaskTag + QLatin1Char(' ') + QString::number(task.id) + QLatin1Char(' ') + task.due.toString(Qt::ISODate);
}

// Tasks with a time of day show the date and the time; date-only tasks show the day alone.
QString dueText(const QDateTime &due)
{
    return duedates::hasTimeOfDay(due) ? due.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm"))
                                       : due.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The notifier has this object as its parent and goes with it.
DueReminders::DueReminders(BackgroundReader *reader, Clock clock, QObject *parent)
    : QObject(parent), m_reader(reader), m_clock(std::move(clock)), m_notifier(new DesktopNotifier(this))
{
    // Single-shot, so each check re-arms it against the clock instead of drifting by a fixed
    // period.
    m_timer.setSingleShot(true);
    // A coarse timer may fire seconds before the minute turns, which would
    // leave that minute's reminders to the next check.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DueReminders::check);
    connect(m_notifier, &DesktopNotifier::unavailable, this, &DueReminders::message);
    connect(m_notifier, &DesktopNotifier::actionInvoked, this, &DueReminders::actionInvoked);
}

DueReminders::~DueReminders() = default;

void DueReminders::start(int userId, std::unique_ptr<ReminderLedger> ledger)
{
    // A non-zero user is what lets check run; until start, check returns at once.
    m_userId = userId;
    m_ledger = std::move(ledger);
    // What fell due before the sign-in is in the summary, not reminded one by one.
    m_checkedUpTo = m_clock();
    scheduleNext();
}

void DueReminders::scheduleNext()
{
    // The wait is the milliseconds to duedates::nextChange plus 500, kept between 1 and 61
    // seconds: a change 200 ms away gives 700, raised to 1000.
    const QDateTime now = m_clock();
    // Just after the minute turns, so that a due time of that minute has come.
    m_timer.start(int(std::clamp<qint64>(now.msecsTo(duedates::nextChange(now)) + 500, 1000, 61000)));
}

void DueReminders::check()
{
    if (m_userId == 0)
        return;
    const QDateTime from = m_checkedUpTo;
    const QDateTime to = m_clock();
    // Re-armed before the read, so the loop goes on even when the read fails or never answers.
    scheduleNext();
    // A clock that stood still or went back leaves m_checkedUpTo where it was.
    if (to <= from)
        return;
    // The window counts as checked once the read is sent; the next check starts at `to` whatever
    // the answer.
    m_checkedUpTo = to;
    const bool dayChanged = from.date() != to.date();
    // The answer may come after this object is gone; the guard turns it into nothing.
    QPointer<DueReminders> self(this);
    m_reader->read(duedates::fallingDueSql(), duedates::fallingDueParams(m_userId, from, to),
                   [self, from, to, dayChanged](const QList<Row> &rows, const QString &error) {
                       if (!self)
                           return;
                       if (!error.isEmpty()) {
                           // Only the first failure is told; later ones stay silent until a read
                           // works.
                           if (self->m_toldCheckFailure.isEmpty()) {
                               self->m_toldCheckFailure =
                                   QStringLiteral("Os lembretes não puderam ser verificados: ") + error;
                               emit self->message(self->m_toldCheckFailure);
                           }
                           return;
                       }
                       if (!self->m_toldCheckFailure.isEmpty())
                           emit self->messageWithdrawn(std::exchange(self->m_toldCheckFailure, {}));
                       const QList<duedates::DueTask> due = duedates::fallingDue(rows, from, to);
                       for (const duedates::DueTask &task : due) {
                           // Only a task the ledger grants to this program is shown, so another of
                           // the person's programs that claimed it first keeps it from showing
                           // twice.
                           if (self->claim(task, to))
                               self->remind(task, duedates::hasTimeOfDay(task.due) ? QStringLiteral("Vence agora")
                                                                                   : QStringLiteral("Vence hoje"));
                       }
                       // fellDue counts the tasks found in the window, whether or not this program
                       // won their claims.
                       emit self->checked(dayChanged, !due.isEmpty());
                   });
    // Runs at once, without waiting for the read above.
    remindPutOff();
}

bool DueReminders::claim(const duedates::DueTask &task, const QDateTime &now)
{
    try {
        return m_ledger->claim(task.id, task.due, now);
    } catch (const AppError &e) {
        // A reminder given twice is better than one never given.
        if (!std::exchange(m_toldLedgerFailure, true))
            emit message(QStringLiteral("Os lembretes já dados não puderam ser anotados: ") + e.message());
        // The ledger failure is told once, and the task is reminded anyway.
        return true;
    }
}

void DueReminders::remindPutOff()
{
    QList<QPair<qint64, QDateTime>> putOff;
    try {
        // The flag is shared with claim: whichever fails first is the only ledger failure told.
        putOff = m_ledger->takePutOff(m_clock());
    } catch (const AppError &e) {
        if (!std::exchange(m_toldLedgerFailure, true))
            emit message(QStringLiteral("Os lembretes adiados não puderam ser lidos: ") + e.message());
        return;
    }
    if (putOff.isEmpty())
        return;
    QList<qint64> ids;
    for (const auto &reminder : putOff)
        ids << reminder.first;
    QPointer<DueReminders> self(this);
    // The tasks are read again, so that stillDue keeps only those that still qualify.
    m_reader->read(duedates::stillDueSql(ids), {{QStringLiteral("USUARIO_ID"), m_userId}},
                   [self, putOff](const QList<Row> &rows, const QString &error) {
                       // A failed read here is not reported.
                       if (!self || !error.isEmpty())
                           return;
                       const QDateTime now = self->m_clock();
                       for (const duedates::DueTask &task : duedates::stillDue(rows, putOff)) {
                           // The heading tells overdue from due today at the moment the reminder
                           // returns.
                           const bool overdue = duedates::classify(0, task.due, now) == duedates::Due::Overdue;
                           self->remind(task, overdue ? QStringLiteral("Atrasada") : QStringLiteral("Vence hoje"));
                       }
                   });
}

void DueReminders::remind(const duedates::DueTask &task, const QString &heading)
{
    QString body = QStringLiteral("Previsão: ") + dueText(task.due);
    if (!task.notebook.isEmpty())
        body += QStringLiteral("\nCaderno: ") + task.notebook;
    // Every task notification offers opening, an hour's delay and tomorrow.
    m_notifier->show(tagOf(task), heading + QStringLiteral(": ") + task.subject, body,
                     {{kOpen, QStringLiteral("Abrir")},
                      {kInAnHour, QStringLiteral("Adiar 1 hora")},
                      {kTomorrow, QStringLiteral("Amanhã")}});
}

void DueReminders::notifySummary(const duedates::Summary &summary)
{
    // An empty summary shows no notification.
    if (summary.isEmpty())
        return;
    m_notifier->show(kSummaryTag, duedates::describe(summary),
                     QStringLiteral("Clique para ver as tarefas atrasadas e as que vencem hoje."),
                     {{kOpen, QStringLiteral("Mostrar")}});
}

void DueReminders::actionInvoked(const QString &tag, const QString &action)
{
    // Any action on the summary notification opens the summary.
    if (tag == kSummaryTag) {
        emit summaryRequested();
        return;
    }
    const QStringList parts = tag.split(QLatin1Char(' '));
    // Tags of another form, or not from a task, are ignored.
    if (parts.size() != 3 || parts.first() != kTaskTag)
        return;
    const qint64 id = parts.at(1).toLongLong();
    // The due time goes back to the ledger with the id, as claim used them.
    const QDateTime due = QDateTime::fromString(parts.at(2), Qt::ISODate);
    if (action == kOpen) {
        emit openRequested(id);
        return;
    }
    if (action != kInAnHour && action != kTomorrow)
        return;
    const QDateTime now = m_clock();
    // On the minute, as reminders come.
    const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
    const QDateTime until = action == kInAnHour ? minute.addSecs(3600) : QDateTime(now.date().addDays(1), QTime(9, 0));
    try {
        m_ledger->putOff(id, due, until);
        // The person is told when the reminder returns, or why it could not be put off.
        emit message(action == kInAnHour ? QStringLiteral("O lembrete voltará às %1.").arg(until.toString(QStringLiteral("HH:mm")))
                                         : QStringLiteral("O lembrete voltará amanhã às 09:00."));
    } catch (const AppError &e) {
        emit message(QStringLiteral("O lembrete não pôde ser adiado: ") + e.message());
    }
}
