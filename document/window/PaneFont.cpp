#include "PaneFont.h"

#include "CodePage.h"
#include "DisplaySettings.h"
#include "EngineCatalog.h"

#include <QFontInfo>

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

namespace {

QStringList paneFamilies(PaneScript script)
{
    // Each region's face draws the shared ideographs in its own forms.
    const QString region = script == PaneScript::Japanese      ? QStringLiteral("JP")
                           : script == PaneScript::Traditional ? QStringLiteral("TC")
                                                               : QStringLiteral("SC");
    return {QStringLiteral("Noto Sans Mono CJK ") + region,
            QStringLiteral("Noto Serif CJK ") + region, QStringLiteral("Noto Sans CJK ") + region,
            QStringLiteral("SimSun")};
}

} // namespace

QFont PaneFont(int sizeIndex, PaneScript script)
{
    QFont font;
    font.setFamilies(paneFamilies(script));
    font.setBold(false);
    // Latin and Chinese text need no shaping; skipping it makes laying out long texts far cheaper.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(TextSize::points(sizeIndex));
    return font;
}

void UseInterfaceHanFaces(const QFont& interfaceFont)
{
    QStringList families = interfaceFont.families();
    if (families.isEmpty())
        families << interfaceFont.family();
    // A generic name ("Sans Serif") is no face of its own: the face it stands
    // for goes first, or the Han face would draw the Latin letters too.
    const QString resolved = QFontInfo(interfaceFont).family();
    for (const QString& family : std::as_const(families)) {
        QStringList faces = paneFamilies(PaneScript::Simplified);
        if (family != resolved)
            faces.prepend(resolved);
        const QStringList known = QFont::substitutes(family);
        for (const QString& face : std::as_const(faces)) {
            if (!known.contains(face))
                QFont::insertSubstitution(family, face);
        }
    }
}
