// Whole-text translation in a real document window (offscreen) against the
// bare loop over the same text (conversion, sentence split, translation,
// conversion back, no widgets), with an engine that answers at once; and the
// time of keeping the partner pane in step after a click in a large document.

#include "ChildFrame.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "IPrompts.h"
#include "MainFrame.h"
#include "ParlexView.h"
#include "SentenceSpan.h"
#include "TestProgramFolder.h"
#include "TransEngine.h"
#include "TranslationObserver.h"
#include "TranslationWalker.h"
#include "WideText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Answers every prompt; the benchmark expects none and says so.
class CountingPrompts : public IPrompts
{
public:
    int count = 0;
    PromptAnswer message(PromptIcon, PromptButtons, const QString& text, const QString&) override
    {
        ++count;
        std::fprintf(stderr, "unexpected prompt: %s\n", qPrintable(text));
        return PromptAnswer::Yes;
    }
    QString openFileName(const FileRequest&) override { return {}; }
    QStringList openFileNames(const FileRequest&) override { return {}; }
    QString saveFileName(const FileRequest&) override { return {}; }
    QString existingFolder(const QString&, const QString&) override { return {}; }
    std::optional<QColor> colour(const QColor&, const QString&) override { return {}; }
    int exec(QDialog&) override { return 0; }
};

// Paragraphs of two to five sentences, then one long paragraph without a break.
QString generate(int sentences, int longParagraphBytes)
{
    static const char* const words[] = {"the",    "translation", "engine", "reads",  "every",
                                        "long",   "sentence",    "and",    "writes", "its",
                                        "result", "into",        "a",      "pane",   "quickly",
                                        "while",  "user",        "waits",  "for",    "it"};
    std::mt19937 random(7);
    QString text;
    text.reserve(sentences * 110 + longParagraphBytes + 64);
    int inParagraph = 0;
    int paragraphLength = 3;
    for (int s = 0; s < sentences; ++s) {
        const int count = 12 + int(random() % 8);
        for (int w = 0; w < count; ++w) {
            QString word = QString::fromLatin1(words[random() % 20]);
            if (w == 0)
                word[0] = word[0].toUpper();
            text += word;
            text += w + 1 < count ? QLatin1Char(' ') : QLatin1Char('.');
        }
        if (++inParagraph == paragraphLength) {
            text += QStringLiteral("\r\n");
            inParagraph = 0;
            paragraphLength = 2 + int(random() % 4);
        } else {
            text += QLatin1Char(' ');
        }
    }
    if (inParagraph != 0)
        text += QStringLiteral("\r\n");
    while (longParagraphBytes > 0) {
        const QString sentence = QStringLiteral("A sentence inside one long paragraph goes on. ");
        text += sentence;
        longParagraphBytes -= int(sentence.size());
    }
    text += QStringLiteral("\r\n");
    return text;
}

// The loop as the engine layer alone would run it, on GBK text.
double bareLoop(const QString& text, int& sentencesOut)
{
    CTransEngine engine;
    if (!engine.Load(EngineCatalog::EnToHans))
        return -1;
    CWideText whole;
    whole.SetWide(reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()));
    const char* narrow = whole.ToNarrow(936);
    const QByteArray gbk(narrow, whole.NarrowLength());

    QElapsedTimer timer;
    timer.start();
    std::vector<char16_t> buffer(8192);
    std::string translation;
    SentenceTable original;
    SentenceTable translated;
    int p = 0;
    int q = 0;
    qsizetype from = 0;
    while (from < gbk.size()) {
        const qsizetype brk = gbk.indexOf("\r\n", from);
        const qsizetype end = brk < 0 ? gbk.size() : brk + 2;
        CWideText paragraph;
        paragraph.SetNarrow(gbk.constData() + from, int(end - from), 936);
        const char16_t* cursor = paragraph.GetWide();
        const int length = paragraph.WideLength();
        int n = length;
        int state = 0;
        while (engine.ExtractSentenceW(cursor, &n, &state, 0) == 0 && n > 0) {
            while (n > 0 && (cursor[n - 1] == u'\r' || cursor[n - 1] == u'\n'))
                --n;
            if (n == 0)
                break;
            CWideText sentence;
            sentence.SetWide(cursor, n);
            sentence.ToNarrow(936);
            const int m = sentence.NarrowLength();
            std::vector<char16_t> own;
            char16_t* out = buffer.data();
            if (8 * n > 8192) {
                own.resize(std::size_t(8 * n));
                out = own.data();
            }
            if (engine.SimpleTransSent(sentence.GetWide(), out, 8 * n, 0) == 0) {
                CWideText result;
                result.SetWide(out);
                translation += result.ToNarrow(936);
                const int t = result.NarrowLength();
                original.push_back({p, m});
                translated.push_back({q, t});
                q += t;
            }
            cursor += n;
            p += m;
            n = length - int(cursor - paragraph.GetWide());
        }
        // The rest of the paragraph before its line break is one more sentence.
        const int left = length - int(cursor - paragraph.GetWide());
        if (left - 2 > 0) {
            CWideText sentence;
            sentence.SetWide(cursor, left - 2);
            sentence.ToNarrow(936);
            const int m = sentence.NarrowLength();
            std::vector<char16_t> own;
            char16_t* out = buffer.data();
            if (8 * (left - 2) > 8192) {
                own.resize(std::size_t(8 * (left - 2)));
                out = own.data();
            }
            if (engine.SimpleTransSent(sentence.GetWide(), out, 8 * (left - 2), 0) == 0) {
                CWideText result;
                result.SetWide(out);
                translation += result.ToNarrow(936);
                const int t = result.NarrowLength();
                original.push_back({p, m});
                translated.push_back({q, t});
                q += t;
            }
            p += m;
        }
        translation += "\r\n";
        p += 2;
        q += 2;
        from = end;
    }
    sentencesOut = int(original.size());
    return double(timer.nsecsElapsed()) / 1e9;
}

