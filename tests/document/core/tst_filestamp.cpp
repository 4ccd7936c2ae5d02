/*
 * Checks how a register of file stamps notices that a file on disk has changed since its owner
 * registered it. Each test starts with a new temporary folder holding a.txt and b.txt, registers
 * stamps under a path and an owning QObject, then alters the files or the owners and asks the
 * register what it holds or what changed. Modification times are set directly, so no test has to
 * wait for the clock. The tests use the POSIX calls stat and utimensat and need a file system that
 * stores nanoseconds.
 */
#include "FileStampRegister.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Moves the file's modification time without waiting for the clock.
bool setModified(const QString& path, qint64 seconds, long nanoseconds)
{
    // The first element is the access time, which UTIME_OMIT leaves as it is; the second is the
    // modification time.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(seconds), nanoseconds}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

class TestFileStamp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void stampDescribesTheFile();
    void oneStampPerPathAndOwner();
    void unreadableFileGetsNoStamp();
    void detectsChangedFiles();
    void ownerGoneLeavesNoDanglingOwner();

private:
    // QTest runs all tests on one object, so the folder is held by pointer and init() can replace
    // it. Assigning a new one deletes the previous folder with its files.
    std::unique_ptr<QTemporaryDir> m_holder;
    QString file(const QString& name) const { return m_holder->filePath(name); }
};

// QTest calls a slot of this name before each test function, so changes made by one test do not
// reach the next.
void TestFileStamp::init()
{
    m_holder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_holder->isValid());
    // Both files are 5 bytes long, so their sizes cannot tell them apart.
    QVERIFY(writeFile(file(QStringLiteral("a.txt")), "alpha"));
    QVERIFY(writeFile(file(QStringLiteral("b.txt")), "beta!"));
}

void TestFileStamp::stampDescribesTheFile()
{
    const QString path = file(QStringLiteral("a.txt"));
    QVERIFY(setModified(path, 1700000000, 123456789));
    const std::optional<FileStamp> stamp = ReadFileStamp(path);
    QVERIFY(stamp);
    // The word struct is required here, because stat is also the name of the function called
    // below.
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(stamp->device, quint64(info.st_dev));
    QCOMPARE(stamp->inode, quint64(info.st_ino));
    QCOMPARE(stamp->size, qint64(5));
    // The factor is widened to 64 bits before multiplying. The result, about 1.7e18, is well
    // inside the range of qint64.
    QCOMPARE(stamp->modifiedNs, qint64(1700000000) * 1000000000 + 123456789);
    // A missing file gives an empty optional, not a stamp filled with zeros.
    QVERIFY(!ReadFileStamp(file(QStringLiteral("none.txt"))));
}

// A path has at most one stamp and an owner has at most one path. A new registration pushes out
// whatever breaks either rule.
void TestFileStamp::oneStampPerPathAndOwner()
{
    QObject first, second;
    FileStampRegister stamps;
    const QString a = file(QStringLiteral("a.txt"));
    const QString b = file(QStringLiteral("b.txt"));

    QVERIFY(stamps.RegisterFileStamp(a, &first));
    QVERIFY(stamps.RegisterFileStamp(b, &second));
    QCOMPARE(stamps.paths(), (QStringList{a, b}));

    // Saved under a new name: the old name's stamp goes.
    QVERIFY(stamps.RegisterFileStamp(b, &first));
    // Two stamps went at once: a, because its owner moved on to b, and the one the second owner
    // held for b, because the path was taken over.
    QCOMPARE(stamps.paths(), QStringList{b});
    QCOMPARE(stamps.find(b)->owner.data(), &first);

    // Now a belongs to the second owner and b to the first, so removing the first owner must drop
    // b alone.
    QVERIFY(stamps.RegisterFileStamp(a, &second));
    stamps.removeOwner(&first);
    QCOMPARE(stamps.paths(), QStringList{a});
    stamps.remove(a);
    QCOMPARE(stamps.size(), 0);
}

void TestFileStamp::unreadableFileGetsNoStamp()
{
    QObject owner;
    FileStampRegister stamps;
    const QString a = file(QStringLiteral("a.txt"));
    QVERIFY(stamps.RegisterFileStamp(a, &owner));
    // A failed registration leaves the owner's existing stamp alone.
    QVERIFY(!stamps.RegisterFileStamp(file(QStringLiteral("missing.txt")), &owner));
    QCOMPARE(stamps.paths(), QStringList{a});
}

void TestFileStamp::detectsChangedFiles()
{
    QObject first, second;
    FileStampRegister stamps;
    const QString a = file(QStringLiteral("a.txt"));
    const QString b = file(QStringLiteral("b.txt"));
    // Both files get the same known time first, so the later changes are measured from a fixed
    // point.
    QVERIFY(setModified(a, 1700000000, 0));
    QVERIFY(setModified(b, 1700000000, 0));
    QVERIFY(stamps.RegisterFileStamp(a, &first));
    QVERIFY(stamps.RegisterFileStamp(b, &second));
    QVERIFY(stamps.changedFiles().isEmpty());

    // Nanoseconds count: two writes within one second are told apart.
    QVERIFY(setModified(a, 1700000000, 1));
    QVERIFY(stamps.hasChanged(a));
    QVERIFY(!stamps.hasChanged(b));
    // This time lies before the registered one. A stamp is compared for being different, not for
    // being newer, so a file put back from an old copy counts as changed too.
    QVERIFY(setModified(b, 1600000000, 0));
    const QList<FileStampRegister::Change> changes = stamps.changedFiles();
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0].path, a);
    QCOMPARE(changes[0].owner.data(), &first);
    QCOMPARE(changes[1].path, b);

    // A reload registers afresh, after which the file is not changed any more.
    QVERIFY(stamps.RegisterFileStamp(a, &first));
    QVERIFY(!stamps.hasChanged(a));

    // A deleted file is skipped, not reported.
    QVERIFY(QFile::remove(b));
    QVERIFY(!stamps.hasChanged(b));
    QVERIFY(stamps.changedFiles().isEmpty());
}

void TestFileStamp::ownerGoneLeavesNoDanglingOwner()
{
    FileStampRegister stamps;
    const QString a = file(QStringLiteral("a.txt"));
    {
        // The inner scope destroys the owner while its stamp is still registered.
        QObject owner;
        QVERIFY(stamps.RegisterFileStamp(a, &owner));
    }
    // The entry outlives its owner and the owner pointer turns null, so code that takes an owner
    // from the register has to test it first.
    QVERIFY(stamps.find(a));
    QVERIFY(stamps.find(a)->owner.isNull());
}

QTEST_APPLESS_MAIN(TestFileStamp)
#include "tst_filestamp.moc"
