/*
 * Tests CTransEngine, the binding to the per-direction translation engines, together with the
 * catalogue of directions and the lookup of the program folder. Tests that need an engine build a
 * TestProgramFolder, install an engine library there with control settings such as "addResult=7",
 * and open it through Load. They check a call from both sides: the value the binding returns, and
 * the tab-separated log of what reached the engine. That log keeps growing across loads and
 * bindings, so tests either clear it, filter it by name or skip its earlier part. The folder is
 * found through PARLEX_PROGRAM_DIR, state shared by the whole process, which is why the fixture is
 * created before the variable is changed.
 */
#include "EngineCatalog.h"
#include "ExeFolder.h"
#include "TestProgramFolder.h"
#include "TransEngine.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <dlfcn.h>

namespace {

// Compares the whole first field, so a name that is merely the beginning of another call's name
// does not match. Order and duplicates are kept, which lets callers check both the sequence and
// the number of calls.
QStringList callsNamed(const QStringList& log, const QString& name)
{
    QStringList calls;
    for (const QString& line : log) {
        if (line.section(QLatin1Char('\t'), 0, 0) == name)
            calls << line;
    }
    return calls;
}

// The second field of every call of that name (paths, for the dictionary calls).
QStringList argumentsOf(const QStringList& log, const QString& name)
{
    QStringList arguments;
    // A call logged without a second field still adds an empty string, so the list has one entry
    // for each matching call.
    for (const QString& line : callsNamed(log, name))
        arguments << line.section(QLatin1Char('\t'), 1, 1);
    return arguments;
}

// Path of the loaded shared object that contains the given address, or an empty string when dladdr
// finds none or gives no file name.
QString libraryOf(const void* symbol)
{
    Dl_info info{};
    return ::dladdr(symbol, &info) && info.dli_fname ? QString::fromLocal8Bit(info.dli_fname)
                                                     : QString();
}

} // namespace

// QTest pairs each slot with the one of the same name ending in _data and runs it once per row.
// The class has no members, so tests can influence one another only through process state such as
// the environment.
class TransEngineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogue_data();
    void catalogue();
    void programFolder_data();
    void programFolder();
    void loadAndUnload();
    void loadTwiceLoadsOnce();
    void loadFailures_data();
    void loadFailures();
    void tooLongProgramFolder();
    void withoutExtractSentence();
    void emptyBindingResults();
    void releasedOnDestruction();
    void professionalDictionaries_data();
    void professionalDictionaries();
    void userDictionary_data();
    void userDictionary();
    void addAndDeleteWord_data();
    void addAndDeleteWord();
    void extractSentence_data();
    void extractSentence();
    void translateSentence_data();
    void translateSentence();
};

// Commands do not rise with the direction: 2 and 3 have 32780 and 32781, while 4 and 5 have 32777
// and 32778. A command therefore cannot be computed by adding the direction to a base number.
void TransEngineTest::catalogue_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("command");
    QTest::newRow("0") << 0 << "EnHans"
                       << "EnToHans/"
                       << "英文=>简体中文" << 32775;
    QTest::newRow("1") << 1 << "EnHant"
                       << "EnToHant/"
                       << "英文=>繁体中文" << 32776;
    QTest::newRow("2") << 2 << "JaHans"
                       << "JaToHans/"
                       << "日文=>简体中文" << 32780;
    QTest::newRow("3") << 3 << "JaHant"
                       << "JaToHant/"
                       << "日文=>繁体中文" << 32781;
    QTest::newRow("4") << 4 << "HansEn"
                       << "HansToEn/"
                       << "简体中文=>英文" << 32777;
    QTest::newRow("5") << 5 << "HantEn"
                       << "HantToEn/"
                       << "繁体中文=>英文" << 32778;
}

