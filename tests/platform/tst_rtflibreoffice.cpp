// What the RTF writer writes, LibreOffice reads with the same text and
// formatting; and what LibreOffice writes from it, the reader reads back the same.
// Skipped when LibreOffice (soffice) is not installed.
#include "platform/rtf/rtfpictures.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "platform/ui/richtextedit.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

// Every run of the sample gets its family and its 11-point size set explicitly, and not only
// through the document's default font. So each run that is written carries them, and the checks on
// font name and size have something to find. Only the weight varies between calls.
QTextCharFormat format(QFont::Weight weight = QFont::Normal)
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Liberation Sans")});
    f.setFontPointSize(11);
    f.setFontWeight(weight);
    return f;
}

// A description with everything the editor offers.
std::unique_ptr<QTextDocument> sampleDocument()
{
    // The default font matches the runs' font, so text without a run format of its own looks the
    // same. The 8×4 image is stored as a resource under the name the image format below uses and
    // is shown at 16×8, so reading it back can tell the picture's pixel size from its display
    // size.
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(11);
    doc->setDefaultFont(font);
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("figura.png")), image);

    // A fresh cursor sits in the document's one existing block, so the title's centring is set on
    // that block rather than inserted with a new one.
    QTextCursor c(doc.get());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    QTextCharFormat title = format(QFont::Bold);
    title.setFontPointSize(16);
    c.insertText(QStringLiteral(u"Título"), title);

    // An empty block format drops the centring for the next paragraph. Each styled word is
    // followed by a plain " " run, so no two formatted words touch and runWith can find each word
    // as a run of its own.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("normal "), format());
    c.insertText(QStringLiteral("negrito"), format(QFont::Bold));
    c.insertText(QStringLiteral(" "), format());
    QTextCharFormat f = format();
    f.setFontItalic(true);
    c.insertText(QStringLiteral(u"itálico"), f);
    c.insertText(QStringLiteral(" "), format());
    f = format();
    f.setFontUnderline(true);
    c.insertText(QStringLiteral("sublinhado"), f);
    c.insertText(QStringLiteral(" "), format());
    f = format();
    f.setFontStrikeOut(true);
    c.insertText(QStringLiteral("riscado"), f);
    c.insertText(QStringLiteral(" "), format());
    f = format();
    f.setForeground(QColor(200, 0, 0));
    c.insertText(QStringLiteral("vermelho"), f);
    c.insertText(QStringLiteral(" "), format());
    f = format();
    f.setBackground(QColor(255, 255, 0));
    c.insertText(QStringLiteral("marcado"), f);
    // The closing run holds characters outside ASCII, and the euro sign and omega are also outside
    // Latin-1, so the writer must store characters that have no single-byte Latin-1 form.
    c.insertText(QStringLiteral(u" ação € ω"), format());

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    // LibreOffice's flat XML reports right alignment as "end", which is what
    // libreOfficeReadsWhatWeWrite expects.
    c.insertBlock(right);
    c.insertText(QStringLiteral("direita"), format());
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    c.insertBlock(justified);
    c.insertText(QStringLiteral("justificado"), format());

    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("nota "), format());
    f = format();
    // Only the word itself is raised; the "nota " run before it must end up with no text position
    // at all.
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("sobrescrito"), f);
    c.insertText(QStringLiteral(" e "), format());
    f = format();
    f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    c.insertText(QStringLiteral("subscrito"), f);

    // createList makes the current block the list's first item. The plain insertBlock() below
    // copies that block's format, list included, so "item dois" joins the same list.
    // insertBlock(QTextBlockFormat()) leaves the list, and the numbered list starts there.
    c.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertText(QStringLiteral("item um"), format());
    c.insertBlock();
    c.insertText(QStringLiteral("item dois"), format());
    c.insertBlock(QTextBlockFormat());
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    c.createList(numbers);
    c.insertText(QStringLiteral("primeiro"), format());
    c.insertBlock();
    c.insertText(QStringLiteral("segundo"), format());

    // Again an empty block format, so "tabela:" belongs to neither list, as the checks require.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("tabela:"), format());
    QTextTableFormat tableFormat;
    // Two fixed widths of 120 pixels, which is 1.25 inches at 96 per inch. Both LibreOffice's
    // reading and our reading of its RTF are compared against these widths.
    tableFormat.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 120), QTextLength(QTextLength::FixedLength, 120)});
    QTextTable *table = c.insertTable(2, 2, tableFormat);
    const QStringList cells = {"A1", "B1", "A2", "B2"};
    // Cells are filled row by row: i = 0, 1, 2, 3 gives (0,0) A1, (0,1) B1, (1,0) A2, (1,1) B2.
    // Only the first row, i < 2, is bold.
    for (int i = 0; i < 4; ++i)
        table->cellAt(i / 2, i % 2).firstCursorPosition().insertText(cells.at(i), format(i < 2 ? QFont::Bold : QFont::Normal));
    // lastCursorPosition lies in the last cell; NextBlock steps out to the block that follows the
    // table, where the picture paragraph goes.
    c = table->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    c.insertText(QStringLiteral("imagem "), format());
    QTextImageFormat picture;
    picture.setName(QStringLiteral("figura.png"));
    // The display size is twice the image's 8×4 pixels, and both sizes are checked after
    // LibreOffice's round trip.
    picture.setWidth(16);
    picture.setHeight(8);
    c.insertImage(picture);
    c.insertText(QStringLiteral(" fim"), format());
    return doc;
}

