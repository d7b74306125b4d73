#include "platform/ui/ribbonstyle.h"

#include "platform/ui/appstyle.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QColor appButtonHovered(0x1a, 0x87, 0xd6);
constexpr QColor appButtonPressed(0x00, 0x5a, 0x9e);
constexpr QColor buttonText(0x26, 0x26, 0x26);
constexpr QColor disabledButtonText(0xa0, 0xa0, 0xa0);
constexpr QColor hoveredFill(0xe5, 0xf1, 0xfb);
constexpr QColor checkedEdge(0x99, 0xc9, 0xef);
constexpr QColor pressedFill(0xa2, 0xcf, 0xf1);
constexpr QColor pressedEdge(0x62, 0xa2, 0xe4);
constexpr QColor tabText(0x44, 0x44, 0x44);

// QToolButton asks for its contents alone; the ribbon's buttons take this much
// more each way.
constexpr int buttonSlack = 3;
// The menu arrow of a ribbon button: a square centred at the foot of the button,
// this far above the border.
constexpr int menuArrowSize = 13;
constexpr int menuArrowLift = 1;

// A tab: a pixel of room on either side of its border, the border open at the
// bottom, and the text's padding inside it.
constexpr QMargins tabMargin(1, 0, 1, 0);
constexpr QMargins tabBorder(1, 1, 1, 0);
constexpr QMargins tabPadding(14, 4, 14, 5);
constexpr QMargins tabAround = tabMargin + tabBorder + tabPadding;

constexpr QMargins groupTitlePadding(2, 1, 2, 2);

bool isAppButton(const QWidget *widget)
{
    return widget && widget->objectName() == QLatin1String("ribbonAppButton");
}

// What surrounds a button's icon and caption.
struct ButtonBox {
    QMargins padding;
    int border;
    QMargins around() const { return padding + QMargins(border, border, border, border); }
};

ButtonBox boxOf(const QWidget *button)
{
    if (isAppButton(button))
        return {QMargins(18, 5, 18, 5), 0};
    QMargins padding(3, 2, 3, 1);
    if (button && button->property("ribbonCompact").toBool()) {
        padding.setLeft(0);
        padding.setRight(0);
    }
    if (button && button->property("ribbonMenuButton").toBool())
        padding.setBottom(9);
    return {padding, 1};
}

// A button's colours in a state; an invalid fill or edge is not painted.
struct ButtonColours {
    QColor fill;
    QColor edge;
    QColor text;
};

ButtonColours coloursOf(const QWidget *button, QStyle::State state)
{
    const bool enabled = state & QStyle::State_Enabled;
    const bool hovered = enabled && (state & QStyle::State_MouseOver);
    const bool pressed = state & QStyle::State_Sunken;
    if (isAppButton(button))
        return {pressed ? appButtonPressed : hovered ? appButtonHovered : accentColor(), QColor(), Qt::white};
    // Pressed wins over checked, and checked over hovered.
    ButtonColours colours{QColor(), QColor(), enabled ? buttonText : disabledButtonText};
    if (pressed)
        colours = {pressedFill, pressedEdge, colours.text};
    else if (state & QStyle::State_On)
        colours = {lightSelectionColor(), checkedEdge, colours.text};
    else if (hovered)
        colours = {hoveredFill, lightSelectionColor(), colours.text};
    return colours;
}

// Paints the 1-pixel edges of rect that are named in edges.
void paintEdges(QPainter *painter, const QRect &rect, const QColor &colour, Qt::Edges edges)
{
    if (edges & Qt::TopEdge)
        painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    if (edges & Qt::BottomEdge)
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    if (edges & Qt::LeftEdge)
        painter->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    if (edges & Qt::RightEdge)
        painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
}

bool isTabBar(const QWidget *widget)
{
    return qobject_cast<const QTabBar *>(widget) != nullptr;
}

bool isToolButton(const QWidget *widget)
{
    return qobject_cast<const QToolButton *>(widget) != nullptr;
}

bool isLabel(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) != nullptr;
}

} // namespace

RibbonStyle::RibbonStyle(QStyle *base)
    : QProxyStyle(base)
{
}

RibbonStyle *RibbonStyle::instance()
{
    static QPointer<RibbonStyle> shared;
    if (!shared) {
        shared = new RibbonStyle(createAppBaseStyle());
        shared->setParent(QCoreApplication::instance());
    }
    return shared;
}

void RibbonStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // The tab under the mouse shows its text in the accent colour.
    if (isTabBar(widget))
        widget->setAttribute(Qt::WA_Hover, true);
}

void RibbonStyle::unpolish(QWidget *widget)
{
    if (isTabBar(widget))
        widget->setAttribute(Qt::WA_Hover, false);
    QProxyStyle::unpolish(widget);
}

void RibbonStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                     const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (control != CC_ToolButton || !button) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const ButtonBox box = boxOf(widget);
    const ButtonColours colours = coloursOf(widget, button->state);
    if (colours.fill.isValid())
        painter->fillRect(button->rect, colours.fill);
    if (box.border > 0 && colours.edge.isValid())
        paintEdges(painter, button->rect, colours.edge, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    QStyleOptionToolButton label(*button);
    label.rect = button->rect.marginsRemoved(box.around());
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        label.palette.setColor(role, colours.text);
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);

    if ((button->features & QStyleOptionToolButton::HasMenu)
        && !(button->features & QStyleOptionToolButton::MenuButtonPopup)) {
        const QMargins border(box.border, box.border, box.border, box.border);
        label.rect = alignedRect(button->direction, Qt::AlignBottom | Qt::AlignHCenter,
                                 QSize(menuArrowSize, menuArrowSize), button->rect.marginsRemoved(border))
                         .translated(0, -menuArrowLift);
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &label, painter, widget);
    }
}

void RibbonStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    if (!tab || !isTabBar(widget) || (element != CE_TabBarTabShape && element != CE_TabBarTabLabel)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool selected = tab->state & State_Selected;
    if (element == CE_TabBarTabShape) {
        // Only the current tab has a body; the others are their text alone.
        if (selected) {
            const QRect body = tab->rect.marginsRemoved(tabMargin);
            painter->fillRect(body, ribbonColors::panel);
            paintEdges(painter, body, ribbonColors::border, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
        }
        return;
    }
    const bool hovered = (tab->state & State_Enabled) && (tab->state & State_MouseOver);
    QPalette palette = tab->palette;
    palette.setColor(QPalette::WindowText, selected || hovered ? accentColor() : tabText);
    int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
        alignment |= Qt::TextHideMnemonic;
    proxy()->drawItemText(painter, tab->rect.marginsRemoved(tabAround), alignment, palette, tab->state & State_Enabled,
                          tab->text, QPalette::WindowText);
}

QSize RibbonStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                    const QWidget *widget) const
{
    if (type == CT_ToolButton && isToolButton(widget)) {
        const QMargins around = boxOf(widget).around();
        return contentsSize
               + QSize(buttonSlack + around.left() + around.right(), buttonSlack + around.top() + around.bottom());
    }
    if (type == CT_TabBarTab && isTabBar(widget))
        return contentsSize + QSize(tabAround.left() + tabAround.right(), tabAround.top() + tabAround.bottom());
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

int RibbonStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    // The padding and the border make the tabs' room; nothing moves when one is current.
    case PM_TabBarTabHSpace:
    case PM_TabBarTabVSpace:
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarTabShiftVertical:
        if (isTabBar(widget))
            return 0;
        break;
    // Pressed buttons keep their contents in place; the menu arrow takes no width of its own.
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_MenuButtonIndicator:
        if (isToolButton(widget))
            return 0;
        break;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect RibbonStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    // Where the text goes, also where the tab bar elides it.
    if (element == SE_TabBarTabText && isTabBar(widget))
        return option->rect.marginsRemoved(tabAround);
    // A group title's padding is an invisible frame: QLabel then also keeps half an
    // "x" between its frame and the text it aligns to the bottom, and a whole one
    // in its height.
    if (element == SE_ShapedFrameContents && isLabel(widget))
        return option->rect.marginsRemoved(groupTitlePadding);
    return QProxyStyle::subElementRect(element, option, widget);
}

QLayout *ribbonSeparator(QWidget *parent, const QString &name, const QColor &colour, const QMargins &margins)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedWidth(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    auto *holder = new QVBoxLayout;
    holder->setContentsMargins(margins);
    holder->addWidget(line);
    return holder;
}
