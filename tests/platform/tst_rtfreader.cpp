/*
 * Exercises the RTF reader through Qt Test: each slot feeds bytes, built inline or read from files
 * under data/rtf, to rtf::loadInto or rtf::looksLikeRtf and checks the QTextDocument that results.
 * Helpers in the anonymous namespace wrap short RTF bodies in a header with font, colour and list
 * tables, then flatten the loaded document into block texts, a table layout string, picture
 * formats or the character format of a found needle, so each expectation stays plain data. Most
 * slots come in pairs: the _data slot declares columns and rows, and its twin fetches one row per
 * run and compares. rtf::write is called once, to check that lists read from RTF survive being
 * written and read again.
 */
#include "platform/rtf/rtflists.h"
#include "platform/rtf/rtfpictures.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <memory>

namespace {

// A document with the header WordPad writes: fonts, and a colour table whose
// first (empty) entry is the automatic colour.
QByteArray doc(const QByteArray &body)
{
    return QByteArray(R"({\rtf1\ansi\ansicpg1252\deff0\nouicompat{\fonttbl{\f0\fswiss\fcharset0 Arial;})"
                      R"({\f1\fnil\fcharset2 Symbol;}{\f2\fnil\fcharset204 Arial Cyr;}})"
                      R"({\colortbl ;\red255\green0\blue0;\red0\green0\blue255;\red255\green255\blue0;})"
                      "\r\n\\viewkind4\\uc1 ") +
           body + "}";
}

// The same with Word's list definitions:
// \ls1 bullets (disc, circle, square), \ls2 numbers (1. a) i.), \ls3 (A) and I.,
// \ls4 a level without numbers, \ls5 bullets written as Unicode squares and circles.
QByteArray listDoc(const QByteArray &body)
{
    // The list and override tables come before the body, so every \lsN in the body refers to a
    // list that is already defined. The override table maps list ids 100 to 500 onto \ls1 to \ls5,
    // and \ilvlN picks the level within that list.
    return doc(R"({\*\listtable)"
               R"({\list\listtemplateid1\listhybrid)"
               R"({\listlevel\levelnfc23\levelstartat1{\leveltext\'01\u-3913 ?;}{\levelnumbers;}\f1\fi-360\li720})"
               R"({\listlevel\levelnfc23\levelstartat1{\leveltext\'01o;}{\levelnumbers;}\fi-360\li1440})"
               R"({\listlevel\levelnfc23\levelstartat1{\leveltext\'01\u-3929 ?;}{\levelnumbers;}\fi-360\li2160})"
               R"({\listname ;}\listid100})"
               R"({\list\listtemplateid2)"
               R"({\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720})"
               R"({\listlevel\levelnfc4\levelstartat1{\leveltext\'02\'01);}{\levelnumbers\'01;}\fi-360\li1440})"
               R"({\listlevel\levelnfc2\levelstartat1{\leveltext\'02\'02.;}{\levelnumbers\'01;}\fi-180\li2160})"
               R"(\listid200})"
               R"({\list\listtemplateid3)"
               R"({\listlevel\levelnfc3{\leveltext\'03(\'00);}{\levelnumbers\'02;}})"
               R"({\listlevel\levelnfc1{\leveltext\'02\'01.;}{\levelnumbers\'01;}}\listid300})"
               R"({\list\listtemplateid4{\listlevel\levelnfc255{\leveltext\'00;}{\levelnumbers;}}\listid400})"
               R"({\list\listtemplateid5)"
               R"({\listlevel\levelnfc23{\leveltext \'01\u9642 ?;}{\levelnumbers;}})"
               R"({\listlevel\levelnfc23{\leveltext \'01\u9702 ?;}{\levelnumbers;}}\listid500}})"
               R"({\*\listoverridetable{\listoverride\listid100\listoverridecount0\ls1})"
               R"({\listoverride\listid200\listoverridecount0\ls2}{\listoverride\listid300\listoverridecount0\ls3})"
               R"({\listoverride\listid400\listoverridecount0\ls4}{\listoverride\listid500\listoverridecount0\ls5}})" +
               body);
}

// Bytes of a string literal, NUL bytes included.
template<std::size_t N>
QByteArray bytes(const char (&literal)[N])
{
    // N counts the terminating NUL that the compiler appends, so N - 1 keeps every byte written in
    // the literal, including embedded NULs. QByteArray(const char *) would instead stop at the
    // first NUL.
    return QByteArray(literal, qsizetype(N - 1));
}

std::unique_ptr<QTextDocument> load(const QByteArray &data)
{
    // QTextDocument is a QObject and cannot be copied, so it is returned through unique_ptr;
    // callers can dereference the result straight away.
    auto document = std::make_unique<QTextDocument>();
    rtf::loadInto(*document, data);
    return document;
}

QStringList blockTexts(const QTextDocument &document)
{
    QStringList texts;
    // QTextDocument::begin() walks every block in document order, including those inside table
    // cells, so a table's cells appear here as separate entries.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        texts << block.text();
    return texts;
}

// The text as stored: unlike toPlainText(), keeps no-break spaces and line separators.
QString textOf(const QTextDocument &document)
{
    // A document always holds at least one block, so an empty load gives an empty string rather
    // than an empty list.
    return blockTexts(document).join(u'\n');
}

// The document's paragraphs one a line, a table as [cells|of a row/next row], the
// paragraphs of a cell joined by a pilcrow.
QString layoutOf(const QTextDocument &document)
{
    QStringList items;
    // The root frame's iterator yields either a block or a child frame, one item at a time. Qt
    // keeps a paragraph before and after every frame, so a table at the very start shows up as
    // "\n[...]\n".
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        const auto *table = qobject_cast<QTextTable *>(it.currentFrame());
        // Any child frame that is not a table is reported as its current block's text, which is
        // empty for a frame.
        if (!table) {
            items << it.currentBlock().text();
            continue;
        }
        QStringList rows;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                QStringList paragraphs;
                const QTextTableCell cell = table->cellAt(r, c);
                // A cell is itself a frame, so its own iterator lists the cell's paragraphs in
                // order.
                for (QTextFrame::iterator p = cell.begin(); !p.atEnd(); ++p)
                    paragraphs << p.currentBlock().text();
                // The pilcrow separates paragraphs of one cell, '|' separates cells and '/'
                // separates rows, so "[a¶b|c]" is one row whose first cell has two paragraphs.
                cells << paragraphs.join(u'\u00b6');
            }
            rows << cells.join(u'|');
        }
        items << u'[' + rows.join(u'/') + u']';
    }
    return items.join(u'\n');
}

// The pictures of the document, in order.
QList<QTextImageFormat> picturesOf(const QTextDocument &document)
{
    QList<QTextImageFormat> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                // Consecutive image characters with an identical format merge into one fragment,
                // so one entry is added per U+FFFC character, not per fragment.
                for (qsizetype i = 0; i < it.fragment().text().size(); ++i)
                    pictures << format.toImageFormat();
            }
        }
    }
    return pictures;
}

QByteArray fixture(const QString &name)
{
    // QFINDTESTDATA looks for the path relative to the test's source and build directories. qFatal
    // ends the run at once, since every check on an unreadable file would compare against empty
    // data.
    const QString path = QFINDTESTDATA(QStringLiteral("data/rtf/") + name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test fixture %s", qPrintable(name));
    return file.readAll();
}

// The format of needle's first occurrence, failing when needle is missing or its
// characters do not all share one format.
QTextCharFormat formatOf(const QTextDocument &document, const QString &needle)
{
    // find() returns a null cursor when the needle does not occur; qFail then marks the test
    // failed, and the empty format returned lets the caller finish without crashing.
    const QTextCursor found = document.find(needle);
    if (found.isNull()) {
        QTest::qFail(qPrintable(QStringLiteral("\"%1\" not found in \"%2\"").arg(needle, document.toPlainText())),
                     __FILE__, __LINE__);
        return {};
    }
    // QTextCursor takes a non-const document; this cursor only reads formats and never edits.
    QTextCursor at(const_cast<QTextDocument *>(&document));
    // charFormat() at position p is the format of the character just before p, so selectionStart +
    // 1 reads the first character of the match. The loop then reads each later character up to
    // selectionEnd. For "ab" found at 5 to 7, it reads positions 6 and 7, that is the characters
    // at 5 and 6.
    at.setPosition(found.selectionStart() + 1);
    const QTextCharFormat first = at.charFormat();
    for (int pos = found.selectionStart() + 2; pos <= found.selectionEnd(); ++pos) {
        at.setPosition(pos);
        if (at.charFormat() != first) {
            QTest::qFail(qPrintable(QStringLiteral("\"%1\" is not formatted alike throughout").arg(needle)), __FILE__,
                         __LINE__);
            return {};
        }
    }
    return first;
}

// Compares the listed properties: each must equal the expected one, or be absent
// when the expected format does not have it.
bool sameProperties(const QTextFormat &actual, const QTextFormat &expected, const QList<int> &ids)
{
    for (const int id : ids) {
        const bool expectedHas = expected.hasProperty(id);
        // Presence is compared as well as value: an expected format without FontWeight fails
        // against bold text, so a missing property means "must not be set" rather than "do not
        // care".
        if (expectedHas != actual.hasProperty(id) || (expectedHas && actual.property(id) != expected.property(id))) {
            qWarning("property 0x%x: expected %s, got %s", id,
                     expectedHas ? qPrintable(expected.property(id).toString()) : "none",
                     actual.hasProperty(id) ? qPrintable(actual.property(id).toString()) : "none");
            return false;
        }
    }
    return true;
}

// Only these character properties are compared by sameProperties; font family and style hint are
// checked by explicit QCOMPAREs where needed.
const QList<int> charPropertyIds = {
    QTextFormat::FontWeight,        QTextFormat::FontItalic,           QTextFormat::TextUnderlineStyle,
    QTextFormat::FontStrikeOut,     QTextFormat::FontPointSize,        QTextFormat::ForegroundBrush,
    QTextFormat::BackgroundBrush,   QTextFormat::TextVerticalAlignment, QTextFormat::FontCapitalization,
    QTextFormat::IsAnchor,          QTextFormat::AnchorHref,
};

// The paragraph properties compared for block formats; list membership is checked separately
// through textList().
const QList<int> blockPropertyIds = {
    QTextFormat::BlockAlignment, QTextFormat::BlockLeftMargin,   QTextFormat::BlockRightMargin,
    QTextFormat::TextIndent,     QTextFormat::BlockTopMargin,    QTextFormat::BlockBottomMargin,
    QTextFormat::LineHeight,     QTextFormat::LineHeightType,
};

QTextCharFormat bold()
{
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    return f;
}

QTextCharFormat underlined(QTextCharFormat::UnderlineStyle style)
{
    QTextCharFormat f;
    f.setUnderlineStyle(style);
    return f;
}

QTextCharFormat sized(qreal points)
{
    QTextCharFormat f;
    f.setFontPointSize(points);
    return f;
}

// A default-constructed QColor is invalid and leaves that side unset, so coloured(QColor(),
// Qt::yellow) sets only the background.
QTextCharFormat coloured(const QColor &foreground, const QColor &background = QColor())
{
    QTextCharFormat f;
    if (foreground.isValid())
        f.setForeground(foreground);
    if (background.isValid())
        f.setBackground(background);
    return f;
}

QTextBlockFormat blockWith(Qt::Alignment alignment)
{
    QTextBlockFormat f;
    f.setAlignment(alignment);
    return f;
}

QTextBlockFormat lineHeight(qreal height, QTextBlockFormat::LineHeightTypes type)
{
    QTextBlockFormat f;
    f.setLineHeight(height, type);
    return f;
}

int listStyle(const QTextBlock &block)
{
    // Qt's list styles are all negative, so 0 never clashes with a real style and marks a block
    // outside any list.
    return block.textList() ? int(block.textList()->format().style()) : 0;
}

// The number of a numbered list item as shown ("1.", "(a)"); empty for bullets,
// for which QTextList::itemText() gives only the default suffix.
QString numberOf(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    // Qt numbers its list styles downwards: bullets are -1 to -3, ListDecimal is -4 and the
    // numbered styles after it are lower still. Anything greater than ListDecimal, bullets or no
    // style, therefore gives an empty string.
    if (!list || list->format().style() > QTextListFormat::ListDecimal)
        return QString();
    return list->itemText(block);
}

} // namespace

// Each private slot is run by QTEST_MAIN as one test function, and a slot named X_data supplies
// the rows that slot X fetches with QFETCH.
class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void recognisesRtf_data();
    void recognisesRtf();
    void loadsOtherDataAsPlainText_data();
    void loadsOtherDataAsPlainText();
    void replacesContentWithoutUndoStep_data();
    void replacesContentWithoutUndoStep();

    void readsCharacters_data();
    void readsCharacters();
    void decodesCodePages_data();
    void decodesCodePages();
    void formatsCharacters_data();
    void formatsCharacters();
    void readsFontTable_data();
    void readsFontTable();
    void formatsParagraphs_data();
    void formatsParagraphs();
    void breaksParagraphs_data();
    void breaksParagraphs();
    void buildsTables_data();
    void buildsTables();
    void tableColumnWidths();
    void tableBordersAsTheRowsGiveThem_data();
    void tableBordersAsTheRowsGiveThem();
    void tableCellWidthsAndBackgrounds_data();
    void tableCellWidthsAndBackgrounds();
    void readsPictures_data();
    void readsPictures();
    void readsPictureFixture();
    void skipsContentThatIsNotText_data();
    void skipsContentThatIsNotText();
    void buildsLists_data();
    void buildsLists();
    void labelsMultiLevelNumbers_data();
    void labelsMultiLevelNumbers();
    void readsMultiLevelFixture();
    void readsLibreOfficeTablesAndLabels();
    void readsLibreOfficeRaisedTextAndBorderedTable();
    void appliesStyles_data();
    void appliesStyles();
    void keepsOnlyCleanListTables_data();
    void keepsOnlyCleanListTables();
    void linksFieldResults_data();
    void linksFieldResults();

    void readsWordPadDocument();
    void readsWordDocument();
    void readsLibreOfficeDocument();
    void truncatedDocumentsKeepCompleteParagraphs_data();
    void truncatedDocumentsKeepCompleteParagraphs();
    void survivesDamagedInput_data();
    void survivesDamagedInput();
};