// What LibreOffice made of a document, from its flat XML: paragraphs with their
// properties and runs, in order.
struct Paragraph {
    // All character data of the paragraph outside picture frames, with text:s and text:tab turned
    // back into spaces and a tab.
    QString text;
    // Only the properties of the paragraph's own style, not those of the styles it inherits from.
    QHash<QString, QString> properties; // paragraph properties, "fo:text-align"
    // Each pair is a run's text and the text properties in force for it, inherited ones included;
    // consecutive text with equal properties is merged into one run.
    QList<QPair<QString, QHash<QString, QString>>> runs;
    QString listStyle; // the list it is an item of, if any
    bool inTable = false;
    // The number of draw:image elements met inside the paragraph.
    int pictures = 0;
};

struct FlatDocument {
    QList<Paragraph> paragraphs;
    // One entry per column; a column element with number-columns-repeated is counted as that many
    // columns.
    QStringList columnWidths; // of the tables' columns, "3.175cm"
    QStringList cellBorders;  // of each cell, its top side: "0.5pt solid #000000", or "none"
    // Only the first level-style element met in each list style sets the list style's kind.
    QHash<QString, QString> listKinds; // list style name -> "bullet" or "number" (its first level)

    // The first paragraph whose text contains needle as a substring, or nullptr when there is
    // none.
    const Paragraph *paragraphWith(const QString &needle) const
    {
        for (const Paragraph &p : paragraphs) {
            if (p.text.contains(needle))
                return &p;
        }
        return nullptr;
    }
    // The first run, in document order, whose text contains the whole needle; a word split across
    // two runs is not found. With no match it returns a hash holding only "missing", so the
    // properties the checks look up come back empty.
    QHash<QString, QString> runWith(const QString &needle) const
    {
        for (const Paragraph &p : paragraphs) {
            for (const auto &run : p.runs) {
                if (run.first.contains(needle))
                    return run.second;
            }
        }
        return {{QStringLiteral("missing"), needle}};
    }
};

