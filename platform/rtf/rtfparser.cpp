/*
 * Reads RTF bytes into a QTextDocument in one pass. run() takes tokens from the Tokenizer and
 * dispatches them; each '{' pushes a copy of the current GroupState and each '}' pops it, so
 * formatting and the current destination revert when a group ends. The destination decides where
 * decoded text goes: into the body through DocumentBuilder, or into the font, colour, style, list
 * and field tables being read. Control words go through keyword(), which updates the group's state
 * and the shared tables. Bytes are decoded with the code page of the current font, cached until a
 * code-page setting changes. A Parser is built over one document and input, then run() is called
 * once.
 */
#include "platform/rtf/rtfparser.h"

#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <climits>
#include <utility>

namespace rtf {

namespace {

// U+FFFD stands in for an undecodable or cut-off byte sequence and for a surrogate that lost its
// partner.
constexpr char16_t Replacement = 0xFFFD;

// Lengths beyond 22 inches (the largest page Word allows) are damage.
int twips(int value) { return std::clamp(value, -31680, 31680); }

// Bounds for text collected outside the body, which is never shown in full.
constexpr qsizetype MaxNameLength = 256;
// Field instructions are only searched for a HYPERLINK target, so a longer instruction is cut off
// at this length.
constexpr qsizetype MaxInstructionLength = 4096;

// The words that may follow \* and still be read. A \* before any other word makes controlWord
// skip the whole group.
bool isDestinationKeyword(Keyword kw)
{
    switch (kw) {
    case Keyword::FontTable:
    case Keyword::ColorTable:
    case Keyword::SkippedDestination:
    case Keyword::FieldInstruction:
    case Keyword::FieldResult:
    case Keyword::Picture:
    case Keyword::ShapePicture:
    case Keyword::StyleSheet:
    case Keyword::CharacterStyle:
    case Keyword::ParaNumText:
    case Keyword::ParaNum:
    case Keyword::PnTextBefore:
    case Keyword::PnTextAfter:
    case Keyword::ListTable:
    case Keyword::ListOverrideTable:
    case Keyword::ListText:
    case Keyword::LevelText:
    case Keyword::UnicodeDestination:
    case Keyword::UnicodePair:
        return true;
    default:
        return false;
    }
}

// Appends only up to limit characters in total. With target at 250, limit 256 and 10 characters of
// text, 6 are appended; once target is at the limit nothing more is added. The check before the
// append keeps limit - target.size() positive.
void appendBounded(QString &target, QStringView text, qsizetype limit)
{
    if (target.size() < limit)
        target.append(text.first(std::min(text.size(), limit - target.size())));
}

// The target of a HYPERLINK field instruction: the URL, with "#bookmark" for \l.
QString hyperlinkTarget(QStringView instruction)
{
    // Words are split on spaces, with a quoted run as one word; an unterminated quote takes the
    // rest of the instruction. For HYPERLINK "page.htm" \l "part2" \o "tip" the words are
    // page.htm, \l, part2, \o and tip, and the result is "page.htm#part2". An instruction that
    // does not start with HYPERLINK, in any case, gives an empty string, meaning no link.
    instruction = instruction.trimmed();
    const QLatin1StringView keyword("HYPERLINK");
    if (!instruction.startsWith(keyword, Qt::CaseInsensitive))
        return {};
    instruction = instruction.sliced(keyword.size());

    QStringList words;
    qsizetype i = 0;
    while (i < instruction.size()) {
        if (instruction[i].isSpace()) {
            ++i;
            continue;
        }
        if (instruction[i] == u'"') {
            const qsizetype end = instruction.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? instruction.size() : end;
            words.append(instruction.sliced(i + 1, stop - i - 1).toString());
            i = stop + 1;
            continue;
        }
        qsizetype end = i;
        while (end < instruction.size() && !instruction[end].isSpace())
            ++end;
        words.append(instruction.sliced(i, end - i).toString());
        i = end;
    }

    QString url;
    QString bookmark;
    // The first word that is not a switch is the URL; later plain words are ignored. \o and \t
    // consume their argument so it cannot become the URL. Other switches are skipped on their own.
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString &word = words.at(w);
        if (word.startsWith(u'\\')) {
            if (word == u"\\l" && w + 1 < words.size())
                bookmark = words.at(++w);
            else if ((word == u"\\o" || word == u"\\t") && w + 1 < words.size())
                ++w; // tooltip or target frame
            continue;
        }
        if (url.isEmpty())
            url = word;
    }
    if (!bookmark.isEmpty())
        url += u'#' + bookmark;
    return url;
}

} // namespace

Parser::Parser(QTextDocument &doc, std::string_view data)
    : m_doc(doc), m_input(data), m_tokenizer(data), m_builder(doc, m_tables)
{
    // Room for typical nesting up front. The first, default GroupState is the outermost state,
    // which groupEnd never pops, so m_stack.back() always exists.
    m_stack.reserve(64);
    m_stack.emplace_back();
}

