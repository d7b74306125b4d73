#pragma once

#include "users/accountwrites.h"

#include <QDialog>

class DataSet;
class QPushButton;
class QTreeWidget;

// "Configurações de Conta": the accounts, each listed in the account query's
// order. An administrator sees and manages every account; anyone else sees
// and changes only their own.
class TfrmConfConta : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfConta(QWidget *parent = nullptr);
    ~TfrmConfConta() override;

    DataSet *FDQuery1;
    QTreeWidget *lstContas;
    QPushButton *SpdNovo, *SpdAlterar, *SpdRemover, *btnFechar;

public slots:
    void CarregaContas();
    void SpdNovoClick();
    void AlterarConta();
    void ExcluirConta();
    bool PossuiDependencias();
    void AtualizaItemConta();

protected:
    void showEvent(QShowEvent *event) override; // FormShow
    void done(int result) override;             // FormCloseQuery: the query is closed
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isAdministrator() const;
    // Moves the query to the selected account; false when none is selected.
    bool toSelectedAccount();
    void refusedRemoval(RemovalConflict conflict);
};
