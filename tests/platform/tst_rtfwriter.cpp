/*
 * Tests the RTF writer by building QTextDocuments and passing them through rtf::write. The
 * documents come from edited samples, from single formats, and from fixtures read out of data/rtf.
 * Each test then checks the output in one of two ways: it looks for fragments of the expected RTF
 * text, or it reads the output back with rtf::loadInto and compares the two documents with
 * rtftest::firstDifference. Round-trip tests also write the re-read document again and require the
 * same bytes, so one read makes writing a fixed point. The anonymous namespace holds helpers that
 * make formats and documents, and samples() is a static table that the data-driven tests address
 * by index.
 */
#include "platform/rtf/rtfpictures.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "tests/platform/rtfcompare.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Reads data into a new document the caller owns; any result of loadInto is not looked at, so each
// test judges by the document it gets back.
std::unique_ptr<QTextDocument> read(const QByteArray &data)
{
    auto document = std::make_unique<QTextDocument>();
    rtf::loadInto(*document, data);
    return document;
}

// Starts from an empty character format and lets the lambda set properties, so a format holds only
// what the recipe names and nothing else can differ on a round trip.
QTextCharFormat charFormat(const std::function<void(QTextCharFormat &)> &set)
{
    QTextCharFormat f;
    set(f);
    return f;
}

// Same as charFormat, for paragraph formats, so block recipes fit on one line.
QTextBlockFormat blockFormat(const std::function<void(QTextBlockFormat &)> &set)
{
    QTextBlockFormat f;
    set(f);
    return f;
}

// Indent 1 is the top level; the nested samples pass 2 and 3, which the writer turns into deeper
// list levels.
QTextListFormat listFormat(QTextListFormat::Style style, int indent = 1)
{
    QTextListFormat f;
    f.setStyle(style);
    f.setIndent(indent);
    return f;
}

// Documents as the editor makes them, one feature (or a few that go together) each.
struct Sample {
    // Used as the QTest row name and as the key that writesRichEditDialect_data searches for, so
    // two samples must not share a name: the search returns the first match.
    const char *name;
    // Receives a cursor at the start of an empty document and builds the whole sample through it.
    std::function<void(QTextCursor &)> build;
};

