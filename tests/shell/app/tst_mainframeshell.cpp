// The main frame's shell duties: settings in and out of the store, opening
// and dropped files with their stamps, the status panes, the two menu bars,
// the toolbar labels and the dialogs it opens.

#include "AppSettings.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "FileError.h"
#include "MainFrame.h"
#include "PSBatchTrans.h"
#include "ParlexApp.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "ScriptedPrompts.h"
#include "SettingsStore.h"
#include "TestProgramFolder.h"
#include "UserDictDlg.h"
#include "UserDictStore.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// WriteOnly truncates, so an existing file is replaced whole. The result is true only when every
// byte was taken, and the QFile closes on return, so a caller can read or reopen the path at once.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Another program's save, its time clear of the clock's resolution.
bool writtenByAnother(const QString& path, const QByteArray& bytes)
{
    // writeFile uses a QFile of its own that is closed before this one opens. This one opens
    // ReadWrite because WriteOnly would empty the file again, and setFileTime needs an open file.
    // The time is set a minute ahead, so it differs from the earlier one even when both writes
    // fall within the same clock tick.
    QFile file(path);
    return writeFile(path, bytes) && file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                            QFileDevice::FileModificationTime);
}

// Titles keep their "&" mnemonics and the order of the bar. Hidden actions are left out, so the
// list tells which set of menus is showing at the moment.
QStringList visibleMenus(const QMainWindow& frame)
{
    QStringList titles;
    for (QAction* a : frame.menuBar()->actions())
        if (a->isVisible())
            titles << a->text();
    return titles;
}

// Every visible menu opens on its Alt key, also when pressed again.
void altKeysOpenTheirMenus(QMainWindow& frame)
{
    // A failed check in this helper returns from the helper only. The test is marked as failed,
    // but the calling test function goes on.
    for (QAction* a : frame.menuBar()->actions()) {
        if (!a->isVisible() || !a->menu())
            continue;
        // The mnemonic of "文件(&F)" is Alt+F. The sequence holds that one combination, and its key
        // and modifiers are passed on separately.
        const QKeyCombination key = QKeySequence::mnemonic(a->text())[0];
        for (int press = 1; press <= 2; ++press) {
            QTest::keyClick(&frame, key.key(), key.keyboardModifiers());
            QVERIFY2(QApplication::activePopupWidget() == a->menu(),
                     qPrintable(QStringLiteral("%1, press %2").arg(a->text()).arg(press)));
            a->menu()->hide();
            // The popup has to be gone before the next key press, or the key would go to the open
            // menu instead of the frame.
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
    }
}

} // namespace

// QtTest runs each slot as a test of its own, once per row where a "_data" slot supplies rows. The
// tests that need a frame build it over a ScriptedPrompts object, which stands in for the user:
// answers, chooser paths and dialog handlers are queued before the action that asks for them. The
// frame is then driven through commands, events or direct calls, and its panes, menus, child
// windows and files are checked. Fields such as m_bPromptSelCode are set directly.
class TestMainFrameShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingsRoundTrip();
    void garbageSettingsFallBack();
    void settingsThatCannotBeWrittenAreTold_data();
    void settingsThatCannotBeWrittenAreTold();
    void rememberedPlacementOutOfReach_data();
    void rememberedPlacementOutOfReach();
    void openAndCloseKeepStamps();
    void openChooserStartsWhereTheLastFileCameFrom();
    void droppedFilesOpen();
    void commandLineNamesEveryFile_data();
    void commandLineNamesEveryFile();
    void commandLineFileThatCannotBeOpened_data();
    void commandLineFileThatCannotBeOpened();
    void statusPanes();
    void menuBarsFollowDocuments();
    void toolBarLabels();
    void recentFilesAndReload();
    void reloadOverUnsavedEditsSaysSo();
    void dialogs_data();
    void dialogs();
    void wordFromAPaneIsAddedToTheUserDictionary();
    void sharedMenuItemsDescribeTheirOwnMenu();
};