// Reads the flat XML in one streaming pass. A style is known only once its elements have been
// read, which works because a flat ODF document has its styles before office:text. Properties of
// body elements are looked up by style name at the moment each element opens.
FlatDocument parseFlatXml(const QByteArray &xml)
{
    // Per style name: the attributes of its paragraph-, text-, column- and cell-property elements,
    // kept under their qualified names, and its parent style.
    struct Style {
        QHash<QString, QString> paragraph;
        QHash<QString, QString> text;
        QHash<QString, QString> table; // of a column or a cell
        QString parent;
        QString list;
    };
    QHash<QString, Style> styles;
    FlatDocument doc;
    QXmlStreamReader reader(xml);
    QString currentStyle;
    QString currentList;
    // A nesting count, so paragraphs in the cells of nested tables are in a table too.
    int tableDepth = 0;
    int frameDepth = 0; // inside a picture's frame, whose data is no text
    bool inBody = false;
    Paragraph *paragraph = nullptr;
    // A stack of effective text properties. The bottom entry is the paragraph style's, and each
    // open text:span pushes its parent's properties merged with its own.
    QList<QHash<QString, QString>> spans;
    // The style names of the open text:list elements, innermost last.
    QStringList listStack;

    // Collects the parent chain with the named style last, at most 10 names so a cycle of parents
    // cannot loop forever. It then applies the chain from the furthest ancestor inward, so nearer
    // styles override. For T1 with parent Standard, the chain is [Standard, T1], and a T1 font
    // weight replaces Standard's.
    const auto textProperties = [&](const QString &name) {
        QHash<QString, QString> result;
        QStringList chain;
        for (QString n = name; !n.isEmpty() && chain.size() < 10; n = styles.value(n).parent)
            chain.prepend(n);
        for (const QString &n : chain) {
            const auto props = styles.value(n).text;
            for (auto it = props.begin(); it != props.end(); ++it)
                result.insert(it.key(), it.value());
        }
        return result;
    };
    // Text outside any paragraph is dropped. New text extends the last run when the current
    // properties equal that run's, and otherwise starts a new run. So "normal " and "negrito", in
    // spans of different weight, become two runs, while two spans with identical properties merge.
    const auto addText = [&](const QString &text) {
        if (!paragraph)
            return;
        paragraph->text += text;
        const QHash<QString, QString> props = spans.isEmpty() ? QHash<QString, QString>() : spans.back();
        if (!paragraph->runs.isEmpty() && paragraph->runs.back().second == props)
            paragraph->runs.back().first += text;
        else
            paragraph->runs.append({text, props});
    };

    while (!reader.atEnd()) {
        reader.readNext();
        const QString name = reader.qualifiedName().toString();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.isStartElement()) {
            // The property elements that follow attach to this style until the next style:style
            // sets another name.
            if (name == u"style:style") {
                currentStyle = attributes.value(QLatin1StringView("style:name")).toString();
                styles[currentStyle].parent = attributes.value(QLatin1StringView("style:parent-style-name")).toString();
                styles[currentStyle].list = attributes.value(QLatin1StringView("style:list-style-name")).toString();
            } else if (name == u"style:paragraph-properties" || name == u"style:text-properties") {
                // Paragraph and text properties both go to the current style; a later element of
                // the same kind overwrites attributes with the same name.
                auto &target = name == u"style:paragraph-properties" ? styles[currentStyle].paragraph
                                                                     : styles[currentStyle].text;
                for (const QXmlStreamAttribute &a : attributes)
                    target.insert(a.qualifiedName().toString(), a.value().toString());
            } else if (name == u"style:table-column-properties" || name == u"style:table-cell-properties") {
                for (const QXmlStreamAttribute &a : attributes)
                    styles[currentStyle].table.insert(a.qualifiedName().toString(), a.value().toString());
            } else if (inBody && name == u"table:table-column") {
                const auto props = styles.value(attributes.value(QLatin1StringView("table:style-name")).toString()).table;
                const int repeated = std::max(1, attributes.value(QLatin1StringView("table:number-columns-repeated")).toInt());
                for (int i = 0; i < repeated; ++i)
                    doc.columnWidths << props.value(QStringLiteral("style:column-width"));
            } else if (inBody && name == u"table:table-cell") {
                const auto props = styles.value(attributes.value(QLatin1StringView("table:style-name")).toString()).table;
                doc.cellBorders << props.value(QStringLiteral("fo:border"),
                                               props.value(QStringLiteral("fo:border-top"), QStringLiteral("none")));
            } else if (name == u"text:list-style") {
                currentList = attributes.value(QLatin1StringView("style:name")).toString();
            } else if (name == u"text:list-level-style-bullet" || name == u"text:list-level-style-number") {
                if (!doc.listKinds.contains(currentList))
                    doc.listKinds.insert(currentList, name.endsWith(u"bullet") ? QStringLiteral("bullet")
                                                                               : QStringLiteral("number"));
            } else if (name == u"office:text") {
                inBody = true;
            } else if (inBody && name == u"text:list") {
                const QString style = attributes.value(QLatin1StringView("text:style-name")).toString();
                listStack.append(style.isEmpty() && !listStack.isEmpty() ? listStack.back() : style);
            } else if (inBody && name == u"table:table") {
                ++tableDepth;
            } else if (inBody && (name == u"text:p" || name == u"text:h")) {
                doc.paragraphs.append(Paragraph());
                paragraph = &doc.paragraphs.back();
                const QString style = attributes.value(QLatin1StringView("text:style-name")).toString();
                paragraph->properties = styles.value(style).paragraph;
                paragraph->listStyle = listStack.isEmpty() ? QString() : listStack.back();
                paragraph->inTable = tableDepth > 0;
                spans = {textProperties(style)};
            } else if (paragraph && name == u"text:span") {
                QHash<QString, QString> props = spans.back();
                const auto own = textProperties(attributes.value(QLatin1StringView("text:style-name")).toString());
                for (auto it = own.begin(); it != own.end(); ++it)
                    props.insert(it.key(), it.value());
                spans.append(props);
            } else if (paragraph && name == u"text:s") {
                addText(QString(qMax(1, attributes.value(QLatin1StringView("text:c")).toInt()), u' '));
            } else if (paragraph && name == u"text:tab") {
                addText(QStringLiteral("\t"));
            } else if (paragraph && name == u"draw:image") {
                ++paragraph->pictures;
            } else if (name == u"draw:frame") {
                ++frameDepth;
            }
        } else if (reader.isEndElement()) {
            // The bottom entry, the paragraph's own, is never popped, so spans.back() stays valid
            // for the next span.
            if (name == u"text:span" && spans.size() > 1)
                spans.removeLast();
            else if (name == u"text:p" || name == u"text:h")
                paragraph = nullptr;
            else if (inBody && name == u"text:list" && !listStack.isEmpty())
                listStack.removeLast();
            else if (inBody && name == u"table:table")
                --tableDepth;
            else if (name == u"draw:frame")
                --frameDepth;
        } else if (reader.isCharacters() && paragraph && frameDepth == 0) {
            addText(reader.text().toString());
        }
    }
    return doc;
}

} // namespace

