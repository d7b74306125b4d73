// Tasks as a CSV file for spreadsheets: how each kind of cell is written, and
// the file opened by LibreOffice's own default CSV import (no options given,
// as a double click does) with the same cells: accents and the euro sign,
// quotes, commas and line breaks inside a cell, dates with and without a
// time, numbers, and texts that a spreadsheet would take for formulas.
#include "storage/exchange/csvfile.h"
#include "storage/exchange/tasktable.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Cell
{
    QString type; // office:value-type: "string", "date", "float"; empty for an empty cell
    QString value; // the text, the date-value or the number
};

// Reads from just inside a p start tag up to its end tag. Characters are kept as they are, s adds
// text:c spaces (one when the count is missing or not positive), tab adds a tab and line-break a
// newline; for example, an s with text:c 3 adds three spaces.
QString paragraphText(QXmlStreamReader &xml)
{
    QString text;
    while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != QLatin1String("p")) {
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("s"))
            text += QString(xml.attributes().value(QLatin1String("text:c")).toInt() > 0
                                ? xml.attributes().value(QLatin1String("text:c")).toInt()
                                : 1,
                            QLatin1Char(' '));
        else if (xml.isStartElement() && xml.name() == QLatin1String("tab"))
            text += QLatin1Char('\t');
        else if (xml.isStartElement() && xml.name() == QLatin1String("line-break"))
            text += QLatin1Char('\n');
        // The check on atEnd ends the loop when the document runs out before the p's end tag,
        // which readNext alone would never reach.
        if (xml.atEnd())
            break;
    }
    return text;
}

// The first sheet of a flat OpenDocument spreadsheet, row by row.
QList<QList<Cell>> sheetOf(const QByteArray &fods)
{
    QList<QList<Cell>> rows;
    QXmlStreamReader xml(fods);
    // Reading stops at the end of the first table, so any later sheet is ignored.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("table"))
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("table-row")) {
            // A cell that comes before any row is dropped by the check on rows.
            rows.append(QList<Cell>());
        } else if (xml.name() == QLatin1String("table-cell") && !rows.isEmpty()) {
            const QXmlStreamAttributes a = xml.attributes();
            // Only date and float cells take their value from attributes here; string cells are
            // read from their paragraphs below, and other types keep an empty value.
            Cell cell{a.value(QLatin1String("office:value-type")).toString(), {}};
            if (cell.type == QLatin1String("date"))
                cell.value = a.value(QLatin1String("office:date-value")).toString();
            else if (cell.type == QLatin1String("float"))
                cell.value = a.value(QLatin1String("office:value")).toString();
            // A run of equal cells is stored once with a repeat count; qMax makes a missing count
            // read as one.
            const int repeated = qMax(1, a.value(QLatin1String("table:number-columns-repeated")).toInt());
            if (cell.type == QLatin1String("string")) {
                QStringList paragraphs;
                // Paragraphs are gathered up to the cell's end tag and joined with newlines, so a
                // cell holding several paragraphs reads back as one multi-line text.
                while (!(xml.readNext() == QXmlStreamReader::EndElement && xml.name() == QLatin1String("table-cell"))
                       && !xml.atEnd())
                    if (xml.isStartElement() && xml.name() == QLatin1String("p"))
                        paragraphs << paragraphText(xml);
                cell.value = paragraphs.join(QLatin1Char('\n'));
            }
            // A run of 100 or more repeated cells is left out entirely. The comparisons read cells
            // with value(), which gives an empty Cell past the end of a row.
            for (int i = 0; i < repeated && repeated < 100; ++i)
                rows.last().append(cell);
        }
    }
    return rows;
}

// Every task gets the same fixed creation time. start and completed are left unset for the caller
// to fill in where a row needs them.
ExchangedTask task(const QString &subject, const QString &notebook, int status, int priority, int progress,
                   const QDateTime &due, const QString &description)
{
    ExchangedTask t;
    t.subject = subject;
    t.notebook = notebook;
    t.status = status;
    t.priority = priority;
    t.progress = progress;
    t.created = QDateTime(QDate(2026, 1, 2), QTime(9, 30, 15));
    t.due = due;
    t.descriptionText = description;
    return t;
}

} // namespace

class TestCsvFile : public QObject
{
    Q_OBJECT
private slots:
    void cellWritten_data();
    void cellWritten();
    void rowsEndWithCrLfAndTheHeadingsComeFirst();
    void libreOfficeOpensTheSameCells();
};

