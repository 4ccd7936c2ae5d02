// The main frame: its document windows, accelerators, busy flag, close
// sequence and text sizes, with the test engine and scripted prompts.

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "DrawnText.h"
#include "EngineCatalog.h"
#include "MainFrame.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "PrintJob.h"
#include "ReplaceDlg.h"
#include "ScriptedPrompts.h"
#include "TestProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

// Lets a test data column hold a SentenceTable; it has to stand before the first use in addColumn
// or QFETCH.
Q_DECLARE_METATYPE(SentenceTable)

class TestMainFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDocumentWindows();
    void interfaceHanFromASubsetOfTheSimplifiedPaneFace();
    void accelerators_data();
    void accelerators();
    void commandsReachTheActiveWindow();
    void busyRefusesClose();
    void closeDuringARunIsRefused_data();
    void closeDuringARunIsRefused();
    void closeKeptByCancel();
    void textSize();
    void printSetupUsesTheWindowsPrinter();
    void objectPropertiesKeyTypesNothing();
    void replace_data();
    void replace();
    void replaceWrapsAndIsOffWhileComparing();
    void memoryThatCannotBeOpenedIsTold();
};

namespace {

// A main window with one translated document window whose original reads
// "One. Two. One." in three sentences.
struct TranslatedWindow
{
    // Members are built in this order and destroyed in reverse. The frame keeps using prompts and
    // the program folder, so it must come after both.
    TestProgramFolder folder;
    ScriptedPrompts prompts;
    CMainFrame frame{prompts};
    // Both pointers are borrowed from the frame's windows and are not deleted here.
    CChildFrame* child = nullptr;
    CParlexView* view = nullptr;

    TranslatedWindow()
    {
        folder.installEngine(EngineCatalog::EnToHans);
        frame.show();
        child = frame.docTemplate().newDocument();
        view = child->originalView();
        view->setText(QStringLiteral("One. Two. One.\r\n"));
        // The run ends inside trigger(), so the translation and the sentence table are there when
        // the constructor returns.
        frame.action(Cmd::EnToHans)->trigger();
    }
};

} // namespace

// Document numbers go up with each new window, and the newest window becomes the active one.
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
    QCOMPARE(first->document()->title(), QStringLiteral("Parlex1"));
    QVERIFY(first->subWindow()->isMaximized());
    frame.onCommand(Cmd::FileNew);
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(frame.activeChild()->document()->title(), QStringLiteral("Parlex2"));
    QCOMPARE(frame.activeChild()->m_nViewMode, ViewMode::Both);
}

// Checks which font really draws interface text: Han characters come from the subset if it has
// them and otherwise from the whole face, while Latin letters keep the application's font.
// FacesOf() answers by family name, DrawnText() by an image that can be compared.
void TestMainFrame::interfaceHanFromASubsetOfTheSimplifiedPaneFace()
{
    // Read before the frame exists, so the frame's own font setup cannot influence what counts as
    // the interface's face.
    const QString latin = QFontInfo(QApplication::font()).family();
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    // The face each part of an interface text is drawn with.
    const auto faces = [](const QString& text) { return FacesOf(text, QApplication::font()); };
    const QString subset = QStringLiteral("Parlex Interface Han");
    const QString whole = QStringLiteral("Noto Sans Mono CJK SC");
    QCOMPARE(faces(QStringLiteral("就绪")), QStringList{subset});
    // A character no interface text has (a file name's, say) comes from the whole face.
    QCOMPARE(faces(QStringLiteral("鼹")), QStringList{whole});
    // The Latin letters keep the interface's own face, not the Han one.
    QCOMPARE(faces(QStringLiteral("Ready")), QStringList{latin});
    // If the two were the same face, the comparisons above could not tell them apart.
    QVERIFY(latin != whole);

    // The subset draws what the whole face draws, pixel for pixel, in both
    // weights the interface uses (the about box and the help pages have bold
    // titles): "直" and "过" have other forms in the Traditional and Japanese faces.
    const auto drawn = [](const QString& family, bool bold) {
        QFont font = QApplication::font();
        font.setFamilies({family});
        font.setBold(bold);
        return DrawnText(QStringLiteral("直过翻译，就绪（全文）"), font);
    };
    for (const bool bold : {false, true}) {
        const QImage fromSubset = drawn(subset, bold);
        // Shows that the subset is really used. If each family fell back to the same face, the
        // equality in the next line would mean nothing.
        QVERIFY(fromSubset != drawn(latin, bold));
        QCOMPARE(fromSubset, drawn(whole, bold));
    }
    // Shows that bold changes the drawing, so the loop did compare two weights.
    QVERIFY(drawn(subset, true) != drawn(subset, false));

    // A second frame adds nothing twice.
    const QStringList substitutes = QFont::substitutes(QApplication::font().family());
    CMainFrame second(prompts);
    QCOMPARE(QFont::substitutes(QApplication::font().family()), substitutes);
}

