// The task record of the editor: its statements, the notebook choices, loading
// a task, starting a new one, and the field editors bound to the record.
#include "editor/uTarefas.h"

#include "platform/rtf/rtfreader.h"
#include "platform/ui/errorreportingapplication.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/nullabledateedit.h"
#include "platform/ui/ribbonimages.h"
#include "platform/ui/richtextedit.h"
#include "storage/apperror.h"
#include "storage/compression.h"
#include "storage/dataset.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QSpinBox>

namespace {

// The same column list serves as the INSERT column list, the source of newValues, and the
// RETURNING list of both statements, so the ", " separator must stay exact for the split in
// newValues.
const QString kColumns = QStringLiteral("ID, USUARIO_ID, ASSUNTO, CADERNO_ID, DATA_CADASTRO, DATA_INICIO, "
                                        "DATA_PREVISTA, DATA_CONCLUSAO, DATA_UPDATE, STATUS, PRIORIDADE, "
                                        "ANDAMENTO, ORDEM, DESCRICAO");

// ":NEW_ID, :NEW_USUARIO_ID, ..." for the columns above.
QString newValues()
{
    // For example, "ID, USUARIO_ID" becomes ":NEW_ID, :NEW_USUARIO_ID".
    QStringList names = kColumns.split(QStringLiteral(", "));
    for (QString &name : names)
        name.prepend(QStringLiteral(":NEW_"));
    return names.join(QStringLiteral(", "));
}

// What a save changes of a stored task. Never ORDEM: another program may have
// renumbered it since the window loaded it, and writing the old value back
// would give two tasks one place.
QString assignments()
{
    // ID, USUARIO_ID and DATA_CADASTRO are left out as well, so the key, the owner and the
    // creation time stay as they were inserted.
    QStringList names{QStringLiteral("ASSUNTO"),        QStringLiteral("CADERNO_ID"), QStringLiteral("DATA_INICIO"),
                      QStringLiteral("DATA_PREVISTA"),  QStringLiteral("DATA_CONCLUSAO"),
                      QStringLiteral("DATA_UPDATE"),    QStringLiteral("STATUS"),     QStringLiteral("PRIORIDADE"),
                      QStringLiteral("ANDAMENTO"),      QStringLiteral("DESCRICAO")};
    for (QString &name : names)
        name = name + QStringLiteral(" = :NEW_") + name;
    return names.join(QStringLiteral(", "));
}

void selectByData(QComboBox *box, const QVariant &value)
{
    // A null value clears the selection, and so does a value that no item holds, because findData
    // then returns -1.
    box->setCurrentIndex(value.isNull() ? -1 : box->findData(value.toLongLong()));
}

} // namespace

// The task query's select text is only a placeholder: AbreTarefa and NovaTarefa replace it before
// opening.
void TfrmTarefas::setupDataSets()
{
    FDQryTarefas = new DataSet(DM->FDConn, this);
    FDQryTarefas->setObjectName(QStringLiteral("FDQryTarefas"));
    FDQryTarefas->setSelectSql(QStringLiteral("SELECT * FROM TAREFAS"));
    // FDUpdTarefa: every column written and read back (an update: what the
    // person edits, when nobody changed it meanwhile; see postRecord).
    FDQryTarefas->setInsertSql(QStringLiteral("INSERT INTO TAREFAS\n(") + kColumns + QStringLiteral(")\nVALUES (") +
                               newValues() + QStringLiteral(")\nRETURNING ") + kColumns);
    FDQryTarefas->setUpdateSql(QStringLiteral("UPDATE TAREFAS\nSET ") + assignments() +
                               QStringLiteral("\nWHERE ID = :OLD_ID\nRETURNING ") + kColumns);
    connect(FDQryTarefas, &DataSet::rowChanged, this, &TfrmTarefas::DSTarefaDataChange);

    FDQryCaderno = new DataSet(DM->FDConn, this);
    FDQryCaderno->setObjectName(QStringLiteral("FDQryCaderno"));
    FDQryCaderno->selectSql() = QStringList{
        QStringLiteral("SELECT ID, NAME"),
        QStringLiteral("FROM ("),
        QStringLiteral("  SELECT 0 ID, 'Todos' NAME FROM RDB$DATABASE"),
        QStringLiteral("  union"),
        QStringLiteral("  SELECT ID, NAME FROM CADERNO"),
        QStringLiteral("  WHERE USUARIO_ID = :USUARIO_ID"),
        QStringLiteral("  AND VISIVEL = 1"),
        QStringLiteral(")"),
        QStringLiteral("order by 1"),
    };
}

