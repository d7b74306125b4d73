// What is pasted into the editor from other programs keeps its strike-through,
// super- and subscript, and table lines and widths, gains no highlight, and looks
// the same once the description is saved as RTF and read again.
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "platform/ui/richtextedit.h"
#include "tests/platform/rtfcompare.h"

#include <QBuffer>
#include <QFile>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

namespace {

// Exposes the editor's protected paste hooks, so the tests can ask whether data can be pasted and
// then paste it, as a paste from the clipboard would.
class PasteTarget : public RichTextEdit
{
public:
    using RichTextEdit::canInsertFromMimeData;
    using RichTextEdit::insertFromMimeData;
};

// Reads a file under data/ found beside the tests; a missing file aborts the whole run through
// qFatal rather than failing a single test.
QByteArray fixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test fixture %s", qPrintable(name));
    return file.readAll();
}

// As a browser puts a web page's selection on the clipboard: every span with a
// transparent background, sizes in pixels, lines on the cells of a table that has
// none of its own.
const QByteArray webPage = R"(<meta charset="utf-8"><p style="background-color: transparent;">)"
    R"(<span style="color: rgb(32, 33, 36); font-family: Arial, sans-serif; font-size: 14px; )"
    R"(background-color: transparent;">antes </span><del style="background-color: transparent;">riscado</del>)"
    R"(<span style="background-color: transparent;"> m<sup>2</sup> H<sub>2</sub>O</span></p>)"
    R"(<table cellspacing="0" style="border-collapse: collapse; background-color: transparent;"><tbody>)"
    R"(<tr><td width="105" style="border: 1px solid #000000;">A1</td><td width="180" style="border: 1px solid #000000;">B1</td></tr>)"
    R"(<tr><td width="105" style="border: 1px solid #000000;">A2</td><td width="180" style="border: 1px solid #000000;">B2</td></tr>)"
    R"(</tbody></table><p style="background-color: transparent;">depois</p>)";

// The cursor goes to the end of the first match, where charFormat gives the format of the match's
// last character. QTextCursor needs a non-const document, hence the cast; the document is only
// read.
QTextCharFormat formatAfter(const QTextDocument &document, const QString &text)
{
    QTextCursor at(const_cast<QTextDocument *>(&document));
    at.setPosition(document.find(text).selectionEnd());
    return at.charFormat();
}

// What is wrong with how the pasted text looks; empty when nothing is.
QString faultsOf(const QTextDocument &document, const QList<double> &widths)
{
    QStringList faults;
    if (!formatAfter(document, QStringLiteral("riscad")).fontStrikeOut())
        faults << QStringLiteral("not struck through");
    if (formatAfter(document, QStringLiteral("m2")).verticalAlignment() != QTextCharFormat::AlignSuperScript)
        faults << QStringLiteral("no superscript");
    if (formatAfter(document, QStringLiteral("H2")).verticalAlignment() != QTextCharFormat::AlignSubScript)
        faults << QStringLiteral("no subscript");
    // Every fragment of every block is looked at, the table's cells included, and any background
    // the helper reports other than "none" is a fault.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QString background = rtftest::detail::brush(it.fragment().charFormat(), QTextFormat::BackgroundBrush);
            if (background != u"none")
                faults << QStringLiteral("\"%1\" has the background %2").arg(it.fragment().text(), background);
        }
    }

    QTextCursor at(const_cast<QTextDocument *>(&document));
    at.setPosition(document.find(QStringLiteral("A1")).position());
    const QTextTable *table = at.currentTable();
    // Without a table the cell and width checks cannot run, so the faults found so far are
    // returned together with "no table".
    if (!table)
        return (faults << QStringLiteral("no table")).join(u", ");
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            if (!rtftest::detail::bordered(*table, table->cellAt(r, c)))
                faults << QStringLiteral("cell %1,%2 without lines").arg(r).arg(c);
        }
    }
    QList<double> actual;
    for (const QTextLength &width : table->format().columnWidthConstraints())
        actual << (width.type() == QTextLength::FixedLength ? std::round(width.rawValue()) : -1.0);
    if (actual != widths) {
        QStringList shown;
        for (const double w : actual)
            shown << QString::number(w);
        faults << QStringLiteral("column widths %1").arg(shown.join(u' '));
    }
    return faults.join(u", ");
}

} // namespace

