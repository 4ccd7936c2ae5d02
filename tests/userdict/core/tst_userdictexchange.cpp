/*
 * Checks the export of the user dictionaries into one compound file and their import back, in
 * temporary program folders. populate() fills a folder with a listing and user files in three
 * directions, and userFiles() takes a snapshot, so that a test can compare the state before and
 * after in one step. Exports are read by a separate Python script and not only by our own import,
 * so a mistake shared by both sides of the exchange code still shows. Each test makes its
 * TestProgramFolder before it calls UserDictPaths or UserDictExchange, since these take no folder
 * argument and depend on the environment it sets.
 */
#include "CraftedExchangeFile.h"
#include "EngineCatalog.h"
#include "HangGuard.h"
#include "TestProgramFolder.h"
#include "UserDictExchange.h"
#include "UserDictFixture.h"
#include "UserDictPaths.h"
#include "UserDictStore.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace UserDictFixture;
using namespace Qt::StringLiterals;
using EngineCatalog::Direction;

namespace {

// Follows the layout: the program folder when portable, the user's data folder when installed.
QString listingPath(const TestProgramFolder& program)
{
    return program.dataFolder() + u"UserDict.INI"_s;
}

// Every storage and stream of the file as the independent reader sees it.
QStringList olefileListing(const QString& path)
{
    QProcess reader;
    reader.start(u"/usr/bin/python3"_s, {QStringLiteral(PARLEX_UDT_LISTER), path});
    // waitForFinished() also answers false when the interpreter cannot be started. It comes first
    // because exit status and exit code mean something only once the process has finished.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        qWarning() << "olefile reader failed:" << reader.readAllStandardError()
                   << reader.readAllStandardOutput();
        // The lines of an expected listing begin with "storage" or "stream", so this marker makes
        // the caller's comparison fail.
        return {u"<reader failed>"_s};
    }
    // The output is not sorted here while expectedListing() sorts its lines, so the script has to
    // print in that same order.
    return QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Path, size and MD5 as the reader prints them: three bytes "idx" give "stream <path> 3 " and 32
// hex digits. The arg() calls run one after another, so a path must not hold "%2" or "%3" itself.
QString streamLine(const QString& path, const QByteArray& bytes)
{
    return u"stream %1 %2 %3"_s.arg(path)
        .arg(bytes.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
}

// The six direction storages with their User storages, and the given streams.
QStringList expectedListing(const QByteArray& listing, const QStringList& userStreams)
{
    // The listing stream is expected even without a listing on disk; it then has zero bytes.
    QStringList lines{u"storage Engines"_s, streamLine(u"UserDict.INI"_s, listing)};
    // Two lines for each direction, whether or not it has user files: an import refuses a file in
    // which one of these storages is missing.
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d) {
        const QString folder = UserDictPaths::engineFolderName(d);
        lines << u"storage Engines/"_s + folder << u"storage Engines/%1/User"_s.arg(folder);
    }
    lines << userStreams;
    // Sorting by character puts "storage" before "stream", as "o" comes before "r".
    lines.sort();
    return lines;
}

// Relative path -> bytes of every file below the user folders.
QMap<QString, QByteArray> userFiles(const TestProgramFolder& program)
{
    QMap<QString, QByteArray> files;
    // Without QDir::Hidden a lost ".index" would go unnoticed.
    QDirIterator it(program.dataFolder() + u"Engines"_s, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Leaves out what lies beside the user folders. The key is cut to a form like
        // "Engines/EnToHans/User/user.dic", so snapshots of two different program folders can be
        // compared.
        if (path.contains(u"/User/"_s))
            files.insert(path.mid(program.dataFolder().size()), readBytes(path));
    }
    return files;
}

// One word in each of two sections; roundTrip() counts on exactly that. The Japanese word has an
// empty second text.
const QByteArray kListing = "[EnHans]\r\n" + line(u"book"_s, u"bUk"_s, u"书;;预订"_s) +
                            "\r\n[JaHans]\r\n" + line(u"すし"_s, u""_s, u"寿司"_s) + "\r\n";

// A listing and user files in three directions, one of them in a sub-folder.
void populate(const TestProgramFolder& program)
{
    // A failed QVERIFY leaves only this helper: the test is marked as failed, but its caller runs
    // on.
    QVERIFY(writeBytes(listingPath(program), kListing));
    const QString en = UserDictPaths::userFolder(Direction::EnToHans);
    // The length is given because the data starts with a NUL, at which a plain C string would end:
    // 4 bytes and the 8 of "binary\r\n" make 12. The literal is split because "b" would otherwise
    // be read as part of the escape \x7f.
    QVERIFY(writeBytes(en + u"user.dic"_s, QByteArray("\x00\x01\xff\x7f"
                                                      "binary\r\n",
                                                      12)));
    QVERIFY(writeBytes(en + u".index"_s, "idx"));
    QVERIFY(writeBytes(UserDictPaths::userFolder(Direction::JaToHant) + u"空.dat"_s, ""));
    // 70000 bytes is more than 65536, so a copy that stops after one 64 KiB block would show.
    QVERIFY(writeBytes(UserDictPaths::userFolder(Direction::HantToEn) + u"words.dic"_s,
                       QByteArray(70000, 'w')));
    QVERIFY(
        writeBytes(UserDictPaths::userFolder(Direction::HantToEn) + u"sub/inner.dic"_s, "inner"));
}

} // namespace