void TestCsvFile::cellWritten_data()
{
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("replaced");
    // written is the expected line of the cell in a single-byte encoding. replaced counts the
    // characters that have no byte there and were written as '?'.
    QTest::newRow("accents") << QVariant(QStringLiteral("Relatório ação")) << QByteArray("\"Relat\xf3rio a\xe7\xe3o\"") << 0;
    QTest::newRow("euro, curly quotes") << QVariant(QStringLiteral("€ “x”")) << QByteArray("\"\x80 \x93x\x94\"") << 0;
    QTest::newRow("quotes doubled, commas kept") << QVariant(QStringLiteral("a \"b\", c")) << QByteArray("\"a \"\"b\"\", c\"") << 0;
    QTest::newRow("CRLF and CR inside become LF") << QVariant(QStringLiteral("a\r\nb\rc\nd"))
                                                  << QByteArray("\"a\nb\nc\nd\"") << 0;
    // A text beginning with =, +, - or @ is written with a leading space inside the quotes, so
    // that a spreadsheet keeps it as text.
    QTest::newRow("formula =") << QVariant(QStringLiteral("=1+1")) << QByteArray("\" =1+1\"") << 0;
    QTest::newRow("formula +") << QVariant(QStringLiteral("+5")) << QByteArray("\" +5\"") << 0;
    QTest::newRow("formula -") << QVariant(QStringLiteral("-x")) << QByteArray("\" -x\"") << 0;
    QTest::newRow("formula @") << QVariant(QStringLiteral("@SUM(1)")) << QByteArray("\" @SUM(1)\"") << 0;
    QTest::newRow("not Windows-1252") << QVariant(QStringLiteral("日本 ok")) << QByteArray("\"?? ok\"") << 2;
    QTest::newRow("a surrogate pair is one character") << QVariant(QStringLiteral("a😀b")) << QByteArray("\"a?b\"") << 1;
    // An empty text is still written as an empty quoted cell, while an invalid date is written as
    // nothing at all.
    QTest::newRow("empty text") << QVariant(QString()) << QByteArray("\"\"") << 0;
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 12, 20), QTime(17, 45)))
                                   << QByteArray("2026-12-20T17:45:00") << 0;
    // A time of exactly midnight is written as the date alone.
    QTest::newRow("whole day") << QVariant(QDateTime(QDate(2026, 12, 20), QTime(0, 0))) << QByteArray("2026-12-20") << 0;
    QTest::newRow("no date") << QVariant(QDateTime()) << QByteArray("") << 0;
    QTest::newRow("number") << QVariant(40) << QByteArray("40") << 0;
}

void TestCsvFile::cellWritten()
{
    QFETCH(QVariant, cell);
    QFETCH(QByteArray, written);
    QFETCH(int, replaced);
    // Each row writes a one-column table headed h, so the expected bytes are the quoted heading
    // line followed by the cell's own line, each ending in CRLF.
    const csvfile::Written out = csvfile::write({QStringLiteral("h")}, {{cell}});
    QCOMPARE(out.bytes, QByteArray("\"h\"\r\n") + written + "\r\n");
    QCOMPARE(out.replaced, replaced);
}

void TestCsvFile::rowsEndWithCrLfAndTheHeadingsComeFirst()
{
    const csvfile::Written out =
        csvfile::write({QStringLiteral("Assunto"), QStringLiteral("Andamento (%)")},
                       {{QStringLiteral("a"), 10}, {QStringLiteral("b\nc"), 0}});
    // Text is quoted and numbers are not. The LF inside "b\nc" stays bare, while every row ends in
    // CRLF.
    QCOMPARE(out.bytes, QByteArray("\"Assunto\",\"Andamento (%)\"\r\n\"a\",10\r\n\"b\nc\",0\r\n"));
}

