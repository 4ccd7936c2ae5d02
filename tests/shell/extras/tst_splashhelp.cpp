/*
 * Exercises the start-up splash, the help window and the application icon from the outside, using
 * small frames as their parents. The splash is reached through static functions of CSplashWnd, so
 * its enabled flag and its current window are shared by the tests; a test that wants a splash
 * enables it first, and cleanup() puts both back. The help tests copy the manual into a program
 * folder before they call showHelp(), apart from the one that wants it missing. Prompts go to
 * ScriptedPrompts, which fails a test on a message it was not told to expect.
 */
#include "AppIcon.h"
#include "HelpWindow.h"
#include "ScriptedPrompts.h"
#include "SplashWnd.h"
#include "TestProgramFolder.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

// QTest runs the private slots in the order declared. A slot ending in _data only supplies rows
// for the test of the same name, and cleanup() runs after each row.
class TestSplashHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void splashNeedsStartUpsPermission();
    void firstKeyIsSwallowedClickPasses_data();
    void firstKeyIsSwallowedClickPasses();
    void clickHidingTheSplashReachesItsTarget();
    void splashGoesAwayByItself();
    void helpShowsTheManual();
    void helpOpensOnTheScreen_data();
    void helpOpensOnTheScreen();
    void missingManualIsReported();
    void manualCoversEveryMenuCommand();
    void applicationIconHasEveryThemeSize();
};

// Runs after a failed test too, where QVERIFY has returned early and left the splash up. The
// test's own frame is already destroyed by then. Tests that show no splash also end here, so
// hideSplash() has to cope with there being none.
void TestSplashHelp::cleanup()
{
    CSplashWnd::hideSplash();
    CSplashWnd::setSplashEnabled(false);
}

// As the first test it meets the enabled flag before any cleanup() has cleared it, so the first
// check also pins that the splash starts out disabled.
void TestSplashHelp::splashNeedsStartUpsPermission()
{
    QMainWindow frame;
    frame.show();
    QVERIFY(!CSplashWnd::showSplash(&frame));
    CSplashWnd::setSplashEnabled(true);
    CSplashWnd* splash = CSplashWnd::showSplash(&frame);
    QVERIFY(splash);
    QCOMPARE(splash->size(), QSize(480, 260));
    QVERIFY(splash->isVisible());
    // The splash is centred on the frame with its title bar and borders, not on the client area
    // alone.
    QCOMPARE(splash->geometry().center(), frame.frameGeometry().center());
    QVERIFY(!CSplashWnd::showSplash(&frame)); // one at a time
    // The refused second call returns null instead of the existing window, and must leave the
    // first splash as the current one.
    QCOMPARE(CSplashWnd::current(), splash);
}

void TestSplashHelp::firstKeyIsSwallowedClickPasses_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::newRow("key") << false;
    QTest::newRow("mouse button") << true;
}

// Key row: F10 hides the splash and is lost, A and B arrive, giving "ab". Mouse row: the click
// hides it and only B is typed, giving "b".
void TestSplashHelp::firstKeyIsSwallowedClickPasses()
{
    QFETCH(bool, mouse);
    QMainWindow frame;
    auto* edit = new QLineEdit(&frame);
    frame.setCentralWidget(edit);
    bool shortcutFired = false;
    // The shortcut belongs to the frame, so the test can tell that the swallowed key is kept from
    // shortcuts as well as from the line edit.
    auto* action = frame.addAction(QStringLiteral("F10"));
    action->setShortcut(Qt::Key_F10);
    connect(action, &QAction::triggered, this, [&] { shortcutFired = true; });
    frame.show();
    QApplication::setActiveWindow(&frame);
    edit->setFocus();

    // Shortcuts fire only in the active window. Without this wait the check below could fail for a
    // reason that has nothing to do with the splash.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    // The shortcut works while no splash is shown.
    QTest::keyClick(edit, Qt::Key_F10);
    QVERIFY(shortcutFired);
    shortcutFired = false;

    CSplashWnd::setSplashEnabled(true);
    // The splash deletes itself, so a plain pointer would dangle. QPointer turns null on deletion,
    // which is what the later check waits for.
    QPointer<CSplashWnd> splash = CSplashWnd::showSplash(&frame);
    QVERIFY(splash);

    if (mouse) {
        QTest::mouseClick(edit, Qt::LeftButton);
    } else {
        // The same key that fired the shortcut a moment ago must now do nothing but hide the
        // splash. The A that follows finds no splash and reaches the edit.
        QTest::keyClick(edit, Qt::Key_F10);
        QVERIFY(!shortcutFired);
        QTest::keyClick(edit, Qt::Key_A);
    }
    // current() has to be null as soon as the input is handled, while the object itself may be
    // deleted later from the event loop, hence the retrying check after it.
    QVERIFY(!CSplashWnd::current());
    QTRY_VERIFY(!splash);
    // Only the key press that hid the splash was lost.
    QTest::keyClick(edit, Qt::Key_B);
    QCOMPARE(edit->text(), mouse ? QStringLiteral("b") : QStringLiteral("ab"));
}