// The list is built once, on first call, and lives for the whole run; tests carry a sample's index
// in their rows, so every call must see the same order.
const QList<Sample> &samples()
{
    static const QList<Sample> all = {
        {"empty document", [](QTextCursor &) {}},
        {"plain text", [](QTextCursor &c) { c.insertText(QStringLiteral("Uma tarefa simples")); }},
        {"bold italic underline strike",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("normal "));
             c.insertText(QStringLiteral("negrito"), charFormat([](auto &f) { f.setFontWeight(QFont::Bold); }));
             // The empty format makes this space plain; writesRichEditDialect expects bold
             // switched off right before it ("\b0  \i").
             c.insertText(QStringLiteral(" "), QTextCharFormat());
             c.insertText(QStringLiteral("itálico"), charFormat([](auto &f) { f.setFontItalic(true); }));
             c.insertText(QStringLiteral("sublinhado"),
                          charFormat([](auto &f) { f.setUnderlineStyle(QTextCharFormat::SingleUnderline); }));
             c.insertText(QStringLiteral("pontilhado"),
                          charFormat([](auto &f) { f.setUnderlineStyle(QTextCharFormat::DotLine); }));
             c.insertText(QStringLiteral("riscado"), charFormat([](auto &f) { f.setFontStrikeOut(true); }));
             // Four properties at once: the expected RTF switches all four on before "tudo" and
             // all four off after it.
             c.insertText(QStringLiteral("tudo"), charFormat([](auto &f) {
                              f.setFontWeight(QFont::Bold);
                              f.setFontItalic(true);
                              f.setFontUnderline(true);
                              f.setFontStrikeOut(true);
                          }));
             c.insertText(QStringLiteral(" fim"), QTextCharFormat());
         }},
        {"colours and backgrounds",
         [](QTextCursor &c) {
             // Colours are numbered in the colour table by first use: this red becomes \cf1, the
             // yellow below becomes 2 and the blue 3.
             c.insertText(QStringLiteral("vermelho"), charFormat([](auto &f) { f.setForeground(QColor(200, 0, 0)); }));
             c.insertText(QStringLiteral("marcado"), charFormat([](auto &f) { f.setBackground(QColor(255, 255, 0)); }));
             c.insertText(QStringLiteral("ambos"), charFormat([](auto &f) {
                              f.setForeground(QColor(0, 0, 255));
                              // Red is already in the table, so this background reuses it as
                              // \highlight1 rather than adding a fourth entry.
                              f.setBackground(QColor(200, 0, 0));
                          }));
             c.insertText(QStringLiteral(" sem cor"), QTextCharFormat());
         }},
        {"two fonts and sizes",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("Arial 14"), charFormat([](auto &f) {
                              // Each family gets its own font-table entry after f0: Arial becomes
                              // \f1 and Courier New \f2.
                              f.setFontFamilies({QStringLiteral("Arial")});
                              f.setFontPointSize(14);
                          }));
             c.insertText(QStringLiteral("Courier 9.5"), charFormat([](auto &f) {
                              f.setFontFamilies({QStringLiteral("Courier New")});
                              // RTF sizes are half points, so 14 is written as \fs28 and 9.5 as
                              // \fs19, which needs no rounding.
                              f.setFontPointSize(9.5);
                          }));
             c.insertText(QStringLiteral("padrão"));
         }},
        {"super and subscript",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("m"));
             // Superscript and subscript are vertical alignments in Qt; each must come back on
             // exactly the one character it was set on.
             c.insertText(QStringLiteral("2"),
                          charFormat([](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
             c.insertText(QStringLiteral(" H"));
             c.insertText(QStringLiteral("2"),
                          charFormat([](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
             c.insertText(QStringLiteral("O"));
         }},
        {"alignments",
         [](QTextCursor &c) {
             // The first paragraph keeps the default alignment; each insertBlock below starts a
             // new paragraph with its own alignment, written as \qc, \qr and \qj after \pard.
             c.insertText(QStringLiteral("esquerda"));
             c.insertBlock(blockFormat([](auto &f) { f.setAlignment(Qt::AlignHCenter); }));
             c.insertText(QStringLiteral("centro"));
             c.insertBlock(blockFormat([](auto &f) { f.setAlignment(Qt::AlignRight); }));
             c.insertText(QStringLiteral("direita"));
             c.insertBlock(blockFormat([](auto &f) { f.setAlignment(Qt::AlignJustify); }));
             c.insertText(QStringLiteral("justificado"));
         }},
        {"indents and spacing",
         [](QTextCursor &c) {
             // setBlockFormat changes the current first paragraph instead of starting a new one.
             c.setBlockFormat(blockFormat([](auto &f) {
                 // Lengths are written at 15 twips each: 48 becomes \li720, 24 \ri360, -12
                 // \fi-180, 8 \sb120 and 10 \sa150.
                 f.setLeftMargin(48);
                 f.setRightMargin(24);
                 f.setTextIndent(-12);
                 f.setTopMargin(8);
                 f.setBottomMargin(10);
             }));
             c.insertText(QStringLiteral("recuado"));
             // 150 percent of single spacing (240) is written as \sl360\slmult1.
             c.insertBlock(blockFormat([](auto &f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); }));
             c.insertText(QStringLiteral("espaço 1,5"));
             // Indent counts steps of the document's indent width (40 by default in Qt), so 2
             // steps are 80, and times 15 give \li1200.
             c.insertBlock(blockFormat([](auto &f) { f.setIndent(2); }));
             c.insertText(QStringLiteral("recuo do editor"));
         }},
        {"bullets",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("antes"));
             // The list is created on a new paragraph so "antes" stays outside it.
             c.insertBlock();
             c.createList(listFormat(QTextListFormat::ListDisc));
             c.insertText(QStringLiteral("um"));
             c.insertBlock();
             c.insertText(QStringLiteral("dois"));
             c.insertBlock();
             // Replacing the block format with an empty one takes this third paragraph out of the
             // list, so "depois" is plain.
             c.setBlockFormat(QTextBlockFormat());
             c.insertText(QStringLiteral("depois"));
         }},
        {"numbered lists",
         [](QTextCursor &c) {
             c.createList(listFormat(QTextListFormat::ListDecimal));
             c.insertText(QStringLiteral("um"));
             c.insertBlock();
             c.insertText(QStringLiteral("dois"));
             // An empty block format starts a paragraph outside the decimal list, between it and
             // the roman one.
             c.insertBlock(QTextBlockFormat());
             c.insertText(QStringLiteral("meio"));
             c.insertBlock(QTextBlockFormat());
             QTextListFormat roman = listFormat(QTextListFormat::ListUpperRoman);
             // The prefix and suffix must survive as \pntxtb and \pntxta, giving labels like
             // "(I)".
             roman.setNumberPrefix(QStringLiteral("("));
             roman.setNumberSuffix(QStringLiteral(")"));
             c.createList(roman);
             c.insertText(QStringLiteral("romano"));
             c.insertBlock(QTextBlockFormat());
             // Each createList makes a separate list, so the letters do not continue the roman
             // numbering.
             c.createList(listFormat(QTextListFormat::ListLowerAlpha));
             c.insertText(QStringLiteral("letra"));
         }},
        {"nested lists",
         [](QTextCursor &c) {
             c.createList(listFormat(QTextListFormat::ListDecimal));
             c.insertText(QStringLiteral("um"));
             c.insertBlock();
             // Indent 2 and 3 are written as \pnlvl2 and \pnlvl3; at 720 twips a level, the second
             // level sits at \li1440.
             c.createList(listFormat(QTextListFormat::ListCircle, 2));
             c.insertText(QStringLiteral("um a"));
             c.insertBlock();
             c.createList(listFormat(QTextListFormat::ListSquare, 3));
             c.insertText(QStringLiteral("um a i"));
             c.insertBlock();
             // Back to indent 2 with a new style, so the reader must not merge it with the circle
             // list at the same depth.
             c.createList(listFormat(QTextListFormat::ListLowerRoman, 2));
             c.insertText(QStringLiteral("um b"));
         }},
        {"accents euro and beyond Windows-1252",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral(u"ação é à õ ç Ü ß – “aspas” € 1.200 ω Ω ж 中文 😀 𝄞 \\ { } ~"));
         }},
        {"tabs and line separators",
         [](QTextCursor &c) {
             // U+2028 is Qt's line separator inside a paragraph; it becomes \line, and tabs become
             // \tab.
             c.insertText(QStringLiteral(u"a\tb\u2028segunda linha\u2028\tfim"));
             // The bold run ends on a line separator, so the break itself carries the bold format.
             c.insertText(QStringLiteral(u"\tnegrito\u2028"), charFormat([](auto &f) { f.setFontWeight(QFont::Bold); }));
         }},
        {"empty paragraphs",
         [](QTextCursor &c) {
             // Starting with insertBlock leaves an empty first paragraph; the two in a row below
             // leave an empty one in the middle, and the last leaves one at the end.
             c.insertBlock();
             c.insertText(QStringLiteral("meio"));
             c.insertBlock();
             c.insertBlock();
             c.insertText(QStringLiteral("fim"));
             c.insertBlock();
         }},
        {"text that looks like RTF",
         [](QTextCursor &c) {
             // Braces, backslashes and control words typed as text must be escaped, or the reader
             // would take them as RTF.
             c.insertText(QStringLiteral(R"({\rtf1 \par} \'41 \u65? \b)"));
             c.insertText(QStringLiteral("1234"), charFormat([](auto &f) { f.setFontPointSize(20); }));
             c.insertText(QStringLiteral(" abc"));
         }},
        {"table",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("antes"));
             QTextTableFormat format;
             // Fixed widths of 100 and 200 become cell right edges at 1500 and 4500 twips: each
             // edge is the running sum times 15.
             format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                               QTextLength(QTextLength::FixedLength, 200)});
             // The table goes in after "antes", which the expected output shows as its own
             // "antes\par" paragraph before \trowd.
             QTextTable *table = c.insertTable(2, 2, format);
             table->cellAt(0, 0).firstCursorPosition().insertText(
                 QStringLiteral("Tarefa"), charFormat([](auto &f) { f.setFontWeight(QFont::Bold); }));
             QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
             // A block format set inside a cell must be written after \intbl in that cell, as \qc.
             cell.setBlockFormat(blockFormat([](auto &f) { f.setAlignment(Qt::AlignHCenter); }));
             cell.insertText(QStringLiteral(u"Responsável"));
             cell = table->cellAt(1, 0).firstCursorPosition();
             cell.insertText(QStringLiteral("linha 1"));
             // Two paragraphs in one cell: the first ends in \par, and only the last ends in
             // \cell.
             cell.insertBlock();
             cell.insertText(QStringLiteral("linha 2"), charFormat([](auto &f) { f.setForeground(QColor(0, 128, 0)); }));
             // The last cursor position lies inside the table; NextBlock moves to the paragraph
             // after it, so "depois" lands outside the table.
             c = table->lastCursorPosition();
             c.movePosition(QTextCursor::NextBlock);
             c.insertText(QStringLiteral("depois"));
         }},
        {"table first and last, without borders",
         [](QTextCursor &c) {
             QTextTableFormat format;
             // With border 0 and no border style, the cells are written without lines.
             format.setBorder(0);
             format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
             // Inserted into the empty document, so the table is the first thing in it; only the
             // third cell gets text.
             QTextTable *table = c.insertTable(1, 3, format);
             table->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("c"));
         }},
        {"table cells of empty paragraphs",
         [](QTextCursor &c) {
             // Covers cells that end with an empty paragraph and cells that start with one.
             QTextTable *table = c.insertTable(1, 3);
             QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
             cell.insertText(QStringLiteral("a"));
             cell.insertBlock();
             cell = table->cellAt(0, 1).firstCursorPosition();
             cell.insertBlock();
             cell.insertText(QStringLiteral("b"));
         }},
        {"lists in a table cell",
         [](QTextCursor &c) {
             QTextTable *table = c.insertTable(1, 2);
             QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
             // Lists inside cells must keep their list formatting while also being marked as table
             // text.
             cell.createList(listFormat(QTextListFormat::ListDecimal));
             cell.insertText(QStringLiteral("um"));
             cell.insertBlock();
             cell.insertText(QStringLiteral("dois"));
             cell = table->cellAt(0, 1).firstCursorPosition();
             cell.createList(listFormat(QTextListFormat::ListDisc));
             cell.insertText(QStringLiteral("item"));
         }},
        {"links",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("veja "));
             c.insertText(QStringLiteral("o site"), charFormat([](auto &f) {
                              f.setAnchor(true);
                              // The query characters in the address must reach the HYPERLINK field
                              // instruction unchanged.
                              f.setAnchorHref(QStringLiteral("https://example.org/a?b=1"));
                              f.setFontUnderline(true);
                          }));
             c.insertText(QStringLiteral(" agora"));
         }},
    };
    return all;
}

