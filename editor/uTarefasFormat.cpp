// The rich-text commands of the editor: character and paragraph formatting,
// undo and redo, the clipboard, zoom, the caret status, the keyboard state,
// saving the description as an RTF file and printing it.
#include "editor/uTarefas.h"

#include "platform/rtf/rtfwriter.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/fontdialog.h"
#include "platform/ui/keyboardlocks.h"
#include "platform/ui/richtextedit.h"
#include "platform/ui/zoomslider.h"
#include "storage/apperror.h"
#include "storage/fileerrors.h"
#include "storage/replacingfile.h"

#include <QAction>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextList>

namespace {

// The largest point size the control draws.
constexpr int kLargestPointSize = 1638;

// Only the properties set in the format change: the selection's, or the caret's typing format when
// nothing is selected.
void mergeFormat(RichTextEdit *editor, const QTextCharFormat &format)
{
    editor->mergeCurrentCharFormat(format);
}

} // namespace

QString TfrmTarefas::lineText(int line)
{
    // The number is right-aligned in a field of at least three, e.g. 7 gives " Linha:   7 ".
    // Larger numbers are not cut.
    return QStringLiteral(" Linha: %1 ").arg(line, 3);
}

QString TfrmTarefas::columnText(int column)
{
    return QStringLiteral(" Coluna: %1 ").arg(column, 3);
}

QString TfrmTarefas::zoomText(int percent)
{
    // For example, 85 gives " 85 %" and 100 gives "100 %".
    return QStringLiteral("%1 %").arg(percent, 3);
}

void TfrmTarefas::acBoldClick()
{
    QTextCharFormat format;
    // The action's checked state after the click decides: unchecked sets normal weight rather than
    // leaving the weight alone.
    format.setFontWeight(acBold->isChecked() ? QFont::Bold : QFont::Normal);
    mergeFormat(Editor, format);
}

void TfrmTarefas::acItalicClick()
{
    QTextCharFormat format;
    format.setFontItalic(acItalic->isChecked());
    mergeFormat(Editor, format);
}

void TfrmTarefas::acUnderlineClick()
{
    QTextCharFormat format;
    format.setFontUnderline(acUnderline->isChecked());
    mergeFormat(Editor, format);
}

void TfrmTarefas::acAlignLeftClick()
{
    // AlignAbsolute keeps left meaning left also in right-to-left text; the same holds for right
    // below.
    Editor->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    EditorChange();
}

void TfrmTarefas::acAlignCenterClick()
{
    Editor->setAlignment(Qt::AlignHCenter);
    EditorChange();
}

void TfrmTarefas::acAlignRightClick()
{
    Editor->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    EditorChange();
}

void TfrmTarefas::acBulletsClick()
{
    QTextCursor cursor = Editor->textCursor();
    // One edit block, so the whole list change is undone in a single step.
    cursor.beginEditBlock();
    if (acBullets->isChecked()) {
        // A paragraph already in a list is not put into a new one.
        if (!cursor.currentList()) {
            QTextListFormat bullets;
            bullets.setStyle(QTextListFormat::ListDisc);
            cursor.createList(bullets);
        }
    } else if (QTextList *list = cursor.currentList()) {
        // Every paragraph of the selection leaves its list, at the list's indent no more.
        const QTextBlock last = Editor->document()->findBlock(cursor.selectionEnd());
        for (QTextBlock block = Editor->document()->findBlock(cursor.selectionStart()); block.isValid();
             block = block.next()) {
            if (QTextList *own = block.textList()) {
                own->remove(block);
                QTextBlockFormat plain = block.blockFormat();
                plain.setIndent(0);
                QTextCursor(block).setBlockFormat(plain);
            }
            if (block == last)
                break;
        }
        Q_UNUSED(list);
    }
    cursor.endEditBlock();
}

void TfrmTarefas::cbFontNamePropertiesChange()
{
    const QString family = cbFontName->currentText();
    // An empty font name leaves the font as it was.
    if (family.isEmpty())
        return;
    QTextCharFormat format;
    format.setFontFamilies({family});
    mergeFormat(Editor, format);
}

void TfrmTarefas::cbFontSizePropertiesChange()
{
    bool ok = false;
    // The size must be a whole number: "12" applies 12, while "10.5" fails to parse and changes
    // nothing.
    const int size = cbFontSize->currentText().toInt(&ok);
    // An empty box, 0 or a size the control cannot draw leaves the size as it was.
    if (!ok || size < 1 || size > kLargestPointSize)
        return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    mergeFormat(Editor, format);
}

