#pragma once

// Formatted text for the benchmarks of rich text, generated the same way in
// every run.

#include "bench/benchsupport.h"

#include <QColor>
#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>

#include <iterator>

namespace bench {

// One paragraph's text as a person formats it: 4 to 11 runs of words, each in a
// font and size picked from `families` and `sizes` (repeat an entry to make it
// likelier), some bold, italic, underlined or in one of three colours.
template<std::size_t F, std::size_t S>
void insertFormattedRuns(QTextCursor &cursor, Random &random, const char *const (&families)[F], const int (&sizes)[S])
{
    static const QColor colours[] = {QColor(192, 0, 0), QColor(0, 112, 192), QColor(0, 176, 80)};
    const int runs = 4 + random.below(8);
    for (int r = 0; r < runs; ++r) {
        QTextCharFormat format;
        format.setFontFamilies({QString::fromLatin1(families[random.below(int(F))])});
        format.setFontPointSize(sizes[random.below(int(S))]);
        if (random.below(10) < 3)
            format.setFontWeight(QFont::Bold);
        if (random.below(10) < 2)
            format.setFontItalic(true);
        if (random.below(10) < 1)
            format.setFontUnderline(true);
        if (random.below(6) >= 4)
            format.setForeground(colours[random.below(int(std::size(colours)))]);
        QString text = portugueseWords(random, 2 + random.below(8));
        if (r < runs - 1)
            text += u' ';
        cursor.insertText(text, format);
    }
}

} // namespace bench
