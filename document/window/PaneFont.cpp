#include "PaneFont.h"

#include "CodePage.h"
#include "DisplaySettings.h"
#include "EngineCatalog.h"
#include "LogCategories.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QResource>
#include <QSet>
#include <array>
#include <fontconfig/fontconfig.h>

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

// Families of the subsets the build cut out of the CJK faces (the
// interface's Han characters; each pane face's Latin letters), empty for
// those not registered.
struct FontSubsets
{
    QString interfaceHan;
    std::array<QString, 3> paneLatin; // by PaneScript
};

// Whether the face a subset was cut from is installed in that very version:
// only then are the subset's glyphs the ones the whole face draws.
bool faceInstalled(const QByteArray& family, const QByteArray& style, int version)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FONTVERSION, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    bool found = false;
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
        int installed = 0;
        found =
            FcPatternGetInteger(fonts->fonts[i], FC_FONTVERSION, 0, &installed) == FcResultMatch &&
            installed == version;
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

// Registered once, at once (each registration rebuilds the list of fonts),
// from an uncompressed resource, so the fonts are read where the program is
// mapped, not copied. Not in the anonymous namespace: Q_INIT_RESOURCE
// declares its function in the enclosing one.
static const FontSubsets& fontSubsets()
{
    static const FontSubsets subsets = [] {
        Q_INIT_RESOURCE(fontsubsets);
        const QResource collection(QStringLiteral(":/fonts/Subsets.ttc"));
        const QStringList registered = QFontDatabase::applicationFontFamilies(
            QFontDatabase::addApplicationFontFromData(collection.uncompressedData()));
        if (registered.isEmpty())
            qCWarning(lcIo) << "The font subsets could not be registered; the whole faces draw";
        // Each line: role, the subset's family, the face it was cut from, its
        // style and version. A role is used only when each of its faces is there.
        QHash<QByteArray, QString> usable;
        QSet<QByteArray> refused;
        const QResource listing(QStringLiteral(":/fonts/faces.tsv"));
        for (const QByteArray& line : listing.uncompressedData().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() != 5)
                continue;
            const QString family = QString::fromUtf8(fields[1]);
            if (registered.contains(family) &&
                faceInstalled(fields[2], fields[3], fields[4].toInt()))
                usable.insert(fields[0], family);
            else
                refused.insert(fields[0]);
        }
        for (const QByteArray& role : std::as_const(refused))
            usable.remove(role);
        FontSubsets found;
        found.interfaceHan = usable.value("interface");
        found.paneLatin[std::size_t(PaneScript::Simplified)] = usable.value("pane-SC");
        found.paneLatin[std::size_t(PaneScript::Traditional)] = usable.value("pane-TC");
        found.paneLatin[std::size_t(PaneScript::Japanese)] = usable.value("pane-JP");
        return found;
    }();
    return subsets;
}

namespace {

QStringList paneFamilies(PaneScript script, bool withLatinSubset)
{
    // Each region's face draws the shared ideographs in its own forms.
    const QString region = script == PaneScript::Japanese      ? QStringLiteral("JP")
                           : script == PaneScript::Traditional ? QStringLiteral("TC")
                                                               : QStringLiteral("SC");
    QStringList families{QStringLiteral("Noto Sans Mono CJK ") + region,
                         QStringLiteral("Noto Serif CJK ") + region,
                         QStringLiteral("Noto Sans CJK ") + region, QStringLiteral("SimSun")};
    // First, so that a pane without Han (an empty translation, an English
    // text) never loads the whole face, which draws everything else.
    const QString& latin = fontSubsets().paneLatin[std::size_t(script)];
    if (withLatinSubset && !latin.isEmpty())
        families.prepend(latin);
    return families;
}

} // namespace

QFont PaneFont(int sizeIndex, PaneScript script)
{
    QFont font;
    font.setFamilies(paneFamilies(script, true));
    font.setBold(false);
    // Latin and Chinese text need no shaping; skipping it makes laying out long texts far cheaper.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(TextSize::points(sizeIndex));
    return font;
}

void UseInterfaceHanFaces(const QFont& interfaceFont)
{
    // First: registering a font clears the faces resolved so far.
    const QString subset = fontSubsets().interfaceHan;
    QStringList families = interfaceFont.families();
    if (families.isEmpty())
        families << interfaceFont.family();
    // A generic name ("Sans Serif") is no face of its own: the face it stands
    // for goes first, or the Han face would draw the Latin letters too.
    const QString resolved = QFontInfo(interfaceFont).family();
    for (const QString& family : std::as_const(families)) {
        QStringList faces = paneFamilies(PaneScript::Simplified, false);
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
