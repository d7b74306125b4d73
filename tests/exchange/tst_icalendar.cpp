// Tasks as iCalendar to-dos, against other programs' readers and writers:
// our export read by Python's icalendar with every field compared and listed
// by todoman; tasks made by todoman and a to-do as Thunderbird writes it read
// back with every field; files and items that cannot be held told apart.
#include "storage/exchange/icalendar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {

// A fixed instant handed to every write call, so each run gives the writer the same time instead
// of the clock's.
const QDateTime kNow(QDate(2026, 12, 13), QTime(15, 0));

// Runs program with args, feeds input on its standard input and returns everything it printed on
// standard output. A program that cannot start stops the whole test run. A nonzero exit only
// prints standard error as a warning, and the output is still returned, so the caller's parsing
// and comparisons decide the outcome. It waits at most 60 seconds for the program to end.
QString run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted())
        qFatal("%s did not start", qPrintable(program));
    process.write(input);
    // Closing the write channel ends the program's standard input; a reader such as the script's
    // sys.stdin.buffer.read() waits for this end before it can go on.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    const QByteArray err = process.readAllStandardError();
    if (process.exitCode() != 0)
        qWarning("%s: %s", qPrintable(program), err.constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Two tasks that use every field, with what a text format finds hard.
QList<ExchangedTask> sampleTasks()
{
    ExchangedTask full;
    // The UID is made from id 42 and a creation time with 250 ms, unlike created below, which has
    // none; uidsAndPriorities shows taskIdOf recovers both the number and that time, milliseconds
    // included.
    full.uid = icalendar::uidFor(42, QDateTime(QDate(2026, 1, 2), QTime(9, 30, 15, 250)));
    // Semicolon, comma, double quote and backslash are characters RFC 5545 text values must
    // escape, and the accented letters exercise UTF-8; the Python and round-trip tests compare
    // this string exactly.
    full.subject = QStringLiteral("Revisar o relatório; enviar, depois \"ligar\" \\ ação");
    // A semicolon inside the notebook name, which must still come back as a single category.
    full.notebook = QStringLiteral("Clientes; região Sul");
    full.created = QDateTime(QDate(2026, 1, 2), QTime(9, 30, 15));
    full.start = QDateTime(QDate(2026, 12, 1), QTime(8, 15));
    full.due = QDateTime(QDate(2026, 12, 20), QTime(17, 45));
    full.lastModified = QDateTime(QDate(2026, 12, 10), QTime(11, 0));
    full.status = 2;
    full.priority = 3;
    full.progress = 40;
    // Line breaks, one of them an empty line, plus ; and , inside the text, so description
    // escaping is checked both when written and when read.
    full.descriptionText = QStringLiteral("Primeira linha: orçamento.\nSegunda; com vírgula, e € 15%.\n\nFim");
    full.descriptionHtml = QStringLiteral("<p><b>Primeira</b> linha</p>");
    // The truncated (i * 7919) >> 3 gives bytes that change along the buffer, so a shifted or lost
    // chunk in the base64 round trip cannot compare equal.
    QByteArray bytes(70000, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 3);
    // Attachments are name, size, content. The first carries its bytes and becomes an ATTACH; the
    // second has a 50 MiB size and no content, so it is not included and is only named in
    // X-ORBILANE-ANEXO, as the Python test checks.
    full.attachments = {{QStringLiteral("planilha de preços.bin"), bytes.size(), bytes},
                        {QStringLiteral("vídeo grande.mp4"), 50 * 1024 * 1024, {}}};

    ExchangedTask done;
    done.uid = icalendar::uidFor(43, QDateTime(QDate(2026, 2, 3), QTime(10, 0)));
    done.subject = QStringLiteral("Pagar a conta");
    done.created = QDateTime(QDate(2026, 2, 3), QTime(10, 0));
    // Start is also at midnight, so with the midnight due both are written as bare dates:
    // 2026-02-04 and 2026-02-10 in the Python test.
    done.start = QDateTime(QDate(2026, 2, 4), QTime(0, 0));
    done.due = QDateTime(QDate(2026, 2, 10), QTime(0, 0)); // a whole day
    done.completed = QDateTime(QDate(2026, 2, 9), QTime(16, 20));
    // Status 3 is written as COMPLETED together with its completed time, with progress 100 to
    // match.
    done.status = 3;
    done.priority = 1;
    done.progress = 100;
    return {full, done};
}

// Renders a local time in UTC in the shape Python's isoformat gives for a UTC datetime, whole
// seconds only; e.g. 08:15 local at UTC-3 becomes "2026-12-01T11:15:00+00:00". It can only match
// times without milliseconds, as every sample time compared with it is.
QString utcText(const QDateTime &local)
{
    return local.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss+00:00"));
}

} // namespace

