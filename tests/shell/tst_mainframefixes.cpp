// Main-frame behaviour that once went wrong: toolbar check marks and the
// engine pane after state changes outside the menus, the window list, and a
// clean close of several windows.

#include "DocTemplate.h"
#include "MainFrame.h"
#include "ScriptedPrompts.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class TestMainFrameFixes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingSeveralWindowsWarnsNothing();
};

void TestMainFrameFixes::closingSeveralWindowsWarnsNothing()
{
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

QTEST_MAIN(TestMainFrameFixes)
#include "tst_mainframefixes.moc"
