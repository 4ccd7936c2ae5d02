// The main frame following its document windows: toolbar check marks and the
// engine pane after state changes outside the menus, the window list, and a
// clean close of several windows.

#include "ChildFrame.h"
#include "CommandIds.h"
#include "ComparePane.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "MainFrame.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "ScriptedPrompts.h"
#include "SelEngineDlg.h"
#include "TestProgramFolder.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The match is on the exact caption, mnemonic included, so a changed caption gives null here. The
// caller checks for null before using the menu.
QMenu* windowMenu(CMainFrame& frame)
{
    for (QAction* a : frame.menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("窗口(&W)"))
            return a->menu();
    return nullptr;
}

// The entries of the window list: the menu's actions after its last separator.
QList<QAction*> windowList(QMenu* menu)
{
    QList<QAction*> list;
    for (QAction* a : menu->actions()) {
        // Clearing at every separator leaves just the actions behind the last one. A menu that
        // ends in a separator gives an empty list, and a menu without separators gives all its
        // actions.
        if (a->isSeparator())
            list.clear();
        else
            list << a;
    }
    return list;
}

} // namespace

// Every slot builds its own prompts and frame on the stack. The prompts are declared first because
// the frame is constructed with them; destruction runs in reverse, so the frame goes while they
// still exist.
class TestMainFrameWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comparisonButtonFollowsState();
    void enginePaneAfterCommandLineTranslation();
    void enginePaneWhenRunEnds();
    void windowListInWindowMenu();
    void closingSeveralWindowsWarnsNothing();
    void quitAsksForADocumentInTwoWindows();
};

void TestMainFrameWindows::comparisonButtonFollowsState()
{
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(EngineCatalog::EnToHans));
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    CChildFrame* child = frame.docTemplate().newDocument();
    child->originalView()->setText(QStringLiteral("One. Two.\r\n"));
    frame.onCommand(Cmd::EnToHans);
    QAction* compare = frame.action(Cmd::CompareReading);
    QVERIFY(compare->isCheckable());
    QVERIFY(!compare->isChecked());

    frame.onCommand(Cmd::CompareReading);
    QVERIFY(child->comparePane());
    // The pane exists as soon as the command returns, but the check mark follows in an idle pass,
    // so this polls with the event loop running.
    QTRY_VERIFY(compare->isChecked());

    // Escape reaches the pane, not a command of the frame.
    child->comparePane()->setFocus();
    QTest::keyClick(child->comparePane(), Qt::Key_Escape);
    QVERIFY(!child->comparePane());
    QTRY_VERIFY(!compare->isChecked());
}

void TestMainFrameWindows::enginePaneAfterCommandLineTranslation()
{
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(EngineCatalog::EnToHans));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("One. Two.\r\n");
    // Closing flushes the buffered bytes; without it openFile could read an empty file.
    file.close();

    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.m_bPromptSelCode = false;
    frame.show();
    CChildFrame* child = frame.openFile(path);
    QVERIFY(child);
    // Seeing the untranslated text first shows that the later change of the pane comes from the
    // translation.
    QTRY_COMPARE(frame.enginePane()->text(), QStringLiteral("未翻译"));
    // The handler has to be queued before the translation starts, because the dialog is answered
    // inside that call. The cast is unchecked and relies on the engine dialog being the next one
    // shown. The enum value serves as row number, so the list must keep the enum's order.
    prompts.dialog([](QDialog& dialog) {
        auto& choice = static_cast<CSelEngineDlg&>(dialog);
        choice.list()->setCurrentRow(EngineCatalog::EnToHans);
        choice.accept();
        return int(QDialog::Accepted);
    });
    frame.TranslateCommandLineFile(child);
    // The brackets mark each translated piece: the space after "One." stays inside the first
    // piece, while the line break stays outside both.
    QCOMPARE(child->translationView()->text(), QStringLiteral("[One. ][Two.]\r\n"));
    QTRY_COMPARE(frame.enginePane()->text(), QStringLiteral("英译简"));
}