void TestMainFrameShell::settingsRoundTrip()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    ScriptedPrompts prompts;
    // The store is declared outside the inner blocks because the frames are given its address and
    // write through it when they close.
    CSettingsStore store(ini);
    {
        CMainFrame frame(prompts);
        frame.applySettings(store.read(frame.geometry()));
        frame.setSettingsStore(&store);
        // Nothing has been written to the file yet, so these three values are the defaults.
        // garbageSettingsFallBack expects the same font size and background colour.
        QCOMPARE(frame.display().fontSize, 2);
        QCOMPARE(frame.display().orgBk, QColor(248, 248, 234));
        QVERIFY(frame.m_bPromptSelCode);
        frame.show();
        frame.setTextSize(4);
        frame.m_display.refOrg = QColor(1, 2, 3);
        frame.m_nDefCode = 2;
        frame.toggleToolBarText();
        // Closing is what writes the settings. The four changes above exist only in the frame
        // until then.
        QVERIFY(frame.close());
    }
    const AppSettings back = CSettingsStore(ini).read();
    QCOMPARE(back.fontSize, 4);
    QCOMPARE(back.refOrg, QColor(1, 2, 3));
    QCOMPARE(back.defCode, 2);
    QVERIFY(!back.toolBarText);
    QVERIFY(back.isNormal);

    // A close kept by a save question writes nothing.
    {
        CMainFrame frame(prompts);
        frame.applySettings(CSettingsStore(ini).read());
        frame.setSettingsStore(&store);
        frame.show();
        CChildFrame* child = frame.docTemplate().newDocument();
        child->originalView()->setText(QStringLiteral("x"));
        // The modified text makes the close ask about saving, which is what the answers queued
        // below reply to.
        child->originalView()->setModified(true);
        frame.setTextSize(0);
        prompts.answer(PromptAnswer::Cancel);
        QVERIFY(!frame.close());
        // The frame already uses size 0, but the file must still hold the 4 from the first block,
        // since the close was cancelled.
        QCOMPARE(CSettingsStore(ini).read().fontSize, 4);
        // Answering No drops the text and lets the second close go through.
        prompts.answer(PromptAnswer::No);
        QVERIFY(frame.close());
    }
}

void TestMainFrameShell::garbageSettingsFallBack()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    // Each entry is unusable in its own way: a number outside the accepted sizes, text where a
    // number belongs, and a negative colour. FontSize=9 must come back as the default 2,
    // DefCode=abc as 0 and OrgBk=-5 as the default background.
    QVERIFY(writeFile(ini, "[Option]\nFontSize=9\nDefCode=abc\n[Color]\nOrgBk=-5\n"));
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.applySettings(CSettingsStore(ini).read());
    QCOMPARE(frame.display().fontSize, 2);
    QCOMPARE(frame.m_nDefCode, 0);
    QCOMPARE(frame.display().orgBk, QColor(248, 248, 234));
}

void TestMainFrameShell::settingsThatCannotBeWrittenAreTold_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("a file where the folder should be") << false;
    // Qt reads what it can of a damaged file and writes it whole again.
    QTest::newRow("a damaged file") << true;
}

void TestMainFrameShell::settingsThatCannotBeWrittenAreTold()
{
    // A settings folder that cannot be written (read-only, full, or a file in
    // its place) lost every change of the run when the program closed, without a word.
    QFETCH(bool, writable);
    QTemporaryDir dir;
    // Nothing exists at this path yet. Each case below creates either a real folder with a damaged
    // settings.ini in it, or a plain file under the folder's name.
    const QString folder = dir.filePath(QStringLiteral("Velmoran"));
    const QString ini = folder + QStringLiteral("/settings.ini");
    // In the damaged file a valid FontSize line comes before the stray bytes and the unclosed
    // section. In the other case settings.ini cannot be created because its parent is a file,
    // which holds even for a user whom folder permissions do not stop.
    if (writable)
        QVERIFY(QDir().mkpath(folder) &&
                writeFile(ini, "[Option]\nFontSize=1\n\xff\xfe\x01=\x02\n[[\n"));
    else
        QVERIFY(writeFile(folder, "not a folder"));
    ScriptedPrompts prompts;
    CSettingsStore store(ini);
    CMainFrame frame(prompts);
    frame.applySettings(store.read(frame.geometry()));
    frame.setSettingsStore(&store);
    frame.show();
    frame.setTextSize(4);
    // Only the path matters here. r.txt is never created, and the list is read back from the
    // settings file at the end.
    frame.recentFiles().add(dir.filePath(QStringLiteral("r.txt")));
    if (!writable) {
        // Each ignoreMessage call covers one warning, and QtTest fails the test if an announced
        // message does not arrive. The failed write must therefore log exactly this warning twice.
        for (int i = 0; i < 2; ++i)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("settings not written")));
        prompts.answer(
            PromptAnswer::Ok,
            QStringLiteral("无法把设置写入 %1，这次对设置和最近打开的文件列表的改动没有保存。")
                .arg(ini));
    }
    // The close must succeed in both cases: a failed write is reported to the user, but it does
    // not keep the window open.
    QVERIFY(frame.close());
    // With the unwritable folder this proves that the message really appeared, because its queued
    // answer would otherwise be left over.
    prompts.verifyAllUsed();
    if (writable) {
        CSettingsStore back(ini);
        QCOMPARE(back.read().fontSize, 4);
        QCOMPARE(back.readRecentFiles(), QStringList{dir.filePath(QStringLiteral("r.txt"))});
    }
}

