// Document-window behaviour that once went wrong: the pane selections after
// a current-sentence translation.

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "ParlexView.h"
#include "ScriptedPrompts.h"
#include "TestHost.h"
#include "TestProgramFolder.h"

#include <QTest>

namespace {

QPair<int, int> selection(const CParlexView* view)
{
    int a = 0;
    int b = 0;
    view->getSelection(a, b);
    return {a, b};
}

} // namespace

// Qt Test runs the test slot once for each row of the data slot with the same name plus _data.
class TestChildFrameFixes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void currentSentencePairsSelections_data();
    void currentSentencePairsSelections();
};

// Offsets are bytes with an exclusive end, and a line break counts as two.
void TestChildFrameFixes::currentSentencePairsSelections_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("orgStart");
    QTest::addColumn<int>("orgEnd");
    QTest::addColumn<int>("transStart");
    QTest::addColumn<int>("transEnd");
    // Sentences of one paragraph: each translation starts where the last one ends.
    QTest::newRow("first of two in a paragraph") << 3 << 0 << 13 << 0 << 15;
    // "Hello world. " fills 0 to 13, so caret 14 lies in "Bye.". The brackets add two bytes per
    // sentence, which moves the partner from 13..17 to 15..21.
    QTest::newRow("last in its paragraph") << 14 << 13 << 17 << 15 << 21;
    // The break after "Bye." puts the second paragraph at 17 + 2 = 19, and at 21 + 2 = 23 in the
    // translation.
    QTest::newRow("second paragraph") << 20 << 19 << 28 << 23 << 34;
}

void TestChildFrameFixes::currentSentencePairsSelections()
{
    QFETCH(int, caret);
    QFETCH(int, orgStart);
    QFETCH(int, orgEnd);
    QFETCH(int, transStart);
    QFETCH(int, transEnd);
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(EngineCatalog::EnToHans));
    // Declared before the host, which keeps a reference to it.
    ScriptedPrompts prompts;
    TestHost host(prompts);
    CDocTemplate docTemplate(host);
    CChildFrame* frame = docTemplate.newDocument();
    host.show();
    CParlexView* org = frame->originalView();
    CParlexView* trans = frame->translationView();
    org->setText(QStringLiteral("Hello world. Bye.\r\nNext one.\r\n"));
    // The current-sentence command needs the sentence tables of a whole-text run.
    frame->runCommand(Cmd::EnToHans);
    QCOMPARE(trans->text(), QStringLiteral("[Hello world. ][Bye.]\r\n[Next one.]\r\n"));

    org->setSelection(caret, caret);
    frame->runCommand(Cmd::TranslateCurrent);
    // The same engine answer comes back, so the text stays equal and the selections carry the
    // test.
    QCOMPARE(trans->text(), QStringLiteral("[Hello world. ][Bye.]\r\n[Next one.]\r\n"));
    QCOMPARE(selection(org), qMakePair(orgStart, orgEnd));
    QCOMPARE(selection(trans), qMakePair(transStart, transEnd));
}

QTEST_MAIN(TestChildFrameFixes)
#include "tst_childframefixes.moc"
