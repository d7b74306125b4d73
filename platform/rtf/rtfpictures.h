#pragma once

#include <QTextFormat>

// How pictures of RTF documents live in a QTextDocument, shared by the reader and
// the writer.
//
// A picture is one QTextImageFormat character whose name() is an image resource of
// the document (added under that name as a QImage) and whose width() and height()
// are the size it is shown at, in pixels at 96 dpi: 15 twips to the pixel.
//
// A picture read from RTF keeps what the file said about it in the properties
// below, so that writing gives back its bytes unchanged, whether Qt can draw it
// (PNG, JPEG) or not (Windows and enhanced metafiles, Mac PICT: these show as a
// frame of their size). A picture without Data (pasted or inserted by the editor)
// is written as PNG with its shown size as \picwgoal and \pichgoal.
namespace rtf::picture {

inline constexpr int Data = QTextFormat::UserProperty + 0x7270;   // QByteArray: the picture's bytes
inline constexpr int Kind = Data + 1;        // QByteArray: its format's control word as written ("pngblip", "wmetafile8")
inline constexpr int SourceWidth = Data + 2;  // int: \picw, when the file gave it
inline constexpr int SourceHeight = Data + 3; // int: \pich
inline constexpr int GoalWidth = Data + 4;    // int: \picwgoal in twips
inline constexpr int GoalHeight = Data + 5;   // int: \pichgoal
inline constexpr int ScaleX = Data + 6;       // int: \picscalex in percent
inline constexpr int ScaleY = Data + 7;       // int: \picscaley

inline constexpr double TwipsPerPixel = 15.0;

// Names of the image resources the reader adds: this prefix and a number.
inline constexpr char ResourcePrefix[] = "rtfpicture:";

} // namespace rtf::picture
