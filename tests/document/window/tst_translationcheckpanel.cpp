// The check panel on a translated document: the suspicious pairs listed, a
// click on a row selecting the pair in both panes.

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "ParlexView.h"
#include "ScriptedPrompts.h"
#include "TestHost.h"
#include "TestProgramFolder.h"
#include "TranslationCheckPanel.h"

#include <QTest>

class TestTranslationCheckPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findingSelectsPair();
};

void TestTranslationCheckPanel::findingSelectsPair()
{
    TestProgramFolder folder;
    // Into English, so that the test engine's English output is no finding of its own.
    QVERIFY(folder.installEngine(EngineCatalog::HansToEn));
    ScriptedPrompts prompts;
    TestHost host{prompts};
    CDocTemplate docTemplate{host};
    host.show();
    CChildFrame* frame = docTemplate.newDocument();
    frame->originalView()->setText(
        QStringLiteral("Use --all here. Fine.\r\nSee /usr/lib now.\r\n"));
    frame->runCommand(Cmd::HansToEn);
    // The translation loses the option and the path.
    CParlexView* trans = frame->translationView();
    trans->setSelection(5, 10);
    trans->replaceSelection(QStringLiteral("all"));
    trans->setSelection(30, 38);
    trans->replaceSelection(QStringLiteral("lib"));
    CTranslationCheckPanel panel;
    panel.check(frame);
    QCOMPARE(panel.rowCount(), 2);
    panel.activateRow(1);
    int a = 0;
    int b = 0;
    frame->originalView()->getSelection(a, b);
    const SentenceSpan original = frame->originalView()->sentences()[2];
    QCOMPARE(a, original.start);
    QCOMPARE(b, original.end());
    trans->getSelection(a, b);
    const SentenceSpan translated = trans->sentences()[2];
    QCOMPARE(a, translated.start);
    QCOMPARE(b, translated.end());
}

QTEST_MAIN(TestTranslationCheckPanel)
#include "tst_translationcheckpanel.moc"
