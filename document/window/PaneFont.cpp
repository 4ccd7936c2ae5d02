#include "PaneFont.h"

#include "DisplaySettings.h"

QFont PaneFont(int sizeIndex)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("SimSun")});
    font.setBold(false);
    // Latin and Chinese text need no shaping; skipping it makes laying out long texts far cheaper.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(TextSize::points(sizeIndex));
    return font;
}