// Runs the tokens through once. After the loop it ends any dangling lead byte or surrogate and the
// last paragraph, and stores the list tables' source on the root frame.
void Parser::run()
{
    Token tok;
    while (m_tokenizer.next(tok)) {
        // The fallback after \uN is counted in characters; an escape or a control
        // word counts as one, and a group boundary ends it.
        switch (tok.kind) {
        case Token::Kind::GroupStart:
        case Token::Kind::GroupEnd:
            m_unicodeSkipLeft = 0;
            m_ignorableNext = false;
            flushLeadByte();
            if (tok.kind == Token::Kind::GroupStart)
                groupStart();
            else
                groupEnd();
            break;
        case Token::Kind::Text:
            m_ignorableNext = false;
            if (m_unicodeSkipLeft > 0) {
                const std::size_t n = std::min<std::size_t>(std::size_t(m_unicodeSkipLeft), tok.text.size());
                m_unicodeSkipLeft -= int(n);
                tok.text.remove_prefix(n);
            }
            if (!tok.text.empty())
                textBytes(tok.text);
            break;
        case Token::Kind::HexByte:
            m_ignorableNext = false;
            if (m_unicodeSkipLeft > 0)
                --m_unicodeSkipLeft;
            else
                hexByte(tok.byte);
            break;
        case Token::Kind::ControlWord:
            // A control word inside the fallback counts as one character and is not acted on at
            // all.
            if (m_unicodeSkipLeft > 0) {
                --m_unicodeSkipLeft;
                m_ignorableNext = false;
                break;
            }
            flushLeadByte();
            controlWord(tok);
            break;
        case Token::Kind::ControlSymbol:
            if (m_unicodeSkipLeft > 0) {
                --m_unicodeSkipLeft;
                m_ignorableNext = false;
                break;
            }
            flushLeadByte();
            controlSymbol(tok.symbol);
            break;
        case Token::Kind::Binary:
            // Binary data is kept only as picture data; anywhere else it is skipped like an
            // ignored token, and it still counts against a pending fallback.
            if (state().destination == Destination::Picture && m_unicodeSkipLeft == 0) {
                m_ignorableNext = false;
                m_picture.data.append(tok.text.data(), qsizetype(tok.text.size()));
                break;
            }
            [[fallthrough]];
        case Token::Kind::Ignored:
            m_ignorableNext = false;
            if (m_unicodeSkipLeft > 0)
                --m_unicodeSkipLeft;
            flushLeadByte();
            break;
        case Token::Kind::End:
            break;
        }
        // What came before a word in its group: nothing, or only the \* that
        // marks it ignorable.
        if (tok.kind == Token::Kind::GroupStart)
            m_groupLead = GroupLead::Nothing;
        else if (tok.kind == Token::Kind::ControlSymbol && tok.symbol == '*' && m_groupLead == GroupLead::Nothing)
            m_groupLead = GroupLead::Star;
        else
            m_groupLead = GroupLead::More;
    }
    // A lead byte or a high surrogate still waiting at the end of the input becomes U+FFFD rather
    // than being lost without trace.
    flushLeadByte();
    if (m_pendingHigh) {
        m_pendingHigh = 0;
        route(QStringView(&Replacement, 1));
    }
    // A last paragraph with no \par after it is still ended. Once the document's group has closed,
    // its saved state gives the formatting, since the outermost state holds defaults.
    if (m_builder.hasPendingParagraph()) {
        const GroupState &s = m_stack.size() == 1 && m_closedDocument ? *m_closedDocument : m_stack.back();
        m_builder.endParagraph(s.para, s.chars, m_lists.resolve(s.para));
    }
    m_builder.finish();
    // The bytes are stored as written, under TablesProperty, on the root frame's format.
    if (!m_listTablesText.empty()) {
        // Kept for the writer, so that lists it cannot express keep their definitions.
        QTextFrameFormat root = m_doc.rootFrame()->frameFormat();
        root.setProperty(listlabel::TablesProperty,
                         QByteArray(m_listTablesText.data(), qsizetype(m_listTablesText.size())));
        m_doc.rootFrame()->setFrameFormat(root);
    }
}

void Parser::groupStart()
{
    // Remembered for every group, because a list table keeps its text from the '{' of its group
    // onward (see closeDestination).
    m_groupStart = m_tokenizer.position() - 1;
    // Groups beyond MaxDepth are only counted. Their content uses the state of the deepest kept
    // group, and groupEnd drops their '}' against the count.
    if (m_stack.size() >= MaxDepth) {
        ++m_overflowDepth;
        return;
    }
    m_stack.push_back(m_stack.back());
    // A group directly inside the stylesheet group starts one style definition.
    if (m_stack.back().destination == Destination::StyleSheet && m_stack.size() == m_styleSheetDepth + 1) {
        // A style's definition; without \sN or \csN it is paragraph style 0.
        m_style = StyleDef{};
        m_styleNumber = 0;
        m_styleIsCharacter = false;
        m_styleOpen = true;
    }
}

void Parser::groupEnd()
{
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    if (m_stack.size() <= 1)
        return; // a '}' with no '{': reading goes on with the outermost state
    // Closing a group two deep closes the document's group; its state is kept for the final
    // paragraph in run().
    if (m_stack.size() == 2)
        m_closedDocument = m_stack.back(); // formats the last paragraph if nothing else ends it
    const GroupState closed = m_stack.back();
    // A style whose group ends without a ';' is still committed.
    if (m_styleOpen && m_stack.size() == m_styleSheetDepth + 1) {
        if (closed.destination == Destination::StyleSheet)
            commitStyle();
        m_styleOpen = false;
    }
    m_stack.pop_back();
    // The parent is the state the enclosing group goes on with, so a destination's result can be
    // stored into it.
    closeDestination(closed, m_stack.back());
}

void Parser::closeDestination(const GroupState &closed, GroupState &parent)
{
    // Runs for every group inside the font table too, since they inherit FontTable, so a font
    // entry in a group of its own is committed when that group ends. The cached code page is
    // cleared because the fonts may have changed.
    if (closed.destination == Destination::FontTable) {
        commitFont(); // a name the writer did not end with ';'
        m_builder.tablesChanged();
        m_codePage = nullptr;
    }
    // A group that kept its parent's destination does not end it; only the group that set a
    // destination commits what it collected.
    if (closed.destination == parent.destination)
        return;
    switch (closed.destination) {
    case Destination::ListTable:
    case Destination::ListOverrideTable:
        // Only the group that began the table ends it (the table's own groups are
        // tables too).
        if (!m_listTableStart || m_stack.size() + 1 != m_listTableDepth)
            break;
        // The bytes from the table's '{' to the current position are kept only while no damage has
        // been found; a damaged table is read but not kept for the writer.
        if (*m_listTableStart < m_tokenizer.position() && !m_listTablesDamaged)
            m_listTablesText.append(m_input.substr(*m_listTableStart, m_tokenizer.position() - *m_listTableStart));
        m_listTableStart.reset();
        break;
    // The last colour of a table whose writer left off the final ';'.
    case Destination::ColorTable:
        if (m_colorGiven)
            commitColor();
        m_builder.tablesChanged();
        break;
    case Destination::ParaNum:
        // The paragraph that encloses the {\*\pn} group refers to the definition by its index.
        parent.para.paraNum = m_lists.addParaNum(m_paraNum);
        break;
    case Destination::LevelText:
        m_lists.setLevelText(m_levelText);
        break;
    case Destination::FieldInstruction:
        readFieldInstruction();
        break;
    case Destination::Picture:
        endPicture(parent);
        break;
    default:
        break;
    }
}

