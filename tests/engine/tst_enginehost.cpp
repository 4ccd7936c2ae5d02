// Engines that misbehave, run in the engine host: whatever they do, the
// binding comes back with a failure result, says what happened, keeps what
// was finished before, and the next binding gets a working engine again.

#include "EngineCatalog.h"
#include "ScopedEnvironment.h"
#include "TestProgramFolder.h"
#include "TransEngine.h"

#include <QSet>
#include <QTest>
#include <signal.h>

namespace {

// Runs CTransEngine against a test engine whose misbehaviour is set by control strings such as
// "crash=SimpleTransSent", with "trigger=Three" holding the fault back until that text comes up.
// The tests cover a fault in a single entry point, a fault or a hang in the middle of a walk, and
// nonsense in the returned data. The control strings must be in place before Load. After a crash,
// an abort or a stop, loadsCleanly() clears them and proves that a new CTransEngine works.
constexpr int kDirection = EngineCatalog::EnToHans;

std::vector<WalkParagraph> paragraphs(std::initializer_list<const char16_t*> texts)
{
    std::vector<WalkParagraph> out;
    for (const char16_t* t : texts) {
        WalkParagraph p;
        p.text = t;
        out.push_back(std::move(p));
    }
    return out;
}

// The translations of walks already begun, each walk's end as "|", until
// the last of them ends or one fails.
QStringList recordsOf(CTransEngine& engine, int walks)
{
    QStringList seen;
    WalkRecord record;
    while (walks > 0 && engine.NextWalkRecord(record)) {
        if (record.kind == WalkRecord::End) {
            seen << QStringLiteral("|");
            --walks;
        } else if (record.kind == WalkRecord::Sentence) {
            seen << QString::fromStdU16String(record.translation);
        }
    }
    return seen;
}

// The translations of a walk until it ends or fails.
QStringList walkAll(CTransEngine& engine, std::vector<WalkParagraph> input, bool& ended)
{
    QStringList translations;
    ended = false;
    WalkOptions options;
    options.keepLineBreak = true;
    if (!engine.BeginWalk(options, std::move(input)))
        return translations;
    WalkRecord record;
    while (engine.NextWalkRecord(record)) {
        if (record.kind == WalkRecord::End) {
            ended = true;
            break;
        }
        if (record.kind == WalkRecord::Sentence)
            translations << (record.result == 0 ? QString::fromStdU16String(record.translation)
                                                : QStringLiteral("<failed>"));
    }
    return translations;
}

// Clears the control strings first, since the new engine would otherwise run into the same fault.
// The buffer is read back after a result of 0 and not before, as it is not initialised.
bool loadsCleanly(TestProgramFolder& folder)
{
    folder.setControl(kDirection, {});
    CTransEngine engine;
    if (!engine.Load(kDirection))
        return false;
    char16_t out[64];
    return engine.SimpleTransSent(u"Again.", out, 64, 0) == 0 &&
           QString::fromStdU16String(out) == QStringLiteral("[Again.]");
}

} // namespace

class TestEngineHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faultInEntryPoint_data();
    void faultInEntryPoint();
    void walkKeepsWhatCameBefore_data();
    void walkKeepsWhatCameBefore();
    void silentEngineIsStopped();
    void garbageIsNotBelieved_data();
    void garbageIsNotBelieved();
    void queuedWalks_data();
    void queuedWalks();
    void idleHostsForWorkers();
    void closingWithoutWaiting_data();
    void closingWithoutWaiting();
};

// Nine entry points with two signals make 18 rows. The signal numbers come from the system's
// header, since the message quotes them.
void TestEngineHost::faultInEntryPoint_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("what");
    for (const char* entry :
         {"InitializeEngine", "SetBasicDictPath", "SetProfDictPath", "SetUserDictPath",
          "ExtractSentenceW", "SimpleTransSent", "AddWord", "DeleteWord", "CloseEngine"}) {
        QTest::addRow("crash in %s", entry)
            << "crash" << entry << QStringLiteral("收到信号 %1").arg(SIGSEGV);
        QTest::addRow("abort in %s", entry)
            << "abort" << entry << QStringLiteral("收到信号 %1").arg(SIGABRT);
    }
}