// A run started by a click ends inside the click's handling, after the idle
// pass that the click asked for; the end of the run must ask again.
void TestMainFrameWindows::enginePaneWhenRunEnds()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    CChildFrame* child = frame.docTemplate().newDocument();
    frame.setBusy(true);
    QTRY_COMPARE(frame.enginePane()->text(), QStringLiteral("未翻译"));
    // Drains what is still queued before the document changes, so that a leftover idle pass is not
    // what brings the new text; the end of the busy state has to.
    QCoreApplication::processEvents();
    child->document()->setDirection(EngineCatalog::JaToHans);
    child->document()->setTranslated(true);
    frame.setBusy(false);
    QTRY_COMPARE(frame.enginePane()->text(), QStringLiteral("日译简"));
}

void TestMainFrameWindows::windowListInWindowMenu()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    CChildFrame* first = frame.docTemplate().newDocument();
    CChildFrame* second = frame.docTemplate().newDocument();
    QMenu* menu = windowMenu(frame);
    QVERIFY(menu);

    // The signal is emitted by hand so that the list is refreshed without popping up the menu,
    // which would need a user to close it.
    Q_EMIT menu->aboutToShow();
    QList<QAction*> list = windowList(menu);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0)->text(), QStringLiteral("&1 Parlex1"));
    QCOMPARE(list.at(1)->text(), QStringLiteral("&2 Parlex2"));
    QVERIFY(list.at(0)->isEnabled());
    QVERIFY(!list.at(0)->isChecked());
    // The window created last is the active one, so the second entry carries the check mark.
    QVERIFY(list.at(1)->isChecked());

    list.at(0)->trigger();
    QCOMPARE(frame.activeChild(), first);
    Q_EMIT menu->aboutToHide();
    Q_EMIT menu->aboutToShow();
    list = windowList(menu);
    QCOMPARE(list.size(), 2);
    QVERIFY(list.at(0)->isChecked());
    QVERIFY(!list.at(1)->isChecked());

    // A closed window leaves the list.
    second->requestClose();
    // The closed window may leave the area only once events run, hence the wait before the list is
    // read again.
    QTRY_COMPARE(frame.mdiArea()->subWindowList().size(), 1);
    first->document()->setTitle(QStringLiteral("R&D.txt"));
    Q_EMIT menu->aboutToShow();
    list = windowList(menu);
    QCOMPARE(list.size(), 1);
    // The remaining window moves up to number 1. The ampersand of the title is doubled because Qt
    // would otherwise take it as a mnemonic marker and not draw it.
    QCOMPARE(list.at(0)->text(), QStringLiteral("&1 R&&D.txt"));
    first->document()->setTitle(QStringLiteral("R\tD.txt"));
    Q_EMIT menu->aboutToShow();
    // In a menu text Qt takes a tab as the start of the shortcut column, so the title's tab has to
    // arrive as a space.
    QCOMPARE(windowList(menu).at(0)->text(), QStringLiteral("&1 R D.txt"));
}

void TestMainFrameWindows::closingSeveralWindowsWarnsNothing()
{
    // Must be set before the windows close: from here to the end of this test function, a warning
    // that matches the pattern fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QMdiArea")));
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    for (int i = 0; i < 3; ++i)
        frame.docTemplate().newDocument();
    QVERIFY(frame.close());
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 0);
    QVERIFY(!frame.activeChild());
}

// The question comes with a document's last window, also when the frame
// closes every window in one pass.
void TestMainFrameWindows::quitAsksForADocumentInTwoWindows()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    CChildFrame* first = frame.docTemplate().newDocument();
    first->originalView()->setText(QStringLiteral("text"));
    first->originalView()->setModified(true);
    // Both windows now share one document, so closing the first of them must not ask anything.
    frame.docTemplate().newWindow(first);
    QVERIFY(first->document()->isModified());
    prompts.answer(PromptAnswer::Cancel,
                   QStringLiteral("文档 'Parlex1' 的原文已经被改动，要保存到文件吗？"));
    QVERIFY(!frame.close());
    prompts.verifyAllUsed();
    // Cancel came at the last window, when the other was already closed, so one window stays with
    // its text and its modified flag.
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    CChildFrame* kept = frame.activeChild();
    QVERIFY(kept);
    QCOMPARE(kept->originalView()->text(), QStringLiteral("text"));
    QVERIFY(kept->document()->isModified());

    prompts.answer(PromptAnswer::No);
    QVERIFY(frame.close());
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 0);
}

QTEST_MAIN(TestMainFrameWindows)
#include "tst_mainframewindows.moc"