class TestICalendar : public QObject
{
    Q_OBJECT
private slots:
    void exportReadByPythonIcalendarWithEveryField();
    void exportListedByTodoman();
    void ourExportReadBackWhole();
    void todomanTaskReadWithEveryField();
    void thunderbirdTodoWithItsTimeZone();
    void filesAndItemsThatCannotBeHeld();
    void uidsAndPriorities();
};

void TestICalendar::exportReadByPythonIcalendarWithEveryField()
{
    // Both samples in one calendar; the to-dos are expected back in the same order.
    const QByteArray ics = icalendar::write(sampleTasks(), kNow);
    // Python's icalendar reads it and prints what it found, as JSON.
    const QString script = QStringLiteral(R"(
import sys, json, base64, icalendar
cal = icalendar.Calendar.from_ical(sys.stdin.buffer.read())
out = []
def t(c, k):
    v = c.get(k)
    if v is None: return None
    d = v.dt
    return d.isoformat()
for c in cal.walk('VTODO'):
    cats = c.get('CATEGORIES')
    out.append({
      'uid': str(c['UID']), 'summary': str(c['SUMMARY']), 'description': str(c.get('DESCRIPTION', '')),
      'categories': [str(x) for x in cats.cats] if cats is not None else [],
      'created': t(c, 'CREATED'), 'dtstart': t(c, 'DTSTART'), 'due': t(c, 'DUE'), 'completed': t(c, 'COMPLETED'),
      'modified': t(c, 'LAST-MODIFIED'), 'status': str(c['STATUS']), 'priority': int(c['PRIORITY']),
      'percent': int(c['PERCENT-COMPLETE']), 'html': str(c.get('X-ALT-DESC', '')),
      'attach': [ {'name': a.params.get('X-FILENAME'), 'bytes': len(base64.b64decode(a.to_ical()))} for a in
                  (c.get('ATTACH') if isinstance(c.get('ATTACH'), list) else [c.get('ATTACH')] if c.get('ATTACH') is not None else [])],
      'named': str(c.get('X-ORBILANE-ANEXO', '')),
    })
print(json.dumps({'prodid': str(cal['PRODID']), 'version': str(cal['VERSION']), 'todos': out}))
)");
    // The script is passed with -c and reads the calendar from standard input; output that is not
    // JSON parses to an empty object and fails at the version check.
    const QJsonObject parsed = QJsonDocument::fromJson(run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script}, ics).toUtf8()).object();
    QCOMPARE(parsed.value(QStringLiteral("version")).toString(), QStringLiteral("2.0"));
    const QJsonArray todos = parsed.value(QStringLiteral("todos")).toArray();
    QCOMPARE(todos.size(), 2);
    const QList<ExchangedTask> tasks = sampleTasks();
    const QJsonObject full = todos.at(0).toObject();
    QCOMPARE(full.value(QStringLiteral("uid")).toString(), tasks[0].uid);
    QCOMPARE(full.value(QStringLiteral("summary")).toString(), tasks[0].subject);
    QCOMPARE(full.value(QStringLiteral("description")).toString(), tasks[0].descriptionText);
    QCOMPARE(full.value(QStringLiteral("categories")).toArray(), QJsonArray{tasks[0].notebook});
    // The expected +00:00 suffix holds only if these times are written in UTC.
    QCOMPARE(full.value(QStringLiteral("created")).toString(), utcText(tasks[0].created));
    QCOMPARE(full.value(QStringLiteral("dtstart")).toString(), utcText(tasks[0].start));
    QCOMPARE(full.value(QStringLiteral("due")).toString(), utcText(tasks[0].due));
    QCOMPARE(full.value(QStringLiteral("modified")).toString(), utcText(tasks[0].lastModified));
    // An unfinished task has no COMPLETED property, so t() returns None and the JSON value is
    // null.
    QVERIFY(full.value(QStringLiteral("completed")).isNull());
    QCOMPARE(full.value(QStringLiteral("status")).toString(), QStringLiteral("IN-PROCESS")); // paused
    // Our priority 3 is iCalendar 1; the done task's priority 1 becomes 9 below.
    QCOMPARE(full.value(QStringLiteral("priority")).toInt(), 1);
    QCOMPARE(full.value(QStringLiteral("percent")).toInt(), 40);
    QCOMPARE(full.value(QStringLiteral("html")).toString(), tasks[0].descriptionHtml);
    // Only the attachment with content is an ATTACH; its base64 value decodes back to all 70000
    // bytes and its file name travels in the X-FILENAME parameter.
    QCOMPARE(full.value(QStringLiteral("attach")).toArray(),
             QJsonArray({QJsonObject{{"name", "planilha de preços.bin"}, {"bytes", 70000}}}));
    // The attachment without content is named only, in the custom property.
    QCOMPARE(full.value(QStringLiteral("named")).toString(), QStringLiteral("vídeo grande.mp4"));

    const QJsonObject done = todos.at(1).toObject();
    QCOMPARE(done.value(QStringLiteral("status")).toString(), QStringLiteral("COMPLETED"));
    QCOMPARE(done.value(QStringLiteral("due")).toString(), QStringLiteral("2026-02-10")); // a date: the whole day
    QCOMPARE(done.value(QStringLiteral("dtstart")).toString(), QStringLiteral("2026-02-04"));
    // Completed stays a UTC date-time even though due and start on this task are dates.
    QCOMPARE(done.value(QStringLiteral("completed")).toString(), utcText(tasks[1].completed));
    QCOMPARE(done.value(QStringLiteral("priority")).toInt(), 9);
    // An empty notebook writes no CATEGORIES, which the script turns into an empty list.
    QCOMPARE(done.value(QStringLiteral("categories")).toArray(), QJsonArray());
}

