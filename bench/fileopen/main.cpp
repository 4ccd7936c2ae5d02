// Opening a large BIG5 text in the shown main frame (offscreen, painted)
// against a bare window with one plain text edit that reads, decodes and
// shows the same file, at 1, 5 and 50 MB; then the memory after translating
// it against the bare window holding both texts, and with the comparison
// pane shown against the bare window showing the same interleaved text in a
// third edit. Each figure comes from a fresh process, so memory is not left
// over from an earlier step.
//
//   bench_fileopen [--sizes 1,5,50] [--runs 5]

#include "BareTranslation.h"
#include "BenchPrompts.h"
#include "BenchSupport.h"
#include "ChildFrame.h"
#include "CodePage.h"
#include "DocTemplate.h"
#include "DocText.h"
#include "EngineCatalog.h"
#include "MainFrame.h"
#include "ParlexDoc.h"
#include "ParlexView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// English sentences with some Traditional Chinese, in BIG5, about mb MB.
QByteArray big5Text(int mb)
{
    QString piece;
    int line = 0;
    // The size counts UTF-16 units, not bytes, and the last line runs past it, so piece ends on a
    // whole line. The running number keeps its lines distinct.
    while (piece.size() < 256 * 1024) {
        piece += QStringLiteral("The reader opens line %1 of the file and shows it at once. "
                                "翻譯系統測試資料 It goes on with a second sentence.\r\n")
                     .arg(line++);
    }
    // Encoded once and then repeated. A chunk ends with a line break, so joining copies never
    // splits a double-byte character.
    const QByteArray chunk = CodePage::encode(piece, CodePage::Big5);
    QByteArray out;
    out.reserve(qsizetype(mb) << 20);
    // Only whole chunks are added, so the result overshoots a little. Each Chinese character takes
    // two bytes, which makes a chunk somewhat larger than 256 KiB; 1 MB is reached with four.
    while (out.size() < (qsizetype(mb) << 20))
        out += chunk;
    return out;
}

// The interleaved text as the comparison pane shows it: for each pair an empty
// line, the original sentence and its translation, each segment without the
// line breaks it ends with.
QString interleaved(const QByteArray& original, const SentenceTable& originalTable,
                    const QByteArray& translation, const SentenceTable& translationTable)
{
    const auto segment = [](const QByteArray& text, const SentenceTable& table, std::size_t i) {
        const qsizetype from = i == 0 ? 0 : table[i].start;
        qsizetype to = i + 1 < table.size() ? table[i + 1].start : text.size();
        while (to > from && (text[to - 1] == '\r' || text[to - 1] == '\n'))
            --to;
        return QByteArrayView(text.constData() + from, to - from);
    };
    QByteArray out;
    out.reserve(original.size() + translation.size() + 3 * qsizetype(originalTable.size()));
    for (std::size_t i = 0; i < originalTable.size(); ++i) {
        out += '\n';
        out += segment(original, originalTable, i);
        out += '\n';
        out += segment(translation, translationTable, i);
        out += '\n';
    }
    return CodePage::decode(out, CodePage::Gbk);
}

