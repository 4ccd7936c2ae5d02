// The recovery file reads back what was written, and believes nothing else;
// the recovery folder keeps it for the user alone.

#include "GbkPositionMap.h"
#include "RecoveryFile.h"
#include "RecoveryFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// A consistent state for the tests to encode, or to spoil in one place. Both tables have two
// entries that fit their texts, and the two sides differ in code page and modified flag, so mixing
// them up would show.
RecoveryState sample()
{
    RecoveryState s;
    // "Hello world. " takes 13 positions with its space and "Bye." the next 4; the final CR LF
    // belongs to no sentence. In the translation the brackets make that 15 and 6.
    s.original = {QStringLiteral("Hello world. Bye.\r\n"), {{0, 13}, {13, 4}}, 950, true};
    s.translation = {QStringLiteral("[Hello world. ][Bye.]\r\n"), {{0, 15}, {15, 6}}, 936, false};
    s.direction = 4;
    s.transState = TransState::Completed;
    // These two flags have opposite values, so reading them back in the wrong order fails the
    // round trip.
    s.translated = true;
    s.neverTranslated = false;
    s.pathName = QStringLiteral("/home/u/文档.txt");
    s.title = QStringLiteral("文档.txt");
    s.saveKind = 1;
    return s;
}

} // namespace

class TestRecoveryFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip();
    void damagedFilesAreNoRecovery_data();
    void damagedFilesAreNoRecovery();
    void tablesThatDoNotFitAreDropped();
    void unknownCodePageIsGbk();
    void writtenForTheOwnerOnly();
    void leftoversOfEndedProgramsAreSwept();
};

void TestRecoveryFile::roundTrip()
{
    const RecoveryState s = sample();
    const auto back = RecoveryFile::decode(RecoveryFile::encode(s));
    // decode can come back without a state. QVERIFY leaves the function in that case, so the lines
    // below may dereference the result.
    QVERIFY(back);
    QCOMPARE(back->original.text, s.original.text);
    QCOMPARE(back->original.sentences, s.original.sentences);
    QCOMPARE(back->original.codePage, 950);
    QVERIFY(back->original.modified);
    QCOMPARE(back->translation.text, s.translation.text);
    QCOMPARE(back->translation.sentences, s.translation.sentences);
    QVERIFY(!back->translation.modified);
    QCOMPARE(back->direction, 4);
    QCOMPARE(back->transState, TransState::Completed);
    QVERIFY(back->translated && !back->neverTranslated);
    QCOMPARE(back->pathName, s.pathName);
    QCOMPARE(back->title, s.title);
    QCOMPARE(back->saveKind, 1);
}

void TestRecoveryFile::damagedFilesAreNoRecovery_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The spoiled rows start from a valid encoding, so the damage is the one reason for decode to
    // refuse them.
    const QByteArray whole = RecoveryFile::encode(sample());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << whole.left(whole.size() - 3);
    // A complete state followed by one extra byte is refused too: the data has to end exactly
    // where the state ends.
    QTest::newRow("trailing bytes") << whole + "x";
    QTest::newRow("not ours") << QByteArray("PK\x03\x04 something else entirely");
    // Writing to this copy detaches it, so the valid bytes in whole stay as they are.
    QByteArray huge = whole;
    // The original's length field claims far more than the file holds.
    huge[8] = char(0x7f);
    QTest::newRow("length past the end") << huge;
}

void TestRecoveryFile::damagedFilesAreNoRecovery()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!RecoveryFile::decode(bytes));
}

void TestRecoveryFile::tablesThatDoNotFitAreDropped()
{
    RecoveryState s = sample();
    // The second translation sentence now claims positions 15 to 515 in a text of 23, so the table
    // no longer fits.
    s.translation.sentences.back().length = 500;
    const auto back = RecoveryFile::decode(RecoveryFile::encode(s));
    QVERIFY(back);
    QCOMPARE(back->original.text, s.original.text);
    QCOMPARE(back->translation.text, s.translation.text);
    // One bad entry costs both tables, the intact original one included, while both texts survive.
    // The state falls back from Completed to NeverRun along with them.
    QVERIFY(back->original.sentences.empty() && back->translation.sentences.empty());
    QCOMPARE(back->transState, TransState::NeverRun);
}

void TestRecoveryFile::unknownCodePageIsGbk()
{
    // The sample has 950 for the original, so finding 936 there afterwards proves a replacement
    // and not a value carried over. The text must survive the unknown number.
    RecoveryState s = sample();
    s.original.codePage = 12345;
    s.translation.codePage = -1;
    const auto back = RecoveryFile::decode(RecoveryFile::encode(s));
    QVERIFY(back);
    QCOMPARE(back->original.codePage, 936);
    QCOMPARE(back->translation.codePage, 936);
    QCOMPARE(back->original.text, s.original.text);
}

