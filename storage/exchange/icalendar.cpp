#include "storage/exchange/icalendar.h"

#include "storage/win1252.h"

#include <QMimeDatabase>
#include <QRegularExpression>

#include <libical/ical.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace icalendar {

namespace {

// problemOf() checks these limits, counted in characters, against the columns named beside them.
constexpr int kSubjectLength = 200;  // TAREFAS.ASSUNTO
constexpr int kNotebookLength = 50;  // CADERNO.NAME
constexpr int kFileNameLength = 255; // ANEXOS.NOME
// These X- names are written here and matched case-insensitively when a file is read.
const char kStatusProperty[] = "X-ORBILANE-STATUS";
const char kNamedOnlyProperty[] = "X-ORBILANE-ANEXO";
const char kHtmlProperty[] = "X-ALT-DESC";
// Written for a comma inside a category's name, and replaced by "\," once the text is out.
const QChar kCommaStandIn(0xE000);

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

icaltimetype utcTime(const QDateTime &moment)
{
    // The 0 is the is_date argument. The instant passes through its seconds since the epoch, so a
    // moment of any Qt time spec comes out as the same UTC time.
    return icaltime_from_timet_with_zone(moment.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
}

icaltimetype dateOf(const QDate &day)
{
    // Starting from the null date gives a value with is_date set and zero time fields; only the
    // year, month and day are filled in.
    icaltimetype t = icaltime_null_date();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    return t;
}

bool wholeDay(const QDateTime &moment)
{
    return moment.time() == QTime(0, 0);
}

// A time of the file as this program keeps it: local; a date alone at 00:00.
QDateTime toLocal(icaltimetype t)
{
    // A null or invalid time gives an invalid QDateTime, which every caller treats as absent.
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return {};
    const QDate day(t.year, t.month, t.day);
    if (t.is_date)
        return QDateTime(day, QTime(0, 0));
    if (!t.zone && !icaltime_is_utc(t)) // floating: the same wall-clock time everywhere
        return QDateTime(day, QTime(t.hour, t.minute, t.second));
    // With no zone attached, the UTC case is converted through the UTC zone.
    const icaltimezone *zone = t.zone ? t.zone : icaltimezone_get_utc_timezone();
    return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(t, zone))).toLocalTime();
}

void add(icalcomponent *todo, icalproperty *property)
{
    icalcomponent_add_property(todo, property);
}

icalproperty *xProperty(const char *name, const QString &value)
{
    icalproperty *p = icalproperty_new_x(utf8(value).constData());
    icalproperty_set_x_name(p, name);
    return p;
}

icalparameter *xParameter(const char *name, const QString &value)
{
    icalparameter *p = icalparameter_new_x(utf8(value).constData());
    icalparameter_set_xname(p, name);
    return p;
}

// This has the shape of libical's release function for attachment data. The data comes from
// strdup, so std::free is what releases it.
void freeData(char *data, void *)
{
    std::free(data);
}

icalproperty_status statusOf(const ExchangedTask &task)
{
    switch (task.status) {
    case 1:
    case 2:
        return ICAL_STATUS_INPROCESS;
    case 3:
        return ICAL_STATUS_COMPLETED;
    case 4: // archived: done when it was finished, given up otherwise
        // For example, an archived task with progress 100 and no completion date gives COMPLETED;
        // one at 40% gives CANCELLED.
        return task.completed.isValid() || task.progress >= 100 ? ICAL_STATUS_COMPLETED : ICAL_STATUS_CANCELLED;
    default:
        return ICAL_STATUS_NEEDSACTION;
    }
}

