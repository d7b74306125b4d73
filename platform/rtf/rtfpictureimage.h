#pragma once

#include <QByteArray>
#include <QTextImageFormat>

class QTextDocument;

namespace rtf {

// A {\pict} as read: 0 stands for a value the file did not give.
struct PictureSource {
    QByteArray kind; // the format's control word with its parameter: "pngblip", "wmetafile8"
    QByteArray data;
    int width = 0;  // \picw
    int height = 0; // \pich
    int goalWidth = 0;
    int goalHeight = 0;
    int scaleX = 0;
    int scaleY = 0;
};

// The image format that shows the picture, which keeps its bytes and what the file
// said of it (see rtfpictures.h); its image is added to doc's resources under a
// name made of number. Pictures Qt cannot draw show as a frame of their size.
QTextImageFormat makePicture(QTextDocument &doc, const PictureSource &picture, int number);

} // namespace rtf
