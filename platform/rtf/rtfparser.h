#pragma once

#include "platform/rtf/rtfcodepage.h"
#include "platform/rtf/rtfdocumentbuilder.h"
#include "platform/rtf/rtfkeywords.h"
#include "platform/rtf/rtflists.h"
#include "platform/rtf/rtfpictureimage.h"
#include "platform/rtf/rtfstate.h"
#include "platform/rtf/rtftables.h"
#include "platform/rtf/rtftokenizer.h"

#include <QString>

#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

class QTextDocument;

namespace rtf {

// Reads one RTF document into a QTextDocument: follows the group structure and
// each group's destination and formatting, and hands the text to a DocumentBuilder.
// Groups are kept on an explicit, bounded stack, so no input can exhaust the call
// stack or make reading more than linear.
class Parser
{
public:
    // Groups nested deeper than this share the state of the deepest kept level.
    static constexpr std::size_t MaxDepth = 3000;

    Parser(QTextDocument &doc, std::string_view data);
    void run();

private:
    GroupState &state() { return m_stack.back(); }

    void groupStart();
    void groupEnd();
    void closeDestination(const GroupState &closed, GroupState &parent);
    void controlWord(const Token &tok);
    void keyword(Keyword kw, const Token &tok);
    void controlSymbol(char symbol);
    void textBytes(std::string_view bytes);
    void hexByte(std::uint8_t byte);
    void unicodeChar(int value);
    void flushLeadByte();

    bool takesText() const;
    const CodePage &codePage();
    void output(QStringView text);
    void emitChar(char16_t c) { output(QStringView(&c, 1)); }
    void route(QStringView text);
    void endParagraph();

    void commitFont();
    void commitColor();
    void readFieldInstruction();
    void pictureBytes(std::string_view hex);

    // Styles: the formatting words of each, applied by \sN and \csN.
    struct StyleWord {
        Keyword keyword;
        int param;
        bool hasParam;
    };
    struct StyleDef {
        int basedOn = -1;
        std::vector<StyleWord> words;
    };
    static constexpr std::size_t MaxStyleWords = 64;
    static constexpr std::size_t MaxStyles = 1024;
    static constexpr int MaxStyleDepth = 8;
    static bool isStyleFormatting(Keyword kw);
    void styleWord(Keyword kw, const Token &tok);
    void commitStyle();
    void applyStyle(const std::unordered_map<int, StyleDef> &styles, int number, int depth);
    std::unordered_map<int, StyleDef> m_paragraphStyles;
    std::unordered_map<int, StyleDef> m_characterStyles;
    StyleDef m_style;
    int m_styleNumber = 0;
    bool m_styleIsCharacter = false;
    bool m_styleOpen = false;
    std::size_t m_styleSheetDepth = 0;
    void endPicture(const GroupState &parent);

    QTextDocument &m_doc;
    std::string_view m_input;
    std::size_t m_groupStart = 0;                 // where the last group opened
    std::optional<std::size_t> m_listTableStart; // where the list table being read opened
    std::size_t m_listTableDepth = 0;             // and the depth of its group
    std::string m_listTablesText;                 // the list tables as written
    bool m_listTablesDamaged = false;             // one could not be kept, nor any after it
    bool m_bodyStarted = false;                   // text or a paragraph has been read
    enum class GroupLead : std::uint8_t { Nothing, Star, More };
    GroupLead m_groupLead = GroupLead::More;      // what the current group held before this token
    void listTablesDamaged();
    Tokenizer m_tokenizer;
    DocumentTables m_tables;
    ListTables m_lists;
    DocumentBuilder m_builder;
    std::vector<GroupState> m_stack;
    std::size_t m_overflowDepth = 0;
    std::optional<GroupState> m_closedDocument; // the state when the document's group closed

    int m_unicodeSkipLeft = 0;   // fallback characters still to skip after \uN
    bool m_ignorableNext = false; // just after \*
    char16_t m_pendingHigh = 0;  // first half of a surrogate pair given by \uN

    int m_documentCodePage = 1252;
    const CodePage *m_codePage = nullptr; // for m_codePageFont; null when stale
    int m_codePageFont = 0;
    int m_leadByte = -1;                  // first byte of a double-byte character
    PairDecoder m_pairs;
    QString m_scratch;

    // the font and colour being defined
    int m_fontNumber = 0;
    bool m_fontOpen = false;
    QString m_fontName;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;

    ParaNumDef m_paraNum;
    QString m_levelText;
    QString m_fieldInstruction;
    int m_fieldLink = -1;

    // the picture being read
    PictureSource m_picture;
    int m_pictureNibble = -1; // the first hex digit of a byte
    int m_pictures = 0;

    // the row being defined: \trleft and its cells, and what is given so far of the
    // cell that the next \cellx ends
    int m_rowLeft = 0;
    std::vector<CellDefinition> m_cells;
    CellDefinition m_cell;
    int m_cellWidthUnit = 0; // \clftsWidthN
    int m_cellWidth = 0;     // \clwWidthN
    bool m_rowBordered = false;
    bool m_cellBorderSide = false; // a \clbrdr side waiting for its style
};

} // namespace rtf
