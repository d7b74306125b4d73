// The task editor window: its layout, ribbon and status bar, closing, the
// caption and the "Modificado" indicator.
#include "editor/uTarefas.h"

#include "editor/draftkeeper.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/nullabledateedit.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribbonimages.h"
#include "platform/ui/richtextedit.h"
#include "platform/ui/themeicons.h"
#include "platform/ui/windowplacement.h"
#include "platform/ui/windowshortcuts.h"
#include "platform/ui/zoomslider.h"
#include "storage/dataset.h"
#include "storage/taskdraft.h"
#include "storage/ufDataModule.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Creates an action owned by owner, with a theme icon. The tooltip is the caption without its
// mnemonic ampersand, so "&Marcadores" reads "Marcadores". A shortcut, when given, is set to fire
// while the window is active rather than only in one focused widget.
QAction *makeAction(QObject *owner, const char *name, const QString &caption, const char *icon,
                    const QKeySequence &shortcut = {}, bool checkable = false)
{
    auto *action = new QAction(themeIcon(QLatin1String(icon)), caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(QString(caption).remove(QLatin1Char('&')));
    action->setCheckable(checkable);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

// A dropped file is copied into the list, whatever the source proposes: a
// file manager that is answered "move" deletes its original.
void acceptAsCopy(QDropEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The buddy pairs the caption with its field, so a mnemonic in the caption, when there is one,
// moves focus to that field.
QLabel *fieldLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TfrmTarefas::TfrmTarefas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTarefas"));
    setWindowTitle(QStringLiteral("Tarefa"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(953, 627);

    setupDataSets();
    buildRibbon();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ribbon);
    m_fields = new QWidget;
    m_fields->setObjectName(QStringLiteral("pnlCampos"));
    buildFields(m_fields);
    layout->addWidget(m_fields, 1);
    buildStatusBar();
    layout->addWidget(statusBar);

    connectFields();
    connectCommands();
    // The edit keys are the description's: a text box has its own, and
    // elsewhere (a combo box, the attachment list) they must not reach the description.
    for (QAction *edit : {acCut, acCopy, acPaste, acSelectAll, btUndo}) {
        // Scoped to the description and its children, so Ctrl+C, Ctrl+V, Ctrl+A and Ctrl+Z fire
        // only while focus is inside it.
        edit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        Editor->addAction(edit);
    }
    // The window sees keys before its controls do (Esc closes it from any of them).
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    WindowShortcuts::keepFromControls(this, {btSalvar, acBold, acItalic, acUnderline});
    // Wide enough for every ribbon button, as far as the screen allows.
    const int room = screen() ? screen()->availableGeometry().width() : width();
    // The ribbon's hint widens the window, but never past the cap. For example, a hint of 1100 on
    // a 1024-wide screen gives min(max(953, 1100), 1024) = 1024; a hint of 800 keeps 953.
    resize(qMin(qMax(width(), ribbon->sizeHint().width()), room), height());
    centreOnScreen(this);
    edtAssunto->setFocus();
    // Hidden until MarcaModificado or DSTarefaDataChange shows it.
    bbModified->hide();
    EditorSelectionChange();

    // The three callbacks read this window's widgets, so the keeper is made only after they are
    // all built. hasUnsavedChanges decides whether a draft is kept or removed, and draftMark
    // decides when it is rewritten.
    m_draftKeeper = std::make_unique<DraftKeeper>(
        drafts::folderIn(DM->GetPathAppData()), [this] { return hasUnsavedChanges(); },
        [this] { return captureDraft(); }, [this] { return draftMark(); });
    // With no timeout given, the failure message stays in the status bar until another message
    // replaces it.
    connect(m_draftKeeper.get(), &DraftKeeper::failed, statusBar,
            [this](const QString &message) { statusBar->showMessage(message); });
    // Tab is typed into the description; the first time, how to leave it.
    connect(Editor, &RichTextEdit::tabTyped, this, [this, told = false]() mutable {
        if (told)
            return;
        told = true;
        // Shown for 15000 ms, that is 15 seconds.
        statusBar->showMessage(QStringLiteral("Tab insere uma tabulação na descrição; Ctrl+Tab vai ao próximo campo "
                                              "e Ctrl+Shift+Tab ao anterior."),
                               15000);
    });
}

// Destroys m_draftKeeper, and so stops its timer, before the QDialog base destroys the child
// widgets that its callbacks read.
TfrmTarefas::~TfrmTarefas() = default;

void TfrmTarefas::buildRibbon()
{
    ribbon = new Ribbon;
    ribbon->setObjectName(QStringLiteral("dxRibbon1"));
    ribbon->appButton()->hide(); // the editor's ribbon has no application menu

    btSalvar = makeAction(this, "btSalvar", QStringLiteral("Salvar"), "document-save", QKeySequence(Qt::CTRL | Qt::Key_S));
    btSalvarNovo = makeAction(this, "btSalvarNovo", QStringLiteral("Salvar e Novo"), "document-new");
    btAnexos = makeAction(this, "btAnexos", QStringLiteral("Anexos"), "mail-attachment");
    acCut = makeAction(this, "acCut", QStringLiteral("Recortar"), "edit-cut", QKeySequence(Qt::CTRL | Qt::Key_X));
    acCopy = makeAction(this, "acCopy", QStringLiteral("Copiar"), "edit-copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    acPaste = makeAction(this, "acPaste", QStringLiteral("Colar"), "edit-paste", QKeySequence(Qt::CTRL | Qt::Key_V));
    acSelectAll = makeAction(this, "acSelectAll", QStringLiteral("Selecionar tudo"), "edit-select-all",
                             QKeySequence(Qt::CTRL | Qt::Key_A));
    btUndo = makeAction(this, "btUndo", QStringLiteral("Voltar"), "edit-undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    btRedo = makeAction(this, "btRedo", QStringLiteral("Refazer"), "edit-redo");
    acCut->setStatusTip(QStringLiteral("Recorta a seleção para a Área de Transferência"));
    acCopy->setStatusTip(QStringLiteral("Copia a seleção para a Área de Transferência"));
    acPaste->setStatusTip(QStringLiteral("Insere conteúdo da Área de Transferência"));
    btFormatacao = makeAction(this, "btFormatacao", QStringLiteral("Formatação"), "preferences-desktop-font");
    acBold = makeAction(this, "acBold", QStringLiteral("Negrito"), "format-text-bold", QKeySequence(Qt::CTRL | Qt::Key_B), true);
    acItalic = makeAction(this, "acItalic", QStringLiteral("Itálico"), "format-text-italic",
                          QKeySequence(Qt::CTRL | Qt::Key_I), true);
    acUnderline = makeAction(this, "acUnderline", QStringLiteral("Sublilnhado"), "format-text-underline",
                             QKeySequence(Qt::CTRL | Qt::Key_U), true);
    acUnderline->setToolTip(QStringLiteral("Sublinhado"));
    acAlignLeft = makeAction(this, "acAlignLeft", QStringLiteral("Alinhar à Esquerda"), "format-justify-left", {}, true);
    acAlignCenter = makeAction(this, "acAlignCenter", QStringLiteral("Centralizar"), "format-justify-center", {}, true);
    acAlignRight = makeAction(this, "acAlignRight", QStringLiteral("Alinhar à Direita"), "format-justify-right", {}, true);
    alignment = new QActionGroup(this);
    alignment->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive); // one is always pressed
    for (QAction *a : {acAlignLeft, acAlignCenter, acAlignRight})
        alignment->addAction(a);
    acBullets = makeAction(this, "acBullets", QStringLiteral("&Marcadores"), "format-list-unordered", {}, true);
    acBullets->setToolTip(QStringLiteral("Marcadores"));
    acBullets->setStatusTip(QStringLiteral("Insere um marcador na linha corrente"));
    btSalvarComo = makeAction(this, "btSalvarComo", QStringLiteral("Salvar como..."), "document-save-as");
    btSalvarComo->setIconText(btSalvarComo->text()); // a button would drop the dots
    btImprimir = makeAction(this, "btImprimir", QStringLiteral("Imprimir"), "document-print");
    // Both start disabled; MarcaModificado enables them from the description's undo and redo
    // stacks.
    btUndo->setEnabled(false);
    btRedo->setEnabled(false);
    btAnexos->setToolTip(QStringLiteral("Anexos"));
    // Added to the window itself, since an action's shortcut fires only through a widget it is
    // added to. The clipboard and undo actions are given to the description instead, in the
    // constructor.
    addActions({btSalvar, acBold, acItalic, acUnderline});

    cbFontName = new QFontComboBox;
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    cbFontName->setToolTip(QStringLiteral("Fonte"));
    cbFontName->setAccessibleName(QStringLiteral("Fonte"));
    cbFontName->lineEdit()->setAccessibleName(QStringLiteral("Fonte"));
    cbFontName->setFixedWidth(170);
    // Its width is fixed: measuring every installed font's name for a size hint
    // would only slow down each opening of the window.
    cbFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Starts blank rather than showing the first installed font.
    cbFontName->setCurrentIndex(-1);
    cbFontName->setEditText(QString());
    cbFontSize = new QComboBox;
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    cbFontSize->setToolTip(QStringLiteral("Tamanho"));
    cbFontSize->setEditable(true);
    // A size typed into the box is not added to the list of sizes.
    cbFontSize->setInsertPolicy(QComboBox::NoInsert);
    cbFontSize->setAccessibleName(QStringLiteral("Tamanho da fonte"));
    cbFontSize->lineEdit()->setAccessibleName(QStringLiteral("Tamanho da fonte"));
    cbFontSize->setFixedWidth(70);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cbFontSize->addItem(QString::number(size));
    cbFontSize->lineEdit()->installEventFilter(this); // the key filter of "Tamanho"

    RibbonTab *home = ribbon->addTab(QStringLiteral("Página Inicial"));
    RibbonGroup *edit = home->addGroup(QStringLiteral("Tarefa"));
    edit->addLargeButton(btSalvar);
    edit->addLargeButton(btSalvarNovo);
    edit->addSeparator();
    edit->addLargeButton(btAnexos);
    edit->addSeparator();
    edit->addLargeButton(acCut);
    edit->addLargeButton(acCopy);
    edit->addLargeButton(acPaste);
    edit->addSeparator();
    edit->addLargeButton(btUndo);
    edit->addLargeButton(btRedo);
    RibbonGroup *font = home->addGroup(QStringLiteral("Fonte"));
    auto *fontBoxes = new QWidget;
    auto *fontRow = new QVBoxLayout(fontBoxes);
    fontRow->setContentsMargins(0, 0, 0, 0);
    fontRow->addWidget(cbFontName);
    fontRow->addWidget(cbFontSize);
    font->addWidget(fontBoxes);
    font->addLargeButton(btFormatacao);
    RibbonGroup *paragraph = home->addGroup(QStringLiteral("Parágrafo"));
    paragraph->addLargeButton(acBold);
    paragraph->addLargeButton(acItalic);
    paragraph->addLargeButton(acUnderline);
    paragraph->addSeparator();
    paragraph->addLargeButton(acAlignLeft);
    paragraph->addLargeButton(acAlignCenter);
    paragraph->addLargeButton(acAlignRight);
    paragraph->addSeparator();
    paragraph->addLargeButton(acBullets);
    RibbonTab *options = ribbon->addTab(QStringLiteral("Opções"));
    RibbonGroup *document = options->addGroup(QStringLiteral("Documento"));
    document->addLargeButton(btSalvarComo);
    document->addLargeButton(btImprimir);
    // The window opens on Página Inicial.
    ribbon->setCurrentTab(0);
}

void TfrmTarefas::buildFields(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 8, 12, 4);

    edtAssunto = new QLineEdit;
    edtAssunto->setObjectName(QStringLiteral("edtAssunto"));
    edtAssunto->setMaxLength(200); // what ASSUNTO holds
    layout->addWidget(fieldLabel(QStringLiteral("Assunto"), edtAssunto));
    layout->addWidget(edtAssunto);

    cbCaderno = new QComboBox;
    cbCaderno->setObjectName(QStringLiteral("cbCaderno"));
    cbProgresso = new QComboBox;
    cbProgresso->setObjectName(QStringLiteral("cbProgresso"));
    const QStringList states = {QStringLiteral("Não iniciada"), QStringLiteral("Iniciada"), QStringLiteral("Pausada"),
                                QStringLiteral("Concluída"), QStringLiteral("Arquivada")};
    // Each item's data is its code, which is also its index: Não iniciada is 0 and Arquivada is 4.
    // These are the codes named in applyProgressRules. Code 0 has no icon; the others use ribbon
    // images code + 2, that is 3 to 6.
    for (int code = 0; code < states.size(); ++code)
        cbProgresso->addItem(code == 0 ? QIcon() : images::ribbon(code + 2), states.at(code), code);
    cbPrioridade = new QComboBox;
    cbPrioridade->setObjectName(QStringLiteral("cbPrioridade"));
    const QStringList priorities = {QStringLiteral("Normal"), QStringLiteral("Baixa"), QStringLiteral("Média"),
                                    QStringLiteral("Alta")};
    // Codes 0 to 3; Normal has no icon, and the others use ribbon images 39 to 41.
    for (int code = 0; code < priorities.size(); ++code)
        cbPrioridade->addItem(code == 0 ? QIcon() : images::ribbon(code + 38), priorities.at(code), code);
    cbInicio = new NullableDateEdit;
    cbInicio->setObjectName(QStringLiteral("cbInicio"));
    cbPrevisao = new NullableDateEdit;
    cbPrevisao->setObjectName(QStringLiteral("cbPrevisao"));
    cbPrevisao->setTimeOfDay(true); // a due time is when its reminder comes
    cbAndamento = new QSpinBox;
    cbAndamento->setObjectName(QStringLiteral("cbAndamento"));
    // A percentage, so the box is limited to 0 to 100.
    cbAndamento->setRange(0, 100);

    auto *grid = new QGridLayout;
    const QList<QPair<QString, QWidget *>> cells = {
        {QStringLiteral("Caderno"), cbCaderno}, {QStringLiteral("Progresso"), cbProgresso},
        {QStringLiteral("Prioridade"), cbPrioridade}, {QStringLiteral("Início"), cbInicio},
        {QStringLiteral("Previsão"), cbPrevisao}, {QStringLiteral("Andamento"), cbAndamento}};
    for (int i = 0; i < cells.size(); ++i) {
        auto *cell = new QVBoxLayout;
        cell->addWidget(fieldLabel(cells.at(i).first, cells.at(i).second));
        cell->addWidget(cells.at(i).second);
        // Two rows of three cells: i / 3 gives the row and i % 3 the column. For example, Previsão
        // at i = 4 goes to row 1, column 1.
        grid->addLayout(cell, i / 3, i % 3);
    }
    // Equal stretch, so the three columns share extra width evenly.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    layout->addLayout(grid);

    lstAnexos = new QListWidget;
    lstAnexos->setObjectName(QStringLiteral("lstAnexos"));
    lstAnexos->setAccessibleName(QStringLiteral("Anexos"));
    lstAnexos->setViewMode(QListView::ListMode);
    // LeftToRight with wrapping lays attachments out in rows that wrap, not in a single column.
    lstAnexos->setFlow(QListView::LeftToRight);
    lstAnexos->setWrapping(true);
    lstAnexos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstAnexos->setMinimumHeight(40);
    // The list and the description share the height: the list grows with the
    // window, and the person moves the line between them.
    auto *attachments = new QWidget;
    auto *attachmentsLayout = new QVBoxLayout(attachments);
    attachmentsLayout->setContentsMargins(0, 0, 0, 0);
    attachmentsLayout->addWidget(fieldLabel(QStringLiteral("Anexos"), lstAnexos));
    attachmentsLayout->addWidget(lstAnexos, 1);
    auto *split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("splAnexos"));
    // Neither pane can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    split->addWidget(attachments);
    buildAttachmentMenu();

    Editor = new RichTextEdit;
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setAccessibleName(QStringLiteral("Descrição"));
    // Named "Arial" in what is stored, so that the description reads the same
    // on a desktop that has it; here fontconfig draws it with its metric twin.
    Editor->document()->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    // A scroll bar that comes and goes would rewrap the whole text each time
    // the description grows past the window or shrinks back, and lay a long
    // one out twice as the window opens.
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    split->addWidget(Editor);
    split->setStretchFactor(0, 1);
    // With stretch 1:2, the description gets twice the list's share of extra height when the
    // window grows. The starting sizes of 100 and 200 keep the same ratio.
    split->setStretchFactor(1, 2);
    split->setSizes({100, 200});
    layout->addWidget(split, 1);
}

void TfrmTarefas::buildStatusBar()
{
    statusBar = new QStatusBar;
    statusBar->setObjectName(QStringLiteral("dxRibbonStatusBar1"));
    statusBar->setSizeGripEnabled(false);
    statusBar->setContentsMargins(0, 0, 8, 0);
    auto label = [](const char *name, const QString &text) {
        auto *l = new QLabel(text);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    bbCursorLine = label("bbCursorLine", QStringLiteral("Linha: 0"));
    bbCursorColumn = label("bbCursorColumn", QStringLiteral("Coluna: 0"));
    bbModified = label("bbModified", QStringLiteral("Modificado"));
    bsZoom = label("bsZoom", zoomText(100));
    bsZoom->setFixedWidth(38);
    bsZoom->setAlignment(Qt::AlignCenter);
    liZoom = new ZoomSlider;
    liZoom->setObjectName(QStringLiteral("liZoom"));
    auto *zoom = new QWidget;
    zoom->setObjectName(QStringLiteral("pnlZoom"));
    zoom->setFixedWidth(250);
    auto *zoomRow = new QHBoxLayout(zoom);
    zoomRow->setContentsMargins(0, 0, 0, 0);
    zoomRow->addWidget(bsZoom);
    zoomRow->addWidget(liZoom, 1);
    lblCaps = label("lblCaps", QStringLiteral("CAPS"));
    lblNum = label("lblNum", QStringLiteral("NUM"));
    lblScroll = label("lblScroll", QStringLiteral("SCRL"));
    lblInsert = label("lblInsert", QStringLiteral("INS"));

    statusBar->addWidget(bbCursorLine);
    statusBar->addWidget(bbCursorColumn);
    statusBar->addWidget(bbModified);
    // This empty widget takes the spare width, so the line, column and Modificado labels stay at
    // the left.
    statusBar->addWidget(new QWidget, 1);
    statusBar->addPermanentWidget(zoom);
    for (QLabel *key : {lblCaps, lblNum, lblScroll, lblInsert})
        statusBar->addPermanentWidget(key);
    connect(liZoom, &ZoomSlider::valueChanged, this, &TfrmTarefas::liZoomPropertiesChange);
    auto *keyboard = new QTimer(this);
    keyboard->setObjectName(QStringLiteral("tmTeclado"));
    connect(keyboard, &QTimer::timeout, this, &TfrmTarefas::AtualizaTeclado);
    // The lock and insert labels are kept current by polling every 250 ms. The immediate call
    // below makes them right from the first paint rather than after the first tick.
    keyboard->start(250);
    AtualizaTeclado();
}

// accept, reject and the window's close button all end here, so this is the one place where
// unsaved work is offered for saving before the window goes.
void TfrmTarefas::done(int result)
{
    if (hasUnsavedChanges()) {
        const QString subject = edtAssunto->text();
        // A new task, or one with an empty subject, gets the generic question, since there is no
        // name to quote. A task called "Relatório" gets "A tarefa "Relatório" tem alterações…".
        const QString text = FDQryTarefas->state() == DataSet::State::Insert || subject.isEmpty()
                                 ? QStringLiteral("A nova tarefa não foi salva.\n\nDeseja salvá-la antes de fechar?")
                                 : QStringLiteral("A tarefa \"%1\" tem alterações que não foram salvas.\n\n"
                                                  "Deseja salvá-las antes de fechar?")
                                       .arg(subject);
        // Save is the default button, so Enter saves.
        switch (MessageBox::show(this, MessageBox::Warning, QStringLiteral("Tarefa"), text,
                                 MessageBox::Save | MessageBox::Discard | MessageBox::Cancel, MessageBox::Save)) {
        case MessageBox::Save:
            if (!save())
                return; // abandoned, failed or stopped by another program's change: the window stays
            break;
        case MessageBox::Discard:
            break;
        // Cancel, or dismissing the box, keeps the window open with nothing changed.
        default:
            return;
        }
    }
    m_draftKeeper.reset(); // closed: saved or given up, nothing left to keep
    FDQryTarefas->cancel();
    FDQryTarefas->close();
    FDQryCaderno->close();
    QDialog::done(result);
}

bool TfrmTarefas::hasUnsavedChanges() const
{
    // The description's document and both date boxes keep their own modified flags, and any one of
    // them that is set is enough.
    if (Editor->document()->isModified() || cbInicio->isModified() || cbPrevisao->isModified())
        return true;
    // Any attachment in the list that isStored rejects, such as a file dropped in but not yet
    // saved, counts as unsaved.
    for (int row = 0; row < lstAnexos->count(); ++row) {
        if (!isStored(lstAnexos->item(row)))
            return true;
    }
    const DataSet::State state = FDQryTarefas->state();
    // Only an open edit or insert can hold field changes; in any other state the field comparison
    // is skipped.
    if (state != DataSet::State::Edit && state != DataSet::State::Insert)
        return false;
    // Each column is read through the lambda into a revision and compared with m_loaded. The
    // columns that differ, other than DESCRICAO, decide the answer.
    const TaskRevision now = TaskRevision::of([this](const QString &column) { return FDQryTarefas->value(column); });
    QStringList changed = now.differences(m_loaded);
    changed.removeAll(QStringLiteral("DESCRICAO")); // the document says whether the text changed
    return !changed.isEmpty();
}

bool TfrmTarefas::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Esc closes the window; Shift+Esc and other combinations pass through.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // From any control, the description included (a date box's open calendar closes first).
            if (QWidget *popup = QApplication::activePopupWidget(); !popup) {
                reject();
                return true;
            }
        }
        if (watched == cbFontSize->lineEdit() && !key->text().isEmpty()) {
            // Only digits, Backspace and the null character reach "Tamanho".
            const QChar c = key->text().at(0);
            // A character is blocked only when it is printable and is not an ASCII digit. So "5"
            // passes, "a" is blocked, and a non-ASCII digit such as "٣" is blocked even though
            // isDigit holds. Non-printing characters such as Return also pass, because blocking
            // needs isPrint.
            if (!(c.isDigit() && c.unicode() < 128) && c != QChar(8) && c != QChar(0) && c.isPrint())
                return true;
        }
        if (watched == lstAnexos && key->key() == Qt::Key_Delete) {
            ExcluirAnexo(); // whatever modifiers are held
            return true;
        }
        // Exactly Ctrl, so Ctrl+Shift+A is left to the list.
        if (watched == lstAnexos && key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
            lstAnexos->selectAll();
            return true;
        }
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier && watched == Editor) {
            Editor->setOverwriteMode(!Editor->overwriteMode());
            // Refreshes the INS label at once instead of waiting up to 250 ms for the keyboard
            // timer.
            AtualizaTeclado();
            return true;
        }
    }
    // Every drag event on the viewport returns true, so the list's own drag handling never sees
    // these events.
    if (watched == lstAnexos->viewport()) {
        // Files dropped from a file manager: local files only.
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (acceptsDroppedFiles(drag->mimeData()))
                acceptAsCopy(drag);
            else
                drag->ignore();
            // Accepting DragEnter is what lets later DragMove and Drop events arrive; ignoring it
            // refuses the whole drag.
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (!acceptsDroppedFiles(drop->mimeData())) {
                drop->ignore();
                return true;
            }
            acceptAsCopy(drop);
            // In an accepted drop, each URL that is not a local file is skipped on its own, and
            // the rest are still added.
            for (const QUrl &url : drop->mimeData()->urls()) {
                if (url.isLocalFile())
                    addPendingFile(url.toLocalFile());
            }
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTarefas::edtAssuntoPropertiesChange()
{
    const QString subject = edtAssunto->text();
    // For example, a subject of "Relatório" gives the title "Relatório - Tarefa", and an empty
    // subject gives "Tarefa".
    setWindowTitle(subject.isEmpty() ? QStringLiteral("Tarefa") : subject + QStringLiteral(" - Tarefa"));
}

void TfrmTarefas::MarcaModificado()
{
    // Only ever shows the indicator; nothing here hides it again.
    bbModified->show();
    btUndo->setEnabled(Editor->document()->isUndoAvailable());
    btRedo->setEnabled(Editor->document()->isRedoAvailable());
}

void TfrmTarefas::DSTarefaDataChange()
{
    // A change reported in any other state leaves the indicator as it is.
    if (FDQryTarefas->state() == DataSet::State::Insert || FDQryTarefas->state() == DataSet::State::Edit)
        bbModified->show();
}

void TfrmTarefas::EditorChange()
{
    // While m_showing is set, text changes neither open an edit nor show the indicator.
    if (m_showing)
        return;
    if (FDQryTarefas->state() == DataSet::State::Browse)
        FDQryTarefas->edit();
    MarcaModificado();
}
