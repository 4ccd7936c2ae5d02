// Unsaved work outlives the program: a child process runs the main frame
// offscreen, types into a pane and is killed with SIGKILL; the next start
// offers the document back, modified. A document saved or closed normally
// leaves nothing behind, and a running program's documents are never offered
// to another.

#include "ChildFrame.h"
#include "DocTemplate.h"
#include "DocText.h"
#include "MainFrame.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "RecoveryKeeper.h"
#include "ScriptedPrompts.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>

namespace {

const QString kTyped = QStringLiteral("Typed before the crash.");

// The child answers nothing: no question is expected of it.
class SilentPrompts : public IPrompts
{
public:
    PromptAnswer message(PromptIcon, PromptButtons, const QString&, const QString&) override
    {
        return PromptAnswer::No;
    }
    QString openFileName(const FileRequest&) override { return QString(); }
    QStringList openFileNames(const FileRequest&) override { return {}; }
    QString saveFileName(const FileRequest&) override { return QString(); }
    QString existingFolder(const QString&, const QString&) override { return QString(); }
    std::optional<QColor> colour(const QColor&, const QString&) override { return std::nullopt; }
    int exec(QDialog&) override { return 0; }
};

QStringList recoveryFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.recovery")}, QDir::Files);
}

// Recovery files are synced to disk on the keeper's thread; with the disk
// busy (a parallel test run, a build) one sync can take seconds.
constexpr int kDiskWaitMs = 30000;

QString recoveryFolderIn(const QTemporaryDir& home)
{
    return home.path() + QStringLiteral("/Velmoran/Recovery/");
}

// The program as the user runs it, typing into a new document and then
// carrying on until it is killed.
int runChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    SilentPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    CChildFrame* child = frame.docTemplate().newDocument();
    child->originalView()->setFocus();
    QTest::keyClicks(child->originalView(), kTyped);
    const QString folder = frame.recovery().folder().folder();
    while (recoveryFiles(folder).isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void killedProgramOffersItsWork_data();
    void killedProgramOffersItsWork();
    void savedOrClosedLeavesNothing();
    void damagedFileIsDroppedWithAWord();

private:
    QTemporaryDir m_home;
};

void TestRecovery::init()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    QDir(recoveryFolderIn(m_home)).removeRecursively();
}

void TestRecovery::killedProgramOffersItsWork_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("taken back") << int(PromptAnswer::Yes);
    QTest::newRow("declined") << int(PromptAnswer::No);
    // Escape or the close button: the work was not given up.
    QTest::newRow("put off") << int(PromptAnswer::Cancel);
}

void TestRecovery::killedProgramOffersItsWork()
{
    QFETCH(int, answer);
    const bool take = answer == int(PromptAnswer::Yes);
    const bool putOff = answer == int(PromptAnswer::Cancel);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    while (!said.contains("ready") && child.waitForReadyRead(30000))
        said += child.readAllStandardOutput();
    QVERIFY(said.contains("ready"));
    const QString folder = recoveryFolderIn(m_home);
    QCOMPARE(recoveryFiles(folder).size(), 1);

    {
        // The running program's document is its own.
        ScriptedPrompts prompts;
        CMainFrame other(prompts);
        QCOMPARE(other.recovery().offerRecovered(prompts), 0);
    }

    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    const QString question =
        QStringLiteral("恢复未保存的文档“Parlex1”吗？\n\n程序上次没有正常结束，"
                       "这份文档的改动还没有保存。\n选“否”丢弃这些改动；选“取消”下次启动时再问。");
    prompts.answer(PromptAnswer(answer), question);
    QCOMPARE(frame.recovery().offerRecovered(prompts), take ? 1 : 0);
    prompts.verifyAllUsed();
    if (take) {
        CChildFrame* restored = frame.activeChild();
        QVERIFY(restored);
        QCOMPARE(restored->document()->originalText()->text(), kTyped);
        QVERIFY(restored->document()->isModified());
    }
    // The old file served once, unless it was put off; a taken document has a file of this
    // program's.
    {
        ScriptedPrompts again;
        CMainFrame later(again);
        if (putOff)
            again.answer(PromptAnswer::Yes, question);
        QCOMPARE(later.recovery().offerRecovered(again), putOff ? 1 : 0);
        again.verifyAllUsed();
        if (putOff) {
            QCOMPARE(later.activeChild()->document()->originalText()->text(), kTyped);
            // Closed without saving: the work is given up now.
            again.answer(PromptAnswer::No);
            later.activeChild()->subWindow()->close();
            QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles(folder).size(), 0, kDiskWaitMs);
        }
    }
    // Written in the background.
    QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles(folder).size(), take ? 1 : 0, kDiskWaitMs);
    if (take) {
        // Closed normally without saving: nothing is left to offer.
        prompts.answer(PromptAnswer::No);
        frame.activeChild()->subWindow()->close();
        QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles(folder).size(), 0, kDiskWaitMs);
    }
}

void TestRecovery::savedOrClosedLeavesNothing()
{
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    frame.show();
    const QString folder = frame.recovery().folder().folder();
    QTemporaryDir files;
    const QString saved = files.filePath(QStringLiteral("saved.txt"));

    CChildFrame* first = frame.docTemplate().newDocument();
    first->originalView()->setFocus();
    QTest::keyClicks(first->originalView(), QStringLiteral("Kept."));
    QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles(folder).size(), 1, kDiskWaitMs);
    CChildFrame* second = frame.docTemplate().newDocument();
    second->originalView()->setFocus();
    QTest::keyClicks(second->originalView(), QStringLiteral("Other."));
    QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles(folder).size(), 2, kDiskWaitMs);

    // Saved: its file goes.
    first->document()->setSaveKind(0);
    QVERIFY(first->document()->SaveDocument(saved));
    first->document()->setModified(false);
    QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles(folder).size(), 1, kDiskWaitMs);
    // Closed without saving: gone too.
    prompts.answer(PromptAnswer::No);
    second->subWindow()->close();
    QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles(folder).size(), 0, kDiskWaitMs);
}

void TestRecovery::damagedFileIsDroppedWithAWord()
{
    // A damaged file went without a trace of why the work was not offered.
    const QString folder = recoveryFolderIn(m_home);
    QVERIFY(QDir().mkpath(folder));
    const QString damaged = folder + QStringLiteral("gone-1.recovery");
    {
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("PXRC cut short") > 0);
    }
    ScriptedPrompts prompts;
    CMainFrame frame(prompts);
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("Recovery file %1 cannot be read back whole; "
                                                   "it is dropped")
                                        .arg(damaged)));
    QCOMPARE(frame.recovery().offerRecovered(prompts), 0);
    QVERIFY(!QFile::exists(damaged));
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
