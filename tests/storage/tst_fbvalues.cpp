// How fetched values become Qt values: dates and times against the client
// library, timestamps against QDateTime's own local-time constructor in zones
// with daylight saving, and Windows-1252 text byte by byte.
#include "storage/fbclient.h"
#include "storage/fbquery.h"
#include "storage/fbvalues.h"
#include "storage/win1252.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <ctime>

namespace {

// Runs the test in another time zone and puts the previous one back.
class ZoneScope
{
public:
    explicit ZoneScope(const QByteArray &zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone;
    QByteArray m_previous;
};

QString describe(const QDateTime &dt)
{
    QString text = QStringLiteral("%1 %2 timeSpec %3")
                       .arg(dt.date().toString(Qt::ISODate), dt.time().toString(Qt::ISODateWithMs))
                       .arg(int(dt.timeSpec()));
    if (!dt.isValid())
        return text + QStringLiteral(" invalid");
    return text + QStringLiteral(" utc %1 offset %2 dst %3")
                      .arg(dt.toMSecsSinceEpoch())
                      .arg(dt.offsetFromUtc())
                      .arg(dt.isDaylightTime());
}

// Equal in everything a caller can ask, not only in the instant operator== compares.
bool same(const QDateTime &a, const QDateTime &b)
{
    if (a.isValid() != b.isValid() || a.timeSpec() != b.timeSpec() || a.date() != b.date() || a.time() != b.time())
        return false;
    return !a.isValid()
           || (a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch() && a.offsetFromUtc() == b.offsetFromUtc()
               && a.isDaylightTime() == b.isDaylightTime());
}

ISC_DATE iscDate(QDate d)
{
    return fbclient::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

// Ten-thousandths of a second, as the engine keeps them.
ISC_TIME iscTime(int h, int m, int s, int tenThousandths)
{
    return fbclient::util()->encodeTime(unsigned(h), unsigned(m), unsigned(s), unsigned(tenThousandths));
}

// What the conversion must equal: the date and time the client library
// decodes, as a local QDateTime made the ordinary way.
QDateTime reference(ISC_DATE date, ISC_TIME time)
{
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, fractions = 0;
    fbclient::util()->decodeDate(date, &y, &mo, &d);
    fbclient::util()->decodeTime(time, &h, &mi, &s, &fractions);
    return QDateTime(QDate(int(y), int(mo), int(d)), QTime(int(h), int(mi), int(s), int(fractions / 10)));
}

// Zones whose local time jumps: São Paulo's daylight saving (1985-2019)
// changed at local midnight, Lisbon's at 01:00 UTC and moved between UTC and
// CET; Lord Howe moves by half an hour.
const char *const kZones[] = {"America/Sao_Paulo", "Europe/Lisbon", "Australia/Lord_Howe", "UTC"};

} // namespace

class TestFbValues : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void datesAndTimesMatchTheClientLibrary_data();
    void datesAndTimesMatchTheClientLibrary();
    void timestampsEqualTheLocalTimeConstructorEveryDay_data();
    void timestampsEqualTheLocalTimeConstructorEveryDay();
    void aZoneChangeIsSeenByTheNextFetch();
    void win1252BytesDecodeAndRoundTrip_data();
    void win1252BytesDecodeAndRoundTrip();
    void win1252HighBytesRoundTripThroughTheDatabase();
    void fetchedValuesOfEveryKind_data();
    void fetchedValuesOfEveryKind();
};

void TestFbValues::initTestCase()
{
    TestDatabase::templatePath(); // points the client library at the embedded engine
}

void TestFbValues::datesAndTimesMatchTheClientLibrary_data()
{
    QTest::addColumn<int>("date");
    QTest::addColumn<uint>("time");
    const auto add = [](const char *name, QDate d, ISC_TIME t) { QTest::newRow(name) << int(iscDate(d)) << uint(t); };
    add("engine's day zero, midnight", QDate(1858, 11, 17), 0);
    add("day before day zero", QDate(1858, 11, 16), iscTime(23, 59, 59, 9999));
    add("first day of the era", QDate(1, 1, 1), iscTime(0, 0, 0, 1));
    add("1900 is not a leap year", QDate(1900, 3, 1), iscTime(12, 0, 0, 5));
    add("2000 is", QDate(2000, 2, 29), iscTime(6, 30, 15, 1230));
    add("epoch", QDate(1970, 1, 1), iscTime(0, 0, 0, 9));
    add("before the epoch", QDate(1969, 12, 31), iscTime(23, 59, 59, 9990));
    add("32-bit time_t ends", QDate(2038, 1, 19), iscTime(3, 14, 8, 0));
    add("far future", QDate(2100, 12, 31), iscTime(18, 45, 0, 10));
    add("last day", QDate(9999, 12, 31), iscTime(23, 59, 59, 9999));
}

void TestFbValues::datesAndTimesMatchTheClientLibrary()
{
    QFETCH(int, date);
    QFETCH(uint, time);
    unsigned y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, fractions = 0;
    fbclient::util()->decodeDate(date, &y, &m, &d);
    fbclient::util()->decodeTime(time, &h, &mi, &s, &fractions);
    QCOMPARE(fbvalues::toQDate(date), QDate(int(y), int(m), int(d)));
    QCOMPARE(fbvalues::toQTime(time), QTime(int(h), int(mi), int(s), int(fractions / 10)));
}

void TestFbValues::timestampsEqualTheLocalTimeConstructorEveryDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    for (const char *zone : kZones)
        QTest::newRow(zone) << QByteArray(zone);
}

