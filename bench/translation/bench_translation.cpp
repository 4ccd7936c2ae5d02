// Whole-text translation in a shown document window (offscreen, painted)
// against the bare loop over the same text (conversion, sentence split,
// translation, conversion back, no widgets), both with the shipped
// English-to-Chinese dictionary engine, at 1, 5 and 50 MB and for one
// paragraph of 1 MB without a line break: total times, their ratio, and the
// longest pause of the event loop during the window's run; and the window's
// run with the engine in its host against the same run with the engine loaded
// into the program (the host's cost, target <= 1.1). Then, in a translated
// document of 9 MB, the longest pause while a selection of 1 MB is translated
// again, and the time of keeping the partner pane in step after a click.
//
//   bench_translation [--sizes 1,5,50]

#include "BareTranslation.h"
#include "BenchPrompts.h"
#include "BenchSupport.h"
#include "BenchText.h"
#include "ChildFrame.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "EventLoopGaps.h"
#include "IPrompts.h"
#include "MainFrame.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "TranslationMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

struct WindowFigures
{
    double seconds = 0;
    qint64 longestGapMs = 0;
    int gapsOver100 = 0;
    int sentences = 0;
    CChildFrame* child = nullptr;
};

WindowFigures windowRun(CMainFrame& frame, const QString& text)
{
    WindowFigures figures;
    // A first translation of the text: the memory holds none of its
    // sentences, so every one goes to the engine and is stored.
    if (CTranslationMemory* memory = frame.translationMemory())
        memory->clear(EngineCatalog::EnToHans);
    CChildFrame* child = frame.docTemplate().newDocument();
    child->originalView()->setText(text);
    QCoreApplication::processEvents();
    child->document()->setDirection(EngineCatalog::EnToHans);
    EventLoopGaps gaps;
    gaps.start();
    QElapsedTimer timer;
    timer.start();
    child->ChangeEngine();
    // The paint that shows the finished run belongs to it.
    QCoreApplication::processEvents();
    figures.seconds = double(timer.nsecsElapsed()) / 1e9;
    gaps.stop();
    figures.longestGapMs = gaps.longestMs();
    figures.gapsOver100 = gaps.overLimit();
    figures.sentences = int(child->originalView()->sentences().size());
    figures.child = child;
    return figures;
}

void closeWindow(CChildFrame* child)
{
    child->originalView()->setModified(false);
    child->translationView()->setModified(false);
    child->requestClose();
    QCoreApplication::processEvents();
}

// The same window run with the engine loaded into this process instead of
// its host: what the host costs.
WindowFigures inProcessRun(CMainFrame& frame, const QString& text)
{
    qputenv("PARLEX_ENGINE_IN_PROCESS", "1");
    WindowFigures figures = windowRun(frame, text);
    qunsetenv("PARLEX_ENGINE_IN_PROCESS");
    return figures;
}

void compare(CMainFrame& frame, const char* what, const QString& text, int rounds)
{
    double bare = 1e9;
    WindowFigures best;
    best.seconds = 1e9;
    int bareSentences = 0;
    qint64 longest = 0;
    int over = 0;
    // The machine is shared: the best of the rounds for the times, the worst pause of all.
    double inProcess = 1e9;
    for (int round = 0; round < rounds; ++round) {
        bare = std::min(bare, BareTranslation(text, bareSentences));
        WindowFigures local = inProcessRun(frame, text);
        inProcess = std::min(inProcess, local.seconds);
        closeWindow(local.child);
        WindowFigures run = windowRun(frame, text);
        longest = std::max(longest, run.longestGapMs);
        over = std::max(over, run.gapsOver100);
        if (run.seconds < best.seconds)
            best = run;
        closeWindow(run.child);
    }
    std::printf("%-24s %6.2f MB %8d sentences  bare %8.3f s  window %8.3f s  ratio %5.2f  "
                "longest pause %5lld ms (%d over 100 ms)%s\n"
                "%-24s engine in process %8.3f s  engine host %8.3f s  host ratio %5.2f\n",
                what, text.size() / 1048576.0, best.sentences, bare, best.seconds,
                best.seconds / bare, static_cast<long long>(longest), over,
                best.sentences == bareSentences ? "" : "  SENTENCE COUNTS DIFFER", "", inProcess,
                best.seconds, best.seconds / inProcess);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir user;
    BenchSupport::useShippedEngines(user.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QList<int> sizes = BenchSupport::sizesFromArguments(app.arguments(), {1, 5, 50});
    CountingPrompts prompts;
    CMainFrame frame(prompts);
    frame.resize(1200, 800);
    frame.show();
    QCoreApplication::processEvents();

    std::printf("targets: ratio <= 1.2, longest pause <= 100 ms, host ratio <= 1.1\n");
    for (int mb : sizes) {
        const QString label = QStringLiteral("%1 MB of paragraphs").arg(mb);
        compare(frame, qPrintable(label), BenchText::paragraphs(qsizetype(mb) << 20),
                mb >= 50 ? 1 : 3);
    }
    compare(frame, "one paragraph of 1 MB", BenchText::oneParagraph(qsizetype(1) << 20), 3);

    const WindowFigures big = windowRun(frame, BenchText::paragraphs(qsizetype(9) << 20));
    std::printf("document of %d sentences translated in %.3f s\n", big.sentences, big.seconds);
    CParlexView* original = big.child->originalView();
    {
        // A run over a selection: its first megabyte translated again (F9).
        original->setSelection(0, original->bytesOfUnits(1 << 20));
        QCoreApplication::processEvents();
        EventLoopGaps gaps;
        gaps.start();
        QElapsedTimer timer;
        timer.start();
        big.child->TranslateCurrentSentence();
        QCoreApplication::processEvents();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        gaps.stop();
        std::printf("selection of 1 MB in it translated again in %.3f s  longest pause %5lld ms "
                    "(%d over 100 ms)\n",
                    seconds, static_cast<long long>(gaps.longestMs()), gaps.overLimit());
    }
    const SentenceTable& table = original->sentences();
    // A click lands where the source pane shows text: scroll it there and let
    // it paint first. Random places make the partner lay out a new region
    // every time; reading order stays within what was laid out.
    const auto measure = [&](bool randomPlaces) {
        std::mt19937 random(11);
        std::vector<double> times;
        std::size_t next = table.size() / 3;
        for (int i = 0; i < 401; ++i) {
            const std::size_t k = randomPlaces ? random() % table.size() : next++;
            const SentenceSpan& e = table[k];
            const int at = e.start + e.length / 2;
            original->setSelection(at, at);
            QCoreApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            big.child->SyncPartnerSelection(original);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
        }
        std::sort(times.begin(), times.end());
        std::printf("SyncPartnerSelection after a click, %s: median %.3f ms, 90th %.3f ms "
                    "(target < 2 ms)\n",
                    randomPlaces ? "random places" : "reading order", times[times.size() / 2],
                    times[times.size() * 9 / 10]);
    };
    measure(true);
    measure(false);
    if (prompts.count != 0)
        std::printf("warning: %d prompts were shown\n", prompts.count);
    return 0;
}
