#pragma once

#include <QIcon>
#include <QString>

// The small icon of a kind of file, from the icon theme, found by name alone
// (the disk is not touched): `pattern` is "*" followed by the extension with
// its dot, or "*" alone for a name without extension. A null icon when the
// theme has none, not even a generic one.
QIcon GetGenericFileIcon(const QString &pattern);