// Every day from 1965 to 2045 at the times daylight-saving changes touch, in
// one object as in one long fetch: days next to a change, the hours that do
// not exist or exist twice, years before 1970 and after 2038.
void TestFbValues::timestampsEqualTheLocalTimeConstructorEveryDay()
{
    QFETCH(QByteArray, zone);
    ZoneScope scope(zone);
    const ISC_TIME times[] = {
        iscTime(0, 0, 0, 0),    iscTime(0, 30, 0, 0),  iscTime(0, 59, 59, 9999), iscTime(1, 0, 0, 0),
        iscTime(1, 30, 0, 1),   iscTime(1, 59, 59, 9), iscTime(2, 0, 0, 0),      iscTime(2, 30, 0, 0),
        iscTime(3, 0, 0, 10),   iscTime(12, 0, 0, 0),  iscTime(23, 0, 0, 0),     iscTime(23, 30, 0, 5000),
        iscTime(23, 59, 59, 9999),
    };
    fbvalues::LocalTimestamps timestamps;
    const ISC_DATE first = iscDate(QDate(1965, 1, 1));
    const ISC_DATE last = iscDate(QDate(2045, 12, 31));
    for (ISC_DATE date = first; date <= last; ++date) {
        for (const ISC_TIME time : times) {
            const QDateTime expected = reference(date, time);
            const QDateTime got = timestamps.toDateTime(date, time);
            if (!same(got, expected))
                QFAIL(qPrintable(QStringLiteral("got %1, expected %2").arg(describe(got), describe(expected))));
        }
    }
}

void TestFbValues::aZoneChangeIsSeenByTheNextFetch()
{
    const ISC_DATE date = iscDate(QDate(2024, 7, 1));
    const ISC_TIME noon = iscTime(12, 0, 0, 0);
    qint64 saoPaulo = 0, lisbon = 0;
    {
        ZoneScope scope("America/Sao_Paulo");
        saoPaulo = fbvalues::LocalTimestamps().toDateTime(date, noon).toMSecsSinceEpoch();
    }
    {
        ZoneScope scope("Europe/Lisbon");
        lisbon = fbvalues::LocalTimestamps().toDateTime(date, noon).toMSecsSinceEpoch();
    }
    // Noon in São Paulo (UTC-3) comes four hours after noon in Lisbon (UTC+1 in July).
    QCOMPARE(saoPaulo - lisbon, 4 * 3600 * 1000);
}

void TestFbValues::win1252BytesDecodeAndRoundTrip_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("codePoint");
    const struct
    {
        int byte, codePoint;
    } cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
        {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x93, 0x201C}, {0x96, 0x2013},
        {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE7, 0x00E7}, {0xFF, 0x00FF},
    };
    for (const auto &c : cases)
        QTest::addRow("0x%02X", c.byte) << c.byte << c.codePoint;
}

void TestFbValues::win1252BytesDecodeAndRoundTrip()
{
    QFETCH(int, byte);
    QFETCH(int, codePoint);
    const QByteArray bytes(1, char(byte));
    const QString text = win1252::decode(bytes);
    QCOMPARE(text.size(), 1);
    QCOMPARE(int(text.at(0).unicode()), codePoint);
    QCOMPARE(win1252::encode(text), bytes);

    // Every byte, in the middle of other text, comes back as itself.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QByteArray framed = "abc" + all + "xyz";
    const QString decoded = win1252::decode(framed);
    QCOMPARE(decoded.size(), framed.size());
    QCOMPARE(win1252::encode(decoded), framed);
}

void TestFbValues::win1252HighBytesRoundTripThroughTheDatabase()
{
    TestDatabase db;
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high.append(char(b));
    const QString text = win1252::decode(high);
    FbQuery insert(db.connection());
    insert.setSql(QStringLiteral("INSERT INTO TAREFAS (ID, ASSUNTO) VALUES (1, :A)"));
    insert.setParam(QStringLiteral("A"), text);
    insert.execSql();

    FbQuery q(db.connection());
    q.setSql(QStringLiteral("SELECT ASSUNTO, CAST(ASSUNTO AS VARCHAR(200) CHARACTER SET OCTETS) RAW FROM TAREFAS"));
    q.open();
    QCOMPARE(q.fieldByName(QStringLiteral("ASSUNTO")).toString(), text);
    // The column holds exactly the 128 bytes.
    QCOMPARE(q.fieldByName(QStringLiteral("RAW")).toByteArray(), high);
}

