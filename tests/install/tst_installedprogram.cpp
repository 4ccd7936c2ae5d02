/*
 * Installs the build into a temporary prefix by running CMake as a child process, then checks the
 * resulting tree: program files, helper programs, desktop entry, metadata and icons. Programs are
 * started either as the test's own user or as a second account with a small environment of its
 * own, and their exit codes and trimmed output are compared. The install and the preparation of
 * that account have to come first, since nearly all tests read the same shared tree. The last test
 * differs: it lays out its own folders and starts the program from the build, not from the
 * install.
 */
#include "CodePage.h"
#include "OtherUser.h"
#include "UserDataMigration.h"
#include "UserDataPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Outcome of one child process. The defaults stand for a run that did not end normally, so a test
// that compares the exit code with 0 fails without a separate check.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Paths are relative to root and sorted, so two listings can be compared as a whole whatever order
// the iterator used. Folders are not listed themselves: an empty one leaves no trace.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    const QDir base(root);
    // Without Hidden, a dot file left behind by a program would escape the comparisons.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

// The install is made once; the tests look at it in order, the user
// dictionary ones as a user who may not write it.
class InstalledProgramTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void layout();
    void everyProgramOfTheBuildIsInstalled();
    void desktopEntryValidates();
    void metadataValidates();
    void iconsHaveTheirSizes();
    void anotherUserTranslatesWithUserWords();
    void startCopiesAnOlderInstallsWords();

private:
    // Holds both the installed tree and the other user's home, and deletes everything below it
    // when the test object goes.
    QTemporaryDir m_root;
    OtherUser m_user;
    // Becomes true at the very end of initTestCase, so it stays false after the early return
    // there.
    bool m_readOnly = false;

    // Ends with a slash, as programFolder() and dataDir() do, so relative names are appended
    // directly. home() has none.
    QString prefix() const { return m_root.path() + QStringLiteral("/usr/"); }
    QString programFolder() const
    {
        return prefix() + QStringLiteral(PARLEX_INSTALL_PROGRAM_DIR "/");
    }
    QString dataDir() const { return prefix() + QStringLiteral(PARLEX_INSTALL_DATADIR "/"); }
    QString home() const { return m_root.path() + QStringLiteral("/home"); }
    Run run(const QString& program, const QStringList& arguments, bool asUser) const;
    Run tool(const QStringList& arguments) const;
};

// With asUser false the child inherits the account and environment of the test. With true it gets
// a fresh environment, home() as its working directory and whatever m_user applies to the process.
Run InstalledProgramTest::run(const QString& program, const QStringList& arguments,
                              bool asUser) const
{
    QProcess process;
    if (asUser) {
        // What a user's session would have: a home, and no test overrides.
        QProcessEnvironment environment;
        // The environment starts empty, so variables of the test run, such as XDG_DATA_HOME, do
        // not reach the child. Anything it needs has to be inserted here.
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Programs below the prefix have to find their folder without help, which is part of the
        // test. One from elsewhere, such as the dictionary tool, is pointed at the installed
        // folder.
        if (!program.startsWith(prefix()))
            environment.insert(QStringLiteral("PARLEX_PROGRAM_DIR"), programFolder());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home());
        m_user.apply(process);
    }
    process.start(program, arguments);
    Run result;
    // waitForFinished also returns false if the process never started, so this covers a missing
    // program, a run of more than two minutes and a crash.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    // Only the ends are trimmed: "-1\n" becomes "-1", while the line break after "user=1" stays,
    // which the translation check relies on.
    result.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    result.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return result;
}

// Each call is a new process, so a word added by one call reaches the next only through the files
// in the user's home.
Run InstalledProgramTest::tool(const QStringList& arguments) const
{
    return run(QStringLiteral(PARLEX_USERDICT_TOOL), arguments, true);
}

void InstalledProgramTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Only files assigned to the parlex component are installed. An install rule without it shows
    // up as a missing file in the tests below.
    const Run install = run(QStringLiteral(PARLEX_CMAKE_COMMAND),
                            {QStringLiteral("--install"), QStringLiteral(PARLEX_BUILD_DIR),
                             QStringLiteral("--prefix"), prefix(), QStringLiteral("--component"),
                             QStringLiteral("parlex")},
                            false);
    QVERIFY2(install.exitCode == 0, qPrintable(install.err));
    QString why;
    // Having no second account is not a failure: the checks that only read the tree still run, and
    // the word test skips itself.
    if (!m_user.isValid(&why))
        return;
    // QTemporaryDir makes its folder for the owner alone, so the other account could not enter it
    // before this.
    QVERIFY(OtherUser::openForReading(m_root.path()));
    QVERIFY(m_user.makeFolderFor(home()));
    // Root's files are read-only to the other account; our own need chmod.
    if (!m_user.switchesAccount())
        QVERIFY(OtherUser::makeReadOnly(prefix()));
    m_readOnly = true;
}

// Deleting an entry needs write permission on the folder around it, so the tree becomes writable
// again before m_root removes it.
void InstalledProgramTest::cleanupTestCase()
{
    OtherUser::makeWritable(m_root.path());
}

void InstalledProgramTest::layout()
{
    const QFileInfo link(prefix() + QStringLiteral(PARLEX_INSTALL_BINDIR "/parlex"));
    QVERIFY(link.isSymLink());
    // Relative, so that an installed tree can be moved or unpacked anywhere.
    char target[4096] = {};
    // readlink adds no terminating zero. The zeroed buffer, with one byte held back, keeps target
    // a proper string.
    QVERIFY(::readlink(QFile::encodeName(link.filePath()).constData(), target, sizeof target - 1) >
            0);
    QVERIFY2(target[0] != '/', target);
    QCOMPARE(link.canonicalFilePath(), QFileInfo(programFolder() + "parlex").canonicalFilePath());
    // If the program were missing, both canonical paths above would be empty and equal; this check
    // tells the difference.
    QVERIFY(QFileInfo(programFolder() + "parlex").isExecutable());

    QStringList expected{QStringLiteral("ProfDict.INI"), QStringLiteral("PXConfig.so"),
                         QStringLiteral("ParlexWindow.so"), QStringLiteral("help/index.html"),
                         QStringLiteral("Licenses/DATA-LICENSES.txt")};
    const char* engines[][2] = {{"EnToHans", "EnHans"}, {"EnToHant", "EnHant"},
                                {"JaToHans", "JaHans"}, {"JaToHant", "JaHant"},
                                {"HansToEn", "HansEn"}, {"HantToEn", "HantEn"}};
    // Three paths for each engine. The first pair gives Engines/EnToHans/EnHans.so,
    // Engines/EnToHans/DCT and Engines/EnToHans/Server/EnHans.so.
    for (const auto& engine : engines) {
        const QString folder = QStringLiteral("Engines/%1/").arg(QLatin1String(engine[0]));
        expected << folder + QLatin1String(engine[1]) + ".so" << folder + "DCT"
                 << folder + "Server/" + QLatin1String(engine[1]) + ".so";
    }
    for (const QString& file : std::as_const(expected))
        QVERIFY2(QFileInfo(programFolder() + file).isFile(), qPrintable(file));

    // Nothing a user writes, and no portable marker, comes with the program.
    for (const QString& file : filesBelow(programFolder())) {
        // "/User/" matches at any depth below an engine folder, while the other names are compared
        // with the whole relative path.
        QVERIFY2(!file.contains(QLatin1String("/User/")) && file != QLatin1String("UserDict.INI") &&
                     file != QLatin1String(UserData::kPortableMarker) &&
                     file != QLatin1String("engines.conf"),
                 qPrintable(file));
    }
    QVERIFY(QFile::exists(dataDir() + QStringLiteral("applications/" PARLEX_APP_ID ".desktop")));
    QVERIFY(QFile::exists(dataDir() + QStringLiteral("metainfo/" PARLEX_APP_ID ".metainfo.xml")));
}