void TestMainFrame::accelerators_data()
{
    // The column type must match the data exactly, so each command is cast to int.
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
    QTest::newRow("replace") << int(Cmd::EditReplace) << QKeySequence(Qt::CTRL | Qt::Key_H);
    QTest::newRow("properties") << int(Cmd::ObjectProperties)
                                << QKeySequence(Qt::ALT | Qt::Key_Return);
}

void TestMainFrame::accelerators()
{
    QFETCH(int, command);
    QFETCH(QKeySequence, key);
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    QVERIFY(frame.action(command));
    // An action may have several shortcuts; the key has to be one of them.
    QVERIFY(frame.action(command)->shortcuts().contains(key));
}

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
    // The test engine puts each sentence in brackets, which makes the split visible: the first
    // sentence keeps its trailing space, and the line break stays outside.
    QCOMPARE(child->translationView()->text(), QStringLiteral("[One. ][Two.]\r\n"));
    QVERIFY(!frame.isBusy());
    QVERIFY(frame.statusProgress()->isHidden());
    frame.action(Cmd::SwitchText)->trigger();
    // A new window shows both panes, and from there the first switch leads to the original alone.
    QCOMPARE(child->m_nViewMode, ViewMode::Original);
    QVERIFY(frame.isCommandEnabled(Cmd::TranslateCurrent));
    frame.action(Cmd::CompareReading)->trigger();
    QVERIFY(child->comparePane());
    bool checked = false;
    // The second argument receives the check mark that the command would show.
    QVERIFY(frame.isCommandEnabled(Cmd::CompareReading, &checked));
    QVERIFY(checked);
    // While the comparison is open, a new translation of the text is not offered.
    QVERIFY(!frame.isCommandEnabled(Cmd::EnToHans));
}

// Sets the flag by hand instead of starting a run. The refused close must leave the frame and its
// document window in place, and clearing the flag is all it takes to make closing work again.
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

void TestMainFrame::closeDuringARunIsRefused_data()
{
    QTest::addColumn<int>("command");
    // Translating the whole text a second time asks first and translating one sentence does not,
    // so this tells whether an answer has to be scripted.
    QTest::addColumn<bool>("askedToRetranslate");
    QTest::newRow("current sentence") << int(Cmd::TranslateCurrent) << false;
    QTest::newRow("whole text again") << int(Cmd::EnToHans) << true;
}