void TransEngineTest::catalogue()
{
    QFETCH(int, direction);
    QFETCH(QString, code);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(int, command);
    QCOMPARE(QString::fromLatin1(EngineCatalog::engineCode(direction)), code);
    QCOMPARE(QString::fromLatin1(EngineCatalog::engineFolder(direction)), folder);
    // The library is the engine code plus ".so", so direction 0 gives "EnHans.so" inside
    // "EnToHans/".
    QCOMPARE(QString::fromLatin1(EngineCatalog::libraryName(direction)), code + ".so");
    QCOMPARE(EngineCatalog::displayName(direction), name);
    QCOMPARE(EngineCatalog::command(direction), command);
    QCOMPARE(EngineCatalog::directionOfCommand(command), direction);
    QCOMPARE(EngineCatalog::isJapanese(direction), direction == 2 || direction == 3);

    // -1 and 6 lie just outside the valid directions 0 to 5 and must give a null pointer, not an
    // empty string. 32779 falls in the gap between the commands of directions 5 and 2, so a plain
    // range check from 32775 to 32781 would wrongly accept it.
    QVERIFY(EngineCatalog::engineCode(-1) == nullptr);
    QVERIFY(EngineCatalog::libraryName(6) == nullptr);
    QCOMPARE(EngineCatalog::directionOfCommand(32779), -1);
}

void TransEngineTest::programFolder_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("overridden") << QByteArray("/opt/px/") << "/opt/px/";
    QTest::newRow("trailing slash added") << QByteArray("/opt/px") << "/opt/px/";
    // Unset: the folder of this test program.
    QTest::newRow("executable's folder")
        << QByteArray() << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + "/";
}

void TransEngineTest::programFolder()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, expected);
    TestProgramFolder program; // restores the variable afterwards
    // An empty row value stands for an unset variable, not for one set to an empty string.
    if (variable.isEmpty())
        qunsetenv("PARLEX_PROGRAM_DIR");
    else
        qputenv("PARLEX_PROGRAM_DIR", variable);
    QCOMPARE(ExeFolderPath(), expected);
    char buffer[CTransEngine::kMaxPath];
    // The returned length counts UTF-8 bytes without the terminator: "/opt/px/" gives 8.
    QCOMPARE(ExeFolder(buffer, sizeof buffer), int(expected.toUtf8().size()));
    QCOMPARE(QString::fromUtf8(buffer), expected);

    // Too small a buffer: nothing, not a cut path.
    char small[8] = "garbage";
    // "/opt/px/" needs 9 bytes with its terminator, so the first two rows miss this 8-byte buffer
    // by exactly one. The old content makes it visible that the first byte really was cleared.
    QCOMPARE(ExeFolder(small, sizeof small), 0);
    QCOMPARE(small[0], '\0');
}

// Follows one binding through its whole life: empty, loaded, released, and released again.
void TransEngineTest::loadAndUnload()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::JaToHant));
    CTransEngine engine;
    QVERIFY(!engine.IsLoaded());
    QCOMPARE(engine.Load(EngineCatalog::JaToHant), 1);
    QVERIFY(engine.IsLoaded());
    QVERIFY(engine.HasExtractSentence());
    QCOMPARE(engine.Direction(), int(EngineCatalog::JaToHant));

    const QString folder = program.engineFolder(EngineCatalog::JaToHant);
    QVERIFY(folder.endsWith(QStringLiteral("/Engines/JaToHant/")));
    std::string held;
    QCOMPARE(engine.GetEngineFolder(held), 1);
    QCOMPARE(QString::fromStdString(held), folder);
    // The whole log is compared, so Load may make just these two calls, in this order. The
    // dictionary folder is handed over without a trailing slash, although the engine folder itself
    // ends with one.
    QCOMPARE(
        program.callLog(EngineCatalog::JaToHant),
        QStringList({QStringLiteral("InitializeEngine"), "SetBasicDictPath\t" + folder + "DCT"}));

    QCOMPARE(engine.Unload(), 1);
    QVERIFY(!engine.IsLoaded());
    QCOMPARE(engine.GetEngineFolder(held), 0);
    QCOMPARE(program.callLog(EngineCatalog::JaToHant).last(), QStringLiteral("CloseEngine"));
    // A second Unload reports 0 and must not reach the engine: the count of CloseEngine calls
    // stays at 1.
    QCOMPARE(engine.Unload(), 0);
    QCOMPARE(callsNamed(program.callLog(EngineCatalog::JaToHant), "CloseEngine").size(), 1);
}