void TestRtfReader::recognisesRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("rtf");

    QTest::newRow("rtf") << QByteArray(R"({\rtf1\ansi x})") << true;
    // The five signature bytes are enough; nothing after them is looked at.
    QTest::newRow("only the signature") << QByteArray(R"({\rtf)") << true;
    // Leading whitespace and a UTF-8 byte order mark are skipped before the signature is matched.
    QTest::newRow("after whitespace") << QByteArray(" \t\r\n{\\rtf1 x}") << true;
    QTest::newRow("after a UTF-8 BOM") << QByteArray("\xEF\xBB\xBF{\\rtf1 x}") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("whitespace only") << QByteArray(" \r\n") << false;
    QTest::newRow("plain text") << QByteArray("rtf1 notes") << false;
    // A space inside the signature, another word, upper case, leading text or a cut signature all
    // fail, so the match is exact and case sensitive.
    QTest::newRow("space inside the signature") << QByteArray(R"({ \rtf1 x})") << false;
    QTest::newRow("other control word") << QByteArray(R"({\rtx1 x})") << false;
    QTest::newRow("upper case") << QByteArray(R"({\RTF1 x})") << false;
    QTest::newRow("text before") << QByteArray(R"(a{\rtf1 x})") << false;
    QTest::newRow("truncated signature") << QByteArray(R"({\rt)") << false;
}

void TestRtfReader::recognisesRtf()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, rtf);
    QCOMPARE(rtf::looksLikeRtf(data), rtf);
}

void TestRtfReader::loadsOtherDataAsPlainText_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-8") << QByteArray("a\xC3\xA7\xC3\xA3o \xE2\x82\xAC") << QStringLiteral(u"ação €");
    // Input that is not valid UTF-8 as a whole is read as code page 1252, which is why 0x80, 0x93
    // and 0x94 come out as the euro sign and curly quotes.
    QTest::newRow("Windows-1252 when not UTF-8") << QByteArray("a\xE7\xE3o \x80\x93x\x94")
                                                 << QStringLiteral(u"ação €“x”");
    QTest::newRow("UTF-8 BOM dropped") << QByteArray("\xEF\xBB\xBFnota") << QStringLiteral("nota");
    // CRLF and LF both become one paragraph break, giving three paragraphs.
    QTest::newRow("lines") << QByteArray("um\ndois\r\ntr\xC3\xAAs") << QStringLiteral(u"um\ndois\ntrês");
    // This text fails the signature test, so it is loaded literally, braces and backslashes
    // included.
    QTest::newRow("RTF-like but not RTF") << QByteArray(R"({\rtx1 {\b x}})") << QStringLiteral(R"({\rtx1 {\b x}})");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestRtfReader::loadsOtherDataAsPlainText()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    const auto document = load(data);
    QCOMPARE(textOf(*document), text);
}

void TestRtfReader::replacesContentWithoutUndoStep_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("undoEnabled");
    QTest::addColumn<QString>("text");

    // The same RTF is loaded with undo on and off; both must replace the content and leave the
    // undo setting as it was.
    QTest::newRow("RTF, undo on") << doc(R"(\b novo\par)") << true << QStringLiteral("novo");
    QTest::newRow("RTF, undo off") << doc(R"(\b novo\par)") << false << QStringLiteral("novo");
    QTest::newRow("plain, undo on") << QByteArray("novo") << true << QStringLiteral("novo");
    // An RTF document with an empty body replaces the old content with nothing.
    QTest::newRow("empty RTF") << doc("") << true << QString();
}

void TestRtfReader::replacesContentWithoutUndoStep()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, undoEnabled);
    QFETCH(QString, text);

    // The document first gets text and a decimal list, so the load must clear both the old
    // paragraphs and the old list.
    QTextDocument document;
    document.setUndoRedoEnabled(undoEnabled);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("antigo"));
    cursor.insertBlock();
    QTextList *oldList = cursor.createList(QTextListFormat::ListDecimal);
    cursor.insertText(QStringLiteral("item"));
    QVERIFY(oldList);

    rtf::loadInto(document, data);

    QCOMPARE(document.toPlainText(), text);
    QCOMPARE(document.isUndoRedoEnabled(), undoEnabled);
    // Loading must not leave an undo step behind, even when undo was enabled.
    QVERIFY(!document.isUndoAvailable());
    // The first block held text of the old content; after the load it must belong to no list.
    QVERIFY(!document.begin().textList());
}

void TestRtfReader::readsCharacters_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");

    // Each row expects exactly one paragraph, as readsCharacters checks below.
    QTest::newRow("hex escapes") << doc(R"(a\'e7\'e3o)") << QStringLiteral(u"ação");
    QTest::newRow("upper-case hex") << doc(R"(\'C9\'C0)") << QStringLiteral(u"ÉÀ");
    // Raw 8-bit bytes are decoded with the document's code page, exactly like \'hh escapes.
    QTest::newRow("8-bit bytes as they are") << doc("a\xE7\xE3o") << QStringLiteral(u"ação");
    QTest::newRow("\\u with ? fallback") << doc(R"(\u8364?\u8220?x\u8221?)") << QStringLiteral(u"€“x”");
    QTest::newRow("\\u fallback as \\'hh counts one") << doc(R"(\u8364\'80x)") << QStringLiteral(u"€x");
    QTest::newRow("\\uc0 skips nothing") << doc(R"(\uc0\u8364 x)") << QStringLiteral(u"€x");
    QTest::newRow("\\uc2 skips two") << doc(R"(\uc2\u8364 abc)") << QStringLiteral(u"€c");
    QTest::newRow("\\uc2 with two escapes") << doc(R"(\uc2\u12354\'82\'a0z)") << QStringLiteral(u"あz");
    QTest::newRow("\\uc is kept per group") << doc(R"({\uc2 a}\u8364 xy)") << QStringLiteral(u"a€y");
    QTest::newRow("skip ends at a group end") << doc(R"({\uc3\u8364 a}bc)") << QStringLiteral(u"€bc");
    // A control word such as \tab counts as one skipped character too, so no tab reaches the text.
    QTest::newRow("skip counts a control word") << doc(R"(\u8364\tab x)") << QStringLiteral(u"€x");
    QTest::newRow("negative \\u") << doc(R"(\u-21504?)") << QStringLiteral(u"가");
    // -10179 and -8704 give 55357 and 56832, a high and a low surrogate, which combine into one
    // character outside the Basic Multilingual Plane.
    QTest::newRow("surrogate pair") << doc(R"(\u-10179?\u-8704?!)") << QStringLiteral(u"😀!");
    // A surrogate without its partner becomes U+FFFD; the low-surrogate row below shows the same
    // for the other half.
    QTest::newRow("lone high surrogate") << doc(R"(\u-10179?a)") << QStringLiteral(u"\uFFFDa");
    QTest::newRow("lone low surrogate") << doc(R"(a\u-8704?)") << QStringLiteral(u"a\uFFFD");
    QTest::newRow("out of range \\u") << doc(R"(\u99999999?x)") << QStringLiteral(u"\uFFFDx");
    // Characters that QTextDocument uses for its own structure are replaced with U+FFFD, so they
    // cannot be mistaken for paragraph or object markers.
    QTest::newRow("document structure characters") << doc(R"(a\u64976?\u65532?b)")
                                                   << QStringLiteral(u"a\uFFFD\uFFFDb");
    QTest::newRow("control characters dropped") << doc(R"(a\'01\u0?\u7?b)") << QStringLiteral("ab");
    QTest::newRow("quotes and dashes") << doc(R"(\lquote\rquote\ldblquote\rdblquote\endash\emdash\bullet)")
                                       << QStringLiteral(u"‘’“”–—•");
    // \~ becomes a no-break space, \- a soft hyphen and \_ a non-breaking hyphen.
    QTest::newRow("no-break and optional characters") << doc(R"(a\~b\-c\_d)") << QStringLiteral(u"a\u00A0b\u00ADc\u2011d");
    QTest::newRow("escaped braces and backslash") << doc(R"(\{a\}\\)") << QStringLiteral(R"({a}\)");
    QTest::newRow("tab") << doc(R"(a\tab b)") << QStringLiteral("a\tb");
    QTest::newRow("literal tab") << doc("a\tb") << QStringLiteral("a\tb");
    // \line becomes U+2028 inside the paragraph, which is why textOf rather than toPlainText is
    // used.
    QTest::newRow("line break") << doc(R"(a\line b)") << QStringLiteral(u"a\u2028b");
    // The single space after \b0 only delimits the control word; the second space is text.
    QTest::newRow("delimiting space is not text") << doc(R"(\b x\b0  y)") << QStringLiteral("x y");
    // Bare line ends in the file carry no text; only control words break paragraphs.
    QTest::newRow("line ends in the file are not text") << doc("a\r\nb\nc\rd") << QStringLiteral("abcd");
    // \v hides text until \v0 or the end of its group.
    QTest::newRow("hidden text") << doc(R"(a{\v hidden}b\v c\v0 d)") << QStringLiteral("abd");
    // Unknown control words are dropped together with their numeric parameter and delimiting
    // space.
    QTest::newRow("unknown control words") << doc(R"(a\foo b\bar12 c)") << QStringLiteral("abc");
    QTest::newRow("ignored symbols") << doc(R"(a\:b\|c)") << QStringLiteral("abc");
}

void TestRtfReader::readsCharacters()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    const auto document = load(data);
    QCOMPARE(textOf(*document), text);
    // One block for every row: none of these inputs may start a new paragraph.
    QCOMPARE(document->blockCount(), 1);
}

void TestRtfReader::decodesCodePages_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");

    // A minimal header in which only \ansicpg varies; the font has no charset, so the code page
    // alone decides the decoding.
    const auto withCodePage = [](const QByteArray &cp, const QByteArray &body) {
        return R"({\rtf1\ansi\ansicpg)" + cp + R"(\deff0{\fonttbl{\f0\fnil Arial;}})" + body + "}";
    };
    QTest::newRow("1252") << withCodePage("1252", R"(a\'e7\'e3o \'80\'93\'94)") << QStringLiteral(u"ação €“”");
    QTest::newRow("1250") << withCodePage("1250", R"(P\'f8\'edli\'9a)") << QStringLiteral(u"Příliš");
    QTest::newRow("1251") << withCodePage("1251", R"(\'cf\'f0\'e8\'e2\'e5\'f2)") << QStringLiteral(u"Привет");
    QTest::newRow("1253") << withCodePage("1253", R"(\'c3\'e5\'e9\'dc)") << QStringLiteral(u"Γειά");
    QTest::newRow("1254") << withCodePage("1254", R"(\'fe\'f0\'fd)") << QStringLiteral(u"şğı");
    QTest::newRow("1257") << withCodePage("1257", R"(\'e0\'e8\'e6)") << QStringLiteral(u"ąčę");
    QTest::newRow("437") << withCodePage("437", R"(\'82 \'81 \'a4)") << QStringLiteral(u"é ü ñ");
    QTest::newRow("850") << withCodePage("850", R"(a\'87\'c6o)") << QStringLiteral(u"ação");
    // Page 932 uses lead and trail byte pairs, and each pair yields one character.
    QTest::newRow("932 pairs") << withCodePage("932", R"(\'82\'a0\'82\'a2)") << QStringLiteral(u"あい");
    // The trail byte may come as a literal character rather than a \'hh escape.
    QTest::newRow("932 pair with a plain trail byte") << withCodePage("932", R"(\'83A)") << QStringLiteral(u"ア");
    // A lead byte whose trail never comes, here because \par follows, becomes U+FFFD.
    QTest::newRow("932 lead byte cut off") << withCodePage("932", R"(\'82\par)") << QStringLiteral(u"\uFFFD");
    // An unknown page number falls back to code page 1252.
    QTest::newRow("unknown page falls back to 1252") << withCodePage("9999", R"(\'80\'e7)") << QStringLiteral(u"€ç");
    // \pc and \mac replace \ansi as the document's character set, each with its own byte mapping.
    QTest::newRow("\\pc") << QByteArray(R"({\rtf1\pc \'82})") << QStringLiteral(u"é");
    QTest::newRow("\\mac") << QByteArray(R"({\rtf1\mac \'8e})") << QStringLiteral(u"é");

    // Each font's \fcharset, or \cpg in font 8, overrides the document page for text in that font;
    // charset 1 follows the document page.
    const QByteArray fonts = R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset0 Arial;})"
                             R"({\f1\fnil\fcharset204 Arial Cyr;}{\f2\fnil\fcharset238 Arial CE;})"
                             R"({\f3\fnil\fcharset161 Arial Greek;}{\f4\fnil\fcharset162 Arial Tur;})"
                             R"({\f5\fnil\fcharset186 Arial Baltic;}{\f6\fnil\fcharset2 Symbol;})"
                             R"({\f7\fnil\fcharset1 Default;}{\f8\fnil\cpg1251 ByCodePage;}{\f9\fnil\fcharset128 MS Gothic;}})";
    QTest::newRow("charset 0") << fonts + R"(\f0\'cf})" << QStringLiteral(u"Ï");
    QTest::newRow("charset 204") << fonts + R"(\f1\'cf})" << QStringLiteral(u"П");
    QTest::newRow("charset 238") << fonts + R"(\f2\'f8})" << QStringLiteral(u"ř");
    QTest::newRow("charset 161") << fonts + R"(\f3\'e1})" << QStringLiteral(u"α");
    QTest::newRow("charset 162") << fonts + R"(\f4\'fe})" << QStringLiteral(u"ş");
    QTest::newRow("charset 186") << fonts + R"(\f5\'e0})" << QStringLiteral(u"ą");
    QTest::newRow("symbol bullet") << fonts + R"(\f6\'b7})" << QStringLiteral(u"•");
    QTest::newRow("charset 1 follows the document") << fonts + R"(\f7\'80})" << QStringLiteral(u"€");
    QTest::newRow("\\cpg") << fonts + R"(\f8\'cf})" << QStringLiteral(u"П");
    QTest::newRow("charset 128") << fonts + R"(\f9\'82\'a0})" << QStringLiteral(u"あ");
    // The group end restores the font, and with it the decoding, so the same byte decodes three
    // ways.
    QTest::newRow("font per run") << fonts + R"({\f1\'cf}\'cf{\f3\'e1})" << QStringLiteral(u"ПÏα");
    // A font number absent from the table decodes with the document page.
    QTest::newRow("undefined font uses the document page") << fonts + R"(\f42\'cf})" << QStringLiteral(u"Ï");
    // \deff1 makes font 1 the default, so its charset 204 applies before any \f; inside the group,
    // \f0 switches back to the document page.
    QTest::newRow("default font's charset")
        << QByteArray(R"({\rtf1\ansi\deff1{\fonttbl{\f0 A;}{\f1\fcharset204 B;}}\'cf{\f0\'cf}})")
        << QStringLiteral(u"ПÏ");
    // \plain resets the font to the \deff font, so the second byte is decoded with charset 204
    // again.
    QTest::newRow("\\plain returns to the default font")
        << QByteArray(R"({\rtf1\ansi\deff1{\fonttbl{\f0 A;}{\f1\fcharset204 B;}}\f0\'cf\plain\'cf})")
        << QStringLiteral(u"ÏП");
}

void TestRtfReader::decodesCodePages()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    QCOMPARE(textOf(*load(data)), text);
}