void TfrmTarefas::PreencheCadernos()
{
    // The query is closed before its parameter is set, so opening runs the query again for the
    // current user.
    FDQryCaderno->close();
    FDQryCaderno->setParam(QStringLiteral("USUARIO_ID"), CurrentUserId);
    FDQryCaderno->open();
    // The blocker lasts to the end of the method, so clearing, filling and the final selection
    // never reach the CADERNO_ID store lambda in connectFields and never put the record into edit
    // state.
    const QSignalBlocker quiet(cbCaderno);
    cbCaderno->setUpdatesEnabled(false);
    cbCaderno->clear();
    for (int row = 0; row < FDQryCaderno->rowCount(); ++row)
        cbCaderno->addItem(images::notebook(row == 0 ? 14 : 15), FDQryCaderno->value(row, QStringLiteral("NAME")).toString(),
                           FDQryCaderno->value(row, QStringLiteral("ID")).toLongLong());
    cbCaderno->setUpdatesEnabled(true);
    selectByData(cbCaderno, 0);
}

void TfrmTarefas::AbreTarefa(qint64 id)
{
    FDQryTarefas->close();
    // The select stays filtered to this ID for as long as the dataset is used afterwards.
    FDQryTarefas->setSelectSql(QStringLiteral("SELECT * FROM TAREFAS WHERE ID = :ID"));
    FDQryTarefas->setParam(QStringLiteral("ID"), id);
    FDQryTarefas->open();
    // The exception is thrown before any field editor changes, so the window keeps what it showed
    // before.
    if (FDQryTarefas->isEmpty())
        throw RecordMissing::task();
    showRecord();
    setWindowTitle(QStringLiteral("Tarefa - ") + FDQryTarefas->value(QStringLiteral("ASSUNTO")).toString());
    loadDescription(FDQryTarefas->value(QStringLiteral("DESCRICAO")).toByteArray());
    m_storedStatus = FDQryTarefas->value(QStringLiteral("STATUS")).toInt();
    // The snapshot is taken from the freshly read row, before any edit, so postRecord can compare
    // the stored task against exactly what was loaded.
    rememberStored();
    FDQryTarefas->edit();
    // A failure reading attachments is reported later instead of being thrown, so the task still
    // opens.
    try {
        CarregaAnexos(QString::number(id));
    } catch (const AppError &e) {
        // The task opens with the attachments read so far.
        ErrorReportingApplication::reportErrorLater(e.message());
    }
    // The indicator is hidden only after every loading step, so none of the loading leaves it
    // showing.
    bbModified->hide();
    EditorSelectionChange();
}

void TfrmTarefas::NovaTarefa()
{
    // When a task is already open, its query stays open and the new record is appended to it.
    if (!FDQryTarefas->isOpen()) {
        // Only the appended record is used: no existing row needs to be read.
        FDQryTarefas->setSelectSql(QStringLiteral("SELECT * FROM TAREFAS WHERE 1 = 0"));
        FDQryTarefas->open();
    }
    startNewRecord(0);
    EditorSelectionChange();
}

void TfrmTarefas::startNewRecord(const QVariant &priority)
{
    FDQryTarefas->append();
    setField(QStringLiteral("CADERNO_ID"), qint64(0));
    setField(QStringLiteral("USUARIO_ID"), qint64(CurrentUserId));
    setField(QStringLiteral("STATUS"), 0);
    if (!priority.isNull())
        setField(QStringLiteral("PRIORIDADE"), priority);
    setField(QStringLiteral("ANDAMENTO"), 0);
    setField(QStringLiteral("DATA_CADASTRO"), QDateTime::currentDateTime());
    m_storedStatus = 0;
    rememberStored(); // what the window starts from: closing it unchanged asks nothing
    // showRecord runs after the defaults are set, so the editors show them without writing them
    // back.
    showRecord();
}

void TfrmTarefas::setField(const QString &column, const QVariant &value)
{
    FDQryTarefas->setValue(column, value);
}

// The RTF is loaded while m_showing is set, then the undo history and the modified flag are
// cleared, so Ctrl+Z cannot return to an empty editor and the loaded text does not count as an
// edit.
void TfrmTarefas::loadDescription(const QByteArray &compressed)
{
    const QByteArray content = decompressedBytes(compressed);
    // The rollback restores the previous value on exit, so calls nested inside another showing
    // block leave it true.
    const QScopedValueRollback showing(m_showing, true);
    rtf::loadInto(*Editor->document(), content);
    Editor->document()->clearUndoRedoStacks();
    Editor->document()->setModified(false);
    Editor->moveCursor(QTextCursor::Start);
}

