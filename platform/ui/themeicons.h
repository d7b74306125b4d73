#pragma once

#include <QIcon>
#include <QString>

// Icons of the desktop's icon theme, looked up once per name: finding one
// searches the theme's folders on disk, which windows made anew at every
// opening would otherwise pay for each of their buttons. The icons still
// follow a change of the theme.
QIcon themeIcon(const QString &name);
// The first icon of `fallback` when the theme has none called `name`.
QIcon themeIcon(const QString &name, const QIcon &fallback);