void TransEngineTest::loadTwiceLoadsOnce()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::EnToHans));
    // The second engine is installed too, so its empty log further down means it was never
    // started, not that it could not be found.
    QVERIFY(program.installEngine(EngineCatalog::HansToEn));
    CTransEngine engine;
    QCOMPARE(engine.Load(EngineCatalog::EnToHans), 1);
    QCOMPARE(engine.Load(EngineCatalog::EnToHans), 1);
    // A complete binding keeps its engine even when asked for another direction.
    QCOMPARE(engine.Load(EngineCatalog::HansToEn), 1);
    QCOMPARE(engine.Direction(), int(EngineCatalog::EnToHans));
    QCOMPARE(callsNamed(program.callLog(EngineCatalog::EnToHans), "InitializeEngine").size(), 1);
    QVERIFY(program.callLog(EngineCatalog::HansToEn).isEmpty());

    // After a release the next Load is a new operation.
    QCOMPARE(engine.Unload(), 1);
    QCOMPARE(engine.Load(EngineCatalog::EnToHans), 1);
    // The log survives the release, so the first Load and the one after Unload add up to 2.
    QCOMPARE(callsNamed(program.callLog(EngineCatalog::EnToHans), "InitializeEngine").size(), 2);
}

void TransEngineTest::loadFailures_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("expectedLog");
    // The warning that names the cause; empty where nothing was tried.
    QTest::addColumn<QString>("warning");
    // Both index rows install all engines, so the index alone can be the reason for the failure.
    QTest::newRow("index -1") << -1 << "install" << QStringList() << QString();
    QTest::newRow("index 6") << 6 << "install" << QStringList() << QString();
    // "none" matches no branch of the test, so the engine folder is left without a library.
    QTest::newRow("library missing")
        << 4 << "none" << QStringList() << "HansEn.so not loaded: .*No such file";
    QTest::newRow("not a library") << 4 << "garbage" << QStringList() << "HansEn.so not loaded: .+";
    QTest::newRow("library without the entry points")
        << 4 << "foreign" << QStringList()
        << "HansEn.so lacks an entry point: InitializeEngine SetBasicDictPath";
    // The engine was already initialized when it refused the folder, so Load has to close it again
    // before giving up. The final CloseEngine in the expected log checks that.
    QTest::newRow("basic dictionary refused")
        << 4 << "refuse" << QStringList{"InitializeEngine", "SetBasicDictPath", "CloseEngine"}
        << "refused its dictionary folder .*/HansToEn/DCT$";
}

void TransEngineTest::loadFailures()
{
    QFETCH(int, direction);
    QFETCH(QString, setup);
    QFETCH(QStringList, expectedLog);
    QFETCH(QString, warning);

    TestProgramFolder program;
    // The setup check is part of the loop condition, so for other setups the loop body never runs.
    for (int d = 0; d < EngineCatalog::kDirectionCount && setup == "install"; ++d)
        QVERIFY(program.installEngine(d));
    // The rows that prepare a broken engine pass direction 4, whose folder is HansToEn/. The index
    // rows read this engine's log as well and expect it to be empty.
    const int target = EngineCatalog::HansToEn;
    const QString library =
        program.engineFolder(target) + QString::fromLatin1(EngineCatalog::libraryName(target));
    if (setup == "refuse")
        QVERIFY(program.installEngine(target, {QStringLiteral("refuseBasicDict=1")}));
    if (setup == "garbage" || setup == "foreign") {
        QVERIFY(QDir().mkpath(program.engineFolder(target)));
        if (setup == "garbage") {
            QFile file(library);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not an ELF file");
        } else {
            // The file that holds cos is a genuine shared library without the engine's entry
            // points. Copied under the engine's name it can be opened, so the failure comes from
            // looking up the functions, not from loading.
            const QString maths = libraryOf(reinterpret_cast<const void*>(&::cos));
            QVERIFY(!maths.isEmpty());
            QVERIFY(QFile::copy(maths, library));
        }
    }

    // Must be registered before Load. QTest also fails the test if the expected message never
    // arrives, so this checks the warning as well as silencing it.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 0);
    QVERIFY(!engine.IsLoaded());
    // A failed Load has to leave the binding as if it had never been used: nothing to release and
    // no folder to report.
    QCOMPARE(engine.Unload(), 0);
    std::string folder;
    QCOMPARE(engine.GetEngineFolder(folder), 0);
    // Only the call names are compared, because the logged arguments contain the folder of this
    // particular run.
    QStringList calls;
    for (const QString& line : program.callLog(target))
        calls << line.section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(calls, expectedLog);
}