// A slot with a matching _data slot runs once for each row. The class has no members, so rows and
// tests share no state and build their own folders.
class UserDictExchangeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportEmpty();
    void exportLayout();
    void roundTrip();
    void carriedToAnInstalledCopy();
    void importFailsUnchanged_data();
    void importFailsUnchanged();
    void importFailsKeepsDictionaries_data();
    void importFailsKeepsDictionaries();
    void importSkipsSubStorages();
    void exportFailures_data();
    void exportFailures();
};

// With neither a listing nor user folders the export still succeeds and writes the whole skeleton
// of storages.
void UserDictExchangeTest::exportEmpty()
{
    TestProgramFolder program;
    QTemporaryDir out;
    const QString path = out.filePath(u"empty.udt"_s);
    // An existing file is replaced.
    QVERIFY(writeBytes(path, "not a compound file"));
    QCOMPARE(UserDictExchange::ExportUserDict(path), 1);
    QCOMPARE(olefileListing(path), expectedListing(QByteArray(), {}));
}

void UserDictExchangeTest::exportLayout()
{
    TestProgramFolder program;
    populate(program);
    QTemporaryDir out;
    const QString path = out.filePath(u"full.udt"_s);
    QCOMPARE(UserDictExchange::ExportUserDict(path), 1);

    const QString en = UserDictPaths::userFolder(Direction::EnToHans);
    // The file sub/inner.dic from populate() is not in this list, and a storage named "sub" would
    // make the comparison fail too.
    const QStringList streams{
        streamLine(u"Engines/EnToHans/User/user.dic"_s, readBytes(en + u"user.dic"_s)),
        streamLine(u"Engines/EnToHans/User/.index"_s, "idx"),
        streamLine(u"Engines/JaToHant/User/空.dat"_s, ""),
        streamLine(u"Engines/HantToEn/User/words.dic"_s, QByteArray(70000, 'w')),
    };
    QCOMPARE(olefileListing(path), expectedListing(kListing, streams));
}