void TfrmTarefas::dxBarLargeButton10Click()
{
    const QTextCharFormat current = Editor->currentCharFormat();
    // Text without a colour of its own is black, here and in other programs.
    const QColor color = current.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : current.foreground().color();
    FontDialog dialog(current.font(), color, this);
    dialog.setObjectName(QStringLiteral("dlgFonte"));
    if (DialogRunner::exec(&dialog) != QDialog::Accepted)
        return;
    QTextCharFormat format;
    // FontPropertiesAll applies every property of the chosen font, so the selection takes the
    // dialog's font entirely, not only the properties that were changed.
    format.setFont(dialog.currentFont(), QTextCharFormat::FontPropertiesAll);
    // A colour left as it was keeps the selection's colours, however many it has.
    if (dialog.colorChanged())
        format.setForeground(dialog.currentColor());
    mergeFormat(Editor, format);
}

void TfrmTarefas::dxBarLargeButton1Click()
{
    const QString path = FileDialogs::getSaveFileName(this, QStringLiteral("Salvar como"),
                                                      QStringLiteral("Formato Rich Text (*.rtf)"));
    if (path.isEmpty())
        return;
    // Written whole or not at all: an existing file is replaced only by a
    // complete one, and a full disk is a failure, never a shortened file.
    const QByteArray content = rtf::write(*Editor->document());
    ReplacingFile file(path);
    // A write that is shorter than the content counts as a failure, the same as a failed create or
    // commit. The system's error goes into the message.
    if (!file.create(false) || file.write(content) != content.size() || !file.commit())
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                           .arg(path, fileErrorText(file.systemError())));
}

void TfrmTarefas::dxBarLargeButton2Click()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgImprimir"));
    if (DialogRunner::exec(&dialog) != QDialog::Accepted)
        return;
    printer.setDocName(windowTitle());
    Editor->document()->print(&printer);
    // A printer in error, or PDF output whose file does not exist after printing, counts as a
    // failure. The message names the output file, or the printer when there is none.
    if (printer.printerState() == QPrinter::Error
        || (printer.outputFormat() == QPrinter::PdfFormat && !QFile::exists(printer.outputFileName())))
        throw AppError(QStringLiteral("Não foi possível imprimir a descrição em \"%1\".")
                           .arg(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName()));
}

void TfrmTarefas::btUndoClick()
{
    Editor->undo();
    // Enabled from what is left after the step, so undoing the last step disables the command;
    // redo works the same way.
    btUndo->setEnabled(Editor->document()->isUndoAvailable());
}

void TfrmTarefas::btRedoClick()
{
    Editor->redo();
    btRedo->setEnabled(Editor->document()->isRedoAvailable());
}

void TfrmTarefas::EditorSelectionChange()
{
    const QTextCharFormat format = Editor->currentCharFormat();
    const QFont font = format.font();
    // A box being typed into keeps what the person types, even while each key
    // already changes the selection; it follows the caret again afterwards.
    if (!cbFontName->hasFocus()) {
        // Blocking signals keeps the boxes from applying their new value back onto the selection
        // through the font handlers.
        const QSignalBlocker quiet(cbFontName);
        const QStringList families = format.fontFamilies().toStringList();
        const QString family = families.isEmpty() ? font.family() : families.first();
        cbFontName->setCurrentFont(QFont(family));
        // The text's own font name, also when another font stands in for it here.
        if (cbFontName->currentText() != family)
            cbFontName->setEditText(family);
    }
    if (!cbFontSize->hasFocus()) {
        const QSignalBlocker quiet(cbFontSize);
        // The size is rounded, e.g. 10.5 points shows "11".
        cbFontSize->setEditText(QString::number(qRound(font.pointSizeF())));
    }
    acBold->setChecked(font.bold());
    acItalic->setChecked(font.italic());
    acUnderline->setChecked(font.underline());
    const QTextCursor cursor = Editor->textCursor();
    acBullets->setChecked(cursor.currentList() != nullptr);
    // Only the horizontal bits are compared. Center is checked before right, and when none of the
    // three matches, left is the default.
    const Qt::Alignment align = cursor.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        acAlignCenter->setChecked(true);
    else if (align & Qt::AlignRight)
        acAlignRight->setChecked(true);
    else if (!(align & Qt::AlignJustify))
        acAlignLeft->setChecked(true); // left, the default; justified changes none of the three
    AtualizaCursor();
}

