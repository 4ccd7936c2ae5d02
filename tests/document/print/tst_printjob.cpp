/*
 * Prints real PDFs and reads them back. Text goes through PrintPlainText or a PrintJob into a
 * QPrinter set to PDF, and PdfProbe then gives the pages, word boxes and text to compare. For a
 * PrintJob, FakeWindow supplies the documents and ScriptedPrompts plays the user, so the answers
 * have to be queued, in the order the job will ask, before print() or preview() is called. The
 * tests share one temporary folder and use different file names in it. Tests about failed or
 * stopped prints first put an older file at the output path and check that its bytes survive.
 */
#include "FileSizeLimit.h"
#include "PdfProbe.h"
#include "PrintJob.h"
#include "PrintLayout.h"
#include "PrintOptionDlg.h"
#include "PrintSource.h"
#include "ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <memory>

namespace {

// Half an inch at 72 points to the inch, the unit in which PdfProbe gives its boxes.
constexpr double kHalfInch = 36.0; // points

// Latin text in a Latin face: the PDF's text map of the CJK faces drops
// digits, which would blind the checks below; CJK text falls back to them.
QFont paneFont()
{
    QFont font(QStringLiteral("DejaVu Serif"));
    // The size decides how many lines fit on a page, and so the page counts the tests rely on,
    // such as at least 5 pages for 300 short rows.
    font.setPointSizeF(12);
    return font;
}

// A document window's texts: sentence k of the original pairs with sentence k
// of the translation; the comparison interleaves them line by line.
class FakeWindow : public IPrintSource
{
public:
    // Both panes are filled here from one loop, so line k of one belongs to line k of the other.
    // The pairs are kept as well, because the comparison is built later and may be built more than
    // once.
    explicit FakeWindow(int sentences, bool complete = true) : m_complete(complete)
    {
        QString original;
        QString translation;
        for (int k = 0; k < sentences; ++k) {
            const QString o = QStringLiteral("Original sentence %1 about printing pages.").arg(k);
            // The number is joined to the word so that both are found as one word, and the space
            // after it keeps a search for "Translated3 " from matching Translated30.
            const QString t = QStringLiteral("Translated%1 第%1句译文。").arg(k);
            m_pairs.append({o, t});
            original += o + QLatin1Char('\n');
            translation += t + QLatin1Char('\n');
        }
        m_original.setDefaultFont(paneFont());
        m_original.setPlainText(original);
        m_translation.setDefaultFont(paneFont());
        m_translation.setPlainText(translation);
    }

    // Fixed at construction. The option dialog is expected to offer the comparison just when this
    // is true, and chooseOption checks that; both default to true.
    bool translationComplete() const override { return m_complete; }
    // Pane 0 is the original and any other number gives the translation. The window owns both
    // documents, so the pointers are good for as long as it lives.
    const QTextDocument* paneDocument(int pane) const override
    {
        return pane == 0 ? &m_original : &m_translation;
    }
    // Null while no comparison is open. A pointer taken here dangles after the toggle that closes
    // the comparison.
    const QTextDocument* comparisonDocument() const override { return m_comparison.get(); }
    // Calls alternate between building and destroying the comparison, so a job that opened it has
    // to call again to close it.
    void toggleHiddenComparison() override
    {
        // Counted before the branch, so that building and closing both show: 2 after a job means
        // built and taken down, 0 means the job left it alone.
        ++toggles;
        if (m_comparison) {
            m_comparison.reset();
            return;
        }
        m_comparison = std::make_unique<QTextDocument>();
        m_comparison->setDefaultFont(paneFont());
        QTextCursor cursor(m_comparison.get());
        QTextCharFormat org;
        org.setForeground(QColor(96, 0, 96));
        QTextCharFormat trans;
        trans.setForeground(QColor(0, 96, 0));
        // Each text brings its own line break, so a pair takes two lines and the comparison has
        // twice as many lines as one pane.
        for (const auto& [o, t] : m_pairs) {
            cursor.insertText(o + QLatin1Char('\n'), org);
            cursor.insertText(t + QLatin1Char('\n'), trans);
        }
    }

