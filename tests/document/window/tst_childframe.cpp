// The document window with real panes, driven with the test engine and
// scripted prompts: whole-text and current-sentence translation, selection
// in step, paste, cut and undo with their table shifts, the comparison pane,
// reading modes and the close questions.

#include "ChildFrame.h"
#include "CommandIds.h"
#include "ComparePane.h"
#include "DocTemplate.h"
#include "DrawnText.h"
#include "EngineCatalog.h"
#include "LockedSplitter.h"
#include "PaneFont.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "PrintOptionDlg.h"
#include "SaveFileDialog.h"
#include "ScriptedPrompts.h"
#include "TestHost.h"
#include "TestProgramFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <memory>

// Lets PaneScript be a column of test data. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(PaneScript)

namespace {

// Positions used throughout: "Hello world. " is 0 to 13, "Bye." 13 to 17, the line break 17 to 19
// and "Next one." 19 to 28. A line break counts as two.
const QString kText = QStringLiteral("Hello world. Bye.\r\nNext one.\r\n");
// The test engine puts each sentence in brackets, so a translated sentence is 2 longer than its
// original: 15, 6 and 11.
const QString kTranslation = QStringLiteral("[Hello world. ][Bye.]\r\n[Next one.]\r\n");

// Writes a table as text, such as "{0,13} {13,4}" for start and length, so that a failed
// comparison shows both tables in full.
QString dump(const SentenceTable& t)
{
    QStringList parts;
    for (const SentenceSpan& e : t)
        parts << QStringLiteral("{%1,%2}").arg(e.start).arg(e.length);
    return parts.join(QLatin1Char(' '));
}

// One document window with all it needs around it. The order of the members matters: host is built
// with prompts and docTemplate with host, and they are destroyed the other way round. frame, org
// and trans are plain pointers into the window and are no longer valid once it is closed or
// deleted.
struct Fixture
{
    TestProgramFolder folder;
    ScriptedPrompts prompts;
    TestHost host{prompts};
    CDocTemplate docTemplate{host};
    CChildFrame* frame = nullptr;
    CParlexView* org = nullptr;
    CParlexView* trans = nullptr;

    // control holds instructions for the test engine, such as "fail=Bye". With engine false the
    // folder gets no engine, which is how the failed load is tested.
    explicit Fixture(const QStringList& control = {}, bool engine = true)
    {
        if (engine)
            folder.installEngine(EngineCatalog::EnToHans, control);
        frame = docTemplate.newDocument();
        org = frame->originalView();
        trans = frame->translationView();
        // Focus, painting and visibility are checked by many tests and need a window that is
        // shown.
        host.show();
    }

    // Replaces the original and runs English to Simplified Chinese on it. The run is over when
    // runCommand returns, so any question it will ask must have been queued before.
    void translate(const QString& text)
    {
        org->setText(text);
        frame->runCommand(Cmd::EnToHans);
    }
};

} // namespace

// A test that needs a window builds its own Fixture, so no text, prompt or engine setting passes
// to the next one. The clipboard is shared by the whole program, so tests fill it themselves
// before they paste.
class TestChildFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeTextTranslation();
    void wrappedLinesJoined();
    void paneFontsFollowTheScript();
    void paneLatinFromASubsetOfThePaneFace_data();
    void paneLatinFromASubsetOfThePaneFace();
    void runHoldsButtonAndPanes_data();
    void runHoldsButtonAndPanes();
    void retranslateAsksFirst();
    void failedEngineLoadRestoresDirection();
    void failedSentence_data();
    void failedSentence();
    void cancelledByClick_data();
    void cancelledByClick();
    void longParagraph_data();
    void longParagraph();
    void clickSelectsPartnerSentence();
    void charactersGbkLacks();
    void pasteCutUndoShiftTable();
    void undoKeys_data();
    void undoKeys();
    void clearIsItsOwnUndoStep();
    void copiedTextKeepsItsCharacters();
    void pasteNormalisesLineBreaks();
    void comparisonPane();
    void comparisonCopyKeepsNoBreakSpaces();
    void currentSentence();
    void selectionAcrossParagraphs();
    void currentSentenceNeedsTranslation();
    void closingAfterContextMenu();
    void readingModesAndSplitter();
    void keysGoToThePaneInSight();
    void closeQuestions_data();
    void closeQuestions();
    void closeWithComparisonShown();
    void closeAsksAgainForTheTextLeftUnsaved();
    void printAsksForTheText();
    void comparisonBuiltForPrintingLeavesThePanesInView();
    void selectedWordGoesToTheUserDictionary();
};

void TestChildFrame::wrappedLinesJoined()
{
    // The preference sends the two lines as one paragraph; the original pane
    // keeps its break and the first entry spans it.
    Fixture f;
    // Has to be set before the run, which reads the preference when it splits the text.
    f.host.joinLines = true;
    f.translate(QStringLiteral("Hello\r\nworld. Bye.\r\n"));
    QCOMPARE(f.org->text(), QStringLiteral("Hello\r\nworld. Bye.\r\n"));
    QCOMPARE(f.trans->text(), QStringLiteral("[Hello world. ][Bye.]\r\n"));
    // The first entry holds "Hello" 5, the line break 2 and "world. " 7, together 14. In the
    // joined text the break became a single space, hence 13 + 2 brackets = 15 for its partner
    // below.
    QCOMPARE(dump(f.org->sentences()), QStringLiteral("{0,14} {14,4}"));
    QCOMPARE(dump(f.trans->sentences()), QStringLiteral("{0,15} {15,6}"));
}

void TestChildFrame::paneFontsFollowTheScript()
{
    Fixture f;
    // Latin letters of the pane font are all of one width, so ASCII tables
    // keep their columns.
    const QFontMetrics metrics(f.org->font());
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiii")),
             metrics.horizontalAdvance(QStringLiteral("MMMM")));
    // 直 is one code point with a different shape in each region, so the face that draws it shows
    // which script the pane follows.
    const QString han = QStringLiteral("直过");
    QCOMPARE(FacesOf(han, f.org->font()), QStringList{QStringLiteral("Noto Sans Mono CJK SC")});
    // A Japanese source is drawn in Japanese forms; a Traditional target in
    // Traditional ones.
    f.frame->document()->setDirection(EngineCatalog::JaToHant);
    // Changing the direction alone must change the fonts of both panes; no translation is run
    // here.
    QCOMPARE(FacesOf(han, f.org->font()), QStringList{QStringLiteral("Noto Sans Mono CJK JP")});
    QCOMPARE(FacesOf(han, f.trans->font()), QStringList{QStringLiteral("Noto Sans Mono CJK TC")});
    f.frame->document()->setDirection(EngineCatalog::EnToHans);
    QCOMPARE(FacesOf(han, f.org->font()), QStringList{QStringLiteral("Noto Sans Mono CJK SC")});
}

