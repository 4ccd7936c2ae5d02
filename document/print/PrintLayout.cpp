#include "PrintLayout.h"

#include "AtomicSave.h"
#include "LogCategories.h"
#include "PdfTextMapping.h"
#include "ReadFile.h"
#include "SystemError.h"

#include <QAbstractTextDocumentLayout>
#include <QMarginsF>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <memory>

void SetPaneMargins(QPrinter& printer)
{
    printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
}

namespace {

int paintPages(const QTextDocument& source, QPrinter& printer, Sheets sheets,
               const PrintProgress& progress)
{
    std::unique_ptr<QTextDocument> doc(source.clone());
    doc->setDocumentMargin(0);
    doc->setUndoRedoEnabled(false);
    // Measure against the printer, not the screen, so that the pages break
    // where they will be printed.
    doc->documentLayout()->setPaintDevice(&printer);

    // The painter's origin is the top-left corner of the area inside the margins.
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    doc->setTextWidth(area.width());

    // Pages are cut between lines: a page holds the lines that fit below its
    // first line, the next page starts with the first line that does not.
    // Each line is drawn on its own page only; drawing whole paragraphs under
    // a clip would leave the clipped lines in the output, to be found, copied
    // and extracted twice.
    struct PlacedLine
    {
        QTextLine line;
        QPointF origin; // where the line's layout starts, relative to its page
        int page;       // from 1
    };
    QList<PlacedLine> placed;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    qreal pageTop = 0;
    int page = 1;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        const QPointF origin =
            layout->blockBoundingRect(block).topLeft() - lines->boundingRect().topLeft();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const qreal top = origin.y() + line.y();
            if (!placed.isEmpty() && top + line.height() - pageTop > area.height() &&
                top > pageTop) {
                ++page;
                pageTop = top;
            } else if (placed.isEmpty()) {
                pageTop = top;
            }
            placed.append({line, origin - QPointF(0, pageTop), page});
        }
    }
    const int pageCount = page;

    int first = 1;
    int last = pageCount;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(pageCount, printer.toPage() > 0 ? printer.toPage() : pageCount);
    }
    // A range past the last page prints nothing: not even the blank sheet
    // (or blank PDF in place of the old one) a started job would give.
    if (first > last)
        return 0;

    // Where each page's lines start in placed (a page begins with a line).
    QList<qsizetype> pageStart(pageCount + 2, placed.size());
    for (qsizetype i = placed.size() - 1; i >= 0; --i)
        pageStart[placed[i].page] = i;

    // The order and the copies the print dialog asked for. A printer that
    // makes copies itself is given one; the PDF writer makes none. The
    // preview shows the document once, in its own order.
    QList<int> order;
    for (int p = first; p <= last; ++p)
        order.append(p);
    if (sheets == Sheets::AsAsked) {
        if (printer.pageOrder() == QPrinter::LastPageFirst)
            std::reverse(order.begin(), order.end());
        const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
        QList<int> sequence;
        if (printer.collateCopies()) {
            for (int c = 0; c < copies; ++c)
                sequence.append(order);
        } else {
            for (int p : std::as_const(order))
                sequence.append(QList<int>(copies, p));
        }
        order = sequence;
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return -1;

    painter.setPen(Qt::black);
    int printed = 0;
    for (int p : std::as_const(order)) {
        // The sheets drawn so far are finished; a printer prints them.
        if (progress && !progress(printed, int(order.size()))) {
            painter.end();
            return kPrintStopped;
        }
        if (printed > 0 && (printer.printerState() == QPrinter::Aborted || !printer.newPage()))
            return printed;
        ++printed;
        for (qsizetype i = pageStart[p]; i < pageStart[p + 1]; ++i)
            placed[i].line.draw(&painter, placed[i].origin);
    }
    return painter.end() ? printed : -1;
}

// The PDF writer does not notice a write that fails (a full disk cuts the
// file short), and it writes into the file it is given, so a failed print
// would leave a broken file in place of a good one.
int printToPdfFile(const QTextDocument& source, QPrinter& printer, const QString& target,
                   Sheets sheets, const PrintProgress& progress)
{
    // A target that cannot be saved is known before anything is printed.
    AtomicSave save(target);
    QTemporaryDir folder;
    if (!save.open() || !folder.isValid())
        return -1;
    const QString draft = folder.filePath(QStringLiteral("print.pdf"));
    printer.setOutputFileName(draft);
    const int printed = paintPages(source, printer, sheets, progress);
    printer.setOutputFileName(target);
    if (printed <= 0)
        return printed;
    QByteArray pdf;
    if (const int error = ReadRegularFile(draft, kMaxPdfBytes, pdf)) {
        qCWarning(lcIo) << "print not read back" << draft << SystemErrorText(error);
        return kPrintNotWritten;
    }
    // A whole PDF ends with its end-of-file mark.
    if (!pdf.trimmed().endsWith("%%EOF")) {
        qCWarning(lcIo) << "print cut short" << draft << pdf.size() << "bytes";
        return kPrintNotWritten;
    }
    if (!save.write(MendPdfTextMapping(std::move(pdf))) || !save.commit())
        return kPrintNotWritten;
    return printed;
}

} // namespace

int PrintTextDocument(const QTextDocument& source, QPrinter& printer, Sheets sheets,
                      const PrintProgress& progress)
{
    const QString target = printer.outputFileName();
    // A preview paints into its own engine, whatever the printer's output says.
    const QPaintEngine* engine = printer.paintEngine();
    if (target.isEmpty() || !engine || engine->type() != QPaintEngine::Pdf)
        return paintPages(source, printer, sheets, progress);
    return printToPdfFile(source, printer, target, sheets, progress);
}

int PrintPlainText(const QString& text, const QFont& font, QPrinter& printer, Sheets sheets,
                   const PrintProgress& progress)
{
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setPlainText(text);
    return PrintTextDocument(doc, printer, sheets, progress);
}
