/*
 * Gives the application its look: a bundled Breeze icon resource becomes the icon theme, Fusion
 * wrapped in FieldFrameStyle becomes the style, and a fixed light palette is applied to the
 * application and its tooltips. UI fonts are picked by checking which families are installed, and
 * each choice is cached on first use. applyAppStyle runs these steps in order, and accentColor and
 * lightSelectionColor feed the palette. usePortugueseForQtTexts is separate: it sets the default
 * locale and loads Qt's own translations.
 */
#include "platform/ui/appstyle.h"

#include "platform/ui/fieldframestyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QPalette>
#include <QProxyStyle>
#include <QResource>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>
#include <QToolTip>

namespace {

const char breezeResourceFile[] = "/usr/share/icons/breeze/breeze-icons.rcc";

// The resource file keeps the theme at its root (":/index.theme"); mapping it under
// /icons/breeze makes ":/icons" a theme search path holding a theme named "breeze"
// and keeps it clear of the program's own resources.
const char breezeResourceRoot[] = "/icons/breeze";

bool familyInstalled(const QString &family)
{
    // Matches against every installed family, ignoring case, so "segoe ui" also counts.
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QPalette lightPalette()
{
    const QColor window(243, 243, 243);
    const QColor text(30, 30, 30);
    const QColor disabledText(160, 160, 160);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(246, 246, 246));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(253, 253, 253));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(234, 234, 234));
    p.setColor(QPalette::Mid, QColor(200, 200, 200));
    p.setColor(QPalette::Dark, QColor(160, 160, 160));
    p.setColor(QPalette::Shadow, QColor(105, 105, 105));
    // Highlight and Link share the accent, so selections and links show in the same blue.
    p.setColor(QPalette::Highlight, accentColor());
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, accentColor());
    p.setColor(QPalette::LinkVisited, QColor(0, 84, 153));
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, QColor(87, 87, 87));
    p.setColor(QPalette::PlaceholderText, QColor(118, 118, 118));

    // An unfocused window keeps its selection visible, in the light accent.
    p.setColor(QPalette::Inactive, QPalette::Highlight, lightSelectionColor());
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, text);

    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    // Disabled fields take the window colour instead of white, so they blend into the background.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(200, 200, 200));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, text);
    return p;
}

} // namespace

QColor accentColor()
{
    return QColor(0, 114, 198);
}

QColor lightSelectionColor()
{
    return QColor(204, 228, 247);
}

bool registerBreezeIcons()
{
    // The static makes registration happen once per process. If it failed, every later call
    // returns false and repeats the warning.
    static const bool registered =
        QResource::registerResource(QString::fromLatin1(breezeResourceFile), QString::fromLatin1(breezeResourceRoot));
    if (!registered) {
        qWarning("Breeze icons not found at %s; toolbar icons will be missing", breezeResourceFile);
        return false;
    }
    QStringList paths = QIcon::themeSearchPaths();
    const QString ours = QStringLiteral(":/icons");
    // Removing before prepending keeps ":/icons" in the list exactly once and puts it ahead of the
    // system paths.
    paths.removeAll(ours);
    paths.prepend(ours);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
    return true;
}

QStyle *createAppBaseStyle()
{
    // Unwraps any chain of proxies to the innermost style and builds a fresh instance by name,
    // which the caller owns. The factory returns null for an unknown name.
    const QStyle *style = QApplication::style();
    while (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return QStyleFactory::create(style->name());
}

QString uiFontFamily()
{
    // Runs once. The first installed candidate wins: without Segoe UI but with Noto Sans, the
    // result is Noto Sans. If none is installed, the system's general font is used.
    static const QString family = [] {
        for (const char *candidate : {"Segoe UI", "Noto Sans", "DejaVu Sans"}) {
            if (familyInstalled(QLatin1String(candidate)))
                return QString::fromLatin1(candidate);
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QFont arialFont(int pointSize, bool bold)
{
    // Liberation Sans is chosen only when Arial is missing and it is present. If neither is
    // installed, "Arial" stays and Qt substitutes a font.
    static const QString family = familyInstalled(QStringLiteral("Arial")) || !familyInstalled(QStringLiteral("Liberation Sans"))
                                      ? QStringLiteral("Arial")
                                      : QStringLiteral("Liberation Sans");
    QFont font(family, pointSize);
    font.setBold(bold);
    return font;
}

bool usePortugueseForQtTexts(QApplication &app)
{
    // Qt's own widgets (the calendar's months and days, number and date
    // formats) follow the program's language whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Parented to app, so the application deletes it. On a failed load it is deleted at once, but
    // the default locale above stays set.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}

void applyAppStyle(QApplication &app)
{
    // The result is ignored: missing icons only produce a warning.
    registerBreezeIcons();
    // If Fusion can't be created, the application keeps its current style.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(new FieldFrameStyle(fusion));
    const QPalette palette = lightPalette();
    app.setPalette(palette);
    // Tooltips keep a palette of their own, so it must be set separately.
    QToolTip::setPalette(palette);
    app.setFont(QFont(uiFontFamily(), 9));
}