// region is the ending that the whole face and its Latin subset share in their family names.
void TestChildFrame::paneLatinFromASubsetOfThePaneFace_data()
{
    QTest::addColumn<PaneScript>("script");
    QTest::addColumn<QString>("region");
    QTest::newRow("Simplified") << PaneScript::Simplified << QStringLiteral("SC");
    QTest::newRow("Traditional") << PaneScript::Traditional << QStringLiteral("TC");
    QTest::newRow("Japanese") << PaneScript::Japanese << QStringLiteral("JP");
}

void TestChildFrame::paneLatinFromASubsetOfThePaneFace()
{
    QFETCH(PaneScript, script);
    QFETCH(QString, region);
    const QFont pane = PaneFont(2, script);
    const QString whole = QStringLiteral("Noto Sans Mono CJK ") + region;
    // The pane's first face is the subset: a pane without Han never loads the whole face.
    QCOMPARE(QFontInfo(pane).family(), QStringLiteral("Parlex Pane Latin ") + region);
    QCOMPARE(FacesOf(QStringLiteral("Ready."), pane),
             QStringList{QStringLiteral("Parlex Pane Latin ") + region});
    // Latin, quotes and Han together draw what the whole face alone draws,
    // pixel for pixel (the quotes have other forms in the Japanese face).
    const QString text = QStringLiteral("A \u201cquoted\u201d 12 \u2014 直过翻译。Ready.");
    QFont alone = pane;
    // The same font with the whole face as its single family, to give the drawing that the pane
    // font has to match.
    alone.setFamilies({whole});
    QCOMPARE(DrawnText(text, pane), DrawnText(text, alone));
    // Proves that the comparison of drawings can tell faces apart: another face must give a
    // different result.
    QFont other = pane;
    other.setFamilies({QStringLiteral("DejaVu Sans")});
    QVERIFY(DrawnText(text, pane) != DrawnText(text, other));
}

// The plain case that the other tests build on: text, both tables, state, modified marks, and a
// window that is left idle and writable afterwards.
void TestChildFrame::wholeTextTranslation()
{
    Fixture f;
    f.translate(kText);
    QCOMPARE(f.trans->text(), kTranslation);
    // Line breaks belong to no entry. Sentence 2 ends at 13 + 4 = 17 and sentence 3 starts at 19,
    // after the two of the break.
    QCOMPARE(dump(f.org->sentences()), QStringLiteral("{0,13} {13,4} {19,9}"));
    // The same in the translation: 15 + 6 = 21, and the next sentence starts at 23.
    QCOMPARE(dump(f.trans->sentences()), QStringLiteral("{0,15} {15,6} {23,11}"));
    QCOMPARE(f.frame->document()->transState(), TransState::Completed);
    QVERIFY(f.frame->document()->isTranslated());
    QVERIFY(!f.frame->document()->neverTranslated());
    // The run wrote the translation, so it counts as unsaved. The original was set by setText and
    // not edited, so it does not.
    QVERIFY(f.trans->isModified());
    QVERIFY(!f.org->isModified());
    // Busy is raised once for the whole run, not once per sentence, and has been let go by the
    // time the command returns.
    QCOMPARE(f.host.busyRaised, 1);
    QVERIFY(!f.host.isBusy());
    QVERIFY(f.host.statusTexts.contains(QStringLiteral("翻译进度")));
    // The last text is empty: the run has to clear its progress text from the status bar.
    QCOMPARE(f.host.statusTexts.last(), QString());
    QVERIFY(f.host.statusProgress()->isHidden());
    QVERIFY(!f.org->isReadOnly() && !f.trans->isReadOnly());
    QVERIFY(!f.frame->toolButton(Cmd::ToolbarEnHan)->isDown());
}

void TestChildFrame::runHoldsButtonAndPanes_data()
{
    // button is the toolbar button that must stay down during the run, which can differ from the
    // command given: the Japanese menu item holds the Japanese button. 0 means that no button goes
    // with the command.
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("button");
    QTest::newRow("F10") << int(EngineCatalog::EnToHans) << int(Cmd::EnToHans)
                         << int(Cmd::ToolbarEnHan);
    QTest::newRow("Chinese button")
        << int(EngineCatalog::HansToEn) << int(Cmd::ToolbarHanEn) << int(Cmd::ToolbarHanEn);
    QTest::newRow("Japanese menu item")
        << int(EngineCatalog::JaToHans) << int(Cmd::JaToHans) << int(Cmd::ToolbarJaHan);
    QTest::newRow("Traditional, no button")
        << int(EngineCatalog::EnToHant) << int(Cmd::EnToHant) << 0;
    QTest::newRow("current sentence")
        << int(EngineCatalog::EnToHans) << int(Cmd::TranslateCurrent) << 0;
}

