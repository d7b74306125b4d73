#pragma once

#include "storage/taskrevision.h"

#include <QDialog>

#include <functional>

class QTableWidget;
class ZoomTextView;

// Shown when a save finds that another program changed the task after the
// editor loaded it: the fields that differ, the stored version beside the
// person's, the stored description, and what to do. Nothing is written
// before the person chooses.
class ConflictDialog : public QDialog
{
    Q_OBJECT
public:
    // The dialog's results (QDialog::done).
    enum Choice { Cancel = 0, KeepStored, Overwrite, SaveAsNew };

    // How a column's value reads for a person ("Pausada" for STATUS 2, say).
    using Describe = std::function<QString(const QString &column, const QVariant &value)>;

    ConflictDialog(const QString &subject, const TaskRevision &stored, const TaskRevision &mine,
                   const Describe &describe, QWidget *parent = nullptr);

    QTableWidget *differences() const { return m_table; }
    ZoomTextView *storedDescription() const { return m_description; }
    // The label a person reads for a column ("Previsão" for DATA_PREVISTA).
    static QString columnLabel(const QString &column);

private:
    QTableWidget *m_table = nullptr;
    ZoomTextView *m_description = nullptr;
};