void TransEngineTest::tooLongProgramFolder()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::EnToHans));
    CTransEngine engine;
    // This binding is opened while the folder is still valid, so the -1 results below come from
    // the overlong path and not from an empty binding.
    QCOMPARE(engine.Load(EngineCatalog::EnToHans), 1);

    // A folder just short of the limit: it exists as a name, the paths below it do not fit.
    const QByteArray saved = qgetenv("PARLEX_PROGRAM_DIR");
    // The value is kMaxPath - 9 characters long. Appending "/Engines/" alone brings it to
    // kMaxPath, which leaves no room for the terminator.
    qputenv("PARLEX_PROGRAM_DIR", "/" + QByteArray(CTransEngine::kMaxPath - 10, 'p'));
    CTransEngine other;
    QCOMPARE(other.Load(EngineCatalog::EnToHans), 0);
    // -1 is distinct from 0, which means that no dictionary was enabled or listed.
    QCOMPARE(engine.LoadProfessionalDictionaries(0), -1);
    QCOMPARE(engine.LoadUserDictionary(0), -1);
    qputenv("PARLEX_PROGRAM_DIR", saved);
}

void TransEngineTest::withoutExtractSentence()
{
    TestProgramFolder program;
    // The last argument leaves ExtractSentenceW out of the installed library. That entry point is
    // optional: Load succeeds without it, whereas a library lacking the required ones is refused.
    QVERIFY(program.installEngine(EngineCatalog::EnToHans, {}, false));
    CTransEngine engine;
    QCOMPARE(engine.Load(EngineCatalog::EnToHans), 1);
    QVERIFY(engine.IsLoaded());
    QVERIFY(!engine.HasExtractSentence());
    int n = 5;
    int state = 0;
    QCOMPARE(engine.ExtractSentenceW(u"Hi. x", &n, &state, 0), -1);
    // The length must come back untouched, so a caller still has the size of its text after the
    // -1.
    QCOMPARE(n, 5);
    // Everything else still works.
    char16_t out[40];
    QCOMPARE(engine.SimpleTransSent(u"Hi.", out, 24, 0), 0);
    QCOMPARE(QString::fromUtf16(out), QStringLiteral("[Hi.]"));
    QVERIFY(callsNamed(program.callLog(EngineCatalog::EnToHans), "ExtractSentenceW").isEmpty());
}

// Calls every wrapper on a binding that was never loaded. The failure value depends on the method:
// SetBasicDictPath, SetUserDictPath, CloseEngine and Unload answer 0, the word and sentence calls
// -1. LoadProfessionalDictionaries counts nothing and gives 0, while LoadUserDictionary gives -1
// even when forced.
void TransEngineTest::emptyBindingResults()
{
    TestProgramFolder program;
    CTransEngine engine;
    char16_t out[8] = {u'x'};
    int n = 3;
    int state = 0;
    const int pos[] = {1, 0};
    QCOMPARE(engine.SetBasicDictPath("/x/DCT"), 0);
    QCOMPARE(engine.SetUserDictPath("/x/User"), 0);
    QCOMPARE(engine.SetProfDictPath("/x/Law", -1), -1);
    QCOMPARE(engine.SimpleTransSent(u"a", out, 8, 0), -1);
    QCOMPARE(engine.ExtractSentenceW(u"abc", &n, &state, 0), -1);
    QCOMPARE(engine.AddWord("a", nullptr, 3, 0, pos, "b", 0, 1), -1);
    QCOMPARE(engine.DeleteWord("a", nullptr, 3, 0), -1);
    QCOMPARE(engine.CloseEngine(), 0);
    QCOMPARE(engine.LoadProfessionalDictionaries(1), 0);
    QCOMPARE(engine.LoadUserDictionary(1), -1);
    QCOMPARE(engine.Unload(), 0);
}

void TransEngineTest::releasedOnDestruction()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::HantToEn));
    {
        CTransEngine engine;
        QCOMPARE(engine.Load(EngineCatalog::HantToEn), 1);
        // Calling CloseEngine directly passes the call on but does not release the binding. With
        // the log cleared afterwards, the single CloseEngine expected below can only come from the
        // destructor, so the log must be read after the inner scope ends.
        QCOMPARE(engine.CloseEngine(), 1);
        program.clearCallLog(EngineCatalog::HantToEn);
    }
    QCOMPARE(program.callLog(EngineCatalog::HantToEn), QStringList{QStringLiteral("CloseEngine")});
}