void TestChildFrame::runHoldsButtonAndPanes()
{
    QFETCH(int, direction);
    QFETCH(int, command);
    QFETCH(int, button);
    Fixture f;
    // The fixture has installed English to Simplified; any other direction needs its own engine.
    if (direction != EngineCatalog::EnToHans)
        QVERIFY(f.folder.installEngine(direction));
    f.org->setText(kText);
    // Translating the current sentence needs a finished translation. It is made before the signal
    // is connected, so its progress is not among the readings.
    if (command == Cmd::TranslateCurrent) {
        f.frame->runCommand(Cmd::EnToHans);
        f.org->setSelection(0, 3);
    }
    // The progress bar moves inside the run; note what the window shows each time.
    QList<bool> pressed;
    QList<bool> othersDown;
    QList<bool> readOnly;
    QList<Qt::ScrollBarPolicy> scrollBar;
    // The slot runs inside the translation at every step of the progress bar, so it sees the
    // window in a state that is gone when runCommand returns.
    connect(f.host.statusProgress(), &QProgressBar::valueChanged, f.frame, [&] {
        scrollBar << f.trans->verticalScrollBarPolicy();
        if (button)
            pressed << f.frame->toolButton(button)->isDown();
        readOnly << (f.org->isReadOnly() && f.trans->isReadOnly());
        for (int other : {int(Cmd::ToolbarEnHan), int(Cmd::ToolbarJaHan), int(Cmd::ToolbarHanEn)})
            if (other != button)
                othersDown << f.frame->toolButton(other)->isDown();
    });
    f.frame->runCommand(command);
    QVERIFY(f.frame->document()->transState() == TransState::Completed);
    // The checks for a false or true entry would pass on empty lists, so there has to be at least
    // one reading.
    QVERIFY(!readOnly.isEmpty());
    QVERIFY(!readOnly.contains(false));
    QVERIFY(!pressed.contains(false));
    // Empty for a command without a button, and filled for the others; the line above would not
    // notice the difference.
    QCOMPARE(pressed.isEmpty(), button == 0);
    QVERIFY(!othersDown.contains(true));
    for (int b : {int(Cmd::ToolbarEnHan), int(Cmd::ToolbarJaHan), int(Cmd::ToolbarHanEn)})
        QVERIFY(!f.frame->toolButton(b)->isDown());
    QVERIFY(!f.org->isReadOnly());
    QVERIFY(!f.trans->isReadOnly());
    // A whole-text run keeps the translation pane's scroll bar in place, and gives it back.
    QCOMPARE(scrollBar.contains(Qt::ScrollBarAlwaysOn), command != Cmd::TranslateCurrent);
    QCOMPARE(f.trans->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Writable again for real: typing reaches the panes.
    for (CParlexView* view : {f.org, f.trans}) {
        // The caret goes to the very start, so that the typed letter is the first character of the
        // pane.
        view->setSelection(0, 0);
        QTest::keyClicks(view, QStringLiteral("z"));
        QVERIFY(view->text().startsWith(QLatin1Char('z')));
    }
}

void TestChildFrame::retranslateAsksFirst()
{
    Fixture f;
    f.translate(kText);
    // Drops the calls of the first translation, so that an entry in the log can come from the
    // second command alone.
    f.folder.clearCallLog(EngineCatalog::EnToHans);
    // A direction other than the command's, to show whether a refused run leaves it as it was.
    f.frame->document()->setDirection(2);
    f.prompts.answer(PromptAnswer::No, QStringLiteral("要重新翻译全文吗？"));
    f.frame->runCommand(Cmd::EnToHans);
    // After No the direction is still 2 and the engine has not been called.
    QCOMPARE(f.frame->document()->direction(), 2);
    QVERIFY(f.folder.callLog(EngineCatalog::EnToHans).isEmpty());
    QCOMPARE(f.trans->text(), kTranslation);

    f.prompts.answer(PromptAnswer::Yes, QStringLiteral("要重新翻译全文吗？"));
    f.frame->runCommand(Cmd::EnToHans);
    // After Yes the document takes the direction of the command, whose number is 0.
    QCOMPARE(f.frame->document()->direction(), 0);
    QCOMPARE(f.trans->text(), kTranslation);
}

void TestChildFrame::failedEngineLoadRestoresDirection()
{
    Fixture f({}, false);
    f.org->setText(kText);
    // Direction 4 differs from the command's, so the check below can tell whether the old one was
    // put back after the failed load.
    f.frame->document()->setDirection(4);
    f.prompts.answer(PromptAnswer::Ok, QStringLiteral("您没有安装此翻译引擎"));
    f.frame->runCommand(Cmd::EnToHans);
    QCOMPARE(f.frame->document()->direction(), 4);
    QVERIFY(!f.frame->document()->isTranslated());
    // A run that never got its engine leaves no trace: the document is still one that was not
    // translated.
    QCOMPARE(f.frame->document()->transState(), TransState::NeverRun);
    QVERIFY(!f.frame->toolButton(Cmd::ToolbarEnHan)->isDown());
    QVERIFY(!f.host.isBusy());
}

void TestChildFrame::failedSentence_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("originalTable");
    // TransState as a number: 2 for a run that reached the end, 1 for one that ended early.
    QTest::addColumn<int>("state");
    QTest::newRow("Yes skips the sentence")
        << true << QStringLiteral("[Hello world. ]\r\n[Next one.]\r\n")
        << QStringLiteral("{0,13} {19,9}") << 2;
    // After No the text translated so far stays, without a line break, because the paragraph was
    // not finished. After Yes the break is written and the next line follows.
    QTest::newRow("No fails the run")
        << false << QStringLiteral("[Hello world. ]") << QStringLiteral("{0,13}") << 1;
}

void TestChildFrame::failedSentence()
{
    QFETCH(bool, goOn);
    QFETCH(QString, translation);
    QFETCH(QString, originalTable);
    QFETCH(int, state);
    // Makes the engine fail on the sentence that contains "Bye".
    Fixture f({QStringLiteral("fail=Bye")});
    f.prompts.answer(
        goOn ? PromptAnswer::Yes : PromptAnswer::No,
        QStringLiteral("翻译句子失败：第 1 行“Bye.”，该句长度为 4 字。\n还要继续翻译吗？"));
    // The second message belongs to a run that was given up; after Yes it must not appear.
    if (!goOn)
        f.prompts.answer(PromptAnswer::Ok, QStringLiteral("翻译失败"));
    f.translate(kText);
    QCOMPARE(f.trans->text(), translation);
    QCOMPARE(dump(f.org->sentences()), originalTable);
    // A skipped sentence gets no entry in either table, so entry n of one still belongs to entry n
    // of the other.
    QCOMPARE(f.org->sentences().size(), f.trans->sentences().size());
    QCOMPARE(int(f.frame->document()->transState()), state);
    // True after a failed run too, since part of a translation is there.
    QVERIFY(f.frame->document()->isTranslated());
    QVERIFY(!f.host.isBusy());
}

void TestChildFrame::cancelledByClick_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("Yes stops quietly") << true;
    QTest::newRow("No goes on") << false;
}

