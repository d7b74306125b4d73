#pragma once

#include <QColor>
#include <QMargins>
#include <QProxyStyle>

class QLayout;

// The ribbon's colours, for the style below and for the ribbon's widgets that
// paint or fill themselves.
namespace ribbonColors {
constexpr QColor tabRow(255, 255, 255);            // behind the "Arquivo" button and the tab strip
constexpr QColor panel(248, 248, 248);             // behind the groups, and the current tab
constexpr QColor border(213, 213, 213);            // around the current tab and under the panels
constexpr QColor groupSeparator(218, 218, 218);
constexpr QColor subGroupSeparator(227, 227, 227);
constexpr QColor groupTitle(102, 102, 102);
} // namespace ribbonColors

// How the ribbon's own buttons and tab strip look, drawn over the application's
// style:
//   * the "Arquivo" button (objectName "ribbonAppButton"): white text on the accent
//     colour, lighter under the mouse and darker while pressed, 18 pixels of padding
//     on each side and 5 above and below;
//   * the tabs: text only, the current one on the panels' colour inside a thin border
//     open at the bottom, its text and that of the tab under the mouse in the accent
//     colour;
//   * any other QToolButton is a large ribbon button: flat, inside a 1-pixel border
//     that shows only under the mouse, checked or pressed, each state with its own
//     background. Its dynamic properties shape it: "ribbonCompact" (true while it has
//     given way) drops the side padding, "ribbonMenuButton" makes room for the menu
//     arrow under the contents;
//   * a QLabel is a group's title, padded (its colour is its palette's).
// The style is set on those widgets only (QWidget::setStyle is not inherited): the
// controls placed in the ribbon, such as combo boxes and search boxes, keep the
// application's style.
class RibbonStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The one instance every ribbon shares. The application owns it (QWidget::setStyle
    // does not), so it outlives every widget it is set on.
    static RibbonStyle *instance();

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget = nullptr) const override;

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

private:
    explicit RibbonStyle(QStyle *base);
};

// A 1-pixel line of the given colour between the items of a ribbon row, held
// in a layout that keeps it the given margins away from the row's edges. The
// line is a QFrame named name, child of parent.
QLayout *ribbonSeparator(QWidget *parent, const QString &name, const QColor &colour, const QMargins &margins);