void TestRtfReader::formatsCharacters_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QTextFormat>("format");

    // Two spaces follow \b0: the first delimits the word and the second is text, which lands in "
    // depois".
    const QByteArray boldRun = doc(R"(antes \b negrito\b0  depois)");
    QTest::newRow("bold run") << boldRun << "negrito" << QTextFormat(bold());
    QTest::newRow("before bold") << boldRun << "antes " << QTextFormat(QTextCharFormat());
    QTest::newRow("after \\b0") << boldRun << " depois" << QTextFormat(QTextCharFormat());
    QTest::newRow("bold in a group") << doc(R"({\b dentro}fora)") << "dentro" << QTextFormat(bold());
    QTest::newRow("group end restores") << doc(R"({\b dentro}fora)") << "fora" << QTextFormat(QTextCharFormat());
    // \b1 turns bold on like \b, and \b0 turns it off.
    QTest::newRow("\\b1") << doc(R"(\b1 sim\b0 n)") << "sim" << QTextFormat(bold());

    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTest::newRow("italic") << doc(R"(\i it\i0 no)") << "it" << QTextFormat(italic);
    QTest::newRow("\\i0") << doc(R"(\i it\i0 no)") << "no" << QTextFormat(QTextCharFormat());

    QTest::newRow("underline") << doc(R"(\ul sub\ulnone no)") << "sub"
                               << QTextFormat(underlined(QTextCharFormat::SingleUnderline));
    QTest::newRow("\\ulnone") << doc(R"(\ul sub\ulnone no)") << "no" << QTextFormat(QTextCharFormat());
    QTest::newRow("\\ul0") << doc(R"(\ul sub\ul0 no)") << "no" << QTextFormat(QTextCharFormat());
    // Underline styles that QTextCharFormat lacks, word and double, map to a single underline.
    QTest::newRow("word underline") << doc(R"(\ulw sub)") << "sub"
                                    << QTextFormat(underlined(QTextCharFormat::SingleUnderline));
    QTest::newRow("double underline") << doc(R"(\uldb sub)") << "sub"
                                      << QTextFormat(underlined(QTextCharFormat::SingleUnderline));
    QTest::newRow("dotted underline") << doc(R"(\uld sub)") << "sub"
                                      << QTextFormat(underlined(QTextCharFormat::DotLine));
    QTest::newRow("dashed underline") << doc(R"(\uldash sub)") << "sub"
                                      << QTextFormat(underlined(QTextCharFormat::DashUnderline));
    QTest::newRow("wavy underline") << doc(R"(\ulwave sub)") << "sub"
                                    << QTextFormat(underlined(QTextCharFormat::WaveUnderline));
    QTest::newRow("underline colour is no underline") << doc(R"(\ulc1 x)") << "x" << QTextFormat(QTextCharFormat());

    QTextCharFormat strike;
    strike.setFontStrikeOut(true);
    QTest::newRow("strike") << doc(R"(\strike s\strike0 n)") << "s" << QTextFormat(strike);
    QTest::newRow("\\strike0") << doc(R"(\strike s\strike0 n)") << "n" << QTextFormat(QTextCharFormat());
    // \striked1 is double strikethrough; QTextCharFormat has a single strike-out flag, so it reads
    // as struck.
    QTest::newRow("double strike") << doc(R"(\striked1 s)") << "s" << QTextFormat(strike);

    // \fs counts half points: 28 gives 14 points and 21 gives 10.5.
    QTest::newRow("size in half points") << doc(R"(\fs28 grande)") << "grande" << QTextFormat(sized(14));
    QTest::newRow("odd half points") << doc(R"(\fs21 x)") << "x" << QTextFormat(sized(10.5));
    // The inner group's \fs40 ends with the group, so "b" keeps \fs20, which is 10 points.
    QTest::newRow("size in a group") << doc(R"(\fs20 {\fs40 a}b)") << "b" << QTextFormat(sized(10));
    QTest::newRow("no size is 12 point") << doc(R"(\fs30 a\plain b)") << "b" << QTextFormat(sized(12));
    QTest::newRow("\fs alone is 12 point") << doc(R"(\fs30 a\fs b)") << "b" << QTextFormat(sized(12));

    QTest::newRow("colour") << doc(R"(\cf1 vermelho\cf0 auto)") << "vermelho" << QTextFormat(coloured(Qt::red));
    QTest::newRow("automatic colour") << doc(R"(\cf1 vermelho\cf0 auto)") << "auto" << QTextFormat(QTextCharFormat());
    // \cf9 is past the four entries of doc()'s table and leaves the colour unset.
    QTest::newRow("colour outside the table") << doc(R"(\cf9 x)") << "x" << QTextFormat(QTextCharFormat());
    QTest::newRow("highlight") << doc(R"(\highlight3 marca\highlight0 n)") << "marca"
                               << QTextFormat(coloured(QColor(), Qt::yellow));
    QTest::newRow("\\highlight0") << doc(R"(\highlight3 marca\highlight0 n)") << "n" << QTextFormat(QTextCharFormat());
    // \cb sets the background like \highlight.
    QTest::newRow("\\cb") << doc(R"(\cb2\cf1 x)") << "x" << QTextFormat(coloured(Qt::red, Qt::blue));
    // A highlight in the colour of its text hides it: read as none.
    const QByteArray black = R"({\rtf1{\colortbl ;\red0\green0\blue0;\red255\green0\blue0;\red255\green255\blue255;})";
    // In this table, entry 0 is automatic, 1 black, 2 red and 3 white.
    QTest::newRow("black highlight on automatic text") << black + R"(\highlight1 a})" << "a" << QTextFormat(QTextCharFormat());
    QTest::newRow("highlight in the text's colour") << black + R"(\cf2\highlight2 a})" << "a"
                                                    << QTextFormat(coloured(Qt::red));
    QTest::newRow("black highlight under white text") << black + R"(\cf3\highlight1 a})" << "a"
                                                      << QTextFormat(coloured(Qt::white, Qt::black));
    // Without the empty first entry, index 0 is the first real colour, so \cf0 yields green rather
    // than automatic.
    QTest::newRow("colour table without the automatic entry")
        << QByteArray(R"({\rtf1{\colortbl\red0\green128\blue0;\red0\green0\blue255;}\cf0 a\cf1 b})") << "a"
        << QTextFormat(coloured(QColor(0, 128, 0)));

    QTextCharFormat all = bold();
    all.setFontItalic(true);
    all.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    all.setFontStrikeOut(true);
    all.setFontPointSize(15);
    all.setForeground(QColor(Qt::blue));
    all.setBackground(QColor(Qt::yellow));
    // \plain drops every character property set before it; the "nada" row then expects only the 12
    // point default.
    const QByteArray plain = doc(R"(\b\i\ul\strike\fs30\cf2\highlight3 tudo\plain nada)");
    QTest::newRow("everything") << plain << "tudo" << QTextFormat(all);
    QTest::newRow("\\plain") << plain << "nada" << QTextFormat(QTextCharFormat());
    // \pard resets paragraph properties only, so bold carries on across it.
    QTest::newRow("\\pard keeps character formatting") << doc(R"(\b a\pard b)") << "ab" << QTextFormat(bold());

    QTextCharFormat super;
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    QTextCharFormat sub;
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    QTest::newRow("superscript") << doc(R"(m\super 2\nosupersub x)") << "2" << QTextFormat(super);
    QTest::newRow("subscript") << doc(R"(H\sub 2\nosupersub O)") << "2" << QTextFormat(sub);
    QTest::newRow("\\nosupersub") << doc(R"(H\sub 2\nosupersub O)") << "O" << QTextFormat(QTextCharFormat());
    QTest::newRow("raised") << doc(R"(m\up6 2\up0 x)") << "2" << QTextFormat(super);
    QTest::newRow("\\up0") << doc(R"(m\up6 2\up0 x)") << "x" << QTextFormat(QTextCharFormat());
    QTest::newRow("\\up without a number") << doc(R"(m\up 2)") << "2" << QTextFormat(super);
    QTest::newRow("lowered") << doc(R"(H{\dn5 2}O)") << "2" << QTextFormat(sub);
    QTest::newRow("lowering ends with its group") << doc(R"(H{\dn5 2}O)") << "O" << QTextFormat(QTextCharFormat());
    QTest::newRow("\\nosupersub after \\up") << doc(R"(\up4 a\nosupersub b)") << "b" << QTextFormat(QTextCharFormat());

    QTextCharFormat caps;
    caps.setFontCapitalization(QFont::AllUppercase);
    QTextCharFormat smallCaps;
    smallCaps.setFontCapitalization(QFont::SmallCaps);
    QTest::newRow("caps") << doc(R"(\caps x)") << "x" << QTextFormat(caps);
    QTest::newRow("small caps") << doc(R"(\scaps x)") << "x" << QTextFormat(smallCaps);

    // A control word of 40 letters is dropped as a whole rather than shortened to a known word, so
    // "x" has no formatting.
    QTest::newRow("overlong word is not \\b") << doc("\\" + QByteArray(40, 'b') + " x") << "x"
                                             << QTextFormat(QTextCharFormat());
}

void TestRtfReader::formatsCharacters()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, needle);
    QFETCH(QTextFormat, format);
    // Text with no \fs is 12 point.
    if (!format.hasProperty(QTextFormat::FontPointSize))
        format.setProperty(QTextFormat::FontPointSize, 12.0);
    const auto document = load(data);
    const QTextCharFormat actual = formatOf(*document, needle);
    QVERIFY(sameProperties(actual, format, charPropertyIds));
}

void TestRtfReader::readsFontTable_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<int>("hint"); // QFont::StyleHint; -1 when none is given

    // Font 1 is the default through \deff1 and carries a {\*\panose} group; font 2's name is
    // followed by a {\*\falt} group; font 3 has no closing ';' and ends with its group; font 4 has
    // an empty name.
    const QByteArray table = R"({\rtf1\ansi\deff1{\fonttbl{\f0\froman\fcharset0 Times New Roman;})"
                             R"({\f1\fswiss\fcharset0{\*\panose 020b0604020202020204}Arial;})"
                             R"({\f2\fmodern\fcharset0 Courier New{\*\falt Courier};}{\f3\fscript Sem ponto})"
                             R"({\f4\fnil\fcharset0 ;}})";
    // Text without \f takes the \deff font, and \fswiss gives the SansSerif style hint.
    QTest::newRow("default font") << table + "padrao}" << "padrao" << QStringList{"Arial"} << int(QFont::SansSerif);
    QTest::newRow("roman") << table + R"(\f0 serifa})" << "serifa" << QStringList{"Times New Roman"}
                           << int(QFont::Serif);
    // \fmodern gives TypeWriter, and the {\*\falt} name does not become a second family.
    QTest::newRow("alternative name ignored") << table + R"(\f2 mono})" << "mono" << QStringList{"Courier New"}
                                              << int(QFont::TypeWriter);
    QTest::newRow("name without ;") << table + R"(\f3 x})" << "x" << QStringList{"Sem ponto"} << int(QFont::Cursive);
    // An empty name or an undefined font number gives no family and no style hint.
    QTest::newRow("empty name") << table + R"(\f4 x})" << "x" << QStringList() << -1;
    QTest::newRow("undefined font") << table + R"(\f99 x})" << "x" << QStringList() << -1;
    QTest::newRow("font in a group") << table + R"({\f0 a}b})" << "b" << QStringList{"Arial"} << int(QFont::SansSerif);

    // Font entries may also come without their own braces, separated only by ';'.
    const QByteArray flat = R"({\rtf1\ansi\deff0{\fonttbl\f0\fswiss Helvetica;\f1\froman Times;})";
    QTest::newRow("table without groups") << flat + R"(\f1 x})" << "x" << QStringList{"Times"} << int(QFont::Serif);
    // A font name written in \'hh escapes is decoded with the font's own charset, here 204.
    QTest::newRow("encoded name") << QByteArray(R"({\rtf1\ansi{\fonttbl{\f0\fcharset204 \'c0\'f0\'e8\'e0\'eb;}}\f0 x})")
                                  << "x" << QStringList{QStringLiteral(u"Ариал")} << -1;
}

void TestRtfReader::readsFontTable()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, needle);
    QFETCH(QStringList, families);
    QFETCH(int, hint);
    const auto document = load(data);
    const QTextCharFormat format = formatOf(*document, needle);
    QCOMPARE(format.fontFamilies().toStringList(), families);
    // -1 in the data means the format must not carry FontStyleHint at all, which happens with
    // \fnil, an undefined font or no family class.
    QCOMPARE(format.hasProperty(QTextFormat::FontStyleHint), hint >= 0);
    if (hint >= 0)
        QCOMPARE(int(format.fontStyleHint()), hint);
}

void TestRtfReader::formatsParagraphs_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("block");
    QTest::addColumn<QTextFormat>("format");

    QTest::newRow("left") << doc(R"(\ql a\par)") << 0 << QTextFormat(blockWith(Qt::AlignLeft));
    QTest::newRow("centre") << doc(R"(\qc a\par)") << 0 << QTextFormat(blockWith(Qt::AlignHCenter));
    QTest::newRow("right") << doc(R"(\qr a\par)") << 0 << QTextFormat(blockWith(Qt::AlignRight));
    QTest::newRow("justified") << doc(R"(\qj a\par)") << 0 << QTextFormat(blockWith(Qt::AlignJustify));
    QTest::newRow("nothing given") << doc(R"(a\par)") << 0 << QTextFormat(QTextBlockFormat());
    // Paragraph properties apply to the whole paragraph even when set after some of its text.
    QTest::newRow("set at the end of the paragraph") << doc(R"(a \qc b\par)") << 0
                                                     << QTextFormat(blockWith(Qt::AlignHCenter));
    // Paragraph properties carry into the next paragraph until \pard.
    QTest::newRow("kept without \\pard") << doc(R"(\qc a\par b\par)") << 1
                                         << QTextFormat(blockWith(Qt::AlignHCenter));
    QTest::newRow("reset by \\pard") << doc(R"(\qc a\par\pard b\par)") << 1 << QTextFormat(QTextBlockFormat());
    // A group's end restores the paragraph properties from before it, so "b" is unformatted.
    QTest::newRow("ends with its group") << doc(R"({\pard\qc a\par}b\par)") << 1 << QTextFormat(QTextBlockFormat());
    // The last paragraph takes its properties even without a closing \par.
    QTest::newRow("last paragraph without \\par") << doc(R"(a\par\qr b)") << 1 << QTextFormat(blockWith(Qt::AlignRight));

    QTextBlockFormat indents;
    indents.setLeftMargin(48);
    indents.setRightMargin(24);
    indents.setTextIndent(-24);
    // Twips divide by 15 to give pixels: 720 gives 48, 360 gives 24 and -360 gives -24.
    QTest::newRow("indents in twips") << doc(R"(\li720\ri360\fi-360 a\par)") << 0 << QTextFormat(indents);
    QTextBlockFormat spacing;
    spacing.setTopMargin(16);
    spacing.setBottomMargin(8);
    // \sb240 gives a top margin of 16 pixels and \sa120 a bottom margin of 8.
    QTest::newRow("space before and after") << doc(R"(\sb240\sa120 a\par)") << 0 << QTextFormat(spacing);
    // A positive \sl is a minimum and a negative one is exact; both give 360 / 15 = 24 pixels.
    QTest::newRow("at least") << doc(R"(\sl360 a\par)") << 0 << QTextFormat(lineHeight(24, QTextBlockFormat::MinimumHeight));
    QTest::newRow("exactly") << doc(R"(\sl-360 a\par)") << 0 << QTextFormat(lineHeight(24, QTextBlockFormat::FixedHeight));
    // With \slmult1, \sl counts 240ths of a line: 276 / 240 = 1.15, stored as 115 percent.
    QTest::newRow("multiple") << doc(R"(\sl276\slmult1 a\par)") << 0
                              << QTextFormat(lineHeight(115, QTextBlockFormat::ProportionalHeight));
    // \sl0 means single spacing, so no line height is set.
    QTest::newRow("\\sl0 is single") << doc(R"(\sl0\slmult1 a\par)") << 0 << QTextFormat(QTextBlockFormat());
    // Indents are clamped to 31680 twips, 22 inches, so the huge \li gives 2112 pixels.
    QTest::newRow("absurd indent clamped") << doc(R"(\li99999999 a\par)") << 0 << QTextFormat([] {
        QTextBlockFormat f;
        f.setLeftMargin(31680 / 15.0);
        return f;
    }());
}

