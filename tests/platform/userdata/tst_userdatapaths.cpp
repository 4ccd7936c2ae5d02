/*
 * Checks where user data, settings and cache belong, and how user files are copied out of the
 * program folder. The path rules run in a separate probe process, which can be given an
 * environment of its own and even another user; it prints "name=value" lines that are compared
 * with templates filled in for the scratch folder. The migration tests call the code in this
 * process, and look at the report, the copied bytes and a stamp file. That stamp must appear after
 * a complete run and be missing after an incomplete one, so that a later run tries again.
 */
#include "OtherUser.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"
#include "UserDataMigration.h"
#include "UserDataPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using UserData::MigrationReport;

namespace {

// Every file below the folder, relative, sorted.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    const QDir base(root);
    // Hidden files are included so that dot-named leftovers show up. Folders are not listed, so an
    // empty folder goes unnoticed.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    // The iterator promises no order; sorting makes two listings comparable.
    files.sort();
    return files;
}

// A scratch root with a program folder and a home folder in it.
struct Scratch
{
    // Deletes the whole tree when the Scratch goes out of scope. The program and home folders are
    // just names until a test creates them. Note that root() and program() end in a slash and
    // home() does not.
    QTemporaryDir dir;
    QString root() const { return dir.path() + QLatin1Char('/'); }
    QString program() const { return root() + QStringLiteral("program/"); }
    QString home() const { return root() + QStringLiteral("home"); }
};

// The probe's answers, run with the given variables on top of a bare environment.
QStringList probe(const QStringList& variables, const OtherUser* as = nullptr)
{
    // Starts empty instead of copying this process's environment, so the HOME and XDG settings of
    // whoever runs the tests cannot change the answers.
    QProcessEnvironment environment;
    // Splits at the first "=": the name is what stands before it, the value everything after.
    // "XDG_CACHE_HOME=" therefore sets an empty value, which is not the same as leaving it unset.
    for (const QString& variable : variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0),
                           variable.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    // Has to come before start(), as it changes how the process is launched.
    if (as)
        as->apply(process);
    process.start(QStringLiteral(PARLEX_USERDATA_PROBE), QStringList());
    // A failure is returned as an ordinary line, which matches no expected answer, so the caller's
    // comparison fails and shows the exit code.
    if (!process.waitForFinished() || process.exitCode() != 0)
        return {QStringLiteral("probe failed: %1").arg(process.exitCode())};
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Takes the list by value, so the templates can be used again with another scratch folder.
QStringList expand(QStringList lines, const Scratch& scratch)
{
    for (QString& line : lines) {
        // The two-character marks must go first. With a root of "/tmp/x/", "@PCache/" becomes
        // "/tmp/x/program/Cache/"; replacing the bare "@" first would give "/tmp/x/PCache/". For
        // the same reason a name directly after a bare "@" must not start with P or H.
        line.replace(QStringLiteral("@P"), scratch.program());
        line.replace(QStringLiteral("@H"), scratch.home());
        line.replace(QStringLiteral("@"), scratch.root());
    }
    return lines;
}

// The order must be the order in which the probe prints, because lists are compared position by
// position. The three folders must be passed with a final slash, as names are appended directly.
QStringList installedAnswers(const QString& data, const QString& config, const QString& cache)
{
    return {QStringLiteral("portable=0"),
            QStringLiteral("data=") + data,
            QStringLiteral("config=") + config,
            QStringLiteral("cache=") + cache,
            QStringLiteral("listing=") + data + QStringLiteral("UserDict.INI"),
            QStringLiteral("user=") + data + QStringLiteral("Engines/EnToHans/User/"),
            QStringLiteral("conf=") + config + QStringLiteral("engines.conf"),
            QStringLiteral("recovery=") + data + QStringLiteral("Recovery/")};
}

} // namespace

class UserDataPathsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data();
    void rules();
    void markedButReadOnlyFolderIsNotPortable();
    void makeFoldersCreatesPrivateFolders();
    void migrationCopiesOnce();
    void migrationKeepsTheUsersOwnFiles();
    void migrationTriesAgainAfterAFailure();
    void portableFolderIsNotMigrated();
};