// The slots run in declaration order after initTestCase, which writes the sample once and converts
// it. The first two tests share that conversion through m_flatXml; the other two make files of
// their own in the same folder.
class TestRtfLibreOffice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void libreOfficeReadsWhatWeWrite();
    void weReadWhatLibreOfficeWrites();
    void weReadLibreOfficesRaisedTextAndCellLines();
    void libreOfficeShowsPastedShadesAsTheyLooked();

private:
    // Converts file with LibreOffice into format, in a folder of its own; the path
    // of the result.
    QString convert(const QString &file, const QString &format);

    // The path of soffice, empty when it is not on PATH.
    QString m_soffice;
    // Holds every input, every output and LibreOffice's profile; QTemporaryDir removes it along
    // with the test object.
    QTemporaryDir m_dir;
    // The sample as written, kept so weReadWhatLibreOfficeWrites can compare LibreOffice's copy
    // against it block by block.
    std::unique_ptr<QTextDocument> m_document;
    QString m_flatXml; // LibreOffice's reading of what we wrote
};

// Output goes to out-<format>, one folder per target format. soffice names the result after the
// input's base name with the new extension, and that is how the path is computed rather than
// looked up. The profile under the temporary folder keeps the run apart from the user's own
// LibreOffice profile.
QString TestRtfLibreOffice::convert(const QString &file, const QString &format)
{
    const QString out = m_dir.filePath(QStringLiteral("out-") + format);
    QDir().mkpath(out);
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    soffice.start(m_soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("profile")),
                              QStringLiteral("--headless"), QStringLiteral("--norestore"),
                              QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), out, file});
    // Waits up to 90 seconds. On timeout the process is killed and waited for, and the empty path
    // makes the caller's file checks fail.
    if (!soffice.waitForFinished(90000)) {
        soffice.kill();
        soffice.waitForFinished();
        qWarning("soffice did not finish");
        return {};
    }
    const QString result = out + u'/' + QFileInfo(file).completeBaseName() + u'.' + format;
    // A missing result only warns, showing soffice's merged output; the path is still returned, so
    // the caller's exists or open check reports the failure.
    if (!QFile::exists(result))
        qWarning("soffice made no %s: %s", qPrintable(format), soffice.readAll().constData());
    return result;
}