void TestRtfReader::formatsParagraphs()
{
    QFETCH(QByteArray, data);
    QFETCH(int, block);
    QFETCH(QTextFormat, format);
    const auto document = load(data);
    // Checks that the block exists before findBlockByNumber is asked for it.
    QVERIFY(block < document->blockCount());
    QVERIFY(sameProperties(document->findBlockByNumber(block).blockFormat(), format, blockPropertyIds));
}

void TestRtfReader::breaksParagraphs_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("blocks");

    QTest::newRow("\\par") << doc(R"(a\par b)") << QStringList{"a", "b"};
    // A closing \par adds no empty paragraph after it.
    QTest::newRow("final \\par adds no empty paragraph") << doc(R"(a\par)") << QStringList{"a"};
    QTest::newRow("empty paragraph") << doc(R"(a\par\par b\par)") << QStringList{"a", "", "b"};
    // A leading \par gives an empty first paragraph.
    QTest::newRow("leading empty paragraph") << doc(R"(\par a)") << QStringList{"", "a"};
    QTest::newRow("\\sect and \\page") << doc(R"(a\sect b\page c)") << QStringList{"a", "b", "c"};
    // A backslash right before a line end acts as \par.
    QTest::newRow("backslash before a line end") << doc("a\\\r\nb") << QStringList{"a", "b"};
    QTest::newRow("\\line stays in the paragraph") << doc(R"(a\line b\par)") << QStringList{QStringLiteral(u"a\u2028b")};
    QTest::newRow("\\u8233 stays in the paragraph") << doc(R"(a\u8233?b)") << QStringList{QStringLiteral(u"a\u2028b")};
    QTest::newRow("\\sect ends a paragraph") << doc(R"(a\sect b\par)") << QStringList{"a", "b"};
    // \sect right after \par does not add a second paragraph break.
    QTest::newRow("\\sect after \\par adds none") << doc(R"(a\par\sect b\par)") << QStringList{"a", "b"};
    // An empty paragraph before \sect is kept; \sectd adds nothing.
    QTest::newRow("\\sect after an empty paragraph") << doc(R"(a\par\par\sect\sectd b\par)")
                                                    << QStringList{"a", "", "b"};
}

void TestRtfReader::breaksParagraphs()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, blocks);
    QCOMPARE(blockTexts(*load(data)), blocks);
}

void TestRtfReader::buildsTables_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("layout"); // see layoutOf()

    // The empty first and last lines are the paragraphs Qt keeps around a table; the cell widths
    // play no part in the layout.
    QTest::newRow("table row") << doc(R"(\trowd\cellx1000\cellx2000\pard\intbl a\cell b\cell\row)")
                               << "\n[a|b]\n";
    QTest::newRow("table rows") << doc(R"(x\par\trowd\cellx1000\cellx2000\pard\intbl a\cell b\cell\row)"
                                       R"(\trowd\cellx1000\cellx2000\pard\intbl c\cell d\cell\row\pard y\par)")
                                << "x\n[a|b/c|d]\ny";
    // Rows without \cellx still get one cell per \cell.
    QTest::newRow("empty cells") << doc(R"(\trowd\pard\intbl a\cell\cell c\cell\row)") << "\n[a||c]\n";
    QTest::newRow("empty row") << doc(R"(\trowd\pard\intbl\cell\cell\row z)") << "\n[|]\nz";
    // The table is as wide as its longest row, so the shorter first row ends in an empty cell.
    QTest::newRow("rows of different lengths")
        << doc(R"(\trowd\pard\intbl a\cell\row\trowd\pard\intbl b\cell c\cell\row)") << "\n[a|/b|c]\n";
    // Row properties may come after the cells, in a later group ending with \row; the earlier
    // cells still form that row.
    QTest::newRow("Word row groups") << doc(R"(\pard\intbl{a\cell }{b\cell }\pard\intbl{\trowd\cellx1\cellx2\row })"
                                            R"(\pard c\par)")
                                     << "\n[a|b]\nc";
    // Nested cells, \itap2 and \nestcell, become further cells of the outer row; the
    // {\*\nesttableprops} and {\nonesttables} groups add nothing.
    QTest::newRow("nested table is flattened")
        << doc(R"(\pard\intbl a\cell\pard\intbl\itap2 b\nestcell c\nestcell)"
               R"({\*\nesttableprops\trowd\cellx1\nestrow}{\nonesttables\par}\row)")
        << "\n[a|b|c]\n";
    // \par inside a cell starts a second paragraph in that cell.
    QTest::newRow("cell paragraphs") << doc(R"(\trowd\pard\intbl a\par b\cell c\cell\row)") << "\n[a\u00b6b|c]\n";
    // A \par right before \cell closes the cell's paragraph without adding an empty one.
    QTest::newRow("\\par before \\cell ends no further paragraph")
        << doc(R"(\trowd\cellx1000\cellx2000{\pard\intbl A1\par}\cell{\pard\intbl B1\par}\cell\row\pard fim\par)")
        << "\n[A1|B1]\nfim";
    QTest::newRow("cell formatting") << doc(R"(\trowd\pard\intbl\qc{\b a}\cell b\cell\row)") << "\n[a|b]\n";
    // A document that ends inside a row still shows the row with its two cells.
    QTest::newRow("row without \\row at the end") << doc(R"(x\par\trowd\pard\intbl a\cell b)") << "x\n[a|b]\n";
    // The \pard\par between the rows separates them into two tables, with an empty paragraph
    // between.
    QTest::newRow("two tables") << doc(R"(\trowd\pard\intbl a\cell\row\pard\par\trowd\pard\intbl b\cell\row)")
                                << "\n[a]\n\n[b]\n";
}

void TestRtfReader::buildsTables()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, layout);
    QCOMPARE(layoutOf(*load(data)), layout);
}

void TestRtfReader::tableColumnWidths()
{
    const auto document =
        load(doc(R"(\trowd\trleft-108\cellx1392\cellx4392\pard\intbl\qc{\b a}\cell b\cell\row)"));
    QTextCursor at(document.get());
    // The first block is the empty paragraph before the table, so the next block lies in the first
    // cell.
    at.setPosition(document->firstBlock().next().position());
    const QTextTable *table = at.currentTable();
    QVERIFY(table);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths.at(0), QTextLength(QTextLength::FixedLength, 1500 / 15.0));
    QCOMPARE(widths.at(1), QTextLength(QTextLength::FixedLength, 3000 / 15.0));
    // The bold group in the first cell must not leak into "b", and \qc applies to the first cell's
    // paragraph.
    QCOMPARE(formatOf(*document, QStringLiteral("a")).fontWeight(), QFont::Bold);
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(formatOf(*document, QStringLiteral("b")).fontWeight(), QFont::Normal);

    // Edges far apart make cells at most 22 inches wide, each.
    const auto wide = load(doc(R"(\trowd\cellx40000\cellx60000\pard\intbl a\cell b\cell\row)"));
    QTextCursor inWide(wide.get());
    inWide.setPosition(wide->firstBlock().next().position());
    QVERIFY(inWide.currentTable());
    QCOMPARE(inWide.currentTable()->format().columnWidthConstraints(),
             (QList<QTextLength>{QTextLength(QTextLength::FixedLength, 31680 / 15.0),
                                 QTextLength(QTextLength::FixedLength, 20000 / 15.0)}));
}

void TestRtfReader::tableBordersAsTheRowsGiveThem_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("bordered");
    // A table counts as bordered only when some cell side has a border style.
    QTest::newRow("no borders") << QByteArray(R"(\trowd\cellx1000\cellx2000)") << false;
    QTest::newRow("single lines") << QByteArray(R"(\trowd\clbrdrt\brdrs\brdrw15\cellx1000\cellx2000)") << true;
    // \brdrw may come before the style word and still belong to the same side.
    QTest::newRow("width first, then style")
        << QByteArray(R"(\trowd\clbrdrb\brdrw10\brdrdb\cellx1000\cellx2000)") << true;
    // \brdrnone, or a side with no style word, gives no border.
    QTest::newRow("sides without a style") << QByteArray(R"(\trowd\clbrdrt\brdrnone\clbrdrl\cellx1000\cellx2000)")
                                           << false;
    // A paragraph's border is not a cell's.
    QTest::newRow("paragraph border") << QByteArray(R"(\trowd\cellx1000\cellx2000\brdrt\brdrs)") << false;
}

void TestRtfReader::tableBordersAsTheRowsGiveThem()
{
    QFETCH(QByteArray, row);
    QFETCH(bool, bordered);
    const auto document = load(doc(row + R"(\pard\intbl a\cell b\cell\row)"));
    QTextCursor at(document.get());
    at.setPosition(document->firstBlock().next().position());
    QVERIFY(at.currentTable());
    const QTextTableFormat format = at.currentTable()->format();
    // A border is seen only when its width is positive and its style is not BorderStyle_None.
    QCOMPARE(format.border() > 0 && format.borderStyle() != QTextFrameFormat::BorderStyle_None, bordered);
}

void TestRtfReader::tableCellWidthsAndBackgrounds_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QList<QTextLength>>("widths");
    QTest::addColumn<QColor>("firstBackground"); // of the first cell; the second has none

    // Fixed widths are twips divided by 15, shares are percentages.
    const auto fixed = [](int twips) { return QTextLength(QTextLength::FixedLength, twips / 15.0); };
    const auto share = [](double percent) { return QTextLength(QTextLength::PercentageLength, percent); };
    QTest::newRow("edges") << QByteArray(R"(\trowd\cellx1500\cellx4500)") << QList{fixed(1500), fixed(3000)}
                           << QColor();
    // \clftsWidth2 counts fiftieths of a percent: 1500 gives 30 and 3500 gives 70.
    QTest::newRow("shares of the width")
        << QByteArray(R"(\trowd\clftsWidth2\clwWidth1500\cellx2592\clftsWidth2\clwWidth3500\cellx8640)")
        << QList{share(30), share(70)} << QColor();
    // A unit given after the width still applies, giving 2500 / 50 = 50 percent; the second cell
    // has only its edge, 8640 - 4320 = 4320 twips.
    QTest::newRow("width before its unit") << QByteArray(R"(\trowd\clwWidth2500\clftsWidth2\cellx4320\cellx8640)")
                                           << QList{share(50), fixed(4320)} << QColor();
    // \clftsWidth3 means twips, so the width of 1500 matches the edges.
    QTest::newRow("width in twips") << QByteArray(R"(\trowd\clftsWidth3\clwWidth1500\cellx1500\cellx3000)")
                                    << QList{fixed(1500), fixed(1500)} << QColor();
    // \clcbpat3 is doc()'s yellow entry.
    QTest::newRow("background") << QByteArray(R"(\trowd\clcbpat3\cellx1500\cellx3000)")
                                << QList{fixed(1500), fixed(1500)} << QColor(Qt::yellow);
    // \clcbpat0 is the automatic colour, which leaves the cell without a background.
    QTest::newRow("automatic background") << QByteArray(R"(\trowd\clcbpat0\cellx1500\cellx3000)")
                                          << QList{fixed(1500), fixed(1500)} << QColor();
    // The text's highlight stays the text's.
    QTest::newRow("highlighted text") << QByteArray(R"(\trowd\cellx1500\cellx3000\highlight3)")
                                      << QList{fixed(1500), fixed(1500)} << QColor();
}

void TestRtfReader::tableCellWidthsAndBackgrounds()
{
    QFETCH(QByteArray, row);
    QFETCH(QList<QTextLength>, widths);
    QFETCH(QColor, firstBackground);
    const auto document = load(doc(row + R"(\pard\intbl a\cell b\cell\row)"));
    QTextCursor at(document.get());
    at.setPosition(document->firstBlock().next().position());
    const QTextTable *table = at.currentTable();
    QVERIFY(table);
    QCOMPARE(table->format().columnWidthConstraints(), widths);
    // The cell's background lives in the cell's own format, apart from the text's formats.
    const QTextCharFormat first = table->cellAt(0, 0).format();
    QCOMPARE(first.hasProperty(QTextFormat::BackgroundBrush), firstBackground.isValid());
    if (firstBackground.isValid())
        QCOMPARE(first.background().color(), firstBackground);
    QVERIFY(!table->cellAt(0, 1).format().hasProperty(QTextFormat::BackgroundBrush));
}