void Parser::controlWord(const Token &tok)
{
    // \* applies to the very next token only; exchange clears it whatever happens below.
    const bool ignorable = std::exchange(m_ignorableNext, false);
    GroupState &s = state();
    // A skipped group swallows every word, and groups nested inside inherit Skip, since a group
    // starts as a copy of its parent.
    if (s.destination == Destination::Skip)
        return;
    const Keyword kw = lookupKeyword(tok.text);
    // {\*\word ...} for a word this reader does not treat as a destination, unknown words
    // included, skips the whole group.
    if (ignorable && !isDestinationKeyword(kw)) {
        s.destination = Destination::Skip;
        return;
    }
    // Inside the stylesheet, words are recorded into the style being defined rather than applied.
    if (s.destination == Destination::StyleSheet) {
        styleWord(kw, tok);
        return;
    }
    keyword(kw, tok);
}

// Whether a list table that holds this word would do more than define lists when
// read again elsewhere: change the document's tables or code page, or make text.
bool reachesOutsideLists(Keyword kw)
{
    // Words that only define lists, or whose groups are skipped, are harmless inside a kept list
    // table. The other listed words, and every destination this reader reads, would act again when
    // the table is written back and read.
    switch (kw) {
    case Keyword::ListTable:
    case Keyword::ListOverrideTable:
    case Keyword::LevelText:
    case Keyword::SkippedDestination:
        return false;
    case Keyword::Ansi:
    case Keyword::Mac:
    case Keyword::Pc:
    case Keyword::Pca:
    case Keyword::AnsiCpg:
    case Keyword::Deff:
    case Keyword::RowDefaults:
    case Keyword::RowLeft:
    case Keyword::CellRight:
    case Keyword::CellWidthUnit:
    case Keyword::CellWidth:
    case Keyword::CellBackground:
    case Keyword::CellBorder:
    case Keyword::BorderNone:
    case Keyword::BorderStyle:
    case Keyword::Field:
        return true;
    default:
        return isDestinationKeyword(kw);
    }
}