void TransEngineTest::professionalDictionaries_data()
{
    QTest::addColumn<QByteArray>("profDict");
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<int>("all");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("loaded");

    // Only the [EnHans] section counts for the engine under test. Its lines cover an enabled name,
    // a disabled one, a name with blanks around it, the User switch, a line without "=" and a line
    // with an empty name.
    const QByteArray mixed = "[HansEn]\r\nOther=1\r\n"
                             "[EnHans]\r\nLaw=1\r\nMed=0\r\n Sci =1\r\nUser=1\r\nno equals here\r\n"
                             "=1\r\n";
    QTest::newRow("enabled only, names trimmed, User and odd lines skipped")
        << mixed << QStringList() << 0 << 2 << QStringList{"Law", "Sci"};
    // With all set, the value after "=" is ignored, so Med=0 is loaded as well. User stays out
    // because it is a switch, not a dictionary.
    QTest::newRow("all") << mixed << QStringList() << 1 << 3 << QStringList{"Law", "Med", "Sci"};
    // The result packs two counts as failures * 1000 + successes: Law fails, Med and Sci load,
    // giving 1 * 1000 + 2 = 1002.
    QTest::newRow("failures counted in thousands, the rest still tried")
        << mixed << QStringList{"profDictFail=Law"} << 1 << 1002
        << QStringList{"Law", "Med", "Sci"};
    // Any nonzero number enables a name, so " 2" and "-1" do, while "0x" reads as zero. The User
    // switch is recognized in lower case too and is not loaded as a dictionary.
    QTest::newRow("section name without case, value with blanks and sign")
        << QByteArray("[enhans]\nA= 2\nB=-1\nC=0x\nuser=1\n") << QStringList() << 0 << 2
        << QStringList{"A", "B"};
    QTest::newRow("GBK name reaches the engine as UTF-8")
        << QByteArray("[EnHans]\r\n\xB7\xA8\xC2\xC9=1\r\n") << QStringList() << 0 << 1
        << QStringList{QStringLiteral("法律")};
    QTest::newRow("empty file") << QByteArray() << QStringList() << 1 << 0 << QStringList();
    // "<folder>" is a marker for the test, which then creates a directory named ProfDict.INI
    // instead of writing a file.
    QTest::newRow("unreadable (a folder)")
        << QByteArray("<folder>") << QStringList() << 1 << 0 << QStringList();
    QTest::newRow("section absent")
        << QByteArray("[JaHans]\r\nLaw=1\r\n") << QStringList() << 1 << 0 << QStringList();

    // Lists 25 enabled names, D0 to D24. The first twenty in file order, D0 to D19, are the ones
    // expected to reach the engine.
    QByteArray many = "[EnHans]\r\n";
    QStringList first20;
    for (int i = 0; i < 25; ++i) {
        many += "D" + QByteArray::number(i) + "=1\r\n";
        if (i < 20)
            first20 << "D" + QString::number(i);
    }
    QTest::newRow("at most twenty") << many << QStringList() << 0 << 20 << first20;
    // Failed tries use up places: D1 and D3 fail, 18 others load, and D20 is not tried in their
    // stead. The result is 18 + 2 * 1000 = 2018.
    QTest::newRow("failures count toward twenty")
        << many << QStringList{"profDictFail=D1", "profDictFail=D3"} << 0 << 18 + 2000 << first20;
}

