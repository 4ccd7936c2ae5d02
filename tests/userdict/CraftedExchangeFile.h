#pragma once
// Builds compound files of any shape straight with libgsf, for exchange files
// that our own export never writes (missing storages, hostile names).

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

struct CraftedElement
{
    QString name;
    bool storage = false;
    QByteArray bytes;
    QList<CraftedElement> children;

    static CraftedElement stream(const QString& name, const QByteArray& bytes)
    {
        return {name, false, bytes, {}};
    }
    static CraftedElement folder(const QString& name, const QList<CraftedElement>& children)
    {
        return {name, true, {}, children};
    }
};

// Writes the elements into the root of a new compound file.
bool writeCraftedFile(const QString& path, const QList<CraftedElement>& root);

// The exchange layout: the listing stream and Engines/<folder>/User for all
// six directions, with the given elements in the User storages.
QList<CraftedElement> exchangeLayout(const QByteArray& listing,
                                     const QMap<int, QList<CraftedElement>>& userElements);