// The shared walk alone, its observer doing nothing.
double walkerAlone(const QString& text)
{
    class Quiet : public ITranslationObserver
    {
    public:
        bool skipFailedSentence(int) override { return true; }
    } quiet;
    CTransEngine engine;
    if (!engine.Load(EngineCatalog::EnToHans))
        return -1;
    QElapsedTimer timer;
    timer.start();
    CTranslationWalker walker(engine, quiet);
    SentenceTable original;
    SentenceTable translated;
    walker.translateText(text, original, translated);
    return double(timer.nsecsElapsed()) / 1e9;
}

double windowRun(CMainFrame& frame, const QString& text, int& sentencesOut,
                 CChildFrame** childOut = nullptr)
{
    CChildFrame* child = frame.docTemplate().newDocument();
    child->originalView()->setText(text);
    QCoreApplication::processEvents();
    child->m_nDirection = EngineCatalog::EnToHans;
    QElapsedTimer timer;
    timer.start();
    child->ChangeEngine();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sentencesOut = int(child->originalView()->m_sentences.size());
    if (childOut)
        *childOut = child;
    return seconds;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestProgramFolder folder;
    if (!folder.installEngine(EngineCatalog::EnToHans, {QStringLiteral("log=0")})) {
        std::fprintf(stderr, "cannot install the test engine\n");
        return 1;
    }
    CountingPrompts prompts;
    CMainFrame frame(prompts);
    frame.resize(1200, 800);
    frame.show();

    // The machine is shared: the best of three runs of each.
    const QString text = generate(50000, 200 * 1024);
    int bareSentences = 0;
    int windowSentences = 0;
    double bare = 1e9;
    double window = 1e9;
    for (int round = 0; round < 3; ++round) {
        bare = std::min(bare, bareLoop(text, bareSentences));
        window = std::min(window, windowRun(frame, text, windowSentences));
    }
    std::printf("text: %.2f MB, %d sentences (bare loop %d)\n", text.size() / 1048576.0,
                windowSentences, bareSentences);
    std::printf("bare loop:       %.3f s\n", bare);
    std::printf("walk, no widget: %.3f s\n", walkerAlone(text));
    std::printf("document window: %.3f s\n", window);
    std::printf("ratio:           %.2f (target <= 1.5)\n", window / bare);

    // The long paragraph alone, to show it does not grow with the square of its length.
    for (int kb : {100, 200, 400}) {
        const QString lone = generate(0, kb * 1024);
        int b = 0;
        int w = 0;
        const double bareLone = bareLoop(lone, b);
        const double windowLone = windowRun(frame, lone, w);
        std::printf("one paragraph of %d KB: bare %.3f s, window %.3f s\n", kb, bareLone,
                    windowLone);
    }

    CChildFrame* big = nullptr;
    int bigSentences = 0;
    const double bigRun = windowRun(frame, generate(100000, 0), bigSentences, &big);
    std::printf("document of %d sentences translated in %.3f s\n", bigSentences, bigRun);
    CParlexView* original = big->originalView();
    const SentenceTable& table = original->m_sentences;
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
            big->SyncPartnerSelection(original);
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