void TestRtfReader::readsPictures_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArrayList>("kinds");
    QTest::addColumn<QByteArrayList>("contents");
    QTest::addColumn<QList<QSizeF>>("sizes"); // pixels shown

    // \picwgoal150 and \pichgoal300 give 10 by 20 pixels; the hex data may contain spaces and
    // either case.
    QTest::newRow("PNG in hex") << doc(R"(a{\pict\pngblip\picw10\pich10\picwgoal150\pichgoal300 89504E47 0d0a}b)")
                                << QStringLiteral(u"a\uFFFCb") << QByteArrayList{"pngblip"}
                                << QByteArrayList{QByteArray::fromHex("89504e470d0a")} << QList<QSizeF>{{10, 20}};
    // Of the two alternatives, only the {\*\shppict} picture is kept and the {\nonshppict} one is
    // dropped; {\*\picprop} adds nothing. 300 and 150 twips give 20 by 10 pixels.
    QTest::newRow("Word picture given twice")
        << doc(R"(a{\*\shppict{\pict{\*\picprop{\sp{\sn shapeType}{\sv 75}}}\picwgoal300\pichgoal150\pngblip 89504e47}})"
               R"({\nonshppict{\pict\wmetafile8 0100090000}}b)")
        << QStringLiteral(u"a\uFFFCb") << QByteArrayList{"pngblip"} << QByteArrayList{QByteArray::fromHex("89504e47")}
        << QList<QSizeF>{{20, 10}};
    // \bin8 takes the next eight bytes raw, braces and backslashes included; after them, \x is an
    // unknown word, "}" closes the picture and "b" is text. 30 and 45 twips give 2 by 3 pixels.
    QTest::newRow("binary data") << doc("a{\\pict\\wmetafile8\\picwgoal30\\pichgoal45\\bin8 }{\\par}\\\\x}b")
                                 << QStringLiteral(u"a\uFFFCb") << QByteArrayList{"wmetafile8"}
                                 << QByteArrayList{"}{\\par}\\"} << QList<QSizeF>{{2, 3}};
    // 300 twips are 20 pixels; \picscalex50 halves the width to 10 and \picscaley200 doubles the
    // height to 40.
    QTest::newRow("scaled") << doc(R"({\pict\emfblip\picwgoal300\pichgoal300\picscalex50\picscaley200 0102})")
                            << QStringLiteral(u"\uFFFC") << QByteArrayList{"emfblip"}
                            << QByteArrayList{QByteArray::fromHex("0102")} << QList<QSizeF>{{10, 40}};
    // Without goal sizes, a metafile's \picw and \pich count hundredths of a millimetre: 2540 is
    // 25.4 mm, one inch, or 96 pixels at 96 per inch, and 1270 is 48.
    QTest::newRow("metafile size in hundredths of a millimetre")
        << doc(R"({\pict\macpict\picw2540\pich1270 0102})") << QStringLiteral(u"\uFFFC")
        << QByteArrayList{"macpict"} << QByteArrayList{QByteArray::fromHex("0102")} << QList<QSizeF>{{96, 48}};
    // 15 twips give one pixel; each picture stays in its own paragraph.
    QTest::newRow("two pictures") << doc(R"({\pict\pngblip\picwgoal15\pichgoal15 01}\par{\pict\jpegblip\picwgoal15\pichgoal15 02})")
                                  << QStringLiteral(u"\uFFFC\n\uFFFC") << QByteArrayList{"pngblip", "jpegblip"}
                                  << QByteArrayList{"\x01", "\x02"} << QList<QSizeF>{{1, 1}, {1, 1}};
}

void TestRtfReader::readsPictures()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    QFETCH(QByteArrayList, kinds);
    QFETCH(QByteArrayList, contents);
    QFETCH(QList<QSizeF>, sizes);

    const auto document = load(data);
    QCOMPARE(textOf(*document), text);
    const QList<QTextImageFormat> pictures = picturesOf(*document);
    QCOMPARE(pictures.size(), kinds.size());
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QTextImageFormat &picture = pictures.at(i);
        // Kind holds the format's control word without the backslash, and Data holds the raw
        // bytes.
        QCOMPARE(picture.property(rtf::picture::Kind).toByteArray(), kinds.at(i));
        QCOMPARE(picture.property(rtf::picture::Data).toByteArray(), contents.at(i));
        QCOMPARE(QSizeF(picture.width(), picture.height()), sizes.at(i));
        // Shown as an image of the document, even when it cannot be drawn.
        const QImage image = document->resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>();
        QVERIFY2(!image.isNull(), qPrintable(picture.name()));
    }
}

void TestRtfReader::readsPictureFixture()
{
    const auto document = load(fixture(QStringLiteral("pictures.rtf")));
    // The fixture has four paragraphs, each holding one picture among text.
    QCOMPARE(blockTexts(*document), (QStringList{QStringLiteral(u"PNG \uFFFC fim"), QStringLiteral(u"JPEG \uFFFC"),
                                                 QStringLiteral(u"WMF \uFFFC"), QStringLiteral(u"EMF \uFFFC")}));
    const QList<QTextImageFormat> pictures = picturesOf(*document);
    QCOMPARE(pictures.size(), 4);

    // The PNG is drawn as it is, at the size of \picwgoal and \pichgoal.
    const QImage png = document->resource(QTextDocument::ImageResource, QUrl(pictures.at(0).name())).value<QImage>();
    // The resource is the decoded image itself, with its own pixels, unlike the shown size below.
    QCOMPARE(png.size(), QSize(4, 2));
    QCOMPARE(png.pixel(0, 0), qRgb(0, 0, 255));
    QCOMPARE(png.pixel(3, 1), qRgb(255, 0, 0));
    QCOMPARE(QSizeF(pictures.at(0).width(), pictures.at(0).height()), QSizeF(40, 20));
    QCOMPARE(pictures.at(0).property(rtf::picture::Data).toByteArray().left(8), QByteArray::fromHex("89504e470d0a1a0a"));

    // The JPEG too, scaled.
    const QImage jpeg = document->resource(QTextDocument::ImageResource, QUrl(pictures.at(1).name())).value<QImage>();
    QCOMPARE(jpeg.size(), QSize(4, 2));
    QCOMPARE(QSizeF(pictures.at(1).width(), pictures.at(1).height()), QSizeF(8, 3));

    // The metafiles are kept byte for byte and shown as frames of their size.
    QCOMPARE(pictures.at(2).property(rtf::picture::Kind).toByteArray(), QByteArray("wmetafile8"));
    QCOMPARE(pictures.at(2).property(rtf::picture::Data).toByteArray(),
             QByteArray::fromHex("0100090000035c00000000001000000000000400000003010800050000000b0200000000"));
    // The metafile is shown at the 96 by 48 pixels its header gives.
    QCOMPARE(QSizeF(pictures.at(2).width(), pictures.at(2).height()), QSizeF(96, 48));
    const QImage frame = document->resource(QTextDocument::ImageResource, QUrl(pictures.at(2).name())).value<QImage>();
    // Metafiles are not drawn; the resource is a frame with the picture's size.
    QCOMPARE(frame.size(), QSize(96, 48));
    QCOMPARE(pictures.at(3).property(rtf::picture::Kind).toByteArray(), QByteArray("emfblip"));
    QCOMPARE(QSizeF(pictures.at(3).width(), pictures.at(3).height()), QSizeF(30, 20));
}

void TestRtfReader::skipsContentThatIsNotText_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");

    // A \listtext inside the list table is not part of the text.
    QTest::newRow("list text inside a list table") << doc(R"({\*\listtable{\list{\listtext x\tab}\listid1}}a)") << "a";
    // A picture without a format word, or without data, inserts nothing.
    QTest::newRow("picture without a format") << doc(R"(a{\pict\picw10\pich10 89504e470d0a1a0a}b)") << "ab";
    QTest::newRow("picture without data") << doc(R"(a{\pict\pngblip\picw10\pich10 }b)") << "ab";
    QTest::newRow("picture of a list level") << doc(R"(a{\*\listpicture{\pict\pngblip 89504e47}}b)") << "ab";
    // \bin3 takes three raw bytes, one of them a NUL, so the literal is built with bytes() to keep
    // it.
    QTest::newRow("binary data with its count") << doc(bytes("a{\\pict\\bin3 \x01\x00\x7d}b")) << "ab";
    // An object's {\result} picture has no format word and adds nothing.
    QTest::newRow("object with a result") << doc(R"(a{\object\objemb{\*\objdata 0102}{\result{\pict 00}}}b)") << "ab";
    // Shapes are skipped whole, including the text inside them.
    QTest::newRow("shape") << doc(R"(a{\shp{\*\shpinst{\sp{\sn fillColor}{\sv 255}}{\shptxt caixa}}}b)") << "ab";
    QTest::newRow("info") << doc(R"({\info{\title T\'edtulo}{\author Jo\'e3o}{\*\company X}}a)") << "a";
    QTest::newRow("stylesheet") << doc(R"({\stylesheet{\s0 Normal;}{\*\cs10 Default Paragraph Font;}}a)") << "a";
    QTest::newRow("headers and footers") << doc(R"({\header cabe\'e7alho\par}{\footerl rodap\'e9\par}a)") << "a";
    // Footnote text is skipped, and so are the reference marks.
    QTest::newRow("footnote") << doc(R"(a{\super\chftn}{\footnote\pard\plain{\super\chftn} nota}b)") << "ab";
    // The field's instruction is skipped and only its result is kept as text.
    QTest::newRow("field result kept, instruction skipped")
        << doc(R"(a {\field{\*\fldinst { PAGE \\* MERGEFORMAT }}{\fldrslt {3}}} b)") << "a 3 b";
    // An unknown destination marked with \* is skipped with everything inside it.
    QTest::newRow("unknown ignorable destination") << doc(R"(a{\*\novidade texto {\b mais}}b)") << "ab";
    QTest::newRow("ignorable destination we read") << doc(R"(a{\*\fldinst x}b)") << "ab";
    // An unknown destination without \* keeps its text, while its control word is dropped.
    QTest::newRow("unknown destination without \\*") << doc(R"(a{\novidade texto}b)") << "atextob";
    QTest::newRow("generator and theme") << doc(R"({\*\generator Riched20 10.0;}{\*\themedata 504b03}a)") << "a";
    QTest::newRow("bookmarks") << doc(R"({\*\bkmkstart _Toc1}a{\*\bkmkend _Toc1})") << "a";
    QTest::newRow("\\upr keeps its \\ud part") << doc(R"({\upr{a\'e7\'e3o}{\*\ud{a\u231\'e7\u227\'e3o}}})")
                                                << QStringLiteral(u"ação");
}

void TestRtfReader::skipsContentThatIsNotText()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    QCOMPARE(textOf(*load(data)), text);
}

void TestRtfReader::buildsLists_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("styles"); // QTextListFormat::Style, 0 when not a list item
    QTest::addColumn<QList<int>>("lists");  // blocks with the same number share a QTextList; 0 none
    QTest::addColumn<QStringList>("markers"); // QTextList::itemText

    const int disc = QTextListFormat::ListDisc;
    const int circle = QTextListFormat::ListCircle;
    const int square = QTextListFormat::ListSquare;
    const int decimal = QTextListFormat::ListDecimal;
    const int lowerAlpha = QTextListFormat::ListLowerAlpha;
    const int upperAlpha = QTextListFormat::ListUpperAlpha;
    const int lowerRoman = QTextListFormat::ListLowerRoman;
    const int upperRoman = QTextListFormat::ListUpperRoman;

    // Old-style numbering: {\pntext} is the written marker, which is dropped, and {\*\pn} defines
    // the list; \pnlvlblt with font 1 gives bullets.
    const QByteArray bullet = R"({\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-360\li720 )";
    // Paragraphs after the first keep the \pn definition until \pard, so "dois" joins the same
    // list and "fim" is outside it.
    QTest::newRow("WordPad bullets")
        << doc(R"(\pard)" + bullet + R"(um\par{\pntext\f1\'B7\tab}dois\par\pard fim\par)")
        << QStringList{"um", "dois", "fim"} << QList<int>{disc, disc, 0} << QList<int>{1, 1, 0}
        << QStringList{"", "", ""};
    QTest::newRow("WordPad numbers")
        << doc(R"(\pard{\pntext\f0 1.\tab}{\*\pn\pnlvlbody\pnf0\pnindent0\pnstart1\pndec{\pntxta.}}\fi-360\li720 um\par)"
               R"({\pntext\f0 2.\tab}dois\par)")
        << QStringList{"um", "dois"} << QList<int>{decimal, decimal} << QList<int>{1, 1} << QStringList{"1.", "2."};
    // {\pntxtb} and {\pntxta} become the number's prefix and suffix.
    QTest::newRow("numbers between brackets")
        << doc(R"(\pard{\pntext (1)\tab}{\*\pn\pnlvlbody\pndec{\pntxtb (}{\pntxta )}}a\par)")
        << QStringList{"a"} << QList<int>{decimal} << QList<int>{1} << QStringList{"(1)"};
    QTest::newRow("old-style letters and roman numbers")
        << doc(R"(\pard{\*\pn\pnlvlbody\pnucltr{\pntxta .}}a\par\pard{\*\pn\pnlvlbody\pnlcrm{\pntxta .}}b\par)")
        << QStringList{"a", "b"} << QList<int>{upperAlpha, lowerRoman} << QList<int>{1, 2}
        << QStringList{"A.", "i."};
    // Old-style numbering restarts after a plain paragraph: "c" gets a new list numbered 1.
    QTest::newRow("old-style numbering restarts after a plain paragraph")
        << doc(R"(\pard{\*\pn\pnlvlbody\pndec{\pntxta .}}a\par\pard b\par\pard{\*\pn\pnlvlbody\pndec{\pntxta .}}c\par)")
        << QStringList{"a", "b", "c"} << QList<int>{decimal, 0, decimal} << QList<int>{1, 0, 2}
        << QStringList{"1.", "", "1."};
    // \pnlvl2 with the bullet font gives a disc, while \pndec makes the same level a decimal list
    // whose {\pntxtb} text is a prefix.
    QTest::newRow("old-style outline level with a bullet")
        << doc(R"(\pard{\*\pn\pnlvl2\pnf1\pnindent0{\pntxtb\'B7}}a\par\pard{\*\pn\pnlvl2\pndec{\pntxtb\'B7}}b\par)")
        << QStringList{"a", "b"} << QList<int>{disc, decimal} << QList<int>{1, 2} << QStringList{"", QStringLiteral(u"·1")};
    // \pnlvlcont marks a continuation paragraph, which belongs to no list.
    QTest::newRow("old-style continuation paragraph")
        << doc(R"(\pard{\*\pn\pnlvlcont}a\par)") << QStringList{"a"} << QList<int>{0} << QList<int>{0}
        << QStringList{""};
    // A {\pntext} without a definition is kept as ordinary text.
    QTest::newRow("\\pntext without a definition is shown")
        << doc(R"(\pard{\pntext 1.\tab}a\par)") << QStringList{"1.\ta"} << QList<int>{0} << QList<int>{0}
        << QStringList{""};

    // The written label of a list item, which is dropped when the list is known.
    const QByteArray item = R"({\listtext\pard\plain \f1\'b7\tab})";
    // Each level of \ls1 is its own QTextList: disc, circle, square.
    QTest::newRow("Word bullets by level")
        << listDoc(R"(\pard\ls1 )" + item + R"(a\par\pard\ls1\ilvl1 {\listtext o\tab}b\par)"
                   R"(\pard\ls1\ilvl2 {\listtext\'a7\tab}c\par)")
        << QStringList{"a", "b", "c"} << QList<int>{disc, circle, square} << QList<int>{1, 2, 3}
        << QStringList{"", "", ""};
    // Bullets written as Unicode characters in the level text are recognised as square and circle.
    QTest::newRow("Unicode bullets")
        << listDoc(R"(\pard\ls5 {\listtext\u9642 ?\tab}a\par\pard\ls5\ilvl1 {\listtext\u9702 ?\tab}b\par)")
        << QStringList{"a", "b"} << QList<int>{square, circle} << QList<int>{1, 2} << QStringList{"", ""};
    // Groups 1, 2, 2, 1, 3, 4: the second-level items under "dois" form a new list, group 3, so
    // they start again at "a)".
    QTest::newRow("levels restart under a new parent")
        << listDoc(R"(\pard\ls2 {\listtext 1.\tab}um\par)"
                   R"(\pard\ls2\ilvl1 {\listtext a)\tab}a\par{\listtext b)\tab}b\par)"
                   R"(\pard\ls2\ilvl0 {\listtext 2.\tab}dois\par)"
                   R"(\pard\ls2\ilvl1 {\listtext a)\tab}a2\par)"
                   R"(\pard\ls2\ilvl2 {\listtext i.\tab}i\par)")
        << QStringList{"um", "a", "b", "dois", "a2", "i"}
        << QList<int>{decimal, lowerAlpha, lowerAlpha, decimal, lowerAlpha, lowerRoman}
        << QList<int>{1, 2, 2, 1, 3, 4} << QStringList{"1.", "a)", "b)", "2.", "a)", "i."};
    // List numbering goes on after a plain paragraph: "dois" is item 2 of the same list.
    QTest::newRow("Word numbering goes on after a plain paragraph")
        << listDoc(R"(\pard\ls2 {\listtext 1.\tab}um\par\pard texto\par\pard\ls2 {\listtext 2.\tab}dois\par)")
        << QStringList{"um", "texto", "dois"} << QList<int>{decimal, 0, decimal} << QList<int>{1, 0, 1}
        << QStringList{"1.", "", "2."};
    // The \ls3 level texts give "(" and ")" around letters and "." after roman numbers.
    QTest::newRow("prefix and suffix from the level text")
        << listDoc(R"(\pard\ls3 {\listtext (A)\tab}a\par\pard\ls3\ilvl1 {\listtext I.\tab}b\par)")
        << QStringList{"a", "b"} << QList<int>{upperAlpha, upperRoman} << QList<int>{1, 2}
        << QStringList{"(A)", "I."};
    // Two lists may interleave; \ls2 keeps counting across the \ls3 item.
    QTest::newRow("two lists side by side")
        << listDoc(R"(\pard\ls2 {\listtext 1.\tab}a\par\pard\ls3 {\listtext (A)\tab}b\par\pard\ls2 {\listtext 2.\tab}c\par)")
        << QStringList{"a", "b", "c"} << QList<int>{decimal, upperAlpha, decimal} << QList<int>{1, 2, 1}
        << QStringList{"1.", "(A)", "2."};
    // \ilvl7 on a two-level list uses the last defined level, upper roman.
    QTest::newRow("level beyond the definition")
        << listDoc(R"(\pard\ls3\ilvl7 {\listtext I.\tab}a\par)") << QStringList{"a"} << QList<int>{upperRoman}
        << QList<int>{1} << QStringList{"I."};
    // A level without numbers makes no list item; the written \listtext stays as text, here just
    // its tab.
    QTest::newRow("level without numbers is no list item")
        << listDoc(R"(\pard\ls4 {\listtext\tab}a\par)") << QStringList{"\ta"} << QList<int>{0} << QList<int>{0}
        << QStringList{""};
    // An undefined \ls keeps its written label as text.
    QTest::newRow("undefined list keeps its text")
        << listDoc(R"(\pard\ls9 {\listtext 7.\tab}a\par)") << QStringList{"7.\ta"} << QList<int>{0}
        << QList<int>{0} << QStringList{""};
    // An override defined in the middle of the text applies only to paragraphs after it.
    QTest::newRow("override defined in the middle of the text")
        << listDoc(R"(\pard\ls7 {\listtext 1.\tab}a\par{\*\listoverridetable{\listoverride\listid200\ls7}})"
                   R"(\pard\ls7 {\listtext 1.\tab}b\par)")
        << QStringList{"1.\ta", "b"} << QList<int>{0, decimal} << QList<int>{0, 1} << QStringList{"", "1."};
    // In an override, \ls may come before \listid.
    QTest::newRow("override naming \\ls before \\listid")
        << listDoc(R"({\*\listoverridetable{\listoverride\ls8\listoverridecount0\listid300}})"
                   R"(\pard\ls8 {\listtext (A)\tab}a\par)")
        << QStringList{"a"} << QList<int>{upperAlpha} << QList<int>{1} << QStringList{"(A)"};
    QTest::newRow("\\pard ends the list")
        << listDoc(R"(\pard\ls1 )" + item + R"(a\par\pard b\par)") << QStringList{"a", "b"}
        << QList<int>{disc, 0} << QList<int>{1, 0} << QStringList{"", ""};
}

