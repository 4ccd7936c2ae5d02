#include "PaneLayout.h"

#include <QTextBlock>
#include <QTextLayout>

CPaneLayout::CPaneLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

QRectF CPaneLayout::blockBoundingRect(const QTextBlock& block) const
{
    // The widget asks for a block's rectangle before it lays the block out.
    if (block.isValid() && block.length() > kKeptBlockLength) {
        QTextLayout* layout = block.layout();
        if (layout && !layout->cacheEnabled())
            layout->setCacheEnabled(true);
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}