void waitPainted()
{
    // Handling one batch of events can post more, such as a layout followed by a paint, hence
    // several passes.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Heap bytes of the document's tables (position maps and sentence tables of
// both texts, with their undo copies) and of its own line stores, in MiB.
struct DocumentFigures
{
    double tables = 0;
    double store = 0;
};

DocumentFigures documentFigures(const CParlexDoc& document)
{
    DocumentFigures figures;
    for (const CDocText* text : {document.originalText(), document.translationText()}) {
        figures.tables += double(text->tableBytes()) / (1 << 20);
        figures.store += double(text->storeBytes()) / (1 << 20);
    }
    return figures;
}

void printFigures(double ms, double tables, double store)
{
    // Read first: reading the mappings takes memory of its own.
    const double resident = BenchSupport::residentMiB();
    const BenchSupport::ResidentParts parts = BenchSupport::residentParts();
    std::printf("%.1f %.1f %.2f %.2f %.2f %.2f %.2f\n", ms, resident, tables, store, parts.fonts,
                parts.anonymous, parts.files);
}

// One child process: prints "<milliseconds> <resident MiB> <tables MiB> <store MiB>
// <font files MiB> <anonymous MiB> <other files MiB>".
int child(const QString& mode, const QString& path)
{
    CountingPrompts prompts;
    if (mode.startsWith(QLatin1String("bare"))) {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* original = new QPlainTextEdit(&window);
        layout->addWidget(original);
        QPlainTextEdit* translation = nullptr;
        const bool compared = mode == QLatin1String("bare-compared");
        if (compared || mode == QLatin1String("bare-translated")) {
            translation = new QPlainTextEdit(&window);
            layout->addWidget(translation);
        }
        window.resize(1200, 800);
        window.show();
        waitPainted();
        QElapsedTimer timer;
        timer.start();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        original->setPlainText(CodePage::decode(file.readAll(), CodePage::Big5));
        waitPainted();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (translation) {
            // The widget's own text has '\n' breaks; the loop wants the file's paragraphs.
            file.seek(0);
            int sentences = 0;
            QByteArray gbk;
            SentenceTable originalTable;
            SentenceTable translationTable;
            const QString text = CodePage::decode(file.readAll(), CodePage::Big5);
            if (BareTranslation(text, sentences, &gbk, &originalTable, &translationTable) < 0 ||
                sentences == 0)
                return 1;
            translation->setPlainText(CodePage::decode(gbk, CodePage::Gbk));
            waitPainted();
            if (compared) {
                // Both texts stay behind the comparison, as in a document window.
                auto* comparison = new QPlainTextEdit(&window);
                comparison->setReadOnly(true);
                layout->addWidget(comparison);
                original->hide();
                translation->hide();
                comparison->setPlainText(interleaved(CodePage::encode(text, CodePage::Gbk),
                                                     originalTable, gbk, translationTable));
                waitPainted();
            }
            gbk = QByteArray();
        }
        printFigures(ms, 0, 0);
        return 0;
    }
    CMainFrame frame(prompts);
    frame.m_bPromptSelCode = false;
    frame.m_nDefCode = CodePage::toEncodingIndex(CodePage::Big5);
    frame.resize(1200, 800);
    frame.show();
    waitPainted();
    QElapsedTimer timer;
    timer.start();
    CChildFrame* opened = frame.docTemplate().openDocument(path);
    waitPainted();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!opened)
        return 1;
    if (mode == QLatin1String("translated") || mode == QLatin1String("compared")) {
        opened->document()->setDirection(EngineCatalog::EnToHans);
        opened->ChangeEngine();
        waitPainted();
    }
    if (mode == QLatin1String("compared")) {
        opened->ToggleComparison(0);
        waitPainted();
    }
    const DocumentFigures figures = documentFigures(*opened->document());
    printFigures(ms, figures.tables, figures.store);
    return 0;
}

struct ChildFigures
{
    double ms = 0;
    double mib = 0;
    DocumentFigures document;
    BenchSupport::ResidentParts parts;
};

bool runChild(const QString& mode, const QString& path, ChildFigures& figures)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, path});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return false;
    const QList<QByteArray> printed = process.readAllStandardOutput().trimmed().split(' ');
    if (printed.size() != 7)
        return false;
    figures.ms = printed[0].toDouble();
    figures.mib = printed[1].toDouble();
    figures.document.tables = printed[2].toDouble();
    figures.document.store = printed[3].toDouble();
    figures.parts = {printed[4].toDouble(), printed[5].toDouble(), printed[6].toDouble()};
    return true;
}

