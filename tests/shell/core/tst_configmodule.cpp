/*
 * Runs the configuration module from a temporary program folder and checks both the returned
 * result and the messages shown. Each test puts a library, a junk file or nothing at the path the
 * loader asks for, then runs the command twice. The module counts its calls in an environment
 * variable, which the test can read because the module is loaded into the same process.
 */
#include "ConfigModule.h"
#include "ScriptedPrompts.h"
#include "TestProgramFolder.h"

#include <QFile>
#include <QTest>

class TestConfigModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The environment outlives a single test, so a count left by one would spoil the next.
    void init() { qunsetenv("PXCONFIG_CALLS"); }
    void runsTheModulesDoConfig();
    void failuresAreReported_data();
    void failuresAreReported();
};

void TestConfigModule::runsTheModulesDoConfig()
{
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    QCOMPARE(CConfigModule::modulePath(), folder.path() + "PXConfig.so");
    // The folder object must exist before this, because the module path is taken from it.
    QVERIFY(QFile::copy(QStringLiteral(PXCONFIG_WITH_ENTRY), CConfigModule::modulePath()));

    ScriptedPrompts prompts;
    QCOMPARE(CConfigModule::run(prompts), CConfigModule::Result::Done);
    QCOMPARE(CConfigModule::run(prompts), CConfigModule::Result::Done);
    // The second call reads "1" and stores "2". The count does not depend on the library staying
    // loaded between the runs.
    QCOMPARE(qgetenv("PXCONFIG_CALLS"), QByteArray("2"));
    QVERIFY(prompts.shownMessages().isEmpty());
}

void TestConfigModule::failuresAreReported_data()
{
    QTest::addColumn<QString>("module"); // empty: none in the program folder
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing") << QString() << int(CConfigModule::Result::LoadFailed)
                             << "LoadLibrary PXConfig Fail";
    QTest::newRow("not a library")
        << "garbage" << int(CConfigModule::Result::LoadFailed) << "LoadLibrary PXConfig Fail";
    QTest::newRow("no entry point")
        << QStringLiteral(PXCONFIG_WITHOUT_ENTRY) << int(CConfigModule::Result::EntryMissing)
        << "GetProc DoConfig Fail";
}

void TestConfigModule::failuresAreReported()
{
    QFETCH(QString, module);
    QFETCH(int, result);
    QFETCH(QString, message);

    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    if (module == QLatin1String("garbage")) {
        QFile file(CConfigModule::modulePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an ELF file");
    } else if (!module.isEmpty()) {
        QVERIFY(QFile::copy(module, CConfigModule::modulePath()));
    }

    // Each use of the command reports it again.
    ScriptedPrompts prompts;
    // One answer for each of the two runs: a failure must not be remembered and kept quiet the
    // second time.
    prompts.answer(PromptAnswer::Ok, message).answer(PromptAnswer::Ok, message);
    QCOMPARE(int(CConfigModule::run(prompts)), result);
    QCOMPARE(int(CConfigModule::run(prompts)), result);
    QVERIFY(qgetenv("PXCONFIG_CALLS").isEmpty());
}

QTEST_APPLESS_MAIN(TestConfigModule)
#include "tst_configmodule.moc"