// Damages the data in each way an import has to mend: a changed listing, a changed file, a removed
// file and an added one.
void UserDictExchangeTest::roundTrip()
{
    TestProgramFolder program;
    populate(program);
    const QMap<QString, QByteArray> before = userFiles(program);
    QTemporaryDir out;
    const QString path = out.filePath(u"trip.udt"_s);
    QCOMPARE(UserDictExchange::ExportUserDict(path), 1);

    // Change everything the import must put back or remove.
    QVERIFY(writeBytes(listingPath(program), "[EnHans]\r\n" + line(u"x"_s, u""_s, u"y"_s)));
    QVERIFY(writeBytes(UserDictPaths::userFolder(Direction::EnToHans) + u"user.dic"_s, "changed"));
    QVERIFY(QFile::remove(UserDictPaths::userFolder(Direction::HantToEn) + u"words.dic"_s));
    // HansToEn had no files at the export, so its User storage is empty; the import must clear
    // such a direction too.
    const QString stray = UserDictPaths::userFolder(Direction::HansToEn) + u"stray.dic"_s;
    QVERIFY(writeBytes(stray, "stray"));

    QCOMPARE(UserDictExchange::ImportUserDict(path), int(UserDictExchange::Imported));
    QCOMPARE(readBytes(listingPath(program)), kListing);
    QVERIFY(!QFileInfo::exists(stray));
    // Sub-folders are neither exported nor cleared, so the inner file is as before.
    QCOMPARE(userFiles(program), before);

    // Equal bytes are not the whole check: the listing must also load as one word in each of its
    // two directions.
    CUserDictStore store;
    store.LoadUserWords();
    QCOMPARE(store.words(Direction::EnToHans).size(), 1);
    QCOMPARE(store.words(Direction::JaToHans).size(), 1);
}

void UserDictExchangeTest::carriedToAnInstalledCopy()
{
    QTemporaryDir out;
    const QString path = out.filePath(u"carried.udt"_s);
    QMap<QString, QByteArray> exported;
    {
        // This block ends the portable folder before the installed one is made, because both set
        // PARLEX_PROGRAM_DIR while they live. The exported file lies in "out", which outlives
        // both.
        TestProgramFolder portable;
        populate(portable);
        QCOMPARE(UserDictExchange::ExportUserDict(path), 1);
        exported = userFiles(portable);
        // Sub-folders are not exported.
        exported.remove(u"Engines/HantToEn/User/sub/inner.dic"_s);
    }
    // The user's data folder does not exist yet; the import makes it.
    TestProgramFolder installed(TestProgramFolder::Layout::Installed);
    QVERIFY(!QFileInfo::exists(installed.dataFolder()));
    QCOMPARE(UserDictExchange::ImportUserDict(path), int(UserDictExchange::Imported));
    QCOMPARE(readBytes(listingPath(installed)), kListing);
    QCOMPARE(userFiles(installed), exported);
    // The program folder of an installed copy must gain neither a listing nor an Engines folder.
    QVERIFY(!QFileInfo::exists(installed.path() + u"UserDict.INI"_s));
    QVERIFY(!QFileInfo::exists(installed.path() + u"Engines"_s));
}

// A kind ending in ".udt" names a file in the test data folder; the other kinds are built by the
// test.
void UserDictExchangeTest::importFailsUnchanged_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << u"missing"_s;
    QTest::newRow("not a compound file") << u"text"_s;
    QTest::newRow("no listing stream") << u"nolisting"_s;
    QTest::newRow("listing is a storage") << u"listingstorage"_s;
    // Not waited for: nobody ever writes into it.
    QTest::newRow("a pipe") << u"pipe"_s;
    // Exports with a damaged directory: the reader drops the damaged entries
    // with a warning at most, and what is left must not replace anything.
    QTest::newRow("a stream larger than the file") << u"huge-stream.udt"_s;
    QTest::newRow("a loop in the directory") << u"directory-loop.udt"_s;
}