void TestEngineHost::faultInEntryPoint()
{
    QFETCH(QString, how);
    QFETCH(QString, entry);
    QFETCH(QString, what);
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(kDirection, {how + QLatin1Char('=') + entry}));
    // Written before Load for the dictionary calls below. The rows for SetProfDictPath and
    // SetUserDictPath pass only if those entry points are reached before the final checks.
    QVERIFY(folder.writeProfDict("[EnHans]\r\nLaw=1\r\nUser=1\r\n"));

    CTransEngine engine;
    const bool loaded = engine.Load(kDirection) == 1;
    // Load itself calls these two entry points, so a fault there makes it fail; in the other rows
    // it must succeed, because the fault lies in a later call.
    QCOMPARE(loaded, entry != QLatin1String("InitializeEngine") &&
                         entry != QLatin1String("SetBasicDictPath"));
    // The calls go on after the one that faults, so this also shows that a binding whose engine
    // has died still returns from further calls.
    if (loaded) {
        engine.LoadProfessionalDictionaries(0);
        engine.LoadUserDictionary(0);
        int n = 5;
        int state = 0;
        engine.ExtractSentenceW(u"Hi. x", &n, &state, 0);
        char16_t out[64];
        const int translated = engine.SimpleTransSent(u"Hi.", out, 64, 0);
        // Success has to go together with no fault so far. In the ExtractSentenceW row the engine
        // is already dead here, so the result must not be 0; in the DeleteWord row it must still
        // be 0.
        QCOMPARE(translated == 0, engine.Fault() == EngineFault::None);
        const int added = engine.AddWord("w", nullptr, 3, 0, nullptr, "m", 0, 1);
        QCOMPARE(added == 0, engine.Fault() == EngineFault::None);
        engine.DeleteWord("w", nullptr, 3, 0);
        // The fault in CloseEngine comes up here, which is why the fault is checked after
        // unloading and has to survive it.
        engine.Unload();
    }
    QCOMPARE(engine.Fault(), EngineFault::Died);
    QVERIFY2(engine.FaultMessage().startsWith(
                 QStringLiteral("翻译引擎异常退出（英文=>简体中文）：") + what),
             qPrintable(engine.FaultMessage()));
    QVERIFY(!engine.IsLoaded());
    QVERIFY(loadsCleanly(folder));
}

void TestEngineHost::walkKeepsWhatCameBefore_data()
{
    QTest::addColumn<QStringList>("control");
    QTest::newRow("crash") << QStringList{"crash=SimpleTransSent", "trigger=Three"};
    QTest::newRow("abort") << QStringList{"abort=SimpleTransSent", "trigger=Three"};
    QTest::newRow("crash while splitting")
        << QStringList{"crash=ExtractSentenceW", "trigger=Three"};
    // The buffer ends at a guard page: writing past it faults at once.
    QTest::newRow("writes past its buffer") << QStringList{"overrun=1", "trigger=Three"};
}

// The first paragraph is finished before the trigger text comes up, so its two translations have
// to remain. The walk then breaks off without a "<failed>" for "Three." and without reaching
// "Four.".
void TestEngineHost::walkKeepsWhatCameBefore()
{
    QFETCH(QStringList, control);
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(kDirection, control));
    CTransEngine engine;
    QVERIFY(engine.Load(kDirection));
    bool ended = false;
    const QStringList done =
        walkAll(engine, paragraphs({u"One. Two.\r\n", u"Three.\r\n", u"Four.\r\n"}), ended);
    QVERIFY(!ended);
    QCOMPARE(done, (QStringList{"[One. ]", "[Two.]"}));
    QCOMPARE(engine.Fault(), EngineFault::Died);
    QVERIFY(engine.FaultMessage().startsWith(QStringLiteral("翻译引擎异常退出")));
    QVERIFY(loadsCleanly(folder));
}

void TestEngineHost::silentEngineIsStopped()
{
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(kDirection, {"hang=SimpleTransSent", "trigger=Three"}));
    const int previous = CTransEngine::CallLimitMs();
    // The limit belongs to the class, not to one engine, so the old value is kept and put back
    // after the walk.
    CTransEngine::SetCallLimitMs(150);
    CTransEngine engine;
    QVERIFY(engine.Load(kDirection));
    int asked = 0;
    // Wait once more, then stop it.
    engine.SetSlowCallHandler([&asked](int) { return ++asked == 2; });
    bool ended = false;
    const QStringList done =
        walkAll(engine, paragraphs({u"One. Two.\r\n", u"Three.\r\n", u"Four.\r\n"}), ended);
    // Put back ahead of the checks that follow, because a failing check leaves the function at
    // once and later tests would run with the short limit.
    CTransEngine::SetCallLimitMs(previous);
    QVERIFY(!ended);
    QCOMPARE(asked, 2);
    QCOMPARE(done, (QStringList{"[One. ]", "[Two.]"}));
    // An engine given up through the handler is told apart from one that died by itself, in the
    // fault value and in the message.
    QCOMPARE(engine.Fault(), EngineFault::Stopped);
    QCOMPARE(engine.FaultMessage(), QStringLiteral("翻译引擎“英文=>简体中文”没有响应，已被停止。"));
    QVERIFY(loadsCleanly(folder));
}

