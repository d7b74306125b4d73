/*
 * Lists the signed-in account's deleted tasks and restores them or deletes them for good through
 * the trash functions, using the connection of DM. reload reads the whole list from storage. Each
 * row keeps its task ID, so every command works on IDs rather than row positions. After each
 * command the list is read again, and the restored and changed callbacks run when set. A task that
 * is no longer in the trash by then is reported in an information box and does not stop the rest.
 * The constructor leaves the list empty until reload is called.
 */
#include "mainwindow/uLixeira.h"

#include "platform/ui/busycursor.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/trash.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Auto-default is off so that a focused button does not become the dialog's default, which Enter
// would press.
QPushButton *makeButton(const char *name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmLixeira::TfrmLixeira(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLixeira"));
    setWindowTitle(QStringLiteral("Lixeira"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 440);

    auto *layout = new QVBoxLayout(this);
    // The number of days comes from trash::kKeptDays, so the text follows whatever the trash code
    // keeps.
    auto *intro = new QLabel(QStringLiteral("Tarefas excluídas. Elas ficam aqui por %1 dias e depois são excluídas "
                                            "definitivamente.")
                                 .arg(trash::kKeptDays));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    lstLixeira = new QTreeWidget;
    lstLixeira->setObjectName(QStringLiteral("lstLixeira"));
    lstLixeira->setAccessibleName(QStringLiteral("Tarefas excluídas"));
    lstLixeira->setRootIsDecorated(false);
    // Extended selection lets several tasks be restored or deleted in one command.
    lstLixeira->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstLixeira->setHeaderLabels({QStringLiteral("Assunto"), QStringLiteral("Caderno"), QStringLiteral("Excluída em"),
                                 QStringLiteral("Anexos")});
    // Column 0 takes the spare width; reload sizes the other three to their contents.
    lstLixeira->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstLixeira->header()->setStretchLastSection(false);
    intro->setBuddy(lstLixeira);
    layout->addWidget(lstLixeira, 1);

    btRestaurar = makeButton("btRestaurar", QStringLiteral("&Restaurar"));
    btExcluirDefinitivo = makeButton("btExcluirDefinitivo", QStringLiteral("E&xcluir definitivamente"));
    btEsvaziar = makeButton("btEsvaziar", QStringLiteral("&Esvaziar lixeira"));
    btFechar = makeButton("btFechar", QStringLiteral("Fechar"));
    auto *buttons = new QHBoxLayout;
    // The commands sit on the left; after the stretch, Fechar stays on the right edge.
    for (QPushButton *b : {btRestaurar, btExcluirDefinitivo, btEsvaziar})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btFechar);
    layout->addLayout(buttons);

    connect(btRestaurar, &QPushButton::clicked, this, &TfrmLixeira::btRestaurarClick);
    connect(btExcluirDefinitivo, &QPushButton::clicked, this, &TfrmLixeira::btExcluirDefinitivoClick);
    connect(btEsvaziar, &QPushButton::clicked, this, &TfrmLixeira::btEsvaziarClick);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(lstLixeira, &QTreeWidget::itemSelectionChanged, this, &TfrmLixeira::updateButtons);
    // A double-click acts on the current selection, like the button, not on the item the signal
    // passes.
    connect(lstLixeira, &QTreeWidget::itemDoubleClicked, this, &TfrmLixeira::btRestaurarClick);
}

void TfrmLixeira::reload()
{
    // The list is rebuilt from what is stored, so tasks restored or deleted elsewhere drop out.
    lstLixeira->clear();
    const QList<trash::Item> items = trash::list(DM->FDConn, CurrentUserId);
    for (const trash::Item &item : items) {
        auto *row = new QTreeWidgetItem(
            {item.subject, item.notebook.isEmpty() ? QStringLiteral("(nenhum)") : item.notebook,
             item.deletedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")), QString::number(item.attachments)});
        // The task ID is kept in column 0's UserRole; selectedTasks and btEsvaziarClick read it
        // back from there.
        row->setData(0, Qt::UserRole, item.taskId);
        lstLixeira->addTopLevelItem(row);
    }
    // The first row becomes current so the keyboard starts on it.
    if (lstLixeira->topLevelItemCount() > 0)
        lstLixeira->setCurrentItem(lstLixeira->topLevelItem(0));
    for (int column = 1; column < 4; ++column)
        lstLixeira->resizeColumnToContents(column);
    // Needed after every rebuild because Esvaziar depends on the row count, which no selection
    // signal reports.
    updateButtons();
}

QList<qint64> TfrmLixeira::selectedTasks() const
{
    QList<qint64> ids;
    for (int i = 0; i < lstLixeira->topLevelItemCount(); ++i) {
        if (lstLixeira->topLevelItem(i)->isSelected())
            ids << lstLixeira->topLevelItem(i)->data(0, Qt::UserRole).toLongLong();
    }
    return ids;
}

void TfrmLixeira::updateButtons()
{
    // Restoring and deleting need a selection; emptying only needs rows.
    const bool any = !selectedTasks().isEmpty();
    btRestaurar->setEnabled(any);
    btExcluirDefinitivo->setEnabled(any);
    btEsvaziar->setEnabled(lstLixeira->topLevelItemCount() > 0);
}

void TfrmLixeira::btRestaurarClick()
{
    const QList<qint64> ids = selectedTasks();
    if (ids.isEmpty())
        return;
    QList<qint64> done;
    // Only the last missing task's message is kept, and it is shown once after everything else.
    QString missing;
    {
        // The busy cursor is scoped so that it is gone before any message box opens.
        const BusyCursor busy;
        for (qint64 id : ids) {
            // Each task is restored on its own. If three are selected and the second is missing,
            // done holds the first and the third, and any other exception leaves the loop.
            try {
                trash::restore(DM->FDConn, id, CurrentUserId);
                done << id;
            } catch (const RecordMissing &e) {
                missing = e.message();
            }
        }
    }
    // The reload runs first so that the callbacks see the list as it is stored.
    reload();
    // restored gets only the IDs that were actually restored, and it is skipped when there are
    // none.
    if (restored && !done.isEmpty())
        restored(done);
    // changed runs even when nothing was restored, since a missing task also changed the list.
    if (changed)
        changed();
    if (!missing.isEmpty())
        MessageBox::information(this, QStringLiteral("Lixeira"), missing);
}

void TfrmLixeira::btExcluirDefinitivoClick()
{
    const QList<qint64> ids = selectedTasks();
    if (ids.isEmpty())
        return;
    const QString text = ids.size() == 1
                             ? QStringLiteral("Excluir definitivamente a tarefa selecionada? Ela e os seus anexos não "
                                              "poderão ser recuperados.")
                             : QStringLiteral("Excluir definitivamente as %1 tarefas selecionadas? Elas e os seus "
                                              "anexos não poderão ser recuperados.")
                                   .arg(ids.size());
    if (MessageBox::question(this, QStringLiteral("Lixeira"), text) != MessageBox::Yes)
        return;
    deleteListed(ids);
}

void TfrmLixeira::deleteListed(const QList<qint64> &ids)
{
    int deleted = 0;
    {
        const BusyCursor busy;
        // deleteForGood returns how many of the IDs it deleted; the check below compares this with
        // how many were asked.
        deleted = trash::deleteForGood(DM->FDConn, ids, CurrentUserId);
    }
    reload();
    if (changed)
        changed();
    // With 5 asked and 3 deleted, the message says "2 das tarefas"; a difference of 1 uses the
    // singular text.
    if (deleted < ids.size())
        MessageBox::information(this, QStringLiteral("Lixeira"),
                                ids.size() - deleted == 1
                                    ? QStringLiteral("Uma das tarefas já não estava na lixeira: foi restaurada ou "
                                                     "excluída em outro programa.")
                                    : QStringLiteral("%1 das tarefas já não estavam na lixeira: foram restauradas ou "
                                                     "excluídas em outro programa.")
                                          .arg(ids.size() - deleted));
}

void TfrmLixeira::btEsvaziarClick()
{
    // The count is the rows on screen, which is what the confirmation names.
    const int count = lstLixeira->topLevelItemCount();
    if (count == 0)
        return;
    const QString text = count == 1 ? QStringLiteral("Esvaziar a lixeira? A tarefa que está nela será excluída "
                                                     "definitivamente, com os seus anexos.")
                                    : QStringLiteral("Esvaziar a lixeira? As %1 tarefas que estão nela serão excluídas "
                                                     "definitivamente, com os seus anexos.")
                                          .arg(count);
    if (MessageBox::question(this, QStringLiteral("Lixeira"), text) != MessageBox::Yes)
        return;
    // What the person saw and agreed to: a task another program put in the trash meanwhile stays.
    QList<qint64> listed;
    for (int i = 0; i < count; ++i)
        listed << lstLixeira->topLevelItem(i)->data(0, Qt::UserRole).toLongLong();
    deleteListed(listed);
}
