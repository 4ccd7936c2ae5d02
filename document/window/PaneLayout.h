#pragma once
// The layout of a pane's text. A paragraph of many thousand characters keeps
// its shaped text once laid out: without that, every paint and every caret
// or highlight move in it itemizes the whole paragraph again (tens of
// milliseconds for one of a megabyte). Short paragraphs are left as the
// widget lays them out, so ordinary texts cost no extra memory.

#include <QPlainTextDocumentLayout>

class CPaneLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    // Characters from which a paragraph's shaped text is kept.
    static constexpr int kKeptBlockLength = 16384;

    explicit CPaneLayout(QTextDocument* document);

    QRectF blockBoundingRect(const QTextBlock& block) const override;
};
