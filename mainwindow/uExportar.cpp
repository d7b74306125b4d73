/*
 * Builds the iCalendar export dialog. It offers a choice between the listed tasks and every
 * notebook, an attachment limit in megabytes, and Exportar and Cancelar buttons tied to accept and
 * reject. Once the dialog closes, the caller reads the answers through allNotebooks and
 * attachmentLimitBytes.
 */
#include "mainwindow/uExportar.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmExportar::TfrmExportar(const QString &listedCaption, bool offerAll, QWidget *parent)
    : QDialog(parent), m_offerAll(offerAll)
{
    setObjectName(QStringLiteral("frmExportar"));
    setWindowTitle(QStringLiteral("Exportar para iCalendar"));
    auto *layout = new QVBoxLayout(this);
    rbListadas = new QRadioButton(listedCaption);
    rbListadas->setObjectName(QStringLiteral("rbListadas"));
    rbListadas->setChecked(true);
    rbTodas = new QRadioButton(QStringLiteral("As tarefas de todos os cadernos, com as mesmas bandeiras e pesquisa"));
    rbTodas->setObjectName(QStringLiteral("rbTodas"));
    // Hidden rather than left out, so rbTodas is always a valid pointer for callers that touch it.
    rbTodas->setVisible(offerAll);
    layout->addWidget(rbListadas);
    layout->addWidget(rbTodas);

    spLimiteAnexos = new QSpinBox;
    spLimiteAnexos->setObjectName(QStringLiteral("spLimiteAnexos"));
    // At 0 the special text shows instead of "0 MB", meaning only the attachments' names go into
    // the file.
    spLimiteAnexos->setRange(0, 100);
    spLimiteAnexos->setValue(10);
    spLimiteAnexos->setSuffix(QStringLiteral(" MB"));
    spLimiteAnexos->setSpecialValueText(QStringLiteral("nenhum (só os nomes)"));
    auto *form = new QFormLayout;
    auto *label = new QLabel(QStringLiteral("Incluir no arquivo os anexos de &até:"));
    label->setBuddy(spLimiteAnexos);
    form->addRow(label, spLimiteAnexos);
    layout->addLayout(form);
    auto *hint = new QLabel(QStringLiteral("Os anexos maiores vão só pelo nome."));
    hint->setObjectName(QStringLiteral("lblDicaAnexos"));
    layout->addWidget(hint);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Exportar"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btExportar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool TfrmExportar::allNotebooks() const
{
    // Guarded by m_offerAll, so a hidden choice never counts, even if something checks it.
    return m_offerAll && rbTodas->isChecked();
}

qint64 TfrmExportar::attachmentLimitBytes() const
{
    // Converts megabytes to bytes in 64 bits; for example, 10 gives 10485760 and 0 gives 0.
    return qint64(spLimiteAnexos->value()) * 1024 * 1024;
}