// One click has two effects here: it hides the splash and presses the button. A count of exactly 1
// shows that the click was neither lost nor delivered twice.
void TestSplashHelp::clickHidingTheSplashReachesItsTarget()
{
    QMainWindow frame;
    auto* button = new QPushButton(QStringLiteral("OK"), &frame);
    frame.setCentralWidget(button);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    int clicks = 0;
    connect(button, &QPushButton::clicked, this, [&] { ++clicks; });

    CSplashWnd::setSplashEnabled(true);
    QPointer<CSplashWnd> splash = CSplashWnd::showSplash(&frame);
    QVERIFY(splash);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!CSplashWnd::current());
    QCOMPARE(clicks, 1);
}

void TestSplashHelp::splashGoesAwayByItself()
{
    QMainWindow frame;
    frame.show();
    CSplashWnd::setSplashEnabled(true);
    // Started before the splash is shown, so the measured time can only be longer than the
    // splash's own, never shorter.
    QElapsedTimer clock;
    clock.start();
    QPointer<CSplashWnd> splash = CSplashWnd::showSplash(&frame);
    QVERIFY(splash);
    // QTRY_VERIFY gives up after five seconds by default, so kShowMs has to stay below that for
    // this test to pass.
    QTRY_VERIFY(!CSplashWnd::current());
    // The 50 ms of slack allow for a timer that fires slightly early. Without a lower bound, a
    // splash that vanished at once would pass.
    QVERIFY(clock.elapsed() >= CSplashWnd::kShowMs - 50);
    QTRY_VERIFY(!splash);
}

namespace {

// Fills the help folder under the program folder. QFile::copy() refuses to overwrite, so a second
// call for the same folder returns false. Only files directly in the source folder are copied, not
// subfolders.
bool installManual(const TestProgramFolder& folder)
{
    if (!QDir().mkpath(folder.path() + "help"))
        return false;
    const QString source = QStringLiteral(PARLEX_HELP_DIR);
    for (const QString& name : QDir(source).entryList(QDir::Files))
        if (!QFile::copy(source + "/" + name, folder.path() + "help/" + name))
            return false;
    return true;
}

} // namespace

void TestSplashHelp::helpShowsTheManual()
{
    TestProgramFolder folder;
    QVERIFY(installManual(folder));

    // No step is scripted, so a message about a missing manual would fail the test.
    ScriptedPrompts prompts;
    QMainWindow frame;
    CHelpWindow* help = CHelpWindow::showHelp(&frame, prompts);
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->browser()->source(), QUrl::fromLocalFile(CHelpWindow::contentsPage()));
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("目录")));
    // A second request reuses the window.
    QCOMPARE(CHelpWindow::showHelp(&frame, prompts, QStringLiteral("index.html")), help);
    help->close();
}

// The last two rows ask only that the help window stays on the screen. The third frame reaches to
// 1000 by 750, past the edge of an 800 by 600 screen.
void TestSplashHelp::helpOpensOnTheScreen_data()
{
    QTest::addColumn<QRect>("frameGeometry");
    QTest::addColumn<bool>("centred");

    QTest::newRow("whole screen") << QRect(0, 0, 800, 600) << true;
    QTest::newRow("low on the screen") << QRect(300, 250, 400, 300) << false;
    QTest::newRow("partly off the screen") << QRect(600, 450, 400, 300) << false;
}

