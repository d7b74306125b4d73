/*
 * Flattens translucent colours onto a white page, because RTF has no alpha.
 */
#include "platform/rtf/rtfcolours.h"

#include <cmath>

namespace rtf {

QColor overPage(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    if (rgb.alpha() == 255)
        return rgb;
    const double a = rgb.alphaF();
    // For black at alpha 0.05, each channel is lround(0.05·0 + 0.95·255) ≈ 242. That is below 250,
    // so fadesIntoPage keeps it.
    const auto blend = [a](int channel) { return int(std::lround(a * channel + (1.0 - a) * 255.0)); };
    return QColor(blend(rgb.red()), blend(rgb.green()), blend(rgb.blue()));
}

bool fadesIntoPage(const QColor &colour)
{
    if (colour.alpha() == 255)
        return false; // a white chosen on purpose stays
    const QColor seen = overPage(colour);
    constexpr int kNearlyWhite = 250;
    return seen.red() >= kNearlyWhite && seen.green() >= kNearlyWhite && seen.blue() >= kNearlyWhite;
}

} // namespace rtf
