// The scripted prompts must fail the test that misuses them. Each misuse runs
// in a child copy of this program (so that its failure does not fail us) and
// the child's verdict is checked here.

#include "ScriptedPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTest>

class ScriptedPromptsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs every private slot, so an ordinary run reaches the child_ functions too; there
    // each one skips itself.
    void answersInOrder();
    void misuseFailsTheTest_data();
    void misuseFailsTheTest();

    // Run only in the child, by name.
    void child_unexpectedPrompt();
    void child_wrongKind();
    void child_wrongText();
    void child_unusedStep();
    void child_allUsed();
};

void ScriptedPromptsTest::answersInOrder()
{
    // Steps are queued by chained calls and must be used up in the same order, so the prompts
    // below follow the script line by line.
    ScriptedPrompts prompts;
    // A step with a text demands that text in the prompt; the next one has none and accepts "any
    // text".
    prompts.answer(PromptAnswer::No, QStringLiteral("要重新翻译全文吗？"))
        .answer(PromptAnswer::Yes)
        .openFile(QStringLiteral("/tmp/a.txt"))
        .openFiles({QStringLiteral("/a"), QStringLiteral("/b")})
        .saveFile(QString())
        .folder(QStringLiteral("/out"))
        .colourChoice(QColor(Qt::red))
        .colourChoice(std::nullopt)
        .dialog([](QDialog&) { return 7; });
    // Nine steps are waiting before the first prompt, and none may be left at the end.
    QCOMPARE(prompts.pending(), 9);
    QVERIFY(!prompts.askYesNo(QStringLiteral("要重新翻译全文吗？")));
    QCOMPARE(prompts.message(PromptIcon::Question, PromptButtons::YesNoCancel,
                             QStringLiteral("any text")),
             PromptAnswer::Yes);
    QCOMPARE(prompts.openFileName({}), QStringLiteral("/tmp/a.txt"));
    QCOMPARE(prompts.openFileNames({}), QStringList({"/a", "/b"}));
    QCOMPARE(prompts.saveFileName({}), QString());
    QCOMPARE(prompts.existingFolder(QString(), QString()), QStringLiteral("/out"));
    QCOMPARE(prompts.colour(Qt::black, QString()), std::optional<QColor>(QColor(Qt::red)));
    // The second colour step holds no colour, and that must reach the caller as nullopt, not as
    // the black passed in.
    QCOMPARE(prompts.colour(Qt::black, QString()), std::nullopt);
    QDialog dialog;
    // The dialog step's function supplies the result, so exec() returns its 7.
    QCOMPARE(prompts.exec(dialog), 7);
    // Just the two message prompts are recorded; the file, folder, colour and dialog prompts add
    // nothing.
    QCOMPARE(prompts.shownMessages(), QStringList({"要重新翻译全文吗？", "any text"}));
    QCOMPARE(prompts.pending(), 0);
}

void ScriptedPromptsTest::misuseFailsTheTest_data()
{
    // Holds the slot name, which is also the child's sole argument and must start with "child_"
    // for main() to enable it.
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("fails");
    QTest::newRow("unexpected prompt") << "child_unexpectedPrompt" << true;
    QTest::newRow("wrong kind") << "child_wrongKind" << true;
    QTest::newRow("wrong text") << "child_wrongText" << true;
    QTest::newRow("unused step") << "child_unusedStep" << true;
    // The control row: without it, a child that failed for every script would still pass the rows
    // above.
    QTest::newRow("all used") << "child_allUsed" << false;
}

void ScriptedPromptsTest::misuseFailsTheTest()
{
    QFETCH(QString, function);
    QFETCH(bool, fails);
    QProcess child;
    // Both output streams go into one, so the text searched and shown below is complete.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    QVERIFY(child.waitForFinished(30000));
    const QString output = QString::fromUtf8(child.readAll());
    // A crashed child gives no verdict, so it must not pass for an expected failure.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // The exit code of a Qt Test program is zero when no test failed. A skipped function also
    // gives zero, so the failing rows notice if the child never ran its script.
    QVERIFY2((child.exitCode() != 0) == fails, qPrintable(output));
    // The failure must come from the scripted prompts themselves; a mistyped function name also
    // exits with an error, but without this prefix.
    QCOMPARE(output.contains(QStringLiteral("ScriptedPrompts:")), fails);
}

void ScriptedPromptsTest::child_unexpectedPrompt()
{
    if (!qEnvironmentVariableIsSet("SCRIPTED_PROMPTS_CHILD"))
        QSKIP("runs in the child only");
    ScriptedPrompts prompts;
    prompts.inform(QStringLiteral("surprise"));
}

void ScriptedPromptsTest::child_wrongKind()
{
    if (!qEnvironmentVariableIsSet("SCRIPTED_PROMPTS_CHILD"))
        QSKIP("runs in the child only");
    ScriptedPrompts prompts;
    prompts.openFile(QStringLiteral("/a"));
    prompts.inform(QStringLiteral("a message instead"));
}

void ScriptedPromptsTest::child_wrongText()
{
    if (!qEnvironmentVariableIsSet("SCRIPTED_PROMPTS_CHILD"))
        QSKIP("runs in the child only");
    ScriptedPrompts prompts;
    prompts.answer(PromptAnswer::Ok, QStringLiteral("翻译失败"));
    prompts.inform(QStringLiteral("载入用户词典失败"));
}

void ScriptedPromptsTest::child_unusedStep()
{
    if (!qEnvironmentVariableIsSet("SCRIPTED_PROMPTS_CHILD"))
        QSKIP("runs in the child only");
    ScriptedPrompts prompts;
    // Two steps are queued and one is used. No call follows the prompt, so the leftover has to be
    // reported when the object is destroyed.
    prompts.answer(PromptAnswer::Yes).folder(QStringLiteral("/x"));
    prompts.inform(QStringLiteral("one"));
}

void ScriptedPromptsTest::child_allUsed()
{
    if (!qEnvironmentVariableIsSet("SCRIPTED_PROMPTS_CHILD"))
        QSKIP("runs in the child only");
    ScriptedPrompts prompts;
    prompts.answer(PromptAnswer::Ok, QStringLiteral("one"));
    prompts.inform(QStringLiteral("one"));
}

// Written out instead of using a Qt Test macro because the variable must be set before the tests
// run. It is set inside the child's own process, so the parent's environment stays as it was. The
// count must be exactly 2: with a further option on the command line the child functions skip.
int main(int argc, char** argv)
{
    // The child runs exactly the function named on its command line.
    if (argc == 2 && QByteArray(argv[1]).startsWith("child_"))
        qputenv("SCRIPTED_PROMPTS_CHILD", "1");
    QApplication app(argc, argv);
    ScriptedPromptsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scriptedprompts.moc"
