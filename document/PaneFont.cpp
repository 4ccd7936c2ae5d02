/*
 * Builds the pane font from a size index, listing CJK families in order of preference.
 */
#include "PaneFont.h"

#include "DisplaySettings.h"

QFont PaneFont(int sizeIndex)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("SimSun")});
    font.setBold(false);
    font.setPointSizeF(TextSize::points(sizeIndex));
    return font;
}
