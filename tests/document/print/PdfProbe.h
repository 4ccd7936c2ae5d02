#pragma once
// Reads a PDF back with poppler-utils: page count and size from pdfinfo, word
// boxes and text from pdftotext.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

struct PdfWord
{
    int page = 0; // from 1
    QRectF box;   // points, origin at the page's top-left corner
    QString text;
};

struct PdfProbe
{
    bool ok = false;
    int pages = 0;
    QSizeF pageSize; // points
    QList<PdfWord> words;
    QString text; // pdftotext -layout

    static PdfProbe read(const QString& pdfPath);
};
