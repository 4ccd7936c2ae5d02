// The stamp of an engine's inputs, as a binding takes it at its load: every
// change an engine's translation may follow changes it, a change to another
// direction or to nothing the engine reads leaves it.

#include "EngineCatalog.h"
#include "TestProgramFolder.h"
#include "TransEngine.h"
#include "UserDataPaths.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <functional>

namespace {

// The stamp is taken for this direction; HansToEn, installed beside it, supplies the changes that
// belong to another direction.
constexpr int kDirection = EngineCatalog::EnToHans;

// Replaces the whole content. The file closes when the function returns, so the bytes are on disk
// before the next stamp is taken. A short write or a missing folder gives false.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

class EngineInputsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changes();
};

// The rows run in order on one program folder and nothing is undone between them, so each stamp is
// compared with the one left by the row before, not with the first.
void EngineInputsTest::changes()
{
    TestProgramFolder folder;
    QVERIFY(folder.installEngine(kDirection));
    QVERIFY(folder.installEngine(EngineCatalog::HansToEn));
    QVERIFY(folder.writeProfDict("[EnHans]\r\nUser=1\r\nComputing.dic=0\r\n"
                                 "[HansEn]\r\nUser=1\r\n"));
    const QString user = folder.userFolder(kDirection);
    const QString otherUser = folder.userFolder(EngineCatalog::HansToEn);
    // Opening a file for writing does not create its folder, so both user folders must exist
    // before the rows write into them.
    QVERIFY(QDir().mkpath(user));
    QVERIFY(QDir().mkpath(otherUser));
    const QString conf = QString::fromStdString(UserData::enginesConf());
    QVERIFY(!conf.isEmpty());
    const QString library = folder.engineFolder(kDirection) +
                            QString::fromLatin1(EngineCatalog::libraryName(kDirection));

    // One step: make performs the change and reports success, changesStamp says whether the stamp
    // must differ from that of the previous step.
    struct Change
    {
        const char* what;
        std::function<bool()> make;
        bool changesStamp;
    };
    const Change changes[] = {
        {"nothing", [] { return true; }, false},
        {"a word list in the user folder",
         [&] { return write(user + QStringLiteral("/words.txt"), "frobnicator=a\n"); }, true},
        {"a word changed, same size",
         [&] { return write(user + QStringLiteral("/words.txt"), "frobnicator=b\n"); }, true},
        {"a second file in the user folder",
         [&] { return write(user + QStringLiteral("/.index"), "1"); }, true},
        {"another direction's user folder",
         [&] { return write(otherUser + QStringLiteral("/words.txt"), "x=y\n"); }, false},
        {"a professional dictionary chosen",
         [&] {
             // Only Computing.dic goes from 0 to 1. Its file does not exist yet; that is the next
             // step, so choice and file are tested apart.
             return folder.writeProfDict("[EnHans]\r\nUser=1\r\nComputing.dic=1\r\n"
                                         "[HansEn]\r\nUser=1\r\n");
         },
         true},
        {"the chosen dictionary's file appears",
         [&] {
             return write(folder.engineFolder(kDirection) + QStringLiteral("Computing.dic"),
                          "dictionary");
         },
         true},
        {"another direction's dictionaries",
         [&] {
             // The EnHans group stays as the step before last left it; only User under HansEn goes
             // from 1 to 0.
             return folder.writeProfDict("[EnHans]\r\nUser=1\r\nComputing.dic=1\r\n"
                                         "[HansEn]\r\nUser=0\r\n");
         },
         false},
        {"the direction's engine options",
         [&] { return write(conf, "[EnHans]\nkind=server\nmodel=a\n"); }, true},
        {"one of them changed", [&] { return write(conf, "[EnHans]\nkind=server\nmodel=b\n"); },
         true},
        {"the same options written otherwise, another group added",
         [&] {
             // Order, letter case, spacing, line ends and comments differ, but the values are
             // still kind=server and model=b.
             return write(conf, "; mine\r\n[enhans] ; note\r\nModel = b\r\nkind=server\r\n"
                                "[HansEn]\r\nkind=server\r\n");
         },
         false},
        {"the engine library replaced",
         [&] {
             // The content stays the same while the path gets a new file. std::rename is used
             // because QFile::rename refuses an existing target.
             const QString copy = library + QStringLiteral(".new");
             return QFile::copy(library, copy) &&
                    std::rename(QFile::encodeName(copy).constData(),
                                QFile::encodeName(library).constData()) == 0;
         },
         true},
    };

    // The stamp belongs to a load, so each call loads a fresh engine. 0 stands for a failed load,
    // hence the checks against 0.
    const auto stamp = [] {
        CTransEngine engine;
        return engine.Load(kDirection) == 1 ? engine.InputsStamp() : qint64(0);
    };
    qint64 before = stamp();
    QVERIFY(before != 0);
    for (const Change& change : changes) {
        QVERIFY2(change.make(), change.what);
        const qint64 after = stamp();
        QVERIFY2(after != 0, change.what);
        QVERIFY2((after != before) == change.changesStamp, change.what);
        // Moves the baseline on, so one changed stamp does not make the following rows look
        // changed too.
        before = after;
    }
}

QTEST_GUILESS_MAIN(EngineInputsTest)
#include "tst_engineinputs.moc"
