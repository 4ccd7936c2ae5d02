#pragma once
// Lays a pane's text out on the printer's pages and prints it. The pages are
// those of the printer's page layout; SetPaneMargins gives them the half-inch
// margins every pane prints with.

#include <QFont>
#include <QString>
#include <QtGlobal>
#include <functional>

class QPrinter;
class QTextDocument;

void SetPaneMargins(QPrinter& printer);

// A print into a PDF file that could not be written whole; the file that was
// there is left as it was.
constexpr int kPrintNotWritten = -2;
// A print stopped from its progress box; a PDF file that was there is left
// as it was.
constexpr int kPrintStopped = -3;
// Larger PDF files are not read back for their text maps.
constexpr qsizetype kMaxPdfBytes = qsizetype(1) << 30;

// AsAsked: the printer's copies, collation and page order. Once: each page of
// the range once, first page first (what a preview shows).
enum class Sheets
{
    AsAsked,
    Once
};

// Told before each sheet: the sheets printed so far and those of the whole
// job. Returning false stops the job there.
using PrintProgress = std::function<bool(int printed, int total)>;

// Prints a copy of source (character formats and default font included) on
// printer, within the printer's page range when one is set. Returns the number
// of sheets printed; -1 when the printer could not be started,
// kPrintNotWritten or kPrintStopped.
int PrintTextDocument(const QTextDocument& source, QPrinter& printer,
                      Sheets sheets = Sheets::AsAsked, const PrintProgress& progress = {});

// The same for plain text in one font.
int PrintPlainText(const QString& text, const QFont& font, QPrinter& printer,
                   Sheets sheets = Sheets::AsAsked, const PrintProgress& progress = {});
