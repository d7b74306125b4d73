/*
 * Presents the stored task rows as a ten-column grid model. fieldOf ties each column to a stored
 * field, and data reads that field from m_data for the row, then turns it into text, icons, fonts,
 * colours, tooltips or accessible text for the role asked. Due marks come from duedates::classify
 * of the row's STATUS and DATA_PREVISTA against m_now, so setNow is what makes them change. A
 * completed task (status 3) gets the struck-through grey style before any due mark is considered.
 */
#include "mainwindow/taskmodel.h"

#include "mainwindow/duemarks.h"
#include "storage/duedates.h"
#include "platform/ui/appstyle.h"
#include "platform/ui/ribbonimages.h"
#include "platform/ui/themeicons.h"
#include "storage/dataset.h"
#include "storage/tasknames.h"

#include <QDateTime>
#include <QFont>

namespace {

QIcon priorityIcon(int priority)
{
    // Priorities 1 to 3 map to ribbon images 39 to 41; any other value, such as 0, gets no icon.
    switch (priority) {
    case 1:
        return images::ribbon(39);
    case 2:
        return images::ribbon(40);
    case 3:
        return images::ribbon(41);
    default:
        return {};
    }
}

// Status 1 to 4 maps to ribbon image status + 2, so 1 gives 3 and 4 gives 6; anything else gives
// an empty icon.
QIcon statusIcon(int status)
{
    // The icons of the commands that lead to each state.
    return (status >= 1 && status <= 4) ? images::ribbon(status + 2) : QIcon();
}

} // namespace

QString TaskModel::fieldOf(int column)
{
    // Indexed by Column, so the order must follow the enum's.
    static const char *const fields[ColumnCount] = {"PRIORIDADE", "ASSUNTO", "DATA_CADASTRO", "DATA_INICIO",
                                                    "ANDAMENTO", "DATA_PREVISTA", "DATA_CONCLUSAO", "STATUS",
                                                    "ID", "ORDEM"};
    // Out-of-range columns, ColumnCount included, give a null QString.
    return (column >= 0 && column < ColumnCount) ? QString::fromLatin1(fields[column]) : QString();
}

void TaskModel::setNow(const QDateTime &now)
{
    m_now = now;
    // Only columns dbcSubject to dbcDateDue are announced, the span that holds both marked
    // columns, and only for the roles the due state feeds.
    if (rowCount() > 0)
        emit dataChanged(index(0, dbcSubject), index(rowCount() - 1, dbcDateDue),
                         {Qt::FontRole, Qt::ForegroundRole, Qt::DecorationRole, Qt::ToolTipRole, DueRole});
}

QFont TaskModel::stBaixadoFont()
{
    QFont f(uiFontFamily(), 9);
    f.setStrikeOut(true);
    return f;
}

