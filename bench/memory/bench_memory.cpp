// The translation memory in a shown document window (offscreen, painted) with
// the shipped English-to-Chinese dictionary engine on a 5 MB text: the run
// without the memory against the run with lookup and an empty memory (what
// the lookup and the stores cost, target <= 1.05), and the first run with
// the memory against a second run of the same text (target >= 5x faster).
// Then a word is added to the user dictionary, as the dialog adds it, and the
// text is run again: none of the engine's pairs answer any more, so the run
// is the engine's again, with the lookup's cost on top (no target; the run
// without the memory beside it).
//
//   bench_memory [--sizes 5]

#include "BenchPrompts.h"
#include "BenchSupport.h"
#include "BenchText.h"
#include "ChildFrame.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "MainFrame.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "TranslationMemory.h"
#include "UserDictStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// The main frame with the memory switched on or off as the benchmark says.
class BenchFrame : public CMainFrame
{
public:
    using CMainFrame::CMainFrame;
    bool memoryOn = false;

    CTranslationMemory* translationMemory() override
    {
        return memoryOn ? CMainFrame::translationMemory() : nullptr;
    }
    bool memoryLookup() const override { return memoryOn; }
};

double windowRun(BenchFrame& frame, const QString& text, int& sentences)
{
    CChildFrame* child = frame.docTemplate().newDocument();
    child->originalView()->setText(text);
    QCoreApplication::processEvents();
    child->document()->setDirection(EngineCatalog::EnToHans);
    QElapsedTimer timer;
    timer.start();
    child->ChangeEngine();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sentences = int(child->originalView()->sentences().size());
    child->originalView()->setModified(false);
    child->translationView()->setModified(false);
    child->requestClose();
    QCoreApplication::processEvents();
    return seconds;
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir user;
    BenchSupport::useShippedEngines(user.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QList<int> sizes = BenchSupport::sizesFromArguments(app.arguments(), {5});
    CountingPrompts prompts;
    BenchFrame frame(prompts);
    frame.resize(1200, 800);
    frame.show();
    QCoreApplication::processEvents();

    std::printf("targets: empty-memory ratio <= 1.05, second run >= 5x faster\n");
    constexpr int kRounds = 3;
    for (int mb : sizes) {
        const QString text = BenchText::paragraphs(qsizetype(mb) << 20);
        double without = 1e9;
        double empty = 1e9;
        double second = 1e9;
        double afterWord = 1e9;
        int sentences = 0;
        int hits = 0;
        // The machine is shared: the best of the rounds for each figure.
        for (int round = 0; round < kRounds; ++round) {
            frame.memoryOn = false;
            without = std::min(without, windowRun(frame, text, sentences));
            frame.memoryOn = true;
            CTranslationMemory* memory = frame.translationMemory();
            if (!memory) {
                std::printf("the translation memory cannot be opened\n");
                return 1;
            }
            memory->clear(EngineCatalog::EnToHans);
            empty = std::min(empty, windowRun(frame, text, sentences));
            hits = memory->count(EngineCatalog::EnToHans);
            second = std::min(second, windowRun(frame, text, sentences));
            CUserDictStore words;
            words.LoadUserWords();
            if (words.AddUserWord(EngineCatalog::EnToHans, "frobnicator", "", {1, 0}, "gadget",
                                  false, [] { return true; }) == CUserDictStore::kFailed) {
                std::printf("the user word cannot be added\n");
                return 1;
            }
            afterWord = std::min(afterWord, windowRun(frame, text, sentences));
            words.DeleteUserWord(EngineCatalog::EnToHans, "frobnicator");
        }
        std::printf("%d MB, %d sentences (%d distinct stored): without memory %.3f s, "
                    "empty memory %.3f s (ratio %.3f), second run %.3f s (%.1fx faster), "
                    "after a user word was added %.3f s (ratio %.3f)\n",
                    mb, sentences, hits, without, empty, empty / without, second, empty / second,
                    afterWord, afterWord / without);
        std::fflush(stdout);
    }
    if (prompts.count != 0)
        std::printf("warning: %d prompts were shown\n", prompts.count);
    return 0;
}
