#pragma once
// Lays a pane's text out on the printer's pages and prints it. The pages are
// those of the printer's page layout; SetPaneMargins gives them the half-inch
// margins every pane prints with.

#include <QFont>
#include <QString>

class QPrinter;
class QTextDocument;

void SetPaneMargins(QPrinter& printer);

// Prints a copy of source (character formats and default font included) on
// printer, within the printer's page range when one is set. Returns the number
// of pages printed; -1 when the printer could not be started.
int PrintTextDocument(const QTextDocument& source, QPrinter& printer);

// The same for plain text in one font.
int PrintPlainText(const QString& text, const QFont& font, QPrinter& printer);
