#pragma once

#include <QColor>

namespace rtf {

// RTF has no transparency: a colour is stored as the person saw it, a
// translucent one (web pages shade text with "rgba(0,0,0,0.05)") blended
// over the white of the page. Opaque colours come back as they are.
QColor overPage(const QColor &colour);

// A translucent background that shows as white, or nearly (a shade nobody
// would see), is better not stored at all.
bool fadesIntoPage(const QColor &colour);

} // namespace rtf
