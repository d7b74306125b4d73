/*
 * Turns font style names into Portuguese word by word and wires a QFontDialog so that its style
 * list and style box show those words. showFontStylesInPortuguese puts a display delegate on the
 * style list and rewrites the style box whenever the box or the list's current item changes.
 * sayFontStyleInPortuguese rewrites the box once, after the chooser's font is set from outside.
 * Both expect exactly three direct list views and line edits on the chooser, with the style ones
 * second, and do nothing otherwise.
 */
#include "platform/ui/fontstylenames.h"

#include <QFontDialog>
#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QStyledItemDelegate>

QString portugueseFontStyleName(const QString &styleName)
{
    // Keys are lowercase, so each word is lowered before lookup. A word not listed is kept as
    // written.
    static const QHash<QString, QString> words = {
        {QStringLiteral("regular"), QStringLiteral("Normal")},
        {QStringLiteral("normal"), QStringLiteral("Normal")},
        {QStringLiteral("book"), QStringLiteral("Normal")},
        {QStringLiteral("roman"), QStringLiteral("Normal")},
        {QStringLiteral("bold"), QStringLiteral("Negrito")},
        {QStringLiteral("italic"), QStringLiteral("Itálico")},
        {QStringLiteral("oblique"), QStringLiteral("Oblíquo")},
        {QStringLiteral("condensed"), QStringLiteral("Condensado")},
        {QStringLiteral("semicondensed"), QStringLiteral("Semicondensado")},
        {QStringLiteral("expanded"), QStringLiteral("Expandido")},
        {QStringLiteral("light"), QStringLiteral("Claro")},
        {QStringLiteral("extralight"), QStringLiteral("Extraclaro")},
        {QStringLiteral("ultralight"), QStringLiteral("Ultraclaro")},
        {QStringLiteral("semilight"), QStringLiteral("Semiclaro")},
        {QStringLiteral("thin"), QStringLiteral("Fino")},
        {QStringLiteral("medium"), QStringLiteral("Médio")},
        {QStringLiteral("semibold"), QStringLiteral("Seminegrito")},
        {QStringLiteral("demibold"), QStringLiteral("Seminegrito")},
        {QStringLiteral("extrabold"), QStringLiteral("Extranegrito")},
        {QStringLiteral("ultrabold"), QStringLiteral("Ultranegrito")},
        {QStringLiteral("black"), QStringLiteral("Preto")},
        {QStringLiteral("heavy"), QStringLiteral("Pesado")},
    };
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList said;
    // Worked: "Semibold Italic" gives "Seminegrito Itálico", and "Bold Narrow" gives "Negrito
    // Narrow". Runs of blanks collapse to one space.
    for (const QString &word : styleName.split(blanks, Qt::SkipEmptyParts))
        said << words.value(word.toLower(), word);
    return said.join(QLatin1Char(' '));
}

namespace {

class PortugueseStyleDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Changes only the text the list shows; the model's data keeps the original name.
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return portugueseFontStyleName(value.toString());
    }
};

} // namespace

void showFontStylesInPortuguese(QFontDialog *chooser)
{
    // The chooser makes its family, style and size lists and boxes in that order.
    const auto lists = chooser->findChildren<QListView *>(QString(), Qt::FindDirectChildrenOnly);
    const auto boxes = chooser->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    if (lists.size() != 3 || boxes.size() != 3)
        return;
    QListView *styles = lists.at(1);
    QLineEdit *style = boxes.at(1);
    styles->setItemDelegate(new PortugueseStyleDelegate(styles));
    // The chooser writes the box when the list's current style changes, at
    // times with its signals blocked: it is said again once that is done.
    const auto sayAgain = [styles, style] {
        style->setText(portugueseFontStyleName(styles->currentIndex().data().toString()));
    };
    // Queued, so the rewrite runs after the chooser's own write to the box, which would otherwise
    // replace it.
    QObject::connect(styles->selectionModel(), &QItemSelectionModel::currentChanged, style, sayAgain,
                     Qt::QueuedConnection);
    QObject::connect(style, &QLineEdit::textChanged, style, [style](const QString &text) {
        const QString said = portugueseFontStyleName(text);
        // Comparing first stops setText from re-triggering itself without end. Once the text is
        // translated, a second pass maps each Portuguese word to itself.
        if (said != text)
            style->setText(said); // the box only shows the choice
    });
    // Translates the style that is already current when the chooser is wired up.
    sayAgain();
}

void sayFontStyleInPortuguese(QFontDialog *chooser)
{
    const auto boxes = chooser->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    if (boxes.size() == 3)
        boxes.at(1)->setText(portugueseFontStyleName(boxes.at(1)->text()));
}
