#pragma once

// A task description of a given size as the editor writes it: formatted
// paragraphs and bulleted lists, generated the same way in every run.

#include "bench/benchtext.h"
#include "platform/rtf/rtfwriter.h"
#include "tests/support/testdatabase.h"

#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace bench {

// `paragraphs` paragraphs as a person formats them in the editor: runs in
// Arial or Courier New at 10, 12 or 14 points, some bold, italic, underlined
// or coloured; every tenth paragraph is a short bulleted list.
inline void fillDocument(QTextDocument &doc, int paragraphs)
{
    bench::Random random{0x7a5c};
    const char *const families[] = {"Arial", "Arial", "Arial", "Arial", "Arial", "Courier New"};
    const int sizes[] = {12, 12, 12, 10, 14};
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    const QTextBlockFormat plainBlock = cursor.blockFormat();
    for (int p = 0; p < paragraphs; ++p) {
        if (p)
            cursor.insertBlock(plainBlock);
        if (p % 10 == 9) {
            QTextListFormat bullets;
            bullets.setStyle(QTextListFormat::ListDisc);
            cursor.createList(bullets);
            const int items = 3 + random.below(3);
            for (int i = 0; i < items; ++i) {
                if (i)
                    cursor.insertBlock();
                QTextCharFormat format;
                format.setFontFamilies({QStringLiteral("Arial")});
                format.setFontPointSize(12);
                cursor.insertText(bench::portugueseWords(random, 3 + random.below(6)), format);
            }
            continue;
        }
        if (p % 7 == 0) {
            QTextBlockFormat centred = plainBlock;
            centred.setAlignment(Qt::AlignHCenter);
            cursor.setBlockFormat(centred);
        }
        bench::insertFormattedRuns(cursor, random, families, sizes);
    }
    cursor.endEditBlock();
}

// RTF of about targetBytes, as the editor writes it, and its plain text.
struct Description
{
    QByteArray rtf;
    QByteArray stored; // compressed, as in TAREFAS.DESCRICAO
    QString text;
    int paragraphs = 0;
};

inline Description makeDescription(qsizetype targetBytes)
{
    // The generator is deterministic: a small document tells the bytes a
    // paragraph takes, and the full one has the paragraphs for the target.
    constexpr int probe = 200;
    QTextDocument small;
    fillDocument(small, probe);
    const qsizetype probeBytes = rtf::write(small).size();
    Description d;
    d.paragraphs = std::max<int>(10, int(double(probe) * double(targetBytes) / double(probeBytes)));
    QTextDocument doc;
    fillDocument(doc, d.paragraphs);
    d.rtf = rtf::write(doc);
    d.text = doc.toPlainText();
    d.stored = TestDatabase::compressed(d.rtf);
    return d;
}

} // namespace bench