// Takes its list from the build folder, so a newly added helper is covered without a change here.
void InstalledProgramTest::everyProgramOfTheBuildIsInstalled()
{
    // Helper programs the build puts into the program folder come along.
    QDirIterator it(QStringLiteral(PARLEX_BUILT_PROGRAM_DIR), QDir::Files | QDir::Executable,
                    QDirIterator::Subdirectories);
    const QDir built(QStringLiteral(PARLEX_BUILT_PROGRAM_DIR));
    int programs = 0;
    while (it.hasNext()) {
        const QString relative = built.relativeFilePath(it.next());
        // Shared libraries usually carry the executable bit too, but they are not programs.
        if (relative.endsWith(QLatin1String(".so")))
            continue;
        ++programs;
        QVERIFY2(QFileInfo(programFolder() + relative).isExecutable(), qPrintable(relative));
    }
    // With an empty build folder the loop would pass without checking anything.
    QVERIFY(programs >= 1);
}

void InstalledProgramTest::desktopEntryValidates()
{
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: run scripts/bootstrap.sh");
    const QString entry = dataDir() + QStringLiteral("applications/" PARLEX_APP_ID ".desktop");
    const Run check = run(validator, {entry}, false);
    QCOMPARE(check.exitCode, 0);
    // Hints are advice; errors and warnings are not accepted.
    QVERIFY2(!check.out.contains(QLatin1String("error:")) &&
                 !check.out.contains(QLatin1String("warning:")),
             qPrintable(check.out));

    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Whole lines are compared, so a further MIME type or other spacing would fail as well.
    for (const char* line :
         {"Exec=parlex %F", "Icon=" PARLEX_APP_ID, "Categories=Office;Translation;",
          "MimeType=text/plain;", "Name[zh_CN]=Velmoran全文翻译"})
        QVERIFY2(lines.contains(QString::fromUtf8(line)), line);
}

void InstalledProgramTest::metadataValidates()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    QVERIFY2(!validator.isEmpty(), "appstreamcli is missing: run scripts/bootstrap.sh");
    // --no-net keeps the result independent of web access, and --pedantic brings out the "P:"
    // hints looked for below.
    const Run check =
        run(validator,
            {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
             dataDir() + QStringLiteral("metainfo/" PARLEX_APP_ID ".metainfo.xml")},
            false);
    QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
    QVERIFY2(!check.out.contains(QLatin1String("E:")) && !check.out.contains(QLatin1String("W:")) &&
                 !check.out.contains(QLatin1String("P:")),
             qPrintable(check.out));
}

