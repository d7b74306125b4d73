#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// A task as it leaves for another program or comes from one: what the
// formats can carry, in this program's terms.
struct ExchangedAttachment
{
    QString name;
    qint64 size = 0;    // -1: not known (a file only named)
    QByteArray content; // empty when only named (over the size the person chose)
    bool included() const { return size == 0 || !content.isEmpty(); }
};

struct ExchangedTask
{
    QString uid;
    QString subject;
    QString notebook; // empty: in no notebook
    QDateTime created, start, due, completed, lastModified;
    int status = 0;   // STATUS: 0 not started, 1 started, 2 paused, 3 completed, 4 archived
    int priority = 0; // PRIORIDADE: 0 normal, 1 low, 2 medium, 3 high
    int progress = 0; // ANDAMENTO, 0 to 100
    QString descriptionText;
    QString descriptionHtml; // the formatted description, where there is one
    QList<ExchangedAttachment> attachments;
};