void TransEngineTest::professionalDictionaries()
{
    QFETCH(QByteArray, profDict);
    QFETCH(QStringList, control);
    QFETCH(int, all);
    QFETCH(int, result);
    QFETCH(QStringList, loaded);

    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::EnToHans, control));
    if (profDict == "<folder>")
        QVERIFY(QDir().mkpath(program.path() + QStringLiteral("ProfDict.INI")));
    else
        QVERIFY(program.writeProfDict(profDict));
    CTransEngine engine;
    QCOMPARE(engine.Load(EngineCatalog::EnToHans), 1);
    QCOMPARE(engine.LoadProfessionalDictionaries(all), result);

    const QString folder = program.engineFolder(EngineCatalog::EnToHans);
    QStringList expected;
    for (const QString& name : loaded)
        expected << "SetProfDictPath\t" + folder + name + "\t-1";
    // Compares order as well as content, so dictionaries must be handed over in the order of the
    // file.
    QCOMPARE(callsNamed(program.callLog(EngineCatalog::EnToHans), "SetProfDictPath"), expected);
    // The switch is read by LoadUserDictionary only.
    QVERIFY(callsNamed(program.callLog(EngineCatalog::EnToHans), "SetUserDictPath").isEmpty());

    // Sent with the opening, the same dictionaries are tried with the same result.
    if (all == 0) {
        // LoadWithDictionaries takes no "all" argument, so it can be compared only with rows where
        // that is 0. The second binding writes to the same log, hence the mark where its part
        // begins.
        const qsizetype before = program.callLog(EngineCatalog::EnToHans).size();
        CTransEngine together;
        // -2 is not an expected result in any row, so a value that was never written would be
        // noticed.
        int professional = -2;
        int user = -2;
        // Opening succeeds even when some dictionaries fail; their outcome is reported only
        // through the two output arguments.
        QCOMPARE(together.LoadWithDictionaries(EngineCatalog::EnToHans, professional, user), 1);
        QCOMPARE(professional, result);
        QCOMPARE(
            callsNamed(program.callLog(EngineCatalog::EnToHans).mid(before), "SetProfDictPath"),
            expected);
        QVERIFY(together.IsLoaded());
    }
}

void TransEngineTest::userDictionary_data()
{
    QTest::addColumn<QByteArray>("profDict");
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<int>("force");
    QTest::addColumn<bool>("userIsAFile");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("called");
    QTest::addColumn<bool>("installed");

    // The switch is written in lower case with blanks around "=", and must still count as on.
    const QByteArray on = "[JaHans]\r\nLaw=1\r\nuser = 1\r\n";
    const QByteArray off = "[JaHans]\r\nUser=0\r\n";
    for (const bool installed : {false, true}) {
        const char* layout = installed ? "installed" : "portable";
        QTest::addRow("%s: switched on", layout)
            << on << QStringList() << 0 << false << 1 << true << installed;
        QTest::addRow("%s: switched off", layout)
            << off << QStringList() << 0 << false << 0 << false << installed;
        QTest::addRow("%s: no ProfDict.INI", layout)
            << QByteArray() << QStringList() << 0 << false << 0 << false << installed;
        // Force skips the switch: the file says User=0, yet the folder is handed over.
        QTest::addRow("%s: forced", layout)
            << off << QStringList() << 1 << false << 1 << true << installed;
        QTest::addRow("%s: engine answers -1", layout)
            << on << QStringList{"userDictResult=-1"} << 0 << false << -1 << true << installed;
        // An answer of 5 is not passed on but reported as -1, unlike the answer 1 of the rows that
        // succeed.
        QTest::addRow("%s: engine answers 5", layout)
            << on << QStringList{"userDictResult=5"} << 1 << false << -1 << true << installed;
        // Without a usable folder the engine must not be called at all, which sets this row apart
        // from those where the engine itself answers badly.
        QTest::addRow("%s: folder cannot be created", layout)
            << on << QStringList() << 0 << true << -1 << false << installed;
    }
}