// Called for words of the input and also for the words of a style replayed by applyStyle; both act
// on the current group's state.
void Parser::keyword(Keyword kw, const Token &tok)
{
    GroupState &s = state();
    if (m_listTableStart && reachesOutsideLists(kw))
        listTablesDamaged(); // written back, it would do all that again
    const int p = tok.param;
    // A word without a parameter, or with a nonzero one, turns its property on: \b and \b1 set
    // bold, \b0 clears it.
    const bool on = !tok.hasParam || p != 0;
    const Destination dest = s.destination;
    const bool inText = dest == Destination::Text;

    switch (kw) {
    case Keyword::Unknown:
        break;

    // Clearing m_codePage makes codePage() look the page up again for the next text.
    case Keyword::Ansi: m_documentCodePage = 1252; m_codePage = nullptr; break;
    case Keyword::Mac: m_documentCodePage = 10000; m_codePage = nullptr; break;
    case Keyword::Pc: m_documentCodePage = 437; m_codePage = nullptr; break;
    case Keyword::Pca: m_documentCodePage = 850; m_codePage = nullptr; break;
    case Keyword::AnsiCpg:
        if (p > 0) {
            m_documentCodePage = p;
            m_codePage = nullptr;
        }
        break;
    case Keyword::Deff:
        m_tables.defaultFont = p;
        m_builder.tablesChanged();
        m_codePage = nullptr;
        break;

    case Keyword::FontTable:
        s.destination = Destination::FontTable;
        m_fontOpen = false;
        break;
    // Inside the font table, \fN commits the previous entry and starts a fresh one for N.
    // Elsewhere it selects the font for the following text.
    case Keyword::F:
        if (dest == Destination::FontTable) {
            commitFont();
            m_fontNumber = p;
            m_tables.fonts[p] = FontEntry{};
            m_fontOpen = true;
            m_fontName.clear();
            m_codePage = nullptr;
        } else {
            s.chars.font = p;
        }
        break;
    case Keyword::FNil:
    case Keyword::FRoman:
    case Keyword::FSwiss:
    case Keyword::FModern:
    case Keyword::FScript:
    case Keyword::FDecor:
    case Keyword::FTech:
    case Keyword::FBidi:
        if (dest == Destination::FontTable && m_fontOpen) {
            // Indexed by the keyword's distance from FNil, so this array must list the hints in
            // the order the enum declares FNil through FBidi.
            static constexpr QFont::StyleHint hints[] = {QFont::AnyStyle, QFont::Serif,      QFont::SansSerif,
                                                         QFont::TypeWriter, QFont::Cursive,  QFont::Decorative,
                                                         QFont::AnyStyle,  QFont::AnyStyle};
            m_tables.fonts[m_fontNumber].hint = hints[int(kw) - int(Keyword::FNil)];
        }
        break;
    case Keyword::FCharset:
        if (dest == Destination::FontTable && m_fontOpen) {
            m_tables.fonts[m_fontNumber].charset = p;
            m_codePage = nullptr;
        }
        break;
    case Keyword::Cpg:
        if (dest == Destination::FontTable && m_fontOpen && p > 0) {
            m_tables.fonts[m_fontNumber].codePage = p;
            m_codePage = nullptr;
        }
        break;

    case Keyword::ColorTable:
        s.destination = Destination::ColorTable;
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
        break;
    case Keyword::Red:
    case Keyword::Green:
    case Keyword::Blue:
        if (dest == Destination::ColorTable) {
            // Components are clamped to 0-255 so a damaged table cannot make an invalid QColor.
            const int value = std::clamp(p, 0, 255);
            (kw == Keyword::Red ? m_red : kw == Keyword::Green ? m_green : m_blue) = value;
            m_colorGiven = true;
        }
        break;

    case Keyword::SkippedDestination:
        s.destination = Destination::Skip;
        break;

    case Keyword::Field:
        // -1 means no link. readFieldInstruction sets it only when the instruction names a target,
        // so a field of another kind leaves its result unlinked.
        m_fieldLink = -1;
        break;

    case Keyword::StyleSheet:
        s.destination = Destination::StyleSheet;
        // Groups one level deeper than this depth are style definitions (see groupStart).
        m_styleSheetDepth = m_stack.size();
        break;
    case Keyword::ParagraphStyle:
        applyStyle(m_paragraphStyles, p, 0);
        break;
    case Keyword::CharacterStyle:
        applyStyle(m_characterStyles, p, 0);
        break;
    case Keyword::StyleBasedOn:
        break;

    case Keyword::Picture:
        s.destination = Destination::Picture;
        // Each picture starts empty; a nibble of -1 means no half byte is waiting.
        m_picture = PictureSource{};
        m_pictureNibble = -1;
        break;
    case Keyword::ShapePicture:
        break; // its {\pict} is the picture shown; the {\nonshppict} after it is skipped
    case Keyword::PictureFormat:
        if (dest == Destination::Picture) {
            // The format is the word with its parameter, so \wmetafile8 gives "wmetafile8".
            m_picture.kind = QByteArray(tok.text.data(), qsizetype(tok.text.size()));
            if (tok.hasParam)
                m_picture.kind += QByteArray::number(p);
        }
        break;
    case Keyword::PictureWidth:
    case Keyword::PictureHeight:
    case Keyword::PictureGoalWidth:
    case Keyword::PictureGoalHeight:
    case Keyword::PictureScaleX:
    case Keyword::PictureScaleY:
        if (dest == Destination::Picture) {
            // Indexed by the keyword's distance from PictureWidth, so this array must follow the
            // enum's order from PictureWidth to PictureScaleY.
            int *fields[] = {&m_picture.width,     &m_picture.height, &m_picture.goalWidth,
                             &m_picture.goalHeight, &m_picture.scaleX, &m_picture.scaleY};
            *fields[int(kw) - int(Keyword::PictureWidth)] = std::clamp(p, 0, 1000000);
        }
        break;
    case Keyword::FieldInstruction:
        s.destination = Destination::FieldInstruction;
        m_fieldInstruction.clear();
        break;
    case Keyword::FieldResult:
        // The result's text stays in the body; it only carries the link found in the instruction.
        s.chars.link = m_fieldLink;
        break;

    case Keyword::Plain: {
        const int link = s.chars.link; // a field's link is not formatting that \plain resets
        s.chars = CharState{};
        s.chars.link = link;
        break;
    }
    case Keyword::Bold: s.chars.bold = on; break;
    case Keyword::Italic: s.chars.italic = on; break;
    case Keyword::Underline: s.chars.underline = on ? Underline::Single : Underline::None; break;
    case Keyword::UnderlineDouble: s.chars.underline = on ? Underline::Single : Underline::None; break;
    case Keyword::UnderlineDotted: s.chars.underline = on ? Underline::Dotted : Underline::None; break;
    case Keyword::UnderlineDashed: s.chars.underline = on ? Underline::Dashed : Underline::None; break;
    case Keyword::UnderlineDashDot: s.chars.underline = on ? Underline::DashDot : Underline::None; break;
    case Keyword::UnderlineDashDotDot: s.chars.underline = on ? Underline::DashDotDot : Underline::None; break;
    case Keyword::UnderlineWave: s.chars.underline = on ? Underline::Wave : Underline::None; break;
    case Keyword::UnderlineNone: s.chars.underline = Underline::None; break;
    case Keyword::Strike:
    case Keyword::StrikeDouble:
        s.chars.strike = on;
        break;
    // Without a parameter the size is 24 half points, 12 points.
    case Keyword::FontSize: s.chars.halfPoints = tok.hasParam ? std::clamp(p, 0, 3276) : 24; break;
    case Keyword::ForegroundColor: s.chars.foreground = p; break;
    case Keyword::BackgroundColor:
    case Keyword::Highlight:
        s.chars.background = p > 0 ? p : -1; // 0 is "no highlight" and the automatic colour
        break;
    case Keyword::Super: s.chars.position = on ? VerticalPosition::Super : VerticalPosition::Normal; break;
    case Keyword::Sub: s.chars.position = on ? VerticalPosition::Sub : VerticalPosition::Normal; break;
    case Keyword::NoSuperSub: s.chars.position = VerticalPosition::Normal; break;
    // Raised and lowered text (\upN, \dnN in half points) shows as super- and subscript.
    case Keyword::Up: s.chars.position = on ? VerticalPosition::Super : VerticalPosition::Normal; break;
    case Keyword::Down: s.chars.position = on ? VerticalPosition::Sub : VerticalPosition::Normal; break;
    case Keyword::Hidden: s.chars.hidden = on; break;
    case Keyword::Caps: s.chars.capitals = on ? Capitals::All : Capitals::Normal; break;
    case Keyword::SmallCaps: s.chars.capitals = on ? Capitals::Small : Capitals::Normal; break;
    case Keyword::UnicodeSkip: s.unicodeSkip = std::clamp(p, 0, 16); break;
    case Keyword::Unicode:
        unicodeChar(p);
        m_unicodeSkipLeft = s.unicodeSkip;
        break;
    case Keyword::UnicodePair:
        s.outerDestination = dest;
        s.destination = Destination::UnicodePair;
        break;
    case Keyword::UnicodeDestination:
        s.destination = dest == Destination::UnicodePair ? s.outerDestination : Destination::Skip;
        break;

    // Resets all paragraph properties, list references and \intbl included.
    case Keyword::Pard: s.para = ParaState{}; break;
    case Keyword::AlignLeft: s.para.alignment = Alignment::Left; break;
    case Keyword::AlignCenter: s.para.alignment = Alignment::Center; break;
    case Keyword::AlignRight: s.para.alignment = Alignment::Right; break;
    case Keyword::AlignJustify: s.para.alignment = Alignment::Justify; break;
    case Keyword::LeftIndent: s.para.leftIndent = twips(p); break;
    case Keyword::RightIndent: s.para.rightIndent = twips(p); break;
    case Keyword::FirstIndent: s.para.firstIndent = twips(p); break;
    case Keyword::SpaceBefore: s.para.spaceBefore = twips(p); break;
    case Keyword::SpaceAfter: s.para.spaceAfter = twips(p); break;
    case Keyword::LineSpacing: s.para.lineSpacing = twips(p); break;
    // Any nonzero \slmult makes \sl a multiple; a bare \slmult does not.
    case Keyword::LineSpacingMultiple: s.para.lineSpacingMultiple = tok.hasParam && p != 0; break;
    case Keyword::InTable: s.para.inTable = true; break;

    case Keyword::Sect:
        // Ends the last paragraph of a section; after a \par it has none to end.
        if (inText && m_builder.hasPendingParagraph())
            endParagraph();
        break;
    case Keyword::Par:
    case Keyword::Page:
    case Keyword::Column:
        if (inText)
            endParagraph();
        break;
    case Keyword::Row:
        if (inText)
            m_builder.endRow(m_rowLeft, m_cells, m_rowBordered);
        s.para.inTable = false; // until the next row's \intbl
        break;
    case Keyword::Cell:
        // The list is resolved only when the cell ends a paragraph, because resolve counts an item
        // on every call.
        if (inText) {
            m_builder.endCell(s.para, s.chars,
                              m_builder.cellEndsParagraph() ? m_lists.resolve(s.para) : std::nullopt);
        }
        break;
    // Starts a new row definition: position, cells, borders and the cell being defined.
    case Keyword::RowDefaults:
        m_rowLeft = 0;
        m_cells.clear();
        m_cell = CellDefinition{};
        m_cellWidthUnit = m_cellWidth = 0;
        m_rowBordered = m_cellBorderSide = false;
        break;
    // A cell's side with a visible border style (\clbrdrt\brdrs) makes the table a bordered one.
    case Keyword::CellBorder: m_cellBorderSide = true; break;
    case Keyword::BorderNone: m_cellBorderSide = false; break;
    case Keyword::BorderStyle:
        m_rowBordered = m_rowBordered || m_cellBorderSide;
        m_cellBorderSide = false;
        break;
    case Keyword::RowLeft: m_rowLeft = twips(p); break;
    case Keyword::CellRight:
        // An edge can be as far as the widest cells, side by side.
        if (m_cells.size() < std::size_t(DocumentBuilder::MaxColumns)) {
            m_cell.right = std::clamp(p, -31680 * DocumentBuilder::MaxColumns, 31680 * DocumentBuilder::MaxColumns);
            // A cell width is kept only when \clftsWidth was 2; other units leave percentWidth 0.
            // Both are reset for the next \cellx.
            m_cell.percentWidth = m_cellWidthUnit == 2 ? m_cellWidth : 0;
            m_cells.push_back(m_cell);
        }
        // Reset even when the cell is dropped past MaxColumns, so its properties never leak into a
        // later row.
        m_cell = CellDefinition{};
        m_cellWidthUnit = m_cellWidth = 0;
        break;
    case Keyword::CellWidthUnit: m_cellWidthUnit = p; break;
    case Keyword::CellWidth: m_cellWidth = p; break;
    case Keyword::CellBackground: m_cell.background = p > 0 ? p : -1; break;
    case Keyword::Line:
        // A line break only in the body; in tables and names it would only be noise.
        if (inText)
            emitChar(QChar::LineSeparator);
        break;
    case Keyword::Tab: emitChar(u'\t'); break;
    case Keyword::LeftQuote: emitChar(0x2018); break;
    case Keyword::RightQuote: emitChar(0x2019); break;
    case Keyword::LeftDoubleQuote: emitChar(0x201C); break;
    case Keyword::RightDoubleQuote: emitChar(0x201D); break;
    case Keyword::EnDash: emitChar(0x2013); break;
    case Keyword::EmDash: emitChar(0x2014); break;
    case Keyword::Bullet: emitChar(0x2022); break;
    case Keyword::EnSpace: emitChar(0x2002); break;
    case Keyword::EmSpace: emitChar(0x2003); break;
    case Keyword::QuarterEmSpace: emitChar(0x2005); break;
    case Keyword::ZeroWidthJoiner: emitChar(0x200D); break;
    case Keyword::ZeroWidthNonJoiner: emitChar(0x200C); break;
    case Keyword::LtrMark: emitChar(0x200E); break;
    case Keyword::RtlMark: emitChar(0x200F); break;

    case Keyword::ParaNumText:
    case Keyword::ListText:
        // A paragraph's number; anywhere but in the text (inside a font or list
        // table) it is damage.
        s.destination = inText ? Destination::ListText : Destination::Skip;
        break;
    case Keyword::ParaNum:
        s.destination = Destination::ParaNum;
        // Each {\*\pn} starts from a default definition; closeDestination stores it when the group
        // ends.
        m_paraNum = ParaNumDef{};
        break;
    case Keyword::PnLevelBullet:
        if (dest == Destination::ParaNum) {
            m_paraNum.bulletLevel = true;
            m_paraNum.kind = ParaNumDef::Kind::Bullet;
            // A bullet level is always outline level 0.
            m_paraNum.level = 0;
        }
        break;
    case Keyword::PnLevelBody:
        if (dest == Destination::ParaNum)
            m_paraNum.level = 0;
        break;
    case Keyword::PnLevelContinue:
        if (dest == Destination::ParaNum)
            m_paraNum.continuation = true;
        break;
    case Keyword::PnLevel:
        if (dest == Destination::ParaNum)
            m_paraNum.level = std::clamp(p - 1, 0, ListTables::MaxLevels - 1);
        break;
    case Keyword::PnDecimal:
    case Keyword::PnUpperLetter:
    case Keyword::PnLowerLetter:
    case Keyword::PnUpperRoman:
    case Keyword::PnLowerRoman:
        // Ignored after \pnlvlblt so the bullet stays a bullet. The kinds are indexed by distance
        // from PnDecimal, so this array must follow the enum's order.
        if (dest == Destination::ParaNum && !m_paraNum.bulletLevel) {
            static constexpr ParaNumDef::Kind kinds[] = {ParaNumDef::Kind::Decimal, ParaNumDef::Kind::UpperLetter,
                                                         ParaNumDef::Kind::LowerLetter, ParaNumDef::Kind::UpperRoman,
                                                         ParaNumDef::Kind::LowerRoman};
            m_paraNum.kind = kinds[int(kw) - int(Keyword::PnDecimal)];
            m_paraNum.kindGiven = true;
        }
        break;
    case Keyword::PnTextBefore:
    case Keyword::PnTextAfter:
        if (dest == Destination::ParaNum)
            s.destination = kw == Keyword::PnTextBefore ? Destination::PnTextBefore : Destination::PnTextAfter;
        else
            s.destination = Destination::Skip;
        break;
    case Keyword::PnFont:
        break;

    case Keyword::ListTable:
    case Keyword::ListOverrideTable:
        // m_listTableStart is set only by the outermost table, since a nested table keeps its
        // parent's destination and takes the else branch no more.
        if (m_listTableStart && dest != Destination::ListTable && dest != Destination::ListOverrideTable) {
            // A table inside a table's own groups (its \leveltext, say): kept as
            // written, the outer table would not be the one that was read.
            listTablesDamaged();
        } else if (dest != Destination::ListTable && dest != Destination::ListOverrideTable) {
            m_listTableStart = m_groupStart; // kept as written, see closeDestination()
            m_listTableDepth = m_stack.size();
            if (m_overflowDepth > 0)
                listTablesDamaged(); // its group is not one of the stack's
            // Written back, tables are put before the text: ones in its midst, which
            // only apply to what follows them, cannot be; nor a group holding more
            // than the table.
            if (m_bodyStarted || m_groupLead == GroupLead::More)
                listTablesDamaged();
        }
        // Set even for a damaged table, so its lists are still read.
        s.destination = kw == Keyword::ListTable ? Destination::ListTable : Destination::ListOverrideTable;
        break;
    case Keyword::List:
        if (dest == Destination::ListTable)
            m_lists.beginList();
        break;
    case Keyword::ListLevel:
        if (dest == Destination::ListTable)
            m_lists.beginLevel();
        break;
    case Keyword::ListId:
        if (dest == Destination::ListTable)
            m_lists.setListId(p);
        else if (dest == Destination::ListOverrideTable)
            m_lists.setOverrideListId(p);
        break;
    case Keyword::ListOverride:
        if (dest == Destination::ListOverrideTable)
            m_lists.beginOverride();
        break;
    case Keyword::ListStyle:
        if (dest == Destination::ListOverrideTable) {
            // In the override table \lsN names an override; elsewhere it puts the paragraph in
            // that list.
            m_lists.setOverrideStyle(p);
        } else {
            s.para.hasListStyle = true;
            s.para.listStyle = p;
        }
        break;
    // The level is kept even without \lsN; resolve only uses it with one.
    case Keyword::ListLevelIndex: s.para.listLevel = std::clamp(p, 0, ListTables::MaxLevels - 1); break;
    case Keyword::LevelNumberFormat:
        if (dest == Destination::ListTable)
            m_lists.setNumberFormat(p);
        break;
    case Keyword::LevelStartAt:
        if (dest == Destination::ListTable)
            m_lists.setStartAt(p);
        break;
    case Keyword::LevelText:
        // Read only in a list table; elsewhere the group is skipped. m_levelText is cleared here
        // and handed to the current level when the group closes.
        if (dest == Destination::ListTable) {
            s.destination = Destination::LevelText;
            m_levelText.clear();
        } else {
            s.destination = Destination::Skip;
        }
        break;
    }
}