    // Public so that a test can clear it after opening the comparison itself.
    int toggles = 0;

private:
    bool m_complete;
    QList<std::pair<QString, QString>> m_pairs;
    QTextDocument m_original;
    QTextDocument m_translation;
    std::unique_ptr<QTextDocument> m_comparison;
};

// Can be called again to send the same printer to another file. It leaves the page range, copy
// count and page order as they were, and copiesAndOrderAsAsked counts on that for its last print.
void toPdf(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Stated here so that the layout does not depend on a default; pagesKeepHalfInchMargins checks
    // the A4 size in points.
    printer.setPageSize(QPageSize(QPageSize::A4));
}

// A scripted answer to the print option dialog: checks what it offers, picks option.
std::function<int(QDialog&)> chooseOption(int option, bool expectComparison = true)
{
    // Captures by value, because the lambda runs when the job opens its dialog, long after
    // chooseOption has returned. A wrong dialog or a wrong offer is answered like a cancel, which
    // ends the print, and the warning says why.
    return [=](QDialog& dialog) {
        auto* options = qobject_cast<CPrintOptionDlg*>(&dialog);
        if (!options) {
            qWarning("expected the print option dialog, got %s", dialog.metaObject()->className());
            return int(QDialog::Rejected);
        }
        if (options->comparisonAllowed() != expectComparison) {
            qWarning("comparison offered: %d", options->comparisonAllowed());
            return int(QDialog::Rejected);
        }
        options->setOption(option);
        return int(QDialog::Accepted);
    };
}

// Short numbered lines, one word of each to find on the pages.
QString rowsText(int rows)
{
    // Each row is far narrower than the page, so it takes one printed line and the number of rows
    // alone decides the number of pages. The numbers make the first word of every page different.
    QString text;
    for (int line = 0; line < rows; ++line)
        text += QStringLiteral("Row%1 end\n").arg(line);
    return text;
}

// An earlier print, which a print that fails or prints nothing must leave.
const QByteArray kOldPrint("%PDF-1.4 an older print\n%%EOF\n");

// False when the file cannot be opened or is written short, so a test does not go on without an
// old file. The bytes reach the disk when the QFile closes on return, before any printing.
bool putOldPrint(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(kOldPrint) == kOldPrint.size();
}

// Gives an empty array when the file cannot be opened, so an old print that was deleted fails the
// comparison with kOldPrint just as a changed one does.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Accepts without changing anything in the dialog, so the print uses what the test set on the
// printer before. Any other dialog is rejected, which shows up dialogs that come in the wrong
// order.
std::function<int(QDialog&)> acceptPrintDialog()
{
    return [](QDialog& dialog) {
        return qobject_cast<QPrintDialog*>(&dialog) ? int(QDialog::Accepted)
                                                    : int(QDialog::Rejected);
    };
}

} // namespace

// Slots ending in _data supply the rows for the test of the same name. Layout is tested with a
// bare QPrinter and PrintPlainText; dialogs, messages and the hidden comparison are tested through
// PrintJob.
class TestPrintJob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chineseTextExtractsAsPrinted_data();
    void chineseTextExtractsAsPrinted();
    void pagesKeepHalfInchMargins();
    void pageRangePrintsThoseLinesOnly();
    void copiesAndOrderAsAsked_data();
    void copiesAndOrderAsAsked();
    void optionDialogOffersComparisonAfterTranslation_data();
    void optionDialogOffersComparisonAfterTranslation();
    void comparisonPrintsMorePagesAndClosesHiddenPane();
    void shownComparisonPrintsWhateverTheOption();
    void cancelStartsNothing_data();
    void cancelStartsNothing();
    void previewPrintButtonAsksForTheOptionAgain();
    void printerThatCannotStartIsReported();
    void pdfCutShortLeavesTheOldFile();
    void rangePastTheEndPrintsNothing();
    void stoppedPrintKeepsTheOldFile();
    void progressBoxStopsThePrint();

private:
    // Removed with its files when the test object goes. The rows of a data-driven test write to
    // the same names one after another.
    QTemporaryDir m_dir;
};