void TransEngineTest::userDictionary()
{
    QFETCH(QByteArray, profDict);
    QFETCH(QStringList, control);
    QFETCH(int, force);
    QFETCH(bool, userIsAFile);
    QFETCH(int, result);
    QFETCH(bool, called);
    QFETCH(bool, installed);

    // Installed, the user folder is below the user's data folder, which does
    // not exist yet; portable, it is the engine folder's "User".
    TestProgramFolder program(installed ? TestProgramFolder::Layout::Installed
                                        : TestProgramFolder::Layout::Portable);
    const int direction = EngineCatalog::JaToHans;
    QVERIFY(program.installEngine(direction, control));
    if (!profDict.isEmpty())
        QVERIFY(program.writeProfDict(profDict));
    const QString user = program.userFolder(direction);
    // Checks the fixture first: only in the portable layout is the user folder the engine's own
    // "User".
    QCOMPARE(user == program.engineFolder(direction) + QStringLiteral("User"), !installed);
    if (userIsAFile) {
        // A plain file in the place of the folder makes creating it impossible. Its parent has to
        // be made first, since in the installed layout it does not exist yet.
        QVERIFY(QDir().mkpath(QFileInfo(user).path()));
        QFile file(user);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);
    QCOMPARE(engine.LoadUserDictionary(force), result);
    QCOMPARE(argumentsOf(program.callLog(direction), "SetUserDictPath"),
             called ? QStringList{user} : QStringList());
    // The folder is created on demand, before or during the call; nothing in this test creates it.
    if (called)
        QVERIFY(QFileInfo(user).isDir());
    // The obstructing file must be left in place, not replaced by a folder.
    if (userIsAFile)
        QVERIFY(QFileInfo(user).isFile());

    // Sent with the opening, the same folder is handed over with the same result.
    if (force == 0) {
        // Only rows without force are repeated, because LoadWithDictionaries has no such argument.
        // Reading from the old log size on leaves out the call made by the first binding.
        const qsizetype before = program.callLog(direction).size();
        CTransEngine together;
        int professional = -2;
        int userResult = -2;
        QCOMPARE(together.LoadWithDictionaries(direction, professional, userResult), 1);
        QCOMPARE(userResult, result);
        QCOMPARE(argumentsOf(program.callLog(direction).mid(before), "SetUserDictPath"),
                 called ? QStringList{user} : QStringList());
    }
}

void TransEngineTest::addAndDeleteWord_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("textA");
    QTest::addColumn<QString>("textB");

    // GBK: "あい" (kana) and "愛" (kanji).
    const QByteArray kana = "\xA4\xA2\xA4\xA4";
    const QByteArray kanji = "\xB0\xAE";
    QTest::newRow("English, no second text")
        << int(EngineCatalog::EnToHans) << QByteArray("love") << QByteArray() << "love"
        << "(null)";
    QTest::newRow("Chinese") << int(EngineCatalog::HantToEn) << kanji << QByteArray() << "爱"
                             << "(null)";
    // The caller passes kana as the word and kanji as the second text, but the engine receives
    // them swapped: text A is "爱" and text B is "あい". Non-Japanese directions keep the word as
    // text A.
    QTest::newRow("Japanese: kanji first") << int(EngineCatalog::JaToHans) << kana << kanji << "爱"
                                           << "あい";
    QTest::newRow("Japanese Traditional: kanji first")
        << int(EngineCatalog::JaToHant) << kana << kanji << "爱"
        << "あい";
    // The kana still goes into text B when there is no kanji, leaving text A null instead of
    // moving the word forward.
    QTest::newRow("Japanese without kanji")
        << int(EngineCatalog::JaToHans) << kana << QByteArray() << "(null)"
        << "あい";
}

void TransEngineTest::addAndDeleteWord()
{
    QFETCH(int, direction);
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, second);
    QFETCH(QString, textA);
    QFETCH(QString, textB);

    TestProgramFolder program;
    // Two unusual and different answers show that each wrapper returns the engine's own value
    // unchanged.
    QVERIFY(program.installEngine(direction, {"addResult=7", "deleteResult=3"}));
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);
    // Removes the calls made by Load, so the whole log can be compared below.
    program.clearCallLog(direction);

    // The list ends at the first 0, so the engine logs "12,5".
    const int pos[] = {12, 5, 0};
    // constData() of an empty QByteArray points to an empty string, not to null, so the missing
    // second text has to be turned into a null pointer here.
    const char* secondText = second.isEmpty() ? nullptr : second.constData();
    QCOMPARE(engine.AddWord(word.constData(), secondText, 3, 0, pos, "\xD2\xE2\xCB\xBC", 1, 1), 7);
    QCOMPARE(engine.DeleteWord(word.constData(), secondText, 3, 0), 3);
    // The log holds UTF-8, although the words and the meaning were passed in as GBK bytes. That
    // shows the conversion happens on the way to the engine.
    QCOMPARE(program.callLog(direction),
             QStringList({"AddWord\t" + textA + "\t" + textB + "\t3\t0\t12,5\t意思\t1\t1",
                          "DeleteWord\t" + textA + "\t" + textB + "\t3\t0"}));
}