void TestChildFrame::cancelledByClick()
{
    QFETCH(bool, stop);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    f.org->setText(kText);
    // Waiting when the run starts, as a click during the run would be.
    QCoreApplication::postEvent(f.host.statusBar(),
                                new QMouseEvent(QEvent::MouseButtonPress, QPointF(3, 3),
                                                f.host.statusBar()->mapToGlobal(QPointF(3, 3)),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // The click is already waiting, so the question comes before the first sentence is done. That
    // is why Yes leaves an empty translation and empty tables, where No leaves the full text.
    f.prompts.answer(stop ? PromptAnswer::Yes : PromptAnswer::No, QStringLiteral("要中止翻译吗？"));
    f.frame->runCommand(Cmd::EnToHans);
    QCOMPARE(int(f.frame->document()->transState()), stop ? 1 : 2);
    QCOMPARE(f.trans->text(), stop ? QString() : kTranslation);
    QCOMPARE(f.org->sentences().empty(), stop);
    QVERIFY(f.frame->document()->isTranslated());
    QVERIFY(!f.host.isBusy());
}

void TestChildFrame::longParagraph_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("completed") << false;
    QTest::newRow("failed inside it") << true;
}

// A paragraph whose translation grows long reaches the pane whole and in
// order, also when the run ends inside it.
void TestChildFrame::longParagraph()
{
    QFETCH(bool, fails);
    // Given in both rows, but it has an effect just where the text contains "Stop".
    Fixture f({QStringLiteral("fail=Stop")});
    QString text = QStringLiteral("Short one.\r\n");
    QString expected = QStringLiteral("[Short one.]\r\n");
    // 3000 sentences without a line break make one paragraph, so its translation grows far longer
    // than a usual line before it ends.
    for (int i = 0; i < 3000; ++i) {
        text += QStringLiteral("Word %1. ").arg(i);
        expected += QStringLiteral("[Word %1. ]").arg(i);
    }
    if (fails) {
        text += QStringLiteral("Stop. After.\r\nLast.\r\n");
        f.prompts.answer(
            PromptAnswer::No,
            QStringLiteral("翻译句子失败：第 2 行“Stop.”，该句长度为 6 字。\n还要继续翻译吗？"));
        f.prompts.answer(PromptAnswer::Ok, QStringLiteral("翻译失败"));
    } else {
        text += QStringLiteral("After.\r\nLast.\r\n");
        expected += QStringLiteral("[After.]\r\n[Last.]\r\n");
    }
    f.translate(text);
    QCOMPARE(f.trans->text(), expected);
    QCOMPARE(f.org->sentences().size(), f.trans->sentences().size());
    // Completed: 1 short one, 3000 words, After and Last make 3003. Failed: it ends at Stop, which
    // gets no entry, and leaves 3001.
    QCOMPARE(f.trans->sentences().size(), std::size_t(fails ? 3001 : 3003));
    const SentenceSpan& last = f.trans->sentences().back();
    // The last sentence must end where the text ends. A completed run has a final line break of 2
    // after it; one that failed inside the paragraph has none.
    QCOMPARE(last.start + last.length, f.trans->textBytes() - (fails ? 0 : 2));
    QCOMPARE(int(f.frame->document()->transState()), fails ? 1 : 2);
    // Once painted, the long paragraph keeps its shaped text in both panes; the short one does not.
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    for (CParlexView* view : {f.org, f.trans}) {
        // Scrolled to the top so that both the short first paragraph and the long second one are
        // painted.
        view->verticalScrollBar()->setValue(0);
        view->viewport()->repaint();
        const QTextBlock first = view->document()->firstBlock();
        QVERIFY(!first.layout()->cacheEnabled());
        QVERIFY(first.next().layout()->cacheEnabled());
    }
}

void TestChildFrame::clickSelectsPartnerSentence()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    f.translate(kText);
    QTextCursor c(f.org->document());
    // A document position, which equals the pane's position here because no line break comes
    // before it. Later ones differ: the document counts a break as one, the pane as two.
    c.setPosition(15); // inside "Bye."
    const QPoint at = f.org->cursorRect(c).center();
    QTest::mouseClick(f.org->viewport(), Qt::LeftButton, {}, at);
    // The pair is start and end, not start and length: the entry {15,6} shows as 15 to 21. The
    // check waits, as the partner may follow after the click has been handled.
    QTRY_COMPARE(selection(f.trans), qMakePair(15, 21));
    QCOMPARE(f.trans->selectedPaneText(), QStringLiteral("[Bye.]"));
    // The caret's sentence and its partner are marked in both panes.
    QCOMPARE(f.org->highlightedSentence(), qMakePair(13, 17));
    QCOMPARE(f.trans->highlightedSentence(), qMakePair(15, 21));

    // A navigation key moves the caret into the next paragraph and the partner follows.
    f.org->setFocus();
    // Starts at 19, the first position of the second line, so that the key moves the caret to 20,
    // inside sentence 3.
    f.org->setSelection(19, 19);
    QTest::keyClick(f.org, Qt::Key_Right);
    QTRY_COMPARE(selection(f.trans), qMakePair(23, 34));
    QCOMPARE(f.trans->highlightedSentence(), qMakePair(23, 34));
    QCOMPARE(f.org->highlightedSentence(), qMakePair(19, 28));

    // A click past the end of the first line marks the sentence it follows.
    c.setPosition(17);
    QTest::mouseClick(f.org->viewport(), Qt::LeftButton, {},
                      f.org->cursorRect(c).center() + QPoint(150, 0));
    QTRY_COMPARE(f.org->caretPosition(), 17);
    QCOMPARE(f.org->highlightedSentence(), qMakePair(13, 17));
    QCOMPARE(f.trans->highlightedSentence(), qMakePair(15, 21));

    // Selecting in the translation selects the original.
    f.trans->setSelection(2, 17);
    // Called directly, because a selection made by the program is neither a click nor a key.
    f.frame->SyncPartnerSelection(f.trans);
    QCOMPARE(selection(f.org), qMakePair(0, 17));
    QCOMPARE(f.trans->highlightedSentence(), qMakePair(15, 21));
    QCOMPARE(f.org->highlightedSentence(), qMakePair(13, 17));

    // Reading one text alone marks nothing.
    f.frame->ShowOriginal();
    f.frame->SyncPartnerSelection(f.org);
    // -1, -1 stands for no marked sentence.
    QCOMPARE(f.org->highlightedSentence(), qMakePair(-1, -1));
}

void TestChildFrame::charactersGbkLacks()
{
    Fixture f;
    // Lengths follow GBK: a character it has counts two, one it lacks counts one, and the emoji
    // counts one although QString holds it as two units. So 4 + 2 = 6 for the first sentence and 1
    // + 6 = 7 for the second.
    const QString text = QStringLiteral("ｶﾀｶﾅ。\U0001F600です。");
    f.translate(text);
    QCOMPARE(f.org->text(), text);
    QCOMPARE(f.org->textBytes(), 13);
    // The translation ends in a line break although the original has none.
    QCOMPARE(f.trans->text(), QStringLiteral("[ｶﾀｶﾅ。][\U0001F600です。]\r\n"));
    QCOMPARE(dump(f.org->sentences()), QStringLiteral("{0,6} {6,7}"));
    QCOMPARE(dump(f.trans->sentences()), QStringLiteral("{0,8} {8,9}"));
    // 7 is just behind the emoji that starts the second sentence at 6, so a wrong count for it
    // would show here.
    f.org->setSelection(7, 7);
    f.frame->SyncPartnerSelection(f.org);
    QCOMPARE(f.trans->selectedPaneText(), QStringLiteral("[\U0001F600です。]"));
    // From 6 to the end has to take in the emoji whole, not half of its pair of units.
    f.org->setSelection(6, 13);
    QCOMPARE(f.org->selectedPaneText(), QStringLiteral("\U0001F600です。"));
}