double medianMs(std::vector<ChildFigures> figures)
{
    std::sort(figures.begin(), figures.end(),
              [](const ChildFigures& a, const ChildFigures& b) { return a.ms < b.ms; });
    return figures[figures.size() / 2].ms;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir user;
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0) {
        BenchSupport::useShippedEngines(user.path());
        QApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    const QList<int> sizes = BenchSupport::sizesFromArguments(app.arguments(), {1, 5, 50});
    const qsizetype runsAt = app.arguments().indexOf(QStringLiteral("--runs"));
    const int runs = runsAt >= 0 && runsAt + 1 < app.arguments().size()
                         ? std::max(1, app.arguments().at(runsAt + 1).toInt())
                         : 5;
    QTemporaryDir dir;
    std::printf("targets: open <= 1.1x the bare window; memory after open, less the document's "
                "tables (position maps and sentence tables of both texts with their undo copies), "
                "<= 1.1x the bare window; after translation <= 2x the bare window with both "
                "texts; with the comparison shown <= 2x the bare window with the interleaved "
                "text beside both\n");
    for (int mb : sizes) {
        const QString path = dir.filePath(QStringLiteral("big5-%1.txt").arg(mb));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(big5Text(mb)) < 0)
            return 1;
        file.close();
        // Open times move with the machine's load: each side opens the file in
        // several fresh processes, taking turns, and the medians are compared.
        std::vector<ChildFigures> bare(std::size_t(runs), ChildFigures{});
        std::vector<ChildFigures> opened(std::size_t(runs), ChildFigures{});
        ChildFigures bareBoth;
        ChildFigures translated;
        ChildFigures bareCompared;
        ChildFigures compared;
        bool ok = true;
        for (int run = 0; run < runs && ok; ++run)
            ok = runChild(QStringLiteral("bare"), path, bare[std::size_t(run)]) &&
                 runChild(QStringLiteral("open"), path, opened[std::size_t(run)]);
        if (!ok || !runChild(QStringLiteral("bare-translated"), path, bareBoth) ||
            !runChild(QStringLiteral("translated"), path, translated) ||
            !runChild(QStringLiteral("bare-compared"), path, bareCompared) ||
            !runChild(QStringLiteral("compared"), path, compared)) {
            std::fprintf(stderr, "a measuring process failed\n");
            return 1;
        }
        const double bareMs = medianMs(bare);
        const double openMs = medianMs(opened);
        std::printf("%3d MB BIG5: open %8.1f ms, bare %8.1f ms (medians of %d), ratio %5.2f "
                    "(run by run:",
                    mb, openMs, bareMs, runs, openMs / bareMs);
        for (int run = 0; run < runs; ++run)
            std::printf(" %.2f", opened[std::size_t(run)].ms / bare[std::size_t(run)].ms);
        std::printf(")\n");
        std::printf("    memory after open %7.1f MiB (tables %.1f, own lines %.1f), bare %7.1f "
                    "MiB, ratio without the tables %5.2f (with them %5.2f)\n",
                    opened[0].mib, opened[0].document.tables, opened[0].document.store, bare[0].mib,
                    (opened[0].mib - opened[0].document.tables) / bare[0].mib,
                    opened[0].mib / bare[0].mib);
        // Where the difference lies: the interface's text and a second CJK face
        // come out in the font files, widgets and our code in the other files.
        std::printf("      of which font files %.1f vs %.1f MiB, heap and anonymous %.1f vs %.1f, "
                    "other mapped files %.1f vs %.1f\n",
                    opened[0].parts.fonts, bare[0].parts.fonts, opened[0].parts.anonymous,
                    bare[0].parts.anonymous, opened[0].parts.files, bare[0].parts.files);
        std::printf("    after translation %7.1f MiB (tables %.1f, own lines %.1f), bare %7.1f "
                    "MiB, ratio %5.2f\n",
                    translated.mib, translated.document.tables, translated.document.store,
                    bareBoth.mib, translated.mib / bareBoth.mib);
        std::printf("    comparison shown %7.1f MiB, bare with the interleaved text %7.1f MiB, "
                    "ratio %5.2f; the pane's own cost %.1f MiB, the bare edit's %.1f MiB\n",
                    compared.mib, bareCompared.mib, compared.mib / bareCompared.mib,
                    compared.mib - translated.mib, bareCompared.mib - bareBoth.mib);
        std::fflush(stdout);
        QFile::remove(path);
    }
    return 0;
}