void UserDataPathsTest::rules_data()
{
    // Says whether the marker file is put into the program folder, which is what asks for portable
    // mode.
    QTest::addColumn<bool>("marker");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QStringList>("expected");

    // In portable mode everything lies in the program folder, with the cache in a sub-folder of
    // its own.
    const QStringList portable{QStringLiteral("portable=1"),
                               QStringLiteral("data=@P"),
                               QStringLiteral("config=@P"),
                               QStringLiteral("cache=@PCache/"),
                               QStringLiteral("listing=@PUserDict.INI"),
                               QStringLiteral("user=@PEngines/EnToHans/User/"),
                               QStringLiteral("conf=@Pengines.conf"),
                               QStringLiteral("recovery=@PRecovery/")};
    // One value ends in a slash and two do not; the expected paths have exactly one slash in each
    // case.
    const QStringList xdg{QStringLiteral("XDG_DATA_HOME=@xd"),
                          QStringLiteral("XDG_CONFIG_HOME=@xc/"),
                          QStringLiteral("XDG_CACHE_HOME=@xk")};

    QTest::newRow("installed, defaults below HOME")
        << false << QStringList()
        << installedAnswers(QStringLiteral("@H/.local/share/Velmoran/"),
                            QStringLiteral("@H/.config/Velmoran/"),
                            QStringLiteral("@H/.cache/Velmoran/"));
    QTest::newRow("installed, XDG folders")
        << false << xdg
        << installedAnswers(QStringLiteral("@xd/Velmoran/"), QStringLiteral("@xc/Velmoran/"),
                            QStringLiteral("@xk/Velmoran/"));
    // Covers a plain name, "." and an empty value; each must fall back to the folder below HOME.
    QTest::newRow("installed, relative XDG folders are ignored")
        << false
        << QStringList{QStringLiteral("XDG_DATA_HOME=data"), QStringLiteral("XDG_CONFIG_HOME=."),
                       QStringLiteral("XDG_CACHE_HOME=")}
        << installedAnswers(QStringLiteral("@H/.local/share/Velmoran/"),
                            QStringLiteral("@H/.config/Velmoran/"),
                            QStringLiteral("@H/.cache/Velmoran/"));
    QTest::newRow("portable") << true << QStringList() << portable;
    QTest::newRow("portable ignores XDG folders") << true << xdg << portable;
}

void UserDataPathsTest::rules()
{
    QFETCH(bool, marker);
    QFETCH(QStringList, variables);
    QFETCH(QStringList, expected);
    Scratch scratch;
    QVERIFY(QDir().mkpath(scratch.program()));
    if (marker)
        QVERIFY(writeBytes(scratch.program() + QLatin1String(UserData::kPortableMarker), {}));
    // Added here and not in the rows because every row needs them. HOME names a folder that this
    // test does not create.
    variables << QStringLiteral("PARLEX_PROGRAM_DIR=@P") << QStringLiteral("HOME=@H");
    QCOMPARE(probe(expand(variables, scratch)), expand(expected, scratch));
}

void UserDataPathsTest::markedButReadOnlyFolderIsNotPortable()
{
    OtherUser user;
    QString why;
    // Without a usable second user the case cannot be shown, so it is skipped with the reason
    // instead of failing.
    if (!user.isValid(&why))
        QSKIP(qPrintable(why));
    Scratch scratch;
    QVERIFY(writeBytes(scratch.program() + QLatin1String(UserData::kPortableMarker), {}));
    QVERIFY(user.makeFolderFor(scratch.home()));
    QVERIFY(OtherUser::openForReading(scratch.program()));
    // The probe must run between this call and makeWritable(), as the other user, while the folder
    // can be read but not written.
    QVERIFY(OtherUser::makeReadOnly(scratch.program()));
    const QStringList answers =
        probe(expand({QStringLiteral("PARLEX_PROGRAM_DIR=@P"), QStringLiteral("HOME=@H")}, scratch),
              &user);
    // Comes before the comparison on purpose: a failing QCOMPARE leaves the function at once, and
    // a folder still read-only could keep the temporary tree from being deleted.
    OtherUser::makeWritable(scratch.program());
    // The marker is present, yet the answers must be those of an installed program, since user
    // data could not be written next to it.
    QCOMPARE(answers, expand(installedAnswers(QStringLiteral("@H/.local/share/Velmoran/"),
                                              QStringLiteral("@H/.config/Velmoran/"),
                                              QStringLiteral("@H/.cache/Velmoran/")),
                             scratch));
}