// Takes the outermost edges of the words on every page and checks them from both sides: they may
// not pass the margins, and they may not stay far short of them, which would mean margins wider
// than asked.
void TestPrintJob::pagesKeepHalfInchMargins()
{
    QString text;
    for (int line = 0; line < 140; ++line)
        text += QStringLiteral("Line %1 Wrapping words run across the whole width of the page so "
                               "that the right margin is reached as well 中文字符。\n")
                    .arg(line);
    QPrinter printer;
    // Set before toPdf sets the page size, so the margins have to survive that change.
    SetPaneMargins(printer);
    const QString pdf = m_dir.filePath(QStringLiteral("margins.pdf"));
    toPdf(printer, pdf);
    const int pages = PrintPlainText(text, paneFont(), printer);
    // With more than two pages, page 1 is sure to be full and there are page breaks at which a
    // line could be lost.
    QVERIFY(pages > 2);

    const PdfProbe probe = PdfProbe::read(pdf);
    QVERIFY(probe.ok);
    QCOMPARE(probe.pages, pages);
    QVERIFY(!probe.words.isEmpty());
    const QSizeF paper = probe.pageSize;
    // A4 is 210 by 297 mm, which is 595.3 by 841.9 points.
    QVERIFY(qAbs(paper.width() - 595.3) < 1 && qAbs(paper.height() - 841.9) < 1);

    // Indexed by page number from 1, so slot 0 stays unused. The minima start huge and the maxima
    // at 0: a page without a Latin word keeps left at 1e9 and fails the check below.
    QList<double> left(pages + 1, 1e9), top(pages + 1, 1e9), right(pages + 1, 0),
        bottom(pages + 1, 0);
    for (const PdfWord& word : probe.words) {
        QVERIFY(word.page >= 1 && word.page <= pages);
        // pdftotext boxes CJK words by the fallback face's font-wide descent,
        // which reaches below the line Qt measured; Latin words show the lines.
        if (word.text.front().unicode() > 0xFF)
            continue;
        left[word.page] = std::min(left[word.page], word.box.left());
        top[word.page] = std::min(top[word.page], word.box.top());
        right[word.page] = std::max(right[word.page], word.box.right());
        bottom[word.page] = std::max(bottom[word.page], word.box.bottom());
    }
    for (int page = 1; page <= pages; ++page) {
        // Inside the margins, and the text starts right at them.
        QVERIFY2(left[page] >= kHalfInch - 0.5 && left[page] < kHalfInch + 3,
                 qPrintable(QString::number(left[page])));
        QVERIFY2(top[page] >= kHalfInch - 0.5 && top[page] < kHalfInch + 12,
                 qPrintable(QString::number(top[page])));
        // The half point allows for rounding in the boxes. On A4 the limit is 595.3 - 36 + 0.5 =
        // 559.8 points.
        QVERIFY2(right[page] <= paper.width() - kHalfInch + 0.5,
                 qPrintable(QString::number(right[page])));
        QVERIFY2(bottom[page] <= paper.height() - kHalfInch + 0.5,
                 qPrintable(QString::number(bottom[page])));
    }
    // Full pages reach near the bottom margin and the right margin.
    QVERIFY(bottom[1] > paper.height() - kHalfInch - 40);
    // A word that does not fit moves to the next line whole, so the longest line may end a word
    // short of the margin. The limit here is 595.3 - 36 - 60 = 499.3 points.
    QVERIFY(right[1] > paper.width() - kHalfInch - 60);
    // No line is lost or doubled at a page break.
    for (int line = 0; line < 140; ++line)
        QCOMPARE(probe.text.count(QStringLiteral("Line %1 ").arg(line)), 1);
}

