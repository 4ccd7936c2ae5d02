/*
 * Runs PrepareEngine on a test engine that is missing, healthy or told to fail at a given point,
 * and checks three things: the result, whether the engine stays loaded, and the exact messages in
 * order. Each data row describes the program folder and the expected outcome. The test builds that
 * folder, queues an answer for each expected message, then makes the call. A failed dictionary
 * costs a message but not the engine; a refused basic dictionary or a dead engine leaves it
 * unloaded.
 */
#include "EngineCatalog.h"
#include "EnginePreparation.h"
#include "ScriptedPrompts.h"
#include "TestProgramFolder.h"
#include "TransEngine.h"

#include <QFile>
#include <QTest>
#include <csignal>
#include <cstring>

class EnginePreparationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messages_data();
    void messages();
};

void EnginePreparationTest::messages_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<QByteArray>("profDict");
    QTest::addColumn<bool>("userIsAFile");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QStringList>("messages");

    // Three professional dictionaries are chosen, so the two counts in a message add up to 3: with
    // Med and Sci failing it is 1 loaded and 2 failed.
    const QByteArray dictionaries = "[EnHant]\r\nLaw=1\r\nMed=1\r\nSci=1\r\nUser=1\r\n";
    QTest::newRow("not installed") << false << QStringList() << QByteArray() << false << false
                                   << QStringList{"您没有安装此翻译引擎"};
    QTest::newRow("basic dictionary refused")
        << true << QStringList{"refuseBasicDict=1"} << dictionaries << false << false
        << QStringList{"您没有安装此翻译引擎"};
    QTest::newRow("everything loads")
        << true << QStringList() << dictionaries << false << true << QStringList();
    QTest::newRow("no ProfDict.INI")
        << true << QStringList() << QByteArray() << false << true << QStringList();
    QTest::newRow("some dictionaries fail")
        << true << QStringList{"profDictFail=Med", "profDictFail=Sci"} << dictionaries << false
        << true << QStringList{"1 个专业词库载入成功, 但有 2 个载入失败"};
    QTest::newRow("user dictionary fails")
        << true << QStringList{"userDictResult=-1"} << dictionaries << false << true
        << QStringList{"载入用户词典失败"};
    // The crash comes at the first dictionary, so none of the 3 loads and the user dictionary
    // fails after them. The engine's own fault message comes last, and the result is false.
    QTest::newRow("engine goes down on a dictionary")
        << true << QStringList{"crash=SetProfDictPath"} << dictionaries << false << false
        << QStringList{"0 个专业词库载入成功, 但有 3 个载入失败", "载入用户词典失败",
                       QStringLiteral("翻译引擎异常退出（%1）：收到信号 %2（%3）。")
                           .arg(EngineCatalog::displayName(EngineCatalog::EnToHant))
                           .arg(SIGSEGV)
                           .arg(QString::fromLocal8Bit(::strsignal(SIGSEGV)))};
    QTest::newRow("both fail, in order")
        << true << QStringList{"profDictFail=Law"} << dictionaries << true << true
        << QStringList{"2 个专业词库载入成功, 但有 1 个载入失败", "载入用户词典失败"};
}

void EnginePreparationTest::messages()
{
    QFETCH(bool, installed);
    QFETCH(QStringList, control);
    QFETCH(QByteArray, profDict);
    QFETCH(bool, userIsAFile);
    QFETCH(bool, ready);
    QFETCH(QStringList, messages);

    const int direction = EngineCatalog::EnToHant;
    TestProgramFolder program;
    if (installed)
        QVERIFY(program.installEngine(direction, control));
    if (!profDict.isEmpty())
        QVERIFY(program.writeProfDict(profDict));
    // A plain file takes the place of the User folder, which makes the user dictionary fail
    // without any control setting.
    if (userIsAFile) {
        QFile file(program.engineFolder(direction) + QStringLiteral("User"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // The answers must be queued before the call, since PrepareEngine shows its messages while it
    // runs.
    ScriptedPrompts prompts;
    for (const QString& text : messages)
        prompts.answer(PromptAnswer::Ok, text);
    CTransEngine engine;
    QCOMPARE(PrepareEngine(engine, direction, prompts), ready);
    QCOMPARE(engine.IsLoaded(), ready);
    QCOMPARE(prompts.shownMessages(), messages);
    prompts.verifyAllUsed();
}

QTEST_APPLESS_MAIN(EnginePreparationTest)
#include "tst_enginepreparation.moc"
