// libFuzzer target for the RTF reader and writer: any bytes must load without a
// crash, a hang or undefined behaviour, into a document no longer than the input;
// and what the writer makes of that document must read back into an equal one.
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "tests/platform/rtfcompare.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    rtf::loadInto(document, bytes);
    // Every character of the result comes from at least one byte of the input
    // (the final block separator aside); more would mean text made up or repeated.
    // The labels of multi-level lists are made by the reader, and so are the empty
    // cells that square a table's rows: those are not counted.
    qsizetype characters = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor at(block);
        if (!at.currentTable())
            ++characters;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().boolProperty(rtf::listlabel::LabelProperty))
                characters += it.fragment().length();
        }
    }
    if (characters > qsizetype(size) + 1)
        std::abort();
    (void)rtf::looksLikeRtf(bytes);

    // Written and read again, the document stays what it was.
    const QByteArray written = rtf::write(document);
    QTextDocument again;
    rtf::loadInto(again, written);
    const QString difference = rtftest::firstDifference(document, again);
    if (!difference.isEmpty()) {
        std::fprintf(stderr, "round trip changed the document: %s\n%s\n", qPrintable(difference),
                     written.constData());
        std::abort();
    }
    return 0;
}