// Prints the whole text and then a range of it with the same printer. The range has to be cut from
// the layout of the whole text, so its words must be those of pages 2 and 3 there.
void TestPrintJob::pageRangePrintsThoseLinesOnly()
{
    const QString text = rowsText(200);
    QPrinter printer;
    SetPaneMargins(printer);
    const QString all = m_dir.filePath(QStringLiteral("all.pdf"));
    toPdf(printer, all);
    const int pages = PrintPlainText(text, paneFont(), printer);
    // Four pages or more, so that pages 2 to 3 leave something out at both ends.
    QVERIFY(pages >= 4);
    const PdfProbe whole = PdfProbe::read(all);
    QVERIFY(whole.ok);

    const QString part = m_dir.filePath(QStringLiteral("part.pdf"));
    toPdf(printer, part);
    // Set after the whole print, because the printer keeps its range from one print to the next.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    QCOMPARE(PrintPlainText(text, paneFont(), printer), 2);
    const PdfProbe range = PdfProbe::read(part);
    QVERIFY(range.ok);
    QCOMPARE(range.pages, 2);

    // Exactly the words that the whole print has on its pages 2 and 3.
    QStringList expected;
    for (const PdfWord& word : whole.words) {
        if (word.page == 2 || word.page == 3)
            expected << word.text;
    }
    QStringList printed;
    for (const PdfWord& word : range.words)
        printed << word.text;
    QCOMPARE(printed, expected);
    // Row0 stands on page 1, so finding it here would mean that both lists were taken from the
    // wrong pages.
    QVERIFY(!printed.contains(QStringLiteral("Row0")));
}

// The rows print pages 2 to 4, once per copy. Collated copies repeat the run 2 3 4, uncollated
// ones repeat each page in turn.
void TestPrintJob::copiesAndOrderAsAsked_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QList<int>>("sheets"); // pages of the document, in the order printed

    QTest::newRow("last page first") << 1 << true << true << QList<int>{4, 3, 2};
    QTest::newRow("two copies, collated") << 2 << true << false << QList<int>{2, 3, 4, 2, 3, 4};
    QTest::newRow("two copies, not collated")
        << 2 << false << false << QList<int>{2, 2, 3, 3, 4, 4};
    // The order is turned round within each copy: 3 copies of 3 pages make 9 sheets, 4 3 2 three
    // times.
    QTest::newRow("three copies, collated, last page first")
        << 3 << true << true << QList<int>{4, 3, 2, 4, 3, 2, 4, 3, 2};
}

void TestPrintJob::copiesAndOrderAsAsked()
{
    // The print dialog offers copies and "last page first"; a PDF file got
    // one copy in the document's order whatever was asked.
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, reverse);
    QFETCH(QList<int>, sheets);

    const QString text = rowsText(300);
    // The first word of each page, by page.
    const auto firstWords = [](const PdfProbe& probe) {
        // Words come page by page, so the first word of page 3 is met while the list holds 2 words
        // and is added; the next one finds 3 words and is passed over. This needs a word on every
        // page, as a blank page would let the following one add two.
        QStringList words;
        for (const PdfWord& word : probe.words) {
            if (word.page > words.size())
                words.append(word.text);
        }
        return words;
    };
    QPrinter printer;
    SetPaneMargins(printer);
    const QString whole = m_dir.filePath(QStringLiteral("once.pdf"));
    toPdf(printer, whole);
    // At least five pages, so that the range 2 to 4 leaves out a page at each end.
    QVERIFY(PrintPlainText(text, paneFont(), printer) >= 5);
    const QStringList pages = firstWords(PdfProbe::read(whole));
    QVERIFY(pages.size() >= 5);

    const QString pdf = m_dir.filePath(QStringLiteral("copies.pdf"));
    toPdf(printer, pdf);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 4);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    printer.setPageOrder(reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    // The result counts sheets, copies included: two copies of pages 2 to 4 give 6.
    QCOMPARE(PrintPlainText(text, paneFont(), printer), sheets.size());
    const PdfProbe probe = PdfProbe::read(pdf);
    QVERIFY(probe.ok);
    QCOMPARE(probe.pages, sheets.size());
    QStringList expected;
    // Pages count from 1 and the list from 0, so sheets 4, 3, 2 pick entries 3, 2, 1.
    for (int page : std::as_const(sheets))
        expected << pages.at(page - 1);
    QCOMPARE(firstWords(probe), expected);

    // What a preview shows: the range once, first page first.
    const QString preview = m_dir.filePath(QStringLiteral("preview.pdf"));
    toPdf(printer, preview);
    // The printer still has the range, copies and order of the print above. Sheets::Once has to
    // keep the range, 4 - 2 + 1 = 3 pages, and disregard the other two.
    QCOMPARE(PrintPlainText(text, paneFont(), printer, Sheets::Once), 3);
    QCOMPARE(firstWords(PdfProbe::read(preview)), pages.mid(1, 3));
}