void UserDataPathsTest::makeFoldersCreatesPrivateFolders()
{
    QTemporaryDir dir;
    const QString deep = dir.path() + QStringLiteral("/a/b/c/");
    QVERIFY(UserData::makeFolders(QFile::encodeName(deep).toStdString()));
    QVERIFY(QFileInfo(deep).isDir());
    // Covers every group and other bit, so an empty result below means that nobody but the owner
    // has access.
    const auto everyoneElse = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                              QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Looks at the folders created on the way to the deepest one; they need the same restriction.
    for (const QString& folder : {QStringLiteral("/a"), QStringLiteral("/a/b")})
        QCOMPARE(QFile::permissions(dir.path() + folder) & everyoneElse,
                 QFileDevice::Permissions());
    // Existing folders are fine; a file in the way is not.
    QVERIFY(UserData::makeFolders(QFile::encodeName(deep).toStdString()));
    QVERIFY(writeBytes(dir.path() + QStringLiteral("/file"), "x"));
    // A file fails both as a parent of the wanted folder and as the wanted folder itself.
    QVERIFY(!UserData::makeFolders(QFile::encodeName(dir.path() + "/file/d").toStdString()));
    QVERIFY(!UserData::makeFolders(QFile::encodeName(dir.path() + "/file").toStdString()));
}

void UserDataPathsTest::migrationCopiesOnce()
{
    TestProgramFolder program(TestProgramFolder::Layout::Installed);
    const QString p = program.path();
    // Maps each path relative to the program folder to its bytes. The six entries include a file
    // in a sub-folder of User, so the copy has to go deeper than one level.
    const QMap<QString, QByteArray> userData{
        {QStringLiteral("UserDict.INI"), "[EnHans]\r\napple=\x7f苹果\r\n"},
        {QStringLiteral("engines.conf"), "[EnHans]\nkind=server\n"},
        {QStringLiteral("Engines/EnToHans/User/UserWords.tsv"), "apple\t\t苹果\n"},
        {QStringLiteral("Engines/JaToHans/User/ServerGlossary.txt"), "ja\n"},
        {QStringLiteral("Engines/JaToHans/User/old/kept.txt"), "sub-folder\n"},
        {QStringLiteral("Recovery/1.doc"), "recovered\n"}};
    for (auto it = userData.begin(); it != userData.end(); ++it)
        QVERIFY(writeBytes(p + it.key(), it.value()));
    // These two belong to the program. One lies beside a User folder and the other beside
    // UserDict.INI, so a copy that takes too much would be seen.
    QVERIFY(writeBytes(p + QStringLiteral("Engines/EnToHans/EnHans.so"), "program"));
    QVERIFY(writeBytes(p + QStringLiteral("ProfDict.INI"), "program"));
    const QStringList programBefore = filesBelow(p);

    const MigrationReport report = UserData::migrateFromProgramFolder();
    // Compared as ints so that a failure prints both values.
    QCOMPARE(int(report.outcome), int(MigrationReport::Outcome::Done));
    QCOMPARE(report.copied, int(userData.size()));
    QVERIFY(report.failures.empty());
    const QString data = program.dataFolder();
    for (auto it = userData.begin(); it != userData.end(); ++it) {
        // engines.conf is a setting and goes to the config folder; the other files keep their
        // relative path below the data folder.
        const QString target =
            it.key() == QLatin1String("engines.conf")
                ? program.userHome() + QStringLiteral("config/Velmoran/") + it.key()
                : data + it.key();
        QCOMPARE(readBytes(target), it.value());
    }
    // Only user data moves; the program folder stays as it was.
    QVERIFY(!QFile::exists(data + QStringLiteral("Engines/EnToHans/EnHans.so")));
    QVERIFY(!QFile::exists(data + QStringLiteral("ProfDict.INI")));
    // The files are copied, not moved, so the originals must still be listed.
    QCOMPARE(filesBelow(p), programBefore);
    QVERIFY(QFile::exists(data + QLatin1String(UserData::kMigrationStamp)));

    // Once: a word list the user has since deleted does not come back.
    QVERIFY(QFile::remove(data + QStringLiteral("UserDict.INI")));
    const MigrationReport again = UserData::migrateFromProgramFolder();
    QCOMPARE(int(again.outcome), int(MigrationReport::Outcome::NotNeeded));
    QCOMPARE(again.copied, 0);
    QVERIFY(!QFile::exists(data + QStringLiteral("UserDict.INI")));
}