void TestChildFrame::pasteCutUndoShiftTable()
{
    Fixture f;
    f.translate(kText);
    const QString before = f.org->text();

    // Inside sentence 2, between "By" and "e.".
    f.org->setSelection(15, 15);
    QApplication::clipboard()->setText(QStringLiteral("ab你"));
    f.org->OnEditPaste();
    QCOMPARE(f.org->text(), QStringLiteral("Hello world. Byab你e.\r\nNext one.\r\n"));
    // "ab你" counts 2 + 2 = 4. Sentence 2 grows from 4 to 8 and sentence 3 moves from 19 to 23;
    // sentence 1 lies before the paste and stays.
    QCOMPARE(dump(f.org->sentences()), QStringLiteral("{0,13} {13,8} {23,9}"));

    // Undo has to bring back the table together with the text, or the sentences would no longer
    // match their partners.
    f.org->OnEditUndo();
    QCOMPARE(f.org->text(), before);
    QCOMPARE(dump(f.org->sentences()), QStringLiteral("{0,13} {13,4} {19,9}"));
    QCOMPARE(selection(f.org), qMakePair(15, 15));
    f.org->OnEditUndo(); // undoing the undo redoes
    QCOMPARE(dump(f.org->sentences()), QStringLiteral("{0,13} {13,8} {23,9}"));
    // Leaves the text without the paste, as the steps below start from it.
    f.org->OnEditUndo();

    // Typing shifts the table where it happens: 3 typed and then 2 pasted bytes inside sentence 2.
    f.org->setFocus();
    f.org->setSelection(15, 15);
    QTest::keyClicks(f.org, QStringLiteral("xyz"));
    QApplication::clipboard()->setText(QStringLiteral("uv"));
    f.org->OnEditPaste();
    // 3 typed and 2 pasted: sentence 2 is 4 + 5 = 9 long and sentence 3 starts at 19 + 5 = 24.
    QCOMPARE(dump(f.org->sentences()), QStringLiteral("{0,13} {13,9} {24,9}"));
    // Takes back the paste alone; the typed xyz is a step of its own.
    f.org->OnEditUndo();
    QCOMPARE(f.org->text(), QStringLiteral("Hello world. Byxyze.\r\nNext one.\r\n"));

    // A cut over the end of sentence 1, all of 2 and the start of 3.
    f.org->setText(before);
    // setText brings no table, so it is set by hand to the one that belongs to this text.
    f.org->sentences() = {{0, 13}, {13, 4}, {19, 9}};
    f.org->setSelection(11, 21);
    f.org->OnEditCut();
    // The pane's line break of two characters goes to the clipboard as a single line feed.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral(". Bye.\nNe"));
    // Sentence 1 loses ". " and keeps 11. Sentence 2 is gone but keeps an entry of length 0, so
    // that the later entries still have the same number as their partners. Sentence 3 loses "Ne",
    // 9 - 2 = 7, and starts at the cut.
    QCOMPARE(dump(f.org->sentences()), QStringLiteral("{0,11} {11,0} {11,7}"));
}

void TestChildFrame::undoKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Alt+Backspace")
        << int(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::AltModifier);
}

// Both keys have to reach the pane's own undo, which also restores the table. Qt's built-in text
// undo knows nothing of it.
void TestChildFrame::undoKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Fixture f;
    f.translate(kText);
    const QString before = f.org->text();
    f.org->setFocus();
    f.org->setSelection(15, 15);
    QApplication::clipboard()->setText(QStringLiteral("ab"));
    f.org->OnEditPaste();
    const QString pasted = f.org->text();
    // Makes sure that the paste changed something; otherwise the undo below would prove nothing.
    QCOMPARE_NE(pasted, before);
    QTest::keyClick(f.org, Qt::Key(key), modifiers);
    QCOMPARE(f.org->text(), before);
    QCOMPARE(dump(f.org->sentences()), QStringLiteral("{0,13} {13,4} {19,9}"));
    // Pressed again it undoes the undo.
    QTest::keyClick(f.org, Qt::Key(key), modifiers);
    QCOMPARE(f.org->text(), pasted);
}

void TestChildFrame::clearIsItsOwnUndoStep()
{
    Fixture f;
    f.org->setFocus();
    QTest::keyClicks(f.org, QStringLiteral("alpha beta."));
    // "alpha " with its space, 6 characters.
    f.org->setSelection(0, 6);
    QTest::keyClick(f.org, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.org->text(), QStringLiteral("beta."));
    // Brings back the cleared words and leaves the typing alone. Were both one step, the pane
    // would end up empty.
    QTest::keyClick(f.org, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.org->text(), QStringLiteral("alpha beta."));
}

void TestChildFrame::copiedTextKeepsItsCharacters()
{
    // No-break spaces and a line separator, as French text and pasted web pages have them.
    const QString text = QStringLiteral("Prix\u00A0: 10\u00A0€.\u2028Suite\u202Fici.\r\nB\u00A0C.");
    Fixture f;
    f.org->setText(text);
    // Positions are in the pane's own count, so the end is textBytes() and not the length of the
    // QString.
    f.org->setSelection(0, f.org->textBytes());
    f.org->OnEditCopy();
    // Qt's plain text of a document turns a no-break space into a space and a line separator into
    // a line break. The pane's copy must keep both; just the paragraph break changes, to a single
    // line feed.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Prix\u00A0: 10\u00A0€.\u2028Suite\u202Fici.\nB\u00A0C."));
    // Cut and pasted back, the text is what it was.
    f.org->OnEditCut();
    QCOMPARE(f.org->text(), QString());
    f.org->OnEditPaste();
    QCOMPARE(f.org->text(), text);
    // Two paragraphs: the line separator stays inside the first and does not start a new one.
    QCOMPARE(f.org->document()->blockCount(), 2);
}

void TestChildFrame::pasteNormalisesLineBreaks()
{
    Fixture f;
    // A lone line feed, a lone carriage return and a half-width character. Either break has to
    // become the pane's pair of the two.
    QApplication::clipboard()->setText(QStringLiteral("a\nb\rcｶ"));
    f.org->OnEditPaste();
    QCOMPARE(f.org->text(), QStringLiteral("a\r\nb\r\ncｶ"));
    QCOMPARE(f.org->document()->blockCount(), 3);
    // a, b, c and the half-width ｶ count one each and the two breaks two each: 4 + 4 = 8.
    QCOMPARE(f.org->textBytes(), 8);
    // Insert alone does not switch to overwrite mode.
    f.org->setFocus();
    f.org->setSelection(0, 0);
    QTest::keyClick(f.org, Qt::Key_Insert);
    QVERIFY(!f.org->overwriteMode());
}

