#include "platform/ui/fieldframestyle.h"

#include "platform/ui/appstyle.h"

#include <QAbstractItemView>
#include <QPen>

#include <QCache>
#include <QPainter>
#include <QPaintDevice>
#include <QPixmap>
#include <QStyleOption>

#include <functional>

namespace {

// Everything of an option the frames depend on, as bytes: palette colours by
// value (a palette's own cache key differs between widgets of equal colours).
class FrameKey
{
public:
    FrameKey(int element, const QStyleOption &option, qreal ratio)
    {
        m_bytes.reserve(640);
        add(element);
        add(option.type);
        add(option.version);
        add(option.rect.size());
        add(option.state.toInt());
        add(option.direction);
        add(ratio);
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                add(option.palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)).rgba64());
        }
    }

    template <typename T>
    void add(const T &value)
    {
        m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    void add(const QString &text)
    {
        add(text.size());
        m_bytes.append(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A plain copy is only the same picture where the painter neither scales
// nor rotates, on a device whose pixel ratio is a whole number, and where
// every colour is plain (a textured brush would be anchored elsewhere).
bool copyable(const QStyleOption &option, const QPainter *painter, qreal &ratio)
{
    if (!painter || !painter->device() || option.rect.isEmpty())
        return false;
    if (painter->worldTransform().type() > QTransform::TxTranslate)
        return false;
    ratio = painter->device()->devicePixelRatio();
    if (ratio != qreal(qRound(ratio)) || ratio < 1)
        return false;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            if (role != QPalette::NoRole &&
                option.palette.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role)).style() != Qt::SolidPattern)
                return false;
        }
    }
    return true;
}

// Draws `draw` (which paints `option` moved to the origin) through the cache.
template <typename Option>
void drawCopied(QCache<QByteArray, QPixmap> &frames, const FrameKey &key, const Option &option, qreal ratio, QPainter *painter,
                const std::function<void(const Option &, QPainter *)> &draw)
{
    if (const QPixmap *cached = frames.object(key.bytes())) {
        painter->drawPixmap(option.rect.topLeft(), *cached);
        return;
    }
    const QSize size = option.rect.size();
    QPixmap pixmap(size * int(ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    Option moved = option;
    moved.rect = QRect(QPoint(0, 0), size);
    {
        QPainter into(&pixmap);
        into.setFont(painter->font());
        into.setPen(painter->pen());
        draw(moved, &into);
    }
    painter->drawPixmap(option.rect.topLeft(), pixmap);
    const int cost = pixmap.width() * pixmap.height();
    if (cost <= frames.maxCost()) // a larger one is drawn each time
        frames.insert(key.bytes(), new QPixmap(pixmap), cost);
}

} // namespace

// Room for far more fields than a few windows show; the least used go first.
FieldFrameStyle::FieldFrameStyle(QStyle *base) : QProxyStyle(base), m_frames(4 * 1024 * 1024) {}

void FieldFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                         const QWidget *widget) const
{
    qreal ratio = 1;
    if (option && copyable(*option, painter, ratio)) {
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option); combo && control == CC_ComboBox) {
            FrameKey key(-1 - int(control), *option, ratio);
            key.add(option->subControls.toInt());
            key.add(option->activeSubControls.toInt());
            key.add(combo->editable);
            key.add(combo->frame);
            key.add(combo->currentText);
            key.add(combo->currentIcon.cacheKey());
            key.add(combo->iconSize);
            drawCopied<QStyleOptionComboBox>(m_frames, key, *combo, ratio, painter, [&](const QStyleOptionComboBox &o, QPainter *p) {
                QProxyStyle::drawComplexControl(control, &o, p, widget);
            });
            return;
        }
        if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option); spin && control == CC_SpinBox) {
            FrameKey key(-1 - int(control), *option, ratio);
            key.add(option->subControls.toInt());
            key.add(option->activeSubControls.toInt());
            key.add(spin->buttonSymbols);
            key.add(spin->stepEnabled.toInt());
            key.add(spin->frame);
            drawCopied<QStyleOptionSpinBox>(m_frames, key, *spin, ratio, painter, [&](const QStyleOptionSpinBox &o, QPainter *p) {
                QProxyStyle::drawComplexControl(control, &o, p, widget);
            });
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int FieldFrameStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_DefaultFrameWidth && qobject_cast<const QAbstractItemView *>(widget))
        return kViewFrameWidth; // room for the focus frame, outside the rows
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void FieldFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
    if (element == PE_Frame && option && (option->state & State_HasFocus) && qobject_cast<const QAbstractItemView *>(widget)) {
        // A list or grid with the keyboard's focus says so with its frame, as a box does.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->save();
        painter->setPen(QPen(accentColor(), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1)); // the two pixels of kViewFrameWidth
        painter->restore();
        return;
    }
    qreal ratio = 1;
    if (element == PE_PanelLineEdit && option && copyable(*option, painter, ratio)) {
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
            FrameKey key(int(element), *option, ratio);
            key.add(frame->lineWidth);
            key.add(frame->midLineWidth);
            key.add(frame->features.toInt());
            key.add(frame->frameShape);
            drawCopied<QStyleOptionFrame>(m_frames, key, *frame, ratio, painter, [&](const QStyleOptionFrame &o, QPainter *p) {
                QProxyStyle::drawPrimitive(element, &o, p, widget);
            });
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
