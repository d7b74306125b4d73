/*
 * Builds the dialog shown when a task changed in the database after it was opened, to choose
 * between the stored revision and the one being edited. A table lists each differing column with
 * both values as the caller's Describe renders them, and the stored description is shown as
 * formatted text below it. Each of the four buttons ends the dialog with its own choice code
 * through done(), which exec() then returns.
 */
#include "editor/conflictdialog.h"

#include "platform/rtf/rtfreader.h"
#include "platform/ui/zoomtextview.h"
#include "storage/apperror.h"
#include "storage/compression.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Adds a button that closes the dialog with choice as its result; the role only decides where the
// box places it.
QPushButton *addChoice(QDialogButtonBox *box, QDialog *dialog, const char *name, const QString &text,
                       QDialogButtonBox::ButtonRole role, int choice)
{
    QPushButton *button = box->addButton(text, role);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false); // Enter gives the default choice, wherever the focus is
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, choice] { dialog->done(choice); });
    return button;
}

} // namespace

// The caption of a column in the table; a column missing from the map is shown by its own name.
QString ConflictDialog::columnLabel(const QString &column)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("ASSUNTO"), QStringLiteral("Assunto")},
        {QStringLiteral("CADERNO_ID"), QStringLiteral("Caderno")},
        {QStringLiteral("DATA_INICIO"), QStringLiteral("Início")},
        {QStringLiteral("DATA_PREVISTA"), QStringLiteral("Previsão")},
        {QStringLiteral("DATA_CONCLUSAO"), QStringLiteral("Conclusão")},
        {QStringLiteral("STATUS"), QStringLiteral("Progresso")},
        {QStringLiteral("PRIORIDADE"), QStringLiteral("Prioridade")},
        {QStringLiteral("ANDAMENTO"), QStringLiteral("Andamento")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
    };
    return labels.value(column, column);
}

ConflictDialog::ConflictDialog(const QString &subject, const TaskRevision &stored, const TaskRevision &mine,
                               const Describe &describe, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConflito"));
    setWindowTitle(QStringLiteral("Tarefa alterada por outro usuário"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(720, 520);

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("A tarefa \"%1\" foi alterada em outro lugar depois que você a abriu. "
                                            "Nada foi salvo ainda: compare as duas versões e escolha o que fazer.")
                                 .arg(subject));
    intro->setObjectName(QStringLiteral("lblConflito"));
    // Plain text, so that a subject holding markup characters is shown as typed.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    const QStringList differing = stored.differences(mine);
    m_table = new QTableWidget(0, 3);
    m_table->setObjectName(QStringLiteral("tbDiferencas"));
    m_table->setAccessibleName(QStringLiteral("Diferenças"));
    m_table->setTabKeyNavigation(false);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Campo"), QStringLiteral("Versão salva"), QStringLiteral("A sua versão")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // USUARIO_ID is left out of the table even when it differs; DESCRICAO gets placeholders there,
    // since its stored version is shown below and the edited one is in the editor.
    for (const QString &column : differing) {
        if (column == QLatin1String("USUARIO_ID"))
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(columnLabel(column)));
        const bool description = column == QLatin1String("DESCRICAO");
        m_table->setItem(row, 1, new QTableWidgetItem(description ? QStringLiteral("(abaixo)")
                                                                  : describe(column, stored.value(column))));
        m_table->setItem(row, 2, new QTableWidgetItem(description ? QStringLiteral("(no editor)")
                                                                  : describe(column, mine.value(column))));
    }
    // The table is at most its header plus one row more than it holds, counting at least one row:
    // three differences allow the header plus four rows.
    m_table->setMaximumHeight(m_table->horizontalHeader()->sizeHint().height()
                              + m_table->verticalHeader()->defaultSectionSize() * (std::max(1, m_table->rowCount()) + 1));
    layout->addWidget(m_table);

    auto *descriptionLabel = new QLabel(QStringLiteral("Descrição da versão salva:"));
    layout->addWidget(descriptionLabel);
    m_description = new ZoomTextView;
    m_description->setObjectName(QStringLiteral("reVersaoSalva"));
    // The stored description is decompressed and read as RTF into a fresh document; if either step
    // throws AppError, its message is shown in place of the text.
    try {
        auto *document = new QTextDocument;
        rtf::loadInto(*document, decompressedBytes(stored.value(QStringLiteral("DESCRICAO")).toByteArray()));
        m_description->setDocument(document);
    } catch (const AppError &e) {
        m_description->document()->setPlainText(e.message());
    }
    descriptionLabel->setBuddy(m_description);
    layout->addWidget(m_description, 1);

    auto *buttons = new QDialogButtonBox;
    addChoice(buttons, this, "btManterSalva", QStringLiteral("Manter a versão salva"),
              QDialogButtonBox::DestructiveRole, KeepStored);
    addChoice(buttons, this, "btSobrescrever", QStringLiteral("Sobrescrever com a minha"),
              QDialogButtonBox::AcceptRole, Overwrite);
    // Enter keeps both versions: nothing anyone typed is lost.
    QPushButton *saveAsNew = addChoice(buttons, this, "btSalvarComoNova", QStringLiteral("Salvar a minha como nova tarefa"),
                                       QDialogButtonBox::AcceptRole, SaveAsNew);
    saveAsNew->setDefault(true);
    addChoice(buttons, this, "btCancelarConflito", QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole, Cancel);
    layout->addWidget(buttons);
    // Focus starts on the default choice.
    saveAsNew->setFocus();
}
