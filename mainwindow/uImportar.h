#pragma once

#include "storage/exchange/icalendar.h"
#include "storage/exchange/taskimport.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Importar de iCalendar": what the file's to-dos will become before anything
// is stored: each item created, updated or left out (and why), the notebooks
// that will be made; the notebook and whether tasks imported before are
// updated can be chosen, and the preview follows.
class TfrmImportar : public QDialog
{
    Q_OBJECT
public:
    using Planner = std::function<taskexchange::ImportPlan(const taskexchange::ImportChoice &)>;
    // `notebooks`: the account's notebooks (ID, name) to choose from.
    TfrmImportar(const QString &fileName, const QList<icalendar::ReadItem> &items,
                 const QList<QPair<qint64, QString>> &notebooks, Planner planner, QWidget *parent = nullptr);

    QComboBox *cbCaderno;
    QCheckBox *ckAtualizar;
    QTreeWidget *lstPrevia;
    QLabel *lblResumo;
    QPushButton *btImportar;

    taskexchange::ImportChoice choice() const;
    const taskexchange::ImportPlan &plan() const { return m_plan; }

private:
    void replan();

    QList<icalendar::ReadItem> m_items;
    Planner m_planner;
    taskexchange::ImportPlan m_plan;
};