void Parser::controlSymbol(char symbol)
{
    // The mark lasts for one token: this word's \*, or any other token, clears it.
    if (symbol == '*') {
        m_ignorableNext = true;
        return;
    }
    m_ignorableNext = false;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        emitChar(char16_t(symbol));
        break;
    case '~': emitChar(0x00A0); break; // no-break space
    case '-': emitChar(0x00AD); break; // optional hyphen
    case '_': emitChar(0x2011); break; // no-break hyphen
    case '\t': emitChar(u'\t'); break;
    // Symbols not listed make no text.
    default: break; // \: and \| of index entries and formulas, and unknown symbols
    }
}

// Destinations whose text is dropped before it is decoded. A picture's hex text goes to
// pictureBytes first in textBytes, so hex escapes (\'hh) inside a picture are dropped here.
bool Parser::takesText() const
{
    switch (m_stack.back().destination) {
    case Destination::Skip:
    case Destination::ListTable:
    case Destination::ListOverrideTable:
    case Destination::ParaNum:
    case Destination::UnicodePair:
    case Destination::Picture:
        return false;
    default:
        return true;
    }
}

// The page for the current font: its \cpg, else one chosen for its \fcharset, else the document's
// page. A font with no table entry uses the document's page. Text in the font table before any \f
// uses INT_MIN, which no font number matches. The result is cached per font until a setting clears
// m_codePage.
const CodePage &Parser::codePage()
{
    const GroupState &s = m_stack.back();
    int font;
    if (s.destination == Destination::FontTable)
        font = m_fontOpen ? m_fontNumber : INT_MIN; // INT_MIN: no font, the document's page
    else
        font = s.chars.font < 0 ? m_tables.defaultFont : s.chars.font;
    if (m_codePage && font == m_codePageFont)
        return *m_codePage;

    int cp = m_documentCodePage;
    const auto it = font == INT_MIN ? m_tables.fonts.end() : m_tables.fonts.find(font);
    if (it != m_tables.fonts.end()) {
        if (it->second.codePage > 0)
            cp = it->second.codePage;
        else if (it->second.charset >= 0)
            cp = codePageForCharset(it->second.charset, m_documentCodePage);
    }
    m_codePage = &CodePage::get(cp);
    m_codePageFont = font;
    return *m_codePage;
}