void TestMainFrameShell::rememberedPlacementOutOfReach_data()
{
    QTest::addColumn<QByteArray>("edges");
    // The first key lacks its beginning because the test puts "rcNormalPosition" in front of the
    // whole text. The entry becomes rcNormalPositionLeft=-1000000, and the rectangle is two
    // million pixels wide and high.
    QTest::newRow("larger than any screen")
        << QByteArray("Left=-1000000\nrcNormalPositionTop=-1000000\n"
                      "rcNormalPositionRight=1000000\nrcNormalPositionBottom=1000000\n");
    // This rectangle has an ordinary size, 5800 - 5000 = 800 by 3500 - 3000 = 500. Only its
    // position is out of reach.
    QTest::newRow("on a screen that is gone")
        << QByteArray("Left=5000\nrcNormalPositionTop=3000\n"
                      "rcNormalPositionRight=5800\nrcNormalPositionBottom=3500\n");
}

void TestMainFrameShell::rememberedPlacementOutOfReach()
{
    QFETCH(QByteArray, edges);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    QVERIFY(writeFile(ini, "[Settings]\nrcNormalPosition" + edges));
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.applySettings(CSettingsStore(ini).read(frame.geometry()));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The whole frame must fit into the usable area, not merely overlap it. The first row
    // therefore needs the size cut down, and the second needs the frame moved.
    QVERIFY2(available.contains(frame.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                  .arg(frame.x())
                                                                  .arg(frame.y())
                                                                  .arg(frame.width())
                                                                  .arg(frame.height())));
}

void TestMainFrameShell::openAndCloseKeepStamps()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // GBK for "你好。Hello." and a line break.
    QVERIFY(writeFile(path, QByteArray("\xC4\xE3\xBA\xC3\xA1\xA3Hello.\r\n")));
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    // The only thing scripted for the open below is the chooser's path, so no further question may
    // come up. The other tests that open files clear this flag as well.
    frame.m_bPromptSelCode = false;
    frame.show();
    // The path has to be queued first, because the command asks for it before it returns.
    prompts.openFile(path);
    frame.onCommand(Cmd::FileOpen);
    CChildFrame* child = frame.activeChild();
    QVERIFY(child);
    // The six GBK bytes become three characters, and the CR LF pair stays in the text as two
    // characters instead of being reduced to one.
    QCOMPARE(child->originalView()->text(), QStringLiteral("你好。Hello.\r\n"));
    QCOMPARE(child->document()->title(), QStringLiteral("a.txt"));
    QVERIFY(!child->originalView()->isModified());
    // One stamp is held for the one open file. After the frame closes, the count must be back at
    // 0.
    QCOMPARE(frame.fileStamps().size(), 1);
    // Opening it again shows the same window.
    QCOMPARE(frame.openFile(path), child);
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);

    QVERIFY(frame.close());
    QCOMPARE(frame.fileStamps().size(), 0);

    // A file that cannot be read opens no window.
    CMainFrame second(prompts);
    second.m_bPromptSelCode = false;
    prompts.answer(PromptAnswer::Ok);
    QVERIFY(!second.openFile(dir.filePath(QStringLiteral("missing.txt"))));
    QCOMPARE(second.mdiArea()->subWindowList().size(), 0);
    // Both frames share the same prompts, so a count of one also shows that opening and closing
    // a.txt brought up no message.
    QCOMPARE(prompts.shownMessages().size(), 1);
    QVERIFY(prompts.shownMessages().first().contains(QStringLiteral("missing.txt")));
}

