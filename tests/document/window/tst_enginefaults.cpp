// The document window with engines that crash, hang or take their time: the
// message names the engine and what happened, the panes keep what was there
// before the failing sentence, the next command gets a working engine, and a
// click during a slow sentence asks to stop at once.

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "ScriptedPrompts.h"
#include "TestHost.h"
#include "TestProgramFolder.h"
#include "TransEngine.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {

// Runs translations against a test engine whose control strings make it crash, abort, overrun,
// hang or sleep, and then checks the messages, both panes and the document's state. Fixture
// installs the engine with its control strings before it creates the window, and setControl
// changes them between commands. With trigger=Next the first two sentences are translated and the
// third fails, so the expected translation ends after the first line. Answers are queued before
// runCommand, which returns once the run has ended.
const QString kText = QStringLiteral("Hello world. Bye.\r\nNext one.\r\n");
// The test engine puts brackets around each sentence, including the space after "world.", and the
// line ends stay outside them.
const QString kTranslation = QStringLiteral("[Hello world. ][Bye.]\r\n[Next one.]\r\n");
const QString kAbort = QStringLiteral("要中止翻译吗？");

// Scripted prompts that note when each question came.
class ClockedPrompts : public ScriptedPrompts
{
public:
    // Not started by the constructor; a test that measures times starts it just before its run.
    QElapsedTimer clock;
    QList<qint64> shownAt;

    PromptAnswer message(PromptIcon icon, PromptButtons buttons, const QString& text,
                         const QString& title) override
    {
        // Noted before the base class answers, so this is the moment the question came. -1 marks a
        // question asked while the clock was not running.
        shownAt << (clock.isValid() ? clock.elapsed() : -1);
        return ScriptedPrompts::message(icon, buttons, text, title);
    }
};

struct Fixture
{
    TestProgramFolder folder;
    ClockedPrompts prompts;
    TestHost host{prompts};
    CDocTemplate docTemplate{host};
    CChildFrame* frame = nullptr;
    CParlexView* org = nullptr;
    CParlexView* trans = nullptr;

    explicit Fixture(const QStringList& control)
    {
        // The engine goes in before the window is created, so the control strings are in place for
        // the first command.
        folder.installEngine(EngineCatalog::EnToHans, control);
        frame = docTemplate.newDocument();
        org = frame->originalView();
        trans = frame->translationView();
        host.show();
    }

    void clickMainWindow()
    {
        QWidget* bar = host.statusBar();
        // Posted and not sent, so the press waits in the queue until an event loop running during
        // the command handles it, as with a real click. The queue takes ownership of the event,
        // hence new without delete.
        QCoreApplication::postEvent(bar,
                                    new QMouseEvent(QEvent::MouseButtonPress, QPointF(3, 3),
                                                    bar->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    }

    bool engineCalled(const QString& entry) const
    {
        // Fetches the log afresh on each call, so it can be polled while the engine works. Lines
        // match by their start, whatever follows the entry's name.
        for (const QString& line : folder.callLog(EngineCatalog::EnToHans)) {
            if (line.startsWith(entry))
                return true;
        }
        return false;
    }
};

} // namespace

class TestEngineFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeTextSurvivesEngine_data();
    void wholeTextSurvivesEngine();
    void silentEngineOffersToStop();
    void currentSentenceSurvivesEngine();
    void clickDuringSlowSentenceAsksAtOnce();
};

void TestEngineFaults::wholeTextSurvivesEngine_data()
{
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<QString>("what");
    // Signal 11 is a segmentation fault; signal 6, in the abort row, is what abort() raises.
    QTest::newRow("crash in SimpleTransSent")
        << QStringList{"crash=SimpleTransSent", "trigger=Next"} << QStringLiteral("收到信号 11");
    QTest::newRow("crash in ExtractSentenceW")
        << QStringList{"crash=ExtractSentenceW", "trigger=Next"} << QStringLiteral("收到信号 11");
    QTest::newRow("abort") << QStringList{"abort=SimpleTransSent", "trigger=Next"}
                           << QStringLiteral("收到信号 6");
    QTest::newRow("writes past its buffer")
        << QStringList{"overrun=1", "trigger=Next"} << QStringLiteral("收到信号 11");
}

void TestEngineFaults::wholeTextSurvivesEngine()
{
    QFETCH(QStringList, control);
    QFETCH(QString, what);
    Fixture f(control);
    f.org->setText(kText);
    f.prompts.answer(PromptAnswer::Ok);
    f.frame->runCommand(Cmd::EnToHans);

    const QStringList shown = f.prompts.shownMessages();
    QCOMPARE(shown.size(), 1);
    // Compared by its start, so that further text after the signal does not matter.
    QVERIFY2(
        shown.first().startsWith(QStringLiteral("翻译引擎异常退出（英文=>简体中文）：") + what),
        qPrintable(shown.first()));
    // Everything before the failing sentence, nothing of it.
    QCOMPARE(f.org->text(), kText);
    QCOMPARE(f.trans->text(), QStringLiteral("[Hello world. ][Bye.]\r\n"));
    // Both tables stop where the translation stopped: two sentences each, although the original
    // text still holds three.
    QCOMPARE(f.org->sentences().size(), std::size_t(2));
    QCOMPARE(f.trans->sentences().size(), std::size_t(2));
    QCOMPARE(f.frame->document()->transState(), TransState::Stopped);
    // A failed run must leave neither the busy state nor read-only panes behind, or the user could
    // not go on working.
    QVERIFY(!f.host.isBusy());
    QVERIFY(!f.org->isReadOnly() && !f.trans->isReadOnly());

    // The next command starts a new engine.
    f.folder.setControl(EngineCatalog::EnToHans, {});
    // This run begins again at the first sentence and replaces the partial translation, so the
    // first line does not appear twice.
    f.frame->runCommand(Cmd::EnToHans);
    QCOMPARE(f.trans->text(), kTranslation);
    QCOMPARE(f.frame->document()->transState(), TransState::Completed);
}

