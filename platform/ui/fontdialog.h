#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QComboBox;
class QFontDialog;

// The font dialog of the rich-text commands: Qt's font chooser with a colour
// box under it, as the desktop's font dialogs of word processors have ("Cor",
// the sixteen basic colours). A colour the text has that is not among them is
// offered as it is, so confirming without touching the box keeps it. Likewise
// a font that is not installed here is shown as the one standing in for it,
// and keeps its own name unless another font is chosen.
class FontDialog : public QDialog
{
    Q_OBJECT
public:
    FontDialog(const QFont &font, const QColor &color, QWidget *parent = nullptr);

    QFont currentFont() const;
    void setCurrentFont(const QFont &font);
    QColor currentColor() const;
    void setCurrentColor(const QColor &color);
    // Whether the colour shown differs from the one the dialog was opened with.
    bool colorChanged() const { return currentColor() != m_initialColor; }

private:
    QFontDialog *m_font;
    QComboBox *m_color;
    QColor m_initialColor;
    QString m_givenFamily;
    QString m_shownFamily;
};
