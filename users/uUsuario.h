#pragma once

#include <QDialog>

class DataSet;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "Contas de Usuário": one account, bound to the current record of the
// accounts dialog's query. OK stores it, "Cancelar" (or the close box)
// drops the record's changes.
class TfrmUsuario : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUsuario(DataSet *accounts, QWidget *parent = nullptr);

    QLineEdit *edtNome, *edtLogin, *edtSenha;
    QCheckBox *DBChbAdministrador, *DBChbAtivo;
    QPushButton *Button3, *Button2; // "OK", "Cancelar"

    void reject() override; // the close box and Esc count as "Cancelar"

public slots:
    void Button3Click();
    void Button2Click();

private:
    // What keeps the typed values from being stored, and the control to correct.
    struct Problem
    {
        QString message; // empty when all is well
        QWidget *field = nullptr;
    };
    // Input the database cannot hold or nobody could sign in with.
    Problem invalidInput() const;
    // Why the stored accounts refused the write: another account's login, or
    // the last active administrator losing its rights.
    Problem conflictWithStoredAccounts() const;
    void showProblem(const Problem &problem);

    DataSet *m_accounts;
};