void TransEngineTest::extractSentence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("length");

    // The length includes the blank after the mark: "Hello." is 6 characters, plus 1 makes 7.
    QTest::newRow("first sentence") << "Hello. World。\r\n" << QStringList() << 0 << 7;
    QTest::newRow("Chinese end mark") << "你好！再见\r\n" << QStringList() << 0 << 3;
    // Result 1 means no sentence end was found, and the length then covers the whole text: 7
    // characters plus "\r\n" make 9.
    QTest::newRow("no end mark") << "no mark\r\n" << QStringList() << 1 << 9;
    // An answer equal to the text length is the largest one accepted. The rows below answer 0, -3
    // and 7 for the same 6 characters; each is turned into result 1 with the length kept at 6, so
    // a caller never gets an empty step or one past the end.
    QTest::newRow("answers the whole rest") << "abcdef" << QStringList{"extractLength=6"} << 0 << 6;
    QTest::newRow("answers zero") << "abcdef" << QStringList{"extractLength=0"} << 1 << 6;
    QTest::newRow("answers negative") << "abcdef" << QStringList{"extractLength=-3"} << 1 << 6;
    QTest::newRow("answers past the end") << "abcdef" << QStringList{"extractLength=7"} << 1 << 6;
}

void TransEngineTest::extractSentence()
{
    QFETCH(QString, text);
    QFETCH(QStringList, control);
    QFETCH(int, result);
    QFETCH(int, length);

    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::EnToHans, control));
    CTransEngine engine;
    QCOMPARE(engine.Load(EngineCatalog::EnToHans), 1);
    // Goes in as the length of the text and comes back as the length of the sentence.
    int n = int(text.size());
    int state = 0;
    QCOMPARE(
        engine.ExtractSentenceW(reinterpret_cast<const char16_t*>(text.utf16()), &n, &state, 0),
        result);
    QCOMPARE(n, length);
    // Uses text.size() because n has been overwritten by now; the log records the length that was
    // passed in.
    QCOMPARE(callsNamed(program.callLog(EngineCatalog::EnToHans), "ExtractSentenceW"),
             QStringList{"ExtractSentenceW\t" + QString::number(text.size()) + "\t0"});
}

void TransEngineTest::translateSentence_data()
{
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("translation");

    QTest::newRow("translated") << QStringList() << 64 << 0 << "[Good day.]";
    // "Good day." has 9 characters, the brackets add 2 and the terminator 1, so 12 is the smallest
    // capacity that works. The next row offers 11, and the engine's answer 3 is passed on.
    QTest::newRow("exactly fits") << QStringList() << 12 << 0 << "[Good day.]";
    QTest::newRow("engine refuses a small buffer") << QStringList() << 11 << 3 << QString();
    QTest::newRow("failing sentence") << QStringList{"fail=day"} << 64 << 1 << QString();
    QTest::newRow("no terminator inside capacity")
        << QStringList{"noTerminator=1"} << 16 << -1 << QString();
}

void TransEngineTest::translateSentence()
{
    QFETCH(QStringList, control);
    QFETCH(int, capacity);
    QFETCH(int, result);
    QFETCH(QString, translation);

    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::HansToEn, control));
    CTransEngine engine;
    QCOMPARE(engine.Load(EngineCatalog::HansToEn), 1);

    // The engine may fill the buffer; the guard cell after it must stay.
    std::vector<char16_t> buffer(std::size_t(capacity) + 1, u'#');
    // The capacity given is one less than the real size, so the last cell lies outside what may be
    // written.
    const int answer = engine.SimpleTransSent(u"Good day.", buffer.data(), capacity, 0);
    QCOMPARE(answer, result);
    QCOMPARE(buffer[std::size_t(capacity)], u'#');
    if (result == 0)
        QCOMPARE(QString::fromUtf16(buffer.data()), translation);
    // When the engine leaves no terminator within the capacity, the wrapper empties the buffer, so
    // a caller who ignores the -1 still reads a terminated, empty string.
    if (result == -1)
        QCOMPARE(buffer[0], u'\0');
    QCOMPARE(callsNamed(program.callLog(EngineCatalog::HansToEn), "SimpleTransSent"),
             QStringList{"SimpleTransSent\t" + QString::number(capacity) + "\tGood day."});
}

// The main function made here creates no application object. The .moc include that follows is
// needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_APPLESS_MAIN(TransEngineTest)
#include "tst_transengine.moc"