void TestRtfReader::buildsLists()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, styles);
    QFETCH(QList<int>, lists);
    QFETCH(QStringList, markers);

    const auto document = load(data);
    QCOMPARE(blockTexts(*document), texts);
    // listOfGroup maps each group number to the first QTextList seen for it, and seen holds every
    // list already claimed. A new group number must bring a new list: with groups {1, 2, 1}, block
    // 3 must reuse block 1's list and block 2 must differ from it.
    QMap<int, QTextList *> listOfGroup;
    QSet<QTextList *> seen;
    QTextBlock block = document->begin();
    for (int i = 0; i < texts.size(); ++i, block = block.next()) {
        QCOMPARE(listStyle(block), styles.at(i));
        QTextList *list = block.textList();
        QCOMPARE(list != nullptr, lists.at(i) != 0);
        if (list) {
            QTextList *&expected = listOfGroup[lists.at(i)];
            if (!expected) {
                QVERIFY2(!seen.contains(list), qPrintable(QStringLiteral("block %1 joined an earlier list").arg(i)));
                expected = list;
                seen.insert(list);
            }
            QCOMPARE(list, expected);
        }
        QCOMPARE(numberOf(block), markers.at(i));
    }
}

// A list whose second and third levels show the outer numbers: 1. / 1.1. / 1.1.i,
// the third level starting at 3 (iii).
QByteArray multiLevelDoc(const QByteArray &body)
{
    // Each level text mixes literal characters with level placeholders, whose positions
    // {\levelnumbers} gives; \levelstartat3 starts the third level at iii.
    return doc(R"({\*\listtable{\list\listtemplateid9)"
               R"({\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720})"
               R"({\listlevel\levelnfc0\levelstartat1{\leveltext\'04\'00.\'01.;}{\levelnumbers\'01\'03;}\fi-432\li1152})"
               R"({\listlevel\levelnfc2\levelstartat3{\leveltext\'05\'00.\'01.\'02;}{\levelnumbers\'01\'03\'05;}})"
               R"(\listid900}})"
               R"({\*\listoverridetable{\listoverride\listid900\listoverridecount0\ls6}})" +
               body);
}

void TestRtfReader::labelsMultiLevelNumbers_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("second level under the first")
        << multiLevelDoc(R"(\pard\ls6 um\par\pard\ls6\ilvl1 a\par b\par\pard\ls6 dois\par\pard\ls6\ilvl1 c\par)")
        << QStringList{"um", "1.1.\ta", "1.2.\tb", "dois", "2.1.\tc"};
    QTest::newRow("third level in roman numbers from iii")
        << multiLevelDoc(R"(\pard\ls6 um\par\pard\ls6\ilvl1 a\par\pard\ls6\ilvl2 x\par y\par)"
                         R"(\pard\ls6\ilvl1 b\par\pard\ls6\ilvl2 z\par)")
        << QStringList{"um", "1.1.\ta", "1.1.iii\tx", "1.1.iv\ty", "1.2.\tb", "1.2.iii\tz"};
    QTest::newRow("numbering goes on after plain paragraphs")
        << multiLevelDoc(R"(\pard\ls6 um\par\pard\ls6\ilvl1 a\par\pard texto\par\pard\ls6\ilvl1 b\par)")
        << QStringList{"um", "1.1.\ta", "texto", "1.2.\tb"};
    // The written label is replaced by the computed one; no first-level item comes before it, so
    // the outer counter is 0 and the label is "0.1.".
    QTest::newRow("the written label is replaced")
        << multiLevelDoc(R"(\pard\ls6\ilvl1 {\listtext 9.9.\tab}a\par)") << QStringList{"0.1.\ta"};
}

void TestRtfReader::labelsMultiLevelNumbers()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, texts);
    const auto document = load(data);
    QCOMPARE(blockTexts(*document), texts);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Only blocks with a written label contain a tab.
        const qsizetype tab = block.text().indexOf(u'\t');
        if (tab < 0)
            continue;
        // The label, tab included, is marked as such; the text after it is not.
        QTextCursor at(block);
        // Position + 1 reads the first character, position + tab + 1 the tab itself, and position
        // + tab + 2 the first character of the item's own text.
        at.setPosition(block.position() + 1);
        QVERIFY(at.charFormat().boolProperty(rtf::listlabel::LabelProperty));
        at.setPosition(block.position() + int(tab) + 1);
        QVERIFY(at.charFormat().boolProperty(rtf::listlabel::LabelProperty));
        at.setPosition(block.position() + int(tab) + 2);
        QVERIFY(!at.charFormat().boolProperty(rtf::listlabel::LabelProperty));
        // Labelled blocks belong to no QTextList; StyleProperty holds the \ls number, 6.
        QVERIFY(!block.textList());
        QCOMPARE(block.blockFormat().intProperty(rtf::listlabel::StyleProperty), 6);
    }
}

void TestRtfReader::readsMultiLevelFixture()
{
    const auto document = load(fixture(QStringLiteral("multilevel.rtf")));
    QCOMPARE(blockTexts(*document), (QStringList{"Planejar", "1.1.\tEscopo", "1.2.\tPrazo", "1.2.a)\tDetalhe",
                                                 "Executar", "2.1.\tTestes", "Fim"}));
    const QTextBlock first = document->findBlockByNumber(0);
    const QTextBlock second = document->findBlockByNumber(4);
    QVERIFY(first.textList());
    // Blocks 0 and 4 are both first-level items of one list, so block 4 is numbered "2.".
    QCOMPARE(second.textList(), first.textList());
    QCOMPARE(second.textList()->itemText(second), QStringLiteral("2."));

    const QTextBlock sub = document->findBlockByNumber(3);
    QVERIFY(!sub.textList());
    // The third-level item keeps its list number and level index, 2, in block properties instead.
    QCOMPARE(sub.blockFormat().intProperty(rtf::listlabel::StyleProperty), 1);
    QCOMPARE(sub.blockFormat().intProperty(rtf::listlabel::LevelProperty), 2);
    // Indented as the paragraph says, since no list indents it.
    QCOMPARE(sub.blockFormat().leftMargin(), 1728 / 15.0);
    QCOMPARE(sub.blockFormat().textIndent(), -648 / 15.0);
    // The label takes the formatting of {\listtext}.
    QCOMPARE(formatOf(*document, QStringLiteral("2.1.")).fontWeight(), QFont::Bold);
    QVERIFY(formatOf(*document, QStringLiteral("2.1.")).boolProperty(rtf::listlabel::LabelProperty));
    // The list tables read from the file are kept on the root frame.
    QVERIFY(document->rootFrame()->frameFormat().property(rtf::listlabel::TablesProperty).toByteArray().startsWith(
        R"({\*\listtable{\list\listtemplateid-1)"));
}

void TestRtfReader::appliesStyles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QTextFormat>("format");
    QTest::addColumn<int>("alignment"); // of needle's paragraph; 0 when it has none

    // Style 0 is left, 10 point and italic; style 1 is based on 0 and adds centring, bold, 16
    // point and red; style 2 is based on 1 and drops italic; \cs5 adds underline and blue; the
    // table style is ignored; styles 7 and 8 are based on each other.
    const QByteArray sheet = R"({\stylesheet{\ql\fs20\i Normal;}{\s1\sbasedon0\snext0\qc\b\fs32\cf1 Heading;})"
                             R"({\s2\sbasedon1\i0\sa240 Sub;}{\*\cs5\additive\ul\cf2 Link;})"
                             R"({\*\ts11\tsrowd\fs40\qr Table;}{\s7\sbasedon8\b A;}{\s8\sbasedon7\strike B;}})";
    QTextCharFormat normal = sized(10);
    normal.setFontItalic(true);
    QTest::newRow("style 0 by \\s0") << doc(sheet + R"(\pard\plain\s0 corpo\par)") << "corpo"
                                       << QTextFormat(normal) << int(Qt::AlignLeft);
    // The heading inherits italic and the rest from style 0, and its own properties override that
    // style's.
    QTextCharFormat heading = normal;
    heading.setFontWeight(QFont::Bold);
    heading.setFontPointSize(16);
    heading.setForeground(QColor(Qt::red));
    QTest::newRow("based on another") << doc(sheet + R"(\pard\plain\s1 Titulo\par)") << "Titulo"
                                      << QTextFormat(heading) << int(Qt::AlignHCenter);
    QTextCharFormat sub = heading;
    // \i0 in a style removes the italic property rather than setting it false.
    sub.clearProperty(QTextFormat::FontItalic);
    QTest::newRow("two levels of basing") << doc(sheet + R"(\pard\plain\s2 Sub\par)") << "Sub" << QTextFormat(sub)
                                          << int(Qt::AlignHCenter);
    QTextCharFormat overridden = heading;
    overridden.setFontPointSize(11);
    // Formatting after \s1 overrides the style: \fs22 gives 11 points, and \ql gives left
    // alignment.
    QTest::newRow("explicit formatting wins") << doc(sheet + R"(\pard\plain\s1\ql\fs22 Menor\par)") << "Menor"
                                              << QTextFormat(overridden) << int(Qt::AlignLeft);
    QTextCharFormat link = normal;
    link.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    link.setForeground(QColor(Qt::blue));
    // A character style is added on top of the paragraph's style.
    QTest::newRow("character style") << doc(sheet + R"(\pard\plain\s0 a {\cs5 ligado} b\par)") << "ligado"
                                     << QTextFormat(link) << int(Qt::AlignLeft);
    QTest::newRow("character style ends with its group") << doc(sheet + R"(\pard\plain\s0 a {\cs5 ligado} b\par)")
                                                         << " b" << QTextFormat(normal) << int(Qt::AlignLeft);
    // The cycle between styles 7 and 8 is cut off, and the properties of both still apply: bold
    // and struck, with no alignment.
    QTextCharFormat cycle = bold();
    cycle.setFontStrikeOut(true);
    QTest::newRow("styles based on each other") << doc(sheet + R"(\pard\plain\s7 ciclo\par)") << "ciclo"
                                                << QTextFormat(cycle) << 0;
    // An undefined style, or no stylesheet at all, leaves the defaults.
    QTest::newRow("undefined style") << doc(sheet + R"(\pard\plain\s99 nada\par)") << "nada"
                                     << QTextFormat(QTextCharFormat()) << 0;
    QTest::newRow("no stylesheet") << doc(R"(\pard\plain\s1 nada\par)") << "nada" << QTextFormat(QTextCharFormat())
                                   << 0;
}