icalcomponent *todoOf(const ExchangedTask &task, const QDateTime &now)
{
    icalcomponent *todo = icalcomponent_new_vtodo();
    // The UID is written even when it is empty.
    add(todo, icalproperty_new_uid(utf8(task.uid).constData()));
    // DTSTAMP is the export moment, the same for every to-do of one write() call.
    add(todo, icalproperty_new_dtstamp(utcTime(now)));
    add(todo, icalproperty_new_summary(utf8(task.subject).constData()));
    if (!task.descriptionText.isEmpty())
        add(todo, icalproperty_new_description(utf8(task.descriptionText).constData()));
    if (!task.descriptionHtml.isEmpty()) {
        // The formatted description goes out as X-ALT-DESC with FMTTYPE text/html. taskOf() reads
        // it back only when that parameter says text/html.
        icalproperty *html = xProperty(kHtmlProperty, task.descriptionHtml);
        icalproperty_add_parameter(html, icalparameter_new_fmttype("text/html"));
        add(todo, html);
    }
    if (!task.notebook.isEmpty()) {
        // One category: a comma in its name is escaped, which libical does not do for lists.
        QString name = task.notebook;
        name.replace(QLatin1Char(','), kCommaStandIn);
        add(todo, icalproperty_new_categories(utf8(name).constData()));
    }
    if (task.created.isValid())
        add(todo, icalproperty_new_created(utcTime(task.created)));
    if (task.lastModified.isValid())
        add(todo, icalproperty_new_lastmodified(utcTime(task.lastModified)));
    // DTSTART and DUE are of one kind: both dates when the due date is a whole day.
    const bool dueIsDay = task.due.isValid() && wholeDay(task.due);
    if (task.start.isValid())
        add(todo, icalproperty_new_dtstart(dueIsDay ? dateOf(task.start.date()) : utcTime(task.start)));
    if (task.due.isValid())
        add(todo, icalproperty_new_due(dueIsDay ? dateOf(task.due.date()) : utcTime(task.due)));
    if (task.completed.isValid())
        add(todo, icalproperty_new_completed(utcTime(task.completed)));
    add(todo, icalproperty_new_status(statusOf(task)));
    if (task.status == 2 || task.status == 4) // what the standard's states do not tell apart
        add(todo, xProperty(kStatusProperty, QString::number(task.status)));
    // High (3) becomes 1 and normal (0) becomes 0; fromIcalPriority() maps each back to the same
    // value.
    add(todo, icalproperty_new_priority(toIcalPriority(task.priority)));
    // Out-of-range progress is clamped, so 130 is written as 100.
    add(todo, icalproperty_new_percentcomplete(qBound(0, task.progress, 100)));
    // A single MIME database is built on first use and shared by every later call.
    static const QMimeDatabase mime;
    for (const ExchangedAttachment &file : task.attachments) {
        // A file that is only named is written as an X- property holding its name, plus X-TAMANHO
        // when its size is known. taskOf() reads only ATTACH properties, so these are not read
        // back.
        if (!file.included()) {
            icalproperty *named = xProperty(kNamedOnlyProperty, file.name);
            if (file.size > 0)
                icalproperty_add_parameter(named, xParameter("X-TAMANHO", QString::number(file.size)));
            add(todo, named);
            continue;
        }
        // The base64 text is copied into a malloc'd buffer, which freeData() later releases.
        char *data = strdup(file.content.toBase64().constData());
        icalattach *content = icalattach_new_from_data(data, freeData, nullptr);
        icalproperty *attach = icalproperty_new_attach(content);
        // This reference is dropped once the property has been made from the attachment.
        icalattach_unref(content);
        icalproperty_add_parameter(attach, icalparameter_new_encoding(ICAL_ENCODING_BASE64));
        icalproperty_add_parameter(attach, icalparameter_new_value(ICAL_VALUE_BINARY));
        icalproperty_add_parameter(
            attach, icalparameter_new_fmttype(mime.mimeTypeForFileNameAndData(file.name, file.content).name().toUtf8().constData()));
        // X-FILENAME is the first name taskOf() looks for when reading.
        icalproperty_add_parameter(attach, xParameter("X-FILENAME", file.name));
        add(todo, attach);
    }
    return todo;
}

struct ComponentDeleter
{
    // Frees the component together with the whole tree under it.
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

QString parameterValue(icalproperty *property, const char *name)
{
    // Walks every parameter of the property. X- and IANA parameters are compared by name, ignoring
    // case, and others are skipped. The value of the first match is returned, or an empty string.
    for (icalparameter *p = icalproperty_get_first_parameter(property, ICAL_ANY_PARAMETER); p;
         p = icalproperty_get_next_parameter(property, ICAL_ANY_PARAMETER)) {
        const char *xname = icalparameter_isa(p) == ICAL_X_PARAMETER ? icalparameter_get_xname(p)
                            : icalparameter_isa(p) == ICAL_IANA_PARAMETER ? icalparameter_get_iana_name(p)
                                                                          : nullptr;
        if (xname && qstricmp(xname, name) == 0)
            return text(icalparameter_isa(p) == ICAL_X_PARAMETER ? icalparameter_get_xvalue(p)
                                                                 : icalparameter_get_iana_value(p));
    }
    return {};
}

icalproperty *xPropertyOf(icalcomponent *todo, const char *name)
{
    for (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_X_PROPERTY)) {
        // Returns the first X- property whose name matches, ignoring case.
        if (qstricmp(icalproperty_get_x_name(p), name) == 0)
            return p;
    }
    return nullptr;
}

