/*
 * Computes window rectangles from the screen's available area alone, without touching a window.
 */
#include "FramePlacement.h"

#include <algorithm>

namespace {
constexpr double kShare = 0.8;
constexpr int kMinWidth = 900;
constexpr int kMinHeight = 640;
} // namespace

QRect firstStartRect(const QRect& available)
{
    if (!available.isValid())
        return QRect(0, 0, kMinWidth, kMinHeight);
    // 1920 wide gives 1536; 1000 gives 900, as 800 is under the minimum; 800 gives 800, the whole
    // screen.
    const int width =
        std::min(available.width(), std::max(kMinWidth, int(available.width() * kShare)));
    const int height =
        std::min(available.height(), std::max(kMinHeight, int(available.height() * kShare)));
    QRect rect(0, 0, width, height);
    rect.moveCenter(available.center());
    return rect;
}

QRect keptOnScreen(const QRect& wanted, const QRect& available)
{
    if (!available.isValid() || !wanted.isValid())
        return wanted;
    // The size is cut first: std::clamp needs its upper bound not below its lower one, which holds
    // only once the rectangle fits.
    QRect rect(wanted.topLeft(), wanted.size().boundedTo(available.size()));
    rect.moveLeft(std::clamp(rect.left(), available.left(),
                             available.left() + available.width() - rect.width()));
    rect.moveTop(std::clamp(rect.top(), available.top(),
                            available.top() + available.height() - rect.height()));
    return rect;
}
