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

#include <QFile>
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
    void exchangeFilesRoundTrip();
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

    // F9 over a corrected sentence with lookup off puts the engine's translation
    // back: on saving, that is no person's, even when an edit next to it marks it.
    trans->setSelection(16, 20);
    trans->replaceSelection(QStringLiteral("再见。"));
    host.lookup = false;
    frame->originalView()->setSelection(13, 17);
    frame->runCommand(Cmd::TranslateCurrent);
    QCOMPARE(trans->text(), QStringLiteral("[你好，世界。 ][Bye.]\r\n[Next one.]\r\n"));
    QCOMPARE(memory.entry(kDirection, u"Bye.")->target, QStringLiteral("[再见。]"));
    trans->setSelection(14, 15);
    trans->replaceSelection(QString());
    frame->document()->setSaveKind(1);
    QVERIFY(frame->document()->SaveDocument(dir.filePath(QStringLiteral("t.txt"))));
    QCOMPARE(memory.entry(kDirection, u"Bye.")->target, QStringLiteral("[再见。]"));
    QVERIFY(memory.entry(kDirection, u"Bye.")->human);
}

void TestMemoryWindow::exchangeFilesRoundTrip()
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
    QVERIFY(!frame->isCommandEnabled(Cmd::ExportXliff));
    frame->originalView()->setText(kText);
    frame->runCommand(Cmd::EnToHans);

    // Exported, a target edited elsewhere (with a line break written as XML
    // gives it back), imported again.
    const QString xliff = dir.filePath(QStringLiteral("doc.xlf"));
    prompts.saveFile(xliff);
    QVERIFY(frame->runCommand(Cmd::ExportXliff));
    QFile file(xliff);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    QVERIFY(bytes.contains("<target>[Bye.]</target>"));
    bytes.replace("<target>[Bye.]</target>", "<target>再见\n&lt;朋友&gt;</target>");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    prompts.openFile(xliff);
    QVERIFY(frame->runCommand(Cmd::ImportXliff));
    CParlexView* trans = frame->translationView();
    QCOMPARE(trans->text(), QStringLiteral("[Hello world. ]再见\r\n<朋友>\r\n[Next one.]\r\n"));
    QStringList entries;
    for (const MemoryPair& pair : frame->document()->sentencePairs())
        entries << pair.target;
    QCOMPARE(entries,
             (QStringList{QStringLiteral("[Hello world. ]"), QStringLiteral("再见\r\n<朋友>"),
                          QStringLiteral("[Next one.]")}));
    QCOMPARE(host.statusTexts.last(), QStringLiteral("已导入 1 句译文"));
    QVERIFY(memory.entry(kDirection, u"Bye.")->human);

    // A TMX of the document goes into a cleared memory whole.
    const QString tmx = dir.filePath(QStringLiteral("doc.tmx"));
    prompts.saveFile(tmx);
    QVERIFY(frame->runCommand(Cmd::ExportTmx));
    QVERIFY(memory.clear(kDirection));
    prompts.openFile(tmx);
    QVERIFY(frame->runCommand(Cmd::ImportTmx));
    QCOMPARE(memory.count(kDirection), 3);
    QCOMPARE(memory.entry(kDirection, u"Bye.")->target, QStringLiteral("再见\n<朋友>"));
    prompts.verifyAllUsed();
}

QTEST_MAIN(TestMemoryWindow)
#include "tst_memorywindow.moc"