// Runs a sample's recipe on a fresh document through a cursor at position 0.
std::unique_ptr<QTextDocument> build(const Sample &sample)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    sample.build(cursor);
    return document;
}

// A paragraph before and after, and between them what holds the format: a run of
// text for a character format, a paragraph for a block format, two items for a list
// format, a 2x2 table for a table format (whose cells get cell, when it is valid).
std::unique_ptr<QTextDocument> documentWith(const QTextFormat &format, const QTextFormat &cell = QTextFormat())
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor c(document.get());
    c.insertText(QStringLiteral("antes"));
    // Both formats are given empty, so the middle part starts as a plain paragraph and carries
    // nothing from "antes".
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    if (format.isCharFormat()) {
        c.insertText(QStringLiteral("texto "));
        c.insertText(QStringLiteral("formatado"), format.toCharFormat());
        c.insertText(QStringLiteral(" texto"), QTextCharFormat());
    } else if (format.isBlockFormat()) {
        // This sets the format of the paragraph just created, not of a new one.
        c.setBlockFormat(format.toBlockFormat());
        c.insertText(QStringLiteral(u"parágrafo formatado"));
    } else if (format.isListFormat()) {
        c.createList(format.toListFormat());
        c.insertText(QStringLiteral("item um"));
        c.insertBlock();
        c.insertText(QStringLiteral("item dois"));
    } else if (format.isTableFormat()) {
        QTextTable *table = c.insertTable(2, 2, format.toTableFormat());
        const QStringList texts = {"A1", "B1", "A2", "B2"};
        // Cells are filled row by row: i / 2 is the row and i % 2 the column, so i = 3 fills cell
        // (1, 1) with "B2".
        for (int i = 0; i < 4; ++i) {
            QTextTableCell tableCell = table->cellAt(i / 2, i % 2);
            // A default QTextFormat is invalid, so rows that give no cell format leave Qt's cell
            // defaults alone.
            if (cell.isValid())
                tableCell.setFormat(cell.toCharFormat());
            tableCell.firstCursorPosition().insertText(texts.at(i));
        }
        // Moves from the last cell to the paragraph after the table, so "depois" is not written
        // inside it.
        c = table->lastCursorPosition();
        c.movePosition(QTextCursor::NextBlock);
    }
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText(QStringLiteral("depois"));
    return document;
}

// A positive border gets a solid style and zero gets none. The widths may be empty, which leaves
// column sizing to Qt.
QTextTableFormat tableFormat(double border, const QList<QTextLength> &widths)
{
    QTextTableFormat f;
    f.setBorder(border);
    f.setBorderStyle(border > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    f.setColumnWidthConstraints(widths);
    return f;
}

// Cell sides as HTML's "border: 1px solid" gives them, on a table that has none.
QTextTableCellFormat cellLines(double width)
{
    QTextTableCellFormat f;
    f.setBorder(width);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // Width 1 is written as \brdrw15, the same 15 twips a unit as other lengths.
    f.setBorderBrush(QColor(Qt::black));
    return f;
}

QStringList fixtureNames()
{
    // The folder is located through one known fixture, and every .rtf beside it is taken; sorting
    // by name keeps the row order stable.
    const QString folder = QFileInfo(QFINDTESTDATA("data/rtf/wordpad.rtf")).absolutePath();
    QStringList names;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
        names << folder + u'/' + name;
    return names;
}

QByteArray fixture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test fixture %s", qPrintable(path));
    return file.readAll();
}

} // namespace