// A single-byte page decodes the whole run at once. A double-byte page goes byte by byte through
// hexByte, so a lead byte pairs with the next byte across text and \'hh escapes alike.
void Parser::textBytes(std::string_view bytes)
{
    if (state().destination == Destination::Picture) {
        pictureBytes(bytes);
        return;
    }
    if (!takesText())
        return;
    const CodePage &cp = codePage();
    if (!cp.isDoubleByte()) {
        m_scratch.resize(0);
        cp.appendSingleBytes(m_scratch, bytes);
        output(m_scratch);
        return;
    }
    for (const char c : bytes)
        hexByte(std::uint8_t(c));
}

void Parser::hexByte(std::uint8_t byte)
{
    if (!takesText())
        return;
    const CodePage &cp = codePage();
    // A lead byte waits for one more byte. If the two do not decode, the lead byte becomes U+FFFD
    // and this byte is read again on its own, so one bad byte never swallows a good one.
    if (m_leadByte >= 0) {
        const std::uint8_t lead = std::uint8_t(std::exchange(m_leadByte, -1));
        if (const std::optional<QString> pair = m_pairs.decode(cp, lead, byte)) {
            output(*pair);
            return;
        }
        emitChar(Replacement); // the lead byte; the byte after it is read on its own
    }
    if (cp.isLeadByte(byte)) {
        m_leadByte = byte;
        return;
    }
    emitChar(cp.single(byte));
}