void TestRtfReader::appliesStyles()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, needle);
    QFETCH(QTextFormat, format);
    QFETCH(int, alignment);
    if (!format.hasProperty(QTextFormat::FontPointSize))
        format.setProperty(QTextFormat::FontPointSize, 12.0);
    const auto document = load(data);
    QVERIFY(sameProperties(formatOf(*document, needle), format, charPropertyIds));
    const QTextBlock block = document->find(needle).block();
    const QTextBlockFormat paragraph = block.blockFormat();
    // 0 stands for a paragraph without an alignment property.
    QCOMPARE(paragraph.hasProperty(QTextFormat::BlockAlignment) ? int(paragraph.alignment()) : 0, alignment);
}

void TestRtfReader::keepsOnlyCleanListTables_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("kept");

    // One list, id 5, with one decimal level, and an override naming it \ls3.
    const QByteArray list = R"({\list{\listlevel\levelnfc0{\leveltext\'02\'00.;}{\levelnumbers\'01;}}\listid5})";
    const QByteArray override = R"({\*\listoverridetable{\listoverride\listid5\ls3}})";
    // The list tables are kept only when they hold list definitions alone and come before any
    // text.
    QTest::newRow("Word's tables") << doc(R"({\*\listtable)" + list + "}" + override + R"(\pard\ls3 a\par)") << true;
    QTest::newRow("holding a colour table")
        << doc(R"({\*\listtable)" + list + R"({\colortbl;\red1\green2\blue3;}})" + override + R"(\pard\ls3 a\par)")
        << false;
    QTest::newRow("changing the code page")
        << doc(R"({\*\listtable\ansicpg1251)" + list + "}" + override + R"(\pard\ls3 a\par)") << false;
    // A damaged second list table is dropped while the first is kept.
    QTest::newRow("a second table damaged keeps the first")
        << doc(R"({\*\listtable)" + list + "}" + override + R"({\*\listtable{\list{\fonttbl{\f9 X;}}\listid6}})" +
               R"(\pard\ls3 a\par)")
        << true;
    // An override table nested in the list table's group still counts.
    QTest::newRow("override table inside the list table")
        << doc(R"({\*\listtable)" + list + override + R"(}\pard\ls3 a\par)") << true;
    QTest::newRow("text before the table in its group")
        << doc(R"({x\*\listtable)" + list + "}" + override + R"(\pard\ls3 a\par)") << false;
    QTest::newRow("tables in the midst of the text")
        << doc(R"(x\par{\*\listtable)" + list + "}" + override + R"(\pard\ls3 a\par)") << false;
}

void TestRtfReader::keepsOnlyCleanListTables()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, kept);
    const auto document = load(data);
    // TablesProperty is empty when the tables were not kept.
    const QByteArray tables = document->rootFrame()->frameFormat().property(rtf::listlabel::TablesProperty).toByteArray();
    QCOMPARE(!tables.isEmpty(), kept);
    if (kept) {
        QVERIFY2(tables.startsWith(R"({\*\listtable{\list{)") && tables.contains(R"(\ls3}})"), tables.constData());
        // Any kept bytes must have balanced braces, so they can be written out again as one group.
        QCOMPARE(tables.count('{'), tables.count('}'));
    }
    // The lists themselves are read either way, and written back.
    QVERIFY(document->lastBlock().textList());
    // Writes the document as RTF and reads it back; the texts and the last block's list must
    // survive.
    const auto again = load(rtf::write(*document));
    QCOMPARE(blockTexts(*again), blockTexts(*document));
    QVERIFY(again->lastBlock().textList());
}

void TestRtfReader::readsLibreOfficeTablesAndLabels()
{
    // Written by LibreOffice 7.4 from documents it read from our writer.
    const auto labels = load(fixture(QStringLiteral("libreoffice-multilevel.rtf")));
    QCOMPARE(blockTexts(*labels), (QStringList{"Planejar", "1.1.\tEscopo", "1.2.\tPrazo", "1.2.a)\tDetalhe",
                                               "Executar", "2.1.\tTestes", "Fim"}));
    // Block 4 is the second first-level item, numbered "2.".
    QCOMPARE(labels->findBlockByNumber(4).textList()->itemText(labels->findBlockByNumber(4)), QStringLiteral("2."));

    const auto table = load(fixture(QStringLiteral("libreoffice-table.rtf")));
    // The table's two rows come out as "Tarefa|Responsável" and "Revisão|Maria".
    QVERIFY2(layoutOf(*table).contains(QStringLiteral(u"\nTabela:\n[Tarefa|Responsável/Revisão|Maria]\n")),
             qPrintable(layoutOf(*table)));
    QCOMPARE(formatOf(*table, QStringLiteral("Tarefa")).fontWeight(), QFont::Bold);
    QCOMPARE(formatOf(*table, QStringLiteral("Maria")).fontWeight(), QFont::Normal);
}

void TestRtfReader::readsLibreOfficeRaisedTextAndBorderedTable()
{
    // Written by LibreOffice 7.4 from data/paste/libreoffice.fodt: text raised and
    // lowered by a fifth of its height (\up5, \dn5), struck through, and a 2x2 table
    // with lines around its cells.
    const auto document = load(fixture(QStringLiteral("libreoffice-raised-and-bordered.rtf")));
    QCOMPARE(layoutOf(*document), QStringLiteral("antes riscado m2 H2O\n[A1|B1/A2|B2]\ndepois"));
    QVERIFY(formatOf(*document, QStringLiteral("riscado")).fontStrikeOut());
    QTextCursor at(document.get());
    // The format at the end of "m2" is that of its "2".
    at.setPosition(document->find(QStringLiteral("m2")).selectionEnd());
    QCOMPARE(at.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    at.setPosition(document->find(QStringLiteral("H2")).selectionEnd());
    QCOMPARE(at.charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
    // The first "O" found is in "H2O", and it must be back at the baseline.
    QCOMPARE(formatOf(*document, QStringLiteral("O")).verticalAlignment(), QTextCharFormat::AlignNormal);

    at.setPosition(document->find(QStringLiteral("A1")).position());
    const QTextTable *table = at.currentTable();
    QVERIFY(table);
    const QTextTableFormat format = table->format();
    QVERIFY(format.border() > 0 && format.borderStyle() != QTextFrameFormat::BorderStyle_None);
    // The column widths come from the cell edges at 1706 and 4535 twips.
    QCOMPARE(format.columnWidthConstraints(),
             (QList<QTextLength>{QTextLength(QTextLength::FixedLength, 1706 / 15.0),
                                 QTextLength(QTextLength::FixedLength, (4535 - 1706) / 15.0)}));
}

void TestRtfReader::linksFieldResults_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("href");

    // The field's result keeps its own underline and colour and becomes a link to the quoted
    // target.
    const QByteArray link = doc(R"(ver {\field{\*\fldinst{ HYPERLINK "https://example.org/a?b=1" }})"
                                R"({\fldrslt{\ul\cf2 o site}}} agora)");
    QTest::newRow("result") << link << "o site" << "https://example.org/a?b=1";
    QTest::newRow("before") << link << "ver " << QString();
    QTest::newRow("after") << link << " agora" << QString();
    // A \l argument names a bookmark, which becomes an href starting with '#'.
    QTest::newRow("bookmark") << doc(R"({\field{\*\fldinst HYPERLINK \\l "secao2"}{\fldrslt ir}})") << "ir"
                              << "#secao2";
    // The text after \o is a tooltip, not the target.
    QTest::newRow("tooltip is not the target")
        << doc(R"({\field{\*\fldinst HYPERLINK "http://x.org" \\o "dica"}{\fldrslt x}})") << "x" << "http://x.org";
    // Fields other than HYPERLINK leave their result unlinked.
    QTest::newRow("other fields") << doc(R"({\field{\*\fldinst DATE \\@ "d/M/yyyy"}{\fldrslt 5/3/2024}})")
                                  << "5/3/2024" << QString();
    // A multi-level item inside a link: its text is linked, its number is not.
    const QByteArray item = multiLevelDoc(R"(\pard\ls6 um\par{\field{\*\fldinst HYPERLINK "x"}{\fldrslt )"
                                          R"({\listtext 1.1.\tab}\pard\ls6\ilvl1 a\par}})");
    QTest::newRow("list item's text") << item << "a" << "x";
    QTest::newRow("list item's number") << item << "1.1." << QString();
}

void TestRtfReader::linksFieldResults()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, needle);
    QFETCH(QString, href);
    const auto document = load(data);
    const QTextCharFormat format = formatOf(*document, needle);
    // isAnchor must be set exactly when an href is expected.
    QCOMPARE(format.isAnchor(), !href.isEmpty());
    QCOMPARE(format.anchorHref(), href);
}

void TestRtfReader::readsWordPadDocument()
{
    const auto document = load(fixture(QStringLiteral("wordpad.rtf")));
    QCOMPARE(blockTexts(*document),
             (QStringList{QStringLiteral(u"Revisão do orçamento"),
                          QStringLiteral(u"A ação precisa de aprovação, não de urgente e destaque."),
                          QStringLiteral(u"Preço: € 1.200 “final” – ver €“ok”"), QStringLiteral("Ligar para o cliente"),
                          QStringLiteral(u"Enviar o relatório"), QStringLiteral("Primeiro passo"),
                          QStringLiteral("Segundo passo"), QStringLiteral(u"Recuado à direita"),
                          QStringLiteral("Texto justificado.")}));

    QTextCharFormat title = bold();
    title.setFontPointSize(16);
    // The title is 16 point bold, while the body text below is 11 point.
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral(u"Revisão do orçamento")), title, charPropertyIds));
    QCOMPARE(formatOf(*document, QStringLiteral(u"Revisão")).fontFamilies().toStringList(), QStringList{"Segoe UI"});
    QTextCharFormat italic = sized(11);
    italic.setFontItalic(true);
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral(u"ação")), italic, charPropertyIds));
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral(" precisa de ")), sized(11), charPropertyIds));
    QTextCharFormat underline = sized(11);
    underline.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral(u"aprovação")), underline, charPropertyIds));
    QTextCharFormat strike = sized(11);
    strike.setFontStrikeOut(true);
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral(u"não")), strike, charPropertyIds));
    QTextCharFormat red = sized(11);
    red.setForeground(QColor(255, 0, 0));
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral("urgente")), red, charPropertyIds));
    QTextCharFormat highlighted = sized(11);
    highlighted.setForeground(QColor(0, 77, 187));
    highlighted.setBackground(QColor(255, 255, 0));
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral("destaque")), highlighted, charPropertyIds));
    // The first "." in the document is the one ending the second paragraph, in plain 11 point.
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral(".")), sized(11), charPropertyIds));

    QTextBlockFormat heading = blockWith(Qt::AlignHCenter);
    // 200 twips after, divided by 15, gives 13.33 pixels.
    heading.setBottomMargin(200 / 15.0);
    heading.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
    QVERIFY(sameProperties(document->findBlockByNumber(0).blockFormat(), heading, blockPropertyIds));

    // Blocks 3 and 4 share a bullet list, and blocks 5 and 6 form a separate numbered list.
    const QTextBlock bullet1 = document->findBlockByNumber(3);
    const QTextBlock bullet2 = document->findBlockByNumber(4);
    QVERIFY(bullet1.textList());
    QCOMPARE(bullet1.textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(bullet2.textList(), bullet1.textList());
    const QTextBlock number1 = document->findBlockByNumber(5);
    const QTextBlock number2 = document->findBlockByNumber(6);
    QVERIFY(number1.textList() && number1.textList() != bullet1.textList());
    QCOMPARE(number1.textList()->itemText(number1), QStringLiteral("1."));
    QCOMPARE(number2.textList()->itemText(number2), QStringLiteral("2."));
    QCOMPARE(number2.textList(), number1.textList());

    QTextBlockFormat indented = blockWith(Qt::AlignRight);
    // Left 96 and right 48 pixels are 1440 and 720 twips.
    indented.setLeftMargin(96);
    indented.setRightMargin(48);
    indented.setBottomMargin(200 / 15.0);
    indented.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
    QVERIFY(sameProperties(document->findBlockByNumber(7).blockFormat(), indented, blockPropertyIds));
    const QTextCharFormat calibri = formatOf(*document, QStringLiteral(u"Recuado à direita"));
    QCOMPARE(calibri.fontFamilies().toStringList(), QStringList{"Calibri"});
    QCOMPARE(calibri.fontPointSize(), 14.0);
    QCOMPARE(document->findBlockByNumber(8).blockFormat().alignment(), Qt::AlignJustify);
}

void TestRtfReader::readsWordDocument()
{
    const auto document = load(fixture(QStringLiteral("word.rtf")));
    QCOMPARE(blockTexts(*document),
             (QStringList{QStringLiteral(u"Plano de ação"), QStringLiteral("Veja a lista e a nota."),
                          QStringLiteral("Comprar material"), QStringLiteral("Reservar sala"),
                          QStringLiteral("Projetor"), QStringLiteral("Definir escopo"), QStringLiteral("Requisitos"),
                          QStringLiteral("Riscos"), QStringLiteral("Executar"), QStringLiteral("Testes"),
                          QStringLiteral("Tabela:"), QStringLiteral("Tarefa"),
                          QStringLiteral(u"Responsável"), QStringLiteral(u"Revisão"), QStringLiteral("Maria"),
                          QStringLiteral(u"Antes \uFFFC depois"),
                          QStringLiteral(u"Привет Příliš Γειά şğı ąčę"), QStringLiteral(u"Total: € 50 – “pago”")}));

    QTextCharFormat title = bold();
    title.setFontPointSize(16);
    const QTextCharFormat titleFormat = formatOf(*document, QStringLiteral(u"Plano de ação"));
    QVERIFY(sameProperties(titleFormat, title, charPropertyIds));
    QCOMPARE(titleFormat.fontFamilies().toStringList(), QStringList{"Calibri"});
    QCOMPARE(document->begin().blockFormat().alignment(), Qt::AlignHCenter);
    // 16 pixels of space before is 240 twips.
    QCOMPARE(document->begin().blockFormat().topMargin(), 16.0);

    const QTextCharFormat link = formatOf(*document, QStringLiteral("a lista"));
    QCOMPARE(link.anchorHref(), QStringLiteral("https://example.org/tarefas"));
    QCOMPARE(link.foreground().color(), QColor(5, 99, 193));
    QCOMPARE(link.underlineStyle(), QTextCharFormat::SingleUnderline);
    QVERIFY(!formatOf(*document, QStringLiteral(" e a nota")).isAnchor());

    // Blocks 2 to 9 are list items, whose styles and labels are listed in order.
    const QList<int> styles = {QTextListFormat::ListDisc,    QTextListFormat::ListDisc,
                               QTextListFormat::ListCircle,  QTextListFormat::ListDecimal,
                               QTextListFormat::ListLowerAlpha, QTextListFormat::ListLowerAlpha,
                               QTextListFormat::ListDecimal, QTextListFormat::ListLowerAlpha};
    const QStringList markers = {"", "", "", "1.", "a)", "b)", "2.", "a)"};
    for (int i = 0; i < styles.size(); ++i) {
        const QTextBlock block = document->findBlockByNumber(2 + i);
        QVERIFY2(block.textList(), qPrintable(block.text()));
        QCOMPARE(int(block.textList()->format().style()), styles.at(i));
        QCOMPARE(numberOf(block), markers.at(i));
        // List items are indented by their list, not again by the paragraph.
        QCOMPARE(block.blockFormat().leftMargin(), 0.0);
    }
    // "Tabela:" follows the list and belongs to none.
    QVERIFY(!document->findBlockByNumber(10).textList());

    QCOMPARE(formatOf(*document, QStringLiteral("Tarefa")).fontWeight(), QFont::Bold);
    QCOMPARE(formatOf(*document, QStringLiteral(u"Responsável")).fontWeight(), QFont::Bold);
    QVERIFY2(layoutOf(*document).contains(QStringLiteral(u"\nTabela:\n[Tarefa|Responsável/Revisão|Maria]\nAntes ")),
             qPrintable(layoutOf(*document)));
    QTextCursor inTable(document.get());
    inTable.setPosition(document->find(QStringLiteral("Maria")).position());
    QVERIFY(inTable.currentTable());
    // Two columns of 4247 twips each.
    QCOMPARE(inTable.currentTable()->format().columnWidthConstraints(),
             (QList<QTextLength>{QTextLength(QTextLength::FixedLength, 4247 / 15.0),
                                 QTextLength(QTextLength::FixedLength, 4247 / 15.0)}));
    QCOMPARE(formatOf(*document, QStringLiteral(u"Привет")).fontFamilies().toStringList(), QStringList{"Calibri Cyr"});

    const QString text = document->toPlainText();
    // Text from headers, footnotes, field instructions, picture data, the stylesheet, document
    // info, theme data and the font table must not reach the document.
    for (const QString &hidden : {QStringLiteral(u"Cabeçalho"), QStringLiteral("Texto da nota"),
                                  QStringLiteral("HYPERLINK"), QStringLiteral("89504e47"), QStringLiteral("Normal"),
                                  QStringLiteral(u"João"), QStringLiteral("504b0304"), QStringLiteral("Times New Roman")})
        QVERIFY2(!text.contains(hidden), qPrintable(hidden));
}

