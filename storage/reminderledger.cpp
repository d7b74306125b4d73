/*
 * Keeps reminder state in a PersonalFile under "lembretes", one entry per task and due time. Each
 * entry records when it was given ("avisado") and, if put off, until when ("adiado"). claim,
 * putOff and takePutOff each do their read-modify-write inside PersonalFile::update, so two
 * programs cannot both take the same reminder.
 */
#include "storage/reminderledger.h"

#include <QJsonArray>

namespace {

const QString kReminders = QStringLiteral("lembretes");
const QString kGiven = QStringLiteral("avisado");
const QString kPutOff = QStringLiteral("adiado");

QString keyOf(qint64 taskId, const QDateTime &due)
{
    // Task 42 gives "42@" followed by the due time in ISO form; takePutOff splits the key back at
    // the first '@'.
    return QString::number(taskId) + QLatin1Char('@') + due.toString(Qt::ISODate);
}

QDateTime timeOf(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

} // namespace

ReminderLedger::ReminderLedger(PersonalFile file) : m_file(std::move(file)) {}

bool ReminderLedger::claim(qint64 taskId, const QDateTime &due, const QDateTime &now)
{
    bool claimed = false;
    m_file.update([&](QJsonObject &stored) {
        QJsonObject reminders = stored.value(kReminders).toObject();
        const QString key = keyOf(taskId, due);
        // An existing entry means some program already claimed it, so claimed stays false; update
        // still rewrites the unchanged object.
        if (reminders.contains(key))
            return;
        const QDateTime forgotten = now.addDays(-kKeptDays);
        // Pruning runs only when a new claim is stored. Entries given more than kKeptDays before
        // now are dropped, except put-off ones, which must stay until taken.
        for (auto it = reminders.begin(); it != reminders.end();) {
            const QJsonObject entry = it->toObject();
            if (!entry.contains(kPutOff) && timeOf(entry.value(kGiven)) < forgotten)
                it = reminders.erase(it);
            else
                ++it;
        }
        reminders.insert(key, QJsonObject{{kGiven, now.toString(Qt::ISODate)}});
        stored.insert(kReminders, reminders);
        claimed = true;
    });
    return claimed;
}

void ReminderLedger::putOff(qint64 taskId, const QDateTime &due, const QDateTime &until)
{
    m_file.update([&](QJsonObject &stored) {
        QJsonObject reminders = stored.value(kReminders).toObject();
        const QString key = keyOf(taskId, due);
        QJsonObject entry = reminders.value(key).toObject();
        // A reminder put off before any claim still gets a given-time, so a later claim finds the
        // key and returns false.
        if (!entry.contains(kGiven))
            entry.insert(kGiven, until.toString(Qt::ISODate));
        entry.insert(kPutOff, until.toString(Qt::ISODate));
        reminders.insert(key, entry);
        stored.insert(kReminders, reminders);
    });
}

QList<QPair<qint64, QDateTime>> ReminderLedger::takePutOff(const QDateTime &now)
{
    // Read first without the lock: nearly always nothing is due.
    bool any = false;
    // If another program takes these entries between this read and the lock, the locked pass below
    // finds none and an empty list is returned.
    const QJsonObject seen = m_file.read().value(kReminders).toObject();
    for (auto it = seen.begin(); it != seen.end() && !any; ++it)
        any = it->toObject().contains(kPutOff) && timeOf(it->toObject().value(kPutOff)) <= now;
    if (!any)
        return {};

    QList<QPair<qint64, QDateTime>> taken;
    m_file.update([&](QJsonObject &stored) {
        QJsonObject reminders = stored.value(kReminders).toObject();
        for (auto it = reminders.begin(); it != reminders.end(); ++it) {
            QJsonObject entry = it->toObject();
            if (!entry.contains(kPutOff) || timeOf(entry.value(kPutOff)) > now)
                continue;
            entry.remove(kPutOff);
            // Without "adiado" the entry is an ordinary given one again, pruned kKeptDays after
            // now.
            entry.insert(kGiven, now.toString(Qt::ISODate));
            *it = entry;
            const qsizetype at = it.key().indexOf(QLatin1Char('@'));
            taken.append({it.key().left(at).toLongLong(), QDateTime::fromString(it.key().mid(at + 1), Qt::ISODate)});
        }
        stored.insert(kReminders, reminders);
    });
    return taken;
}