void TestPrintJob::chineseTextExtractsAsPrinted_data()
{
    QTest::addColumn<QString>("text");
    // 一 二 人 大 文 工 方 日 share their glyphs with Kangxi radicals.
    QTest::newRow("Kangxi radicals") << QStringLiteral("一二人大中文，工具和方法。日本語");
    // 长 车 见 马 门 风 ... share theirs with radicals of the supplement, in
    // everyday simplified text; they came back as ⻓ ⻋ ⻅ ⻢ ⻔ ⻛.
    QTest::newRow("radicals of the supplement")
        << QStringLiteral("长城的车门见风，马飞鸟鱼页贝黄青龙齿麦齐食韦卤民。");
}

void TestPrintJob::chineseTextExtractsAsPrinted()
{
    QFETCH(QString, text);
    QPrinter printer;
    SetPaneMargins(printer);
    const QString pdf = m_dir.filePath(QStringLiteral("chinese.pdf"));
    toPdf(printer, pdf);
    QCOMPARE(PrintPlainText(text, paneFont(), printer), 1);
    const PdfProbe probe = PdfProbe::read(pdf);
    QVERIFY(probe.ok);
    // A radical and the character it looks like print the same glyph but are different code
    // points, so the text is compared exactly. trimmed() drops the white space that pdftotext puts
    // around it.
    QCOMPARE(probe.text.trimmed(), text);
}

// The options are 0 original, 1 translation, 2 comparison. remembered is the earlier choice and
// shown the one the dialog must select: 2 gives way to 0 while the translation is incomplete, the
// others stand.
void TestPrintJob::optionDialogOffersComparisonAfterTranslation_data()
{
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("remembered");
    QTest::addColumn<int>("shown");

    QTest::newRow("untranslated, comparison falls back") << false << 2 << 0;
    QTest::newRow("untranslated, translation kept") << false << 1 << 1;
    QTest::newRow("translated, comparison kept") << true << 2 << 2;
    QTest::newRow("translated, original") << true << 0 << 0;
}

void TestPrintJob::optionDialogOffersComparisonAfterTranslation()
{
    QFETCH(bool, complete);
    QFETCH(int, remembered);
    QFETCH(int, shown);

    CPrintOptionDlg dialog(remembered, complete);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("打印选项"));
    QCOMPARE(dialog.comparisonAllowed(), complete);
    QCOMPARE(dialog.option(), shown);
    const auto radios = dialog.findChildren<QRadioButton*>();
    QCOMPARE(radios.size(), 3);
    // The comparison button is enabled just when complete is true; for the other two the first
    // half of the test holds, so they have to be enabled in both cases.
    for (QRadioButton* radio : radios)
        QCOMPARE(radio->isEnabled(), radio->text() != QStringLiteral("对照打印(&R)") || complete);
}

void TestPrintJob::comparisonPrintsMorePagesAndClosesHiddenPane()
{
    FakeWindow window(120);
    const QString originalPdf = m_dir.filePath(QStringLiteral("original.pdf"));
    const QString comparisonPdf = m_dir.filePath(QStringLiteral("comparison.pdf"));

    ScriptedPrompts prompts;
    PrintJob job(window, prompts);
    toPdf(job.printer(), originalPdf);
    // Answers are used in the order queued: the option dialog comes first, the print dialog
    // second.
    prompts.dialog(chooseOption(0)).dialog(acceptPrintDialog());
    QVERIFY(job.print());
    QCOMPARE(job.printOption(), 0);
    QCOMPARE(window.toggles, 0);
    // Read now, since the next print replaces the count.
    const int originalPages = job.lastPageCount();

    toPdf(job.printer(), comparisonPdf);
    prompts.dialog(chooseOption(2)).dialog(acceptPrintDialog());
    QVERIFY(job.print());
    QCOMPARE(job.printOption(), 2);
    QCOMPARE(window.toggles, 2);
    QVERIFY(!window.comparisonDocument());

    const PdfProbe original = PdfProbe::read(originalPdf);
    const PdfProbe comparison = PdfProbe::read(comparisonPdf);
    QVERIFY(original.ok && comparison.ok);
    QCOMPARE(original.pages, originalPages);
    QCOMPARE(comparison.pages, job.lastPageCount());
    QVERIFY(comparison.pages > original.pages);
    QVERIFY(!original.text.contains(QStringLiteral("Translated7")));
    // The first, a middle and the last sentence, so a comparison cut off at either end is noticed.
    for (int k : {0, 57, 119}) {
        QVERIFY(comparison.text.contains(QStringLiteral("Original sentence %1 ").arg(k)));
        QVERIFY(comparison.text.contains(QStringLiteral("Translated%1 ").arg(k)));
    }
}