void TestMainFrameShell::openChooserStartsWhereTheLastFileCameFrom()
{
    QTemporaryDir dir;
    // The temporary folder may be reached through a symbolic link, while the current directory is
    // reported with links resolved. Without the canonical path the comparisons below could fail on
    // two spellings of the same folder.
    const QString folder = QDir(dir.path()).canonicalPath();
    const QString path = folder + QStringLiteral("/a.txt");
    QVERIFY(writeFile(path, QByteArray("Hello.\r\n")));
    // The current directory belongs to the whole process, and opening a file changes it. It is
    // kept here so that it can be put back.
    const QString before = QDir::currentPath();
    ScriptedPrompts prompts;
    {
        CMainFrame frame(prompts);
        frame.m_bPromptSelCode = false;
        frame.show();
        prompts.openFile(path);
        frame.onCommand(Cmd::FileOpen);
        QVERIFY(frame.activeChild());
        prompts.openFile(QString()); // cancelled
        frame.onCommand(Cmd::FileOpen);
        // Index 0 is the first chooser, whose starting folder is not checked. Index 1 is the
        // cancelled one. value() gives an empty string when there was no such chooser, so the
        // comparison fails without an out-of-range access.
        QCOMPARE(prompts.chooserFolders().value(1), folder);
        // The chosen folder is the current one, so recent files there show by name.
        QCOMPARE(QDir::currentPath(), folder);
        QVERIFY(frame.close());
    }
    // Besides restoring the process for later tests, this makes sure the next frame cannot get the
    // folder from the current directory.
    QDir::setCurrent(before);
    // A later start remembers it too.
    CMainFrame later(prompts);
    prompts.openFile(QString());
    later.onCommand(Cmd::FileOpen);
    // Index 2 is the third chooser overall, since the list in prompts carries on across frames.
    // The cancelled chooser in between must not have cleared the remembered folder.
    QCOMPARE(prompts.chooserFolders().value(2), folder);
}

void TestMainFrameShell::commandLineNamesEveryFile_data()
{
    // The first argument is the program's own name and is not a file. In the last row "-reverse"
    // is dropped as a switch and the first "--" ends the switches, so "-a.txt", the second "--"
    // and "b.txt" are all taken as file names.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("none") << QStringList{"parlex"} << QStringList();
    QTest::newRow("one") << QStringList{"parlex", "a.txt"} << QStringList{"a.txt"};
    // A desktop entry's %F passes every chosen file; switches are not files.
    QTest::newRow("several") << QStringList{"parlex", "/d/a.txt", "-reverse", "b c.txt"}
                             << QStringList{"/d/a.txt", "b c.txt"};
    // A file whose name starts with "-" could not be named at all.
    QTest::newRow("after --") << QStringList{"parlex", "-reverse", "--", "-a.txt", "--", "b.txt"}
                              << QStringList{"-a.txt", "--", "b.txt"};
}

void TestMainFrameShell::commandLineNamesEveryFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QCOMPARE(CParlexApp::commandLineFiles(arguments), files);
}

void TestMainFrameShell::commandLineFileThatCannotBeOpened_data()
{
    QTest::addColumn<bool>("alreadyOpen");
    QTest::addColumn<bool>("anotherFile");
    // The expected result is true when a document is open at the end, whether it was there before
    // or came from the second file name.
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("nothing else: the program ends") << false << false << false;
    // Recovered at the start; the program ended with it, its recovery file already taken.
    QTest::newRow("a recovered document") << true << false << true;
    QTest::newRow("another file named") << false << true << true;
}

void TestMainFrameShell::commandLineFileThatCannotBeOpened()
{
    QFETCH(bool, alreadyOpen);
    QFETCH(bool, anotherFile);
    QFETCH(bool, goesOn);
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    QVERIFY(writeFile(other, "Other."));
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.m_bPromptSelCode = false;
    frame.show();
    // A new document with some text plays the part of the recovered one.
    CChildFrame* open = alreadyOpen ? frame.docTemplate().newDocument() : nullptr;
    if (open)
        open->originalView()->setText(QStringLiteral("Recovered work."));
    // The expected text comes from the same function that words file errors, so the check covers
    // the error kind, the path and the operation without repeating the wording.
    prompts.answer(PromptAnswer::Ok,
                   FileErrorMessage(FileError::NotFound, missing, FileOperation::Open));
    // The missing file comes first, so the row with another file also shows that one failure does
    // not stop the rest from being opened.
    QStringList files{missing};
    if (anotherFile)
        files << other;
    QCOMPARE(frame.OpenCommandLineFiles(files), goesOn);
    prompts.verifyAllUsed();
    if (open)
        QCOMPARE(frame.activeChild()->originalView()->text(), QStringLiteral("Recovered work."));
    if (anotherFile)
        QCOMPARE(frame.activeChild()->document()->pathName(), other);
}

