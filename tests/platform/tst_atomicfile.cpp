/*
 * Tests saving a whole file in one step and reading one with a size limit, on a real file system.
 * A helper builds one situation at the path "target" in a fresh folder, and data rows pair each
 * situation with the expected result and contents. Results are 0 for success, an errno value, or a
 * separate code for something that is not a regular file. The tests also look at what remains
 * afterwards: old text after a failure, links that are still links, and no temporary file.
 */
#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Plain writing in place, used to set up files; AtomicFile::writeFile is the one under test.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// AtomicFile and RegularFile take paths as bytes in the file system's encoding.
std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// As long as a file name may be: no room left for a suffix.
const QString kLongestName(255, QLatin1Char('n'));

// System is needed to list pipes and dangling links, and Hidden to list a leftover whose name
// begins with a dot.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// What sits at "target" in a fresh folder; "old.txt" always holds "old".
void prepare(const QString& setup, const QString& folder)
{
    const QString target = folder + QStringLiteral("/target");
    // The setup "none" matches no branch below, so this is then the only file in the folder.
    QVERIFY(writeFile(folder + QStringLiteral("/old.txt"), "old"));
    if (setup == QLatin1String("regular")) {
        QVERIFY(writeFile(target, "previous"));
        // Differs from the mode a new file gets under a usual umask, so save() can tell whether
        // the permissions were kept.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    } else if (setup == QLatin1String("link")) {
        // The link holds a relative name, which is resolved from the link's own folder and not
        // from the working directory.
        QVERIFY(QFile::link(QStringLiteral("old.txt"), target));
    } else if (setup == QLatin1String("link to link")) {
        // Two steps, the first link relative and the second absolute, so both forms have to be
        // followed.
        QVERIFY(QFile::link(QStringLiteral("old.txt"), folder + QStringLiteral("/mid")));
        QVERIFY(QFile::link(folder + QStringLiteral("/mid"), target));
    } else if (setup == QLatin1String("longest name")) {
        QVERIFY(writeFile(folder + QLatin1Char('/') + kLongestName, "previous"));
        QVERIFY(QFile::link(kLongestName, target));
    } else if (setup == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(QStringLiteral("gone.txt"), target));
    } else if (setup == QLatin1String("folder")) {
        QVERIFY(QDir(folder).mkdir(QStringLiteral("target")));
    } else if (setup == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (setup == QLatin1String("link to pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo")).constData(), 0600),
                 0);
        QVERIFY(QFile::link(QStringLiteral("fifo"), target));
    }
}

} // namespace

class AtomicFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void save_data();
    void save();
    void failedWriteKeepsOldFile();
    void replacedFileKeepsItsOwner();
    void read_data();
    void read();
};

void AtomicFileTest::save_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("written"); // the file that must then hold "new"
    QTest::newRow("new file") << "none" << 0 << "target";
    QTest::newRow("regular file replaced") << "regular" << 0 << "target";
    QTest::newRow("link followed, link kept") << "link" << 0 << "old.txt";
    QTest::newRow("chain of links followed") << "link to link" << 0 << "old.txt";
    // The new file beside it cannot take the name with a suffix.
    QTest::newRow("longest name replaced") << "longest name" << 0 << kLongestName;
    // A missing target is an error here: saving through the link does not create gone.txt.
    QTest::newRow("dangling link refused") << "dangling link" << ENOENT << "";
    QTest::newRow("folder refused") << "folder" << EISDIR << "";
    QTest::newRow("pipe refused") << "pipe" << AtomicFile::kNotRegular << "";
    QTest::newRow("link to a pipe refused") << "link to pipe" << AtomicFile::kNotRegular << "";
}