void TestChildFrame::comparisonPane()
{
    Fixture f;
    // Lines of one, two and three sentences and an empty line: every pair is
    // its sentence and its translation on consecutive lines, an empty line
    // between pairs, whichever place the sentence has in its line.
    f.translate(QStringLiteral("One.\r\nTwo a. Two b.\r\n\r\nThree a. Three b. Three c.\r\n"));
    f.frame->runCommand(Cmd::CompareReading);
    CComparePane* pane = f.frame->comparePane();
    QVERIFY(pane);
    QCOMPARE(pane->accessibleName(), QStringLiteral("对照"));
    const QString expected = QStringLiteral("\nOne.\n[One.]\n"
                                            "\nTwo a. \n[Two a. ]\n\nTwo b.\n[Two b.]\n"
                                            "\nThree a. \n[Three a. ]\n\nThree b. \n[Three b. ]\n"
                                            "\nThree c.\n[Three c.]\n");
    QCOMPARE(pane->toPlainText(), expected);
    // No more paragraphs than the original has lines: each costs a layout.
    QVERIFY(pane->document()->blockCount() <= f.org->document()->blockCount());
    // Copied, the separators inside a paragraph are line breaks too.
    pane->selectAll();
    pane->copy();
    QCOMPARE(QApplication::clipboard()->text(), expected);
    QTextCursor at(pane->document());
    // One further than the match, because a cursor reports the format of the character before it.
    at.setPosition(int(expected.indexOf(QStringLiteral("Two b."))) + 1);
    QCOMPARE(at.charFormat().foreground().color(), f.host.settings.refOrg);
    at.setPosition(int(expected.indexOf(QStringLiteral("[Two b.]"))) + 1);
    QCOMPARE(at.charFormat().foreground().color(), f.host.settings.refTrans);
    // While the comparison is shown, both panes are locked and translating and pasting are off, so
    // it cannot fall behind the texts.
    QVERIFY(f.org->isReadOnly() && f.trans->isReadOnly());
    QVERIFY(!f.frame->isCommandEnabled(Cmd::EnToHans));
    QVERIFY(!f.org->isCommandEnabled(Cmd::EditPaste));
    // Select all and copy act on the comparison pane.
    f.org->runCommand(Cmd::EditSelectAll);
    QVERIFY(pane->textCursor().hasSelection());

    QTest::keyClick(pane, Qt::Key_Escape);
    QVERIFY(!f.frame->comparePane());
    QVERIFY(!f.org->isReadOnly());

    f.frame->runCommand(Cmd::CompareReading);
    f.frame->runCommand(Cmd::SwitchText); // F5 only closes the pane
    QVERIFY(!f.frame->comparePane());
    // The view mode is still Both: with the comparison open the key is used up by closing it and
    // does not switch to the original as it otherwise would.
    QCOMPARE(f.frame->m_nViewMode, ViewMode::Both);
}

void TestChildFrame::comparisonCopyKeepsNoBreakSpaces()
{
    Fixture f;
    f.translate(QStringLiteral("Prix\u00A0: 10\u00A0€. Fin.\r\n"));
    f.frame->runCommand(Cmd::CompareReading);
    CComparePane* pane = f.frame->comparePane();
    QVERIFY(pane);
    // Copying the comparison has to turn the separators between its lines into line feeds and
    // still leave the no-break spaces inside the sentences.
    pane->selectAll();
    pane->copy();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("\nPrix\u00A0: 10\u00A0€. \n[Prix\u00A0: 10\u00A0€. ]\n"
                            "\nFin.\n[Fin.]\n"));
}

void TestChildFrame::comparisonBuiltForPrintingLeavesThePanesInView()
{
    Fixture f;
    f.translate(kText);
    // The original pane's parent is the splitter that holds both panes, so its visibility stands
    // for theirs.
    QWidget* splitter = f.org->parentWidget();
    QVERIFY(splitter->isVisible());
    f.frame->toggleHiddenComparison();
    QVERIFY(f.frame->comparePane());
    QVERIFY(!f.frame->comparePane()->isVisible());
    QVERIFY(splitter->isVisible());
    // Unlike a comparison opened for reading, a hidden one must not lock the panes.
    QVERIFY(!f.org->isReadOnly() && !f.trans->isReadOnly());
    // Starts as true, so that false below shows the call has really written it.
    bool checked = true;
    QVERIFY(f.org->isCommandEnabled(Cmd::CompareReading, &checked));
    QVERIFY(!checked); // the comparison button does not show it as open
    f.frame->toggleHiddenComparison();
    QVERIFY(!f.frame->comparePane());
    QVERIFY(splitter->isVisible());
    QVERIFY(!f.org->isReadOnly() && !f.trans->isReadOnly());
}

void TestChildFrame::currentSentence()
{
    Fixture f;
    f.translate(kText);
    // Makes the engine return each sentence twice. It is set after the first run, so text that was
    // translated again can be told from the old.
    f.folder.setControl(EngineCatalog::EnToHans, {QStringLiteral("expand=2")});
    f.org->setSelection(14, 14);
    f.frame->runCommand(Cmd::TranslateCurrent);
    QCOMPARE(f.trans->text(), QStringLiteral("[Hello world. ][Bye.][Bye.]\r\n[Next one.]\r\n"));
    // The original's table stays as it was; re-translating a sentence changes the other pane.
    QCOMPARE(dump(f.org->sentences()), QStringLiteral("{0,13} {13,4} {19,9}"));
    // The middle entry grows from 6 to 12, and the third moves by the same 6, from 23 to 29.
    QCOMPARE(dump(f.trans->sentences()), QStringLiteral("{0,15} {15,12} {29,11}"));
    // The panes end in step: the sentence in both.
    QCOMPARE(selection(f.org), qMakePair(13, 17));
    QCOMPARE(selection(f.trans), qMakePair(15, 27));
    QCOMPARE(f.org->highlightedSentence(), qMakePair(13, 17));
    QCOMPARE(f.trans->highlightedSentence(), qMakePair(15, 27));
    QCOMPARE(f.org->text(), kText);
}

void TestChildFrame::selectionAcrossParagraphs()
{
    Fixture f;
    f.translate(kText);
    f.folder.setControl(EngineCatalog::EnToHans, {QStringLiteral("expand=2")});
    // 5 to 22 begins inside sentence 1 and ends inside sentence 3. A sentence that is touched is
    // translated whole, so all three are done again.
    f.org->setSelection(5, 22);
    f.frame->runCommand(Cmd::TranslateCurrent);
    QCOMPARE(f.trans->text(), QStringLiteral("[Hello world. ][Hello world. ][Bye.][Bye.]\r\n"
                                             "[Next one.][Next one.]\r\n"));
    QCOMPARE(dump(f.org->sentences()), QStringLiteral("{0,13} {13,4} {19,9}"));
    // Twice the old lengths: 30, 12 and 22. The third starts at 30 + 12 + 2 for the line break =
    // 44.
    QCOMPARE(dump(f.trans->sentences()), QStringLiteral("{0,30} {30,12} {44,22}"));

    // A caret in the gap after a sentence re-translates that sentence; the
    // tables stay paired one entry per sentence.
    f.folder.setControl(EngineCatalog::EnToHans, {});
    // 17 is the place between "Bye." and the line break, which lies in no entry.
    f.org->setSelection(17, 17);
    f.frame->runCommand(Cmd::TranslateCurrent);
    QCOMPARE(f.trans->text(), QStringLiteral("[Hello world. ][Hello world. ][Bye.]\r\n"
                                             "[Next one.][Next one.]\r\n"));
    // Just the second sentence shrinks back, from 12 to 6, and the third starts at 30 + 6 + 2 =
    // 38.
    QCOMPARE(dump(f.trans->sentences()), QStringLiteral("{0,30} {30,6} {38,22}"));
    QCOMPARE(f.org->sentences().size(), f.trans->sentences().size());
}

