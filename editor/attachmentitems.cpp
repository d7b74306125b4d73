/*
 * Gives attachment list items their caption, tooltip and size, and draws them with the size after
 * the name. The describe functions put the file name in the display text and the byte count in
 * AttachmentSizeRole; shownText, called by the delegate for each drawn item, joins the two, so an
 * item's own text stays the file name.
 */
#include "editor/attachmentitems.h"

#include "editor/uTarefas.h"

#include <QFileInfo>
#include <QListWidgetItem>
#include <QLocale>

namespace attachmentitems {

QString sizeText(qint64 bytes)
{
    // Below 1024 the count is shown whole, singular only for exactly one.
    if (bytes < 1024)
        return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    const char *units[] = {"KB", "MB", "GB", "TB"};
    // Divided by 1024 until below 1024 or at TB: 1572864 bytes is 1536 KB, then 1.5 MB, written
    // "1,5 MB" by the Brazilian locale.
    double value = double(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return portuguese.toString(value, 'f', 1) + u' ' + QLatin1StringView(units[unit]);
}

void describePending(QListWidgetItem *item, const QString &path)
{
    const QFileInfo file(path);
    item->setText(file.fileName());
    // A path that is not a regular file, such as a missing one or a folder, gets an invalid size,
    // so shownText shows its name alone.
    if (file.isFile()) {
        item->setData(TfrmTarefas::AttachmentSizeRole, file.size());
        item->setToolTip(QStringLiteral("%1\n%2\nSerá anexado ao salvar a tarefa.").arg(path, sizeText(file.size())));
    } else {
        item->setData(TfrmTarefas::AttachmentSizeRole, QVariant());
        item->setToolTip(QStringLiteral("%1\nSerá anexado ao salvar a tarefa.").arg(path));
    }
}

void describeStored(QListWidgetItem *item, const QString &name, qint64 storedSize)
{
    item->setText(name);
    item->setData(TfrmTarefas::AttachmentSizeRole, storedSize);
    item->setToolTip(QStringLiteral("%1\n%2 no banco de dados (compactado)\nDuplo clique para abrir.")
                         .arg(name, sizeText(storedSize)));
}

QString shownText(const QModelIndex &index)
{
    const QString name = index.data(Qt::DisplayRole).toString();
    const QVariant size = index.data(TfrmTarefas::AttachmentSizeRole);
    if (!size.isValid())
        return name;
    // A stored file's own size is not kept: what it takes in the database, said as such.
    const bool stored = TfrmTarefas::isStoredPath(index.data(TfrmTarefas::PendingPathRole).toString());
    const QString format = stored ? QStringLiteral("%1  (%2 no banco)") : QStringLiteral("%1  (%2)");
    return format.arg(name, sizeText(size.toLongLong()));
}

void Delegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = shownText(index);
}

} // namespace attachmentitems
