// The translation memory as the document window uses it: every run stores its
// pairs, a second document gets them back without the engine, a translation
// sentence the user corrected is stored as a person's on saving, and a user
// word added or changed (here or by another instance) reaches the engine's
// translation past what the memory holds.

#include "ChildFrame.h"
#include "CodePage.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "ScriptedPrompts.h"
#include "TestHost.h"
#include "TestProgramFolder.h"
#include "TranslationMemory.h"
#include "UserDictStore.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kText = QStringLiteral("Hello world. Bye.\r\nNext one.\r\n");
constexpr int kDirection = EngineCatalog::EnToHans;

// A shown window host with the test engine installed and a memory of its own.
struct CWindow
{
    TestProgramFolder folder;
    QTemporaryDir dir;
    CTranslationMemory memory{dir.filePath(QStringLiteral("memory.db"))};
    ScriptedPrompts prompts;
    TestHost host{prompts};
    CDocTemplate docTemplate{host};
    bool ready = false;

    CWindow()
    {
        ready = folder.installEngine(kDirection) && memory.isOpen();
        host.memory = &memory;
        host.show();
    }
};

// Exports the document as XLIFF, changes one target as another tool would
// and imports the file again; warning: the message the import is to show.
bool importEditedXliff(CWindow& w, CChildFrame* frame, const QByteArray& from, const QByteArray& to,
                       const QString& warning = QString())
{
    const QString xliff = w.dir.filePath(QStringLiteral("doc.xlf"));
    w.prompts.saveFile(xliff);
    if (!frame->runCommand(Cmd::ExportXliff))
        return false;
    QFile file(xliff);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    if (!bytes.contains(from))
        return false;
    bytes.replace(from, to);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    w.prompts.openFile(xliff);
    if (!warning.isEmpty())
        w.prompts.answer(PromptAnswer::Ok, warning);
    return frame->runCommand(Cmd::ImportXliff);
}

} // namespace

class TestMemoryWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void correctedSentenceComesBack();
    void currentSentenceStoresEditsFirst();
    void correctionsNotStoredAreTold();
    void exchangeFilesRoundTrip();
    void userWordsReachTheEngine();
};

void TestMemoryWindow::correctedSentenceComesBack()
{
    CWindow w;
    QVERIFY(w.ready);

    CChildFrame* first = w.docTemplate.newDocument();
    first->originalView()->setText(kText);
    first->runCommand(Cmd::EnToHans);
    CParlexView* trans = first->translationView();
    QCOMPARE(trans->text(), QStringLiteral("[Hello world. ][Bye.]\r\n[Next one.]\r\n"));
    QCOMPARE(w.host.statusTexts.last(), QString());
    QCOMPARE(w.memory.count(kDirection), 3);

    // The user corrects the second sentence's translation and saves the translation.
    // (A sentence replaced whole becomes empty: its text goes to the gap after it.)
    trans->setSelection(16, 20);
    trans->replaceSelection(QStringLiteral("再见。"));
    CParlexDoc* doc = first->document();
    doc->setSaveKind(1);
    QVERIFY(doc->SaveDocument(w.dir.filePath(QStringLiteral("t.txt"))));
    const auto entry = w.memory.entry(kDirection, u"Bye.");
    QVERIFY(entry);
    QCOMPARE(entry->target, QStringLiteral("[再见。]"));
    QVERIFY(entry->human);
    // The untouched pairs stay the engine's.
    QVERIFY(!w.memory.entry(kDirection, u"Next one.")->human);

    // A second copy of the document: all from the memory, the correction included.
    w.folder.clearCallLog(kDirection);
    CChildFrame* second = w.docTemplate.newDocument();
    second->originalView()->setText(kText);
    second->runCommand(Cmd::EnToHans);
    QCOMPARE(second->translationView()->text(),
             QStringLiteral("[Hello world. ][再见。]\r\n[Next one.]\r\n"));
    QCOMPARE(w.host.statusTexts.last(), QStringLiteral("记忆库命中 3 句"));
    QVERIFY(!w.folder.callLog(kDirection).join(QLatin1Char('\n')).contains(u"SimpleTransSent"));

    // Lookup turned off: the engine's translation, as without the memory.
    w.host.lookup = false;
    CChildFrame* third = w.docTemplate.newDocument();
    third->originalView()->setText(kText);
    third->runCommand(Cmd::EnToHans);
    QCOMPARE(third->translationView()->text(),
             QStringLiteral("[Hello world. ][Bye.]\r\n[Next one.]\r\n"));
    QCOMPARE(w.host.statusTexts.last(), QString());
    QCOMPARE(w.memory.entry(kDirection, u"Bye.")->target, QStringLiteral("[再见。]"));
}