void TestFbValues::fetchedValuesOfEveryKind_data()
{
    QTest::addColumn<QByteArray>("zone");
    for (const char *zone : kZones)
        QTest::newRow(zone) << QByteArray(zone);
}

// One statement with many timestamps, NULLs and texts, read the way the
// program reads its lists.
void TestFbValues::fetchedValuesOfEveryKind()
{
    QFETCH(QByteArray, zone);
    ZoneScope scope(zone);
    const struct
    {
        const char *literal; // NULL for a null timestamp
        QDate date;
        int h, m, s, ms;
    } stamps[] = {
        {"1858-11-17 00:00:00", {1858, 11, 17}, 0, 0, 0, 0},
        {"1900-01-01 12:00:00", {1900, 1, 1}, 12, 0, 0, 0},
        {"1969-07-20 20:17:40.5", {1969, 7, 20}, 20, 17, 40, 500},
        {"1969-12-31 23:59:59.9999", {1969, 12, 31}, 23, 59, 59, 999},
        {nullptr, {}, 0, 0, 0, 0},
        {"1970-01-01 00:00:00", {1970, 1, 1}, 0, 0, 0, 0},
        {"1996-03-31 01:30:00", {1996, 3, 31}, 1, 30, 0, 0},         // Lisbon: does not exist
        {"1996-10-27 01:30:00", {1996, 10, 27}, 1, 30, 0, 0},        // Lisbon: twice
        {"2018-11-04 00:30:00", {2018, 11, 4}, 0, 30, 0, 0},         // São Paulo: does not exist
        {"2019-02-16 23:30:00.1234", {2019, 2, 16}, 23, 30, 0, 123}, // São Paulo: twice
        {"2019-02-17 00:00:00", {2019, 2, 17}, 0, 0, 0, 0},
        {"2024-02-29 08:00:00.001", {2024, 2, 29}, 8, 0, 0, 1},
        {"2038-01-19 03:14:08", {2038, 1, 19}, 3, 14, 8, 0},
        {"2040-06-01 12:00:00", {2040, 6, 1}, 12, 0, 0, 0},
        {nullptr, {}, 0, 0, 0, 0},
        {"9999-12-31 23:59:59.9999", {9999, 12, 31}, 23, 59, 59, 999},
    };
    QStringList selects;
    for (int i = 0; i < int(std::size(stamps)); ++i) {
        const QString stamp = stamps[i].literal ? QStringLiteral("TIMESTAMP '%1'").arg(QLatin1String(stamps[i].literal))
                                                : QStringLiteral("CAST(NULL AS TIMESTAMP)");
        // Empty text, NULL text and text with accents alternate with the timestamps.
        const QString text = i % 3 == 0 ? QStringLiteral("''")
                             : i % 3 == 1 ? QStringLiteral("CAST(NULL AS VARCHAR(10))")
                                          : QStringLiteral("'ação ' || %1").arg(i);
        selects << QStringLiteral("SELECT %1 N, %2 T, CAST(%3 AS VARCHAR(20)) TX FROM RDB$DATABASE").arg(i).arg(stamp, text);
    }
    TestDatabase db;
    FbQuery q(db.connection());
    q.setSql(selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1"));
    q.open();
    QCOMPARE(q.recordCount(), qsizetype(std::size(stamps)));
    for (int i = 0; i < int(std::size(stamps)); ++i) {
        const Row &row = q.rows().at(i);
        QCOMPARE(row.at(0).toInt(), i);
        const QVariant stamp = row.at(1);
        if (!stamps[i].literal) {
            QVERIFY2(!stamp.isValid(), qPrintable(QString::number(i)));
        } else {
            QCOMPARE(stamp.typeId(), QMetaType::QDateTime);
            const QDateTime expected(stamps[i].date, QTime(stamps[i].h, stamps[i].m, stamps[i].s, stamps[i].ms));
            QVERIFY2(same(stamp.toDateTime(), expected),
                     qPrintable(QStringLiteral("%1: got %2, expected %3")
                                    .arg(QLatin1String(stamps[i].literal), describe(stamp.toDateTime()),
                                         describe(expected))));
        }
        const QVariant text = row.at(2);
        if (i % 3 == 1) {
            QVERIFY(!text.isValid());
        } else {
            QCOMPARE(text.typeId(), QMetaType::QString);
            QCOMPARE(text.toString(), i % 3 == 0 ? QString() : QStringLiteral("ação %1").arg(i));
        }
    }
}

QTEST_GUILESS_MAIN(TestFbValues)
#include "tst_fbvalues.moc"