// A comparison that is already open is printed even though option 1, the translation, is chosen.
// The job did not open it, so it must not close it either.
void TestPrintJob::shownComparisonPrintsWhateverTheOption()
{
    FakeWindow window(10);
    window.toggleHiddenComparison(); // the user has the comparison pane open
    // Forgets the toggle made to set the scene, so that the count below is the job's own.
    window.toggles = 0;

    ScriptedPrompts prompts;
    PrintJob job(window, prompts);
    const QString pdf = m_dir.filePath(QStringLiteral("shown.pdf"));
    toPdf(job.printer(), pdf);
    prompts.dialog(chooseOption(1)).dialog(acceptPrintDialog());
    QVERIFY(job.print());
    QCOMPARE(window.toggles, 0);
    QVERIFY(window.comparisonDocument());

    const PdfProbe probe = PdfProbe::read(pdf);
    QVERIFY(probe.ok);
    QVERIFY(probe.text.contains(QStringLiteral("Original sentence 3 ")));
    QVERIFY(probe.text.contains(QStringLiteral("Translated3 ")));
}

void TestPrintJob::cancelStartsNothing_data()
{
    QTest::addColumn<bool>("atOptions");
    QTest::newRow("option dialog cancelled") << true;
    QTest::newRow("print dialog cancelled") << false;
}

void TestPrintJob::cancelStartsNothing()
{
    QFETCH(bool, atOptions);
    FakeWindow window(10);
    ScriptedPrompts prompts;
    PrintJob job(window, prompts);
    job.setPrintOption(1);
    const QString pdf = m_dir.filePath(QStringLiteral("cancelled.pdf"));
    // Both rows use this name, and a file left from an earlier row would upset the check below.
    QFile::remove(pdf);
    toPdf(job.printer(), pdf);
    if (atOptions) {
        prompts.dialog([](QDialog&) { return int(QDialog::Rejected); });
    } else {
        prompts.dialog(chooseOption(2)).dialog([](QDialog&) { return int(QDialog::Rejected); });
    }
    QVERIFY(!job.print());
    // Option 2 would need the comparison, yet it may not be built until the print dialog has been
    // accepted too.
    QCOMPARE(window.toggles, 0);
    QVERIFY(!QFile::exists(pdf));
    // Cancelling the option dialog keeps the earlier choice 1. Cancelling the print dialog comes
    // after the new choice was accepted, so 2 stays.
    QCOMPARE(job.printOption(), atOptions ? 1 : 2);
}

void TestPrintJob::previewPrintButtonAsksForTheOptionAgain()
{
    FakeWindow window(30);
    ScriptedPrompts prompts;
    PrintJob job(window, prompts);
    // Carries the view mode both ways: 2 has to open the preview with facing pages, and the switch
    // to a single page must come back as 1.
    int previewPages = 2;
    job.setPreviewPages(&previewPages);
    const QString pdf = m_dir.filePath(QStringLiteral("frompreview.pdf"));
    toPdf(job.printer(), pdf);

    bool comparisonDuringPreview = false;
    int previewRendered = 0;
    int previewShown = 0;
    prompts.dialog(chooseOption(2))
        .dialog([&](QDialog& dialog) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog);
            auto* view = dialog.findChild<QPrintPreviewWidget*>();
            if (!preview || !view || view->viewMode() != QPrintPreviewWidget::FacingPagesView)
                return int(QDialog::Rejected);
            comparisonDuringPreview = window.comparisonDocument() != nullptr;
            // Makes the widget ask for its pages at once, so that both page counts can be read
            // here.
            view->updatePreview();
            previewShown = view->pageCount();
            previewRendered = job.lastPageCount();
            view->setViewMode(QPrintPreviewWidget::SinglePageView);
            // The preview dialog gives no public access to its Print action, so it is found by its
            // text, in whatever language Qt shows it.
            const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
            for (QAction* action : dialog.findChildren<QAction*>()) {
                if (action->text() == printText)
                    action->trigger();
            }
            return dialog.result();
        })
        .dialog(chooseOption(0))
        .dialog(acceptPrintDialog());

    QVERIFY(job.preview());
    QVERIFY(comparisonDuringPreview);
    // The preview showed the comparison's pages.
    QVERIFY(previewShown > 1);
    QCOMPARE(previewShown, previewRendered);
    QCOMPARE(window.toggles, 2); // built for the preview, closed with it
    QVERIFY(!window.comparisonDocument());
    QCOMPARE(previewPages, 1);
    QCOMPARE(job.printOption(), 0);
    const PdfProbe probe = PdfProbe::read(pdf);
    QVERIFY(probe.ok);
    // Sentence 29 is the last of 30. Its translation must be missing, because the second choice
    // was the original and not the comparison that was previewed.
    QVERIFY(probe.text.contains(QStringLiteral("Original sentence 29 ")));
    QVERIFY(!probe.text.contains(QStringLiteral("Translated29 ")));
}

