/*
 * Shows a preview of an iCalendar import and lets the user pick the target notebook and whether
 * earlier imports get updated. Each change of either control calls replan. replan asks the
 * caller's planner for a plan for the current choice, then rebuilds the preview list, the summary
 * and the Importar button from it. The constructor calls replan once, so the dialog opens already
 * filled. m_items stays as given, while m_plan holds the latest plan.
 */
#include "mainwindow/uImportar.h"

#include "mainwindow/taskmodel.h"
#include "storage/tasknames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>


TfrmImportar::TfrmImportar(const QString &fileName, const QList<icalendar::ReadItem> &items,
                           const QList<QPair<qint64, QString>> &notebooks, Planner planner, QWidget *parent)
    : QDialog(parent), m_items(items), m_planner(std::move(planner))
{
    setObjectName(QStringLiteral("frmImportar"));
    setWindowTitle(QStringLiteral("Importar de iCalendar"));
    resize(820, 480);
    auto *layout = new QVBoxLayout(this);
    auto *file = new QLabel(QStringLiteral("%1: %2 tarefa(s).").arg(QFileInfo(fileName).fileName()).arg(items.size()));
    file->setObjectName(QStringLiteral("lblArquivo"));
    layout->addWidget(file);

    cbCaderno = new QComboBox;
    cbCaderno->setObjectName(QStringLiteral("cbCaderno"));
    // The first two entries carry -1 (the notebook each task names) and 0 (none); choice() passes
    // the selected data on as it is.
    cbCaderno->addItem(QStringLiteral("O caderno que cada tarefa indica (criado quando não existe)"), qint64(-1));
    cbCaderno->addItem(QStringLiteral("Nenhum caderno"), qint64(0));
    for (const auto &[id, name] : notebooks)
        cbCaderno->addItem(name, id);
    ckAtualizar = new QCheckBox(QStringLiteral("&Atualizar as tarefas que já vieram deste arquivo ou de outro com as "
                                               "mesmas tarefas, em vez de criá-las de novo"));
    ckAtualizar->setObjectName(QStringLiteral("ckAtualizar"));
    ckAtualizar->setChecked(true);
    auto *form = new QFormLayout;
    auto *label = new QLabel(QStringLiteral("&Caderno:"));
    label->setBuddy(cbCaderno);
    form->addRow(label, cbCaderno);
    layout->addLayout(form);
    layout->addWidget(ckAtualizar);

    lstPrevia = new QTreeWidget;
    lstPrevia->setObjectName(QStringLiteral("lstPrevia"));
    lstPrevia->setAccessibleName(QStringLiteral("Tarefas do arquivo"));
    lstPrevia->setRootIsDecorated(false);
    lstPrevia->setHeaderLabels({QStringLiteral("Assunto"), QStringLiteral("Caderno"), QStringLiteral("Previsão"),
                                QStringLiteral("Situação"), QStringLiteral("Importação")});
    lstPrevia->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstPrevia->header()->setStretchLastSection(false);
    layout->addWidget(lstPrevia, 1);
    lblResumo = new QLabel;
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    lblResumo->setWordWrap(true);
    layout->addWidget(lblResumo);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    btImportar = buttons->button(QDialogButtonBox::Ok);
    btImportar->setText(QStringLiteral("Importar"));
    btImportar->setObjectName(QStringLiteral("btImportar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Connected only after every widget exists, so replan never sees a missing control.
    connect(cbCaderno, &QComboBox::currentIndexChanged, this, &TfrmImportar::replan);
    connect(ckAtualizar, &QCheckBox::toggled, this, &TfrmImportar::replan);
    replan();
}

taskexchange::ImportChoice TfrmImportar::choice() const
{
    // The combo's data (-1, 0 or a notebook id), then the checkbox state.
    return {cbCaderno->currentData().toLongLong(), ckAtualizar->isChecked()};
}

void TfrmImportar::replan()
{
    m_plan = m_planner(choice());
    lstPrevia->clear();
    // Maps an item's position in m_items to its planned entry. The pointers into m_plan.tasks hold
    // until the next replan replaces the plan.
    QHash<int, const taskexchange::PlannedTask *> planned;
    for (const taskexchange::PlannedTask &t : m_plan.tasks)
        planned.insert(t.item, &t);
    for (int i = 0; i < m_items.size(); ++i) {
        const ExchangedTask &task = m_items.at(i).task;
        // No entry means the planner left the item out; the item's own problem text says why.
        const taskexchange::PlannedTask *p = planned.value(i);
        QString what;
        if (!p)
            what = QStringLiteral("Não será importada: ") + m_items.at(i).problem;
        else if (p->existing != 0)
            what = QStringLiteral("Atualiza a tarefa existente");
        else
            what = QStringLiteral("Nova tarefa");
        // An empty subject falls back to the item's label. The notebook column prefers the planned
        // notebook over the one the file names.
        auto *row = new QTreeWidgetItem(lstPrevia, {task.subject.isEmpty() ? m_items.at(i).label : task.subject,
                                                    p ? p->notebook : task.notebook, TaskModel::formatDate(task.due),
                                                    tasknames::state(task.status), what});
        // The subject and notebook may be elided, so their tooltips carry the whole text.
        row->setToolTip(0, row->text(0));
        row->setToolTip(1, row->text(1));
        for (int c = 0; c < lstPrevia->columnCount(); ++c) // read as "Previsão: ..."
            row->setData(c, Qt::AccessibleTextRole,
                         lstPrevia->headerItem()->text(c) + QStringLiteral(": ") +
                             (row->text(c).isEmpty() ? QStringLiteral("nenhuma") : row->text(c)));
        row->setToolTip(4, what);
        // A row that won't be imported shows its reason in red.
        if (!p)
            row->setForeground(4, QColor(0xB0, 0x1E, 0x1E));
    }
    // The subject keeps the room that is left; a long notebook name or reason
    // is elided, whole in its tooltip.
    const int widest = qMax(160, width() / 4);
    // Column 0 stretches, so only the other columns are sized: each fits its content, capped at a
    // quarter of the dialog's width or 160 pixels, whichever is larger. At the starting width of
    // 820, the cap is 205.
    for (int column = 1; column < lstPrevia->columnCount(); ++column) {
        lstPrevia->resizeColumnToContents(column);
        lstPrevia->setColumnWidth(column, qMin(lstPrevia->columnWidth(column), widest));
    }
    const int updates = m_plan.updates();
    // Each planned task either updates or is created, so the new ones are the planned count less
    // the updates; for example, 7 planned with 2 updates gives 5 new.
    const int created = int(m_plan.tasks.size()) - updates;
    QStringList parts;
    parts << QStringLiteral("%1 nova(s)").arg(created) << QStringLiteral("%1 atualizada(s)").arg(updates);
    // The refused count is mentioned only when some item was refused.
    if (!m_plan.refused.isEmpty())
        parts << QStringLiteral("%1 não pode(m) ser importada(s)").arg(m_plan.refused.size());
    QString summary = QStringLiteral("Serão importadas: ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!m_plan.newNotebooks.isEmpty())
        summary += QStringLiteral(" Cadernos novos: ") + m_plan.newNotebooks.join(QStringLiteral(", ")) + QLatin1Char('.');
    lblResumo->setText(summary);
    // Importing needs at least one planned task.
    btImportar->setEnabled(!m_plan.tasks.isEmpty());
}