// Each slot ending in _data supplies rows to the slot of the same name without the suffix; QTest
// calls the slots in the order they are declared.
class TestRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void roundTripsEditedDocuments_data();
    void roundTripsEditedDocuments();
    void roundTripsFixtures_data();
    void roundTripsFixtures();
    void writesRichEditDialect_data();
    void writesRichEditDialect();
    void writesRunsWithDefaultFont();
    void writesPicturesBack();
    void writesMultiLevelLabels();
    void flattensNestedTables();
    void writesInsertedPictureAsPng();
    void writesResizedPicture();
    void keepsEveryPropertyTheEditorHolds_data();
    void keepsEveryPropertyTheEditorHolds();
    void writesTranslucentColoursAsTheyShowOverThePage_data();
    void writesTranslucentColoursAsTheyShowOverThePage();
    void writesNoColourForWhatPaintsNothing_data();
    void writesNoColourForWhatPaintsNothing();
    void writesTableCellsAsTheyAreDrawn();
};

void TestRtfWriter::roundTripsEditedDocuments_data()
{
    QTest::addColumn<int>("index");
    // One row per sample, named after it, carrying only its index into samples().
    for (int i = 0; i < samples().size(); ++i)
        QTest::newRow(samples().at(i).name) << i;
}

void TestRtfWriter::roundTripsEditedDocuments()
{
    QFETCH(int, index);
    const auto original = build(samples().at(index));
    // Three checks follow: the output is recognised as RTF, it reads back into an equal document,
    // and writing that document again gives the same bytes.
    const QByteArray written = rtf::write(*original);
    QVERIFY2(rtf::looksLikeRtf(written), written.constData());
    const auto again = read(written);
    const QString difference = rtftest::firstDifference(*original, *again);
    // The written RTF is printed with the first difference, so a failure shows what was produced.
    QVERIFY2(difference.isEmpty(), qPrintable(difference + u'\n' + QString::fromLatin1(written)));
    // Identical bytes on a second write mean reading loses or adds nothing the writer emits.
    QCOMPARE(rtf::write(*again), written);
}

void TestRtfWriter::roundTripsFixtures_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : fixtureNames())
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

void TestRtfWriter::roundTripsFixtures()
{
    QFETCH(QString, path);
    // The fixture is read first, and the round trip starts from that document; the fixture's own
    // bytes are never compared with the output.
    const auto original = read(fixture(path));
    // An empty read would make the round trip pass trivially.
    QVERIFY(!original->isEmpty());
    const QByteArray written = rtf::write(*original);
    const auto again = read(written);
    const QString difference = rtftest::firstDifference(*original, *again);
    QVERIFY2(difference.isEmpty(), qPrintable(difference + u'\n' + QString::fromLatin1(written)));
    QCOMPARE(rtf::write(*again), written);
}

void TestRtfWriter::writesRichEditDialect_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArrayList>("expected");

    // Linear search by name; a misspelt name stops the run with qFatal instead of testing the
    // wrong sample.
    const auto sample = [](const char *name) {
        for (int i = 0; i < samples().size(); ++i) {
            if (qstrcmp(samples().at(i).name, name) == 0)
                return i;
        }
        qFatal("no sample %s", name);
    };
    // A document with no colours still writes an empty colour table, and the default font is f0.
    QTest::newRow("header") << sample("plain text")
                            << QByteArrayList{R"({\rtf1\ansi\ansicpg1252\deff0\nouicompat{\fonttbl{\f0\fnil\fcharset0 )",
                                              R"({\colortbl ;})", R"(\viewkind4\uc1 \pard\fs)",
                                              R"( Uma tarefa simples\par)"};
    // Switches are written only when a property changes, and turned off with the 0 forms; "\b0
    // \i" shows bold ending before the plain space.
    QTest::newRow("switched on and off")
        << sample("bold italic underline strike")
        << QByteArrayList{R"(\b negrito\b0  \i)", R"(\i it\'e1lico\i0)", R"(\ul sublinhado\uld pontilhado\ulnone)",
                          R"(\strike riscado\b\i\ul tudo\b0\i0\ulnone\strike0  fim)"};
    QTest::newRow("colour table") << sample("colours and backgrounds")
                                  << QByteArrayList{R"({\colortbl ;\red200\green0\blue0;\red255\green255\blue0;\red0\green0\blue255;})",
                                                    R"(\cf1 vermelho\cf0\highlight2 marcado\cf3\highlight1 ambos\cf0\highlight0  sem cor)"};
    // Worked numbers: 14 points times 2 is \fs28, and 9.5 times 2 is \fs19.
    QTest::newRow("sizes in half points") << sample("two fonts and sizes")
                                          << QByteArrayList{R"({\f1\fnil\fcharset0 Arial;}{\f2\fnil\fcharset0 Courier New;})",
                                                            R"(\f1\fs28)", R"(\f2\fs19)"};
    QTest::newRow("alignment") << sample("alignments")
                               << QByteArrayList{R"(\pard\qc)", R"(\pard\qr)", R"(\pard\qj)"};
    QTest::newRow("indents in twips") << sample("indents and spacing")
                                      << QByteArrayList{R"(\pard\li720\fi-180\ri360\sb120\sa150)",
                                                        R"(\sl360\slmult1)", R"(\pard\li1200)"};
    // Bullets are written through a Symbol font entry with the character \'b7, with a hanging
    // indent of -360 on a left indent of 720.
    QTest::newRow("bullets") << sample("bullets")
                             << QByteArrayList{R"({\pntext\f1\'b7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'b7}}\fi-360\li720)",
                                               R"({\f1\fnil\fcharset2 Symbol;})"};
    // The label of the second decimal item, "2.", is written out in \pntext, ahead of the \pn
    // description that lets readers renumber.
    QTest::newRow("numbers") << sample("numbered lists")
                             << QByteArrayList{R"({\pntext\f0 2.\tab}{\*\pn\pnlvlbody\pnf0\pnindent0\pnstart1\pndec{\pntxta .}}\fi-360\li720)",
                                               R"({\pntxtb (}{\pntxta )})"};
    QTest::newRow("nested levels") << sample("nested lists") << QByteArrayList{R"(\pnlvl2)", R"(\li1440)", R"(\pnlvl3)"};
    QTest::newRow("characters")
        << sample("accents euro and beyond Windows-1252")
        << QByteArrayList{R"(a\'e7\'e3o \'e9 \'e0)", R"(\'96 \'93aspas\'94 \'80 1.200 \u969?)",
                          R"(\u-10179?\u-8704?)", R"(\\ \{ \} ~)"};
    QTest::newRow("tabs and lines") << sample("tabs and line separators")
                                    << QByteArrayList{R"(a\tab b\line segunda linha\line\tab fim)"};
    QTest::newRow("table rows") << sample("table")
                                << QByteArrayList{R"(antes\par)",
                                                  R"(\trowd\trgaph108\trleft0\clbrdrt\brdrs\brdrw15\clbrdrl\brdrs\brdrw15)"
                                                  R"(\clbrdrb\brdrs\brdrw15\clbrdrr\brdrs\brdrw15\cellx1500\clbrdrt)",
                                                  R"(\cellx4500\pard\intbl)",
                                                  R"(\cell\pard\intbl\qc\b0 Respons\'e1vel\cell\row)",
                                                  R"(linha 1\par)", R"(\pard\intbl\cf1 linha 2\cell)",
                                                  R"(\row)", R"(\pard\cf0 depois\par)"};
    QTest::newRow("link field") << sample("links")
                                << QByteArrayList{R"({\field{\*\fldinst{HYPERLINK "https://example.org/a?b=1"}}{\fldrslt{)"};
}

