#pragma once

#include <QCache>
#include <QPixmap>
#include <QProxyStyle>

// The base style, with the frames of the input fields (line edits, combo
// boxes, spin and date boxes) drawn once per look and size and copied from
// then on. Fusion strokes their rounded, antialiased outlines anew at every
// paint, a large share of the time a window full of fields takes to appear.
// The copy is the same picture, pixel for pixel. A list or grid that has the
// keyboard's focus has its frame drawn in the accent colour.
class FieldFrameStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit FieldFrameStyle(QStyle *base); // takes ownership of base

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    static constexpr int kViewFrameWidth = 2;
    mutable QCache<QByteArray, QPixmap> m_frames; // cost: pixels
};
