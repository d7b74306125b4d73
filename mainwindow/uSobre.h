#pragma once

#include <QDialog>

class QLabel;

// "Informações do Produto": the program's name, the link to the maker's page
// and the version compiled in.
class TfrmSobre : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget *parent = nullptr);

    QLabel *lblLink;
    QLabel *lblBuild;

    // "1.0.0.0": the four numbers of the version compiled in.
    static QString versionText();
    // The maker's page, opened by "Suporte" and by the link here.
    static QString supportUrl();

public slots:
    void lblLinkClick();

protected:
    void showEvent(QShowEvent *event) override; // FormShow
};