// A lead byte cut off by a group boundary, a control word or the end stands alone and becomes
// U+FFFD.
void Parser::flushLeadByte()
{
    if (m_leadByte >= 0) {
        m_leadByte = -1;
        emitChar(Replacement);
    }
}

void Parser::unicodeChar(int value)
{
    if (!takesText())
        return;
    if (value < 0)
        value += 65536; // values above 32767 are written as negative 16-bit numbers
    const char16_t c = (value < 0 || value > 0xFFFF) ? Replacement : char16_t(value);
    if (QChar::isHighSurrogate(c)) {
        if (m_pendingHigh)
            route(QStringView(&Replacement, 1));
        m_pendingHigh = c;
        return;
    }
    if (QChar::isLowSurrogate(c) && m_pendingHigh) {
        const char16_t pair[2] = {std::exchange(m_pendingHigh, char16_t(0)), c};
        route(QStringView(pair, 2));
        return;
    }
    emitChar(c);
}

void Parser::output(QStringView text)
{
    // Text arriving while a high surrogate waits breaks the pair, so U+FFFD goes out first.
    if (m_pendingHigh) {
        m_pendingHigh = 0;
        route(QStringView(&Replacement, 1));
    }
    route(text);
}

void Parser::route(QStringView text)
{
    GroupState &s = m_stack.back();
    switch (s.destination) {
    case Destination::Text:
        // Any body text, hidden or not, marks the body as started; a list table read after that
        // cannot be written back before the text.
        m_bodyStarted = true;
        if (!s.chars.hidden)
            m_builder.appendText(text, s.chars);
        break;
    case Destination::ListText:
        if (!s.chars.hidden)
            m_builder.appendListText(text, s.chars);
        break;
    case Destination::FontTable:
        for (const QChar c : text) {
            // ';' ends a font name. Names are capped at MaxNameLength, and text outside an open
            // entry is dropped.
            if (c == u';')
                commitFont();
            else if (m_fontOpen && m_fontName.size() < MaxNameLength)
                m_fontName.append(c);
        }
        break;
    case Destination::ColorTable:
        for (const QChar c : text) {
            // Only the ';' matters here; the colour components come from \red, \green and \blue.
            if (c == u';')
                commitColor();
        }
        break;
    case Destination::StyleSheet:
        // A style's name ends at ';', which ends its definition; the name itself is not kept.
        if (m_styleOpen && text.contains(u';')) {
            commitStyle();
            m_styleOpen = false;
        }
        break;
    case Destination::LevelText:
        appendBounded(m_levelText, text, MaxNameLength);
        break;
    case Destination::PnTextBefore:
        appendBounded(m_paraNum.textBefore, text, MaxNameLength);
        break;
    case Destination::PnTextAfter:
        appendBounded(m_paraNum.textAfter, text, MaxNameLength);
        break;
    case Destination::FieldInstruction:
        appendBounded(m_fieldInstruction, text, MaxInstructionLength);
        break;
    default:
        break;
    }
}

// Damage only ever turns on: after it no list of this document is tied to the tables again.
void Parser::listTablesDamaged()
{
    // Tables kept so far are written back, since what was read before is tied to
    // them; from here on nothing is.
    m_listTablesDamaged = true;
    m_lists.forgetOrigins();
}