void TestRtfWriter::writesRichEditDialect()
{
    QFETCH(int, index);
    QFETCH(QByteArrayList, expected);
    // Each fragment must appear somewhere in the output; their order is not checked.
    const QByteArray written = rtf::write(*build(samples().at(index)));
    for (const QByteArray &part : expected)
        QVERIFY2(written.contains(part), qPrintable(QStringLiteral("%1\nnot in\n%2")
                                                        .arg(QString::fromLatin1(part), QString::fromLatin1(written))));
}

void TestRtfWriter::writesRunsWithDefaultFont()
{
    QTextDocument document;
    // The document's default font must become f0, the only entry in the font table, since no run
    // names another family.
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("padrão "));
    QTextCharFormat big;
    big.setFontPointSize(20);
    cursor.insertText(QStringLiteral("grande"), big);
    const QByteArray written = rtf::write(document);
    QVERIFY2(written.contains(R"({\fonttbl{\f0\fnil\fcharset0 Verdana;}})"), written.constData());
    // Worked numbers: 10.5 points times 2 gives \fs21 at the paragraph start, and the run of 20
    // gives \fs40.
    QVERIFY2(written.contains(R"(\pard\fs21 padr\'e3o \fs40 grande\par)"), written.constData());

    // Read into a document of another default font, the text keeps its own.
    const auto again = read(written);
    QTextCursor at(again.get());
    // A cursor reports the format of the character before it: position 2 lies in "padrão " and
    // position 10 in "grande", because "padrão " is 7 characters long.
    at.setPosition(2);
    QCOMPARE(at.charFormat().fontFamilies().toStringList(), QStringList{"Verdana"});
    QCOMPARE(at.charFormat().fontPointSize(), 10.5);
    at.setPosition(10);
    QCOMPARE(at.charFormat().fontPointSize(), 20.0);
}

// Walks every block in document order, table cells included, and collects the image formats, so
// the lists read before and after a write line up by index.
QList<QTextImageFormat> picturesOf(const QTextDocument &document)
{
    QList<QTextImageFormat> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                pictures << it.fragment().charFormat().toImageFormat();
        }
    }
    return pictures;
}

void TestRtfWriter::writesPicturesBack()
{
    const QByteArray original = fixture(QFINDTESTDATA("data/rtf/pictures.rtf"));
    const auto document = read(original);
    const QByteArray written = rtf::write(*document);
    // One picture each, the one shown: the metafile given for old readers is left out.
    QCOMPARE(written.count("{\\pict"), 4);
    QVERIFY(!written.contains("nonshppict"));
    // The metafile keeps its pixel and goal sizes, and its data is written in hex on the line
    // after the control words.
    QVERIFY(written.contains("\\picw2540\\pich1270\\picwgoal1440\\pichgoal720\\wmetafile8\r\n"
                             "0100090000035c00000000001000000000000400000003010800050000000b0200000000}"));
    // The fixture's scale factors for this JPEG must be written back as they were read.
    QVERIFY(written.contains("\\picw4\\pich2\\picwgoal60\\pichgoal30\\picscalex200\\picscaley150\\jpegblip"));

    const auto again = read(written);
    const QList<QTextImageFormat> before = picturesOf(*document);
    const QList<QTextImageFormat> after = picturesOf(*again);
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        // Kind, raw data and displayed size must all match, so picture bytes pass through the
        // writer unchanged.
        QCOMPARE(after.at(i).property(rtf::picture::Kind), before.at(i).property(rtf::picture::Kind));
        QCOMPARE(after.at(i).property(rtf::picture::Data).toByteArray(),
                 before.at(i).property(rtf::picture::Data).toByteArray());
        QCOMPARE(after.at(i).width(), before.at(i).width());
        QCOMPARE(after.at(i).height(), before.at(i).height());
    }
}

void TestRtfWriter::writesMultiLevelLabels()
{
    const auto document = read(fixture(QFINDTESTDATA("data/rtf/multilevel.rtf")));
    const QByteArray written = rtf::write(*document);
    // The list tables and the \ls and \ilvl words must be written, with each paragraph's label in
    // \listtext.
    for (const QByteArray &part : {QByteArray(R"({\*\listtable{\list\listtemplateid-1\listhybrid{\listlevel)"),
                                   QByteArray(R"({\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}})"),
                                   QByteArray(R"(\pard\ls1\ilvl0{\listtext 1.\tab}\fi-360\li720)"),
                                   QByteArray(R"(\pard\ls1\ilvl1\li1152\fi-432{\listtext 1.1.\tab})"),
                                   QByteArray(R"(\pard\ls1\ilvl2\li1728\fi-648{\listtext 1.2.a)\tab}Detalhe\par)"),
                                   QByteArray(R"({\listtext\b 2.1.\tab}\b Testes)")})
        QVERIFY2(written.contains(part), qPrintable(QString::fromLatin1(part + "\nnot in\n" + written)));

    // Edited, the labels follow: a new second-level item after "Escopo" is 1.2.
    QTextCursor cursor = document->find(QStringLiteral("Escopo"));
    // Moving to the end of the block drops the selection that find returned, so the new paragraph
    // is inserted after "Escopo" instead of replacing it.
    cursor.movePosition(QTextCursor::EndOfBlock);
    // insertBlock with no arguments copies the current block format, so the new paragraph joins
    // the same list at the same level.
    cursor.insertBlock();
    // A plain character format keeps "Novo" from taking the format of the text before it.
    cursor.insertText(QStringLiteral("Novo"), QTextCharFormat());
    const auto again = read(rtf::write(*document));
    // After reading, a paragraph's label and tab are part of its text. The labels come from each
    // paragraph's place in the list after the edit, so "Prazo" moves on to 1.3.
    QCOMPARE(again->findBlockByNumber(2).text(), QStringLiteral("1.2.\tNovo"));
    QCOMPARE(again->findBlockByNumber(3).text(), QStringLiteral("1.3.\tPrazo"));
}

