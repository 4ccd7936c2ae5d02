#pragma once
// What a print job needs from its document window: the two panes' texts and
// the comparison pane, which a job may build invisibly for its own length.

class QTextDocument;

class IPrintSource
{
public:
    virtual ~IPrintSource() = default;

    // A whole-text translation has completed, so the comparison may be printed.
    virtual bool translationComplete() const = 0;
    // 0 the original pane, 1 the translation pane.
    virtual const QTextDocument* paneDocument(int pane) const = 0;
    // The comparison pane's text; nullptr while the window has no comparison pane.
    virtual const QTextDocument* comparisonDocument() const = 0;
    // Builds the comparison pane without showing it or its selection, or closes
    // it when it exists.
    virtual void toggleHiddenComparison() = 0;
};