void TestMemoryWindow::currentSentenceStoresEditsFirst()
{
    CWindow w;
    QVERIFY(w.ready);
    CChildFrame* frame = w.docTemplate.newDocument();
    frame->originalView()->setText(kText);
    frame->runCommand(Cmd::EnToHans);
    CParlexView* trans = frame->translationView();
    trans->setSelection(1, 13);
    trans->replaceSelection(QStringLiteral("你好，世界。"));
    // F9 on another sentence keeps the correction.
    frame->originalView()->setSelection(19, 20);
    frame->runCommand(Cmd::TranslateCurrent);
    QCOMPARE(w.memory.entry(kDirection, u"Hello world.")->target,
             QStringLiteral("[你好，世界。 ]"));
    QVERIFY(w.memory.entry(kDirection, u"Hello world.")->human);
    QCOMPARE(w.host.statusTexts.last(), QStringLiteral("记忆库命中 1 句"));
    QCOMPARE(trans->text(), QStringLiteral("[你好，世界。 ][Bye.]\r\n[Next one.]\r\n"));

    // F9 over a corrected sentence with lookup off puts the engine's translation
    // back: on saving, that is no person's, even when an edit next to it marks it.
    trans->setSelection(16, 20);
    trans->replaceSelection(QStringLiteral("再见。"));
    w.host.lookup = false;
    frame->originalView()->setSelection(13, 17);
    frame->runCommand(Cmd::TranslateCurrent);
    QCOMPARE(trans->text(), QStringLiteral("[你好，世界。 ][Bye.]\r\n[Next one.]\r\n"));
    QCOMPARE(w.memory.entry(kDirection, u"Bye.")->target, QStringLiteral("[再见。]"));
    trans->setSelection(14, 15);
    trans->replaceSelection(QString());
    frame->document()->setSaveKind(1);
    QVERIFY(frame->document()->SaveDocument(w.dir.filePath(QStringLiteral("t.txt"))));
    QCOMPARE(w.memory.entry(kDirection, u"Bye.")->target, QStringLiteral("[再见。]"));
    QVERIFY(w.memory.entry(kDirection, u"Bye.")->human);
}

void TestMemoryWindow::correctionsNotStoredAreTold()
{
    CWindow w;
    QVERIFY(w.ready);
    CChildFrame* frame = w.docTemplate.newDocument();
    frame->originalView()->setText(kText);
    frame->runCommand(Cmd::EnToHans);
    // From now on the memory refuses every write, as a full disk would.
    {
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(w.dir.filePath(QStringLiteral("memory.db")));
        QVERIFY(other.open());
        for (const char* event : {"INSERT", "UPDATE"})
            QVERIFY(
                QSqlQuery(other).exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON pairs "
                                                     "BEGIN SELECT RAISE(ABORT, 'full'); END")
                                          .arg(QLatin1String(event))));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    CParlexView* trans = frame->translationView();

    // A correction saved with the translation.
    trans->setSelection(16, 20);
    trans->replaceSelection(QStringLiteral("再见。"));
    frame->document()->setSaveKind(1);
    w.prompts.answer(PromptAnswer::Ok, QStringLiteral("无法写入翻译记忆库"));
    QVERIFY(frame->document()->SaveDocument(w.dir.filePath(QStringLiteral("t.txt"))));
    QCOMPARE(w.memory.entry(kDirection, u"Bye.")->target, QStringLiteral("[Bye.]"));

    // One brought in from an XLIFF file.
    QVERIFY(importEditedXliff(w, frame, "<target>[Next one.]</target>", "<target>下一个。</target>",
                              QStringLiteral("无法写入翻译记忆库")));
    QCOMPARE(trans->text(), QStringLiteral("[Hello world. ][再见。]\r\n下一个。\r\n"));
    w.prompts.verifyAllUsed();
}

