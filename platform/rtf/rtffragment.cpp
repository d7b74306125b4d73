/*
 * Builds a fragment for pasting RTF into an existing document. The data is loaded into a scratch
 * document, then prepare() copies each picture into the target under a name the target does not
 * use yet. It also strips the list-label properties, so the fragment carries neither the scratch
 * document's image names nor its list bindings. Format changes are collected during the walk and
 * applied afterwards.
 */
#include "platform/rtf/rtffragment.h"

#include "platform/rtf/rtflists.h"
#include "platform/rtf/rtfpictures.h"
#include "platform/rtf/rtfreader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <utility>
#include <vector>

namespace rtf {

namespace {

// counter lives in prepare(), so names go colado-1, colado-2 and so on. Any name the target
// already holds a resource for is skipped, including ones added earlier in the same walk.
QString freeResourceName(QTextDocument &target, int &counter)
{
    QUrl name;
    do {
        name = QUrl(QLatin1StringView(picture::ResourcePrefix) + QStringLiteral("colado-%1").arg(++counter));
    } while (!target.resource(QTextDocument::ImageResource, name).isNull());
    return name.toString();
}

// Moves the pictures of source to target, renamed, and cuts the lists of source
// loose from its list tables.
void prepare(QTextDocument &source, QTextDocument &target)
{
    // Applying formats during the walk could split or merge the fragments being iterated, so each
    // change is stored with a cursor over its span.
    std::vector<std::pair<QTextCursor, QTextCharFormat>> changes;
    int counter = 0;
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        // Clearing these on the block stops the pasted paragraphs from pointing at style chains of
        // the scratch document.
        if (blockFormat.hasProperty(listlabel::StyleProperty)) {
            blockFormat.clearProperty(listlabel::StyleProperty);
            blockFormat.clearProperty(listlabel::LevelProperty);
            QTextCursor(block).setBlockFormat(blockFormat);
        }
        if (QTextList *list = block.textList(); list && list->format().hasProperty(listlabel::StyleProperty)) {
            QTextListFormat listFormat = list->format();
            listFormat.clearProperty(listlabel::StyleProperty);
            list->setFormat(listFormat);
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            // The picture's data is read from the scratch document under its old name and added to
            // the target under the new one.
            if (format.isImageFormat()) {
                QTextImageFormat image = format.toImageFormat();
                const QString name = freeResourceName(target, counter);
                target.addResource(QTextDocument::ImageResource, QUrl(name),
                                   source.resource(QTextDocument::ImageResource, QUrl(image.name())));
                image.setName(name);
                format = image;
            } else if (format.hasProperty(listlabel::LabelProperty)) {
                format.clearProperty(listlabel::LabelProperty);
            } else {
                continue;
            }
            // The span covers exactly this fragment, from its position over its length.
            QTextCursor span(&source);
            span.setPosition(fragment.position());
            span.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            changes.emplace_back(span, format);
        }
    }
    for (auto &[span, format] : changes)
        span.setCharFormat(format);
}

} // namespace

QTextDocumentFragment fragmentFor(QTextDocument &target, const QByteArray &data)
{
    QTextDocument source;
    // prepare() must run after loading, so that the fragment is taken from the rewritten formats
    // and refers to picture names already present in the target.
    loadInto(source, data);
    prepare(source, target);
    return QTextDocumentFragment(&source);
}

} // namespace rtf
