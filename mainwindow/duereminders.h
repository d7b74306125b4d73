#pragma once

#include "storage/duedates.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class BackgroundReader;
class DesktopNotifier;
class ReminderLedger;

// Reminders of due dates while the program runs: every minute, the signed-in
// account's open tasks whose reminder time has just come are found with one
// statement over due dates, and each is notified on the desktop once for all
// of the person's programs (see ReminderLedger). A notification opens its
// task, or puts the reminder off by an hour or to tomorrow morning.
class DueReminders : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    DueReminders(BackgroundReader *reader, Clock clock, QObject *parent);
    ~DueReminders() override;

    // From now on, the account's reminders, kept in `ledger`.
    void start(int userId, std::unique_ptr<ReminderLedger> ledger);
    // The minutes since the last check, checked now (the timer calls it at
    // each minute; a test that moves the clock, too).
    void check();
    // The summary of what is due, as one notification whose click shows those tasks.
    void notifySummary(const duedates::Summary &summary);

    DesktopNotifier *notifier() const { return m_notifier; }

signals:
    void openRequested(qint64 taskId);
    void summaryRequested();
    // Something the person should read in the status bar.
    void message(const QString &text);
    // A message said earlier no longer holds (the check that failed worked again).
    void messageWithdrawn(const QString &text);
    // A check is done: whether the day changed and whether a task fell due in it.
    void checked(bool dayChanged, bool fellDue);

private:
    void scheduleNext();
    void remind(const duedates::DueTask &task, const QString &heading);
    void remindPutOff();
    void actionInvoked(const QString &tag, const QString &action);
    // The ledger's answer; true (remind) when it cannot be written, told once.
    bool claim(const duedates::DueTask &task, const QDateTime &now);

    BackgroundReader *m_reader;
    Clock m_clock;
    DesktopNotifier *m_notifier;
    QTimer m_timer;
    int m_userId = 0;
    std::unique_ptr<ReminderLedger> m_ledger;
    QDateTime m_checkedUpTo;
    bool m_toldLedgerFailure = false;
    QString m_toldCheckFailure; // the message said, until a check works again
};