void TestMemoryWindow::exchangeFilesRoundTrip()
{
    CWindow w;
    QVERIFY(w.ready);
    CChildFrame* frame = w.docTemplate.newDocument();
    QVERIFY(!frame->isCommandEnabled(Cmd::ExportXliff));
    frame->originalView()->setText(kText);
    frame->runCommand(Cmd::EnToHans);

    // Exported, a target edited elsewhere (with a line break written as XML
    // gives it back), imported again.
    QVERIFY(importEditedXliff(w, frame, "<target>[Bye.]</target>",
                              "<target>再见\n&lt;朋友&gt;</target>"));
    CParlexView* trans = frame->translationView();
    QCOMPARE(trans->text(), QStringLiteral("[Hello world. ]再见\r\n<朋友>\r\n[Next one.]\r\n"));
    QStringList entries;
    for (const MemoryPair& pair : frame->document()->sentencePairs())
        entries << pair.target;
    QCOMPARE(entries,
             (QStringList{QStringLiteral("[Hello world. ]"), QStringLiteral("再见\r\n<朋友>"),
                          QStringLiteral("[Next one.]")}));
    QCOMPARE(w.host.statusTexts.last(), QStringLiteral("已导入 1 句译文"));
    QVERIFY(w.memory.entry(kDirection, u"Bye.")->human);

    // A TMX of the document goes into a cleared memory whole.
    const QString tmx = w.dir.filePath(QStringLiteral("doc.tmx"));
    w.prompts.saveFile(tmx);
    QVERIFY(frame->runCommand(Cmd::ExportTmx));
    QVERIFY(w.memory.clear(kDirection));
    w.prompts.openFile(tmx);
    QVERIFY(frame->runCommand(Cmd::ImportTmx));
    QCOMPARE(w.memory.count(kDirection), 3);
    QCOMPARE(w.memory.entry(kDirection, u"Bye.")->target, QStringLiteral("再见\n<朋友>"));
    QCOMPARE(w.host.statusTexts.last(), QStringLiteral("已导入 3 对句子到翻译记忆库"));

    // Units with nothing on one side are not counted as imported: the memory keeps none of them.
    QFile other(w.dir.filePath(QStringLiteral("other.tmx")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("<tmx version=\"1.4\"><body>"
                "<tu><tuv xml:lang=\"en\"><seg>Good.</seg></tuv>"
                "<tuv xml:lang=\"zh-CN\"><seg>好。</seg></tuv></tu>"
                "<tu><tuv xml:lang=\"en\"><seg>Blank.</seg></tuv>"
                "<tuv xml:lang=\"zh-CN\"><seg> </seg></tuv></tu>"
                "<tu><tuv xml:lang=\"en\"><seg></seg></tuv>"
                "<tuv xml:lang=\"zh-CN\"><seg>空。</seg></tuv></tu>"
                "</body></tmx>");
    other.close();
    w.prompts.openFile(other.fileName());
    QVERIFY(frame->runCommand(Cmd::ImportTmx));
    QCOMPARE(w.memory.count(kDirection), 4);
    QCOMPARE(w.host.statusTexts.last(), QStringLiteral("已导入 1 对句子到翻译记忆库"));
    w.prompts.verifyAllUsed();
}

void TestMemoryWindow::userWordsReachTheEngine()
{
    CWindow w;
    QVERIFY(w.ready);
    QVERIFY(w.folder.writeProfDict("[EnHans]\r\nUser=1\r\n"));
    const QString text = QStringLiteral("The frobnicator turns. Open the file.\r\n");
    CChildFrame* frame = w.docTemplate.newDocument();
    frame->originalView()->setText(text);
    frame->runCommand(Cmd::EnToHans);
    CParlexView* trans = frame->translationView();
    QCOMPARE(trans->text(), QStringLiteral("[The frobnicator turns. ][Open the file.]\r\n"));
    // The user's own translation of the second sentence, saved.
    trans->setSelection(26, 40);
    trans->replaceSelection(QStringLiteral("打开文件。"));
    frame->document()->setSaveKind(1);
    QVERIFY(frame->document()->SaveDocument(w.dir.filePath(QStringLiteral("t.txt"))));
    QVERIFY(w.memory.entry(kDirection, u"Open the file.")->human);

    const auto addWord = [](const QString& meaning) {
        CUserDictStore store;
        store.LoadUserWords();
        return store.AddUserWord(kDirection, "frobnicator", "", {1, 0},
                                 CodePage::encode(meaning, CodePage::Gbk), false,
                                 [] { return true; });
    };
    const auto run = [&](int command, const QString& expected, int hits) {
        CChildFrame* other = w.docTemplate.newDocument();
        other->originalView()->setText(text);
        other->runCommand(command);
        QCOMPARE(other->translationView()->text(), expected);
        QCOMPARE(w.host.statusTexts.last(), QStringLiteral("记忆库命中 %1 句").arg(hits));
    };

    // A word added: the engine's new translation, the person's kept.
    QVERIFY(addWord(QStringLiteral("搅拌器")) >= CUserDictStore::kAdded);
    run(Cmd::EnToHans, QStringLiteral("[The 搅拌器 turns. ][打开文件。]\r\n"), 1);
    // A run with the same words: all from the memory.
    run(Cmd::EnToHans, QStringLiteral("[The 搅拌器 turns. ][打开文件。]\r\n"), 2);

    // Another instance changes the word: F9 on the sentence gives the new one.
    QVERIFY(addWord(QStringLiteral("混合机")) >= 0);
    frame->originalView()->setSelection(4, 5);
    frame->runCommand(Cmd::TranslateCurrent);
    QCOMPARE(trans->text(), QStringLiteral("[The 混合机 turns. ][打开文件。]\r\n"));
    QCOMPARE(w.memory.entry(kDirection, u"The frobnicator turns.")->target,
             QStringLiteral("[The 混合机 turns. ]"));

    // The engine's word list changed on disk, by no dialog at all.
    QVERIFY(QFile::remove(w.folder.userFolder(kDirection) + QStringLiteral("/testwords.txt")));
    run(Cmd::EnToHans, QStringLiteral("[The frobnicator turns. ][打开文件。]\r\n"), 1);

    // The professional dictionaries chosen differently: the engine's pairs are made again.
    QVERIFY(w.folder.writeProfDict("[EnHans]\r\nUser=1\r\nComputing.dic=1\r\n"));
    w.folder.clearCallLog(kDirection);
    run(Cmd::EnToHans, QStringLiteral("[The frobnicator turns. ][打开文件。]\r\n"), 1);
    QVERIFY(
        w.folder.callLog(kDirection).join(QLatin1Char('\n')).contains(u"The frobnicator turns."));
}

QTEST_MAIN(TestMemoryWindow)
#include "tst_memorywindow.moc"
