#include "PaneFont.h"

#include "CodePage.h"
#include "DisplaySettings.h"
#include "EngineCatalog.h"

PaneScript PaneScriptOf(bool original, int direction, int codePage)
{
    if (original) {
        if (direction == EngineCatalog::JaToHans || direction == EngineCatalog::JaToHant ||
            codePage == CodePage::ShiftJis)
            return PaneScript::Japanese;
        if (direction == EngineCatalog::HantToEn || codePage == CodePage::Big5)
            return PaneScript::Traditional;
        return PaneScript::Simplified;
    }
    // Odd directions translate into Traditional Chinese.
    return direction % 2 != 0 && direction != EngineCatalog::HantToEn ? PaneScript::Traditional
                                                                      : PaneScript::Simplified;
}

QFont PaneFont(int sizeIndex, PaneScript script)
{
    // Each region's face draws the shared ideographs in its own forms.
    const QString region = script == PaneScript::Japanese      ? QStringLiteral("JP")
                           : script == PaneScript::Traditional ? QStringLiteral("TC")
                                                               : QStringLiteral("SC");
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans Mono CJK ") + region,
                      QStringLiteral("Noto Serif CJK ") + region,
                      QStringLiteral("Noto Sans CJK ") + region, QStringLiteral("SimSun")});
    font.setBold(false);
    // Latin and Chinese text need no shaping; skipping it makes laying out long texts far cheaper.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(TextSize::points(sizeIndex));
    return font;
}
