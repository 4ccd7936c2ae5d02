// Outputs synced in groups: every file's bytes reach the disk before its
// rename, per file system; a failure fails its own file, a failed sync of a
// file system every file of its group, and the older outputs stay as they were.

#include "BatchOutputFile.h"
#include "BatchSyncGroup.h"
#include "RecordedSyncCalls.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

using Kind = RecordedSyncCalls::Kind;
constexpr long kFuseMagic = 0x65735546;
constexpr long kExtMagic = 0xEF53;
// Posed as wherever a group is meant to form, so that the cases do not turn
// on the file system that holds the temporary folder.
constexpr long kXfsMagic = 0x58465342;

struct Outputs
{
    std::vector<QString> paths;
    std::vector<std::unique_ptr<CBatchOutputFile>> files;
    CBatchSyncGroup group;

    // Opens and writes one more output, into the group.
    bool add(const QString& path, const QByteArray& bytes)
    {
        paths.push_back(path);
        files.push_back(std::make_unique<CBatchOutputFile>(path));
        CBatchOutputFile& out = *files.back();
        out.deferFolderSync();
        if (!out.open() || !out.write(bytes))
            return false;
        group.add(out);
        return true;
    }
};

QByteArray contentOf(int i)
{
    return "translation " + QByteArray::number(i) + "\r\n";
}

bool isTemporaryOf(const std::string& path, const QString& target)
{
    return QString::fromStdString(path).startsWith(target + QLatin1Char('.')) && path.size() > 4 &&
           path.compare(path.size() - 4, 4, ".tmp") == 0;
}

} // namespace

class TestBatchSyncGroup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytesReachTheDiskBeforeTheRename_data();
    void bytesReachTheDiskBeforeTheRename();
    void writeErrorFailsThatFileOnly();
    void failedSyncFailsTheGroup_data();
    void failedSyncFailsTheGroup();
};

void TestBatchSyncGroup::bytesReachTheDiskBeforeTheRename_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<long>("type");
    QTest::addColumn<bool>("twoFileSystems");
    QTest::addColumn<int>("fileSystemSyncs");
    QTest::newRow("many files, one sync") << 6 << kXfsMagic << false << 1;
    QTest::newRow("a group of one: its own sync") << 1 << kXfsMagic << false << 0;
    QTest::newRow("unknown file system: a sync each") << 6 << kFuseMagic << false << 0;
    QTest::newRow("two file systems: one sync each") << 6 << kXfsMagic << true << 2;
}

void TestBatchSyncGroup::bytesReachTheDiskBeforeTheRename()
{
    QFETCH(int, count);
    QFETCH(long, type);
    QFETCH(bool, twoFileSystems);
    QFETCH(int, fileSystemSyncs);
    QTemporaryDir disk;
    QVERIFY(disk.isValid());
    std::unique_ptr<QTemporaryDir> memory;
    if (twoFileSystems) {
        memory = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/syncgroup-XXXXXX"));
        struct stat one;
        struct stat other;
        if (!memory->isValid() || ::stat(QFile::encodeName(disk.path()).constData(), &one) != 0 ||
            ::stat(QFile::encodeName(memory->path()).constData(), &other) != 0 ||
            one.st_dev == other.st_dev)
            QSKIP("no second file system at /dev/shm");
    }
    RecordedSyncCalls calls;
    calls.fileSystemType = type;
    Outputs outputs;
    for (int i = 0; i < count; ++i) {
        const QTemporaryDir& folder = twoFileSystems && i % 2 ? *memory : disk;
        QVERIFY(outputs.add(folder.filePath(QStringLiteral("f%1.txt").arg(i)), contentOf(i)));
    }
    outputs.group.sync();
    QVERIFY(outputs.group.isEmpty());
    for (const std::unique_ptr<CBatchOutputFile>& out : outputs.files)
        QVERIFY(out->commit());

    QCOMPARE(calls.renamedUnsynced(), std::vector<std::string>());
    std::vector<std::string> targets;
    for (int i = 0; i < count; ++i) {
        const QString& path = outputs.paths[std::size_t(i)];
        QCOMPARE(readBytes(path), contentOf(i));
        targets.push_back(path.toStdString());
    }
    QCOMPARE(calls.renamed(), targets);
    QCOMPARE(calls.count(Kind::FileSystemSync), fileSystemSyncs);
    // A sync of each file only where no group sync covers them (ext file
    // systems add one after the group's, see AtomicFile::syncFileSystem()).
    if (fileSystemSyncs == 0)
        QCOMPARE(calls.count(Kind::DataSync), count);
    else
        QVERIFY(calls.count(Kind::DataSync) <= fileSystemSyncs);
    if (type == kFuseMagic)
        QCOMPARE(calls.count(Kind::WriteOut), 0);
}

void TestBatchSyncGroup::writeErrorFailsThatFileOnly()
{
    // A failed write-back also shows at every later sync of the file system;
    // the group's other files must not fail for it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RecordedSyncCalls calls;
    calls.fileSystemType = kXfsMagic;
    const QString bad = dir.filePath(QStringLiteral("f2.txt"));
    calls.failWith = [&](Kind kind, const std::string& path) {
        return kind == Kind::WriteOut && isTemporaryOf(path, bad) ? EIO : 0;
    };
    Outputs outputs;
    for (int i = 0; i < 5; ++i) {
        const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(i));
        QVERIFY(writeBytes(path, "older"));
        QVERIFY(outputs.add(path, contentOf(i)));
    }
    outputs.group.sync();
    for (int i = 0; i < 5; ++i) {
        CBatchOutputFile& out = *outputs.files[std::size_t(i)];
        const QString& path = outputs.paths[std::size_t(i)];
        QCOMPARE(out.commit(), path != bad);
        QCOMPARE(out.error(), path == bad ? EIO : 0);
        QCOMPARE(readBytes(path), path == bad ? QByteArray("older") : contentOf(i));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
    QCOMPARE(calls.count(Kind::FileSystemSync), 0);
    QCOMPARE(calls.count(Kind::DataSync), 4);
}

void TestBatchSyncGroup::failedSyncFailsTheGroup_data()
{
    QTest::addColumn<int>("failing");
    QTest::newRow("sync of the file system") << int(Kind::FileSystemSync);
    // On ext, a file's own sync follows the group's.
    QTest::newRow("the flush after it") << int(Kind::DataSync);
}

void TestBatchSyncGroup::failedSyncFailsTheGroup()
{
    // No file passes for written unless the sync that covered it succeeded.
    QFETCH(int, failing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RecordedSyncCalls calls;
    calls.fileSystemType = kExtMagic;
    calls.failWith = [&](Kind kind, const std::string&) { return kind == failing ? EIO : 0; };
    Outputs outputs;
    QStringList older;
    for (int i = 0; i < 5; ++i) {
        const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(i));
        if (i % 2 == 0) {
            QVERIFY(writeBytes(path, "older"));
            older.append(QFileInfo(path).fileName());
        }
        QVERIFY(outputs.add(path, contentOf(i)));
    }
    outputs.group.sync();
    for (const std::unique_ptr<CBatchOutputFile>& out : outputs.files) {
        QVERIFY(!out->commit());
        QCOMPARE(out->error(), EIO);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), older);
    for (const QString& name : std::as_const(older))
        QCOMPARE(readBytes(dir.filePath(name)), QByteArray("older"));
    QCOMPARE(calls.count(Kind::FileSystemSync), 1);
    QCOMPARE(calls.count(Kind::Rename), 0);
}

QTEST_GUILESS_MAIN(TestBatchSyncGroup)
#include "tst_batchsyncgroup.moc"
