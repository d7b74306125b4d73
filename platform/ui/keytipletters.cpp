#include "platform/ui/keytipletters.h"

#include <QSet>

namespace keytips {

namespace {

// "É" to "E", "ç" to "C"; anything but a letter or a digit to nothing.
QString plainUpper(QChar c)
{
    const QString base = QString(c).normalized(QString::NormalizationForm_D).left(1).toUpper();
    const QChar b = base.isEmpty() ? QChar() : base.at(0);
    if ((b >= QLatin1Char('A') && b <= QLatin1Char('Z')) || (b >= QLatin1Char('0') && b <= QLatin1Char('9')))
        return base;
    return {};
}

// Short words ("e", "de", "à") give no first letter of their own.
constexpr int kShortWord = 2;

// A caption's candidate tips, best first: its mnemonic; its first letter;
// the first letters of its other words; its other letters; any letter; a digit.
QList<QStringList> candidatesByRank(const QString &caption)
{
    const QString text = plainCaption(caption);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<QStringList> ranks(6);
    ranks[0] << mnemonicOf(caption);
    if (!words.isEmpty())
        ranks[1] << plainUpper(words.first().at(0));
    for (int i = 1; i < words.size(); ++i)
        if (words.at(i).size() > kShortWord)
            ranks[2] << plainUpper(words.at(i).at(0));
    for (const QChar c : text)
        ranks[3] << plainUpper(c);
    for (char c = 'A'; c <= 'Z'; ++c)
        ranks[4] << QString(QLatin1Char(c));
    for (char c = '1'; c <= '9'; ++c)
        ranks[5] << QString(QLatin1Char(c));
    for (QStringList &rank : ranks)
        rank.removeAll(QString());
    return ranks;
}

} // namespace

QString plainCaption(const QString &caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text += caption.at(i);
    }
    return text;
}

QString mnemonicOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return plainUpper(caption.at(i + 1));
    }
    return {};
}

QStringList assign(const QStringList &captions, const QStringList &taken)
{
    QSet<QString> used(taken.cbegin(), taken.cend());
    QStringList tips(captions.size());
    QList<QList<QStringList>> candidates;
    for (const QString &caption : captions)
        candidates << candidatesByRank(caption);
    // Rank by rank: every caption's mnemonic before anyone's first letter, and
    // so on, each rank in the captions' order.
    for (int rank = 0; rank < 6; ++rank) {
        for (int i = 0; i < captions.size(); ++i) {
            if (!tips.at(i).isEmpty())
                continue;
            for (const QString &candidate : candidates.at(i).at(rank)) {
                if (!used.contains(candidate)) {
                    tips[i] = candidate;
                    used.insert(candidate);
                    break;
                }
            }
        }
    }
    return tips;
}

} // namespace keytips