void UserDictExchangeTest::importFailsUnchanged()
{
    QFETCH(QString, kind);
    TestProgramFolder program;
    populate(program);
    const QMap<QString, QByteArray> before = userFiles(program);
    QTemporaryDir out;
    // No branch below handles "missing", so for that row the path names a file that is never made.
    QString path = out.filePath(u"bad.udt"_s);
    if (kind.endsWith(u".udt"_s)) {
        path = QStringLiteral(PARLEX_TEST_DATA_DIR "/userdict/") + kind;
    } else if (kind == u"text"_s) {
        // Longer than the 512 bytes of a compound file header, so the content is wrong and not
        // merely too short.
        QVERIFY(writeBytes(path, QByteArray(4096, 'x')));
    } else if (kind == u"nolisting"_s) {
        // The listing is the first element of the layout and the Engines storage the second; the
        // edits here and in the next test count on that order.
        QList<CraftedElement> layout = exchangeLayout("", {});
        layout.removeFirst();
        QVERIFY(writeCraftedFile(path, layout));
    } else if (kind == u"listingstorage"_s) {
        QList<CraftedElement> layout = exchangeLayout("", {});
        layout[0] = CraftedElement::folder(u"UserDict.INI"_s, {});
        QVERIFY(writeCraftedFile(path, layout));
    } else if (kind == u"pipe"_s) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }

    // Set before the import because a plain open of a pipe for reading blocks until a writer
    // comes.
    const HangGuard guard;
    QCOMPARE(UserDictExchange::ImportUserDict(path), int(UserDictExchange::FailedUnchanged));
    QCOMPARE(readBytes(listingPath(program)), kListing);
    QCOMPARE(userFiles(program), before);
}

// A fault that starts with "no" damages the structure; any other is used as a stream name as it
// stands, the empty one included. A new hostile name must therefore not start with "no".
void UserDictExchangeTest::importFailsKeepsDictionaries_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("escapedTo"); // relative to the EnToHans user folder
    QTest::newRow("no Engines storage") << u"noengines"_s << QString();
    QTest::newRow("a direction storage missing") << u"nodirection"_s << QString();
    QTest::newRow("a User storage missing") << u"nouser"_s << QString();
    QTest::newRow("parent name") << u".."_s << QString();
    QTest::newRow("current name") << u"."_s << QString();
    QTest::newRow("empty name") << QString() << QString();
    // Three steps up from Engines/EnToHans/User/ reach the data folder, which is the program
    // folder here; the four steps of the next row leave it.
    QTest::newRow("up into the program folder")
        << u"../../../escaped.dic"_s << u"../../../escaped.dic"_s;
    QTest::newRow("out of the program folder")
        << u"../../../../udt-escaped"_s << u"../../../../udt-escaped"_s;
    QTest::newRow("into a sub-folder") << u"sub/x.dic"_s << u"sub/x.dic"_s;
}

