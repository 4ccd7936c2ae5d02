// The translation memory as the document window uses it: every run stores its
// pairs, a second document gets them back without the engine, and a
// translation sentence the user corrected is stored as a person's on saving.

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "ScriptedPrompts.h"
#include "TestHost.h"
#include "TestProgramFolder.h"
#include "TranslationMemory.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kText = QStringLiteral("Hello world. Bye.\r\nNext one.\r\n");
constexpr int kDirection = EngineCatalog::EnToHans;

} // namespace

class TestMemoryWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void correctedSentenceComesBack();
    void currentSentenceStoresEditsFirst();
};

void TestMemoryWindow::correctedSentenceComesBack()
{
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(kDirection));
    QTemporaryDir dir;
    CTranslationMemory memory(dir.filePath(QStringLiteral("memory.db")));
    ScriptedPrompts prompts;
    TestHost host{prompts};
    host.memory = &memory;
    CDocTemplate docTemplate{host};
    host.show();

    CChildFrame* first = docTemplate.newDocument();
    first->originalView()->setText(kText);
    first->runCommand(Cmd::EnToHans);
    CParlexView* trans = first->translationView();
    QCOMPARE(trans->text(), QStringLiteral("[Hello world. ][Bye.]\r\n[Next one.]\r\n"));
    QCOMPARE(host.statusTexts.last(), QString());
    QCOMPARE(memory.count(kDirection), 3);

    // The user corrects the second sentence's translation and saves the translation.
    // (A sentence replaced whole becomes empty: its text goes to the gap after it.)
    trans->setSelection(16, 20);
    trans->replaceSelection(QStringLiteral("再见。"));
    CParlexDoc* doc = first->document();
    doc->setSaveKind(1);
    QVERIFY(doc->SaveDocument(dir.filePath(QStringLiteral("t.txt"))));
    const auto entry = memory.entry(kDirection, u"Bye.");
    QVERIFY(entry);
    QCOMPARE(entry->target, QStringLiteral("[再见。]"));
    QVERIFY(entry->human);
    // The untouched pairs stay the engine's.
    QVERIFY(!memory.entry(kDirection, u"Next one.")->human);

    // A second copy of the document: all from the memory, the correction included.
    folder.clearCallLog(kDirection);
    CChildFrame* second = docTemplate.newDocument();
    second->originalView()->setText(kText);
    second->runCommand(Cmd::EnToHans);
    QCOMPARE(second->translationView()->text(),
             QStringLiteral("[Hello world. ][再见。]\r\n[Next one.]\r\n"));
    QCOMPARE(host.statusTexts.last(), QStringLiteral("记忆库命中 3 句"));
    QVERIFY(!folder.callLog(kDirection).join(QLatin1Char('\n')).contains(u"SimpleTransSent"));

    // Lookup turned off: the engine's translation, as without the memory.
    host.lookup = false;
    CChildFrame* third = docTemplate.newDocument();
    third->originalView()->setText(kText);
    third->runCommand(Cmd::EnToHans);
    QCOMPARE(third->translationView()->text(),
             QStringLiteral("[Hello world. ][Bye.]\r\n[Next one.]\r\n"));
    QCOMPARE(host.statusTexts.last(), QString());
    QCOMPARE(memory.entry(kDirection, u"Bye.")->target, QStringLiteral("[再见。]"));
}

void TestMemoryWindow::currentSentenceStoresEditsFirst()
{
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(kDirection));
    QTemporaryDir dir;
    CTranslationMemory memory(dir.filePath(QStringLiteral("memory.db")));
    ScriptedPrompts prompts;
    TestHost host{prompts};
    host.memory = &memory;
    CDocTemplate docTemplate{host};
    host.show();
    CChildFrame* frame = docTemplate.newDocument();
    frame->originalView()->setText(kText);
    frame->runCommand(Cmd::EnToHans);
    CParlexView* trans = frame->translationView();
    trans->setSelection(1, 13);
    trans->replaceSelection(QStringLiteral("你好，世界。"));
    // F9 on another sentence keeps the correction.
    frame->originalView()->setSelection(19, 20);
    frame->runCommand(Cmd::TranslateCurrent);
    QCOMPARE(memory.entry(kDirection, u"Hello world.")->target, QStringLiteral("[你好，世界。 ]"));
    QVERIFY(memory.entry(kDirection, u"Hello world.")->human);
    QCOMPARE(host.statusTexts.last(), QStringLiteral("记忆库命中 1 句"));
    QCOMPARE(trans->text(), QStringLiteral("[你好，世界。 ][Bye.]\r\n[Next one.]\r\n"));
}

QTEST_MAIN(TestMemoryWindow)
#include "tst_memorywindow.moc"