void TestEngineHost::garbageIsNotBelieved_data()
{
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<QStringList>("translations");
    // A length outside 1 ... units left means no further sentence: the rest is one.
    QTest::newRow("sentence length too long")
        << QStringList{"extractLength=100000"} << QStringList{"[One. Two.]"};
    QTest::newRow("sentence length negative")
        << QStringList{"extractLength=-7"} << QStringList{"[One. Two.]"};
    QTest::newRow("no terminator in the buffer")
        << QStringList{"noTerminator=1"} << QStringList{"<failed>", "<failed>"};
}

// Bad data is not a dead engine: the walk must reach its end and Fault() must stay None. With a
// length of 100000 or -7 the paragraph comes back as the single sentence "[One. Two.]"; without a
// terminator the splitting still works, so both sentences are there, marked as failed.
void TestEngineHost::garbageIsNotBelieved()
{
    QFETCH(QStringList, control);
    QFETCH(QStringList, translations);
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(kDirection, control));
    CTransEngine engine;
    QVERIFY(engine.Load(kDirection));
    bool ended = false;
    QCOMPARE(walkAll(engine, paragraphs({u"One. Two.\r\n"}), ended), translations);
    QVERIFY(ended);
    QCOMPARE(engine.Fault(), EngineFault::None);
}

void TestEngineHost::queuedWalks_data()
{
    QTest::addColumn<bool>("inProcess");
    QTest::newRow("engine host") << false;
    QTest::newRow("in the program") << true;
}

void TestEngineHost::queuedWalks()
{
    // Walks sent while one is under way come after it, each with its End;
    // giving up ends them all, and the binding goes on with the engine.
    QFETCH(bool, inProcess);
    ScopedEnvironment environment;
    if (inProcess)
        environment.set("PARLEX_ENGINE_IN_PROCESS", "1");
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(kDirection, {}));
    CTransEngine engine;
    QVERIFY(engine.Load(kDirection));
    WalkOptions options;
    options.stopWhenEmpty = true;
    QVERIFY(engine.BeginWalk(options, paragraphs({u"One. Two.", u"Three."})));
    QVERIFY(engine.QueueWalk(options, paragraphs({u"Four."})));
    QVERIFY(engine.QueueWalk(options, paragraphs({u"Five. Six."})));
    QCOMPARE(recordsOf(engine, 3), (QStringList{"[One. ]", "[Two.]", "[Three.]", "|", "[Four.]",
                                                "|", "[Five. ]", "[Six.]", "|"}));
    WalkRecord record;
    QVERIFY(!engine.NextWalkRecord(record));

    // Abandoned after its first record, with two long walks queued behind.
    std::vector<WalkParagraph> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back(paragraphs({u"Line after line. Again."}).front());
    QVERIFY(engine.BeginWalk(options, many));
    QVERIFY(engine.QueueWalk(options, many));
    QVERIFY(engine.QueueWalk(options, many));
    QVERIFY(engine.NextWalkRecord(record));
    engine.AbandonWalk();
    QCOMPARE(engine.Fault(), EngineFault::None);
    char16_t out[64];
    QCOMPARE(engine.SimpleTransSent(u"Again.", out, 64, 0), 0);
    QCOMPARE(QString::fromStdU16String(out), QStringLiteral("[Again.]"));
    // A queue without a walk under way starts one.
    QVERIFY(engine.QueueWalk(options, paragraphs({u"Seven."})));
    QCOMPARE(recordsOf(engine, 1), (QStringList{"[Seven.]", "|"}));

    // A walk whose answers fill the socket, and one queued behind it bigger
    // than the socket holds: neither end may wait for the other to read.
    // The queued walk is made after the first is sent, so the host (here
    // without its call log, as fast as it gets) has answers waiting by then,
    // as when a window paints between two buffers.
    engine.Unload();
    QVERIFY(folder.installEngine(kDirection, {QStringLiteral("log=0")}));
    QVERIFY(engine.Load(kDirection));
    std::vector<WalkParagraph> wide(40000, paragraphs({u"Words on a line. More words."}).front());
    QVERIFY(engine.BeginWalk(options, wide));
    std::vector<WalkParagraph> big(
        20, paragraphs({std::u16string(300000, u'x').append(u".").c_str()}).front());
    QVERIFY(engine.QueueWalk(options, big));
    const QStringList both = recordsOf(engine, 2);
    QCOMPARE(both.size(), 2 * 40000 + 1 + 20 + 1);
    QCOMPARE(both.at(2 * 40000 + 1).size(), 300003);
    QCOMPARE(engine.Fault(), EngineFault::None);
    QVERIFY(engine.IsLoaded());
}