void UserDataPathsTest::migrationKeepsTheUsersOwnFiles()
{
    TestProgramFolder program(TestProgramFolder::Layout::Installed);
    QVERIFY(writeBytes(program.path() + QStringLiteral("UserDict.INI"), "old"));
    QVERIFY(writeBytes(program.path() + QStringLiteral("Engines/EnToHans/User/UserWords.tsv"),
                       "old words"));
    const QString listing = program.dataFolder() + QStringLiteral("UserDict.INI");
    // Puts the user's own file where the copy of UserDict.INI would go, before the migration runs.
    QVERIFY(writeBytes(listing, "mine"));

    const MigrationReport report = UserData::migrateFromProgramFolder();
    // Keeping an existing file is not a failure: the run still counts as done, with one file
    // copied and one kept.
    QCOMPARE(int(report.outcome), int(MigrationReport::Outcome::Done));
    QCOMPARE(report.copied, 1);
    QCOMPARE(report.kept.size(), std::size_t(1));
    // The report names the file that was kept in the data folder, not its source, and holds it as
    // native bytes that need decoding.
    QCOMPARE(QFile::decodeName(QByteArray::fromStdString(report.kept.front())), listing);
    QCOMPARE(readBytes(listing), QByteArray("mine"));
    QCOMPARE(readBytes(program.userFolder(0) + QStringLiteral("/UserWords.tsv")),
             QByteArray("old words"));
}

void UserDataPathsTest::migrationTriesAgainAfterAFailure()
{
    TestProgramFolder program(TestProgramFolder::Layout::Installed);
    QVERIFY(writeBytes(program.path() + QStringLiteral("UserDict.INI"), "listing"));
    QVERIFY(writeBytes(program.path() + QStringLiteral("Engines/EnToHans/User/UserWords.tsv"),
                       "words"));
    // A file where the engines' user folders belong stops that part of the copy.
    const QString blocker = program.dataFolder() + QStringLiteral("Engines");
    QVERIFY(writeBytes(blocker, "in the way"));

    // One blocked part must not stop the rest: UserDict.INI is copied although the engines' files
    // fail. The missing stamp is what leaves the way open for another try.
    const MigrationReport failed = UserData::migrateFromProgramFolder();
    QCOMPARE(int(failed.outcome), int(MigrationReport::Outcome::Incomplete));
    QVERIFY(!failed.failures.empty());
    QVERIFY(!QFile::exists(program.dataFolder() + QLatin1String(UserData::kMigrationStamp)));
    QCOMPARE(readBytes(program.dataFolder() + QStringLiteral("UserDict.INI")),
             QByteArray("listing"));

    QVERIFY(QFile::remove(blocker));
    const MigrationReport retried = UserData::migrateFromProgramFolder();
    QCOMPARE(int(retried.outcome), int(MigrationReport::Outcome::Done));
    // Just the word list is new this time; UserDict.INI arrived in the first run and is not
    // counted again.
    QCOMPARE(retried.copied, 1);
    QCOMPARE(readBytes(program.userFolder(0) + QStringLiteral("/UserWords.tsv")),
             QByteArray("words"));
    // No temporary copies are left behind.
    QVERIFY(!filesBelow(program.dataFolder()).join(' ').contains(QStringLiteral(".part")));
}

void UserDataPathsTest::portableFolderIsNotMigrated()
{
    TestProgramFolder program;
    // Points the data folder below userHome(), so a copy made by mistake would land where the last
    // check looks.
    ScopedEnvironment home("XDG_DATA_HOME", QFile::encodeName(program.userHome() + "data"));
    QVERIFY(writeBytes(program.path() + QStringLiteral("UserDict.INI"), "portable words"));
    const MigrationReport report = UserData::migrateFromProgramFolder();
    QCOMPARE(int(report.outcome), int(MigrationReport::Outcome::NotNeeded));
    QCOMPARE(report.copied, 0);
    QVERIFY(filesBelow(program.userHome()).isEmpty());
}

QTEST_GUILESS_MAIN(UserDataPathsTest)
#include "tst_userdatapaths.moc"