void TestRecoveryFile::writtenForTheOwnerOnly()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The folder does not exist yet; its mode is checked once the first write is done.
    const QString path = home.path() + QStringLiteral("/Recovery/");
    // The usual umask, which leaves a new file readable by everybody.
    const mode_t umaskBefore = ::umask(022);
    // Gives the permission bits without the file type, or -1 when stat fails, so a missing file
    // cannot match an expected mode.
    const auto modeOf = [](const QString& file) {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    {
        CRecoveryFolder folder(path);
        QVERIFY(folder.write(7, RecoveryFile::encode(sample())));
        // Under umask 022 default creation would leave 0755 for a folder and 0644 for a file, so
        // 0700 and 0600 show that the modes were set on purpose.
        QCOMPARE(modeOf(path), 0700);
        // CRecoveryFolder chooses the file name itself, so the test finds it by its ending and
        // insists on exactly one.
        const QStringList files = QDir(path).entryList({QStringLiteral("*.recovery")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString file = path + files.front();
        QCOMPARE(modeOf(file), 0600);
        // A file an older version left readable loses that with its next write.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther));
        // The same number 7 is written again and must end up under the same name, now without the
        // read bits for group and others.
        QVERIFY(folder.write(7, RecoveryFile::encode(sample())));
        QCOMPARE(modeOf(file), 0600);
        // If the file cannot be opened the lambda returns empty bytes, which decode refuses, so
        // one check covers both opening and content.
        QVERIFY(RecoveryFile::decode([&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }()));
    }
    ::umask(umaskBefore);
}

void TestRecoveryFile::leftoversOfEndedProgramsAreSwept()
{
    // A kill during a write left its new file behind for good, and a program
    // killed before it wrote anything its lock.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString path = home.path() + QStringLiteral("/Recovery/");
    const auto locks = [&path] {
        return QDir(path).entryList({QStringLiteral("*.lock")}, QDir::Files);
    };
    CRecoveryFolder folder(path);
    QVERIFY(folder.write(1, RecoveryFile::encode(sample())));
    const QStringList own = locks();
    // A second folder object on the same path plays the other running program; claim() gives it a
    // lock without any recovery file.
    CRecoveryFolder running(path);
    QVERIFY(running.claim());
    // Lock names are not known in advance. Taking away those listed before the claim leaves the
    // one lock that belongs to the second object.
    QStringList others = locks();
    for (const QString& lock : own)
        others.removeAll(lock);
    QCOMPARE(others.size(), 1);
    const QString runningLock = others.front();

    // Makes an empty file whose modification time lies the given number of seconds in the past.
    // The time is set while the file is open, as setFileTime requires.
    const auto make = [&path](const QString& name, qint64 ageSeconds) {
        QFile file(path + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                 QFileDevice::FileModificationTime));
    };
    // Of this group just the .tmp file may go: the recovery file can still be offered, and its
    // lock stays with it.
    make(QStringLiteral("gone-a.lock"), 3600);
    make(QStringLiteral("gone-a-3.recovery"), 3600);
    make(QStringLiteral("gone-a-3.recovery.77.0.tmp"), 3600);
    // With no finished recovery file in this group, both the old lock and the .tmp file are to be
    // swept.
    make(QStringLiteral("gone-b.lock"), 3600);
    make(QStringLiteral("gone-b-1.recovery.78.0.tmp"), 3600);
    make(QStringLiteral("gone-c.lock"), 3600);
    // Same shape as the group gone-b but with age 0, so both files must stay; they could belong to
    // a program that has just started.
    make(QStringLiteral("young-d.lock"), 0);
    make(QStringLiteral("young-d-1.recovery.79.0.tmp"), 0);
    // Its program's recovery files were taken and its lock went with them.
    make(QStringLiteral("taken-e-2.recovery.80.0.tmp"), 3600);
    // A program that runs holds its lock, however old.
    {
        QFile lock(path + runningLock);
        // ReadWrite opens the lock without truncating it, so just its age changes.
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    }
    // Taken after everything is in place. entryList sorts by name by default, so this list, less
    // the swept names, can be compared directly with a later listing.
    const QStringList before = QDir(path).entryList(QDir::Files);

    folder.sweep();
    QStringList expected = before;
    for (const char* gone :
         {"gone-a-3.recovery.77.0.tmp", "gone-b.lock", "gone-b-1.recovery.78.0.tmp", "gone-c.lock",
          "taken-e-2.recovery.80.0.tmp"})
        QVERIFY(expected.removeOne(QLatin1String(gone)));
    // Comparing whole listings catches a file that wrongly stayed as well as one that wrongly
    // went, such as the lock held by the second object.
    QCOMPARE(QDir(path).entryList(QDir::Files), expected);
    // The orphan itself is still offered.
    QCOMPARE(folder.orphans(), QStringList{path + QStringLiteral("gone-a-3.recovery")});
}

QTEST_APPLESS_MAIN(TestRecoveryFile)
#include "tst_recoveryfile.moc"