QDateTime timeOf(icalcomponent *todo, icalproperty_kind kind)
{
    icalproperty *p = icalcomponent_get_first_property(todo, kind);
    // A property that is absent gives an invalid time.
    if (!p)
        return {};
    switch (kind) {
    case ICAL_DTSTART_PROPERTY:
        // DTSTART and DUE are read through the component's getters. CREATED, LAST-MODIFIED and
        // COMPLETED are read from the property's date-time value.
        return toLocal(icalcomponent_get_dtstart(todo));
    case ICAL_DUE_PROPERTY:
        return toLocal(icalcomponent_get_due(todo));
    default:
        return toLocal(icalvalue_get_datetime(icalproperty_get_value(p)));
    }
}

int statusFrom(icalcomponent *todo, int progress, bool completed)
{
    // The program's own status is trusted only for 2 and 4. Any other value falls through to
    // STATUS.
    if (icalproperty *own = xPropertyOf(todo, kStatusProperty)) {
        const int status = text(icalproperty_get_x(own)).toInt();
        if (status == 2 || status == 4)
            return status;
    }
    switch (icalcomponent_get_status(todo)) {
    case ICAL_STATUS_INPROCESS:
        return 1;
    case ICAL_STATUS_COMPLETED:
        return 3;
    case ICAL_STATUS_CANCELLED:
        return 4;
    default:
        // Without a status, what the other fields say.
        if (completed || progress >= 100)
            return 3;
        return progress > 0 ? 1 : 0;
    }
}

ExchangedTask taskOf(icalcomponent *todo)
{
    ExchangedTask task;
    // Missing text properties become empty strings through text().
    task.uid = text(icalcomponent_get_uid(todo));
    task.subject = text(icalcomponent_get_summary(todo));
    task.descriptionText = text(icalcomponent_get_description(todo));
    if (icalproperty *html = xPropertyOf(todo, kHtmlProperty)) {
        icalparameter *type = icalproperty_get_first_parameter(html, ICAL_FMTTYPE_PARAMETER);
        if (type && qstricmp(icalparameter_get_fmttype(type), "text/html") == 0)
            task.descriptionHtml = text(icalproperty_get_x(html));
    }
    if (icalproperty *categories = icalcomponent_get_first_property(todo, ICAL_CATEGORIES_PROPERTY))
        task.notebook = text(icalproperty_get_categories(categories)).trimmed(); // the first of the list
    task.created = timeOf(todo, ICAL_CREATED_PROPERTY);
    task.lastModified = timeOf(todo, ICAL_LASTMODIFIED_PROPERTY);
    task.start = timeOf(todo, ICAL_DTSTART_PROPERTY);
    task.due = timeOf(todo, ICAL_DUE_PROPERTY);
    // Progress and the completion time are read before the status, because statusFrom() depends on
    // them.
    task.completed = timeOf(todo, ICAL_COMPLETED_PROPERTY);
    if (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_PERCENTCOMPLETE_PROPERTY))
        task.progress = qBound(0, icalproperty_get_percentcomplete(p), 100);
    if (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY))
        task.priority = fromIcalPriority(icalproperty_get_priority(p));
    task.status = statusFrom(todo, task.progress, task.completed.isValid());
    for (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_ATTACH_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_ATTACH_PROPERTY)) {
        icalattach *attach = icalproperty_get_attach(p);
        if (!attach || icalattach_get_is_url(attach))
            continue; // a link to somewhere else: nothing to store
        ExchangedAttachment file;
        // The name comes from X-FILENAME, then FILENAME, and otherwise the fixed "anexo".
        file.name = parameterValue(p, "X-FILENAME");
        if (file.name.isEmpty())
            file.name = parameterValue(p, "FILENAME");
        if (file.name.isEmpty())
            file.name = QStringLiteral("anexo");
        file.content = QByteArray::fromBase64(reinterpret_cast<const char *>(icalattach_get_data(attach)));
        // The size is taken from the decoded bytes, so included() holds for every attachment read
        // in.
        file.size = file.content.size();
        task.attachments.append(file);
    }
    return task;
}

QString problemOf(const ExchangedTask &task)
{
    // Only the first problem found is returned: the subject is checked before the notebook, and
    // the notebook before the attachments. For example, a subject of 250 characters reports 250
    // against the limit of 200.
    if (task.subject.size() > kSubjectLength)
        return QStringLiteral("o assunto tem %1 caracteres, e o limite é %2.").arg(task.subject.size()).arg(kSubjectLength);
    if (!win1252::canEncode(task.subject))
        return QStringLiteral("o assunto tem caracteres que o banco de dados não guarda.");
    if (task.notebook.size() > kNotebookLength)
        return QStringLiteral("o nome do caderno \"%1\" tem mais de %2 caracteres.").arg(task.notebook.left(60)).arg(kNotebookLength);
    if (!win1252::canEncode(task.notebook))
        return QStringLiteral("o nome do caderno \"%1\" tem caracteres que o banco de dados não guarda.").arg(task.notebook);
    for (const ExchangedAttachment &file : task.attachments) {
        if (file.name.size() > kFileNameLength || !win1252::canEncode(file.name))
            return QStringLiteral("o anexo \"%1\" tem um nome que o banco de dados não guarda.").arg(file.name.left(60));
    }
    return {};
}

} // namespace