// QSKIP here skips every test of the class, so a machine without LibreOffice runs none of them.
void TestRtfLibreOffice::initTestCase()
{
    m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY(m_dir.isValid());
    m_document = sampleDocument();
    const QString ours = m_dir.filePath(QStringLiteral("descricao.rtf"));
    QFile file(ours);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf::write(*m_document));
    file.close();
    // LibreOffice reads our RTF and writes its flat XML, the single-file text form of ODF that
    // parseFlatXml reads.
    m_flatXml = convert(ours, QStringLiteral("fodt"));
    QVERIFY(QFile::exists(m_flatXml));
}

void TestRtfLibreOffice::libreOfficeReadsWhatWeWrite()
{
    QFile file(m_flatXml);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const FlatDocument doc = parseFlatXml(file.readAll());

    // Each cell is a paragraph of its own after "tabela:". The picture, being a frame, adds no
    // text, which leaves two spaces in "imagem  fim".
    QStringList texts;
    for (const Paragraph &p : doc.paragraphs)
        texts << p.text;
    QCOMPARE(texts, (QStringList{QStringLiteral(u"Título"),
                                 QStringLiteral(u"normal negrito itálico sublinhado riscado vermelho marcado ação € ω"),
                                 "direita", "justificado", "nota sobrescrito e subscrito", "item um", "item dois", "primeiro", "segundo", "tabela:", "A1",
                                 "B1", "A2", "B2", "imagem  fim"}));

    // Properties come from runs, with the properties of inherited styles already merged in.
    const auto title = doc.runWith(QStringLiteral(u"Título"));
    QCOMPARE(title.value("fo:font-weight"), QStringLiteral("bold"));
    QCOMPARE(title.value("fo:font-size"), QStringLiteral("16pt"));
    QCOMPARE(title.value("style:font-name"), QStringLiteral("Liberation Sans"));
    QCOMPARE(doc.runWith("normal").value("fo:font-size"), QStringLiteral("11pt"));
    // A normal weight may be written out or left out, and the default accepts both.
    QCOMPARE(doc.runWith("normal").value("fo:font-weight", "normal"), QStringLiteral("normal"));
    QCOMPARE(doc.runWith("negrito").value("fo:font-weight"), QStringLiteral("bold"));
    QCOMPARE(doc.runWith(QStringLiteral(u"itálico")).value("fo:font-style"), QStringLiteral("italic"));
    QCOMPARE(doc.runWith("sublinhado").value("style:text-underline-style"), QStringLiteral("solid"));
    QCOMPARE(doc.runWith("riscado").value("style:text-line-through-style"), QStringLiteral("solid"));
    // 200 is c8 in hex, so the red foreground reads "#c80000".
    QCOMPARE(doc.runWith("vermelho").value("fo:color"), QStringLiteral("#c80000"));
    QCOMPARE(doc.runWith("marcado").value("fo:background-color"), QStringLiteral("#ffff00"));
    QCOMPARE(doc.runWith("A1").value("fo:font-weight"), QStringLiteral("bold"));
    // An ODF text position may carry more after its keyword, so only the leading "super" or "sub"
    // is compared.
    QVERIFY2(doc.runWith("sobrescrito").value("style:text-position").startsWith(u"super"),
             qPrintable(doc.runWith("sobrescrito").value("style:text-position")));
    QVERIFY2(doc.runWith("subscrito").value("style:text-position").startsWith(u"sub"),
             qPrintable(doc.runWith("subscrito").value("style:text-position")));
    // "nota " precedes the superscript and must have no text position at all.
    QVERIFY(!doc.runWith("nota").contains(QStringLiteral("style:text-position")));

    // The table's two columns of 120 pixels (1.25 inches), each cell with lines.
    QCOMPARE(doc.columnWidths.size(), 2);
    for (const QString &width : doc.columnWidths) {
        // "3.175cm" / 2.54 gives 1.25 inches. For any other value the last two characters are
        // dropped and the number is taken as inches, within 0.01.
        const double inches = width.endsWith(u"cm") ? width.chopped(2).toDouble() / 2.54 : width.chopped(2).toDouble();
        QVERIFY2(std::abs(inches - 1.25) < 0.01, qPrintable(width));
    }
    // One border per cell of the 2×2 table, each a solid line.
    QCOMPARE(doc.cellBorders.size(), 4);
    for (const QString &border : doc.cellBorders)
        QVERIFY2(border.contains(u"solid"), qPrintable(border));

    // Right alignment reads back as "end", as written in ODF.
    QCOMPARE(doc.paragraphWith(QStringLiteral(u"Título"))->properties.value("fo:text-align"), QStringLiteral("center"));
    QCOMPARE(doc.paragraphWith("direita")->properties.value("fo:text-align"), QStringLiteral("end"));
    QCOMPARE(doc.paragraphWith("justificado")->properties.value("fo:text-align"), QStringLiteral("justify"));

    // Both paragraphs must be list items, "item dois" must be in the bullet list, and each list's
    // kind comes from the first level of its list style.
    const Paragraph *bullet = doc.paragraphWith("item um");
    const Paragraph *number = doc.paragraphWith("primeiro");
    QVERIFY(!bullet->listStyle.isEmpty() && !number->listStyle.isEmpty());
    QCOMPARE(doc.paragraphWith("item dois")->listStyle, bullet->listStyle);
    QCOMPARE(doc.listKinds.value(bullet->listStyle), QStringLiteral("bullet"));
    QCOMPARE(doc.listKinds.value(number->listStyle), QStringLiteral("number"));
    QVERIFY(doc.paragraphWith("tabela:")->listStyle.isEmpty());

    // Each cell paragraph lies inside the table and the one before it does not; the picture's
    // paragraph holds exactly one image.
    for (const char *cell : {"A1", "B1", "A2", "B2"})
        QVERIFY2(doc.paragraphWith(QLatin1StringView(cell))->inTable, cell);
    QVERIFY(!doc.paragraphWith("tabela:")->inTable);
    QCOMPARE(doc.paragraphWith("imagem")->pictures, 1);
}