void Parser::endParagraph()
{
    // Any paragraph end marks the body as started, even for a paragraph without text.
    m_bodyStarted = true;
    const GroupState &s = m_stack.back();
    m_builder.endParagraph(s.para, s.chars, m_lists.resolve(s.para));
}

void Parser::commitFont()
{
    // Called both at ';' and at the next \f or the end of the table; the first call closes the
    // entry, so later ones do nothing.
    if (!m_fontOpen)
        return;
    m_fontOpen = false;
    // An empty or blank name leaves the entry without a family.
    const QString family = m_fontName.trimmed();
    if (!family.isEmpty())
        m_tables.fonts[m_fontNumber].family = family;
    m_fontName.clear();
}

void Parser::commitColor()
{
    // An entry without \red, \green or \blue is an invalid QColor, the automatic colour, and still
    // takes its index. "{\colortbl;\red255\green0\blue0;}" gives an invalid colour at 0 and red at
    // 1.
    m_tables.colors.push_back(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colorGiven = false;
}

// The words a style records and replays: font, character and paragraph formatting. Lists, \pard,
// hidden text and all other words in a style definition are dropped.
bool Parser::isStyleFormatting(Keyword kw)
{
    switch (kw) {
    case Keyword::F:
    case Keyword::FontSize:
    case Keyword::Bold:
    case Keyword::Italic:
    case Keyword::Underline:
    case Keyword::UnderlineDouble:
    case Keyword::UnderlineDotted:
    case Keyword::UnderlineDashed:
    case Keyword::UnderlineDashDot:
    case Keyword::UnderlineDashDotDot:
    case Keyword::UnderlineWave:
    case Keyword::UnderlineNone:
    case Keyword::Strike:
    case Keyword::StrikeDouble:
    case Keyword::ForegroundColor:
    case Keyword::BackgroundColor:
    case Keyword::Highlight:
    case Keyword::Super:
    case Keyword::Sub:
    case Keyword::NoSuperSub:
    case Keyword::Up:
    case Keyword::Down:
    case Keyword::Caps:
    case Keyword::SmallCaps:
    case Keyword::AlignLeft:
    case Keyword::AlignCenter:
    case Keyword::AlignRight:
    case Keyword::AlignJustify:
    case Keyword::LeftIndent:
    case Keyword::RightIndent:
    case Keyword::FirstIndent:
    case Keyword::SpaceBefore:
    case Keyword::SpaceAfter:
    case Keyword::LineSpacing:
    case Keyword::LineSpacingMultiple:
        return true;
    default:
        return false;
    }
}

void Parser::styleWord(Keyword kw, const Token &tok)
{
    // Words outside an open style definition, in the stylesheet group itself, do nothing.
    if (!m_styleOpen)
        return;
    switch (kw) {
    case Keyword::ParagraphStyle:
    case Keyword::CharacterStyle:
        m_styleNumber = tok.param;
        m_styleIsCharacter = kw == Keyword::CharacterStyle;
        break;
    case Keyword::StyleBasedOn:
        m_style.basedOn = tok.param;
        break;
    default:
        if (isStyleFormatting(kw) && m_style.words.size() < MaxStyleWords)
            m_style.words.push_back({kw, tok.param, tok.hasParam});
        break;
    }
}

void Parser::commitStyle()
{
    auto &styles = m_styleIsCharacter ? m_characterStyles : m_paragraphStyles;
    // Once MaxStyles styles are defined, only redefinitions of existing numbers are accepted.
    if (styles.size() < MaxStyles || styles.count(m_styleNumber))
        styles[m_styleNumber] = std::move(m_style);
    m_style = StyleDef{};
}

void Parser::applyStyle(const std::unordered_map<int, StyleDef> &styles, int number, int depth)
{
    // Style words inside the stylesheet only define, they never apply.
    if (state().destination == Destination::StyleSheet)
        return;
    const auto it = styles.find(number);
    if (it == styles.end())
        return;
    // What a style is based on comes first; its own properties override that.
    if (it->second.basedOn >= 0 && it->second.basedOn != number && depth < MaxStyleDepth)
        applyStyle(styles, it->second.basedOn, depth + 1);
    for (const StyleWord &w : it->second.words) {
        // Each recorded word is replayed through keyword() as if it were written at this point, so
        // it changes the current group's state.
        Token tok;
        tok.kind = Token::Kind::ControlWord;
        tok.param = w.param;
        tok.hasParam = w.hasParam;
        keyword(w.keyword, tok);
    }
}

// The nibble carries over between calls, so a byte whose two digits fall in different text tokens
// is still read: "8" then "9" gives 0x89. Other characters between digits are skipped.
void Parser::pictureBytes(std::string_view hex)
{
    for (const char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue; // blanks between the digits
        if (m_pictureNibble < 0) {
            m_pictureNibble = v;
        } else {
            m_picture.data.append(char(m_pictureNibble << 4 | v));
            m_pictureNibble = -1;
        }
    }
}

void Parser::endPicture(const GroupState &parent)
{
    // Only pictures of the text are shown; a picture without a known format or
    // without data is nothing to keep.
    if (parent.destination != Destination::Text || parent.chars.hidden || m_picture.kind.isEmpty() ||
        m_picture.data.isEmpty()) {
        m_picture = PictureSource{};
        return;
    }
    // Pictures are numbered from 1 in the order they are kept.
    m_builder.appendPicture(makePicture(m_doc, m_picture, ++m_pictures), parent.chars);
    m_picture = PictureSource{};
}

void Parser::readFieldInstruction()
{
    // The instruction is cleared either way, so the next field starts empty.
    const QString target = hyperlinkTarget(m_fieldInstruction);
    m_fieldInstruction.clear();
    if (target.isEmpty())
        return;
    // The link is the index of its target in the tables' link list; FieldResult puts it on the
    // result's text.
    m_fieldLink = int(m_tables.links.size());
    m_tables.links.append(target);
}

} // namespace rtf