QString uidFor(qint64 taskId, const QDateTime &created)
{
    // The creation moment is written to the millisecond as 17 digits; an invalid moment is written
    // as "0".
    const QString made = created.isValid() ? created.toString(QStringLiteral("yyyyMMddHHmmsszzz")) : QStringLiteral("0");
    return QStringLiteral("orbilane-%1-%2@orbilane").arg(taskId).arg(made);
}

qint64 taskIdOf(const QString &uid, QDateTime *created)
{
    // Matches only the exact form uidFor() writes. Any other UID returns 0 and leaves *created
    // unchanged.
    static const QRegularExpression own(QStringLiteral("^orbilane-(\\d+)-(\\d{17}|0)@orbilane$"));
    const QRegularExpressionMatch m = own.match(uid);
    if (!m.hasMatch())
        return 0;
    // A stamp of "0" gives an invalid creation time, as uidFor() wrote it for one.
    if (created)
        *created = m.captured(2) == QLatin1String("0")
                       ? QDateTime()
                       : QDateTime::fromString(m.captured(2), QStringLiteral("yyyyMMddHHmmsszzz"));
    return m.captured(1).toLongLong();
}

int toIcalPriority(int priority)
{
    switch (priority) {
    case 3:
        return 1; // high
    case 2:
        return 5; // medium
    case 1:
        return 9; // low
    default:
        return 0; // "Normal": none given
    }
}

int fromIcalPriority(int icalPriority)
{
    // Values 1 to 4 map to high, 5 to medium, and 6 to 9 to low. Zero and anything out of range
    // map to normal.
    if (icalPriority >= 1 && icalPriority <= 4)
        return 3;
    if (icalPriority == 5)
        return 2;
    if (icalPriority >= 6 && icalPriority <= 9)
        return 1;
    return 0;
}

QByteArray write(const QList<ExchangedTask> &tasks, const QDateTime &now)
{
    // Owns the calendar, so every to-do added to it is freed when write() returns.
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Orbilane//Orbilane//PT"));
    for (const ExchangedTask &task : tasks)
        icalcomponent_add_component(calendar.get(), todoOf(task, now));
    // The reentrant call returns a buffer the caller must free. It is copied into the QByteArray
    // first and freed afterwards.
    char *textOut = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray bytes(textOut);
    icalmemory_free_buffer(textOut);
    bytes.replace(QString(kCommaStandIn).toUtf8(), "\\,");
    return bytes;
}

ReadResult read(const QByteArray &bytes)
{
    ReadResult result;
    QByteArray content = bytes;
    // Drops a UTF-8 byte order mark.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    // Leading white space and letter case are ignored. On failure the result holds the error and
    // no items.
    if (!content.trimmed().toUpper().startsWith("BEGIN:VCALENDAR")) {
        result.error = QStringLiteral("O arquivo não é um calendário no formato iCalendar (.ics).");
        return result;
    }
    Component root(icalparser_parse_string(content.constData()));
    if (!root) {
        result.error = QStringLiteral("O arquivo não pôde ser lido como um calendário iCalendar.");
        return result;
    }
    QList<icalcomponent *> calendars;
    // The parser may return a VCALENDAR itself, or a root that holds several. Both cases are
    // collected.
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT)
        calendars.append(root.get());
    for (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
        calendars.append(c);
    // Positions count to-dos across all calendars from 1; the third to-do without a subject is
    // labelled "a tarefa nº 3 do arquivo".
    int position = 0;
    for (icalcomponent *calendar : calendars) {
        for (icalcomponent *todo = icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT); todo;
             todo = icalcomponent_get_next_component(calendar, ICAL_VTODO_COMPONENT)) {
            ReadItem item;
            item.task = taskOf(todo);
            ++position;
            item.label = item.task.subject.trimmed().isEmpty()
                             ? QStringLiteral("a tarefa nº %1 do arquivo").arg(position)
                             : QStringLiteral("\"%1\"").arg(item.task.subject.left(60));
            // An item with a problem is still listed, so that the caller can name it as refused.
            item.problem = problemOf(item.task);
            result.items.append(item);
        }
    }
    return result;
}

} // namespace icalendar
