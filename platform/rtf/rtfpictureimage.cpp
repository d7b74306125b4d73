#include "platform/rtf/rtfpictureimage.h"

#include "platform/rtf/rtfpictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace rtf {

namespace {

// Frames are drawn at most this large and shown stretched; after the first few of
// a document, one small frame serves all, so that no document of many pictures
// takes much memory to show.
constexpr int MaxFrameSide = 256;
constexpr int DrawnFrames = 64;
// Pictures of more pixels than this are not decoded but shown as a frame.
constexpr qint64 MaxDecodedPixels = 16 * 1024 * 1024;

bool isMetafile(const QByteArray &kind)
{
    return kind.startsWith("wmetafile") || kind == "emfblip" || kind == "macpict" || kind.startsWith("pmmetafile");
}

// A light frame with a cross, for pictures that cannot be drawn.
QImage drawFrame(int width, int height)
{
    QImage image(std::clamp(width, 1, MaxFrameSide), std::clamp(height, 1, MaxFrameSide),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(QColor(245, 245, 245));
    QPainter painter(&image);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    painter.drawLine(0, 0, image.width() - 1, image.height() - 1);
    painter.drawLine(0, image.height() - 1, image.width() - 1, 0);
    return image;
}

QImage frameImage(int width, int height, int number)
{
    if (number <= DrawnFrames)
        return drawFrame(width, height);
    static const QImage shared = drawFrame(32, 32);
    return shared;
}

QImage decode(const QByteArray &data, const char *format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxDecodedPixels)
        return QImage();
    return reader.read();
}

} // namespace

QTextImageFormat makePicture(QTextDocument &doc, const PictureSource &picture, int number)
{
    QImage image;
    if (picture.kind == "pngblip" || picture.kind == "jpegblip") {
            image = decode(picture.data, picture.kind == "pngblip" ? "png" : "jpeg");
    }

    // The size shown: the goal when given, else the picture's own size (pixels for
    // bitmaps, hundredths of a millimetre for metafiles), times the scale.
    int goalWidth = picture.goalWidth;
    int goalHeight = picture.goalHeight;
    const auto ownTwips = [&](int own, int drawn) {
        if (drawn > 0)
            return drawn * int(picture::TwipsPerPixel);
        if (own <= 0)
            return 0;
        return isMetafile(picture.kind) ? int(std::lround(own * 1440.0 / 2540.0)) : own * int(picture::TwipsPerPixel);
    };
    if (goalWidth <= 0)
        goalWidth = ownTwips(picture.width, image.isNull() ? 0 : image.width());
    if (goalHeight <= 0)
        goalHeight = ownTwips(picture.height, image.isNull() ? 0 : image.height());
    goalWidth = std::clamp(goalWidth, 15, 31680);
    goalHeight = std::clamp(goalHeight, 15, 31680);
    const int scaleX = picture.scaleX > 0 ? std::min(picture.scaleX, 1000) : 100;
    const int scaleY = picture.scaleY > 0 ? std::min(picture.scaleY, 1000) : 100;
    const double width = goalWidth * scaleX / 100.0 / picture::TwipsPerPixel;
    const double height = goalHeight * scaleY / 100.0 / picture::TwipsPerPixel;

    if (image.isNull())
        image = frameImage(int(std::lround(width)), int(std::lround(height)), number);
    const QString name = QLatin1StringView(picture::ResourcePrefix) + QString::number(number);
    doc.addResource(QTextDocument::ImageResource, QUrl(name), image);

    QTextImageFormat format;
    format.setName(name);
    format.setWidth(width);
    format.setHeight(height);
    format.setProperty(picture::Data, picture.data);
    format.setProperty(picture::Kind, picture.kind);
    if (picture.width > 0)
        format.setProperty(picture::SourceWidth, picture.width);
    if (picture.height > 0)
        format.setProperty(picture::SourceHeight, picture.height);
    format.setProperty(picture::GoalWidth, goalWidth);
    format.setProperty(picture::GoalHeight, goalHeight);
    if (picture.scaleX > 0)
        format.setProperty(picture::ScaleX, scaleX);
    if (picture.scaleY > 0)
        format.setProperty(picture::ScaleY, scaleY);
    return format;
}

} // namespace rtf
