/*
 * Maps the name of an RTF control word to the Keyword the reader acts on. The table below is kept
 * in reading order, grouped by meaning, and on first use it is copied and sorted by name; every
 * lookup after that is a binary search over the sorted copy. Many names share one Keyword: every
 * ignorable destination is SkippedDestination, and the underline and border variants fall into a
 * few kinds. A Keyword therefore says what the reader does, not which word was written. Names the
 * table does not hold come back as Keyword::Unknown.
 */
#include "platform/rtf/rtfkeywords.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rtf {

namespace {

using Entry = std::pair<std::string_view, Keyword>;

// Sorted once on first use, so entries can stay grouped by meaning here.
constexpr Entry entries[] = {
    {"ansi", Keyword::Ansi}, {"mac", Keyword::Mac}, {"pc", Keyword::Pc}, {"pca", Keyword::Pca},
    {"ansicpg", Keyword::AnsiCpg}, {"deff", Keyword::Deff}, {"fonttbl", Keyword::FontTable},
    {"f", Keyword::F}, {"fnil", Keyword::FNil}, {"froman", Keyword::FRoman},
    {"fswiss", Keyword::FSwiss}, {"fmodern", Keyword::FModern}, {"fscript", Keyword::FScript},
    {"fdecor", Keyword::FDecor}, {"ftech", Keyword::FTech}, {"fbidi", Keyword::FBidi},
    {"fcharset", Keyword::FCharset}, {"cpg", Keyword::Cpg}, {"colortbl", Keyword::ColorTable},
    {"red", Keyword::Red}, {"green", Keyword::Green}, {"blue", Keyword::Blue},

    // Content that is not part of the text: metadata, styles, pictures, embedded
    // objects and shapes, page furniture, notes, index and TOC entries.
    {"info", Keyword::SkippedDestination}, {"stylesheet", Keyword::StyleSheet},
    {"s", Keyword::ParagraphStyle}, {"cs", Keyword::CharacterStyle}, {"sbasedon", Keyword::StyleBasedOn},
    {"nonshppict", Keyword::SkippedDestination}, {"object", Keyword::SkippedDestination},
    {"objdata", Keyword::SkippedDestination}, {"shp", Keyword::SkippedDestination},
    {"shpinst", Keyword::SkippedDestination}, {"shptxt", Keyword::SkippedDestination},
    {"do", Keyword::SkippedDestination}, {"header", Keyword::SkippedDestination},
    {"headerl", Keyword::SkippedDestination}, {"headerr", Keyword::SkippedDestination},
    {"headerf", Keyword::SkippedDestination}, {"footer", Keyword::SkippedDestination},
    {"footerl", Keyword::SkippedDestination}, {"footerr", Keyword::SkippedDestination},
    {"footerf", Keyword::SkippedDestination}, {"footnote", Keyword::SkippedDestination},
    {"annotation", Keyword::SkippedDestination}, {"atnid", Keyword::SkippedDestination},
    {"atnauthor", Keyword::SkippedDestination}, {"xe", Keyword::SkippedDestination},
    {"tc", Keyword::SkippedDestination}, {"txe", Keyword::SkippedDestination},
    {"rxe", Keyword::SkippedDestination}, {"themedata", Keyword::SkippedDestination},
    {"colorschememapping", Keyword::SkippedDestination}, {"datastore", Keyword::SkippedDestination},
    {"latentstyles", Keyword::SkippedDestination}, {"xmlnstbl", Keyword::SkippedDestination},
    {"filetbl", Keyword::SkippedDestination}, {"revtbl", Keyword::SkippedDestination},
    {"rsidtbl", Keyword::SkippedDestination}, {"generator", Keyword::SkippedDestination},
    {"userprops", Keyword::SkippedDestination}, {"docvar", Keyword::SkippedDestination},
    {"template", Keyword::SkippedDestination}, {"pgdsctbl", Keyword::SkippedDestination},
    {"fontemb", Keyword::SkippedDestination}, {"fontfile", Keyword::SkippedDestination},
    {"background", Keyword::SkippedDestination}, {"nonesttables", Keyword::SkippedDestination},
    {"bkmkstart", Keyword::SkippedDestination}, {"bkmkend", Keyword::SkippedDestination},
    {"listpicture", Keyword::SkippedDestination}, {"pnseclvl", Keyword::SkippedDestination},
    {"comment", Keyword::SkippedDestination},
    {"mmathPr", Keyword::SkippedDestination}, {"listname", Keyword::SkippedDestination},
    {"levelnumbers", Keyword::SkippedDestination}, {"panose", Keyword::SkippedDestination},
    {"falt", Keyword::SkippedDestination}, {"formfield", Keyword::SkippedDestination},
    {"datafield", Keyword::SkippedDestination},

    {"field", Keyword::Field}, {"fldinst", Keyword::FieldInstruction},
    {"fldrslt", Keyword::FieldResult},

    {"plain", Keyword::Plain}, {"b", Keyword::Bold}, {"i", Keyword::Italic},
    {"ul", Keyword::Underline}, {"ulw", Keyword::Underline}, {"ulth", Keyword::Underline},
    {"uldb", Keyword::UnderlineDouble}, {"uld", Keyword::UnderlineDotted},
    {"ulthd", Keyword::UnderlineDotted}, {"uldash", Keyword::UnderlineDashed},
    {"ulldash", Keyword::UnderlineDashed}, {"ulthdash", Keyword::UnderlineDashed},
    {"ulthldash", Keyword::UnderlineDashed}, {"uldashd", Keyword::UnderlineDashDot},
    {"ulthdashd", Keyword::UnderlineDashDot}, {"uldashdd", Keyword::UnderlineDashDotDot},
    {"ulthdashdd", Keyword::UnderlineDashDotDot}, {"ulwave", Keyword::UnderlineWave},
    {"ulhwave", Keyword::UnderlineWave}, {"ululdbwave", Keyword::UnderlineWave},
    {"ulnone", Keyword::UnderlineNone}, {"strike", Keyword::Strike},
    {"striked", Keyword::StrikeDouble}, {"fs", Keyword::FontSize},
    {"cf", Keyword::ForegroundColor}, {"cb", Keyword::BackgroundColor},
    {"chcbpat", Keyword::BackgroundColor}, {"highlight", Keyword::Highlight},
    {"super", Keyword::Super}, {"sub", Keyword::Sub}, {"nosupersub", Keyword::NoSuperSub},
    {"up", Keyword::Up}, {"dn", Keyword::Down},
    {"v", Keyword::Hidden}, {"caps", Keyword::Caps}, {"scaps", Keyword::SmallCaps},
    {"uc", Keyword::UnicodeSkip}, {"u", Keyword::Unicode}, {"ud", Keyword::UnicodeDestination},
    {"upr", Keyword::UnicodePair},

    {"pard", Keyword::Pard}, {"ql", Keyword::AlignLeft}, {"qc", Keyword::AlignCenter},
    {"qr", Keyword::AlignRight}, {"qj", Keyword::AlignJustify}, {"qd", Keyword::AlignJustify},
    {"li", Keyword::LeftIndent}, {"ri", Keyword::RightIndent}, {"fi", Keyword::FirstIndent},
    {"sb", Keyword::SpaceBefore}, {"sa", Keyword::SpaceAfter}, {"sl", Keyword::LineSpacing},
    {"slmult", Keyword::LineSpacingMultiple}, {"intbl", Keyword::InTable},
    {"trowd", Keyword::RowDefaults}, {"trleft", Keyword::RowLeft}, {"cellx", Keyword::CellRight},
    {"clftsWidth", Keyword::CellWidthUnit}, {"clwWidth", Keyword::CellWidth}, {"clcbpat", Keyword::CellBackground},
    {"clbrdrt", Keyword::CellBorder}, {"clbrdrl", Keyword::CellBorder}, {"clbrdrb", Keyword::CellBorder},
    {"clbrdrr", Keyword::CellBorder}, {"brdrnone", Keyword::BorderNone}, {"brdrnil", Keyword::BorderNone},
    {"brdrs", Keyword::BorderStyle}, {"brdrth", Keyword::BorderStyle}, {"brdrsh", Keyword::BorderStyle},
    {"brdrdb", Keyword::BorderStyle}, {"brdrdot", Keyword::BorderStyle}, {"brdrdash", Keyword::BorderStyle},
    {"brdrhair", Keyword::BorderStyle}, {"brdrdashsm", Keyword::BorderStyle}, {"brdrdashd", Keyword::BorderStyle},
    {"brdrdashdd", Keyword::BorderStyle}, {"brdrtriple", Keyword::BorderStyle}, {"brdrinset", Keyword::BorderStyle},
    {"brdroutset", Keyword::BorderStyle}, {"brdremboss", Keyword::BorderStyle}, {"brdrengrave", Keyword::BorderStyle},

    {"par", Keyword::Par}, {"line", Keyword::Line}, {"tab", Keyword::Tab},
    {"sect", Keyword::Sect}, {"page", Keyword::Page}, {"column", Keyword::Column},
    {"cell", Keyword::Cell}, {"nestcell", Keyword::Cell}, {"row", Keyword::Row},
    {"nestrow", Keyword::Row}, {"lquote", Keyword::LeftQuote}, {"rquote", Keyword::RightQuote},
    {"ldblquote", Keyword::LeftDoubleQuote}, {"rdblquote", Keyword::RightDoubleQuote},
    {"endash", Keyword::EnDash}, {"emdash", Keyword::EmDash}, {"bullet", Keyword::Bullet},
    {"enspace", Keyword::EnSpace}, {"emspace", Keyword::EmSpace},
    {"qmspace", Keyword::QuarterEmSpace}, {"zwj", Keyword::ZeroWidthJoiner},
    {"zwnj", Keyword::ZeroWidthNonJoiner}, {"ltrmark", Keyword::LtrMark},
    {"rtlmark", Keyword::RtlMark},

    {"pntext", Keyword::ParaNumText}, {"pn", Keyword::ParaNum},
    {"pnlvlblt", Keyword::PnLevelBullet}, {"pnlvlbody", Keyword::PnLevelBody},
    {"pnlvlcont", Keyword::PnLevelContinue}, {"pnlvl", Keyword::PnLevel},
    {"pndec", Keyword::PnDecimal}, {"pnucltr", Keyword::PnUpperLetter},
    {"pnlcltr", Keyword::PnLowerLetter}, {"pnucrm", Keyword::PnUpperRoman},
    {"pnlcrm", Keyword::PnLowerRoman}, {"pntxta", Keyword::PnTextAfter},
    {"pntxtb", Keyword::PnTextBefore}, {"pnf", Keyword::PnFont},

    {"pict", Keyword::Picture}, {"shppict", Keyword::ShapePicture},
    {"pngblip", Keyword::PictureFormat}, {"jpegblip", Keyword::PictureFormat},
    {"emfblip", Keyword::PictureFormat}, {"wmetafile", Keyword::PictureFormat},
    {"macpict", Keyword::PictureFormat}, {"pmmetafile", Keyword::PictureFormat},
    {"dibitmap", Keyword::PictureFormat}, {"wbitmap", Keyword::PictureFormat},
    {"picw", Keyword::PictureWidth}, {"pich", Keyword::PictureHeight},
    {"picwgoal", Keyword::PictureGoalWidth}, {"pichgoal", Keyword::PictureGoalHeight},
    {"picscalex", Keyword::PictureScaleX}, {"picscaley", Keyword::PictureScaleY},

    {"listtable", Keyword::ListTable}, {"listoverridetable", Keyword::ListOverrideTable},
    {"list", Keyword::List}, {"listlevel", Keyword::ListLevel}, {"listid", Keyword::ListId},
    {"listoverride", Keyword::ListOverride}, {"ls", Keyword::ListStyle},
    {"ilvl", Keyword::ListLevelIndex}, {"levelnfc", Keyword::LevelNumberFormat},
    {"levelnfcn", Keyword::LevelNumberFormat}, {"leveltext", Keyword::LevelText},
    {"listtext", Keyword::ListText}, {"levelstartat", Keyword::LevelStartAt},
};

// The number of names, known at compile time, so the sorted copy can be a std::array of exactly
// the table's size and needs no heap allocation.
constexpr std::size_t entryCount = std::size(entries);

// Returns the table sorted by name. The function-local static is initialised on the first call
// only, and the language guarantees that this runs once even when first calls race. Later calls
// only return the reference, so the cost of sorting is paid once per program run.
const std::array<Entry, entryCount> &sortedEntries()
{
    // The lambda builds the copy and is called at once. The table itself is constexpr and cannot
    // be sorted in place, which is why a second array exists at all.
    static const std::array<Entry, entryCount> sorted = [] {
        std::array<Entry, entryCount> copy;
        // Every entry is copied. Where an entry sits in the source table makes no difference to
        // lookups, so new names can go into whichever group they belong to.
        std::copy(std::begin(entries), std::end(entries), copy.begin());
        // Ordered by std::string_view's operator<, a byte-wise, case-sensitive comparison.
        // lookupKeyword must search with this same order, or lower_bound would step past names it
        // should find. Mixed-case names such as clftsWidth and mmathPr therefore match only when
        // written with exactly that case.
        std::sort(copy.begin(), copy.end(), [](const Entry &a, const Entry &b) { return a.first < b.first; });
        return copy;
    }();
    // A reference to the static, which lives until the program ends, so callers may keep it.
    return sorted;
}

} // namespace

// Binary search over the sorted table. lower_bound returns the first entry whose name is not less
// than name, and that entry is a hit only if its name is equal. For example "ul" finds its own
// entry. "ulx" lands on "up", the first name after it, which differs, so the result is Unknown.
Keyword lookupKeyword(std::string_view name)
{
    // Sorted on the first call, so no set-up call is needed before the first lookup.
    const auto &sorted = sortedEntries();
    // The comparator takes the table entry first and the searched name second, the order in which
    // std::lower_bound passes them.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                                     [](const Entry &e, std::string_view n) { return e.first < n; });
    // A name that sorts after every entry leaves it at end(); a name that merely shares a prefix
    // with an entry fails the equality test. Both give Unknown, which callers treat as a word to
    // ignore.
    return (it != sorted.end() && it->first == name) ? it->second : Keyword::Unknown;
}

} // namespace rtf