void TestEngineHost::idleHostsForWorkers()
{
    // One host waits for the next binding; each worker's room keeps one more,
    // and the room given back ends the extra hosts.
    QString why;
    const auto pids = [](const std::vector<std::unique_ptr<CEngineHost>>& hosts) {
        QSet<pid_t> set;
        for (const auto& host : hosts)
            set.insert(host->pid());
        return set;
    };
    const auto acquireTwo = [&why] {
        std::vector<std::unique_ptr<CEngineHost>> hosts;
        hosts.push_back(CEngineHost::acquire(EngineWait{}, why));
        hosts.push_back(CEngineHost::acquire(EngineWait{}, why));
        return hosts;
    };
    const auto releaseAll = [](std::vector<std::unique_ptr<CEngineHost>>& hosts) {
        for (auto& host : hosts)
            CEngineHost::release(std::move(host));
        hosts.clear();
    };
    std::vector<std::unique_ptr<CEngineHost>> hosts = acquireTwo();
    QVERIFY(hosts[0] && hosts[1]);
    QSet<pid_t> before = pids(hosts);
    releaseAll(hosts);
    hosts = acquireTwo();
    QCOMPARE((pids(hosts) & before).size(), 1);

    CEngineHost::addIdleRoom(1);
    before = pids(hosts);
    releaseAll(hosts);
    hosts = acquireTwo();
    QCOMPARE(pids(hosts), before);
    releaseAll(hosts);
    CEngineHost::addIdleRoom(-1);
    hosts = acquireTwo();
    QCOMPARE((pids(hosts) & before).size(), 1);
    for (const auto& host : hosts)
        QVERIFY(host->alive());
}

void TestEngineHost::closingWithoutWaiting_data()
{
    QTest::addColumn<QString>("closing"); // what the engine does in CloseEngine
    QTest::newRow("closes") << QString();
    QTest::newRow("crashes") << QStringLiteral("crash=CloseEngine");
    QTest::newRow("never returns") << QStringLiteral("hang=CloseEngine");
}

void TestEngineHost::closingWithoutWaiting()
{
    // The closing is not waited for, but the next binding on that host is
    // served after it, and a host that went down while closing is not used again.
    QFETCH(QString, closing);
    TestProgramFolder folder;
    QVERIFY(
        folder.installEngine(kDirection, closing.isEmpty() ? QStringList() : QStringList{closing}));
    const int previous = CTransEngine::CallLimitMs();
    CTransEngine::SetCallLimitMs(150);
    const auto lifecycle = [&folder] {
        QStringList calls;
        for (const QString& line : folder.callLog(kDirection)) {
            if (line == QLatin1String("InitializeEngine") || line == QLatin1String("CloseEngine"))
                calls << line;
        }
        return calls;
    };
    for (int i = 0; i < 3; ++i) {
        CTransEngine engine;
        QVERIFY(engine.Load(kDirection));
        char16_t out[64];
        QCOMPARE(engine.SimpleTransSent(u"Again.", out, 64, 0), 0);
        QCOMPARE(QString::fromStdU16String(out), QStringLiteral("[Again.]"));
        QCOMPARE(engine.Fault(), EngineFault::None);
        QCOMPARE(engine.UnloadWithoutWaiting(), 1);
        QVERIFY(!engine.IsLoaded());
    }
    CTransEngine::FinishUnloads();
    CTransEngine::SetCallLimitMs(previous);
    QCOMPARE(lifecycle(), (QStringList{"InitializeEngine", "CloseEngine", "InitializeEngine",
                                       "CloseEngine", "InitializeEngine", "CloseEngine"}));
    QVERIFY(loadsCleanly(folder));
}

// Runs the tests without creating an application object; nothing here needs widgets or an event
// loop of its own.
QTEST_APPLESS_MAIN(TestEngineHost)
#include "tst_enginehost.moc"
