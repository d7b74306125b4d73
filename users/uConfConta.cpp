/*
 * Lists the accounts and writes them through one DataSet whose insert, update and delete
 * statements are the guarded ones. The tree's items and the query's rows stay parallel by
 * position: every command moves the query to the selected item's index before it acts. Novo and
 * Alterar open TfrmUsuario on the query's current record and rely on it to post or cancel. Remover
 * runs its own checks, deletes, and then asks the database whether the row is still there, because
 * the guarded delete can remove nothing without failing. Someone who is not an administrator only
 * ever loads their own row.
 */
#include "users/uConfConta.h"

#include "platform/ui/dialogrunner.h"
#include "platform/ui/messagebox.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "storage/ufDataModule.h"
#include "users/accountwrites.h"
#include "users/session.h"
#include "users/uUsuario.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmConfConta::TfrmConfConta(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfConta"));
    setWindowTitle(QStringLiteral("Configurações de Conta"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(640, 420);

    // Opened here with every account. CarregaContas narrows it for someone who is not an
    // administrator each time the dialog is shown.
    FDQuery1 = new DataSet(DM->FDConn, this);
    FDQuery1->setObjectName(QStringLiteral("FDQuery1"));
    FDQuery1->setSelectSql(QStringLiteral("SELECT * FROM USUARIO"));
    // The guarded statements come as lists of lines; joining them with line breaks makes one
    // statement text for each write.
    FDQuery1->setInsertSql(guardedAccountInsertSql().join(u'\n'));
    FDQuery1->setUpdateSql(guardedAccountUpdateSql().join(u'\n'));
    FDQuery1->setDeleteSql(guardedAccountDeleteSql());
    FDQuery1->open();

    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("<b>Configurações da conta de usuário</b><br>Você pode adicionar ou "
                                             "remover uma conta. Também pode selecionar uma conta e alterar suas "
                                             "configurações."));
    header->setObjectName(QStringLiteral("lblCabecalho"));
    header->setWordWrap(true);
    layout->addWidget(header);

    auto *pages = new QTabWidget;
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    lstContas = new QTreeWidget;
    lstContas->setObjectName(QStringLiteral("lstContas"));
    lstContas->setAccessibleName(QStringLiteral("Contas de usuários"));
    lstContas->setColumnCount(2);
    lstContas->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Usuário")});
    lstContas->setRootIsDecorated(false);
    lstContas->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstContas->setSelectionMode(QAbstractItemView::SingleSelection);
    lstContas->header()->resizeSection(0, 400);
    lstContas->header()->resizeSection(1, 150);
    // The filter turns Enter and Delete on the list into Alterar and Remover.
    lstContas->installEventFilter(this);
    connect(lstContas, &QTreeWidget::itemDoubleClicked, this, &TfrmConfConta::AlterarConta);
    pageLayout->addWidget(lstContas);
    auto *rowButtons = new QHBoxLayout;
    SpdNovo = new QPushButton(QStringLiteral("&Novo..."));
    SpdNovo->setObjectName(QStringLiteral("SpdNovo"));
    SpdAlterar = new QPushButton(QStringLiteral("&Alterar..."));
    SpdAlterar->setObjectName(QStringLiteral("SpdAlterar"));
    SpdRemover = new QPushButton(QStringLiteral("&Remover..."));
    SpdRemover->setObjectName(QStringLiteral("SpdRemover"));
    for (QPushButton *b : {SpdNovo, SpdAlterar, SpdRemover}) {
        // None of these takes over the default role when it has focus, so Fechar stays the default
        // button.
        b->setAutoDefault(false);
        rowButtons->addWidget(b);
    }
    rowButtons->addStretch(1);
    pageLayout->addLayout(rowButtons);
    pages->addTab(page, QStringLiteral("Usuários"));
    layout->addWidget(pages, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnFechar = new QPushButton(QStringLiteral("Fechar"));
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setDefault(true);
    bottom->addWidget(btnFechar);
    layout->addLayout(bottom);

    connect(SpdNovo, &QPushButton::clicked, this, &TfrmConfConta::SpdNovoClick);
    connect(SpdAlterar, &QPushButton::clicked, this, &TfrmConfConta::AlterarConta);
    connect(SpdRemover, &QPushButton::clicked, this, &TfrmConfConta::ExcluirConta);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmConfConta::~TfrmConfConta() = default;

// Any value of 1 or more counts as administrator.
bool TfrmConfConta::isAdministrator() const
{
    return CurrentUserIsAdmin >= 1;
}

// Rebuilds the list on every show, after the base class has shown the dialog.
void TfrmConfConta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CarregaContas();
}

// Each way of closing (Fechar, Esc or the close box) passes through here. Cancelling first drops
// any record left unposted before the query is closed.
void TfrmConfConta::done(int result)
{
    FDQuery1->cancel();
    FDQuery1->close();
    QDialog::done(result);
}

// Clears and refills the list from the query, one item per row in the same order. For someone who
// is not an administrator it first disables Novo and Remover and reopens the query on
// CurrentUserId alone, so the list has at most one item.
void TfrmConfConta::CarregaContas()
{
    lstContas->clear();
    if (!isAdministrator()) {
        SpdNovo->setEnabled(false);
        SpdRemover->setEnabled(false);
        FDQuery1->setSelectSql(QStringLiteral("SELECT * FROM USUARIO Where ID = :pID"));
        FDQuery1->setParam(QStringLiteral("pID"), CurrentUserId);
        FDQuery1->open();
    }
    // Opens the query only when it is closed, for example after done() has run.
    if (!FDQuery1->isOpen())
        FDQuery1->open();
    // In the query's order: every command reaches an account by its position.
    QList<QTreeWidgetItem *> items;
    for (int row = 0; row < FDQuery1->rowCount(); ++row)
        items << new QTreeWidgetItem({FDQuery1->value(row, QStringLiteral("NOME")).toString(),
                                      FDQuery1->value(row, QStringLiteral("LOGIN")).toString()});
    lstContas->addTopLevelItems(items);
    // Points the query at the first account. The list itself is left with no selection, so the
    // commands do nothing until an item is picked.
    if (FDQuery1->rowCount() > 0)
        FDQuery1->setCurrentRow(0);
}

// The item's index is the query row because CarregaContas adds items in row order and ExcluirConta
// removes an item only after its row is gone. For example, the third item moves the query to row
// 2.
bool TfrmConfConta::toSelectedAccount()
{
    const QList<QTreeWidgetItem *> selected = lstContas->selectedItems();
    if (selected.isEmpty())
        return false;
    FDQuery1->setCurrentRow(lstContas->indexOfTopLevelItem(selected.first()));
    return true;
}

// Edits the selected account in TfrmUsuario. Someone who is not an administrator gets no
// Administrador or Ativo boxes. The record is put into edit mode before the dialog runs, and after
// the dialog closes the item is refreshed from the record.
void TfrmConfConta::AlterarConta()
{
    if (!toSelectedAccount())
        return;
    TfrmUsuario dialog(FDQuery1, this);
    dialog.DBChbAdministrador->setVisible(isAdministrator());
    dialog.DBChbAtivo->setVisible(isAdministrator());
    // The box starts with the stored scrambled text, so an untouched box equals the SENHA field
    // and Button3Click leaves the password as it is.
    dialog.edtSenha->setText(FDQuery1->value(QStringLiteral("SENHA")).toString());
    FDQuery1->edit();
    // TfrmUsuario's reject already cancels. The state check leaves nothing to cancel a second time
    // once the record is back to browsing.
    if (DialogRunner::exec(&dialog) != QDialog::Accepted && FDQuery1->state() != DataSet::State::Browse)
        FDQuery1->cancel();
    AtualizaItemConta();
}

// Copies NOME and LOGIN from the query's current record into the selected item. This relies on
// AlterarConta having moved the query to that item.
void TfrmConfConta::AtualizaItemConta()
{
    const QList<QTreeWidgetItem *> selected = lstContas->selectedItems();
    if (selected.isEmpty())
        return;
    selected.first()->setText(0, FDQuery1->value(QStringLiteral("NOME")).toString());
    selected.first()->setText(1, FDQuery1->value(QStringLiteral("LOGIN")).toString());
}

// The record is appended before the dialog is built, so its boxes read the empty new record. ATIVO
// and ADMINISTRADOR are set after construction, when the check boxes have already read them as
// unset, so the boxes are ticked to match by hand. The whole list is rebuilt afterwards because
// the new row's position comes from the query.
void TfrmConfConta::SpdNovoClick()
{
    FDQuery1->append();
    TfrmUsuario dialog(FDQuery1, this);
    FDQuery1->setValue(QStringLiteral("ATIVO"), 1);
    FDQuery1->setValue(QStringLiteral("ADMINISTRADOR"), 0);
    dialog.DBChbAtivo->setChecked(true);
    dialog.DBChbAdministrador->setChecked(false);
    if (DialogRunner::exec(&dialog) != QDialog::Accepted && FDQuery1->state() != DataSet::State::Browse)
        FDQuery1->cancel();
    CarregaContas();
}

// Moves the query to the selected account and looks for any TAREFAS row that has its ID. True when
// at least one such row exists when the query runs.
bool TfrmConfConta::PossuiDependencias()
{
    toSelectedAccount();
    FbQuery q(DM->FDConn);
    q.setSql(QStringLiteral("SELECT 1 FROM TAREFAS WHERE USUARIO_ID = :ID"));
    q.setParam(QStringLiteral("ID"), FDQuery1->value(QStringLiteral("ID")).toInt());
    q.open();
    return !q.isEmpty();
}

// Checks run in order, and the first one that applies stops the removal: the account in use by
// this session, tasks it owns, then the stored rows' conflicts. Only after that comes the
// confirmation, with an extra warning when the account is signed in elsewhere.
void TfrmConfConta::ExcluirConta()
{
    if (!isAdministrator() || FDQuery1->isEmpty() || lstContas->selectedItems().isEmpty())
        return;
    toSelectedAccount();
    // Whatever the session stores from now on would belong to no account.
    if (FDQuery1->value(QStringLiteral("ID")).toInt() == CurrentUserId) {
        MessageBox::show(this, MessageBox::Warning, QStringLiteral("Contas de Usuário"),
                         QStringLiteral("Usuário não pode ser excluído. É a conta em uso nesta sessão."), MessageBox::Ok);
        return;
    }
    if (PossuiDependencias()) {
        refusedRemoval(RemovalConflict::OwnsTasks);
        return;
    }
    if (const RemovalConflict conflict = findRemovalConflict(DM->FDConn, FDQuery1->value(QStringLiteral("ID")).toInt());
        conflict != RemovalConflict::None) {
        refusedRemoval(conflict);
        return;
    }
    QString question = QStringLiteral("Confirma exclusão de usuário?");
    // The count is 0 when the engine will not say, and then the question carries no warning.
    if (sessionsSignedInAs(DM->FDConn, FDQuery1->value(QStringLiteral("ID")).toInt()) > 0)
        question.prepend(QStringLiteral("Essa conta está em uso agora: a pessoa entrou no programa em outra sessão ou "
                                        "máquina. Se a conta for excluída, o programa dela não gravará mais nada e "
                                        "será fechado (o que ela não salvou fica guardado como rascunho).\n\n"));
    if (MessageBox::question(this, QStringLiteral("Contas de Usuário"), question) != MessageBox::Yes)
        return;
    // Both are taken before the delete, because the check after it needs this account's ID and the
    // item to remove.
    QTreeWidgetItem *item = lstContas->selectedItems().first();
    const int id = FDQuery1->value(QStringLiteral("ID")).toInt();
    FDQuery1->deleteCurrent(); // a failure leaves the item as it is
    if (accountIsStored(DM->FDConn, id)) {
        // The delete statement kept the account: someone else's change since
        // the check above gave it a task or left it the last administrator.
        refusedRemoval(findRemovalConflict(DM->FDConn, id));
        // Reloads the query and rebuilds the list so the items match the query rows by position
        // again.
        FDQuery1->open();
        CarregaContas();
        return;
    }
    // Removes the item only once the row is gone, which keeps the remaining items at the same
    // positions as their rows.
    delete item;
}

// None, which follows when the delete kept the row but no conflict is found any more, falls back
// to the message about another user's change.
void TfrmConfConta::refusedRemoval(RemovalConflict conflict)
{
    QString text = QStringLiteral("Usuário não foi excluído: as contas foram alteradas por outro usuário. Tente "
                                  "novamente.");
    if (conflict == RemovalConflict::OwnsTasks)
        text = QStringLiteral("Usuário não pode ser excluído. Possui dependências.");
    else if (conflict == RemovalConflict::LastActiveAdministrator)
        text = QStringLiteral("Usuário não pode ser excluído. É a única conta de administrador ativa.");
    MessageBox::show(this, MessageBox::Warning, QStringLiteral("Contas de Usuário"), text, MessageBox::Ok);
}

// Enter or Return edits and Delete removes the selected account. These keys are consumed; every
// other event goes on to the base filter.
bool TfrmConfConta::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstContas && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AlterarConta();
            return true;
        }
        if (key == Qt::Key_Delete) {
            ExcluirConta();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
