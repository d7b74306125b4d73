#pragma once

#include <QStyledItemDelegate>
#include <QString>

class QListWidgetItem;

// How the items of the attachment list read: the name, with the size after it
// (drawn by the delegate, so that an item's text stays the file's name), and
// a tooltip that says where the file is and what a double click does.
namespace attachmentitems {

// "512 bytes", "1,5 KB", "12,3 MB", "1,0 GB".
QString sizeText(qint64 bytes);

// The caption and tooltip of a file to be stored at the next save.
void describePending(QListWidgetItem *item, const QString &path);
// ... and of a stored attachment: its name and the length of its content in
// the database (compressed: the file's own size is not kept).
void describeStored(QListWidgetItem *item, const QString &name, qint64 storedSize);

// The text an item is drawn with.
QString shownText(const QModelIndex &index);

class Delegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace attachmentitems