class TestRtfPaste : public QObject
{
    Q_OBJECT

private slots:
    void pastedLooksAlikeOnceSaved_data();
    void pastedLooksAlikeOnceSaved();
    void rtfAloneCanBePasted();
    void translucentShadesAreStoredAsTheyLook_data();
    void translucentShadesAreStoredAsTheyLook();
};

// Each row pairs mime types with contents by index and gives the column widths, in pixels,
// expected once the content is pasted.
void TestRtfPaste::pastedLooksAlikeOnceSaved_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QByteArrayList>("contents");
    QTest::addColumn<QList<double>>("widths"); // of the columns, in pixels

    // LibreOffice's HTML and RTF, written from data/paste/libreoffice.fodt.
    const QByteArray html = fixture(QStringLiteral("paste/libreoffice.html"));
    const QByteArray rtf = fixture(QStringLiteral("rtf/libreoffice-raised-and-bordered.rtf"));
    QTest::newRow("LibreOffice, HTML") << QStringList{"text/html"} << QByteArrayList{html} << QList<double>{105, 180};
    // When RTF is offered alongside HTML, the widths expected are the RTF's 114 and 189, not the
    // HTML's 105 and 180, so the RTF is what gets pasted.
    QTest::newRow("LibreOffice, RTF and HTML") << QStringList{"text/html", "text/rtf"} << QByteArrayList{html, rtf}
                                               << QList<double>{114, 189};
    QTest::newRow("LibreOffice, rich text") << QStringList{"text/richtext"} << QByteArrayList{rtf}
                                            << QList<double>{114, 189};
    QTest::newRow("web page") << QStringList{"text/html"} << QByteArrayList{webPage} << QList<double>{105, 180};
}

void TestRtfPaste::pastedLooksAlikeOnceSaved()
{
    QFETCH(QStringList, types);
    QFETCH(QByteArrayList, contents);
    QFETCH(QList<double>, widths);
    QMimeData source;
    // types and contents are parallel lists of the same length.
    for (qsizetype i = 0; i < types.size(); ++i)
        source.setData(types.at(i), contents.at(i));

    PasteTarget editor;
    QVERIFY(editor.canInsertFromMimeData(&source));
    editor.insertFromMimeData(&source);
    const QTextDocument &pasted = *editor.document();
    // "depois" follows the table, so finding it shows the paste went through to the end; on
    // failure the pasted text is printed.
    QVERIFY2(!pasted.find(QStringLiteral("depois")).isNull(), qPrintable(pasted.toPlainText()));
    QString faults = faultsOf(pasted, widths);
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("pasted: ") + faults));

    // The paste is written as RTF and read back. The result must have no faults and no difference
    // from the paste, and a failure prints the written RTF.
    const QByteArray written = rtf::write(pasted);
    QTextDocument saved;
    rtf::loadInto(saved, written);
    faults = faultsOf(saved, widths);
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("saved: ") + faults + u'\n' + QString::fromLatin1(written)));
    const QString difference = rtftest::firstDifference(pasted, saved);
    QVERIFY2(difference.isEmpty(), qPrintable(difference + u'\n' + QString::fromLatin1(written)));
}

void TestRtfPaste::rtfAloneCanBePasted()
{
    // A picture comes along under a name of the document's own, next to one
    // already there under the name the reader gives the first picture it reads.
    const QByteArray picture = R"({\rtf1\ansi a{\pict\picwgoal300\pichgoal150\pngblip )" +
                               [] {
                                   // A 4×2 red PNG, hex-encoded as RTF picture data, placed
                                   // between "a" and "b".
                                   QImage image(4, 2, QImage::Format_RGB32);
                                   image.fill(Qt::red);
                                   QByteArray png;
                                   QBuffer buffer(&png);
                                   buffer.open(QIODevice::WriteOnly);
                                   image.save(&buffer, "PNG");
                                   return png.toHex();
                               }() + "}b}";
    PasteTarget editor;
    QImage mine(3, 3, QImage::Format_RGB32);
    mine.fill(Qt::blue);
    // The document already holds a blue 3×3 picture under "rtfpicture:1".
    editor.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtfpicture:1")), mine);
    QMimeData source;
    source.setData(QStringLiteral("text/rtf"), picture);
    QVERIFY(editor.canInsertFromMimeData(&source));
    editor.insertFromMimeData(&source);
    // The picture appears as one object replacement character between "a" and "b".
    QCOMPARE(editor.toPlainText(), QStringLiteral(u"a\uFFFCb"));

    QTextCursor at(editor.document());
    // Position 2 is after the picture, and charFormat gives the character before the cursor, which
    // is the picture.
    at.setPosition(2);
    QVERIFY(at.charFormat().isImageFormat());
    const QString name = at.charFormat().toImageFormat().name();
    // The pasted picture takes another name and shows red, while the document's own blue image
    // under "rtfpicture:1" stays unchanged.
    QVERIFY(name != u"rtfpicture:1");
    const QImage shown = editor.document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(editor.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtfpicture:1"))).value<QImage>(),
             mine);
}