void TestICalendar::exportListedByTodoman()
{
    // todoman keeps one to-do per file in a folder per list.
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("cal/orbilane"));
    for (const ExchangedTask &task : sampleTasks()) {
        // Each task goes to its own file named after its UID, each file a complete calendar
        // holding one to-do.
        QFile file(home.filePath(QStringLiteral("cal/orbilane/") + task.uid + QStringLiteral(".ics")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(icalendar::write({task}, kNow));
    }
    QFile config(home.filePath(QStringLiteral("config.py")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // The path glob makes every folder under cal a list; the formats are fixed so the test does
    // not depend on the machine's defaults.
    config.write(QStringLiteral("path = \"%1/cal/*\"\ndate_format = \"%Y-%m-%d\"\ntime_format = \"%H:%M\"\n")
                     .arg(home.path()).toUtf8());
    config.close();
    const QJsonArray listed = QJsonDocument::fromJson(
        run(QStringLiteral("/usr/bin/todoman"), {QStringLiteral("--config"), config.fileName(), QStringLiteral("--porcelain"),
                                                 QStringLiteral("list"), QStringLiteral("--status"), QStringLiteral("ANY")})
            .toUtf8()).array();
    QCOMPARE(listed.size(), 2);
    QMap<QString, QJsonObject> bySubject;
    for (const QJsonValue &v : listed)
        bySubject.insert(v.toObject().value(QStringLiteral("summary")).toString(), v.toObject());
    const QList<ExchangedTask> tasks = sampleTasks();
    const QJsonObject full = bySubject.value(tasks[0].subject);
    QCOMPARE(full.value(QStringLiteral("due")).toInteger(), tasks[0].due.toSecsSinceEpoch());
    QCOMPARE(full.value(QStringLiteral("completed")).toBool(), false);
    QCOMPARE(full.value(QStringLiteral("percent")).toInt(), 40);
    QCOMPARE(full.value(QStringLiteral("priority")).toInt(), 1);
    const QJsonObject done = bySubject.value(tasks[1].subject);
    QCOMPARE(done.value(QStringLiteral("completed")).toBool(), true);
    QCOMPARE(done.value(QStringLiteral("completed_at")).toInteger(), tasks[1].completed.toSecsSinceEpoch());
    // A whole day is read as its date, at midnight where todoman runs.
    QCOMPARE(done.value(QStringLiteral("due")).toInteger(), tasks[1].due.toSecsSinceEpoch());
}

void TestICalendar::ourExportReadBackWhole()
{
    QList<ExchangedTask> tasks = sampleTasks();
    // One category holding a comma and a backslash, which must come back as a single notebook, not
    // be split into two categories.
    tasks[1].notebook = QStringLiteral("Casa, jardim e \\ quintal"); // a comma in the one category
    // Copies of the done task with statuses 0, 1 and 4 so that, with 2 and 3 from the samples,
    // each status from 0 to 4 is written and read back; uidFor gives them the distinct ids 100,
    // 101 and 104.
    for (int status : {0, 1, 4}) { // the states the two samples do not have
        ExchangedTask t = tasks[1];
        t.uid = icalendar::uidFor(100 + status, t.created);
        t.status = status;
        // Only a completed task keeps a completed time.
        t.completed = QDateTime();
        t.progress = status == 4 ? 30 : 0;
        // Priority 2 is the one value the samples lack, so with 3, 1 and 0 every priority from 0
        // to 3 is checked.
        t.priority = status == 4 ? 2 : 0;
        tasks.append(t);
    }
    // Written and read back in memory, with no other program involved.
    const icalendar::ReadResult read = icalendar::read(icalendar::write(tasks, kNow));
    QVERIFY(read.error.isEmpty());
    QCOMPARE(read.items.size(), tasks.size());
    for (int i = 0; i < tasks.size(); ++i) {
        const ExchangedTask &want = tasks[i];
        const ExchangedTask &got = read.items[i].task;
        QVERIFY2(read.items[i].problem.isEmpty(), qPrintable(read.items[i].problem));
        QCOMPARE(got.uid, want.uid);
        QCOMPARE(got.subject, want.subject);
        QCOMPARE(got.notebook, want.notebook);
        QCOMPARE(got.created, want.created);
        // A midnight due makes the task whole days, and its start then comes back as the start of
        // its day; with due 17:45 the first sample keeps its 08:15 start exactly.
        QCOMPARE(got.start, want.due.isValid() && want.due.time() == QTime(0, 0) ? want.start.date().startOfDay() : want.start);
        QCOMPARE(got.due, want.due);
        QCOMPARE(got.completed, want.completed);
        QCOMPARE(got.lastModified, want.lastModified);
        QCOMPARE(got.status, want.status);
        QCOMPARE(got.priority, want.priority);
        QCOMPARE(got.progress, want.progress);
        QCOMPARE(got.descriptionText, want.descriptionText);
        QCOMPARE(got.descriptionHtml, want.descriptionHtml);
        // Attachments without content, such as the 50 MiB one, are not expected back, so only the
        // included ones are compared, in order.
        QList<ExchangedAttachment> included;
        for (const ExchangedAttachment &a : want.attachments)
            if (a.included())
                included.append(a);
        QCOMPARE(got.attachments.size(), included.size());
        for (int a = 0; a < included.size(); ++a) {
            QCOMPARE(got.attachments[a].name, included[a].name);
            QVERIFY(got.attachments[a].content == included[a].content);
        }
    }
}

void TestICalendar::todomanTaskReadWithEveryField()
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("cal/compras"));
    QFile config(home.filePath(QStringLiteral("config.py")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // default_due = 0 lets the second task be made without a due date, which the last check
    // expects to find invalid.
    config.write(QStringLiteral("path = \"%1/cal/*\"\ndate_format = \"%Y-%m-%d\"\ntime_format = \"%H:%M\"\n"
                                "default_list = \"compras\"\ndefault_due = 0\n").arg(home.path()).toUtf8());
    config.close();
    const QString todoman = QStringLiteral("/usr/bin/todoman");
    const QStringList base{QStringLiteral("--config"), config.fileName()};
    run(todoman, base + QStringList{QStringLiteral("new"), QStringLiteral("-l"), QStringLiteral("compras"),
                                    QStringLiteral("--due"), QStringLiteral("2026-12-20 14:00"),
                                    QStringLiteral("--priority"), QStringLiteral("high"),
                                    QStringLiteral("Comprar pão e café")});
    run(todoman, base + QStringList{QStringLiteral("new"), QStringLiteral("-l"), QStringLiteral("compras"),
                                    QStringLiteral("Pagar a luz")});
    const QJsonArray listed = QJsonDocument::fromJson(
        run(todoman, base + QStringList{QStringLiteral("--porcelain"), QStringLiteral("list")}).toUtf8()).array();
    QCOMPARE(listed.size(), 2);
    int paid = 0;
    for (const QJsonValue &v : listed)
        if (v.toObject().value(QStringLiteral("summary")).toString() == QStringLiteral("Pagar a luz"))
            paid = v.toObject().value(QStringLiteral("id")).toInt();
    run(todoman, base + QStringList{QStringLiteral("done"), QString::number(paid)});

    QMap<QString, ExchangedTask> read;
    // Each file is read on its own and must be a calendar with exactly one to-do and no problem.
    for (const QString &name : QDir(home.filePath(QStringLiteral("cal/compras"))).entryList({QStringLiteral("*.ics")})) {
        QFile file(home.filePath(QStringLiteral("cal/compras/") + name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const icalendar::ReadResult result = icalendar::read(file.readAll());
        QVERIFY(result.error.isEmpty());
        QCOMPARE(result.items.size(), 1);
        QVERIFY(result.items.first().problem.isEmpty());
        QCOMPARE(result.items.first().task.uid + QStringLiteral(".ics"), name);
        read.insert(result.items.first().task.subject, result.items.first().task);
    }
    // QMap keys come sorted, so the expected list is alphabetical.
    QCOMPARE(read.keys(), (QStringList{"Comprar pão e café", "Pagar a luz"}));
    const ExchangedTask bread = read.value(QStringLiteral("Comprar pão e café"));
    // todoman takes the time as its machine's local time.
    QCOMPARE(bread.due, QDateTime(QDate(2026, 12, 20), QTime(14, 0)));
    QCOMPARE(bread.priority, 3);
    QCOMPARE(bread.status, 0);
    // The list folder does not become a notebook; only CATEGORIES would give one.
    QCOMPARE(bread.notebook, QString());
    QVERIFY(bread.created.isValid());
    const ExchangedTask light = read.value(QStringLiteral("Pagar a luz"));
    QCOMPARE(light.status, 3);
    QVERIFY(light.completed.isValid());
    QCOMPARE(light.progress, 100);
    QVERIFY(!light.due.isValid());
}

void TestICalendar::thunderbirdTodoWithItsTimeZone()
{
    // As Thunderbird writes a task (RFC 5545 with its own time zone), next to an event to leave alone.
    const QByteArray ics =
        "BEGIN:VCALENDAR\r\nPRODID:-//Mozilla.org/NONSGML Mozilla Calendar V1.1//EN\r\nVERSION:2.0\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:America/Sao_Paulo\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:-0300\r\nTZOFFSETTO:-0300\r\n"
        "TZNAME:-03\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VEVENT\r\nUID:evento-1\r\nSUMMARY:Reunião (um evento)\r\nDTSTART:20261214T120000Z\r\nEND:VEVENT\r\n"
        "BEGIN:VTODO\r\nCREATED:20261201T120000Z\r\nLAST-MODIFIED:20261202T130000Z\r\nDTSTAMP:20261202T130000Z\r\n"
        "UID:0f5a1c2e-9d0b-4c1e-8a5e-3b7f0a1d2c3e\r\nSUMMARY:Entregar a proposta\\, versão final\r\n"
        "CATEGORIES:Trabalho,Pessoal\r\nPRIORITY:5\r\nSTATUS:IN-PROCESS\r\nPERCENT-COMPLETE:60\r\n"
        "DTSTART;TZID=America/Sao_Paulo:20261213T100000\r\nDUE;TZID=America/Sao_Paulo:20261215T180000\r\n"
        "DESCRIPTION:Anexar o cronograma.\\nRevisar os valores\\; conferir com o João.\r\n"
        "X-MOZ-GENERATION:3\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    // The VEVENT is skipped and the VTIMEZONE only serves the times, so exactly one item comes
    // back.
    const icalendar::ReadResult read = icalendar::read(ics);
    QVERIFY(read.error.isEmpty());
    QCOMPARE(read.items.size(), 1);
    const ExchangedTask &task = read.items.first().task;
    // The escaped comma \, is read as a plain comma.
    QCOMPARE(task.subject, QStringLiteral("Entregar a proposta, versão final"));
    // Of the two categories, only the first becomes the notebook.
    QCOMPARE(task.notebook, QStringLiteral("Trabalho"));
    // iCalendar priority 5 is read as our 2.
    QCOMPARE(task.priority, 2);
    // A plain IN-PROCESS from another program is read as status 1, whereas our own status 2 still
    // comes back as 2 from our export.
    QCOMPARE(task.status, 1);
    QCOMPARE(task.progress, 60);
    // The VTIMEZONE defines a single fixed -03:00 offset, so a fixed-offset zone gives the same
    // instants; 10:00 there is 13:00 UTC, expected in local time.
    const QTimeZone saoPaulo = QTimeZone(-3 * 3600);
    QCOMPARE(task.start, QDateTime(QDate(2026, 12, 13), QTime(10, 0), saoPaulo).toLocalTime());
    QCOMPARE(task.due, QDateTime(QDate(2026, 12, 15), QTime(18, 0), saoPaulo).toLocalTime());
    // Times ending in Z are UTC and are read back as local time.
    QCOMPARE(task.created, QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC).toLocalTime());
    QCOMPARE(task.lastModified, QDateTime(QDate(2026, 12, 2), QTime(13, 0), Qt::UTC).toLocalTime());
    // \n becomes a line break and \; a semicolon.
    QCOMPARE(task.descriptionText, QStringLiteral("Anexar o cronograma.\nRevisar os valores; conferir com o João."));
}

void TestICalendar::filesAndItemsThatCannotBeHeld()
{
    // Semicolon-separated text, an empty array and binary bytes; the length 10 keeps the two NUL
    // bytes, where the char* constructor would stop at the first. Each is refused as a whole: same
    // message, no items.
    for (const QByteArray &notCalendar : {QByteArray("Assunto;Previsão\nComprar pão;20/12/2026\n"), QByteArray(),
                                          QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)}) {
        const icalendar::ReadResult read = icalendar::read(notCalendar);
        QCOMPARE(read.error, QStringLiteral("O arquivo não é um calendário no formato iCalendar (.ics)."));
        QVERIFY(read.items.isEmpty());
    }
    ExchangedTask fine, tooLong, greek, badNotebook;
    fine.subject = QStringLiteral("Pode");
    // 201 characters, one past the 200 limit named in the message.
    tooLong.subject = QString(201, QLatin1Char('a'));
    greek.subject = QStringLiteral("Calcular ω e π");
    badNotebook.subject = QStringLiteral("Caderno estranho");
    badNotebook.notebook = QStringLiteral("日本");
    // Writing accepts all four tasks; the read reports a problem per item, so every item still
    // comes back and the one with no problem has an empty text.
    const icalendar::ReadResult read = icalendar::read(icalendar::write({fine, tooLong, greek, badNotebook}, kNow));
    QCOMPARE(read.items.size(), 4);
    QCOMPARE(read.items[0].problem, QString());
    QCOMPARE(read.items[1].problem, QStringLiteral("o assunto tem 201 caracteres, e o limite é 200."));
    QCOMPARE(read.items[2].problem, QStringLiteral("o assunto tem caracteres que o banco de dados não guarda."));
    // The label is the quoted subject, for naming the item in messages.
    QCOMPARE(read.items[2].label, QStringLiteral("\"Calcular ω e π\""));
    QCOMPARE(read.items[3].problem,
             QStringLiteral("o nome do caderno \"日本\" tem caracteres que o banco de dados não guarda."));
}

void TestICalendar::uidsAndPriorities()
{
    const QDateTime created(QDate(2026, 1, 2), QTime(9, 30, 15, 250));
    const QString uid = icalendar::uidFor(42, created);
    // The UID depends only on the id and the creation time, so the same task always gets the same
    // UID.
    QCOMPARE(uid, icalendar::uidFor(42, created)); // the same every time
    // One millisecond of creation time gives another UID, so task 42 of a different database is
    // not taken for this one.
    QVERIFY(uid != icalendar::uidFor(42, created.addMSecs(1))); // another database's task 42
    QDateTime back;
    // taskIdOf returns the id and fills in the creation time it was made with.
    QCOMPARE(icalendar::taskIdOf(uid, &back), 42);
    QCOMPARE(back, created);
    // A UID not in our form gives 0.
    QCOMPARE(icalendar::taskIdOf(QStringLiteral("0f5a1c2e-9d0b@vm")), 0);
    for (int p = 0; p <= 3; ++p)
        QCOMPARE(icalendar::fromIcalPriority(icalendar::toIcalPriority(p)), p);
    // The iCalendar values between ours are read as the nearest: 4 as 3 and 6 as 1, like 5 as 2 in
    // the Thunderbird test.
    QCOMPARE(icalendar::fromIcalPriority(4), 3);
    QCOMPARE(icalendar::fromIcalPriority(6), 1);
}

QTEST_GUILESS_MAIN(TestICalendar)
#include "tst_icalendar.moc"