// The record's values into the field editors, without counting as changes.
void TfrmTarefas::showRecord()
{
    // While m_showing is set, every store lambda from connectFields returns early, so filling the
    // editors neither starts an edit nor writes values back.
    const QScopedValueRollback showing(m_showing, true);
    edtAssunto->setText(FDQryTarefas->value(QStringLiteral("ASSUNTO")).toString());
    selectByData(cbCaderno, FDQryTarefas->value(QStringLiteral("CADERNO_ID")));
    selectByData(cbProgresso, FDQryTarefas->value(QStringLiteral("STATUS")));
    selectByData(cbPrioridade, FDQryTarefas->value(QStringLiteral("PRIORIDADE")));
    cbInicio->setValue(FDQryTarefas->value(QStringLiteral("DATA_INICIO")));
    cbPrevisao->setValue(FDQryTarefas->value(QStringLiteral("DATA_PREVISTA")));
    // A null ANDAMENTO shows as 0, because toInt of a null variant gives 0.
    cbAndamento->setValue(FDQryTarefas->value(QStringLiteral("ANDAMENTO")).toInt());
    // The caption follows the subject box only when its text changes, not at every save.
}

bool TfrmTarefas::takeTypedDates()
{
    // Início is checked before Previsão, and the check stops at the first refusal, so the second
    // box is left alone while the first is wrong.
    for (NullableDateEdit *box : {cbInicio, cbPrevisao}) {
        if (!box->commitTyped()) {
            const QString label = box == cbInicio ? QStringLiteral("Início") : QStringLiteral("Previsão");
            MessageBox::show(this, MessageBox::Information, QStringLiteral("Tarefa"),
                             QStringLiteral("A tarefa não foi salva: a data em \"%1\" não é válida.\n\n%2")
                                 .arg(label, box->refusal()),
                             MessageBox::Ok);
            box->setFocus();
            box->selectAll();
            return false;
        }
    }
    return true;
}

// Each field editor writes to its own column through one lambda pattern. Writes are skipped while
// m_showing is set or while the dataset is inactive (nothing opened yet), and a browsing record is
// switched to edit before the value is set.
void TfrmTarefas::connectFields()
{
    // A change in any field editor puts a browsing record into edit state.
    auto store = [this](const QString &column) {
        return [this, column](const QVariant &value) {
            if (m_showing)
                return;
            if (FDQryTarefas->state() == DataSet::State::Browse)
                FDQryTarefas->edit();
            if (FDQryTarefas->state() != DataSet::State::Inactive)
                setField(column, value);
        };
    };
    // With no selection, the column gets a null value instead of some item's data.
    auto comboValue = [](QComboBox *box) {
        return box->currentIndex() < 0 ? QVariant() : box->currentData();
    };
    connect(edtAssunto, &QLineEdit::textChanged, this, [this, store](const QString &text) {
        store(QStringLiteral("ASSUNTO"))(text);
        edtAssuntoPropertiesChange();
    });
    connect(cbCaderno, &QComboBox::currentIndexChanged, this,
            [this, store, comboValue] { store(QStringLiteral("CADERNO_ID"))(comboValue(cbCaderno)); });
    connect(cbProgresso, &QComboBox::currentIndexChanged, this,
            [this, store, comboValue] { store(QStringLiteral("STATUS"))(comboValue(cbProgresso)); });
    connect(cbPrioridade, &QComboBox::currentIndexChanged, this,
            [this, store, comboValue] { store(QStringLiteral("PRIORIDADE"))(comboValue(cbPrioridade)); });
    connect(cbInicio, &NullableDateEdit::valueEdited, this, store(QStringLiteral("DATA_INICIO")));
    connect(cbPrevisao, &NullableDateEdit::valueEdited, this, store(QStringLiteral("DATA_PREVISTA")));
    // The spin box sends an int; it is stored as is under ANDAMENTO.
    connect(cbAndamento, &QSpinBox::valueChanged, this, [store](int value) { store(QStringLiteral("ANDAMENTO"))(value); });

    connect(Editor, &QTextEdit::textChanged, this, &TfrmTarefas::EditorChange);
    connect(Editor, &QTextEdit::cursorPositionChanged, this, &TfrmTarefas::EditorSelectionChange);
    connect(Editor, &QTextEdit::currentCharFormatChanged, this, &TfrmTarefas::EditorSelectionChange);
    connect(Editor, &RichTextEdit::ctrlWheelZoomed, this,
            [this] { QMetaObject::invokeMethod(this, &TfrmTarefas::SincronizaZoom, Qt::QueuedConnection); });
}
