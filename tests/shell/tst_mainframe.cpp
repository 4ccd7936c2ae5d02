// The main frame: its document windows, accelerators, busy flag, close
// sequence and text sizes, with the test engine and scripted prompts.

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "MainFrame.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "ScriptedPrompts.h"
#include "TestProgramFolder.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTest>

// Each test declares its prompts before the frame. Locals are destroyed in reverse order, so the
// frame goes first and can still use the prompts, whose destructor then reports unused steps.
class TestMainFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDocumentWindows();
    void accelerators_data();
    void accelerators();
    void commandsReachTheActiveWindow();
    void busyRefusesClose();
    void closeKeptByCancel();
    void textSize();
};

void TestMainFrame::newDocumentWindows()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    QCOMPARE(frame.windowTitle(), QStringLiteral("Velmoran全文翻译"));
    QVERIFY(frame.statusProgress()->isHidden());
    frame.onCommand(Cmd::FileNew);
    CChildFrame* first = frame.activeChild();
    QVERIFY(first);
    // Numbering starts again with each frame: closeKeptByCancel() also expects Parlex1, although
    // earlier tests in the same process have created documents.
    QCOMPARE(first->document()->title(), QStringLiteral("Parlex1"));
    QVERIFY(first->subWindow()->isMaximized());
    frame.onCommand(Cmd::FileNew);
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(frame.activeChild()->document()->title(), QStringLiteral("Parlex2"));
    // The value a new window starts with; commandsReachTheActiveWindow() relies on SwitchText
    // leading to 0 after a translation.
    QCOMPARE(frame.activeChild()->m_nViewMode, 2);
}

void TestMainFrame::accelerators_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("switch view") << int(Cmd::SwitchText) << QKeySequence(Qt::Key_F5);
    QTest::newRow("comparison") << int(Cmd::CompareReading) << QKeySequence(Qt::Key_F6);
    QTest::newRow("next pane") << int(Cmd::NextPane) << QKeySequence(Qt::Key_F7);
    QTest::newRow("previous pane") << int(Cmd::PrevPane) << QKeySequence(Qt::SHIFT | Qt::Key_F6);
    QTest::newRow("current sentence") << int(Cmd::TranslateCurrent) << QKeySequence(Qt::Key_F9);
    QTest::newRow("English") << int(Cmd::EnToHans) << QKeySequence(Qt::Key_F10);
    QTest::newRow("Japanese") << int(Cmd::JaToHans) << QKeySequence(Qt::Key_F11);
    QTest::newRow("Chinese") << int(Cmd::HansToEn) << QKeySequence(Qt::Key_F12);
    QTest::newRow("new") << int(Cmd::FileNew) << QKeySequence(Qt::CTRL | Qt::Key_N);
}

void TestMainFrame::accelerators()
{
    QFETCH(int, command);
    QFETCH(QKeySequence, key);
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    // Checked by itself so that an unknown command fails the test here instead of crashing on a
    // null action in the next line.
    QVERIFY(frame.action(command));
    QVERIFY(frame.action(command)->shortcuts().contains(key));
}

// Takes one window through translation, view switch and comparison using the frame's actions, as a
// menu click would, and looks for the effect in the child window.
void TestMainFrame::commandsReachTheActiveWindow()
{
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(EngineCatalog::EnToHans));
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    CChildFrame* child = frame.docTemplate().newDocument();
    child->originalView()->setText(QStringLiteral("One. Two.\r\n"));
    frame.action(Cmd::EnToHans)->trigger();
    // The test engine puts brackets round each sentence, so the result also shows the split: "One.
    // " keeps its trailing space, and the line end stays outside. Nothing waits here, so the
    // translation must be finished when trigger() returns.
    QCOMPARE(child->translationView()->text(), QStringLiteral("[One. ][Two.]\r\n"));
    QVERIFY(!frame.isBusy());
    QVERIFY(frame.statusProgress()->isHidden());
    frame.action(Cmd::SwitchText)->trigger();
    QCOMPARE(child->m_nViewMode, 0);
    QVERIFY(frame.isCommandEnabled(Cmd::TranslateCurrent));
    frame.action(Cmd::CompareReading)->trigger();
    QVERIFY(child->comparePane());
    // Starts as false, so a true value afterwards can only have come from isCommandEnabled().
    bool checked = false;
    QVERIFY(frame.isCommandEnabled(Cmd::CompareReading, &checked));
    QVERIFY(checked);
    // Translating is refused while the comparison pane is open, although the same command worked
    // earlier in this test.
    QVERIFY(!frame.isCommandEnabled(Cmd::EnToHans));
}

// A busy frame must refuse to close without losing its document window. Once the flag is cleared
// the same close succeeds, and without a question, because the document is unmodified and no
// prompt is scripted.
void TestMainFrame::busyRefusesClose()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    frame.docTemplate().newDocument();
    frame.setBusy(true);
    QVERIFY(!frame.close());
    QVERIFY(frame.isVisible());
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    frame.setBusy(false);
    QVERIFY(frame.close());
}

void TestMainFrame::closeKeptByCancel()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    CChildFrame* child = frame.docTemplate().newDocument();
    child->originalView()->setText(QStringLiteral("text"));
    // Only a modified text raises the question on closing, so the flag is set explicitly.
    child->originalView()->setModified(true);
    prompts.answer(PromptAnswer::Cancel,
                   QStringLiteral("文档 'Parlex1' 的原文已经被改动，要保存到文件吗？"));
    QVERIFY(!frame.close());
    // A cancelled close must also reset the closing state, or the frame would go on behaving as if
    // it were shutting down.
    QVERIFY(!frame.isClosingAll());
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);

    // The second close asks again, since Cancel left the text modified. No drops the change and
    // lets the window go.
    prompts.answer(PromptAnswer::No);
    QVERIFY(frame.close());
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 0);
}

void TestMainFrame::textSize()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    // The setting is an index, not a point size: 2 gives 12 points and 0, chosen by TextSizeFirst,
    // gives 16.25.
    QCOMPARE(frame.display().fontSize, 2);
    CChildFrame* child = frame.docTemplate().newDocument();
    QCOMPARE(child->originalView()->font().pointSizeF(), 12.0);
    child->originalView()->setText(QStringLiteral("abc\r\ndef"));
    // The first line has three characters, so this selection crosses the line break, where a
    // reformatted text could most easily lose its positions.
    child->originalView()->setSelection(1, 6);
    frame.onCommand(Cmd::TextSizeFirst);
    QCOMPARE(frame.display().fontSize, 0);
    QCOMPARE(child->originalView()->font().pointSizeF(), 16.25);
    QCOMPARE(child->translationView()->font().pointSizeF(), 16.25);
    int a = 0;
    int b = 0;
    child->originalView()->getSelection(a, b);
    QCOMPARE(a, 1);
    QCOMPARE(b, 6);
    // A new font is not an edit; if it set the flag, closing would ask to save an unchanged text.
    QVERIFY(!child->originalView()->isModified());
}

QTEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