void TestMainFrameShell::droppedFilesOpen()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    QVERIFY(writeFile(a, "one"));
    const QString c = dir.filePath(QStringLiteral("c.txt"));
    QVERIFY(writeFile(b, "two"));
    QVERIFY(writeFile(c, "three"));
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.m_bPromptSelCode = false;
    frame.show();
    QVERIFY(frame.acceptDrops());
    frame.openDroppedFiles({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 2);
    // c.txt is kept for this step. The count must stay at 2 while the frame is busy, and the drop
    // event further down opens the same file once the frame is free again.
    frame.setBusy(true); // nothing opens while a translation runs
    frame.openDroppedFiles({QUrl::fromLocalFile(c)});
    frame.setBusy(false);
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 2);

    // A drop only opens the file: the source is told it was copied, never moved (a source that
    // is told "moved" deletes its file). Shift makes the source propose a move.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(c)});
    const QPoint at(frame.width() / 2, frame.height() / 2);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // The event keeps only a pointer to the mime data, so mime has to outlive both events.
    QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
    // This checks the setup itself. If Qt did not propose a move here, finding a copy afterwards
    // would prove nothing about the frame.
    QCOMPARE(enter.proposedAction(), Qt::MoveAction);
    // sendEvent delivers directly and returns after the handler has run, so the action chosen by
    // the frame can be read from the event right away.
    QApplication::sendEvent(&frame, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(at, offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&frame, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 3);
    QVERIFY(QFile::exists(c));
}

void TestMainFrameShell::statusPanes()
{
    TestProgramFolder folder;
    // The engine has to be in place before the translation command below, which is expected to
    // finish and name its direction in the pane.
    QVERIFY(folder.installEngine(EngineCatalog::EnToHans));
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    QCOMPARE(frame.enginePane()->text(), QStringLiteral("未翻译"));
    CChildFrame* child = frame.docTemplate().newDocument();
    child->originalView()->setText(QStringLiteral("One. Two.\r\n"));
    frame.onCommand(Cmd::EnToHans);
    QCOMPARE(frame.enginePane()->text(), QStringLiteral("英译简"));
    // It starts as Normal so that Maximized can only come from the call, which hands its result
    // back through this reference.
    ChildShow show = ChildShow::Normal;
    QVERIFY(frame.UpdateEnginePane(show));
    QCOMPARE(show, ChildShow::Maximized);

    QCOMPARE(frame.saveKindPane()->text().trimmed(), QString());
    // Kind 1 is the translation alone, so the encoding pane follows the translation's code page,
    // and 950 is shown as BIG5. documentSaved is called directly, so the panes are checked here
    // without writing a file.
    child->document()->setSaveKind(1);
    child->translationView()->content()->setCodePage(950);
    frame.documentSaved(child->document());
    QCOMPARE(frame.saveKindPane()->text(), QStringLiteral("译文"));
    QCOMPARE(frame.encodingPane()->text(), QStringLiteral("BIG5"));
    // Kind 2 is the comparison. The translation still has code page 950, yet the pane must show
    // GBK, so that page is not used for this kind.
    child->document()->setSaveKind(2);
    frame.documentSaved(child->document());
    QCOMPARE(frame.saveKindPane()->text(), QStringLiteral("对照"));
    QCOMPARE(frame.encodingPane()->text(), QStringLiteral("GBK"));
    // A comparison GBK cannot hold, written in UTF-8 instead.
    child->translationView()->setText(QStringLiteral("One 😀. Two.\r\n"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The answer is for the question that comes up because the emoji has no GBK code. Afterwards
    // the pane must name the encoding really written, although the save kind is still 2.
    prompts.answer(PromptAnswer::Yes);
    QVERIFY(child->document()->SaveDocument(dir.filePath(QStringLiteral("c.txt"))));
    frame.documentSaved(child->document());
    QCOMPARE(frame.encodingPane()->text(), QStringLiteral("UTF-8"));
}

void TestMainFrameShell::menuBarsFollowDocuments()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    // Alt keys and shortcuts reach the menus only in the active window, so the test waits for
    // activation before it sends any key.
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    const QStringList plain{QStringLiteral("文件(&F)"), QStringLiteral("查看(&V)"),
                            QStringLiteral("帮助(&H)")};
    QCOMPARE(visibleMenus(frame), plain);
    altKeysOpenTheirMenus(frame);
    // The keys the menu shows work without a document too.
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    CChildFrame* child = frame.activeChild();
    QVERIFY2(child, "Ctrl+N without a document");
    // The parentheses keep the macro from taking the commas inside the braces as separators
    // between its own arguments.
    QCOMPARE(visibleMenus(frame),
             (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"),
                          QStringLiteral("查看(&V)"), QStringLiteral("翻译(&T)"),
                          QStringLiteral("窗口(&W)"), QStringLiteral("帮助(&H)")}));
    altKeysOpenTheirMenus(frame);
    child->requestClose();
    // The comparison is repeated until it holds or times out, because the menu bar may switch back
    // only after pending events have run.
    QTRY_COMPARE(visibleMenus(frame), plain);
    altKeysOpenTheirMenus(frame);
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    QVERIFY2(frame.activeChild(), "Ctrl+N after the last document closed");
}

