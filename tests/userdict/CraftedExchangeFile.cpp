/*
 * Turns a tree of elements into a compound file with libgsf. exchangeLayout() gives the regular
 * tree, which a test may then alter, and writeCraftedFile() opens the output and hands the root to
 * writeChildren(), which descends by recursion. A failure at any depth stops the writing and makes
 * the result false.
 */
#include "CraftedExchangeFile.h"

#include "EngineCatalog.h"

#include <QFile>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

namespace {

bool writeChildren(GsfOutfile* parent, const QList<CraftedElement>& elements)
{
    for (const CraftedElement& element : elements) {
        GsfOutput* child =
            gsf_outfile_new_child(parent, element.name.toUtf8().constData(), element.storage);
        if (!child)
            return false;
        bool ok =
            element.storage
                ? writeChildren(GSF_OUTFILE(child), element.children)
                : gsf_output_write(child, size_t(element.bytes.size()),
                                   reinterpret_cast<const guint8*>(element.bytes.constData()));
        // The close stands first so that it runs even after a failed write; the other way round,
        // && would skip it.
        ok = gsf_output_close(child) && ok;
        g_object_unref(child);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool writeCraftedFile(const QString& path, const QList<CraftedElement>& root)
{
    gsf_init();
    GsfOutput* sink = gsf_output_stdio_new(QFile::encodeName(path).constData(), nullptr);
    if (!sink)
        return false;
    GsfOutfile* file = gsf_outfile_msole_new(sink);
    // The compound file holds its own reference to the sink, so ours can go at once.
    g_object_unref(sink);
    if (!file)
        return false;
    bool ok = writeChildren(file, root);
    ok = gsf_output_close(GSF_OUTPUT(file)) && ok;
    g_object_unref(file);
    return ok;
}

QList<CraftedElement> exchangeLayout(const QByteArray& listing,
                                     const QMap<int, QList<CraftedElement>>& userElements)
{
    QList<CraftedElement> directions;
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d) {
        QString name = QLatin1String(EngineCatalog::engineFolder(d));
        // The folder name ends in a slash, which is no part of a storage name: "EnToHans/" becomes
        // "EnToHans".
        name.chop(1);
        directions.append(CraftedElement::folder(
            name, {CraftedElement::folder(QStringLiteral("User"), userElements.value(d))}));
    }
    // Tests reach into this result by position: the listing is element 0, Engines element 1.
    return {CraftedElement::stream(QStringLiteral("UserDict.INI"), listing),
            CraftedElement::folder(QStringLiteral("Engines"), directions)};
}