void AtomicFileTest::save()
{
    QFETCH(QString, setup);
    QFETCH(int, error);
    QFETCH(QString, written);
    QTemporaryDir dir;
    prepare(setup, dir.path());
    const QString target = dir.filePath(QStringLiteral("target"));
    QFileInfo before(target);
    const QFile::Permissions mode = before.permissions();
    // Taken before the save, so a refused row can show that no name was added or lost.
    const QStringList entriesBefore = entries(dir.path());

    QCOMPARE(AtomicFile::writeFile(native(target), "new"), error);

    if (error == 0) {
        QCOMPARE(contents(dir.filePath(written)), QByteArray("new"));
        // Asked through a new QFileInfo, since an existing one may answer from its cache.
        if (setup == QLatin1String("regular"))
            QCOMPARE(QFileInfo(target).permissions(), mode);
        // The successful setups meant here are "link" and "link to link": the text changes behind
        // the link, and the link itself stays.
        if (setup.startsWith(QLatin1String("link")))
            QVERIFY(QFileInfo(target).isSymLink());
    } else {
        QCOMPARE(entries(dir.path()), entriesBefore);
    }
    // old.txt changes only in rows that reach it through a link. In the others it is a bystander
    // that must keep its text.
    QCOMPARE(contents(dir.filePath(QStringLiteral("old.txt"))),
             written == QLatin1String("old.txt") ? QByteArray("new") : QByteArray("old"));
    // Nothing but what was there and the new file.
    for (const QString& name : entries(dir.path()))
        QVERIFY2(!name.endsWith(QLatin1String(".tmp")), qPrintable(name));
}

void AtomicFileTest::replacedFileKeepsItsOwner()
{
    // Saved by root (as these tests run), a user's file became root's, and
    // its user could no longer write it.
    if (::geteuid() != 0)
        QSKIP("only root may give a file to another user");
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("users.txt"));
    QVERIFY(writeFile(target, "theirs"));
    const std::string name = native(target);
    QCOMPARE(::chown(name.c_str(), 65534, 65534), 0);
    // Comes after chown, because changing the owner can clear the set-user-ID bit. 04640 is that
    // bit plus read and write for the owner and read for the group.
    QCOMPARE(::chmod(name.c_str(), 04640), 0);
    QCOMPARE(AtomicFile::writeFile(name, "new"), 0);
    struct stat info
    {
    };
    QCOMPARE(::stat(name.c_str(), &info), 0);
    QCOMPARE(int(info.st_uid), 65534);
    QCOMPARE(int(info.st_gid), 65534);
    // The mask keeps the permission and special bits and drops the file type, which st_mode holds
    // as well.
    QCOMPARE(int(info.st_mode & 07777), 04640);
    QCOMPARE(contents(target), QByteArray("new"));
}

void AtomicFileTest::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeFile(target, "the old text"));
    int error = 0;
    {
        // Limits files to 4096 bytes within this block, so the write of 1 << 20 = 1048576 bytes
        // below cannot complete.
        const FileSizeLimit limit(4096);
        QVERIFY(limit.active());
        // Destroyed at the end of the block, before the folder is listed, so anything it left
        // beside a.txt would show.
        AtomicFile file(native(target));
        QCOMPARE(file.open(), 0);
        const std::string big(1 << 20, 'x');
        // The result is not looked at here: commit() has to report the failed write by itself.
        file.write(big);
        error = file.commit();
        // A failure sticks: a later write does not hide it.
        QCOMPARE(file.write("more"), error);
    }
    QCOMPARE(error, EFBIG);
    QCOMPARE(contents(target), QByteArray("the old text"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("a.txt")});
}

void AtomicFileTest::read_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("regular file") << "regular" << 0 << QByteArray("previous");
    QTest::newRow("link to a file") << "link" << 0 << QByteArray("old");
    QTest::newRow("missing") << "none" << ENOENT << QByteArray();
    // Reading reports a folder as kNotRegular, where saving gives EISDIR for the same setup.
    QTest::newRow("folder") << "folder" << RegularFile::kNotRegular << QByteArray();
    // Opened without blocking: no writer needed to get an answer.
    QTest::newRow("pipe") << "pipe" << RegularFile::kNotRegular << QByteArray();
}

void AtomicFileTest::read()
{
    QFETCH(QString, setup);
    QFETCH(int, error);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    prepare(setup, dir.path());
    // Filled beforehand, so the failing rows show that out is emptied and not left as it was.
    std::string out = "stale";
    QCOMPARE(RegularFile::read(native(dir.filePath(QStringLiteral("target"))), 1024, out), error);
    QCOMPARE(QByteArray::fromStdString(out), content);

    std::string tooBig;
    // "old" has three bytes, one more than the limit of 2. The file is refused as a whole, not cut
    // to fit.
    QCOMPARE(RegularFile::read(native(dir.filePath(QStringLiteral("old.txt"))), 2, tooBig), EFBIG);
    QVERIFY(tooBig.empty());
}

QTEST_APPLESS_MAIN(AtomicFileTest)
#include "tst_atomicfile.moc"