void TestMainFrameShell::toolBarLabels()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    QToolBar* bar = frame.mainToolBar();
    QStringList labels;
    for (QAction* a : bar->actions())
        if (!a->isSeparator())
            labels << a->iconText();
    QCOMPARE(labels, (QStringList{"新建", "打开", "保存", "剪切", "复制", "粘贴", "打印", "设置",
                                  "字典", "批译", "对照"}));
    // Collects the distinct button sizes. A result with one element proves that all buttons are
    // the same size, and a missing image gives an empty set, which matches none of the expected
    // values.
    const auto buttonSizes = [bar] {
        QSet<QSize> sizes;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator())
                continue;
            if (a->icon().pixmap(QSize(30, 20)).isNull())
                return QSet<QSize>{}; // an image is missing
            sizes.insert(bar->widgetForAction(a)->size());
        }
        return sizes;
    };
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(buttonSizes(), QSet<QSize>{QSize(30, 42)});
    frame.onCommand(Cmd::ToolbarLabels);
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(buttonSizes(), QSet<QSize>{QSize(35, 28)});
    frame.onCommand(Cmd::ToolbarLabels);
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Showing the labels again does not bring back the first size. The width goes 30, 35, 35 and
    // the height 42, 28, 42, so these three checks depend on the toggles running in this order.
    QCOMPARE(buttonSizes(), QSet<QSize>{QSize(35, 42)});

    CChildFrame* child = frame.docTemplate().newDocument();
    // The casts give the list a single element type. These buttons belong to the child window, not
    // to the main toolbar, and are checked for an image only.
    for (int command : {int(Cmd::ToolbarHanEn), int(Cmd::ToolbarEnHan), int(Cmd::ToolbarJaHan),
                        int(Cmd::OtherEngine), int(Cmd::SwitchText)})
        QVERIFY2(!child->toolButton(command)->icon().pixmap(QSize(40, 30)).isNull(),
                 qPrintable(QString::number(command)));
    frame.onCommand(Cmd::ViewToolbar);
    // isHidden tells whether the bar itself was hidden, whatever the state of the window around
    // it.
    QVERIFY(bar->isHidden());
    QVERIFY(!frame.m_bShowToolBar);
    QCOMPARE(frame.barsMenu()->actions().size(), 4);
}