void TestCsvFile::libreOfficeOpensTheSameCells()
{
    const QString soffice = QStringLiteral("/usr/bin/soffice");
    // A missing soffice fails the test rather than skipping it.
    if (!QFile::exists(soffice))
        QFAIL("LibreOffice (soffice) is not installed: scripts/install-deps.sh --tests installs it");
    // The first task has semicolons, commas, quotes, the euro sign and a description with an empty
    // line. The second has a formula-like subject, an empty notebook, a midnight due date and
    // lines starting with '-'. The third has no due date, an empty description and a completion
    // date.
    QList<ExchangedTask> tasks{
        task(QStringLiteral("Revisar o relatório; enviar, depois \"ligar\" € ação"), QStringLiteral("Clientes, região Sul"),
             2, 3, 40, QDateTime(QDate(2026, 12, 20), QTime(17, 45)),
             QStringLiteral("Primeira linha: orçamento.\nSegunda; com vírgula, e € 15%.\n\nFim")),
        task(QStringLiteral("=HYPERLINK(\"http://x\";\"clique\")"), QString(), 0, 0, 0,
             QDateTime(QDate(2026, 12, 21), QTime(0, 0)), QStringLiteral("- item um\n- item dois")),
        task(QStringLiteral("Pagar a conta"), QStringLiteral("Casa"), 3, 1, 100, QDateTime(), QString()),
    };
    tasks[0].start = QDateTime(QDate(2026, 12, 1), QTime(8, 15));
    tasks[2].completed = QDateTime(QDate(2026, 2, 5), QTime(18, 20));

    QList<QVariantList> rows;
    for (const ExchangedTask &t : tasks)
        rows.append(tasktable::cells(t, true));
    const QStringList headings = tasktable::headings(true);
    const csvfile::Written csv = csvfile::write(headings, rows);
    // Nothing may be replaced, so that any difference found below comes from how the spreadsheet
    // read the file and not from '?' in it.
    QCOMPARE(csv.replaced, 0);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("tarefas.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(csv.bytes);
    file.close();
    QProcess lo;
    lo.setWorkingDirectory(dir.path());
    // The -env:UserInstallation argument points the profile at a folder inside the temporary
    // directory, so the conversion neither reads nor changes the user's own profile.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("perfil")),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("fods"),
                       QStringLiteral("--outdir"), dir.path(), file.fileName()});
    // The conversion is allowed up to 180000 ms, three minutes.
    QVERIFY(lo.waitForFinished(180000));
    QFile converted(dir.filePath(QStringLiteral("tarefas.fods")));
    // When no converted file appears, the failure message is whatever soffice wrote to standard
    // error.
    QVERIFY2(converted.open(QIODevice::ReadOnly), lo.readAllStandardError().constData());
    const QList<QList<Cell>> sheet = sheetOf(converted.readAll());

    // One heading row plus one row per task is the minimum; further rows in the sheet are not
    // checked.
    QVERIFY(sheet.size() >= rows.size() + 1);
    for (int c = 0; c < headings.size(); ++c)
        QCOMPARE(sheet.at(0).value(c).value, headings.at(c));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < headings.size(); ++c) {
            const QVariant &expected = rows.at(r).at(c);
            const Cell got = sheet.at(r + 1).value(c);
            const QString where = QStringLiteral("row %1, %2: %3 %4").arg(r + 1).arg(headings.at(c), got.type, got.value);
            // The check is chosen by the type written. An invalid date and an empty text must give
            // an empty cell, a valid date a date cell with the same moment, an int a float cell,
            // and any other text a string cell.
            if (expected.typeId() == QMetaType::QDateTime) {
                const QDateTime when = expected.toDateTime();
                if (!when.isValid()) {
                    QVERIFY2(got.type.isEmpty(), qPrintable(where));
                } else {
                    QVERIFY2(got.type == QLatin1String("date"), qPrintable(where));
                    QCOMPARE(QDateTime::fromString(got.value, Qt::ISODate), when);
                }
            } else if (expected.typeId() == QMetaType::Int) {
                QVERIFY2(got.type == QLatin1String("float"), qPrintable(where));
                QCOMPARE(got.value.toInt(), expected.toInt());
            } else if (expected.toString().isEmpty()) {
                QVERIFY2(got.type.isEmpty(), qPrintable(where));
            } else {
                // A text that would be a formula stays text, after the space that keeps it so.
                QString text = expected.toString();
                // For example, the second task's subject comes back as " =HYPERLINK(...)", and its
                // description, which starts with '-', comes back with the space as well.
                if (QStringLiteral("=+-@").contains(text.at(0)))
                    text.prepend(QLatin1Char(' '));
                QVERIFY2(got.type == QLatin1String("string"), qPrintable(where));
                QCOMPARE(got.value, text);
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestCsvFile)
#include "tst_csvfile.moc"
