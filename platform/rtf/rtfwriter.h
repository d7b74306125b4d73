#pragma once

#include <QByteArray>

class QTextDocument;

namespace rtf {
// The document as RTF in the dialect of the Windows rich-edit control (WordPad):
// a font and a colour table, character formatting switched on and off along the
// text, \pard paragraph properties, old-style {\pn} numbering for lists, tables as
// \trowd rows, pictures as {\pict}. Text outside Windows-1252 is written as \uN.
// loadInto() reads what this writes back into an equal document.
QByteArray write(const QTextDocument &doc);
}
