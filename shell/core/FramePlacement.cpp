/*
 * Sizes the first window from the screen's available area.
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
    // 1920x1080 gives 1536x864; on 1366x768 the height 614 is raised to 640; 800x600 caps both
    // sides.
    const int width =
        std::min(available.width(), std::max(kMinWidth, int(available.width() * kShare)));
    const int height =
        std::min(available.height(), std::max(kMinHeight, int(available.height() * kShare)));
    QRect rect(0, 0, width, height);
    rect.moveCenter(available.center());
    return rect;
}
