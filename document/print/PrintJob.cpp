/*
 * Carries out the print and preview commands in a fixed order: ask for the option, open the job,
 * let the printer or the preview draw, close the job. The chosen option decides in beginJob
 * whether a hidden comparison has to be built and in printInto which text is laid out. beginJob
 * and endJob must stay paired around the drawing, because endJob is what removes the hidden pane.
 * The preview's print button only sets a flag, and print() follows once the preview is gone.
 */
#include "PrintJob.h"

#include "IPrompts.h"
#include "PrintLayout.h"
#include "PrintOptionDlg.h"
#include "PrintSource.h"

#include <QAction>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>

PrintJob::PrintJob(IPrintSource& source, IPrompts& prompts, QWidget* dialogParent)
    : m_source(source), m_prompts(prompts), m_dialogParent(dialogParent)
{
    SetPaneMargins(m_printer);
}

bool PrintJob::askOption()
{
    CPrintOptionDlg dialog(m_printOption, m_source.translationComplete(), m_dialogParent);
    if (m_prompts.exec(dialog) != QDialog::Accepted)
        return false;
    // Stored only after acceptance, so a cancelled dialog leaves the last confirmed choice in
    // place.
    m_printOption = dialog.option();
    return true;
}

void PrintJob::beginJob()
{
    // True only when this job builds the pane itself; a comparison the user already has open is
    // printed as it is and endJob leaves it alone.
    m_printingCompare =
        m_printOption == CPrintOptionDlg::Comparison && !m_source.comparisonDocument();
    if (m_printingCompare)
        m_source.toggleHiddenComparison();
}

void PrintJob::endJob()
{
    if (!m_printingCompare)
        return;
    m_printingCompare = false;
    m_source.toggleHiddenComparison();
}

int PrintJob::printInto(QPrinter& printer, Sheets sheets, const PrintProgress& progress)
{
    // While a comparison pane exists, every print shows its text.
    const QTextDocument* text = m_source.comparisonDocument();
    if (!text)
        text = m_source.paneDocument(m_printOption == CPrintOptionDlg::Translation ? 1 : 0);
    // Without a text the count is 0, which print() reports like a page range that holds no pages.
    m_lastPages = text ? PrintTextDocument(*text, printer, sheets, progress) : 0;
    return m_lastPages;
}

bool PrintJob::print()
{
    if (!askOption())
        return false;

    QPrintDialog dialog(&m_printer, m_dialogParent);
    dialog.setWindowTitle(tr("打印"));
    if (m_prompts.exec(dialog) != QDialog::Accepted)
        return false;

    beginJob();
    int pages = 0;
    {
        // A long print can be stopped between sheets.
        QProgressDialog progress(m_dialogParent);
        progress.setWindowTitle(tr("打印"));
        progress.setCancelButtonText(tr("取消"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(m_progressDelayMs);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        pages = printInto(m_printer, Sheets::AsAsked, [&progress](int printed, int total) {
            progress.setMaximum(total);
            progress.setLabelText(tr("正在打印第 %1 页，共 %2 页").arg(printed + 1).arg(total));
            // A modal progress dialog handles events inside setValue, so a click on cancel arrives
            // there and wasCanceled has to be asked afterwards.
            progress.setValue(printed);
            return !progress.wasCanceled();
        });
    }
    endJob();
    // The special results are negative too (-3 stopped, -2 not written), so they are told apart
    // before the general test for pages below 0.
    if (pages == kPrintStopped)
        return false;
    if (pages == kPrintNotWritten)
        m_prompts.warn(tr("没能写完打印文件 %1（磁盘可能已满），原有的文件没有改动。")
                           .arg(m_printer.outputFileName()));
    else if (pages < 0)
        m_prompts.warn(tr("无法开始打印，请检查打印机或输出文件。"));
    else if (pages == 0)
        m_prompts.warn(tr("所选的页码超出了文档的页数，没有打印任何内容。"));
    return pages > 0;
}

bool PrintJob::preview()
{
    if (!askOption())
        return false;

    m_printFromPreview = false;
    {
        QPrintPreviewDialog dialog(&m_printer, m_dialogParent);
        dialog.setWindowTitle(tr("打印预览"));
        // The preview may ask for its pages again after a change of paper or layout, so the text
        // must exist for as long as the dialog runs.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* printer) { printInto(*printer, Sheets::Once); });
        takeOverPrintButton(dialog);

        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        if (view && m_previewPages)
            view->setViewMode(*m_previewPages == 2 ? QPrintPreviewWidget::FacingPagesView
                                                   : QPrintPreviewWidget::SinglePageView);

        beginJob();
        m_prompts.exec(dialog);
        endJob();

        // The view mode "all pages" matches neither branch and leaves the stored value unchanged.
        if (view && m_previewPages) {
            if (view->viewMode() == QPrintPreviewWidget::FacingPagesView)
                *m_previewPages = 2;
            else if (view->viewMode() == QPrintPreviewWidget::SinglePageView)
                *m_previewPages = 1;
        }
    }

    // Runs after the dialog is destroyed and endJob has closed the preview's hidden pane, so
    // print() starts a job of its own.
    if (m_printFromPreview) {
        m_printFromPreview = false;
        print();
    }
    return true;
}

void PrintJob::takeOverPrintButton(QPrintPreviewDialog& dialog)
{
    // The preview's own print button would print at once with its own dialog;
    // ours closes the preview and starts the print command, which asks for the
    // option first.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    const auto actions = dialog.findChildren<QAction*>();
    for (QAction* action : actions) {
        if (action->text() != printText)
            continue;
        // Cuts only the action's connections to the dialog; otherwise Qt's own printing would run
        // as well.
        QObject::disconnect(action, nullptr, &dialog, nullptr);
        connect(action, &QAction::triggered, &dialog, [this, &dialog] {
            m_printFromPreview = true;
            dialog.reject();
        });
    }
}