void InstalledProgramTest::iconsHaveTheirSizes()
{
    const QString theme = dataDir() + QStringLiteral("icons/hicolor/");
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // One arg() call fills both places: 48 gives 48x48/apps.
        const QString path = theme + QStringLiteral("%1x%1/apps/" PARLEX_APP_ID ".png").arg(size);
        // A missing or unreadable file loads as a null image of size 0 by 0, so this checks
        // existence too.
        QCOMPARE(QImage(path).size(), QSize(size, size));
    }
    QFile svg(theme + QStringLiteral("scalable/apps/" PARLEX_APP_ID ".svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("<svg "));
}

// Follows one word through absent, added, exported, deleted and imported again, and then into a
// batch run. The steps build on each other: the export has to precede the delete, or the import
// would have nothing to restore.
void InstalledProgramTest::anotherUserTranslatesWithUserWords()
{
    QString why;
    if (!m_user.isValid(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_readOnly);
    const QStringList programBefore = filesBelow(programFolder());
    const QString sentence = QStringLiteral("The zorblax is here.");
    const QString meaning = QStringLiteral("佐布拉");

    // The user dictionary is switched on in ProfDict.INI: it loads, from the user's folder.
    Run before = tool({"translate", "0", sentence});
    QVERIFY2(before.exitCode == 0, qPrintable(before.out + before.err));
    QVERIFY2(before.out.startsWith(QLatin1String("user=1\n")), qPrintable(before.out));
    // Were the meaning present already, finding it after the add would prove nothing.
    QVERIFY(!before.out.contains(meaning));

    // Result codes differ by command: here the first add prints -1, export and delete print 1, and
    // import prints 0. They are compared as exact text, not as a success flag.
    QCOMPARE(tool({"add", "0", "zorblax", meaning}).out, QStringLiteral("-1"));
    QVERIFY2(tool({"translate", "0", sentence}).out.contains(meaning), "added word not used");
    const QString exchange = home() + QStringLiteral("/words.udt");
    QCOMPARE(tool({"export", exchange}).out, QStringLiteral("1"));

    QCOMPARE(tool({"delete", "0", "zorblax"}).out, QStringLiteral("1"));
    QVERIFY(!tool({"translate", "0", sentence}).out.contains(meaning));
    QCOMPARE(tool({"words", "0"}).out, QString());

    QCOMPARE(tool({"import", exchange}).out, QStringLiteral("0"));
    QCOMPARE(tool({"words", "0"}).out, QStringLiteral("zorblax"));
    QVERIFY(tool({"translate", "0", sentence}).out.contains(meaning));

    // The installed program's batch run finds the user's word too.
    const QString source = home() + QStringLiteral("/sample.txt");
    {
        // The block closes the file, and so flushes it, before the batch process reads it.
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sentence.toLatin1() + "\r\n");
    }
    // The file belongs to the test's account and its default mode depends on the umask, so read
    // access for others is added explicitly.
    QFile::setPermissions(source, QFile::permissions(source) | QFileDevice::ReadOther);
    const Run batch = run(
        prefix() + QStringLiteral(PARLEX_INSTALL_BINDIR "/parlex"),
        {QStringLiteral("--batch"), QStringLiteral("-o"), home() + QStringLiteral("/out"), source},
        true);
    QVERIFY2(batch.exitCode == 0, qPrintable(batch.out + batch.err));
    QFile output(home() + QStringLiteral("/out/sample.txt"));
    QVERIFY(output.open(QIODevice::ReadOnly));
    QVERIFY(CodePage::decode(output.readAll(), CodePage::Gbk).contains(meaning));

    // Everything was written below the user's home, nothing into the program folder.
    const QString data = home() + QStringLiteral("/.local/share/Velmoran/");
    // With no XDG_DATA_HOME set by run(), user data goes to .local/share below HOME.
    QVERIFY(QFileInfo(data + QStringLiteral("UserDict.INI")).isFile());
    QVERIFY(!filesBelow(data + QStringLiteral("Engines/EnToHans/User")).isEmpty());
    QCOMPARE(filesBelow(programFolder()), programBefore);
}

// Needs neither the install nor a second account. It lays out an old program folder by hand,
// starts the built program once and looks at what appeared in the new home.
void InstalledProgramTest::startCopiesAnOlderInstallsWords()
{
    // An older install kept the words in its (writable, unmarked) program folder.
    QTemporaryDir older;
    const QString program = older.path() + QStringLiteral("/program/");
    const QString home = older.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(program + QStringLiteral("Engines/EnToHans/User")) &&
            QDir().mkpath(home));
    {
        QFile listing(program + QStringLiteral("UserDict.INI"));
        QVERIFY(listing.open(QIODevice::WriteOnly));
        // The escape \x7f ends before the z, which is no hex digit, so the value is the byte 0x7F
        // followed by "zz".
        listing.write("[EnHans]\r\nzorblax=\x7fzz\r\n");
        QFile words(program + QStringLiteral("Engines/EnToHans/User/UserWords.tsv"));
        QVERIFY(words.open(QIODevice::WriteOnly));
        words.write("zorblax\t\tzz\n");
    }
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("PARLEX_PROGRAM_DIR"), program);
    process.setProcessEnvironment(environment);
    // With --help the program ends by itself, and even this short start has to make the copy.
    process.start(QStringLiteral(PARLEX_BUILT_PROGRAM_DIR "/parlex"), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);

    const QString data = home + QStringLiteral("/.local/share/Velmoran/");
    // The exact list rules out extra files too. It must be in sorted order, as filesBelow()
    // returns it.
    QCOMPARE(filesBelow(data), QStringList({QLatin1String(UserData::kMigrationStamp),
                                            QStringLiteral("Engines/EnToHans/User/UserWords.tsv"),
                                            QStringLiteral("UserDict.INI")}));
    // Copied, not moved.
    QVERIFY(QFile::exists(program + QStringLiteral("UserDict.INI")));
}

// A QCoreApplication is enough, so no display is needed; QImage loads the PNG icons without a GUI
// application.
QTEST_GUILESS_MAIN(InstalledProgramTest)
#include "tst_installedprogram.moc"