void TestRtfLibreOffice::weReadWhatLibreOfficeWrites()
{
    // LibreOffice writes RTF of its own from what it read, which we read again.
    const QString copy = m_dir.filePath(QStringLiteral("libreoffice.fodt"));
    // The flat XML LibreOffice wrote is copied under its own name and converted to RTF, which
    // comes out as libreoffice.rtf in out-rtf.
    QVERIFY(QFile::copy(m_flatXml, copy));
    const QString rtfPath = convert(copy, QStringLiteral("rtf"));
    QFile file(rtfPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    // The generator group shows the file was written by LibreOffice, not our own RTF passed
    // through.
    QVERIFY(rtf.contains("\\*\\generator LibreOffice"));
    QTextDocument doc;
    rtf::loadInto(doc, rtf);

    // Each of our blocks is found in the read document by its text. find gives the first match, so
    // each block's text must first appear in its own block.
    for (QTextBlock ours = m_document->begin(); ours.isValid(); ours = ours.next()) {
        const QString text = ours.text();
        const QTextCursor found = doc.find(text);
        QVERIFY2(!found.isNull(), qPrintable(text));
        const QTextBlock theirs = found.block();
        QCOMPARE(theirs.text(), text);
        // Only horizontal alignment is compared, so vertical flags on either side do not matter.
        QCOMPARE(theirs.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 ours.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
        QCOMPARE(theirs.textList() != nullptr, ours.textList() != nullptr);
        if (ours.textList()) {
            // Beside the list style, the marker each list shows for the block must match, for
            // example the number before "primeiro".
            QCOMPARE(theirs.textList()->format().style(), ours.textList()->format().style());
            QCOMPARE(theirs.textList()->itemText(theirs), ours.textList()->itemText(ours));
        }
        // A block in a table cell must be in a table in both documents. That table must keep a
        // visible border and its column widths within one pixel.
        QTextCursor ourCursor(ours);
        const QTextTable *ourTable = ourCursor.currentTable();
        const QTextTable *theirTable = QTextCursor(theirs).currentTable();
        QCOMPARE(theirTable != nullptr, ourTable != nullptr);
        if (ourTable) {
            QVERIFY(theirTable->format().border() > 0);
            QVERIFY(theirTable->format().borderStyle() != QTextFrameFormat::BorderStyle_None);
            const QList<QTextLength> ourWidths = ourTable->format().columnWidthConstraints();
            const QList<QTextLength> theirWidths = theirTable->format().columnWidthConstraints();
            QCOMPARE(theirWidths.size(), ourWidths.size());
            for (qsizetype i = 0; i < ourWidths.size(); ++i)
                QVERIFY2(std::abs(theirWidths.at(i).rawValue() - ourWidths.at(i).rawValue()) < 1, qPrintable(text));
        }

        // Each run keeps its formatting.
        for (QTextBlock::iterator it = ours.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat expected = fragment.charFormat();
            QTextCursor at(theirs);
            at.setPosition(theirs.position() + (fragment.position() - ours.position()) + 1);
            const QTextCharFormat actual = at.charFormat();
            const QString where = fragment.text();
            // The picture is checked for data, for its 16×8 display size and for its 8×4 image;
            // the text checks are then skipped for it.
            if (expected.isImageFormat()) {
                QVERIFY2(actual.isImageFormat(), "picture lost");
                const QTextImageFormat image = actual.toImageFormat();
                QVERIFY(!image.property(rtf::picture::Data).toByteArray().isEmpty());
                QCOMPARE(QSizeF(image.width(), image.height()), QSizeF(16, 8));
                const QImage read = doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
                QCOMPARE(read.size(), QSize(8, 4));
                continue;
            }
            // The family list must hold exactly the sample's one family.
            QVERIFY2(actual.fontFamilies().toStringList() == QStringList{"Liberation Sans"}, qPrintable(where));
            QVERIFY2(actual.fontPointSize() == expected.fontPointSize(), qPrintable(where));
            QVERIFY2(actual.fontWeight() == expected.fontWeight(), qPrintable(where));
            QVERIFY2(actual.fontItalic() == expected.fontItalic(), qPrintable(where));
            // Any underline style counts as underlined.
            QVERIFY2((actual.underlineStyle() != QTextCharFormat::NoUnderline) == expected.fontUnderline(),
                     qPrintable(where));
            QVERIFY2(actual.fontStrikeOut() == expected.fontStrikeOut(), qPrintable(where));
            QVERIFY2(actual.verticalAlignment() == expected.verticalAlignment(), qPrintable(where));
            QVERIFY2(actual.foreground().color() == expected.foreground().color(), qPrintable(where));
            // A background must be present exactly where we had one, so no run gains a highlight.
            QVERIFY2(actual.hasProperty(QTextFormat::BackgroundBrush) == expected.hasProperty(QTextFormat::BackgroundBrush),
                     qPrintable(where));
            if (expected.hasProperty(QTextFormat::BackgroundBrush))
                QCOMPARE(actual.background().color(), expected.background().color());
        }
    }
}

void TestRtfLibreOffice::weReadLibreOfficesRaisedTextAndCellLines()
{
    // LibreOffice's RTF of a document of its own: text raised and lowered by a fifth
    // of its height (\up, \dn), struck through, and a table whose cells have lines.
    const QString source = m_dir.filePath(QStringLiteral("raised.fodt"));
    // QFINDTESTDATA locates the fixture beside the test sources.
    QVERIFY(QFile::copy(QFINDTESTDATA("data/paste/libreoffice.fodt"), source));
    QFile file(convert(source, QStringLiteral("rtf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    // The raw RTF must contain the control words for raised text, lowered text and cell top
    // borders, so the reader is shown to meet them; on failure the whole RTF is printed.
    QVERIFY2(rtf.contains("\\up") && rtf.contains("\\dn") && rtf.contains("\\clbrdrt"), rtf.constData());
    QTextDocument doc;
    rtf::loadInto(doc, rtf);

    QTextCursor at(&doc);
    // The cursor goes to the end of each match, where charFormat gives the format of the match's
    // last character: the "o" of "riscado" and the "2" of "m2" and of "H2".
    at.setPosition(doc.find(QStringLiteral("riscado")).selectionEnd());
    QVERIFY(at.charFormat().fontStrikeOut());
    at.setPosition(doc.find(QStringLiteral("m2")).selectionEnd());
    QCOMPARE(at.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    at.setPosition(doc.find(QStringLiteral("H2")).selectionEnd());
    QCOMPARE(at.charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);

    at.setPosition(doc.find(QStringLiteral("A1")).position());
    // The table is found from inside its first cell, "A1".
    const QTextTable *table = at.currentTable();
    QVERIFY(table);
    QVERIFY(table->format().border() > 0);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    // 3 cm and 5 cm.
    QVERIFY2(std::abs(widths.at(0).rawValue() - 3 / 2.54 * 96) < 2, qPrintable(QString::number(widths.at(0).rawValue())));
    QVERIFY2(std::abs(widths.at(1).rawValue() - 5 / 2.54 * 96) < 2, qPrintable(QString::number(widths.at(1).rawValue())));

    // Written and read again, it stays so.
    QTextDocument again;
    // The document goes through our writer, then our reader. The subscript, the table's border and
    // its widths, now compared exactly, must survive.
    rtf::loadInto(again, rtf::write(doc));
    at = QTextCursor(&again);
    at.setPosition(again.find(QStringLiteral("H2")).selectionEnd());
    QCOMPARE(at.charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
    at.setPosition(again.find(QStringLiteral("A1")).position());
    QVERIFY(at.currentTable());
    QVERIFY(at.currentTable()->format().border() > 0);
    QCOMPARE(at.currentTable()->format().columnWidthConstraints(), widths);
}

// A web page's translucent shades, pasted and saved: LibreOffice shows each
// as it looked over the page (a 5% grey once came out as a black highlight).
void TestRtfLibreOffice::libreOfficeShowsPastedShadesAsTheyLooked()
{
    // One entry per word: its inline style, the ODF property the colour should land in, and the
    // colour LibreOffice should show.
    struct Shade
    {
        const char *word, *style, *property, *expected; // expected: empty when nothing is painted
    };
    // The expected colours are each shade laid over white: 5% black is an alpha of 12, so 255 − 12
    // = 243, which is "#f3f3f3".
    const QList<Shade> shades{
        {"transparente", "background-color: transparent", "fo:background-color", ""},
        {"quase", "background-color: rgba(0,0,0,0.01)", "fo:background-color", ""},
        {"leve", "background-color: rgba(0,0,0,0.05)", "fo:background-color", "#f3f3f3"},
        {"codigo", "background-color: rgba(175,184,193,0.2)", "fo:background-color", "#eff1f3"},
        {"metade", "background-color: rgba(255,0,0,0.5)", "fo:background-color", "#ff8080"},
        {"opaco", "background-color: rgb(255,255,0)", "fo:background-color", "#ffff00"},
        {"cinza", "color: rgba(0,0,0,0.5)", "fo:color", "#808080"},
    };
    // Each word is a span of its own followed by a space, and the paragraph ends in a plain "fim".
    QString html = QStringLiteral("<p>");
    for (const Shade &shade : shades)
        html += QStringLiteral("<span style=\"%1\">%2</span> ").arg(QLatin1String(shade.style), QLatin1String(shade.word));
    QMimeData source;
    source.setHtml(html + QStringLiteral("fim</p>"));
    // A local subclass lifts the protected insertFromMimeData into reach, so the HTML goes through
    // the editor's paste path.
    struct PasteTarget : RichTextEdit
    {
        using RichTextEdit::insertFromMimeData;
    } editor;
    editor.insertFromMimeData(&source);

    const QString saved = m_dir.filePath(QStringLiteral("sombras.rtf"));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf::write(*editor.document()));
    file.close();
    // LibreOffice reads the saved RTF and writes flat XML, which parseFlatXml reads back.
    QFile converted(convert(saved, QStringLiteral("fodt")));
    QVERIFY(converted.open(QIODevice::ReadOnly));
    const FlatDocument doc = parseFlatXml(converted.readAll());
    for (const Shade &shade : shades) {
        // The property is read from the run that holds the word, with inherited style properties
        // merged in.
        const QString shown = doc.runWith(QLatin1String(shade.word)).value(QLatin1String(shade.property));
        const QString expected = QLatin1String(shade.expected);
        // LibreOffice writes "transparent", or nothing, for no background.
        QVERIFY2(expected.isEmpty() ? (shown.isEmpty() || shown == u"transparent") : shown == expected,
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(shade.word), shown)));
    }
}

QTEST_MAIN(TestRtfLibreOffice)
#include "tst_rtflibreoffice.moc"
