#pragma once

#include <QString>

class QFontDialog;

// The style names of fonts ("Bold Italic", "Condensed Light") come from the
// font files, in English. These say them in Portuguese, word by word; a word
// without a translation is left as the font names it.
QString portugueseFontStyleName(const QString &styleName);

// Shows the chooser's style list and style box in Portuguese. What the
// chooser looks fonts up by stays the font's own name.
void showFontStylesInPortuguese(QFontDialog *chooser);
// Says the style box's current text in Portuguese, after the chooser was
// given a font (it writes the box without telling).
void sayFontStyleInPortuguese(QFontDialog *chooser);