// The first entry of each recent-file submenu after its file menu and the
// submenu were prepared for showing: "enabled", "disabled" or "none".
static QStringList recentEntries(CMainFrame& frame)
{
    QStringList states;
    // The search goes through all descendants, so the submenus of both menu bars are found,
    // including the bar not on display.
    for (QMenu* submenu : frame.findChildren<QMenu*>()) {
        if (submenu->title() != QStringLiteral("最近打开的文件(&M)"))
            continue;
        // Sending the signals prepares the menus without popping them up, in the order a user
        // would cause: the file menu first, then its submenu.
        if (auto* fileMenu = qobject_cast<QMenu*>(submenu->parent()))
            Q_EMIT fileMenu->aboutToShow();
        Q_EMIT submenu->aboutToShow();
        const QList<QAction*> actions = submenu->actions();
        states << (actions.isEmpty()              ? QStringLiteral("none")
                   : actions.first()->isEnabled() ? QStringLiteral("enabled")
                                                  : QStringLiteral("disabled"));
    }
    // When all submenus agree, one entry is left. Callers compare with a one-element list and so
    // check all of them at once.
    states.removeDuplicates();
    return states;
}

void TestMainFrameShell::recentFilesAndReload()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.txt"));
    QVERIFY(writeFile(path, "First."));
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.m_bPromptSelCode = false;
    frame.show();
    QCOMPARE(recentEntries(frame), QStringList{QStringLiteral("disabled")}); // the placeholder
    CChildFrame* child = frame.openFile(path);
    QVERIFY(child);
    QCOMPARE(frame.recentFiles().paths().value(0), QFileInfo(path).absoluteFilePath());
    QCOMPARE(recentEntries(frame), QStringList{QStringLiteral("enabled")});

    // Another program rewrites the file: the next activation offers a reload.
    QVERIFY(writtenByAnother(path, "Second, longer."));
    prompts.answer(PromptAnswer::Yes);
    // The result counts changed files, not reloads: reloadOverUnsavedEditsSaysSo gets 1 for a
    // declined reload too. After the reload here the next check finds nothing and returns 0.
    QCOMPARE(frame.CheckExternalChanges(), 1);
    QCOMPARE(child->originalView()->text(), QStringLiteral("Second, longer."));
    QCOMPARE(frame.CheckExternalChanges(), 0);

    // Both file menus list it, enabled, once the window is closed; choosing it opens the file.
    QVERIFY(child->subWindow()->close());
    QTRY_VERIFY(!frame.activeChild());
    QCOMPARE(recentEntries(frame), QStringList{QStringLiteral("enabled")});
    QMenu* submenu = nullptr;
    // The last match is kept. Either submenu will do, since the check above showed the same state
    // for both and also filled them.
    for (QMenu* m : frame.findChildren<QMenu*>())
        if (m->title() == QStringLiteral("最近打开的文件(&M)"))
            submenu = m;
    QVERIFY(submenu);
    // The entry's data holds its command number, and the first recent file has the first number of
    // the range.
    QCOMPARE(submenu->actions().first()->data().toInt(), int(Cmd::RecentFileFirst));
    submenu->actions().first()->trigger();
    QVERIFY(frame.activeChild());
    QCOMPARE(frame.activeChild()->document()->pathName(), QFileInfo(path).absoluteFilePath());
}

void TestMainFrameShell::reloadOverUnsavedEditsSaysSo()
{
    // The reload replaces the original's text: edits not saved went with it,
    // and the question did not say so.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.txt"));
    QVERIFY(writeFile(path, "First."));
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.m_bPromptSelCode = false;
    frame.show();
    CChildFrame* child = frame.openFile(path);
    QVERIFY(child);
    QVERIFY(writtenByAnother(path, "Theirs."));
    const QString question =
        QStringLiteral("文件") + path + QStringLiteral("已经被其它软件修改，要重新加载吗？");
    const QString edits = QStringLiteral("\n\n原文中还没有保存的改动将会丢失。");

    // The second argument is the exact question expected, so a missing or an extra sentence makes
    // the test fail.
    prompts.answer(PromptAnswer::No, question);
    // The file is written only once in this test. A declined change therefore stays open, and each
    // later check asks again with the wording that suits the document's state at that time.
    QCOMPARE(frame.CheckExternalChanges(), 1);
    child->originalView()->setText(QStringLiteral("First, edited."));
    child->originalView()->setModified(true);
    prompts.answer(PromptAnswer::No, question + edits);
    QCOMPARE(frame.CheckExternalChanges(), 1);
    // Declining leaves the unsaved edits alone.
    QCOMPARE(child->originalView()->text(), QStringLiteral("First, edited."));
    // Edits of the translation stay through a reload: nothing to say.
    child->originalView()->setModified(false);
    child->translationView()->setText(QStringLiteral("译文。"));
    child->translationView()->setModified(true);
    prompts.answer(PromptAnswer::Yes, question);
    QCOMPARE(frame.CheckExternalChanges(), 1);
    // The original is replaced, even though it still held the edited text, because it was no
    // longer marked as modified. The translation is both modified and kept.
    QCOMPARE(child->originalView()->text(), QStringLiteral("Theirs."));
    QCOMPARE(child->translationView()->text(), QStringLiteral("译文。"));
    prompts.verifyAllUsed();
}