// The window manager's close reaches the frame whenever a run turns the event
// loop; a window closed under a run would take the run's panes with it.
void TestMainFrame::closeDuringARunIsRefused()
{
    QFETCH(int, command);
    QFETCH(bool, askedToRetranslate);
    TranslatedWindow w;
    // Puts the selection on "One.", so there is a current sentence to translate.
    w.view->setSelection(0, 4);
    if (askedToRetranslate)
        w.prompts.answer(PromptAnswer::Yes, QStringLiteral("要重新翻译全文吗？"));
    bool closedDuringRun = false;
    bool closeAccepted = false;
    // The zero timer fires only when an event loop turns. Here that happens inside the run started
    // by trigger() below, so the close lands in the middle of it.
    QTimer::singleShot(0, &w.frame, [&] {
        // The original is read-only during a run, which proves that the close came neither before
        // nor after it.
        closedDuringRun = w.view->isReadOnly();
        closeAccepted = w.frame.close();
    });
    w.frame.action(command)->trigger();
    QVERIFY(closedDuringRun);
    QVERIFY(!closeAccepted);
    QVERIFY(!w.frame.isBusy());
    QCOMPARE(w.frame.mdiArea()->subWindowList().size(), 1);
    QVERIFY(w.child->translationComplete());
    QVERIFY(!w.view->isReadOnly());
    // An answer left over would mean that the expected question was not asked.
    w.prompts.verifyAllUsed();
}

void TestMainFrame::closeKeptByCancel()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    CChildFrame* child = frame.docTemplate().newDocument();
    child->originalView()->setText(QStringLiteral("text"));
    child->originalView()->setModified(true);
    // Queued before close(), because the question comes up while close() is still running.
    prompts.answer(PromptAnswer::Cancel,
                   QStringLiteral("文档 'Parlex1' 的原文已经被改动，要保存到文件吗？"));
    QVERIFY(!frame.close());
    // Cancel ends the closing of the whole frame, not just of this window, so the flag must be
    // down again.
    QVERIFY(!frame.isClosingAll());
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);

    // No gives up the changed text, after which the frame closes together with its document
    // window.
    prompts.answer(PromptAnswer::No);
    QVERIFY(frame.close());
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 0);
}

void TestMainFrame::textSize()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    // The setting is an index and not a size in points: 2 stands for 12 points, and 0, set by the
    // first size command, for 16.25.
    QCOMPARE(frame.display().fontSize, 2);
    CChildFrame* child = frame.docTemplate().newDocument();
    QCOMPARE(child->originalView()->font().pointSizeF(), 12.0);
    child->originalView()->setText(QStringLiteral("abc\r\ndef"));
    // The line break counts as two characters, so "d" is at offset 5 and the selection from 1 to 6
    // is "bc\r\nd". It crosses lines and must survive the font change.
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
    // A new size is not an edit. If it set the modified flag, closing the window would ask about
    // saving.
    QVERIFY(!child->originalView()->isModified());
}

void TestMainFrame::printSetupUsesTheWindowsPrinter()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    // Without a document window there is no printer to set up.
    QVERIFY(!frame.isCommandEnabled(Cmd::FilePrintSetup));
    CChildFrame* child = frame.docTemplate().newDocument();
    QVERIFY(frame.isCommandEnabled(Cmd::FilePrintSetup));
    QPrinter* shown = nullptr;
    // The scripted handler gets the dialog and ends it with Rejected. If the dialog is of another
    // kind, shown stays null and the comparison below fails.
    prompts.dialog([&](QDialog& dialog) {
        auto* setup = qobject_cast<QPageSetupDialog*>(&dialog);
        shown = setup ? setup->printer() : nullptr;
        return int(QDialog::Rejected);
    });
    frame.onCommand(Cmd::FilePrintSetup);
    // Compared by address: the dialog has to work on the window's own printer, not on a copy.
    QCOMPARE(shown, &child->printJob().printer());
}

void TestMainFrame::objectPropertiesKeyTypesNothing()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    // Shortcuts are handled only in the active window, so the key presses have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    CChildFrame* child = frame.docTemplate().newDocument();
    CParlexView* view = child->originalView();
    view->setText(QStringLiteral("abc"));
    view->setSelection(1, 1);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(view->text(), QStringLiteral("abc"));
    // The same key without Alt still reaches the text.
    QTest::keyClick(view, Qt::Key_Return);
    // Return at offset 1 puts the line break between "a" and "bc", stored as two characters.
    QCOMPARE(view->text(), QStringLiteral("a\r\nbc"));
}

