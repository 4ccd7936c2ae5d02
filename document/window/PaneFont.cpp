#include "PaneFont.h"

#include "CodePage.h"
#include "DisplaySettings.h"
#include "EngineCatalog.h"
#include "LogCategories.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QResource>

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

// The interface's own Han characters, cut out of the Simplified pane face at
// build time (regular and bold): each one drawn from the whole face would
// leave some 64 KiB of its file resident. Registered once; empty when it
// cannot be. Not in the anonymous namespace: Q_INIT_RESOURCE declares its
// function in the enclosing one.
static QString interfaceHanFamily()
{
    static const QString family = [] {
        Q_INIT_RESOURCE(interfacehan);
        QString registered;
        for (const QString& style : {QStringLiteral("Regular"), QStringLiteral("Bold")}) {
            // Uncompressed, so the font is read where the program is mapped, not copied.
            const QResource resource(QStringLiteral(":/fonts/InterfaceHan-%1.otf").arg(style));
            const int id = QFontDatabase::addApplicationFontFromData(resource.uncompressedData());
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty()) {
                qCWarning(lcIo) << "The interface's Han font" << resource.fileName()
                                << "could not be registered; the whole Simplified face draws them";
                return QString();
            }
            registered = families.first();
        }
        return registered;
    }();
    return family;
}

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
    // First: registering a font clears the faces resolved so far.
    const QString subset = interfaceHanFamily();
    QStringList families = interfaceFont.families();
    if (families.isEmpty())
        families << interfaceFont.family();
    // A generic name ("Sans Serif") is no face of its own: the face it stands
    // for goes first, or the Han face would draw the Latin letters too.
    const QString resolved = QFontInfo(interfaceFont).family();
    for (const QString& family : std::as_const(families)) {
        QStringList faces = paneFamilies(PaneScript::Simplified);
        // What the subset lacks (a file name, a user's word) the whole face draws.
        if (!subset.isEmpty())
            faces.prepend(subset);
        if (family != resolved)
            faces.prepend(resolved);
        const QStringList known = QFont::substitutes(family);
        for (const QString& face : std::as_const(faces)) {
            if (!known.contains(face))
                QFont::insertSubstitution(family, face);
        }
    }
}
