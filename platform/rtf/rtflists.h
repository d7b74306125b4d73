#pragma once

#include "platform/rtf/rtfstate.h"

#include <QHash>
#include <QString>
#include <QTextFormat>
#include <QTextListFormat>

#include <array>
#include <optional>
#include <vector>

namespace rtf {

// A list level whose number shows the numbers of outer levels too ("2.1.") cannot be
// a QTextList, which shows one number only. Its paragraphs start with the label as
// text ("2.1." and a tab), whose characters carry LabelProperty, and keep their list
// in block properties; the writer turns them back into \lsN\ilvlN paragraphs with
// that label as {\listtext}. The document's list tables, as read, stay on the root
// frame's format so that those lists keep their definitions when written back.
namespace listlabel {
inline constexpr int LabelProperty = QTextFormat::UserProperty + 0x7280; // bool, on the label's characters
inline constexpr int StyleProperty = LabelProperty + 1;  // int: \lsN, on the block (and on lists read from \lsN)
inline constexpr int LevelProperty = LabelProperty + 2;  // int: \ilvlN, on the block
inline constexpr int TablesProperty = LabelProperty + 3; // QByteArray: {\*\listtable}{\*\listoverridetable}
} // namespace listlabel

// One level of a \listtable list.
struct ListLevelDef {
    int numberFormat = 0; // \levelnfcN
    int startAt = 1;      // \levelstartatN
    QString levelText;    // \leveltext as read: a length character, then text and level placeholders
};

struct ListDef {
    int id = 0;
    std::vector<ListLevelDef> levels;
};

// An old-style {\*\pn ...} numbering definition.
struct ParaNumDef {
    enum class Kind : std::uint8_t { Bullet, Decimal, UpperLetter, LowerLetter, UpperRoman, LowerRoman };
    Kind kind = Kind::Decimal;
    bool kindGiven = false;   // \pndec and the like
    bool bulletLevel = false; // \pnlvlblt
    bool continuation = false; // \pnlvlcont: a paragraph inside an item, with no number of its own
    int level = 0;            // 0-based outline level
    QString textBefore;       // \pntxtb
    QString textAfter;        // \pntxta

    bool operator==(const ParaNumDef &) const = default;
};

// The list a paragraph belongs to. Paragraphs of the same chain and level share
// one QTextList; old-style numbering and each \lsN are separate chains.
struct ResolvedList {
    QTextListFormat format;
    bool paraNum = false; // from {\*\pn}, else from \lsN
    int chain = 0;        // the \lsN
    int level = 0;
    // Not empty for a level whose number shows outer levels' numbers too: the
    // paragraph is then no QTextList item but starts with this label.
    QString label;
};

class ListTables
{
public:
    static constexpr int MaxLevels = 9;

    // \listtable
    void beginList();
    void beginLevel();
    void setListId(int id);
    void setNumberFormat(int nfc);
    void setLevelText(const QString &text);
    void setStartAt(int start);
    // \listoverridetable
    void beginOverride();
    void setOverrideListId(int id);
    void setOverrideStyle(int ls);
    // old-style numbering; returns the index paragraphs refer to
    int addParaNum(const ParaNumDef &def);
    // From now on lists are read without what ties them to the list tables: no
    // \lsN kept on them, no multi-level labels (for list tables that cannot be
    // written back as they were).
    void forgetOrigins() { m_origins = false; }

    // The list of a paragraph, or nothing when it is not a list item (or refers to
    // a list the document does not define).
    std::optional<ResolvedList> resolve(const ParaState &para);

private:
    ListLevelDef *currentLevel();

    std::vector<ListDef> m_lists;
    std::vector<ParaNumDef> m_paraNums;
    bool m_inLevel = false;
    // Kept up to date as the tables are read, so that tables interleaved with the
    // text never make resolving a paragraph cost more than a lookup.
    QHash<int, int> m_listById;       // \listidN -> index into m_lists (the last list with that id)
    QHash<int, int> m_listIdByStyle;  // \lsN -> \listidN of its override
    bool m_inOverride = false;
    int m_overrideListId = 0;
    std::optional<int> m_overrideStyle;
    // The last number given at each level of each \lsN, for labels that show
    // outer levels' numbers.
    QHash<int, std::array<int, MaxLevels>> m_counters;
    bool m_origins = true;
};

// The QTextList style for a bullet character of a list definition.
QTextListFormat::Style bulletStyle(QChar bullet);

// The list format of one \listtable level; nothing for levels without a number
// (\levelnfc255).
std::optional<QTextListFormat> listLevelFormat(const ListLevelDef &level, int depth);

QTextListFormat paraNumFormat(const ParaNumDef &def);

// 1 to 3999 in Roman numerals ("xiv", or "XIV" when upper); other numbers in decimal.
QString romanNumber(int n, bool upper);

} // namespace rtf