void TestRtfPaste::translucentShadesAreStoredAsTheyLook_data()
{
    // The inline style given to the shaded word.
    QTest::addColumn<QString>("style");
    QTest::addColumn<QColor>("text");       // as the pasted text and the saved RTF have it; invalid: none
    QTest::addColumn<QColor>("background");
    QTest::newRow("transparent") << "background-color: transparent" << QColor() << QColor();
    QTest::newRow("5% black, a faint grey") << "background-color: rgba(0,0,0,0.05)" << QColor()
                                            << QColor(243, 243, 243); // 0.05 of 255 is an alpha of 12
    QTest::newRow("1% black, white to the eye") << "background-color: rgba(0,0,0,0.01)" << QColor() << QColor();
    QTest::newRow("inline code, 20%") << "background-color: rgba(175,184,193,0.2)" << QColor()
                                      << QColor(239, 241, 243);
    // 50% red laid over white keeps full red and lightens green and blue to 128.
    QTest::newRow("50% red") << "background-color: rgba(255,0,0,0.5)" << QColor() << QColor(255, 128, 128);
    QTest::newRow("opaque") << "background-color: rgb(255,255,0)" << QColor() << QColor(255, 255, 0);
    QTest::newRow("opaque white") << "background-color: #ffffff" << QColor() << QColor(255, 255, 255);
    QTest::newRow("50% black text") << "color: rgba(0,0,0,0.5)" << QColor(128, 128, 128) << QColor();
    // Text colours are laid over white too: blue at 20% is an alpha of 51, so 255 − 51 = 204 for
    // red and green.
    QTest::newRow("20% blue text") << "color: rgba(0,0,255,0.2)" << QColor(204, 204, 255) << QColor();
}

// Web pages shade text with translucent colours; RTF has none, and a writer
// that kept only the colour stored a faint grey as a black bar.
void TestRtfPaste::translucentShadesAreStoredAsTheyLook()
{
    QFETCH(QString, style);
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QMimeData source;
    // The shaded word sits between plain text, so the format read at it is its own.
    source.setHtml(QStringLiteral("<p>antes <span style=\"%1\">sombreado</span> depois</p>").arg(style));
    PasteTarget editor;
    editor.insertFromMimeData(&source);

    QTextDocument saved;
    // The paste goes through our writer and back through our reader.
    rtf::loadInto(saved, rtf::write(*editor.document()));
    // Both the paste and its saved copy must meet the same expectations.
    for (const QTextDocument *document : {static_cast<const QTextDocument *>(editor.document()),
                                          static_cast<const QTextDocument *>(&saved)}) {
        // "sombread" ends inside the word, so the format checked is that of its last "d".
        const QTextCharFormat format = formatAfter(*document, QStringLiteral("sombread"));
        const bool hasText = format.hasProperty(QTextFormat::ForegroundBrush)
                             && format.foreground().style() != Qt::NoBrush;
        // A background brush that is absent, NoBrush or fully transparent counts as none, so a
        // transparent shade must leave nothing painted.
        const bool hasBackground = format.hasProperty(QTextFormat::BackgroundBrush)
                                   && format.background().style() != Qt::NoBrush
                                   && format.background().color().alpha() > 0;
        const QString which = document == &saved ? QStringLiteral("saved") : QStringLiteral("pasted");
        QVERIFY2(hasText == text.isValid(), qPrintable(which));
        if (text.isValid())
            QCOMPARE(format.foreground().color(), text);
        // On failure the background colour is shown with its alpha.
        QVERIFY2(hasBackground == background.isValid(), qPrintable(which + u' ' + format.background().color().name(QColor::HexArgb)));
        if (background.isValid())
            QCOMPARE(format.background().color(), background);
    }
}

QTEST_MAIN(TestRtfPaste)
#include "tst_rtfpaste.moc"