QString TaskModel::formatDate(const QVariant &value)
{
    // An invalid or null value gives an empty text rather than a formatted default date.
    if (!value.isValid() || value.isNull())
        return {};
    return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

Qt::ItemFlags TaskModel::flags(const QModelIndex &index) const
{
    // Only real cells become drag sources; the invalid root index keeps the base flags.
    return index.isValid() ? DataSetModel::flags(index) | Qt::ItemIsDragEnabled : DataSetModel::flags(index);
}

int TaskModel::columnCount(const QModelIndex &parent) const
{
    // A valid parent has no columns, which keeps the model flat.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TaskModel::data(const QModelIndex &index, int role) const
{
    // Rows past m_data's count give nothing, even when the index itself is valid.
    if (!index.isValid() || index.row() >= m_data->rowCount())
        return {};
    const int row = index.row();
    const int status = m_data->value(row, QStringLiteral("STATUS")).toInt();
    // Classifying is deferred in a lambda, so roles and columns that never need the due state skip
    // the lookup.
    const auto due = [&] {
        return duedates::classify(m_data->value(row, QStringLiteral("STATUS")),
                                  m_data->value(row, QStringLiteral("DATA_PREVISTA")), m_now);
    };
    // Only the subject and due date columns take the bold and coloured due marks.
    const bool dueMarked = index.column() == dbcSubject || index.column() == dbcDateDue;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case dbcPriority:
        // These columns show only an icon, through DecorationRole.
        case dbcFlagStatus:
            return {};
        case dbcCompleted:
            // Progress shows as a whole percentage; for example, ANDAMENTO 45 shows "45%".
            return QStringLiteral("%1%").arg(m_data->value(row, QStringLiteral("ANDAMENTO")).toInt());
        case dbcDateCreated:
        case dbcDateStart:
        case dbcDateDue:
        case dbcDateCompleted:
            return formatDate(m_data->value(row, fieldOf(index.column())));
        default:
            return m_data->value(row, fieldOf(index.column()));
        }
    case Qt::DecorationRole:
        if (index.column() == dbcPriority)
            return priorityIcon(m_data->value(row, QStringLiteral("PRIORIDADE")).toInt());
        if (index.column() == dbcFlagStatus)
            return statusIcon(status);
        // Only the due date cell gets the overdue or today icon; other due states show none.
        if (index.column() == dbcDateDue) {
            const duedates::Due d = due();
            if (d == duedates::Due::Overdue)
                return duemarks::overdueIcon();
            if (d == duedates::Due::Today)
                return duemarks::todayIcon();
        }
        return {};
    case Qt::ToolTipRole:
        if (index.column() == dbcDateDue) {
            const duedates::Due d = due();
            if (d != duedates::Due::None)
                return (d == duedates::Due::Overdue ? duemarks::overdueText() : duemarks::todayText()) +
                       QStringLiteral(": ") + formatDate(m_data->value(row, QStringLiteral("DATA_PREVISTA")));
        }
        return {};
    case Qt::AccessibleTextRole: {
        // Read as "Assunto: ...", the icons as the words they stand for.
        QString value;
        // The icon columns are read as the names from tasknames, since their display text is
        // empty.
        if (index.column() == dbcPriority)
            value = tasknames::priority(m_data->value(row, QStringLiteral("PRIORIDADE")).toInt());
        else if (index.column() == dbcFlagStatus)
            value = tasknames::state(status);
        else
            value = data(index, Qt::DisplayRole).toString();
        // The header's accessible name prefixes the value, and an empty value reads as "nenhuma",
        // as in "Previsão: nenhuma".
        QString text = headerData(index.column(), Qt::Horizontal, Qt::AccessibleTextRole).toString() +
                       QStringLiteral(": ") + (value.isEmpty() ? QStringLiteral("nenhuma") : value);
        if (index.column() == dbcDateDue) {
            const duedates::Due d = due();
            if (d != duedates::Due::None)
                text += QStringLiteral(", ") + (d == duedates::Due::Overdue ? duemarks::overdueText() : duemarks::todayText()).toLower();
        }
        return text;
    }
    case DueRole:
        return int(due());
    case ProgressRole:
        return m_data->value(row, QStringLiteral("ANDAMENTO")).toInt();
    case StatusRole:
        return status;
    case Qt::FontRole: // tvMainStylesGetContentStyle: completed tasks get stBaixado
        // Status 3 is checked first, so a completed task never turns bold, even when its due date
        // has passed.
        if (status == 3)
            return stBaixadoFont();
        if (dueMarked && due() != duedates::Due::None) {
            // Same family and 9-point size as stBaixadoFont, only bold.
            QFont bold(uiFontFamily(), 9);
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        if (status == 3)
            return stBaixadoColor();
        if (dueMarked) {
            const duedates::Due d = due();
            if (d == duedates::Due::Overdue)
                return duemarks::overdueColor();
            if (d == duedates::Due::Today)
                return duemarks::todayColor();
        }
        return {};
    case Qt::TextAlignmentRole:
        // Every cell is left-aligned and vertically centred, whatever the column.
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TaskModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers have content; row headers give nothing.
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        // The two icon columns have empty captions; their header shows an icon and a tooltip
        // instead.
        static const char *const captions[ColumnCount] = {"", "Assunto", "Cadastro", "Inicia em", "Andamento",
                                                          "Previsão", "Conclusão", "", "ID", "ORDEM"};
        return (section >= 0 && section < ColumnCount) ? QString::fromUtf8(captions[section]) : QVariant();
    }
    // Gives words to the two icon columns and falls back to the caption for the rest.
    if (role == Qt::AccessibleTextRole) {
        if (section == dbcPriority)
            return QStringLiteral("Prioridade");
        if (section == dbcFlagStatus)
            return QStringLiteral("Situação");
        return headerData(section, orientation, Qt::DisplayRole);
    }
    if (role == Qt::DecorationRole) {
        if (section == dbcPriority)
            return images::ribbon(41);
        if (section == dbcFlagStatus)
            return themeIcon(QStringLiteral("flag-black"), themeIcon(QStringLiteral("flag")));
    }
    if (role == Qt::ToolTipRole) {
        if (section == dbcPriority)
            return QStringLiteral("Importance");
        if (section == dbcFlagStatus)
            return QStringLiteral("Flag Status");
    }
    return {};
}
