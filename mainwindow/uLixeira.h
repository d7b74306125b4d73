#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;

// "Lixeira": the signed-in account's deleted tasks, to restore or delete for
// good. Every command acts on what is stored: a task another program
// restored or deleted meanwhile is said so and leaves the list.
class TfrmLixeira : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLixeira(QWidget *parent = nullptr);

    // Run after tasks were restored (their IDs) and after any change of the trash.
    std::function<void(const QList<qint64> &)> restored;
    std::function<void()> changed;

    void reload();

    QTreeWidget *lstLixeira;
    QPushButton *btRestaurar, *btExcluirDefinitivo, *btEsvaziar, *btFechar;

public slots:
    void btRestaurarClick();
    void btExcluirDefinitivoClick();
    void btEsvaziarClick();

private:
    QList<qint64> selectedTasks() const;
    void deleteListed(const QList<qint64> &ids);
    void updateButtons();
};