void TestSplashHelp::helpOpensOnTheScreen()
{
    QFETCH(QRect, frameGeometry);
    QFETCH(bool, centred);
    TestProgramFolder folder;
    QVERIFY(installManual(folder));
    ScriptedPrompts prompts;
    QMainWindow frame;
    frame.setGeometry(frameGeometry);
    frame.show();
    // Positions are compared below, so both windows must be on the screen first; before that their
    // frame geometry may not be final.
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    CHelpWindow* help = CHelpWindow::showHelp(&frame, prompts);
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QCOMPARE(help->screen(), frame.screen());
    const QRect area = frame.screen()->availableGeometry();
    // The whole frame must fit into the area left free by panels, title bar included. On failure
    // the message gives position and size, as in "10,20 640x480".
    QVERIFY2(area.contains(help->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(help->frameGeometry().x())
                            .arg(help->frameGeometry().y())
                            .arg(help->frameGeometry().width())
                            .arg(help->frameGeometry().height())));
    // Keeping the window on the screen can push it away from the frame's centre, so the centres
    // are compared only where the row asks for it.
    if (centred)
        QCOMPARE(help->frameGeometry().center(), frame.frameGeometry().center());
}

// The manual is deliberately not installed. The message must match exactly, path included, and a
// message that never comes fails too, when prompts is destroyed with its step unused. The null
// parent shows that help can be asked for without a frame.
void TestSplashHelp::missingManualIsReported()
{
    TestProgramFolder folder;
    ScriptedPrompts prompts;
    prompts.answer(PromptAnswer::Ok,
                   QStringLiteral("找不到帮助文件") + folder.path() + "help/index.html");
    QVERIFY(!CHelpWindow::showHelp(nullptr, prompts));
}

// Joins all HTML pages of the manual into one string, so a command may be described on any page.
void TestSplashHelp::manualCoversEveryMenuCommand()
{
    QString manual;
    for (const QString& name : QDir(QStringLiteral(PARLEX_HELP_DIR)).entryList({"*.html"})) {
        QFile page(QStringLiteral(PARLEX_HELP_DIR) + "/" + name);
        QVERIFY(page.open(QIODevice::ReadOnly));
        manual += QString::fromUtf8(page.readAll());
    }
    // The menu texts without their access keys.
    const QStringList commands = {"新建",
                                  "打开",
                                  "关闭",
                                  "保存",
                                  "另存为",
                                  "打印",
                                  "打印预览",
                                  "打印设置",
                                  "最近打开的文件",
                                  "退出",
                                  "撤消",
                                  "剪切",
                                  "复制",
                                  "粘贴",
                                  "全选",
                                  "查找",
                                  "查找下一个",
                                  "替换",
                                  "工具栏",
                                  "状态栏",
                                  "主工具栏文字标签",
                                  "切换视图",
                                  "阅读原文",
                                  "阅读译文",
                                  "原译同步",
                                  "对照阅读",
                                  "关闭对照视图",
                                  "焦点切换",
                                  "文字大小",
                                  "设置选项",
                                  "英文->简体中文",
                                  "日文->简体中文",
                                  "简体中文->英文",
                                  "其他翻译引擎",
                                  "英文->繁体中文",
                                  "日文->繁体中文",
                                  "繁体中文->英文",
                                  "翻译当前句子",
                                  "翻译设置",
                                  "用户词典",
                                  "批量翻译",
                                  "新建窗口",
                                  "层叠",
                                  "平铺",
                                  "排列图标",
                                  "帮助主题",
                                  "关于"};
    // HTML writes the arrow's > as an entity, so "英文-&gt;简体中文" has to become "英文->简体中文" before it
    // can match the list.
    manual.replace(QStringLiteral("-&gt;"), QStringLiteral("->"));
    // The search runs over raw HTML, so a command name must stand in one piece, with no tag inside
    // it.
    for (const QString& command : commands)
        QVERIFY2(manual.contains(command), qPrintable(command));
}

void TestSplashHelp::applicationIconHasEveryThemeSize()
{
    const QIcon icon = AppIcon::icon();
    const QList<QSize> sizes{{16, 16}, {22, 22}, {24, 24},   {32, 32},
                             {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    // List comparison depends on order, so the icon must report its sizes from smallest to
    // largest, with none extra.
    QCOMPARE(icon.availableSizes(), sizes);
    for (const QSize& size : sizes) {
        // Each size is its own drawing, not a scaled neighbour.
        const QImage image = icon.pixmap(size).toImage();
        // QIcon may hand out a smaller pixmap when it lacks the wanted size, so the size of the
        // result is checked as well.
        QCOMPARE(image.size(), size);
        QVERIFY(image.hasAlphaChannel());
        // The corner must be fully transparent and the middle fully opaque; for 22 by 22 these are
        // pixels (0, 0) and (11, 11).
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255);
    }
}

QTEST_MAIN(TestSplashHelp)
#include "tst_splashhelp.moc"