void TfrmTarefas::AtualizaCursor()
{
    // With a selection, the status shows where it starts. One is added to the offset from the
    // line's start, so a caret at a line's start shows column 1.
    const int position = Editor->textCursor().selectionStart();
    const int line = Editor->lineOfPosition(position);
    const int start = Editor->lineStartOfPosition(position);
    bbCursorLine->setText(lineText(line + 1));
    bbCursorColumn->setText(columnText(position - start + 1));
}

void TfrmTarefas::liZoomPropertiesChange()
{
    const int percent = liZoom->value();
    bsZoom->setText(zoomText(percent));
    Editor->setZoomPercent(percent);
}

void TfrmTarefas::SincronizaZoom()
{
    int numerator = 0, denominator = 0;
    Editor->zoomRatio(numerator, denominator);
    // Integer percent of the ratio, e.g. 3/2 gives 150 and 1/3 gives 33. A zero denominator gives
    // 100.
    liZoom->setValue(denominator == 0 ? 100 : numerator * 100 / denominator);
}

void TfrmTarefas::AtualizaTeclado()
{
    const KeyboardLocks locks = keyboardLocks();
    lblCaps->setEnabled(locks.caps);
    lblNum->setEnabled(locks.num);
    lblScroll->setEnabled(locks.scroll);
    lblInsert->setText(Editor->overwriteMode() ? QStringLiteral("OVR") : QStringLiteral("INS"));
}

void TfrmTarefas::connectCommands()
{
    connect(btSalvar, &QAction::triggered, this, &TfrmTarefas::btSalvarClick);
    connect(btSalvarNovo, &QAction::triggered, this, &TfrmTarefas::btSalvarNovoClick);
    connect(btAnexos, &QAction::triggered, this, &TfrmTarefas::btAnexoClick);
    connect(acBold, &QAction::triggered, this, &TfrmTarefas::acBoldClick);
    connect(acItalic, &QAction::triggered, this, &TfrmTarefas::acItalicClick);
    connect(acUnderline, &QAction::triggered, this, &TfrmTarefas::acUnderlineClick);
    connect(acAlignLeft, &QAction::triggered, this, &TfrmTarefas::acAlignLeftClick);
    connect(acAlignCenter, &QAction::triggered, this, &TfrmTarefas::acAlignCenterClick);
    connect(acAlignRight, &QAction::triggered, this, &TfrmTarefas::acAlignRightClick);
    connect(acBullets, &QAction::triggered, this, &TfrmTarefas::acBulletsClick);
    connect(btFormatacao, &QAction::triggered, this, &TfrmTarefas::dxBarLargeButton10Click);
    connect(btSalvarComo, &QAction::triggered, this, &TfrmTarefas::dxBarLargeButton1Click);
    connect(btImprimir, &QAction::triggered, this, &TfrmTarefas::dxBarLargeButton2Click);
    connect(btUndo, &QAction::triggered, this, &TfrmTarefas::btUndoClick);
    connect(btRedo, &QAction::triggered, this, &TfrmTarefas::btRedoClick);
    connect(cbFontName, &QFontComboBox::currentFontChanged, this, &TfrmTarefas::cbFontNamePropertiesChange);
    // currentTextChanged fires on every keystroke, so typing "12" applies 1 and then 12.
    connect(cbFontSize, &QComboBox::currentTextChanged, this, &TfrmTarefas::cbFontSizePropertiesChange);

    // The clipboard commands act on the control that has the focus: a text box
    // (also one inside a combo or spin box) or the description; on any other, nothing.
    const auto onFocused = [this](auto box, auto text) {
        // box and text are pointers to the matching QLineEdit and QTextEdit slots, called on
        // whichever control has the focus.
        return [this, box, text] {
            QWidget *focus = focusWidget();
            if (!focus)
                return;
            auto *line = qobject_cast<QLineEdit *>(focus);
            if (!line && (qobject_cast<QComboBox *>(focus) || qobject_cast<QAbstractSpinBox *>(focus)))
                line = focus->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
            if (line)
                (line->*box)();
            else if (focus == Editor || Editor->isAncestorOf(focus))
                (Editor->*text)();
        };
    };
    connect(acCut, &QAction::triggered, this, onFocused(&QLineEdit::cut, &QTextEdit::cut));
    connect(acCopy, &QAction::triggered, this, onFocused(&QLineEdit::copy, &QTextEdit::copy));
    connect(acPaste, &QAction::triggered, this, onFocused(&QLineEdit::paste, &QTextEdit::paste));
    connect(acSelectAll, &QAction::triggered, this, onFocused(&QLineEdit::selectAll, &QTextEdit::selectAll));
}