void TestPrintJob::printerThatCannotStartIsReported()
{
    FakeWindow window(5);
    ScriptedPrompts prompts;
    PrintJob job(window, prompts);
    toPdf(job.printer(), m_dir.filePath(QStringLiteral("no-such-folder/out.pdf")));
    // Option 2 is chosen so that there is a hidden comparison to clean up when the print cannot
    // start.
    prompts.dialog(chooseOption(2))
        .dialog(acceptPrintDialog())
        .answer(PromptAnswer::Ok, QStringLiteral("无法开始打印，请检查打印机或输出文件。"));
    QVERIFY(!job.print());
    // The comparison built for the job is closed again.
    QCOMPARE(window.toggles, 2);
    QVERIFY(!window.comparisonDocument());
}

void TestPrintJob::pdfCutShortLeavesTheOldFile()
{
    // Qt's PDF writer does not notice a write that fails: on a full disk the
    // print was cut short over the old file and called a success.
    FakeWindow window(40);
    ScriptedPrompts prompts;
    PrintJob job(window, prompts);
    const QString pdf = m_dir.filePath(QStringLiteral("kept.pdf"));
    QVERIFY(putOldPrint(pdf));
    toPdf(job.printer(), pdf);
    prompts.dialog(chooseOption(1))
        .dialog(acceptPrintDialog())
        .answer(
            PromptAnswer::Ok,
            QStringLiteral("没能写完打印文件 %1（磁盘可能已满），原有的文件没有改动。").arg(pdf));
    {
        // The limit lasts for this block, so reading the old file and printing again below run
        // without it.
        const FileSizeLimit limit(2048);
        // Without a limit in force the print would simply succeed and nothing would be tested.
        QVERIFY(limit.active());
        QVERIFY(!job.print());
    }
    QCOMPARE(fileBytes(pdf), kOldPrint);
    prompts.verifyAllUsed();

    // With room, the same job prints the whole text there.
    prompts.dialog(chooseOption(1)).dialog(acceptPrintDialog());
    QVERIFY(job.print());
    const PdfProbe probe = PdfProbe::read(pdf);
    QVERIFY(probe.ok);
    QVERIFY(probe.text.contains(QStringLiteral("Translated39")));
    // Wherever the job writes in the meantime, its printer must name the user's file afterwards.
    QCOMPARE(job.printer().outputFileName(), pdf);
}

