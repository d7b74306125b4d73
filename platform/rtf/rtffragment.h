#pragma once

#include <QByteArray>
#include <QTextDocumentFragment>

class QTextDocument;

namespace rtf {
// RTF (pasted, dropped) read as loadInto() reads it, as a fragment to insert into
// target. Its pictures become image resources of target under names not taken
// there. Its lists lose their ties to the list tables of the RTF, which target
// does not have: multi-level labels stay as the text they show.
QTextDocumentFragment fragmentFor(QTextDocument &target, const QByteArray &data);
}