void TestRtfReader::readsLibreOfficeDocument()
{
    const auto document = load(fixture(QStringLiteral("libreoffice.rtf")));
    QCOMPARE(blockTexts(*document),
             (QStringList{QStringLiteral(u"Reunião semanal"),
                          QStringLiteral(u"Texto com negrito, itálico, vermelho, marcado e riscado."),
                          QStringLiteral("Centralizado pequeno"), QStringLiteral("Primeiro item"),
                          QStringLiteral("Subitem"), QStringLiteral("Um"), QStringLiteral("Alfa"),
                          QStringLiteral("Romano"), QStringLiteral("Recuado e justificado"),
                          QStringLiteral(u"código fim.")}));

    const QTextCharFormat heading = formatOf(*document, QStringLiteral(u"Reunião semanal"));
    QCOMPARE(heading.fontFamilies().toStringList(), QStringList{"Liberation Sans"});
    QCOMPARE(heading.fontPointSize(), 14.0);
    // 16 pixels before and 8 after are 240 and 120 twips.
    QCOMPARE(document->begin().blockFormat().topMargin(), 16.0);
    QCOMPARE(document->begin().blockFormat().bottomMargin(), 8.0);

    QCOMPARE(formatOf(*document, QStringLiteral("Texto com ")).fontFamilies().toStringList(),
             QStringList{"Liberation Serif"});
    QTextCharFormat twelve = sized(12);
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral("Texto com ")), twelve, charPropertyIds));
    QTextCharFormat expected = twelve;
    expected.setFontWeight(QFont::Bold);
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral("negrito")), expected, charPropertyIds));
    expected = twelve;
    expected.setFontItalic(true);
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral(u"itálico")), expected, charPropertyIds));
    expected = twelve;
    expected.setForeground(QColor(201, 33, 30));
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral("vermelho")), expected, charPropertyIds));
    expected = twelve;
    expected.setBackground(QColor(255, 255, 0));
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral("marcado")), expected, charPropertyIds));
    expected = twelve;
    expected.setFontStrikeOut(true);
    QVERIFY(sameProperties(formatOf(*document, QStringLiteral("riscado")), expected, charPropertyIds));

    QCOMPARE(document->findBlockByNumber(2).blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(formatOf(*document, QStringLiteral("Centralizado pequeno")).fontPointSize(), 10.0);

    // Blocks 3 to 7 are list items: two bullet levels, then numbered levels.
    const QList<int> styles = {QTextListFormat::ListDisc, QTextListFormat::ListCircle, QTextListFormat::ListDecimal,
                               QTextListFormat::ListUpperAlpha, QTextListFormat::ListUpperRoman};
    const QStringList markers = {"", "", "1.", "(A)", "I."};
    for (int i = 0; i < styles.size(); ++i) {
        const QTextBlock block = document->findBlockByNumber(3 + i);
        QVERIFY2(block.textList(), qPrintable(block.text()));
        QCOMPARE(int(block.textList()->format().style()), styles.at(i));
        QCOMPARE(numberOf(block), markers.at(i));
        // The expression gives indents 1, 2, 1, 2, 3: the bullets sit on levels one and two, and
        // the numbered list restarts its levels at one.
        QCOMPARE(block.textList()->format().indent(), i < 2 ? i + 1 : i - 1);
    }

    QTextBlockFormat justified = blockWith(Qt::AlignJustify);
    // 567 twips on each side, and 140 twips after.
    justified.setLeftMargin(567 / 15.0);
    justified.setRightMargin(567 / 15.0);
    justified.setBottomMargin(140 / 15.0);
    justified.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
    QVERIFY(sameProperties(document->findBlockByNumber(8).blockFormat(), justified, blockPropertyIds));

    const QTextCharFormat code = formatOf(*document, QStringLiteral(u"código"));
    QCOMPARE(code.fontFamilies().toStringList(), QStringList{"Liberation Mono"});
    QCOMPARE(code.fontStyleHint(), QFont::TypeWriter);
    QCOMPARE(code.fontPointSize(), 10.0);
    // Text after the code font returns to 12 point.
    QCOMPARE(formatOf(*document, QStringLiteral(" fim.")).fontPointSize(), 12.0);
}

void TestRtfReader::truncatedDocumentsKeepCompleteParagraphs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("step");

    // Each fixture is cut at offsets 0, step, 2 × step and so on, up to its size.
    QTest::newRow("WordPad") << "wordpad.rtf" << 7;
    QTest::newRow("Word") << "word.rtf" << 61;
    QTest::newRow("LibreOffice") << "libreoffice.rtf" << 23;
    QTest::newRow("pictures") << "pictures.rtf" << 13;
    QTest::newRow("multi-level labels") << "multilevel.rtf" << 11;
    QTest::newRow("LibreOffice table") << "libreoffice-table.rtf" << 97;
}

void TestRtfReader::truncatedDocumentsKeepCompleteParagraphs()
{
    QFETCH(QString, name);
    QFETCH(int, step);

    // A file cut anywhere still shows every paragraph that ended before the cut,
    // exactly as in the whole file; only the last one with text may be incomplete,
    // and after it come only the empty cells of its table row, if any.
    const QByteArray whole = fixture(name);
    const auto full = load(whole);
    const QStringList fullTexts = blockTexts(*full);
    for (qsizetype cut = 0; cut < whole.size(); cut += step) {
        const auto truncated = load(whole.left(cut));
        QStringList texts = blockTexts(*truncated);
        // Trailing empty blocks are dropped, keeping at least one, since a cut inside a table row
        // leaves empty cells after the last text.
        while (texts.size() > 1 && texts.back().isEmpty())
            texts.removeLast();
        // A cut document may never show more paragraphs than the whole one.
        QVERIFY2(texts.size() <= fullTexts.size(), qPrintable(QString::number(cut)));
        QTextBlock block = truncated->begin();
        QTextBlock fullBlock = full->begin();
        // Every block except the last remaining one must match the whole document in text and list
        // style; the last may be cut short.
        for (qsizetype i = 0; i + 1 < texts.size(); ++i, block = block.next(), fullBlock = fullBlock.next()) {
            QVERIFY2(texts.at(i) == fullTexts.at(i), qPrintable(QStringLiteral("cut at %1").arg(cut)));
            QCOMPARE(listStyle(block), listStyle(fullBlock));
        }
    }
}

void TestRtfReader::survivesDamagedInput_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");

    // 100000 levels of nesting; each deep row expects the text around the nesting to come through
    // in full.
    const int deep = 100000;
    // Groups left open at the end of the data are closed without losing their text.
    QTest::newRow("missing closing braces") << QByteArray(R"({\rtf1 {\b negrito {\i ambos)") << "negrito ambos";
    // Surplus closing braces are ignored, and text after them is still read.
    QTest::newRow("extra closing braces at the end") << QByteArray(R"({\rtf1 a}}} b})") << "a b";
    QTest::newRow("extra closing brace inside") << QByteArray(R"({\rtf1 {\b x}} y\par z})") << "x y\nz";
    QTest::newRow("text after the end") << QByteArray(R"({\rtf1 a}b)") << "ab";
    QTest::newRow("deep nesting") << "{\\rtf1 inicio" + QByteArray(deep, '{') + "fundo" + QByteArray(deep, '}') + "fim}"
                                  << "iniciofundofim";
    QTest::newRow("deep nesting never closed") << "{\\rtf1 a" + QByteArray(deep, '{') + "b" << "ab";
    QTest::newRow("deep skipped groups") << "{\\rtf1 a" + QByteArray("{\\*\\x ").repeated(deep) + "oculto" +
                                                QByteArray(deep, '}') + "b}"
                                         << "ab";
    QTest::newRow("deep formatting") << "{\\rtf1 " + QByteArray("{\\b ").repeated(deep) + "x" + QByteArray(deep, '}') + "}"
                                     << "x";
    // The closing braces before any matching opening one are ignored, and the opening ones after
    // "b" are never closed.
    QTest::newRow("deep closing first") << "{\\rtf1 a" + QByteArray(deep, '}') + "b" + QByteArray(deep, '{') + "c}"
                                        << "abc";
    // The \bin count is far larger than the data, so every byte after it is consumed and only the
    // first paragraph remains.
    QTest::newRow("huge \\bin") << QByteArray("{\\rtf1 antes\\par{\\pict\\bin999999999999 ") + QByteArray(5000, '\x7d')
                                << "antes";
    QTest::newRow("\\bin past the end") << QByteArray("{\\rtf1 a{\\bin20 xy") << "a";
    // A negative \bin is ignored, and "b" stays text.
    QTest::newRow("negative \\bin") << QByteArray(R"({\rtf1 a\bin-5 b})") << "ab";
    QTest::newRow("overlong control word") << "{\\rtf1 a\\" + QByteArray(100000, 'x') + " b}" << "ab";
    // Numbers far too large, for \fs and for a negative \li, are tolerated, and the text around
    // them is kept.
    QTest::newRow("overlong parameter") << "{\\rtf1 \\fs" + QByteArray(100000, '9') + " x\\li-" +
                                               QByteArray(50, '9') + " y}"
                                        << "xy";
    QTest::newRow("overlong \\u") << QByteArray(R"({\rtf1 \u-99999999999999999999 ?x})") << QStringLiteral(u"\uFFFDx");
    // The huge skip count ends at the braces of the empty group, so "def" is kept.
    QTest::newRow("huge \\uc") << QByteArray(R"({\rtf1\uc999999999\u8364 abc{}def})") << QStringLiteral(u"€def");
    QTest::newRow("cut inside \\'") << QByteArray(R"({\rtf1 a\'e)") << "a";
    QTest::newRow("cut after \\'") << QByteArray(R"({\rtf1 a\')") << "a";
    QTest::newRow("cut after a backslash") << QByteArray(R"({\rtf1 a\)") << "a";
    QTest::newRow("cut inside a control word") << QByteArray(R"({\rtf1 a\pa)") << "a";
    QTest::newRow("cut inside the font table") << QByteArray(R"({\rtf1{\fonttbl{\f0 Ari)") << "";
    QTest::newRow("cut inside \\u") << QByteArray(R"({\rtf1 a\u83)") << "aS";
    // A \' with invalid hex digits gives no character; the non-hex characters that follow are kept
    // as text, as the expected "azzbgc" shows.
    QTest::newRow("invalid hex") << QByteArray(R"({\rtf1 a\'zzb\'4gc})") << "azzbgc";
    // NUL bytes add no text, even right after a control word.
    QTest::newRow("NUL bytes") << bytes("{\\rtf1 a\0b\\b\0 c\0}") << "ab c";
    // The bytes 0x80 to 0x9F are listed literally, with U+FFFD where code page 1252 defines no
    // character; from 0xA0 upwards each byte gives the code point of its own value.
    QString highText = QStringLiteral(u"€\uFFFD‚ƒ„…†‡ˆ‰Š‹Œ\uFFFDŽ\uFFFD\uFFFD‘’“”•–—˜™š›œ\uFFFDžŸ");
    QByteArray highBytes("{\\rtf1 ");
    for (int b = 0x80; b < 0x100; ++b) {
        highBytes += char(b);
        if (b >= 0xA0)
            highText += QChar(b);
    }
    QTest::newRow("high bytes, Windows-1252") << highBytes + '}' << highText;
    // A negative or zero \ansicpg falls back to code page 1252, so both bytes give the euro sign.
    QTest::newRow("bad code page") << QByteArray(R"({\rtf1\ansi\ansicpg-5 \'80}{\ansicpg0 \'80})")
                                   << QStringLiteral(u"€€");
    QTest::newRow("\\* at the end") << QByteArray(R"({\rtf1 a{\*)") << "a";
    QTest::newRow("\\* before text") << QByteArray(R"({\rtf1 a{\*b}c})") << "abc";
    // A font table in the midst of the text is not shown; "b" still appears.
    QTest::newRow("font table in the text") << QByteArray(R"({\rtf1 a{\fonttbl{\f9 X;}}\f9 b})") << "ab";
    // A list table with no {\list} group, and a level index far past any definition, add no list
    // and lose no text.
    QTest::newRow("list table without lists")
        << QByteArray(R"({\rtf1{\*\listtable\listlevel\levelnfc0{\leveltext\'05;}\listid1}\ls1\ilvl99 a\par})")
        << "a";
    // A level text whose leading count runs past its end adds no label.
    QTest::newRow("level text with a count past its end")
        << QByteArray(R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc0{\leveltext\'ff\'00;}}\listid1}})"
                      R"({\*\listoverridetable{\listoverride\listid1\ls1}}\ls1 a\par})")
        << "a";
}

void TestRtfReader::survivesDamagedInput()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    // Every damaged input still starts with the signature, so the RTF path is what these rows
    // exercise.
    QVERIFY(rtf::looksLikeRtf(data));
    QCOMPARE(textOf(*load(data)), text);
}

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