void UserDictExchangeTest::importFailsKeepsDictionaries()
{
    QFETCH(QString, fault);
    QFETCH(QString, escapedTo);
    TestProgramFolder program;
    populate(program);
    // With the folder present, a write to "sub/x.dic" could succeed, so the check that the file is
    // absent has a meaning.
    QVERIFY(QDir().mkpath(UserDictPaths::userFolder(Direction::EnToHans) + u"sub"_s));

    QList<CraftedElement> layout;
    if (fault == u"noengines"_s) {
        layout = {CraftedElement::stream(u"UserDict.INI"_s, kListing)};
    } else {
        // A good stream before the bad one: it must not survive the failure either.
        QList<CraftedElement> enUser{CraftedElement::stream(u"good.dic"_s, "good")};
        const bool hostileName = !fault.startsWith(u"no"_s);
        if (hostileName)
            enUser << CraftedElement::stream(fault, "hostile");
        layout = exchangeLayout(kListing, {{int(Direction::EnToHans), enUser}});
        // A reference, so the edits change the layout itself. The storages stand in direction
        // order, which lets a direction serve as the index.
        QList<CraftedElement>& directions = layout[1].children;
        if (fault == u"nodirection"_s)
            directions.removeAt(Direction::HantToEn);
        else if (fault == u"nouser"_s)
            directions[Direction::JaToHans].children.clear();
    }
    QTemporaryDir out;
    const QString path = out.filePath(u"bad.udt"_s);
    QVERIFY(writeCraftedFile(path, layout));
    const QMap<QString, QByteArray> before = userFiles(program);

    // Nothing of the file is taken, and nothing in use is lost.
    QCOMPARE(UserDictExchange::ImportUserDict(path), int(UserDictExchange::FailedUnchanged));
    QCOMPARE(readBytes(listingPath(program)), kListing);
    QCOMPARE(userFiles(program), before);
    if (!escapedTo.isEmpty()) {
        const QString target = UserDictPaths::userFolder(Direction::EnToHans) + escapedTo;
        QVERIFY2(!QFileInfo::exists(target), qPrintable(target));
    }
    // No staging is left behind either.
    QDirIterator all(program.dataFolder(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString entry = all.next();
        // Tests the whole path, so a file inside a left-over folder is found as well.
        QVERIFY2(!entry.contains(u".import"_s) && !entry.contains(u".old"_s), qPrintable(entry));
    }
}

void UserDictExchangeTest::importSkipsSubStorages()
{
    TestProgramFolder program;
    // The nested storage stands between two streams: skipping it must not end the copying before
    // c.dic, which is empty and must still be created.
    const QList<CraftedElement> user{
        CraftedElement::stream(u"a.dic"_s, "aaa"),
        CraftedElement::folder(u"nested"_s, {CraftedElement::stream(u"b.dic"_s, "bbb")}),
        CraftedElement::stream(u"c.dic"_s, ""),
    };
    QTemporaryDir out;
    const QString path = out.filePath(u"nested.udt"_s);
    QVERIFY(writeCraftedFile(path, exchangeLayout("", {{int(Direction::JaToHant), user}})));

    QCOMPARE(UserDictExchange::ImportUserDict(path), int(UserDictExchange::Imported));
    const QString folder = u"Engines/JaToHant/User/"_s;
    QCOMPARE(userFiles(program),
             (QMap<QString, QByteArray>{{folder + u"a.dic"_s, "aaa"}, {folder + u"c.dic"_s, ""}}));
    QVERIFY(!QFileInfo::exists(program.path() + folder + u"nested"_s));
    // An empty listing stream leaves no listing.
    QVERIFY(!QFileInfo::exists(listingPath(program)));
    // Every user folder is there for the engines.
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d)
        QVERIFY(QFileInfo(UserDictPaths::userFolder(d)).isDir());
}

void UserDictExchangeTest::exportFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("file name too long for the format") << u"longname"_s;
    QTest::newRow("target folder missing") << u"nofolder"_s;
    QTest::newRow("target is a folder") << u"folder"_s;
    QTest::newRow("listing is a pipe") << u"pipelisting"_s;
}

void UserDictExchangeTest::exportFailures()
{
    QFETCH(QString, fault);
    TestProgramFolder program;
    populate(program);
    QTemporaryDir out;
    QString path = out.filePath(u"out.udt"_s);
    const QByteArray previous = "previous export";
    QVERIFY(writeBytes(path, previous));
    // A name in a compound file has room for 31 characters and a terminator, so 32 is one too
    // many.
    if (fault == u"longname"_s)
        QVERIFY(
            writeBytes(UserDictPaths::userFolder(Direction::HansToEn) + QString(32, u'n'), "n"));
    else if (fault == u"nofolder"_s)
        path = out.filePath(u"missing/out.udt"_s);
    else if (fault == u"pipelisting"_s)
        QVERIFY(QFile::remove(listingPath(program)) &&
                ::mkfifo(QFile::encodeName(listingPath(program)).constData(), 0600) == 0);
    else
        path = out.path();

    const HangGuard guard;
    QCOMPARE(UserDictExchange::ExportUserDict(path), 0);
    // A failed export leaves what was there before and no partial file.
    QCOMPARE(readBytes(out.filePath(u"out.udt"_s)), previous);
    // For the missing folder this also shows that the export did not create it.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"out.udt"_s});
}

// Runs without an application object, so the tested code must not need one.
QTEST_APPLESS_MAIN(UserDictExchangeTest)
#include "tst_userdictexchange.moc"
