#pragma once

#include <QDialog>

class QRadioButton;
class QSpinBox;

// "Exportar para iCalendar": which tasks leave (the listed ones of the
// focused notebook, or those of every notebook with the same flags and
// search) and up to what size attachments go inside the file.
class TfrmExportar : public QDialog
{
    Q_OBJECT
public:
    // `listedCaption` names what the first choice exports; without
    // `offerAll`, only that (a single task from the grid's menu).
    TfrmExportar(const QString &listedCaption, bool offerAll, QWidget *parent = nullptr);

    QRadioButton *rbListadas, *rbTodas;
    QSpinBox *spLimiteAnexos; // megabytes; 0: attachments named only

    bool allNotebooks() const;
    qint64 attachmentLimitBytes() const;

private:
    bool m_offerAll;
};