void TestRtfWriter::flattensNestedTables()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTable *outer = cursor.insertTable(1, 2);
    QTextCursor cell = outer->cellAt(0, 0).firstCursorPosition();
    cell.insertText(QStringLiteral("fora"));
    // The inner table is inserted inside the first cell after "fora", which nests it.
    QTextTable *inner = cell.insertTable(1, 2);
    inner->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("dentro 1"));
    inner->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("dentro 2"));
    outer->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("lado"));

    // RTF's nested tables are flattened when read; the text of one is all kept.
    const auto again = read(rtf::write(document));
    QTextCursor at(again.get());
    // "lado" lies only in the outer table's second cell, so the table around it is the outer one.
    at.setPosition(again->find(QStringLiteral("lado")).position());
    const QTextTable *table = at.currentTable();
    QVERIFY(table);
    QCOMPARE(table->columns(), 2);
    QStringList first;
    const QTextTableCell cell0 = table->cellAt(0, 0);
    // Collects every paragraph from the cell's first position up to its last, so the texts of the
    // flattened inner table count as well.
    for (QTextBlock b = again->findBlock(cell0.firstPosition()); b.isValid() && b.position() <= cell0.lastPosition();
         b = b.next())
        first << b.text();
    // The inner cells come back as paragraphs of the outer cell, after "fora" and before one empty
    // paragraph.
    QCOMPARE(first, (QStringList{"fora", "dentro 1", "dentro 2", ""}));
}

void TestRtfWriter::writesInsertedPictureAsPng()
{
    QTextDocument document;
    // One pixel differs from the rest, so a wrong pixel order or a mirrored image would fail the
    // comparison.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    image.setPixel(2, 1, qRgb(10, 20, 30));
    // The image is found through the resource name that the image format below uses.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("colado.png")), image);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("antes "));
    QTextImageFormat format;
    format.setName(QStringLiteral("colado.png"));
    format.setWidth(30);
    format.setHeight(20);
    cursor.insertImage(format);
    cursor.insertText(QStringLiteral(" depois"));

    const QByteArray written = rtf::write(document);
    // Pixel size 3 by 2 goes to \picw and \pich; the display size of 30 by 20, times 15, goes to
    // \picwgoal450 and \pichgoal300. The hex data starts with the PNG signature.
    QVERIFY2(written.contains("{\\pict\\picw3\\pich2\\picwgoal450\\pichgoal300\\pngblip\r\n89504e47"),
             written.constData());
    const auto again = read(written);
    const QList<QTextImageFormat> pictures = picturesOf(*again);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(QSizeF(pictures.at(0).width(), pictures.at(0).height()), QSizeF(30, 20));
    const QImage readBack =
        again->resource(QTextDocument::ImageResource, QUrl(pictures.at(0).name())).value<QImage>();
    // The decoded PNG may come back in another pixel format, so it is converted before the pixels
    // are compared.
    QCOMPARE(readBack.convertToFormat(QImage::Format_RGB32), image);
    QCOMPARE(again->toPlainText(), document.toPlainText());
    // A picture that was read back must be written to the same bytes again.
    QCOMPARE(rtf::write(*again), written);
}

void TestRtfWriter::writesResizedPicture()
{
    const auto document = read(fixture(QFINDTESTDATA("data/rtf/pictures.rtf")));
    // The first object replacement character is the first picture; searching again from it finds
    // the second one.
    QTextCursor cursor = document->find(QString(QChar::ObjectReplacementCharacter));
    cursor = document->find(QString(QChar::ObjectReplacementCharacter), cursor); // the JPEG
    QTextImageFormat format = cursor.charFormat().toImageFormat();
    // 20 by 10 times 15 gives goals of 300 by 150. The expected words run straight from \pichgoal
    // to \jpegblip, so no \picscalex or \picscaley is written, though the fixture had them.
    format.setWidth(20);
    format.setHeight(10);
    cursor.setCharFormat(format);
    const QByteArray written = rtf::write(*document);
    QVERIFY2(written.contains("\\picw4\\pich2\\picwgoal300\\pichgoal150\\jpegblip"), written.constData());
    const QList<QTextImageFormat> pictures = picturesOf(*read(written));
    // Index 1 is the JPEG, the second picture in the document.
    QCOMPARE(QSizeF(pictures.at(1).width(), pictures.at(1).height()), QSizeF(20, 10));
}

