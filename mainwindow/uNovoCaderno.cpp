/*
 * A dialog that edits a notebook's name in place: each keystroke is written straight into NAME of
 * the notebook dataset's current row, and OK only checks that the text can be encoded before
 * closing. Closing with Cancel does not take those writes back here.
 */
#include "mainwindow/uNovoCaderno.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/windowplacement.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/win1252.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmNovoCaderno::TfrmNovoCaderno(DataSet *notebooks, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNovoCaderno"));
    setWindowTitle(QStringLiteral("Adicionar Caderno"));
    setFixedSize(319, 115);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Caderno"));
    layout->addWidget(label);
    // The box starts from the current row's name, so the caller must have the dataset on the row
    // to be named before building the dialog.
    edtNome = new QLineEdit(notebooks->value(QStringLiteral("NAME")).toString());
    label->setBuddy(edtNome);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    // Keeps typed names to at most 50 characters.
    edtNome->setMaxLength(50);
    // The lambda keeps the raw dataset pointer, so the dataset must outlive the dialog.
    connect(edtNome, &QLineEdit::textChanged, this,
            [notebooks](const QString &text) { notebooks->setValue(QStringLiteral("NAME"), text); });
    layout->addWidget(edtNome);

    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btCancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    centreOnScreen(this);
}

void TfrmNovoCaderno::accept()
{
    // A name the database cannot hold is refused here, while what was typed
    // is still in the box to be corrected.
    try {
        // The encoded result is discarded: only the exception matters here.
        win1252::encode(edtNome->text());
    } catch (const AppError &e) {
        MessageBox::error(this, QStringLiteral("Orbilane"), e.message());
        edtNome->setFocus();
        return;
    }
    // Reached only when the name encodes, so the dialog never closes as accepted with a name that
    // cannot be encoded.
    QDialog::accept();
}