void TestMainFrame::replace_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("text");
    // Each entry is a start and a length, and all rows keep three entries. In the first row
    // "Three" is two characters longer than "Two", so the second sentence grows from 5 to 7 and
    // the third moves from 10 to 12.
    QTest::addColumn<SentenceTable>("table");
    // Before: {0,5} "One. ", {5,5} "Two. ", {10,4} "One.".
    QTest::newRow("one, longer") << false << "Two"
                                 << "Three"
                                 << "One. Three. One.\r\n"
                                 << SentenceTable{{0, 5}, {5, 7}, {12, 4}};
    // "one" also finds "One". Each match shrinks by two characters, so the second sentence starts
    // at 3 and the third at 8, being moved by the first replacement only.
    QTest::newRow("all, shorter") << true << "one"
                                  << "1"
                                  << "1. Two. 1.\r\n"
                                  << SentenceTable{{0, 3}, {3, 5}, {8, 2}};
    // The emptied sentence keeps its entry with length 0, so the other two keep their places in
    // the table while their starts move left by five.
    QTest::newRow("whole text of a sentence") << false << "One. "
                                              << ""
                                              << "Two. One.\r\n"
                                              << SentenceTable{{0, 0}, {0, 5}, {5, 4}};
}

// Replaces text in a translated window through the dialog. The original's sentence table has to
// follow the new text, while the translation's table must not change.
void TestMainFrame::replace()
{
    QFETCH(bool, all);
    QFETCH(QString, what);
    QFETCH(QString, with);
    QFETCH(QString, text);
    QFETCH(SentenceTable, table);
    TranslatedWindow w;
    CMainFrame& frame = w.frame;
    CChildFrame* child = w.child;
    CParlexView* view = w.view;
    QVERIFY(child->document()->isTranslated());
    const QString before = view->text();
    const SentenceTable tableBefore = view->sentences();
    const SentenceTable partnerBefore = child->translationView()->sentences();
    // The search goes on from the cursor, so it begins at the front of the text.
    view->setSelection(0, 0);
    QVERIFY(frame.isCommandEnabled(Cmd::EditReplace));
    frame.onCommand(Cmd::EditReplace);
    CReplaceDlg* dialog = frame.replaceDialog();
    QVERIFY(dialog);
    dialog->propose(what);
    dialog->setReplaceText(with);
    if (all) {
        QCOMPARE(dialog->replaceAll(), 2);
    } else {
        QVERIFY(dialog->replace()); // selects the first match
        QVERIFY(view->textCursor().hasSelection());
        // With a match selected, this call does the replacing. In both rows that come here, no
        // further match remains afterwards.
        dialog->replace();
    }
    QCOMPARE(view->text(), text);
    QCOMPARE(view->sentences(), table);
    QCOMPARE(child->translationView()->sentences(), partnerBefore);
    QCOMPARE(frame.m_strFind, what);
    // One undo step brings text and table back together.
    view->OnEditUndo();
    QCOMPARE(view->text(), before);
    QCOMPARE(view->sentences(), tableBefore);
}