void TestPrintJob::rangePastTheEndPrintsNothing()
{
    // Pages 5 to 6 of a one-page text printed a blank sheet, here a blank PDF
    // over the old file, and said nothing.
    FakeWindow window(3);
    ScriptedPrompts prompts;
    PrintJob job(window, prompts);
    const QString pdf = m_dir.filePath(QStringLiteral("range.pdf"));
    QVERIFY(putOldPrint(pdf));
    toPdf(job.printer(), pdf);
    job.printer().setPrintRange(QPrinter::PageRange);
    job.printer().setFromTo(5, 6);
    prompts.dialog(chooseOption(0))
        .dialog(acceptPrintDialog())
        .answer(PromptAnswer::Ok, QStringLiteral("所选的页码超出了文档的页数，没有打印任何内容。"));
    QVERIFY(!job.print());
    QCOMPARE(job.lastPageCount(), 0);
    QCOMPARE(fileBytes(pdf), kOldPrint);
    prompts.verifyAllUsed();

    // A preview of that range has no page to show, and copes.
    int shown = -1;
    prompts.dialog(chooseOption(0)).dialog([&shown](QDialog& dialog) {
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        if (!view)
            return int(QDialog::Rejected);
        view->updatePreview();
        shown = view->pageCount();
        return int(QDialog::Rejected);
    });
    // Closing the preview with Rejected still counts as a preview that worked, unlike a cancelled
    // print. shown began at -1, so 0 proves that the view was really asked.
    QVERIFY(job.preview());
    QCOMPARE(shown, 0);
    prompts.verifyAllUsed();
}

void TestPrintJob::stoppedPrintKeepsTheOldFile()
{
    const QString text = rowsText(300);
    QPrinter printer;
    SetPaneMargins(printer);
    const QString pdf = m_dir.filePath(QStringLiteral("stopped.pdf"));
    QVERIFY(putOldPrint(pdf));
    toPdf(printer, pdf);
    printer.setCopyCount(2);
    QList<std::pair<int, int>> told;
    // Called before each sheet with the number already printed and the total. It answers true for
    // 0 and 1 and false for 2, so the print stops ahead of the third sheet.
    const auto stopAtThird = [&told](int printed, int total) {
        told.append({printed, total});
        return printed < 2;
    };
    QCOMPARE(PrintPlainText(text, paneFont(), printer, Sheets::AsAsked, stopAtThird),
             kPrintStopped);
    QCOMPARE(fileBytes(pdf), kOldPrint);
    QCOMPARE(told.size(), 3);
    const int sheets = told.front().second;
    QVERIFY(sheets >= 10); // both copies count
    QCOMPARE(told, (QList<std::pair<int, int>>{{0, sheets}, {1, sheets}, {2, sheets}}));

    // Told of every sheet when it goes on.
    told.clear();
    QCOMPARE(PrintPlainText(text, paneFont(), printer, Sheets::AsAsked,
                            [&told](int printed, int total) {
                                told.append({printed, total});
                                return true;
                            }),
             sheets);
    QCOMPARE(told.size(), sheets);
    // The call comes before the sheet is printed, so the last one reports sheets - 1 as done.
    QCOMPARE(told.back(), std::make_pair(sheets - 1, sheets));
    QCOMPARE(PdfProbe::read(pdf).pages, sheets);
}

void TestPrintJob::progressBoxStopsThePrint()
{
    // A print of thousands of pages ran to its end with the window frozen and
    // no way to stop it.
    FakeWindow window(600);
    ScriptedPrompts prompts;
    PrintJob job(window, prompts);
    job.setProgressDelay(0);
    const QString pdf = m_dir.filePath(QStringLiteral("progress.pdf"));
    QVERIFY(putOldPrint(pdf));
    toPdf(job.printer(), pdf);

    QString label;
    QTimer stopper;
    // An interval of 0 fires whenever events are processed, which the print has to do for its box
    // to be usable.
    stopper.setInterval(0);
    connect(&stopper, &QTimer::timeout, this, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QProgressDialog*>(widget);
            // Waits for a value of 1 or more, so the print is stopped in the middle and not before
            // its first sheet.
            if (!box || !box->isVisible() || box->value() < 1)
                continue;
            label = box->labelText();
            box->cancel();
        }
    });
    // Started before print(), which does not return until the job is over.
    stopper.start();
    prompts.dialog(chooseOption(2)).dialog(acceptPrintDialog());
    QVERIFY(!job.print());
    stopper.stop();
    // An empty label would mean that no progress box was ever seen, and fails here too.
    QVERIFY2(label.startsWith(QStringLiteral("正在打印第 ")), qPrintable(label));
    QCOMPARE(fileBytes(pdf), kOldPrint);
    // Stopped without a word; the comparison built for the job is closed.
    prompts.verifyAllUsed();
    QCOMPARE(window.toggles, 2);
    QVERIFY(!window.comparisonDocument());
}

QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