void TestChildFrame::currentSentenceNeedsTranslation()
{
    Fixture f;
    f.org->setText(kText);
    // Without a translation there is no table to tell where the current sentence and its partner
    // are.
    QVERIFY(!f.frame->isCommandEnabled(Cmd::TranslateCurrent));
    f.org->showContextMenu(QPoint(10, 10));
    QMenu* menu = f.org->contextMenu();
    QVERIFY(menu);
    // Captures menu by reference, because menu is set again below and the search then has to look
    // in the newer one. It returns null for an id that the menu lacks.
    const auto find = [&menu](int id) {
        for (QAction* a : menu->actions())
            if (a->data().toInt() == id)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    QVERIFY(!find(Cmd::TranslateCurrentContext)->isEnabled());
    QVERIFY(!find(Cmd::CompareReading)->isEnabled());
    QVERIFY(find(Cmd::EditSelectAll)->isEnabled());
    // Nothing is selected, so there is nothing to cut; select all needs no selection.
    QVERIFY(!find(Cmd::EditCut)->isEnabled());
    menu->close();
    f.translate(kText);
    QVERIFY(f.frame->isCommandEnabled(Cmd::TranslateCurrent));
    f.org->showContextMenu(QPoint(10, 10));
    // Fetched again, since the menu shown the second time need not be the first one.
    menu = f.org->contextMenu();
    QVERIFY(find(Cmd::TranslateCurrentContext)->isEnabled());
    QVERIFY(find(Cmd::CompareReading)->isEnabled());
    menu->close();
}

void TestChildFrame::selectedWordGoesToTheUserDictionary()
{
    Fixture f;
    f.translate(kText); // English to Simplified Chinese
    // Opens the menu afresh on each call, since whether the item is enabled depends on the
    // selection at that moment. The menu stays open, and the caller closes it or triggers the
    // item.
    const auto menuItem = [&f]() -> QAction* {
        f.org->showContextMenu(QPoint(10, 10));
        QMenu* menu = f.org->contextMenu();
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (a->data().toInt() == Cmd::AddToUserDictionary)
                return a;
        return nullptr;
    };
    f.org->setSelection(0, 0);
    QAction* item = menuItem();
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("加入用户词典(&D)..."));
    QVERIFY(!item->isEnabled()); // nothing selected
    f.org->contextMenu()->close();

    f.org->setSelection(0, 5); // "Hello"
    item = menuItem();
    QVERIFY(item->isEnabled());
    item->trigger();
    // A Chinese word picked from the translation goes to the Chinese to English dictionary.
    f.trans->setText(QStringLiteral("你好\r\n世界"));
    // Selects across a line break, to see what becomes of it: the dictionary gets the two words
    // with one space between them.
    f.trans->selectAll();
    f.trans->runCommand(Cmd::AddToUserDictionary);
    // Each word is noted with its direction. The pane decides it: a word of the original goes by
    // the document's direction, one of the translation by the reverse.
    QCOMPARE(f.host.userWords,
             (QStringList{QStringLiteral("%1:Hello").arg(int(EngineCatalog::EnToHans)),
                          QStringLiteral("%1:你好 世界").arg(int(EngineCatalog::HansToEn))}));
}

void TestChildFrame::closingAfterContextMenu()
{
    // The menu goes with its pane; nothing may touch the pane after its
    // destructor (the sanitizer run reports it).
    Fixture f;
    f.org->showContextMenu(QPoint(10, 10));
    // A QPointer turns null when the menu is destroyed, so the check after the delete reads no
    // dead object.
    QPointer<QMenu> open = f.org->contextMenu();
    f.trans->showContextMenu(QPoint(10, 10));
    // One pane's menu stays open and the other's has been closed, so the window is destroyed with
    // a menu in either state.
    f.trans->contextMenu()->close();
    QVERIFY(open);
    // Takes the frame and both panes with it; the fixture's pointers may not be used from here on.
    delete f.frame->subWindow();
    QVERIFY(!open);
}

void TestChildFrame::readingModesAndSplitter()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    CLockedSplitter* splitter = f.frame->splitter();
    const int w = splitter->width();
    QCOMPARE(f.frame->m_nViewMode, ViewMode::Both);
    // The command goes round from both texts to the original, to the translation and back to both.
    f.frame->runCommand(Cmd::SwitchText);
    QCOMPARE(f.frame->m_nViewMode, ViewMode::Original);
    QCOMPARE(splitter->sizes().at(1), 0);
    // -1 means that the divider cannot be dragged, which holds while one pane is folded away.
    QCOMPARE(splitter->allowedDragPosition(w / 2), -1);
    f.frame->runCommand(Cmd::SwitchText);
    QCOMPARE(f.frame->m_nViewMode, ViewMode::Translation);
    QCOMPARE(splitter->sizes().at(0), 0);
    f.frame->runCommand(Cmd::SwitchText);
    QCOMPARE(f.frame->m_nViewMode, ViewMode::Both);
    // The halves need not be exactly equal, since the handle takes room and sizes are rounded.
    QVERIFY(qAbs(splitter->sizes().at(0) - splitter->sizes().at(1)) <= 30);
    // A drag too near either edge is moved to the smallest pane width, here from the left and
    // below from the right.
    QCOMPARE(splitter->allowedDragPosition(10), CLockedSplitter::kMinPane);
    QCOMPARE(splitter->allowedDragPosition(w - 10), w - CLockedSplitter::kMinPane);

    // Shrinking keeps at least 160 pixels for the right pane.
    splitter->setSizes({w - 200, 200});
    f.host.resize(f.host.width() - 150, f.host.height());
    // The new size arrives through the event loop, so both checks wait for it.
    QTRY_VERIFY(splitter->width() < w);
    QTRY_VERIFY(splitter->sizes().at(1) >= CLockedSplitter::kMinPane);

    QCOMPARE(f.org->accessibleName(), QStringLiteral("原文"));
    QCOMPARE(f.trans->accessibleName(), QStringLiteral("译文"));
    QCOMPARE(f.frame->toolButton(Cmd::SwitchText)->popupMode(), QToolButton::MenuButtonPopup);
    QCOMPARE(f.frame->toolButton(Cmd::OtherEngine)->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(f.frame->toolButton(Cmd::ToolbarEnHan)->text(), QStringLiteral("英汉"));
    QCOMPARE(f.frame->toolButton(Cmd::ToolbarEnHan)->toolTip(), QStringLiteral("英译汉 (F10)"));

    // The maximised window's toolbar offers the main window's bars menu.
    Q_EMIT f.frame->toolBar()->customContextMenuRequested(QPoint(2, 2));
    QCOMPARE(f.host.barsMenuShown, 1);
    // Reports progress to the frame directly; the number has to reach the main window's title.
    f.frame->OnProgressMessage(7);
    QCOMPARE(f.host.windowTitle(), QStringLiteral("已完成7"));
}