void TestMainFrame::replaceWrapsAndIsOffWhileComparing()
{
    TranslatedWindow w;
    CMainFrame& frame = w.frame;
    CParlexView* view = w.view;
    // A selection within one line is proposed; one across lines is not.
    view->setSelection(5, 8);
    QCOMPARE(CReplaceDlg::proposal(*view, QStringLiteral("last")), QStringLiteral("Two"));
    // The whole text: 14 characters and the two of the line break. The proposal then falls back to
    // the second argument.
    view->setSelection(0, 16);
    QCOMPARE(CReplaceDlg::proposal(*view, QStringLiteral("last")), QStringLiteral("last"));

    // Offset 12 lies behind "Two", so the match at 5 can be found only by wrapping around.
    view->setSelection(12, 12);
    frame.onCommand(Cmd::EditReplace);
    CReplaceDlg* dialog = frame.replaceDialog();
    dialog->propose(QStringLiteral("Two"));
    QVERIFY(dialog->findNext()); // continued from the start
    int a = 0;
    int b = 0;
    view->getSelection(a, b);
    QCOMPARE(a, 5);
    QCOMPARE(b, 8);
    // Up to where the search began only: from just after the match there is none.
    view->setSelection(6, 6);
    // The match from 5 to 8 would end beyond the starting point 6, so the wrapped search does not
    // reach it, and the cursor stays where it was.
    QVERIFY(!dialog->findNext());
    view->getSelection(a, b);
    QCOMPARE(a, 6);

    frame.action(Cmd::CompareReading)->trigger();
    QVERIFY(w.child->comparePane());
    QVERIFY(!frame.isCommandEnabled(Cmd::EditReplace));
    // The dialog is still open although its command is off. "Two" does occur in the text, so the 0
    // comes from the comparison and not from a failed search.
    QCOMPARE(dialog->replaceAll(), 0);
    QCOMPARE(view->text(), QStringLiteral("One. Two. One.\r\n"));
}

namespace {

// Notes whether a key typed while a message is shown reaches a widget: a run
// keeps input from every window while it goes on.
struct InputWatchingPrompts : ScriptedPrompts
{
    // Gets one entry for each message, so its length also tells how many messages were shown.
    QList<bool> takesInput;

    PromptAnswer message(PromptIcon icon, PromptButtons buttons, const QString& text,
                         const QString& title) override
    {
        // A widget outside the frame. Were input still being held back for the whole application,
        // the key would be swallowed and the probe would stay empty.
        QLineEdit probe;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        // sendEvent passes the application's event filters and returns after delivery, so the text
        // can be read at once.
        QCoreApplication::sendEvent(&probe, &key);
        takesInput.append(probe.text() == QStringLiteral("x"));
        return ScriptedPrompts::message(icon, buttons, text, title);
    }
};

} // namespace

// A file in the memory's place that is no database: runs go on without it and
// corrections are not kept, which the user learns once, not at every run, in a
// message that can be answered.
void TestMainFrame::memoryThatCannotBeOpenedIsTold()
{
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(EngineCatalog::EnToHans));
    const QString path = folder.dataFolder() + QStringLiteral("TranslationMemory.db");
    // 12 characters times 500 make 6000 bytes, kept for the comparison at the end.
    const QByteArray garbage = QByteArray("no database\n").repeated(500);
    {
        // Written and closed before the frame exists, so the first run already meets the bad file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    InputWatchingPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    CChildFrame* child = frame.docTemplate().newDocument();
    child->originalView()->setText(QStringLiteral("One. Two.\r\n"));
    prompts.answer(PromptAnswer::Ok,
                   QStringLiteral("无法打开翻译记忆库“%1”。在它修好或移走之前，翻译不查记忆库，"
                                  "改过的译文也不会记入。")
                       .arg(path));
    frame.action(Cmd::EnToHans)->trigger();
    QVERIFY(child->translationComplete());
    prompts.verifyAllUsed();
    // One message was shown, and a widget could take a key at that moment.
    QCOMPARE(prompts.takesInput, QList<bool>{true});
    // The second run is expected to ask only its usual question; no answer is scripted for another
    // warning.
    prompts.answer(PromptAnswer::Yes, QStringLiteral("要重新翻译全文吗？"));
    frame.action(Cmd::EnToHans)->trigger();
    QVERIFY(child->translationComplete());
    prompts.verifyAllUsed();
    // The unreadable file is left to the user: it must hold the same bytes as before, neither
    // replaced nor repaired.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), garbage);
}

// Frames and dialogs are widgets, so this test needs a full QApplication.
QTEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
