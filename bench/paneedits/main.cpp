// Editing a translated document of 100,000 sentences in a shown document
// window (offscreen, painted, the shipped English-to-Chinese engine), against
// a bare shown plain text edit holding the same text:
//  - one typed character at random sentences: the whole key press in both
//    (also as the first of an undo step, which takes the snapshot), and the
//    document's own work for it (narrowing the change, positions, sentence
//    table) timed alone on a copy of the text;
//  - a click at random sentences: press and release in both, and the paired
//    highlight with the partner selection timed alone;
//  - a second window on the document showing its comparison pane: opening
//    it, and bringing it up to date after a character typed in the first
//    window, timed alone.
//
//   bench_paneedits [--sentences 100000]
#include "BenchPrompts.h"
#include "BenchSupport.h"
#include "BenchText.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "ComparePane.h"
#include "DocTemplate.h"
#include "DocText.h"
#include "EngineCatalog.h"
#include "MainFrame.h"
#include "ParlexDoc.h"
#include "ParlexView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kSamples = 401;

struct Figures
{
    double median = 0;
    double ninetieth = 0;
};

Figures figuresOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 9 / 10]};
}

double millisecondsOf(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void typeCharacter(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(target, &release);
}

void click(QWidget* viewport, const QPoint& at)
{
    const QPointF local(at);
    const QPointF global(viewport->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    // The press also asks for a queued partner selection; it belongs to the click.
    QCoreApplication::sendPostedEvents(viewport->parentWidget(), QEvent::MetaCall);
}

// Caret at units in edit, scrolled into view and painted, so that the next
// event meets a settled widget.
void settleAt(QPlainTextEdit* edit, int units)
{
    QTextCursor c(edit->document());
    c.setPosition(units);
    edit->setTextCursor(c);
    edit->ensureCursorVisible();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir user;
    BenchSupport::useShippedEngines(user.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int sentences = 100000;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--sentences"));
    if (at >= 0 && at + 1 < args.size())
        sentences = args[at + 1].toInt();

    CountingPrompts prompts;
    CMainFrame frame(prompts);
    frame.resize(1200, 800);
    frame.show();
    QCoreApplication::processEvents();
    CChildFrame* child = frame.docTemplate().newDocument();
    const QString text = BenchText::paragraphsOfSentences(sentences);
    child->originalView()->setText(text);
    child->document()->setDirection(EngineCatalog::EnToHans);
    child->ChangeEngine();
    CParlexView* pane = child->originalView();
    const int count = int(pane->sentences().size());
    std::printf("document of %d sentences, %.1f MB\n", count, text.size() / 1048576.0);

    QPlainTextEdit bare;
    bare.resize(pane->size());
    bare.setFont(pane->font());
    bare.setPlainText(pane->text());
    bare.show();
    QCoreApplication::processEvents();

    std::mt19937 random(5);
    std::vector<int> places;
    for (int i = 0; i < kSamples; ++i) {
        const SentenceSpan& e = pane->sentences()[std::size_t(random() % unsigned(count))];
        places.push_back(e.start + e.length / 2);
    }

    // One typed character, the whole key press.
    std::vector<double> inPane;
    std::vector<double> inBare;
    for (int place : places) {
        settleAt(pane, pane->unitsOfBytes(place));
        QElapsedTimer timer;
        timer.start();
        typeCharacter(pane);
        inPane.push_back(millisecondsOf(timer));
        settleAt(&bare, pane->unitsOfBytes(place));
        timer.start();
        typeCharacter(&bare);
        inBare.push_back(millisecondsOf(timer));
    }
    const Figures keyPane = figuresOf(inPane);
    const Figures keyBare = figuresOf(inBare);
    std::printf("typed character, key press: window median %.3f ms (90th %.3f), bare edit "
                "median %.3f ms (90th %.3f), ratio %.2f\n",
                keyPane.median, keyPane.ninetieth, keyBare.median, keyBare.ninetieth,
                keyPane.median / keyBare.median);

    // The first character after a click starts an undo step: it also takes the snapshot.
    std::vector<double> firstInPane;
    for (int place : places) {
        settleAt(pane, pane->unitsOfBytes(place));
        pane->content()->setSnapshotDue(true);
        QElapsedTimer timer;
        timer.start();
        typeCharacter(pane);
        firstInPane.push_back(millisecondsOf(timer));
    }
    const Figures first = figuresOf(firstInPane);
    std::printf("first character of an undo step, key press: window median %.3f ms (90th %.3f), "
                "ratio to the bare edit %.2f\n",
                first.median, first.ninetieth, first.median / keyBare.median);

    // The document's work for one typed character alone, on a copy of the text and table.
    CDocText copy;
    copy.setText(pane->text());
    copy.setSentences(pane->sentences());
    std::vector<double> adjust;
    for (int place : places) {
        const GbkPositionMap::Location loc = copy.positions().locate(place);
        const QString line = copy.line(loc.line);
        const int column = GbkPositionMap::unitsForBytes(line, loc.bytesInLine);
        const QString typed = line.left(column) + QLatin1Char('x') + line.mid(column);
        // Reading the line kept its block unpacked; an edit after a click elsewhere finds it
        // packed.
        copy.line(copy.lineCount() - 1 - loc.line);
        QElapsedTimer timer;
        timer.start();
        copy.replaceLines(loc.line, 1, {typed}, column, int(line.size()) - column, nullptr);
        adjust.push_back(millisecondsOf(timer));
    }
    const Figures table = figuresOf(adjust);
    std::printf("typed character, text and table adjustment alone: median %.3f ms (90th %.3f) "
                "(target < 1 ms)\n",
                table.median, table.ninetieth);

    // A click: press and release in both, then the paired highlight alone.
    std::vector<double> clickPane;
    std::vector<double> clickBare;
    std::vector<double> highlight;
    for (int place : places) {
        const int units = pane->unitsOfBytes(place);
        settleAt(pane, std::max(units - 1, 0));
        QTextCursor c(pane->document());
        c.setPosition(units);
        const QPoint point = pane->cursorRect(c).center();
        QElapsedTimer timer;
        timer.start();
        click(pane->viewport(), point);
        clickPane.push_back(millisecondsOf(timer));
        QCoreApplication::processEvents();

        settleAt(&bare, std::max(units - 1, 0));
        QTextCursor b(bare.document());
        b.setPosition(units);
        const QPoint barePoint = bare.cursorRect(b).center();
        timer.start();
        click(bare.viewport(), barePoint);
        clickBare.push_back(millisecondsOf(timer));

        pane->setSelection(place, place);
        pane->m_nSyncStart = -1;
        child->translationView()->m_nSyncStart = -1;
        timer.start();
        child->SyncPartnerSelection(pane);
        highlight.push_back(millisecondsOf(timer));
        QCoreApplication::processEvents();
    }
    const Figures clickWindow = figuresOf(clickPane);
    const Figures clickPlain = figuresOf(clickBare);
    const Figures marks = figuresOf(highlight);
    std::printf("click, press and release: window median %.3f ms (90th %.3f), bare edit median "
                "%.3f ms (90th %.3f), ratio %.2f\n",
                clickWindow.median, clickWindow.ninetieth, clickPlain.median, clickPlain.ninetieth,
                clickWindow.median / clickPlain.median);
    std::printf("click, paired highlight and partner selection alone: median %.3f ms (90th %.3f) "
                "(target < 2 ms)\n",
                marks.median, marks.ninetieth);
    // A second window on the document reads the comparison while the first one is edited.
    CChildFrame* second = frame.docTemplate().newWindow(child);
    QCoreApplication::processEvents();
    QElapsedTimer opening;
    opening.start();
    second->runCommand(Cmd::CompareReading);
    const double opened = millisecondsOf(opening);
    CComparePane* comparison = second->comparePane();
    QCoreApplication::processEvents();
    std::vector<double> following;
    for (int i = 0; i < 101; ++i) {
        settleAt(pane, pane->unitsOfBytes(places[std::size_t(i)]));
        typeCharacter(pane);
        QElapsedTimer timer;
        timer.start();
        comparison->refresh();
        following.push_back(millisecondsOf(timer));
    }
    const Figures follow = figuresOf(following);
    std::printf("comparison pane in a second window: opening it %.1f ms; up to date after a typed "
                "character, alone: median %.3f ms (90th %.3f), %.2f %% of opening it, ratio to a "
                "key press in the bare edit %.2f\n",
                opened, follow.median, follow.ninetieth, 100 * follow.median / opened,
                follow.median / keyBare.median);
    if (prompts.count != 0)
        std::printf("warning: %d prompts were shown\n", prompts.count);
    child->originalView()->setModified(false);
    child->translationView()->setModified(false);
    return 0;
}
