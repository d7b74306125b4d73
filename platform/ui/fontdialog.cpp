#include "platform/ui/fontdialog.h"

#include "platform/ui/fontstylenames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

struct NamedColor
{
    const char *name;
    QRgb rgb;
};

const NamedColor kColors[] = {
    {"Preto", 0x000000},   {"Marrom", 0x800000},        {"Verde", 0x008000},   {"Oliva", 0x808000},
    {"Azul-marinho", 0x000080}, {"Roxo", 0x800080},     {"Azul-petróleo", 0x008080}, {"Cinza", 0x808080},
    {"Prata", 0xC0C0C0},   {"Vermelho", 0xFF0000},      {"Verde-limão", 0x00FF00}, {"Amarelo", 0xFFFF00},
    {"Azul", 0x0000FF},    {"Fúcsia", 0xFF00FF},        {"Azul-piscina", 0x00FFFF}, {"Branco", 0xFFFFFF},
};

QIcon swatch(const QColor &color)
{
    QPixmap pixmap(24, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.setBrush(color);
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

} // namespace

FontDialog::FontDialog(const QFont &font, const QColor &color, QWidget *parent)
    : QDialog(parent)
    , m_font(new QFontDialog(this))
    , m_color(new QComboBox)
    , m_initialColor(color)
{
    setWindowTitle(QStringLiteral("Fonte"));
    // The chooser as a part of this dialog, without buttons of its own.
    m_font->setWindowFlags(Qt::Widget);
    m_font->setOptions(QFontDialog::NoButtons);
    showFontStylesInPortuguese(m_font);
    // The chooser's boxes and lists (font, style, size, in that order) named in
    // Portuguese for screen readers.
    static const char *const names[] = {"Fonte", "Estilo", "Tamanho"};
    static const char *const listNames[] = {"Fontes", "Estilos", "Tamanhos"};
    const QList<QLineEdit *> boxes = m_font->findChildren<QLineEdit *>();
    const QList<QListView *> lists = m_font->findChildren<QListView *>();
    for (int i = 0; i < 3; ++i) {
        if (i < boxes.size())
            boxes.at(i)->setAccessibleName(QString::fromUtf8(names[i]));
        if (i < lists.size())
            lists.at(i)->setAccessibleName(QString::fromUtf8(listNames[i]));
    }
    setCurrentFont(font);

    m_color->setObjectName(QStringLiteral("cbCor"));
    m_color->setIconSize(QSize(24, 12));
    for (const NamedColor &c : kColors)
        m_color->addItem(swatch(QColor(c.rgb)), QString::fromUtf8(c.name), QColor(c.rgb));
    setCurrentColor(color);

    auto *colorRow = new QFormLayout;
    colorRow->addRow(QStringLiteral("&Cor:"), m_color);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_font);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
}

QFont FontDialog::currentFont() const
{
    // Weight and slant say it all; a style name would outrank a later bold or italic.
    QFont font = m_font->currentFont();
    font.setStyleName(QString());
    if (font.family() == m_shownFamily)
        font.setFamily(m_givenFamily);
    return font;
}

void FontDialog::setCurrentFont(const QFont &font)
{
    // The chooser finds a font's style in its list by name, and the plain style
    // of many families is not called "Normal" ("Book", "Regular"): named as the
    // font database matched it, the font opens in its own style rather than
    // in the family's first one.
    const QFontInfo matched(font);
    QFont named = font;
    if (named.styleName().isEmpty())
        named.setStyleName(matched.styleName());
    m_givenFamily = font.family();
    if (!QFontDatabase::hasFamily(m_givenFamily))
        named.setFamily(matched.family());
    m_shownFamily = named.family();
    m_font->setCurrentFont(named);
    sayFontStyleInPortuguese(m_font);
}

QColor FontDialog::currentColor() const
{
    return m_color->currentData().value<QColor>();
}

void FontDialog::setCurrentColor(const QColor &color)
{
    const QString custom = QStringLiteral("Personalizada");
    int index = m_color->findData(color);
    if (index < 0) {
        // A colour outside the basic ones, offered as the first choice.
        if (m_color->itemText(0) == custom)
            m_color->removeItem(0);
        m_color->insertItem(0, swatch(color), custom, color);
        index = 0;
    }
    m_color->setCurrentIndex(index);
}
