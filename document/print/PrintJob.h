#pragma once
// The print and print-preview commands of one document window: asks for the
// print option, runs Qt's print dialog or preview through the prompts, and
// prints the chosen text with the window's printer. A comparison print of a
// window without a comparison pane builds that pane invisibly for the job and
// closes it again afterwards. The last confirmed option and the printer's
// settings live as long as the job object, one per window.

#include "PrintLayout.h"

#include <QObject>
#include <QPrinter>

class IPrintSource;
class IPrompts;
class QPrintPreviewDialog;
class QWidget;

class PrintJob : public QObject
{
    Q_OBJECT
public:
    PrintJob(IPrintSource& source, IPrompts& prompts, QWidget* dialogParent = nullptr);

    // The printer the window prints with (paper, margins, output).
    QPrinter& printer() { return m_printer; }

    // m_nPrintOption: 0 original, 1 translation, 2 comparison.
    int printOption() const { return m_printOption; }
    void setPrintOption(int option) { m_printOption = option; }

    // Pages side by side in the preview: the application's "PreviewPages"
    // value, read before and written after each preview. nullptr: one page.
    void setPreviewPages(int* pages) { m_previewPages = pages; }

    // File > Print. Returns false when cancelled or nothing was printed.
    bool print();
    // File > Print preview. The preview's print button closes the preview and
    // runs print() again, which asks for the option again. Returns false when
    // the option dialog was cancelled.
    bool preview();

    // How long a print runs before its progress box shows.
    void setProgressDelay(int ms) { m_progressDelayMs = ms; }

    // Pages printed by the last print job (or the last preview rendering);
    // -1 when the printer could not be started.
    int lastPageCount() const { return m_lastPages; }

private:
    bool askOption();
    void beginJob();
    void endJob();
    int printInto(QPrinter& printer, Sheets sheets, const PrintProgress& progress = {});
    void takeOverPrintButton(QPrintPreviewDialog& dialog);

    IPrintSource& m_source;
    IPrompts& m_prompts;
    QWidget* m_dialogParent;
    QPrinter m_printer;
    int m_printOption = 0;
    int* m_previewPages = nullptr;
    bool m_printingCompare = false;
    bool m_printFromPreview = false;
    int m_lastPages = 0;
    int m_progressDelayMs = 500;
};