void TestRtfWriter::keepsEveryPropertyTheEditorHolds_data()
{
    QTest::addColumn<QTextFormat>("format");
    QTest::addColumn<QTextFormat>("cell");

    // Each row carries one character format and an invalid cell format, which documentWith reads
    // as "no cell format".
    const auto chars = [](const char *name, const std::function<void(QTextCharFormat &)> &set) {
        QTest::newRow(name) << QTextFormat(charFormat(set)) << QTextFormat();
    };
    chars("font family", [](auto &f) { f.setFontFamilies({QStringLiteral("DejaVu Serif")}); });
    chars("point size", [](auto &f) { f.setFontPointSize(17.5); });
    chars("pixel size", [](auto &f) { f.setProperty(QTextFormat::FontPixelSize, 20); }); // as HTML gives it
    chars("bold", [](auto &f) { f.setFontWeight(QFont::Bold); });
    chars("italic", [](auto &f) { f.setFontItalic(true); });
    chars("single underline", [](auto &f) { f.setUnderlineStyle(QTextCharFormat::SingleUnderline); });
    chars("dotted underline", [](auto &f) { f.setUnderlineStyle(QTextCharFormat::DotLine); });
    chars("dashed underline", [](auto &f) { f.setUnderlineStyle(QTextCharFormat::DashUnderline); });
    chars("dash-dot underline", [](auto &f) { f.setUnderlineStyle(QTextCharFormat::DashDotLine); });
    chars("dash-dot-dot underline", [](auto &f) { f.setUnderlineStyle(QTextCharFormat::DashDotDotLine); });
    chars("wavy underline", [](auto &f) { f.setUnderlineStyle(QTextCharFormat::WaveUnderline); });
    chars("strike-out", [](auto &f) { f.setFontStrikeOut(true); });
    chars("foreground colour", [](auto &f) { f.setForeground(QColor(0, 128, 64)); });
    chars("transparent foreground", [](auto &f) { f.setForeground(QColor(Qt::transparent)); });
    chars("background colour", [](auto &f) { f.setBackground(QColor(255, 255, 0)); });
    chars("black background under white text", [](auto &f) {
        f.setForeground(QColor(Qt::white));
        f.setBackground(QColor(Qt::black));
    });
    chars("transparent background", [](auto &f) { f.setBackground(QColor(Qt::transparent)); });
    // Fully transparent yellow paints nothing; it must read back as it was without adding a
    // colour.
    chars("yellow of no opacity as background", [](auto &f) { f.setBackground(QColor(255, 255, 0, 0)); });
    chars("background without a brush", [](auto &f) { f.setBackground(QBrush(Qt::NoBrush)); });
    chars("superscript", [](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
    chars("subscript", [](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    chars("capitals", [](auto &f) { f.setFontCapitalization(QFont::AllUppercase); });
    chars("small capitals", [](auto &f) { f.setFontCapitalization(QFont::SmallCaps); });
    chars("link", [](auto &f) {
        f.setAnchor(true);
        f.setAnchorHref(QStringLiteral("https://example.org/"));
    });
    chars("all at once", [](auto &f) {
        f.setFontFamilies({QStringLiteral("Liberation Mono")});
        f.setFontPointSize(9);
        f.setFontWeight(QFont::Bold);
        f.setFontItalic(true);
        f.setFontUnderline(true);
        f.setFontStrikeOut(true);
        f.setForeground(QColor(200, 0, 0));
        f.setBackground(QColor(Qt::transparent));
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    });

    const auto block = [](const char *name, const std::function<void(QTextBlockFormat &)> &set) {
        QTest::newRow(name) << QTextFormat(blockFormat(set)) << QTextFormat();
    };
    block("aligned left", [](auto &f) { f.setAlignment(Qt::AlignLeft); });
    block("centred", [](auto &f) { f.setAlignment(Qt::AlignHCenter); });
    block("aligned right", [](auto &f) { f.setAlignment(Qt::AlignRight); });
    block("justified", [](auto &f) { f.setAlignment(Qt::AlignJustify); });
    block("left margin", [](auto &f) { f.setLeftMargin(48); });
    block("indent steps", [](auto &f) { f.setIndent(2); });
    block("hanging first line", [](auto &f) {
        f.setLeftMargin(48);
        f.setTextIndent(-24);
    });
    block("right margin", [](auto &f) { f.setRightMargin(30); });
    block("space before and after", [](auto &f) {
        f.setTopMargin(8);
        f.setBottomMargin(12);
    });
    block("proportional line height", [](auto &f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); });
    block("minimum line height", [](auto &f) { f.setLineHeight(20, QTextBlockFormat::MinimumHeight); });
    block("fixed line height", [](auto &f) { f.setLineHeight(18, QTextBlockFormat::FixedHeight); });

    const auto list = [](const char *name, QTextListFormat::Style style, int indent = 1) {
        QTest::newRow(name) << QTextFormat(listFormat(style, indent)) << QTextFormat();
    };
    list("bullets", QTextListFormat::ListDisc);
    list("circles", QTextListFormat::ListCircle);
    list("squares", QTextListFormat::ListSquare);
    list("numbers", QTextListFormat::ListDecimal);
    list("lower-case letters", QTextListFormat::ListLowerAlpha);
    list("upper-case letters", QTextListFormat::ListUpperAlpha);
    list("lower-case roman", QTextListFormat::ListLowerRoman);
    list("upper-case roman", QTextListFormat::ListUpperRoman);
    list("second level", QTextListFormat::ListDecimal, 2);
    QTextListFormat parenthesised = listFormat(QTextListFormat::ListDecimal);
    parenthesised.setNumberPrefix(QStringLiteral("("));
    parenthesised.setNumberSuffix(QStringLiteral(")"));
    QTest::newRow("numbers in parentheses") << QTextFormat(parenthesised) << QTextFormat();

    // Fixed widths of 105 and 180 give cell edges at 1575 and 4275 twips.
    const QList<QTextLength> fixed = {QTextLength(QTextLength::FixedLength, 105),
                                      QTextLength(QTextLength::FixedLength, 180)};
    const QList<QTextLength> shares = {QTextLength(QTextLength::PercentageLength, 30),
                                       QTextLength(QTextLength::PercentageLength, 70)};
    QTest::newRow("table with lines and fixed widths") << QTextFormat(tableFormat(1, fixed)) << QTextFormat();
    QTest::newRow("table without lines") << QTextFormat(tableFormat(0, fixed)) << QTextFormat();
    // Lines on the cells alone, the table having none, as pasted HTML gives them.
    QTest::newRow("lines on the cells only") << QTextFormat(tableFormat(0, fixed)) << QTextFormat(cellLines(1));
    // A bordered table whose cells set their own lines to zero.
    QTest::newRow("cells without the table's lines") << QTextFormat(tableFormat(1, fixed)) << QTextFormat(cellLines(0));
    QTest::newRow("widths as shares") << QTextFormat(tableFormat(1, shares)) << QTextFormat();
    QTextTableCellFormat shaded;
    shaded.setBackground(QColor(220, 230, 240));
    QTest::newRow("cell background") << QTextFormat(tableFormat(1, fixed)) << QTextFormat(shaded);
    QTextTableCellFormat clear;
    // A transparent cell background must not become a colour in the output.
    clear.setBackground(QColor(Qt::transparent));
    QTest::newRow("transparent cell background") << QTextFormat(tableFormat(1, fixed)) << QTextFormat(clear);
    // Pictures: writesInsertedPictureAsPng().
}

void TestRtfWriter::keepsEveryPropertyTheEditorHolds()
{
    QFETCH(QTextFormat, format);
    QFETCH(QTextFormat, cell);
    // Same three-step round trip as the edited samples, over one property at a time inside
    // documentWith's frame.
    const auto original = documentWith(format, cell);
    const QByteArray written = rtf::write(*original);
    const auto again = read(written);
    const QString difference = rtftest::firstDifference(*original, *again);
    QVERIFY2(difference.isEmpty(), qPrintable(difference + u'\n' + QString::fromLatin1(written)));
    QCOMPARE(rtf::write(*again), written);
}

void TestRtfWriter::writesTranslucentColoursAsTheyShowOverThePage_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("background");
    QTest::addColumn<QByteArray>("table"); // the colour table written
    QTest::addColumn<QByteArray>("word");  // the control word that uses it; empty: none
    // Blending over white page: 0 × 13/255 + 255 × 242/255 gives 242 in each channel, written as
    // \highlight1.
    QTest::newRow("5% black background") << QColor(0, 0, 0, 13) << true
                                         << QByteArray(R"({\colortbl ;\red242\green242\blue242;})") << QByteArray(R"(\highlight1)");
    // At alpha 3 no colour at all is expected, and nothing uses the table, so word is left empty.
    QTest::newRow("1% black background: white") << QColor(0, 0, 0, 3) << true << QByteArray(R"({\colortbl ;})")
                                                 << QByteArray();
    // Red stays 255, and 0 blended at alpha 128 gives 255 × 127/255 = 127 for green and blue.
    QTest::newRow("50% red background") << QColor(255, 0, 0, 128) << true
                                        << QByteArray(R"({\colortbl ;\red255\green127\blue127;})") << QByteArray(R"(\highlight1)");
    QTest::newRow("opaque white background") << QColor(255, 255, 255) << true
                                             << QByteArray(R"({\colortbl ;\red255\green255\blue255;})") << QByteArray(R"(\highlight1)");
    // The blend applies to text colour too: half-transparent black becomes grey 127, written as
    // \cf1.
    QTest::newRow("50% black text") << QColor(0, 0, 0, 128) << false
                                    << QByteArray(R"({\colortbl ;\red127\green127\blue127;})") << QByteArray(R"(\cf1)");
}

// RTF has no transparency: what a translucent colour shows over the white
// page is written, never its colour alone (a faint grey became a black bar).
void TestRtfWriter::writesTranslucentColoursAsTheyShowOverThePage()
{
    QFETCH(QColor, colour);
    QFETCH(bool, background);
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, word);
    const QByteArray written = rtf::write(*documentWith(charFormat([&](auto &f) {
        if (background)
            f.setBackground(colour);
        else
            f.setForeground(colour);
    }), QTextFormat()));
    QVERIFY2(written.contains(table), written.constData());
    // An empty word means only the colour table is checked.
    if (!word.isEmpty())
        QVERIFY2(written.contains(word), written.constData());
}

void TestRtfWriter::writesNoColourForWhatPaintsNothing_data()
{
    QTest::addColumn<QTextFormat>("format");
    QTest::addColumn<QTextFormat>("cell");
    QTest::newRow("transparent background") << QTextFormat(charFormat([](auto &f) {
        f.setBackground(QColor(Qt::transparent));
    })) << QTextFormat();
    QTest::newRow("colour of no opacity") << QTextFormat(charFormat([](auto &f) {
        f.setBackground(QColor(255, 0, 0, 0));
        f.setForeground(QColor(0, 0, 255, 0));
    })) << QTextFormat();
    QTest::newRow("no brush") << QTextFormat(charFormat([](auto &f) {
        f.setBackground(QBrush(Qt::NoBrush));
        f.setForeground(QBrush(Qt::NoBrush));
    })) << QTextFormat();
    QTextTableCellFormat clear;
    clear.setBackground(QColor(Qt::transparent));
    // The table has no column widths, so only the cell background is under test.
    QTest::newRow("transparent cell") << QTextFormat(tableFormat(1, {})) << QTextFormat(clear);
}

void TestRtfWriter::writesNoColourForWhatPaintsNothing()
{
    QFETCH(QTextFormat, format);
    QFETCH(QTextFormat, cell);
    const QByteArray written = rtf::write(*documentWith(format, cell));
    // An empty colour table shows no entry was made for anything that paints nothing.
    QVERIFY2(written.contains(R"({\colortbl ;})"), written.constData());
    // Matches any of these colour words whose index starts with a digit from 1 to 9. Index 0 means
    // the default colour, so \cf0 and \highlight0 may still appear.
    static const QRegularExpression colourWord(QStringLiteral(R"(\\(highlight|cb|cf|clcbpat)[1-9])"));
    QVERIFY2(!QString::fromLatin1(written).contains(colourWord), written.constData());
}

void TestRtfWriter::writesTableCellsAsTheyAreDrawn()
{
    // Lines on the cells of a table that has none of its own (as pasted HTML gives
    // them), a background, and columns given as shares of the width.
    const QList<QTextLength> shares = {QTextLength(QTextLength::PercentageLength, 25),
                                       QTextLength(QTextLength::PercentageLength, 75)};
    QTextTableCellFormat cell = cellLines(1);
    // The yellow background must reach each cell as \clcbpat1, the first entry of the colour
    // table.
    cell.setBackground(QColor(255, 255, 0));
    const QByteArray written = rtf::write(*documentWith(tableFormat(0, shares), cell));
    const QByteArray lines = R"(\clbrdrt\brdrs\brdrw15\clbrdrl\brdrs\brdrw15\clbrdrb\brdrs\brdrw15\clbrdrr\brdrs\brdrw15)";
    QVERIFY2(written.contains(R"({\colortbl ;\red255\green255\blue0;})"), written.constData());
    // Shares are written in fiftieths of a percent with \clftsWidth2: 25 becomes \clwWidth1250 and
    // 75 \clwWidth3750. The edges are 25 and 100 percent of 8640 twips, which gives \cellx2160 and
    // \cellx8640.
    QVERIFY2(written.contains(R"(\trowd\trgaph108\trleft0)" + lines + R"(\clcbpat1\clftsWidth2\clwWidth1250\cellx2160)" +
                              lines + R"(\clcbpat1\clftsWidth2\clwWidth3750\cellx8640)"),
             written.constData());
}

// QTEST_MAIN supplies main() for this one test class; the moc include after it is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