void TestChildFrame::keysGoToThePaneInSight()
{
    // In a one-pane reading mode the hidden pane kept the focus, or got it
    // from F7 or when the window was come back to: typing edited a text nobody could see.
    Fixture f;
    f.translate(kText);
    // hasFocus() is true just in an active window, so the window is activated and waited for
    // first.
    f.host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.host));
    f.org->setFocus();
    QTRY_VERIFY(f.org->hasFocus());

    f.frame->ShowTranslation();
    // The original had the focus and is now hidden, so the change of mode itself has to move the
    // focus.
    QVERIFY(f.trans->hasFocus());
    f.frame->FocusPartnerPane();
    QVERIFY(f.trans->hasFocus());
    // Coming back to the window focuses the pane in sight.
    f.trans->clearFocus();
    f.frame->setFocus();
    QVERIFY(f.trans->hasFocus());
    // The key goes to whichever widget has the focus, as a real keyboard's would, and not to a
    // pane picked by the test.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
    QCOMPARE(f.org->text(), kText);
    QVERIFY(f.trans->text().contains(QLatin1Char('X')));
    QCOMPARE(f.frame->activeView(), f.trans);

    f.frame->ShowOriginal();
    QVERIFY(f.org->hasFocus());
    f.frame->FocusPartnerPane();
    QVERIFY(f.org->hasFocus());
    // With both in sight F7 goes across.
    f.frame->ShowBoth();
    f.frame->FocusPartnerPane();
    QVERIFY(f.trans->hasFocus());
}

// The last row does not close because the save dialog that follows Yes is then cancelled.
void TestChildFrame::closeQuestions_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("No closes") << int(PromptAnswer::No) << true;
    QTest::newRow("Cancel keeps the window") << int(PromptAnswer::Cancel) << false;
    QTest::newRow("Yes on a new document runs save-as") << int(PromptAnswer::Yes) << false;
}

void TestChildFrame::closeQuestions()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    Fixture f;
    f.translate(kText);
    // The question names the translation alone, because the original was not edited.
    f.prompts.answer(PromptAnswer(answer),
                     QStringLiteral("文档 'Parlex1' 的译文已经被改动，要保存到文件吗？"));
    bool saveDialogShown = false;
    // Queued for Yes alone, since the other answers open no save dialog.
    if (PromptAnswer(answer) == PromptAnswer::Yes) {
        f.prompts.dialog([&saveDialogShown](QDialog& dialog) {
            saveDialogShown = qobject_cast<CSaveFileDialog*>(&dialog) != nullptr;
            return int(QDialog::Rejected);
        });
    }
    // Becomes null when the window is destroyed, which may happen after requestClose() has
    // returned; hence the wait below.
    QPointer<QMdiSubWindow> sub = f.frame->subWindow();
    f.frame->requestClose();
    if (closes) {
        QTRY_VERIFY(sub.isNull());
        QCOMPARE(f.host.closed, 1);
    } else {
        QVERIFY(!sub.isNull() && sub->isVisible());
        QCOMPARE(f.host.closed, 0);
    }
    QCOMPARE(saveDialogShown, PromptAnswer(answer) == PromptAnswer::Yes);
}

void TestChildFrame::closeWithComparisonShown()
{
    Fixture f;
    f.translate(kText);
    f.frame->runCommand(Cmd::CompareReading);
    QPointer<QMdiSubWindow> sub = f.frame->subWindow();
    // Needs no answer in the queue: the first request takes down the comparison and asks nothing.
    f.frame->requestClose(); // closes only the pane
    QVERIFY(!f.frame->comparePane());
    QVERIFY(!sub.isNull());

    f.frame->runCommand(Cmd::CompareReading);
    // When everything is being closed, an open comparison does not use up the request: the
    // question comes at once, in words about the document as a whole.
    f.host.closingAll = true;
    f.prompts.answer(PromptAnswer::No, QStringLiteral("文档 'Parlex1' 已被改动，要保存到文件吗？"));
    f.frame->requestClose();
    QTRY_VERIFY(sub.isNull());
}

// Yes saves one form; a text that form does not hold is still the user's to keep.
void TestChildFrame::closeAsksAgainForTheTextLeftUnsaved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    Fixture f;
    f.translate(kText);
    // Marked as changed by hand, so that the first question speaks of both texts.
    f.org->setModified(true);
    f.prompts.answer(PromptAnswer::Yes,
                     QStringLiteral("文档 'Parlex1' 的原文和译文都已经被改动，要保存到文件吗？"));
    f.prompts.dialog([&path](QDialog& dialog) {
        auto* save = qobject_cast<CSaveFileDialog*>(&dialog);
        if (!save)
            return int(QDialog::Rejected);
        // Kind 0 holds the original alone: after saving, that pane is unmodified and the
        // translation still counts as changed.
        save->chooseKind(0);
        save->fileChooser()->selectFile(path);
        // QFileDialog makes accept() protected, so it is called through the base class, where it
        // is public.
        static_cast<QDialog*>(save->fileChooser())->accept();
        return save->result();
    });
    // The second question already uses the new file name and speaks of the translation alone.
    // Cancel then keeps the window, though the first file has been written.
    f.prompts.answer(PromptAnswer::Cancel,
                     QStringLiteral("文档 'saved.txt' 的译文已经被改动，要保存到文件吗？"));
    QPointer<QMdiSubWindow> sub = f.frame->subWindow();
    f.frame->requestClose();
    f.prompts.verifyAllUsed();
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!sub.isNull() && sub->isVisible());
    QVERIFY(!f.org->isModified());
    QVERIFY(f.trans->isModified());
    QCOMPARE(f.host.closed, 0);
}

void TestChildFrame::printAsksForTheText()
{
    Fixture f;
    f.translate(kText);
    bool optionAsked = false;
    // Rejecting the first dialog ends the print, so no print dialog has to be queued.
    f.prompts.dialog([&optionAsked](QDialog& dialog) {
        optionAsked = qobject_cast<CPrintOptionDlg*>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    QVERIFY(f.frame->isCommandEnabled(Cmd::FilePrint));
    f.frame->runCommand(Cmd::FilePrint);
    QVERIFY(optionAsked);
    QVERIFY(f.frame->translationComplete());
    // Printing gets the pane's own document, not a copy, with 1 for the translation.
    QCOMPARE(f.frame->paneDocument(1), f.trans->document());
    // The comparison for a print job is built out of sight and taken down again.
    f.frame->toggleHiddenComparison();
    QVERIFY(f.frame->comparisonDocument());
    QVERIFY(!f.frame->comparePane()->isVisible());
    f.frame->toggleHiddenComparison();
    QVERIFY(!f.frame->comparisonDocument());
    // The panes must still be in view after the hidden comparison has come and gone.
    QVERIFY(f.frame->splitter()->isVisible());
}

// Builds the application object that widgets need and runs the slots. The include below brings in
// the code for Q_OBJECT, since the class is declared in a source file and not in a header.
QTEST_MAIN(TestChildFrame)
#include "tst_childframe.moc"
