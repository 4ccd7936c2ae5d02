// The document window's split and pairing: the even split of a new window,
// and the pane selections after a current-sentence translation.

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "LockedSplitter.h"
#include "ParlexView.h"
#include "ScriptedPrompts.h"
#include "TestHost.h"
#include "TestProgramFolder.h"

#include <QMdiSubWindow>
#include <QTest>

namespace {

// Drives document windows through a TestHost and a CDocTemplate, then reads back the state of
// their splitter and panes. Each test takes its rows from the _data method of the same name. The
// split test waits for the layout to settle and compares the left pane with evenLeft. The pairing
// test translates the whole text first, which fills the translation pane, and then retranslates
// the sentence at a caret.
int evenLeft(const CLockedSplitter* splitter)
{
    // The handle comes off before halving, and the left pane ends 10 pixels short of half: a width
    // of 806 with a handle of 6 gives 800 / 2 - 10 = 390.
    return (splitter->width() - splitter->handleWidth()) / 2 - 10;
}

} // namespace

class TestChildFrameSplitPairing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newWindowStartsEvenlySplit_data();
    void newWindowStartsEvenlySplit();
    void currentSentencePairsSelections_data();
    void currentSentencePairsSelections();
};

void TestChildFrameSplitPairing::newWindowStartsEvenlySplit_data()
{
    QTest::addColumn<bool>("hostFirst");
    QTest::addColumn<int>("windows");
    QTest::newRow("window, then main window shown") << false << 1;
    QTest::newRow("main window shown, then window") << true << 1;
    QTest::newRow("second window") << true << 2;
}

void TestChildFrameSplitPairing::newWindowStartsEvenlySplit()
{
    QFETCH(bool, hostFirst);
    QFETCH(int, windows);
    ScriptedPrompts prompts;
    TestHost host(prompts);
    CDocTemplate docTemplate(host);
    host.resize(900, 640);
    if (hostFirst) {
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
    }
    CChildFrame* frame = nullptr;
    for (int i = 0; i < windows; ++i)
        frame = docTemplate.newDocument();
    // In this order the window exists before the host is shown, so the split must still be even
    // after showing changes the layout.
    if (!hostFirst) {
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
    }
    QVERIFY(frame->subWindow()->isMaximized());
    const CLockedSplitter* splitter = frame->splitter();
    // The window fills the document area, so its split is that of the final width.
    QTRY_VERIFY(splitter->width() > host.mdiArea()->viewport()->width() - 40);
    // Retried while events are processed, since pane sizes settle after the resize. With two
    // windows, frame is the last one created.
    QTRY_COMPARE(splitter->sizes().at(0), evenLeft(splitter));
}

void TestChildFrameSplitPairing::currentSentencePairsSelections_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("orgStart");
    QTest::addColumn<int>("orgEnd");
    QTest::addColumn<int>("transStart");
    QTest::addColumn<int>("transEnd");
    // Sentences of one paragraph: each translation starts where the last one ends.
    QTest::newRow("first of two in a paragraph") << 3 << 0 << 13 << 0 << 15;
    // "Hello world. " fills 0 to 13 with its space, so "Bye." is 13 to 17. Brackets add two
    // characters per sentence, which gives 15 to 21.
    QTest::newRow("last in its paragraph") << 14 << 13 << 17 << 15 << 21;
    // A line end counts as two characters in both panes: 17 + 2 = 19 and 21 + 2 = 23.
    QTest::newRow("second paragraph") << 20 << 19 << 28 << 23 << 34;
}

void TestChildFrameSplitPairing::currentSentencePairsSelections()
{
    QFETCH(int, caret);
    QFETCH(int, orgStart);
    QFETCH(int, orgEnd);
    QFETCH(int, transStart);
    QFETCH(int, transEnd);
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(EngineCatalog::EnToHans));
    ScriptedPrompts prompts;
    TestHost host(prompts);
    CDocTemplate docTemplate(host);
    CChildFrame* frame = docTemplate.newDocument();
    host.show();
    CParlexView* org = frame->originalView();
    CParlexView* trans = frame->translationView();
    org->setText(QStringLiteral("Hello world. Bye.\r\nNext one.\r\n"));
    frame->runCommand(Cmd::EnToHans);
    QCOMPARE(trans->text(), QStringLiteral("[Hello world. ][Bye.]\r\n[Next one.]\r\n"));

    org->setSelection(caret, caret);
    frame->runCommand(Cmd::TranslateCurrent);
    // The new translation equals the old one, so a sentence inserted twice or a lost line end
    // would show here.
    QCOMPARE(trans->text(), QStringLiteral("[Hello world. ][Bye.]\r\n[Next one.]\r\n"));
    QCOMPARE(selection(org), qMakePair(orgStart, orgEnd));
    QCOMPARE(selection(trans), qMakePair(transStart, transEnd));
}

QTEST_MAIN(TestChildFrameSplitPairing)
#include "tst_childframesplitpairing.moc"