void TestEngineFaults::silentEngineOffersToStop()
{
    Fixture f({"hang=SimpleTransSent", "trigger=Next"});
    // The limit is static and so shared by the tests in this process. It is put back before the
    // checks, because a failing QCOMPARE returns from the function at once.
    const int previous = CTransEngine::CallLimitMs();
    CTransEngine::SetCallLimitMs(200);
    f.org->setText(kText);
    // No lets the engine go on, and after more silence the question comes again; Yes then stops
    // it. That makes the two messages counted below.
    f.prompts.answer(PromptAnswer::No).answer(PromptAnswer::Yes);
    f.frame->runCommand(Cmd::EnToHans);
    CTransEngine::SetCallLimitMs(previous);

    const QStringList shown = f.prompts.shownMessages();
    QCOMPARE(shown.size(), 2);
    // The number of seconds in the middle depends on timing, so the text is checked at its two
    // ends.
    for (const QString& text : shown)
        QVERIFY2(text.startsWith(QStringLiteral("翻译引擎“英文=>简体中文”已经 ")) &&
                     text.endsWith(QStringLiteral("秒没有响应。\n要停止它吗？")),
                 qPrintable(text));
    // Stopping is the user's choice: no further message, the run ends as cancelled.
    QCOMPARE(f.trans->text(), QStringLiteral("[Hello world. ][Bye.]\r\n"));
    QCOMPARE(f.frame->document()->transState(), TransState::Stopped);
    QCOMPARE(f.org->text(), kText);
}

void TestEngineFaults::currentSentenceSurvivesEngine()
{
    Fixture f({});
    f.org->setText(kText);
    f.frame->runCommand(Cmd::EnToHans);
    QCOMPARE(f.trans->text(), kTranslation);
    // The sentence tables are kept as well as the texts, because equal text could hide shifted
    // sentence bounds.
    const auto before = qMakePair(f.org->sentences(), f.trans->sentences());
    // No trigger this time: the sentence to fail is "Bye.", which does not contain Next.
    f.folder.setControl(EngineCatalog::EnToHans, {"crash=SimpleTransSent"});
    // Offset 14 lies inside "Bye.", which spans 13 to 17.
    f.org->setSelection(14, 14);
    f.prompts.answer(PromptAnswer::Ok);
    f.frame->runCommand(Cmd::TranslateCurrent);
    QVERIFY(f.prompts.shownMessages().last().startsWith(QStringLiteral("翻译引擎异常退出")));
    // Both panes and their tables as they were before the command.
    QCOMPARE(f.org->text(), kText);
    QCOMPARE(f.trans->text(), kTranslation);
    QCOMPARE(f.org->sentences(), before.first);
    QCOMPARE(f.trans->sentences(), before.second);
}

void TestEngineFaults::clickDuringSlowSentenceAsksAtOnce()
{
    Fixture f({"sleepMs=2000"});
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    f.org->setText(QStringLiteral("Slow sentence.\r\n"));
    // -1 means not clicked yet. Later ticks find it set, which limits the poll to one click.
    qint64 clickedAt = -1;
    // Click once the engine is inside its sleep.
    QTimer poll;
    poll.setInterval(5);
    // runCommand does not return before the run ends, so the click has to come from a timer that
    // fires in the event loop running meanwhile.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (clickedAt < 0 && f.engineCalled(QStringLiteral("SimpleTransSent"))) {
            clickedAt = f.prompts.clock.elapsed();
            f.clickMainWindow();
        }
    });
    f.prompts.answer(PromptAnswer::Yes, kAbort);
    // Started before the poll and the run, so click and question are read from one running clock.
    f.prompts.clock.start();
    poll.start();
    f.frame->runCommand(Cmd::EnToHans);
    const qint64 ended = f.prompts.clock.elapsed();
    poll.stop();

    QVERIFY(clickedAt >= 0);
    QCOMPARE(f.prompts.shownAt.size(), 1);
    // A click at 40 ms and a question at 55 ms would give 15, within the limit of 100; a question
    // held back until the sentence was done would come close to 2000.
    const qint64 answeredIn = f.prompts.shownAt.first() - clickedAt;
    QVERIFY2(answeredIn < 100, qPrintable(QString::number(answeredIn)));
    // Yes ended the engine's sentence rather than waiting it out.
    QVERIFY2(ended < 2000, qPrintable(QString::number(ended)));
    // The stopped sentence was the first one, so the pane holds nothing at all.
    QCOMPARE(f.trans->text(), QString());
    QCOMPARE(f.frame->document()->transState(), TransState::Stopped);
    QVERIFY(!f.host.isBusy());
}

QTEST_MAIN(TestEngineFaults)
#include "tst_enginefaults.moc"
