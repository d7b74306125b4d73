/*
 * Turns the list definitions of an RTF document into QTextListFormat values and tells, paragraph
 * by paragraph, which list and level each item belongs to. The parser feeds ListTables the
 * \listtable and \listoverridetable as it reads them. Each begin or set call applies to the last
 * list, level or override begun. Old-style {\*\pn} definitions arrive through addParaNum.
 * resolve() then maps a paragraph's \lsN and \ilvlN, or its \pn index, to a format, counting items
 * per \lsN so that levels whose text shows several numbers get a label such as "2.1.".
 */
#include "platform/rtf/rtflists.h"

#include <algorithm>

namespace rtf {

namespace {

// \levelnfc values; the many East Asian counting systems read as decimal.
constexpr int NfcDecimal = 0;
constexpr int NfcUpperRoman = 1;
constexpr int NfcLowerRoman = 2;
constexpr int NfcUpperLetter = 3;
constexpr int NfcLowerLetter = 4;
// listLevelFormat treats 23 as a bullet, whose character is the level text itself, and 255 as a
// level with no number at all.
constexpr int NfcBullet = 23;
constexpr int NfcNone = 255;

// Placeholders in \leveltext stand for the numbers of levels 0-8.
bool isPlaceholder(QChar c) { return c.unicode() < 9; }

// Any \levelnfc value not listed here falls to decimal. listLevelFormat deals with bullets and
// with levels that have no number before it gets here.
QTextListFormat::Style styleForNfc(int nfc)
{
    switch (nfc) {
    case NfcUpperRoman: return QTextListFormat::ListUpperRoman;
    case NfcLowerRoman: return QTextListFormat::ListLowerRoman;
    case NfcUpperLetter: return QTextListFormat::ListUpperAlpha;
    case NfcLowerLetter: return QTextListFormat::ListLowerAlpha;
    case NfcDecimal:
    default: return QTextListFormat::ListDecimal;
    }
}

// The text of a \leveltext: the characters its first one counts.
QStringView levelTextBody(const ListLevelDef &level)
{
    QStringView text(level.levelText);
    if (text.isEmpty())
        return text;
    // The count is capped at the characters actually present. A length character of 5 followed by
    // only 3 characters gives those 3, never a slice past the end.
    const qsizetype count = std::min<qsizetype>(text.front().unicode(), text.size() - 1);
    return text.sliced(1, count);
}

// Letters as Word counts them: the letter cycles every 26, and the letter is written once more on
// each cycle. n = 28 gives (28 - 1) % 26 = 1, so 'b', written (28 - 1) / 26 + 1 = 2 times: "bb".
QString letterNumber(int n, bool upper)
{
    // Zero and negative numbers have no letter form and show as decimal.
    if (n <= 0)
        return QString::number(n);
    const QChar letter(char16_t((upper ? u'A' : u'a') + (n - 1) % 26));
    // The repeat count is capped at 64, so a counter near resolve's cap of 1 << 24 does not build
    // a label of hundreds of thousands of letters.
    return QString(std::min((n - 1) / 26 + 1, 64), letter); // a..z, aa..zz, as Word counts
}

// One number in the form a level's \levelnfc asks for. Bullets, levels without a number and
// unknown formats show as decimal.
QString numberText(int n, int nfc)
{
    switch (nfc) {
    case NfcUpperRoman: return romanNumber(n, true);
    case NfcLowerRoman: return romanNumber(n, false);
    case NfcUpperLetter: return letterNumber(n, true);
    case NfcLowerLetter: return letterNumber(n, false);
    default: return QString::number(n);
    }
}

// The label of an item of a level whose text shows the numbers of other levels
// too ("\'04\'00.\'01." is "2.1."); empty for a level that shows one number.
QString multiLevelLabel(const ListDef &list, int level, const std::array<int, ListTables::MaxLevels> &numbers)
{
    // Only levels with two or more placeholders get a label. A level with one placeholder keeps
    // the QTextList numbering that listLevelFormat sets up.
    const QStringView text = levelTextBody(list.levels[std::size_t(level)]);
    if (std::count_if(text.begin(), text.end(), isPlaceholder) < 2)
        return QString();
    QString label;
    for (const QChar c : text) {
        if (!isPlaceholder(c)) {
            label += c;
            continue;
        }
        // A placeholder's code is the level whose number goes in its place. Its form comes from
        // that level's own \levelnfc, or is decimal when the list defines fewer levels. numbers
        // always has MaxLevels entries and the code is below 9, so the index stays in range. With
        // numbers 3 and 2, an upper-Roman outer level, and placeholders 0 and 1 around a dot, the
        // label is "III.2".
        const int l = c.unicode();
        const int nfc = l < int(list.levels.size()) ? list.levels[std::size_t(l)].numberFormat : NfcDecimal;
        label += numberText(numbers[std::size_t(l)], nfc);
    }
    return label;
}

} // namespace

// Greedy subtraction from the largest value to the smallest, with the subtractive pairs listed as
// parts of their own. 14 takes "x" (10), then "iv" (4), giving "xiv". 1994 takes "m", "cm", "xc"
// and "iv", giving "mcmxciv".
QString romanNumber(int n, bool upper)
{
    // Outside 1 to 3999 there is no standard numeral, so these fall back to decimal.
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    static constexpr std::pair<int, const char *> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                              {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                              {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                              {1, "i"}};
    QString s;
    for (const auto &[value, letters] : parts) {
        while (n >= value) {
            s += QLatin1StringView(letters);
            n -= value;
        }
    }
    // Built in lower case and upper-cased at the end only when asked.
    return upper ? s.toUpper() : s;
}

// A character not listed here, including any unusual bullet glyph, becomes a disc. A bullet
// therefore always maps to one of the three QTextList bullet shapes.
QTextListFormat::Style bulletStyle(QChar bullet)
{
    switch (bullet.unicode()) {
    case u'o':
    case 0x25CB: // white circle
    case 0x25E6: // white bullet
    case 0xF06F: // 'o' of a symbol font
        return QTextListFormat::ListCircle;
    case 0x25AA: // small black square
    case 0x25A0: // black square
    case 0x00A7: // Wingdings' square read as Windows-1252
    case 0xF0A7: // Wingdings' square
    case 0xF06E: // Wingdings' filled square
        return QTextListFormat::ListSquare;
    default:
        return QTextListFormat::ListDisc;
    }
}

std::optional<QTextListFormat> listLevelFormat(const ListLevelDef &level, int depth)
{
    // A level without a number is no QTextList, so the paragraph is not a list item.
    if (level.numberFormat == NfcNone)
        return std::nullopt;

    // The first character counts the characters that follow it.
    QStringView text(level.levelText);
    if (!text.isEmpty()) {
        const qsizetype count = std::min<qsizetype>(text.front().unicode(), text.size() - 1);
        text = text.sliced(1, count);
    }

    QTextListFormat format;
    // QTextList indents count from 1, so depth 0, the outermost level, gets indent 1.
    format.setIndent(depth + 1);
    // For a bullet the level text is the bullet character itself; an empty text gives a disc.
    if (level.numberFormat == NfcBullet) {
        format.setStyle(text.isEmpty() ? QTextListFormat::ListDisc : bulletStyle(text.front()));
        return format;
    }
    format.setStyle(styleForNfc(level.numberFormat));
    const auto first = std::find_if(text.begin(), text.end(), isPlaceholder);
    // A level text with no placeholder shows no number, so the prefix and suffix are explicitly
    // set empty rather than left at Qt's defaults.
    if (first == text.end()) {
        format.setNumberPrefix(QString());
        format.setNumberSuffix(QString());
        return format;
    }
    // last points at the last placeholder. The prefix is what comes before the first placeholder
    // and the suffix what follows the last: a text of "(", placeholder, ")" gives "(" and ")".
    // Text between placeholders is not kept here; multiLevelLabel builds that case.
    const auto last = std::find_if(text.rbegin(), text.rend(), isPlaceholder).base() - 1;
    format.setNumberPrefix(QStringView(text.begin(), first).toString());
    format.setNumberSuffix(QStringView(last + 1, text.end()).toString());
    return format;
}

QTextListFormat paraNumFormat(const ParaNumDef &def)
{
    QTextListFormat format;
    // Outline levels are 0-based here, so level 0 gets indent 1, like depth 0 in listLevelFormat.
    format.setIndent(def.level + 1);
    // An outline level (\pnlvlN) with no kind of number but a text before it is a
    // bullet at that level.
    const bool bulletText = !def.kindGiven && def.textBefore.size() == 1 && def.textAfter.isEmpty();
    // A bullet is any of three cases: \pnlvlblt, an explicit bullet kind, or the one-character
    // text-before case above. Its shape comes from that character.
    if (def.bulletLevel || def.kind == ParaNumDef::Kind::Bullet || bulletText) {
        format.setStyle(def.textBefore.isEmpty() ? QTextListFormat::ListDisc : bulletStyle(def.textBefore.front()));
        return format;
    }
    switch (def.kind) {
    case ParaNumDef::Kind::UpperLetter: format.setStyle(QTextListFormat::ListUpperAlpha); break;
    case ParaNumDef::Kind::LowerLetter: format.setStyle(QTextListFormat::ListLowerAlpha); break;
    case ParaNumDef::Kind::UpperRoman: format.setStyle(QTextListFormat::ListUpperRoman); break;
    case ParaNumDef::Kind::LowerRoman: format.setStyle(QTextListFormat::ListLowerRoman); break;
    default: format.setStyle(QTextListFormat::ListDecimal); break;
    }
    // Numbered kinds keep \pntxtb and \pntxta as the text around the number, so "(" and ")" show
    // the first item as "(1)".
    format.setNumberPrefix(def.textBefore);
    format.setNumberSuffix(def.textAfter);
    return format;
}

// Starts a new list, which \listid and the \listlevel calls after it apply to. Until a \listlevel
// comes, the level setters have nowhere to write and do nothing.
void ListTables::beginList()
{
    m_lists.emplace_back();
    m_inLevel = false;
}

void ListTables::beginLevel()
{
    // A level beyond MaxLevels, or a \listlevel before any \list, leaves m_inLevel false.
    // currentLevel then returns null, so that level's \levelnfc, \leveltext and \levelstartat are
    // dropped.
    m_inLevel = !m_lists.empty() && m_lists.back().levels.size() < std::size_t(MaxLevels);
    if (m_inLevel)
        m_lists.back().levels.emplace_back();
}

void ListTables::setListId(int id)
{
    if (!m_lists.empty()) {
        m_lists.back().id = id;
        // insert replaces an earlier list with the same id, so resolve uses the list read last.
        m_listById.insert(id, int(m_lists.size() - 1));
    }
}

// Null when no level is open; every level setter checks for that before writing.
ListLevelDef *ListTables::currentLevel()
{
    return m_inLevel ? &m_lists.back().levels.back() : nullptr;
}

void ListTables::setNumberFormat(int nfc)
{
    if (ListLevelDef *level = currentLevel())
        level->numberFormat = nfc;
}

void ListTables::setLevelText(const QString &text)
{
    if (ListLevelDef *level = currentLevel())
        level->levelText = text;
}

void ListTables::setStartAt(int start)
{
    // Clamped so that startAt - 1, the counter's first value in resolve, stays small and never
    // negative.
    if (ListLevelDef *level = currentLevel())
        level->startAt = std::clamp(start, 0, 32767);
}

// Each \listoverride starts with no list id and no \ls; the two may come in either order.
void ListTables::beginOverride()
{
    m_inOverride = true;
    m_overrideListId = 0;
    m_overrideStyle.reset();
}

void ListTables::setOverrideListId(int id)
{
    if (!m_inOverride)
        return;
    m_overrideListId = id;
    // If \lsN came first, its entry was made with list id 0, and this corrects it.
    if (m_overrideStyle)
        m_listIdByStyle.insert(*m_overrideStyle, id);
}

void ListTables::setOverrideStyle(int ls)
{
    if (!m_inOverride)
        return;
    m_overrideStyle = ls;
    // Registered at once with the list id known so far, 0 until \listid is read, so a \listid that
    // comes later only has to update the entry.
    m_listIdByStyle.insert(ls, m_overrideListId);
}

// Only the last definition is compared. An identical definition after a different one gets a new
// index, so an index stands for one run of paragraphs rather than one distinct definition.
int ListTables::addParaNum(const ParaNumDef &def)
{
    // Rich-edit repeats the same definition for every item.
    if (!m_paraNums.empty() && m_paraNums.back() == def)
        return int(m_paraNums.size() - 1);
    m_paraNums.push_back(def);
    return int(m_paraNums.size() - 1);
}

// Not a pure lookup: for an \lsN paragraph each call counts one item. It must therefore be called
// once per paragraph, in document order, or the numbers in multi-level labels drift.
std::optional<ResolvedList> ListTables::resolve(const ParaState &para)
{
    // \lsN wins over old-style numbering when a paragraph has both.
    if (para.hasListStyle) {
        // Two lookups: \lsN to its override's list id, then list id to the definition. A missing
        // link at either step, or a list with no levels, means the paragraph is not a list item.
        const auto id = m_listIdByStyle.constFind(para.listStyle);
        if (id == m_listIdByStyle.constEnd())
            return std::nullopt;
        const auto it = m_listById.constFind(id.value());
        if (it == m_listById.constEnd())
            return std::nullopt;
        const ListDef &list = m_lists[std::size_t(it.value())];
        if (list.levels.empty())
            return std::nullopt;
        // An \ilvl deeper than the list defines uses the list's deepest level.
        const int level = std::clamp(para.listLevel, 0, int(list.levels.size()) - 1);
        std::optional<QTextListFormat> format = listLevelFormat(list.levels[std::size_t(level)], level);
        if (!format)
            return std::nullopt;

        // Count the item, and start the deeper levels afresh.
        auto counters = m_counters.find(para.listStyle);
        // The first item of this \lsN creates its counters. Each defined level starts one below
        // its \levelstartat, so its first increment gives startAt; undefined levels start at 0.
        if (counters == m_counters.end()) {
            std::array<int, MaxLevels> fresh;
            for (int l = 0; l < MaxLevels; ++l)
                fresh[std::size_t(l)] = l < int(list.levels.size()) ? list.levels[std::size_t(l)].startAt - 1 : 0;
            counters = m_counters.insert(para.listStyle, fresh);
        }
        std::array<int, MaxLevels> &numbers = counters.value();
        // The item's own level counts up, capped at 1 << 24, and deeper levels restart. With start
        // 1, items at levels 0, 1, 1, 0 count level 0 as 1, level 1 as 1 and then 2, and level 0
        // as 2 with level 1 back at 0.
        numbers[std::size_t(level)] = std::min(numbers[std::size_t(level)] + 1, 1 << 24);
        for (int l = level + 1; l < MaxLevels; ++l)
            numbers[std::size_t(l)] = l < int(list.levels.size()) ? list.levels[std::size_t(l)].startAt - 1 : 0;

        // label stays empty unless origins are kept. After forgetOrigins every level uses plain
        // QTextList numbering, even when its text shows several numbers.
        ResolvedList resolved{*format, false, para.listStyle, level, QString()};
        if (m_origins) {
            // The list remembers where it came from, for the writer.
            resolved.format.setProperty(listlabel::StyleProperty, para.listStyle);
            resolved.format.setProperty(listlabel::LevelProperty, level);
            resolved.label = multiLevelLabel(list, level, numbers);
        }
        return resolved;
    }
    // Old-style numbering: para.paraNum is an index from addParaNum, and -1 or an index out of
    // range means no list. A continuation paragraph belongs to an item but has no number, so it is
    // not a list item itself.
    if (para.paraNum >= 0 && std::size_t(para.paraNum) < m_paraNums.size()) {
        const ParaNumDef &def = m_paraNums[std::size_t(para.paraNum)];
        if (def.continuation)
            return std::nullopt;
        // Every {\*\pn} list uses chain 0, so all old-style items share one chain per level.
        return ResolvedList{paraNumFormat(def), true, 0, def.level};
    }
    return std::nullopt;
}

} // namespace rtf