void TestMainFrameShell::dialogs_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("user dictionary") << int(Cmd::UserDictionary);
    QTest::newRow("batch translation") << int(Cmd::BatchTranslation);
}

void TestMainFrameShell::dialogs()
{
    QFETCH(int, command);
    TestProgramFolder folder;
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    bool right = false;
    // The handler receives the dialog the frame opens and plays the user. If no dialog appears, or
    // one of the wrong class, right stays false. Returning Rejected leaves the dialog as a cancel
    // would.
    prompts.dialog([&](QDialog& dialog) {
        right = command == Cmd::UserDictionary ? qobject_cast<CUserDictDlg*>(&dialog) != nullptr
                                               : qobject_cast<CPSBatchTrans*>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    frame.onCommand(command);
    QVERIFY(right);
}

void TestMainFrameShell::wordFromAPaneIsAddedToTheUserDictionary()
{
    TestProgramFolder folder;
    folder.installEngine(EngineCatalog::EnToHans);
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    QString proposed;
    // The fields are found by object name, so renaming word, pos1 or meaning1 in the dialog makes
    // findChild return null here. The proposed word is read before anything is filled in, and
    // accept() must come before result() is returned.
    prompts.dialog([&proposed](QDialog& dialog) {
        proposed = dialog.findChild<QLineEdit*>(QStringLiteral("word"))->text();
        dialog.findChild<QComboBox*>(QStringLiteral("pos1"))->setCurrentIndex(1);
        dialog.findChild<QLineEdit*>(QStringLiteral("meaning1"))->setText(QStringLiteral("小玩意"));
        dialog.accept();
        return dialog.result();
    });
    frame.addUserWord(EngineCatalog::EnToHans, QStringLiteral("gizmo"));
    QCOMPARE(proposed, QStringLiteral("gizmo"));
    // A store created after the dialog loads the words itself, so the entry must have been saved
    // and not merely held by the dialog. Any index from 0 up means the word was found.
    CUserDictStore store;
    store.LoadUserWords();
    QVERIFY(store.FindUserWord(EngineCatalog::EnToHans, "gizmo") >= 0);
}

void TestMainFrameShell::sharedMenuItemsDescribeTheirOwnMenu()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // "打开" stands in the file menus of both menu bars; the bar holds only one at a time.
    QList<QMenu*> fileMenus;
    // Only direct children of the bar are looked at, whether shown or hidden, which gives the file
    // menu of each set and leaves nested submenus out.
    for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (menu->title() == QStringLiteral("文件(&F)"))
            fileMenus << menu;
    QCOMPARE(fileMenus.size(), 2);
    for (QMenu* menu : fileMenus) {
        // popup returns at once, unlike exec, so the test can wait for the menu and inspect it
        // while it is open.
        menu->popup(frame.mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(list);
        QAccessibleInterface* open = nullptr;
        // Comparing only the start allows for more text after the word in the name. The recent
        // files entry also contains "打开" but begins with "最近", so it is not picked.
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->text(QAccessible::Name).startsWith(QStringLiteral("打开")))
                open = list->child(i);
        QVERIFY(open);
        // The item must report this menu as its parent, and its centre must lie within this menu's
        // rectangle in screen coordinates. An item described by way of the other file menu would
        // fail one of these checks.
        QCOMPARE(open->parent()->object(), menu);
        QVERIFY(!open->state().invisible);
        QVERIFY2(menu->geometry().contains(open->rect().center()),
                 qPrintable(QStringLiteral("%1,%2 outside the menu")
                                .arg(open->rect().center().x())
                                .arg(open->rect().center().y())));
        // Hidden before the next round, so that the two file menus are never open together.
        menu->hide();
    }
}

// QTEST_MAIN supplies main() with the QApplication the widgets need. The moc output is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestMainFrameShell)
#include "tst_mainframeshell.moc"
